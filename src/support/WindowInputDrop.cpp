#include "support/WindowInputDrop.h"

#include <QChildEvent>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace support {

namespace {

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

WindowInputDrop::WindowInputDrop(QWidget* window) : m_window(window)
{
    if (!window)
        return;
    m_handle = window->windowHandle();
    if (m_handle)
        m_handle->installEventFilter(this);
    watch(window);
}

WindowInputDrop::~WindowInputDrop()
{
    if (m_handle)
        m_handle->removeEventFilter(this);
    for (const QPointer<QWidget>& widget : std::as_const(m_watched))
        if (widget)
            widget->removeEventFilter(this);
}

void WindowInputDrop::watch(QWidget* widget)
{
    widget->installEventFilter(this);
    m_watched.append(widget);
    for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        watch(child);
}

bool WindowInputDrop::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::ChildAdded) {
        // A control added meanwhile is the window's as much as the others.
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (widget && child->isWidgetType())
            watch(static_cast<QWidget*>(child));
        return false;
    }
    if (!isUserInput(event->type()) || !m_window)
        return false;
    // A window of its own among the children (an alert the window owns, a popup) takes its input as usual.
    if (widget && widget->window() != m_window)
        return false;
    // Taking the shortcut check keeps every shortcut from acting; the key press then comes here as well.
    if (event->type() == QEvent::ShortcutOverride)
        event->accept();
    return true;
}

} // namespace support
