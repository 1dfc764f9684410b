#include "ui/Picture.h"

#include <QIcon>
#include <QImageReader>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <QRectF>

std::unique_ptr<Picture> Picture::openFiles(const QStringList& paths)
{
    std::unique_ptr<Picture> pic(new Picture());
    for (qsizetype i = 0; i < paths.size(); ++i) {
        QImageReader reader(paths.at(i));
        QImage image = reader.read();
        if (image.isNull())
            continue;
        const int scale = int(i) + 1;
        image.setDevicePixelRatio(scale);
        if (pic->m_reps.isEmpty())
            pic->m_size = image.size() / scale;
        pic->m_reps.append({scale, image});
    }
    if (pic->m_reps.isEmpty() || pic->m_size.isEmpty())
        return nullptr;
    return pic;
}

QList<int> Picture::scales() const
{
    QList<int> out;
    for (const Rep& r : m_reps)
        out.append(r.scale);
    return out;
}

QImage Picture::representation(qreal devicePixelRatio) const
{
    for (const Rep& r : m_reps)
        if (r.scale >= devicePixelRatio)
            return r.image;
    return m_reps.last().image;
}

QIcon Picture::icon() const
{
    QIcon icon;
    for (const Rep& r : m_reps)
        icon.addPixmap(QPixmap::fromImage(r.image));
    return icon;
}

void Picture::draw(QPainter& painter, const QRectF& target) const
{
    if (target.isEmpty())
        return;
    qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Stretched drawing needs the density of the target, not of the picture's own size.
    const qreal sx = target.width() / qreal(m_size.width());
    const qreal sy = target.height() / qreal(m_size.height());
    dpr *= qMax(sx, sy);
    const QImage image = representation(dpr);
    QPainter::RenderHints old = painter.renderHints();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(target, image, QRectF(QPointF(0, 0), QSizeF(image.size())));
    painter.setRenderHints(old);
}

void Picture::draw(QPainter& painter, qreal x, qreal y) const
{
    draw(painter, QRectF(QPointF(x, y), QSizeF(m_size)));
}
