/*
 * Anchors is a child QObject of the content area, found again through its object name by of(). It
 * filters events of the content and of every added control. A resize of the content runs apply,
 * which places each control from its stored distances and sizes. A move or resize of a control
 * outside apply rebases that control. m_size is the content size those distances refer to; apply
 * updates it once the controls are placed.
 */
#include "ui/Anchors.h"

#include <QEvent>
#include <QWidget>

namespace layout {

Anchors::Anchors(QWidget* content)
    : QObject(content)
    , m_content(content)
    , m_size(content->size())
{
    setObjectName(QStringLiteral("qt_anchors"));
    content->installEventFilter(this);
}

Anchors* Anchors::of(const QWidget* content)
{
    // Only direct children are searched, so the anchors of a nested content area are not returned.
    return content ? content->findChild<Anchors*>(QStringLiteral("qt_anchors"), Qt::FindDirectChildrenOnly)
                   : nullptr;
}

void Anchors::rebase(Entry& e) const
{
    const QRect g = e.control->geometry();
    e.placed = g;
    e.left = g.left();
    e.top = g.top();
    e.width = g.width();
    e.height = g.height();
    // In a content area 400 wide, a control at left 10 and width 100 gets right = 400 - 110 = 290.
    e.right = m_size.width() - (g.left() + g.width());
    e.bottom = m_size.height() - (g.top() + g.height());
}

void Anchors::add(QWidget* control, std::uint8_t locks)
{
    Entry e{control, locks, 0, 0, 0, 0, 0, 0, QRect()};
    rebase(e);
    // insert replaces an existing entry for the same control, so adding it twice restarts it from
    // its current frame.
    m_entries.insert(control, e);
    control->installEventFilter(this);
}

void Anchors::setLocks(QWidget* control, std::uint8_t locks)
{
    auto it = m_entries.find(control);
    if (it == m_entries.end()) {
        add(control, locks);
        return;
    }
    it->locks = locks;
    rebase(*it);
}

std::uint8_t Anchors::locks(const QWidget* control) const
{
    const auto it = m_entries.constFind(control);
    return it == m_entries.constEnd() ? 0 : it->locks;
}

bool Anchors::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move) {
        if (watched == m_content) {
            // A move of the content area itself changes no distances, so it is ignored.
            if (event->type() == QEvent::Resize)
                apply();
        } else if (!m_applying) {
            // Code placed the control itself: its new frame is the base from now on.
            auto it = m_entries.find(static_cast<QWidget*>(watched));
            if (it != m_entries.end() && it->control)
                rebase(*it);
        }
    }
    return QObject::eventFilter(watched, event);
}

void Anchors::apply()
{
    // The flag keeps the move and resize events raised by setGeometry below from rebasing the
    // controls.
    m_applying = true;
    const int cw = m_content->width();
    const int ch = m_content->height();
    for (Entry& e : m_entries) {
        if (!e.control)
            continue;
        // Moved by code while no move event could tell (a hidden window): that frame is the base now.
        if (e.control->geometry() != e.placed)
            rebase(e);
        int x = e.left;
        int w = e.width;
        if ((e.locks & LockLeft) && (e.locks & LockRight))
            w = cw - e.left - e.right;
        else if (e.locks & LockRight)
            x = cw - e.right - e.width;
        int y = e.top;
        int h = e.height;
        if ((e.locks & LockTop) && (e.locks & LockBottom))
            h = ch - e.top - e.bottom;
        else if (e.locks & LockBottom)
            y = ch - e.bottom - e.height;
        // qMax keeps the size at zero or more when the content shrinks below the distances; the
        // stored distances stay unchanged.
        e.control->setGeometry(x, y, qMax(0, w), qMax(0, h));
        // The actual frame is stored, which may differ from the request because of the control's
        // own limits, so the next apply does not mistake it for a move by code.
        e.placed = e.control->geometry();
    }
    m_size = m_content->size();
    m_applying = false;
}

} // namespace layout
