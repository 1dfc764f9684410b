#pragma once
// The user at work while a synchronous post waits for its reply. act runs inside the wait (where input from
// the window system would be handled), and the post to path runs out soon after: act comes first whatever
// the speed of the machine, since due timers fire in the order of their times. Make the server stall, so
// that the time-out is the outcome:
//
//     server.setRoute(kPath, ServerRoute{.body = "1", .stallAfterHeaders = true});
//     testsupport::InputWhilePosting during(kPath, [&] { QTest::keyClicks(field, "typed"); });
//     window->PB_Submit()->click(); // returns once the post has run out
//     QVERIFY(during.acted());
//     ...the typing had no effect...

#include <QString>

#include <functional>

class QTimer;
class QWidget;

namespace testsupport {

class InputWhilePosting {
public:
    InputWhilePosting(const QString& path, std::function<void()> act);
    ~InputWhilePosting();
    InputWhilePosting(const InputWhilePosting&) = delete;
    InputWhilePosting& operator=(const InputWhilePosting&) = delete;

    // Whether act has run.
    bool acted() const { return m_acted; }

private:
    QTimer* m_timer;
    bool m_acted = false;
};

// What a user tries on a window whose post waits, as the window system delivers it: "typing" two letters into
// field, "click" (a click into field), "cancel" (a click on that button) or "escape" (the key, to window). The
// clicks reach the window first, as real ones do, and keys the control (as also input-method text does).
void tryInput(const QString& input, QWidget* field, QWidget* cancel, QWidget* window);

// The rest of the program at work while a post waits, which must act as at any other time. The rows (column
// "elsewhere") of a test that runs workElsewhere inside the wait:
// - "program closes a window": close() on another window hides it at once;
// - "program ends a dialog": done() on a dialog shown without a loop of its own hides it at once;
// - "alert answered by a click", "... by Return", "... by Escape": a message box opened then and run in its own
//   loop is answered as the window system delivers a click on OK or the key, and its loop ends;
// - "alert of the posting window answered by a click": the same, for a box owned by the posting window.
void addElsewhereRows();
// Runs the row's case; answers what went wrong, empty when it acted as asked.
QString workElsewhere(const QString& elsewhere, QWidget* postingWindow);

} // namespace testsupport
