#include "ui/Canvas.h"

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
    if (m_paint) {
        try {
            m_paint(g, event->rect());
        } catch (...) {
            qWarning("Canvas paint handler failed");
        }
    }
}
