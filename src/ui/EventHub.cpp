/*
 * Routes Qt events on a window's controls to handlers registered per control and event kind, and
 * runs each handler through guard. The hub is a QObject child of the window named qt_event_hub,
 * and of() finds it by that name. Key, focus, mouse-down and mouse-enter handlers live in a
 * per-control record: the first registration installs the hub as the control's event filter, and
 * the record is dropped when the control is destroyed. Opening handlers are kept in one list that
 * runOpening runs once. The list callbacks are held one per list, and rowComparison and the two
 * paint calls report false when a list has none.
 */
#include "ui/EventHub.h"

#include "ui/LayoutBuilder.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace layout {

// Editing keys become single control characters: Enter 3, Backspace 8, Tab and Backtab both 9,
// Return 13, Escape 27, Left, Right, Up and Down 28 to 31, Delete 127. Any other key gives the
// first character of its text, which is empty for a key that produces no text.
QString keyText(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Enter:
        return QString(QChar(3));
    case Qt::Key_Backspace:
        return QString(QChar(8));
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return QString(QChar(9));
    case Qt::Key_Return:
        return QString(QChar(13));
    case Qt::Key_Escape:
        return QString(QChar(27));
    case Qt::Key_Left:
        return QString(QChar(28));
    case Qt::Key_Right:
        return QString(QChar(29));
    case Qt::Key_Up:
        return QString(QChar(30));
    case Qt::Key_Down:
        return QString(QChar(31));
    case Qt::Key_Delete:
        return QString(QChar(127));
    default:
        break;
    }
    return event->text().left(1);
}

// Parenting to the window destroys the hub with it. The object name is what of() searches for.
EventHub::EventHub(QWidget* window)
    : QObject(window)
{
    setObjectName(QStringLiteral("qt_event_hub"));
}

