#pragma once
// Drops what the user does in one window while it is busy, as a form post that holds its window until the
// reply is in: clicks, keys, the wheel, touch and pen, drops, context menus, shortcuts and input-method text,
// aimed at the window or any control in it. Left queued, they would act once the busy spell is over, on
// whatever its outcome has put in front of the user. The window keeps its look (a disabled one would grey its
// fields), and nothing else is touched: other windows, alerts opened meanwhile (also those the window owns) and
// close requests go on as at any other time; whether the window may close is for the window itself to decide.
//
//     const support::WindowInputDrop busy(this);
//     ...wait for the reply...

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;
class QWindow;

namespace support {

class WindowInputDrop : public QObject {
public:
    explicit WindowInputDrop(QWidget* window);
    ~WindowInputDrop() override;
    WindowInputDrop(const WindowInputDrop&) = delete;
    WindowInputDrop& operator=(const WindowInputDrop&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Watches widget and every widget below it.
    void watch(QWidget* widget);

    QPointer<QWidget> m_window;
    // Where the window system delivers the window's input, before Qt hands it to a control (and moves the focus
    // to a clicked one).
    QPointer<QWindow> m_handle;
    // Controls and the window itself, for input handed to them directly (input-method text, program-made events).
    QList<QPointer<QWidget>> m_watched;
};

} // namespace support
