#pragma once
// Binding of control events to a window's handler methods, by control name. A binding table is constant data:
//
//     constexpr layout::Binding kBindings[] = {
//         layout::on<layout::Event::KeyDown, &MyWindow::AmountField_KeyDown>("AmountField"), ...};
//
// and layout::bindAll() connects every entry: the control is found by name and tested against the class of
// the handler's first parameter. One EventHub per window filters the controls' low-level events (keys, focus,
// mouse), forwards signals, keeps the list-box callbacks and runs the Opening handlers once. No exception
// thrown by a handler leaves the hub.

#include "app/RuntimeFault.h"

#include <QComboBox>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <span>
#include <tuple>
#include <type_traits>

class QAbstractButton;
class QKeyEvent;
class QPainter;
class QRect;
class QWidget;

namespace layout {

enum class Event : std::uint8_t {
    Opening,             // void (Control*)
    KeyDown,             // bool (Control*, const QString& key): true consumes the key
    FocusReceived,       // void (Control*)
    FocusLost,           // void (Control*)
    MouseDown,           // bool (Control*, qint64 x, qint64 y): true consumes the press
    SelectionChanged,    // void (QComboBox*, int row)
    Pressed,             // void (Control*, Item*) for a control with a pressed(Item*) signal, void (Button*)
    RowComparison,       // bool (List*, qint64 row1, qint64 row2, qint64 column, qint64& result)
    PaintCellText,       // bool (List*, QPainter&, qint64 row, qint64 column, qint64 x, qint64 y)
    PaintCellBackground, // bool (List*, QPainter&, qint64 row, qint64 column)
    MouseEnter,          // void (Control*)
    Paint,               // void (Canvas*, QPainter&, const QRect& area)
};

// The key of a key press as a one-character text: the typed character, or the control code of a special key
// (3 Enter, 8 Backspace, 9 Tab, 13 Return, 27 Escape, 28-31 left, right, up, down, 127 Delete).
QString keyText(const QKeyEvent* event);

class EventHub : public QObject {
    Q_OBJECT
public:
    explicit EventHub(QWidget* window);

    void addOpening(std::function<void()> handler);
    void addKeyDown(QWidget* control, std::function<bool(const QString&)> handler);
    void addFocusReceived(QWidget* control, std::function<void()> handler);
    void addFocusLost(QWidget* control, std::function<void()> handler);
    void addMouseDown(QWidget* control, std::function<bool(qint64, qint64)> handler);
    void addMouseEnter(QWidget* control, std::function<void()> handler);
    void addRowComparison(const QObject* list, std::function<bool(qint64, qint64, qint64, qint64&)> handler);
    void addPaintCellText(const QObject* list,
                          std::function<bool(QPainter&, qint64, qint64, qint64, qint64)> handler);
    void addPaintCellBackground(const QObject* list, std::function<bool(QPainter&, qint64, qint64)> handler);

    // The list-box callbacks, for the list's model and painting; false when none is bound or it declines.
    bool rowComparison(const QObject* list, qint64 row1, qint64 row2, qint64 column, qint64& result) const;
    bool paintCellText(const QObject* list, QPainter& g, qint64 row, qint64 column, qint64 x, qint64 y) const;
    bool paintCellBackground(const QObject* list, QPainter& g, qint64 row, qint64 column) const;

    // Runs the bound Opening handlers in binding order, once.
    void runOpening();
    // From now on no handler runs (the window is being destroyed).
    void shutDown() { m_live = false; }
    bool live() const { return m_live; }

    // Runs a handler so that nothing it throws crosses the event loop.
    template <class F> auto guard(F&& f) const -> decltype(f());

