/*
 * Draws the divider bar and drags it vertically with the left mouse button. A press stores in
 * m_grab how far down the bar the mouse took hold. Each move with the button still held turns the
 * mouse position into a wanted top in the window's content area, clamps it with clampedTop, and
 * converts it back into the parent's coordinates before moving. A release ends the drag, and
 * SplitterMoved fires only when the top really changed.
 */
#include "support/WindowSplitter.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

WindowSplitter::WindowSplitter(QWidget* parent)
    : QWidget(parent)
{
    setCursor(Qt::SplitVCursor);
    // Tab focus makes the bar reachable from the keyboard, though no key handling is done here.
    setFocusPolicy(Qt::TabFocus);
}

int WindowSplitter::clampedTop(int top, int areaHeight) const
{
    // The lower bound is applied first and the upper last, so the room after the bar wins. With
    // MinBeforeArea 100, MinAfterArea 150 and areaHeight 200, a top of 120 gives max(120,100)=120,
    // then min(120,50)=50.
    return std::min(std::max(top, MinBeforeArea), areaHeight - MinAfterArea);
}

void WindowSplitter::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    const QColor line = palette().color(QPalette::Mid);
    g.setPen(line);
    g.drawLine(0, 0, width() - 1, 0);
    g.drawLine(0, height() - 1, width() - 1, height() - 1);
    // A grip of three dots in the middle shows where to take hold.
    g.setPen(Qt::NoPen);
    g.setBrush(palette().color(QPalette::Dark));
    const int y = height() / 2;
    for (int dx : {-6, 0, 6})
        g.drawEllipse(QPointF(width() / 2.0 + dx, y), 1.5, 1.5);
}

void WindowSplitter::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Keeping the grab offset lets the bar follow the mouse without its top jumping to the cursor.
    m_grab = static_cast<int>(event->position().y());
    event->accept();
}

void WindowSplitter::mouseMoveEvent(QMouseEvent* event)
{
    // Moves without a press on the bar, or with the left button already up, go to the default
    // handling.
    if (m_grab < 0 || !(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // The minimum areas are measured in the window's content area, whatever panel holds the bar.
    QWidget* area = window();
    const int offset = parentWidget() ? parentWidget()->mapTo(area, QPoint(0, 0)).y() : 0;
    const int wanted = mapTo(area, event->position().toPoint()).y() - m_grab;
    // With the parent at y 40 in the window, the mouse at window y 300 and a grab of 3, wanted is
    // 297; after clamping, 40 is subtracted to give the top in the parent.
    const int top = clampedTop(wanted, area->height()) - offset;
    if (top != y()) {
        move(x(), top);
        emit SplitterMoved(x(), y());
    }
    event->accept();
}

void WindowSplitter::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_grab = -1;
    QWidget::mouseReleaseEvent(event);
}
