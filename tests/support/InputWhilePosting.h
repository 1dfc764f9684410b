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
// field, "cancel" (a click on that button) or "escape" (the key, to window).
void tryInput(const QString& input, QWidget* field, QWidget* cancel, QWidget* window);

} // namespace testsupport
