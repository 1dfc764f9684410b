#include "ui/Picture.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QIcon>
#include <QIconEngine>
#include <QImageReader>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <QRectF>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>

#include <cmath>

namespace {

// The picture files are PNG files. Reading them as such, without asking every image-format plugin whether it
// knows the bytes, keeps those plugins (and the libraries behind them) out of the process.
struct PngReader {
    explicit PngReader(const QByteArray& file)
    {
        buffer.setData(file);
        buffer.open(QIODevice::ReadOnly);
        reader.setDevice(&buffer);
        reader.setFormat("png");
        reader.setAutoDetectImageFormat(false);
    }
    QBuffer buffer;
    QImageReader reader;
};

QImage decode(const QByteArray& file)
{
    return PngReader(file).reader.read();
}

// The size of the image in the bytes of a file, from its header alone; empty when they hold no image.
QSize headerSize(const QByteArray& file)
{
    PngReader png(file);
    return png.reader.canRead() ? png.reader.size() : QSize();
}

// Only a widget application has a style to draw the disabled and selected forms of an icon.
bool isWidgetApplication()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

// Decodes a representation when a size is first asked of the icon. The window system is offered one size per
// scale up to the densest screen in use, so on a 1x screen only the 1x file is ever decoded for it.
class PictureIconEngine : public QIconEngine {
public:
    explicit PictureIconEngine(std::shared_ptr<const Picture::Reps> reps) : m_reps(std::move(reps)) {}

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        // Like an icon of pixmaps: never larger than the densest representation, never larger than asked.
        const QSize most = m_reps->reps.last().pixels;
        return most.scaled(most.boundedTo(size), Qt::KeepAspectRatio);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        const QSize wanted = actualSize(size, mode, state);
        if (wanted.isEmpty())
            return QPixmap();
        const QString key = QStringLiteral("%1x%2/%3").arg(wanted.width()).arg(wanted.height()).arg(int(mode));
        QHash<QString, QPixmap>* made = &m_reps->iconPixmaps;
        if (mode != QIcon::Normal && isWidgetApplication()) {
            made = &m_reps->iconModePixmaps;
            const qint64 palette = QGuiApplication::palette().cacheKey();
            if (palette != m_reps->iconModePalette) {
                made->clear();
                m_reps->iconModePalette = palette;
            }
        }
        if (const auto found = made->constFind(key); found != made->cend())
            return *found;
        QPixmap pm = makePixmap(wanted, mode);
        made->insert(key, pm);
        return pm;
    }

    QPixmap makePixmap(const QSize& wanted, QIcon::Mode mode) const
    {
        const qreal density = qreal(wanted.width()) / m_reps->size.width();
        QImage image = m_reps->image(m_reps->indexFor(density));
        if (image.isNull())
            return QPixmap();
        image.setDevicePixelRatio(1);
        if (image.size() != wanted)
            image = image.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QPixmap pm = QPixmap::fromImage(image);
        if (mode != QIcon::Normal && isWidgetApplication()) {
            QStyleOption option(0);
            option.palette = QGuiApplication::palette();
            const QPixmap generated = QApplication::style()->generatedIconPixmap(mode, pm, &option);
            if (!generated.isNull())
                pm = generated;
        }
        return pm;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QPixmap pm = pixmap(rect.size() * dpr, mode, state);
        painter->drawPixmap(rect, pm);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        qreal densest = 1;
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            for (const QScreen* screen : QGuiApplication::screens())
                densest = std::max(densest, screen->devicePixelRatio());
        QList<QSize> sizes;
        for (const Picture::Rep& r : m_reps->reps)
            if (sizes.isEmpty() || r.scale < densest + 1)
                sizes.append(m_reps->size * r.scale);
        return sizes;
    }

    QIconEngine* clone() const override { return new PictureIconEngine(m_reps); }
    QString key() const override { return QStringLiteral("Picture"); }

private:
    std::shared_ptr<const Picture::Reps> m_reps;
};

std::unique_ptr<Picture> Picture::openFiles(const QStringList& paths)
{
    std::unique_ptr<Picture> pic(new Picture());
    Reps& reps = *pic->m_reps;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        QFile file(paths.at(i));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        const QSize size = headerSize(bytes);
        if (size.isEmpty())
            continue;
        const int scale = int(i) + 1;
        if (reps.reps.isEmpty())
            reps.size = size / scale;
        reps.reps.append({scale, size, bytes, QImage()});
    }
    if (reps.reps.isEmpty() || reps.size.isEmpty())
        return nullptr;
    return pic;
}

const QImage& Picture::Reps::image(qsizetype i) const
{
    const Rep& r = reps.at(i);
    if (r.image.isNull() && !r.file.isNull()) {
        r.image = decode(r.file);
        r.image.setDevicePixelRatio(r.scale);
        r.file = QByteArray(); // decoded once, whatever came of it
    }
    return r.image;
}

qsizetype Picture::Reps::indexFor(qreal devicePixelRatio) const
{
    for (qsizetype i = 0; i < reps.size(); ++i)
        if (reps.at(i).scale >= devicePixelRatio)
            return i;
    return reps.size() - 1;
}

QList<int> Picture::scales() const
{
    QList<int> out;
    for (const Rep& r : m_reps->reps)
        out.append(r.scale);
    return out;
}

QImage Picture::representation(qreal devicePixelRatio) const
{
    return m_reps->image(m_reps->indexFor(devicePixelRatio));
}

QIcon Picture::icon() const
{
    return QIcon(new PictureIconEngine(m_reps));
}

void Picture::draw(QPainter& painter, const QRectF& target) const
{
    if (target.isEmpty())
        return;
    qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Stretched drawing needs the density of the target, not of the picture's own size.
    const qreal sx = target.width() / qreal(size().width());
    const qreal sy = target.height() / qreal(size().height());
    dpr *= qMax(sx, sy);
    const QImage image = representation(dpr);
    if (image.isNull())
        return;
    QPainter::RenderHints old = painter.renderHints();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(target, image, QRectF(QPointF(0, 0), QSizeF(image.size())));
    painter.setRenderHints(old);
}

void Picture::draw(QPainter& painter, qreal x, qreal y) const
{
    draw(painter, QRectF(QPointF(x, y), QSizeF(size())));
}
