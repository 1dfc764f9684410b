#include "ui/WindowFrame.h"

#include "app/ScreenFit.h"

#include <QEvent>
#include <QWidget>

#include <optional>

namespace windowframe {

namespace {

QMargins s_lastMargins;

// The margins of a shown window as Qt knows them now; none while the window manager has not decorated it.
QMargins marginsOf(const QWidget* window)
{
    if (!window->isVisible())
        return {};
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    const QMargins m(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                     outer.bottom() - inner.bottom());
    if (!m.isNull())
        s_lastMargins = m;
    return m;
}

// Finishes a window's placement once it is shown and its own frame margins are known. It watches the window
// until it has been shown and painted: by then the window manager has decorated it, or it never will.
class FrameKeeper : public QObject {
    Q_OBJECT
public:
    explicit FrameKeeper(QWidget* window)
        : QObject(window)
        , m_window(window)
    {
        setObjectName(QStringLiteral("qt_frame_keeper"));
        window->installEventFilter(this);
    }

    static FrameKeeper* of(QWidget* window)
    {
        auto* keeper = window->findChild<FrameKeeper*>(QStringLiteral("qt_frame_keeper"),
                                                       Qt::FindDirectChildrenOnly);
        return keeper ? keeper : new FrameKeeper(window);
    }

    std::optional<QRect> frame;
    bool titleBarOnScreen = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window) {
            switch (event->type()) {
            case QEvent::Show:
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::WindowActivate:
                settle(false);
                break;
            case QEvent::Paint:
                settle(true);
                break;
            default:
                break;
            }
        }
        return false;
    }

private:
    void settle(bool lastChance)
    {
        if (!m_window->isVisible())
            return;
        const QMargins m = marginsOf(m_window);
        if (m.isNull() && !lastChance)
            return;
        m_window->removeEventFilter(this);
        deleteLater();
        // A maximised or full-screen window has the place the window manager gives it.
        if (m_window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
            return;
        if (frame) {
            if (m_window->frameGeometry().size() != frame->size())
                m_window->resize(frame->size().shrunkBy(m));
            if (m_window->frameGeometry().topLeft() != frame->topLeft())
                m_window->move(frame->topLeft());
        }
        if (titleBarOnScreen) {
            const QRect now = m_window->frameGeometry();
            const QRect fitted = fitTitleBarOnScreen(now, m.top());
            if (fitted != now)
                m_window->move(fitted.topLeft());
        }
    }

    QWidget* m_window;
};

} // namespace

QMargins lastMargins()
{
    return s_lastMargins;
}

QRect frame(const QWidget* window)
{
    if (!window)
        return {};
    if (!marginsOf(window).isNull())
        return window->frameGeometry();
    // Until the window is shown Qt keeps the corner that move() gave, which is the frame's.
    return QRect(window->pos(), window->size().grownBy(s_lastMargins));
}

void setFrame(QWidget* window, const QRect& frame)
{
    if (!window)
        return;
    const QMargins known = marginsOf(window);
    // move() places the frame's corner, also before the window is shown.
    window->move(frame.topLeft());
    window->resize(frame.size().shrunkBy(known.isNull() ? s_lastMargins : known));
    if (known.isNull())
        FrameKeeper::of(window)->frame = frame;
}

void keepTitleBarOnScreen(QWidget* window)
{
    if (!window)
        return;
    const QMargins known = marginsOf(window);
    if (known.isNull()) {
        FrameKeeper::of(window)->titleBarOnScreen = true;
        return;
    }
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return;
    const QRect now = window->frameGeometry();
    const QRect fitted = fitTitleBarOnScreen(now, known.top());
    if (fitted != now)
        window->move(fitted.topLeft());
}

} // namespace windowframe

#include "WindowFrame.moc"
