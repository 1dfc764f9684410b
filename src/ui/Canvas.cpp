/*
 * Paints the backdrop picture and then calls the paint handler. Each setter calls update so the
 * change shows. An exception from the handler is caught here and reported under the window's class
 * name, the canvas's object name and ".Paint".
 */
#include "ui/Canvas.h"

#include "app/HandlerFaults.h"
#include "ui/Picture.h"

#include <QPaintEvent>
#include <QPainter>

Canvas::Canvas(QWidget* parent)
    : QWidget(parent)
{
}

void Canvas::setBackdrop(const Picture* picture)
{
    m_backdrop = picture;
    update();
}

void Canvas::setPaintHandler(std::function<void(QPainter&, const QRect&)> handler)
{
    m_paint = std::move(handler);
    update();
}

void Canvas::paintEvent(QPaintEvent* event)
{
    QPainter g(this);
    if (m_backdrop)
        m_backdrop->draw(g, 0, 0);
    // The canvas paints again as soon as the message closes: its fault is reported once.
    if (!m_paint)
        return;
    try {
        // Only the area being repainted is passed; the handler may skip drawing outside it.
        m_paint(g, event->rect());
    } catch (...) {
        faults::showCaught(QString::fromLatin1(window()->metaObject()->className()) + QLatin1Char('.') +
                               objectName() + QStringLiteral(".Paint"),
                           faults::Repeat::OncePerRun);
    }
}