    static EventHub* of(const QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct ControlHandlers {
        QList<std::function<bool(const QString&)>> keyDown;
        QList<std::function<void()>> focusReceived;
        QList<std::function<void()>> focusLost;
        QList<std::function<bool(qint64, qint64)>> mouseDown;
        QList<std::function<void()>> mouseEnter;
    };
    ControlHandlers& handlersFor(QWidget* control);
    static void report(const char* what);

    QHash<const QObject*, ControlHandlers> m_controls;
    QList<std::function<void()>> m_opening;
    QHash<const QObject*, std::function<bool(qint64, qint64, qint64, qint64&)>> m_rowComparison;
    QHash<const QObject*, std::function<bool(QPainter&, qint64, qint64, qint64, qint64)>> m_paintCellText;
    QHash<const QObject*, std::function<bool(QPainter&, qint64, qint64)>> m_paintCellBackground;
    QPointer<QObject> m_logicalFocus;
    bool m_live = true;
    bool m_opened = false;
};

template <class F> auto EventHub::guard(F&& f) const -> decltype(f())
{
    using R = decltype(f());
    if (!m_live) {
        if constexpr (std::is_void_v<R>)
            return;
        else
            return R{};
    }
    try {
        return f();
    } catch (const RuntimeFault& fault) {
        report(faultKindText(fault.kind).toUtf8().constData());
    } catch (const std::exception& e) {
        report(e.what());
    }
    if constexpr (!std::is_void_v<R>)
        return R{};
}

struct Binding {
    const char* control;
    Event event;
    void (*bind)(QWidget* window, QWidget* control, EventHub& hub);
};

namespace detail {

template <class F> struct Handler;
template <class R, class W, class C, class... A> struct Handler<R (W::*)(C*, A...)> {
    using Window = W;
    using Control = C;
    using Args = std::tuple<A...>;
};

// Finds a control's class through the cast that tests it; a mismatch raises IllegalCast.
template <class T> T* checkCast(QObject* object)
{
    T* typed = qobject_cast<T*>(object);
    if (!typed)
        throw RuntimeFault(FaultKind::IllegalCast);
    return typed;
}

template <Event E, auto Fn> void bindOne(QWidget* window, QWidget* control, EventHub& hub)
{
    using H = Handler<decltype(Fn)>;
    using W = typename H::Window;
    using C = typename H::Control;
    W* w = checkCast<W>(window);
    C* c = checkCast<C>(control);
    EventHub* h = &hub;
    if constexpr (E == Event::Opening) {
        static_assert(std::is_same_v<decltype(Fn), void (W::*)(C*)>, "Opening: void (Control*)");
        hub.addOpening([w, c] { (w->*Fn)(c); });
    } else if constexpr (E == Event::KeyDown) {
        static_assert(std::is_same_v<decltype(Fn), bool (W::*)(C*, const QString&)>, "KeyDown signature");
        hub.addKeyDown(c, [w, c](const QString& key) { return (w->*Fn)(c, key); });
    } else if constexpr (E == Event::FocusReceived) {
        static_assert(std::is_same_v<decltype(Fn), void (W::*)(C*)>, "FocusReceived: void (Control*)");
        hub.addFocusReceived(c, [w, c] { (w->*Fn)(c); });
    } else if constexpr (E == Event::FocusLost) {
        static_assert(std::is_same_v<decltype(Fn), void (W::*)(C*)>, "FocusLost: void (Control*)");
        hub.addFocusLost(c, [w, c] { (w->*Fn)(c); });
    } else if constexpr (E == Event::MouseDown) {
        static_assert(std::is_same_v<decltype(Fn), bool (W::*)(C*, qint64, qint64)>, "MouseDown signature");
        hub.addMouseDown(c, [w, c](qint64 x, qint64 y) { return (w->*Fn)(c, x, y); });
    } else if constexpr (E == Event::SelectionChanged) {
        static_assert(std::is_same_v<decltype(Fn), void (W::*)(C*, int)>,
                      "SelectionChanged: void (Popup*, int)");
        static_assert(std::is_base_of_v<QComboBox, C>, "SelectionChanged binds a popup menu");
        QObject::connect(c, &QComboBox::currentIndexChanged, h,
                         [w, c, h](int row) { h->guard([&] { (w->*Fn)(c, row); }); });
    } else if constexpr (E == Event::Pressed) {
        if constexpr (std::is_same_v<decltype(Fn), void (W::*)(C*)>) {
            QObject::connect(c, &C::clicked, h, [w, c, h] { h->guard([&] { (w->*Fn)(c); }); });
        } else {
            using Item = std::tuple_element_t<0, typename H::Args>;
            QObject::connect(c, &C::pressed, h,
                             [w, c, h](Item item) { h->guard([&] { (w->*Fn)(c, item); }); });
        }
    } else if constexpr (E == Event::RowComparison) {
        hub.addRowComparison(c, [w, c](qint64 r1, qint64 r2, qint64 col, qint64& result) {
            return (w->*Fn)(c, r1, r2, col, result);
        });
    } else if constexpr (E == Event::PaintCellText) {
        hub.addPaintCellText(c, [w, c](QPainter& g, qint64 row, qint64 col, qint64 x, qint64 y) {
            return (w->*Fn)(c, g, row, col, x, y);
        });
    } else if constexpr (E == Event::PaintCellBackground) {
        hub.addPaintCellBackground(
            c, [w, c](QPainter& g, qint64 row, qint64 col) { return (w->*Fn)(c, g, row, col); });
    } else if constexpr (E == Event::MouseEnter) {
        static_assert(std::is_same_v<decltype(Fn), void (W::*)(C*)>, "MouseEnter: void (Control*)");
        hub.addMouseEnter(c, [w, c] { (w->*Fn)(c); });
    } else if constexpr (E == Event::Paint) {
        static_assert(std::is_same_v<decltype(Fn), void (W::*)(C*, QPainter&, const QRect&)>,
                      "Paint: void (Canvas*, QPainter&, const QRect&)");
        c->setPaintHandler(
            [w, c, h](QPainter& g, const QRect& area) { h->guard([&] { (w->*Fn)(c, g, area); }); });
    }
}

} // namespace detail

template <Event E, auto Fn> constexpr Binding on(const char* control)
{
    return Binding{control, E, &detail::bindOne<E, Fn>};
}

// Connects every binding in table order; a missing control raises NilObject, a control of another class than
// the handler expects raises IllegalCast.
void bindAll(QWidget* window, EventHub& hub, std::span<const Binding> bindings);

} // namespace layout
