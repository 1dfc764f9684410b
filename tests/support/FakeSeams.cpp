/*
 * Each fake saves the seam functions it replaces when built, installs lambdas that read its own
 * members, and restores the saved functions when destroyed. Fakes therefore nest, and must end in
 * reverse order.
 */
#include "support/FakeSeams.h"

namespace testsupport {

FakeClock::FakeClock(const QDate& today) : FakeClock(QDateTime(today, QTime(12, 0))) {}

FakeClock::FakeClock(const QDateTime& now)
    : m_now(now), m_previousToday(seams::current().today), m_previousNow(seams::current().now)
{
    // The lambdas capture this, so set() and advanceDays() take effect on the next call without
    // reinstalling.
    seams::current().today = [this] { return m_now.date(); };
    seams::current().now = [this] { return m_now; };
}

FakeClock::~FakeClock()
{
    seams::current().today = m_previousToday;
    seams::current().now = m_previousNow;
}

FakeScreens::FakeScreens(const QList<seams::ScreenInfo>& screens)
    : m_screens(screens), m_previous(seams::current().screens)
{
    seams::current().screens = [this] { return m_screens; };
}

FakeScreens::~FakeScreens()
{
    seams::current().screens = m_previous;
}

LaunchRecorder::LaunchRecorder(bool opens) : m_previous(seams::current().openUrl)
{
    seams::current().openUrl = [this, opens](const QUrl& url) {
        urls.append(url);
        return opens;
    };
}

LaunchRecorder::~LaunchRecorder()
{
    seams::current().openUrl = m_previous;
}

} // namespace testsupport