// Only direct children of the window are searched, and a null window gives null.
EventHub* EventHub::of(const QWidget* window)
{
    return window ? window->findChild<EventHub*>(QStringLiteral("qt_event_hub"), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

const char* eventName(Event event)
{
    switch (event) {
    case Event::Opening: return "Opening";
    case Event::KeyDown: return "KeyDown";
    case Event::FocusReceived: return "FocusReceived";
    case Event::FocusLost: return "FocusLost";
    case Event::MouseDown: return "MouseDown";
    case Event::SelectionChanged: return "SelectionChanged";
    case Event::Pressed: return "Pressed";
    case Event::RowComparison: return "RowComparison";
    case Event::PaintCellText: return "PaintCellText";
    case Event::PaintCellBackground: return "PaintCellBackground";
    case Event::ValueChanged: return "ValueChanged";
    case Event::TextChanged: return "TextChanged";
    case Event::UpPressed: return "UpPressed";
    case Event::DownPressed: return "DownPressed";
    case Event::MouseEnter: return "MouseEnter";
    case Event::Paint: return "Paint";
    }
    return "";
}

// The label starts with the parent's class name and, when an event is given, adds the control's
// name and the event. For example, "Dlg_Loan.AnosField.KeyDown". A control that is already gone
// leaves nothing between the two dots.
void EventHub::reportCaught(const QPointer<const QObject>& control, const char* event, faults::Repeat repeat) const
{
    QString where = parent() ? QString::fromLatin1(parent()->metaObject()->className()) : QString();
    if (event) {
        where += QLatin1Char('.') + (control ? control->objectName() : QString()) + QLatin1Char('.') +
                 QString::fromLatin1(event);
    }
    faults::showCaught(where, repeat);
}

// On the first registration for a control this adds an empty record, filters the control's events
// and removes the record when the control is destroyed. Because the hub is the connection's
// context, the removal is disconnected if the hub dies first. Later registrations reuse the
// record.
EventHub::ControlHandlers& EventHub::handlersFor(QWidget* control)
{
    auto it = m_controls.find(control);
    if (it == m_controls.end()) {
        it = m_controls.insert(control, ControlHandlers{});
        control->installEventFilter(this);
        connect(control, &QObject::destroyed, this, [this, control] { m_controls.remove(control); });
    }
    return *it;
}

// Held as a QPointer, so a control destroyed before runOpening is passed as null to guard. Opening
// handlers run in the order they were added.
void EventHub::addOpening(QObject* control, std::function<void()> handler)
{
    m_opening.append({QPointer<QObject>(control), std::move(handler)});
}

// Handlers are appended, so a control may have several for one event and all of them run.
void EventHub::addKeyDown(QWidget* control, std::function<bool(const QString&)> handler)
{
    handlersFor(control).keyDown.append(std::move(handler));
}

void EventHub::addFocusReceived(QWidget* control, std::function<void()> handler)
{
    handlersFor(control).focusReceived.append(std::move(handler));
}

void EventHub::addFocusLost(QWidget* control, std::function<void()> handler)
{
    handlersFor(control).focusLost.append(std::move(handler));
}

void EventHub::addMouseDown(QWidget* control, std::function<bool(qint64, qint64)> handler)
{
    handlersFor(control).mouseDown.append(std::move(handler));
}

void EventHub::addMouseEnter(QWidget* control, std::function<void()> handler)
{
    handlersFor(control).mouseEnter.append(std::move(handler));
}

// QHash::insert replaces any earlier handler, so each list has at most one row-comparison handler;
// the same holds for both paint callbacks.
void EventHub::addRowComparison(const QObject* list,
                                std::function<bool(qint64, qint64, qint64, qint64&)> handler)
{
    m_rowComparison.insert(list, std::move(handler));
}

void EventHub::addPaintCellText(const QObject* list,
                                std::function<bool(QPainter&, qint64, qint64, qint64, qint64)> handler)
{
    m_paintCellText.insert(list, std::move(handler));
}

void EventHub::addPaintCellBackground(const QObject* list,
                                      std::function<bool(QPainter&, qint64, qint64)> handler)
{
    m_paintCellBackground.insert(list, std::move(handler));
}

// false means no handler is registered, leaving the list to its own ordering. Otherwise the result
// is the handler's, run through guard.
bool EventHub::rowComparison(const QObject* list, qint64 row1, qint64 row2, qint64 column,
                             qint64& result) const
{
    const auto it = m_rowComparison.constFind(list);
    if (it == m_rowComparison.constEnd())
        return false;
    return guard(list, Event::RowComparison, [&] { return (*it)(row1, row2, column, result); });
}

bool EventHub::paintCellText(const QObject* list, QPainter& g, qint64 row, qint64 column, qint64 x,
                             qint64 y) const
{
    const auto it = m_paintCellText.constFind(list);
    if (it == m_paintCellText.constEnd())
        return false;
    return guard(list, Event::PaintCellText, [&] { return (*it)(g, row, column, x, y); });
}

bool EventHub::paintCellBackground(const QObject* list, QPainter& g, qint64 row, qint64 column) const
{
    const auto it = m_paintCellBackground.constFind(list);
    if (it == m_paintCellBackground.constEnd())
        return false;
    return guard(list, Event::PaintCellBackground, [&] { return (*it)(g, row, column); });
}

void EventHub::runOpening()
{
    // m_opened is set before the loop, so an Opening handler that calls runOpening again does not
    // start the list over.
    if (m_opened)
        return;
    m_opened = true;
    for (const auto& opening : std::as_const(m_opening))
        guard(opening.first, Event::Opening, [&opening] { opening.second(); });
}

bool EventHub::eventFilter(QObject* watched, QEvent* event)
{
    // Until m_live is set, every event goes to the control untouched. A true return from this
    // filter withholds the event from the control.
    if (!m_live)
        return false;
    const auto it = m_controls.constFind(watched);
    if (it == m_controls.constEnd())
        return false;
    const ControlHandlers& h = *it;
    switch (event->type()) {
    case QEvent::KeyPress: {
        // A modifier pressed on its own (the start of a shortcut such as Ctrl+K) is no key for the handlers.
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Meta:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
            return false;
        default:
            break;
        }
        const QString key = keyText(static_cast<QKeyEvent*>(event));
        bool consumed = false;
        for (const auto& f : h.keyDown)
            consumed = guard(watched, Event::KeyDown, [&] { return f(key); }) || consumed;
        return consumed;
    }
    case QEvent::FocusIn: {
        // The field the user works in is tracked apart from Qt's focus: menus, popups and window switches
        // move Qt's focus away and back without the user leaving the field. Such a return still counts as
        // entering when the field was not the one being worked in (the first focus of a new window).
        if (m_logicalFocus == watched)
            return false;
        // The field left behind gets its focus-lost handlers before the new field's focus-received
        // handlers. previous is still set here only when its FocusOut was ignored. For example,
        // the user chose from a popup and then clicked another field; Tabbing from
        // ImportePrestadoField to AnosField has already cleared it at FocusOut.
        QPointer<QObject> previous = m_logicalFocus;
        m_logicalFocus = watched;
        if (previous) {
            const auto prev = m_controls.constFind(previous.data());
            if (prev != m_controls.constEnd())
                for (const auto& f : prev->focusLost)
                    guard(previous, Event::FocusLost, [&] { f(); });
        }
        for (const auto& f : h.focusReceived)
            guard(watched, Event::FocusReceived, [&] { f(); });
        return false;
    }
    case QEvent::FocusOut: {
        // A focus loss that only passes through a popup, menu bar or window switch keeps the field
        // as the one being worked in. A FocusOut for a field that is no longer the logical focus
        // was already handled at the next field's FocusIn.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // A popup that opens may also move the focus into itself with another reason (a popup menu's list).
        if (reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason ||
            reason == Qt::ActiveWindowFocusReason || QApplication::activePopupWidget() ||
            m_logicalFocus != watched)
            return false;
        m_logicalFocus = nullptr;
        for (const auto& f : h.focusLost)
            guard(watched, Event::FocusLost, [&] { f(); });
        return false;
    }
    // A double click reaches the handlers as another mouse-down. The position is in the control's
    // own coordinates, rounded to whole pixels.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto* me = static_cast<QMouseEvent*>(event);
        const QPoint p = me->position().toPoint();
        bool consumed = false;
        for (const auto& f : h.mouseDown)
            consumed = guard(watched, Event::MouseDown, [&] { return f(p.x(), p.y()); }) || consumed;
        return consumed;
    }
    // Mouse-enter handlers cannot swallow the event; the filter passes it on whatever they do.
    case QEvent::Enter:
        for (const auto& f : h.mouseEnter)
            guard([&] { f(); });
        return false;
    default:
        break;
    }
    return false;
}

// Each binding's control is looked up by its Latin-1 name under the window, in the order the table
// lists the bindings.
void bindAll(QWidget* window, EventHub& hub, std::span<const Binding> bindings)
{
    for (const Binding& b : bindings)
        b.bind(window, findControl(window, QString::fromLatin1(b.control)), hub);
}

} // namespace layout
