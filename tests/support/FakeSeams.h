#pragma once
// A settable clock, a settable set of screens and a recording launcher, installed while the object lives
// (keep it a local of the test function; the previous seam comes back afterwards).
//
//     testsupport::FakeClock clock(QDate(2024, 2, 29));   // seams::today(), seams::now() at noon
//     testsupport::FakeScreens screens({{QRect(0, 0, 1920, 1080), QRect(0, 25, 1920, 1055)}});
//     testsupport::LaunchRecorder launcher(true);          // seams::openUrl() records and succeeds

#include "app/Seams.h"

#include <QDateTime>
#include <QList>
#include <QUrl>

#include <functional>

namespace testsupport {

class FakeClock {
public:
    explicit FakeClock(const QDate& today);
    explicit FakeClock(const QDateTime& now);
    ~FakeClock();
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    void set(const QDate& today) { m_now = QDateTime(today, QTime(12, 0)); }
    void set(const QDateTime& now) { m_now = now; }
    void advanceDays(qint64 days) { m_now = m_now.addDays(days); }

private:
    QDateTime m_now;
    std::function<QDate()> m_previousToday;
    std::function<QDateTime()> m_previousNow;
};

class FakeScreens {
public:
    // The main screen first.
    explicit FakeScreens(const QList<seams::ScreenInfo>& screens);
    ~FakeScreens();
    FakeScreens(const FakeScreens&) = delete;
    FakeScreens& operator=(const FakeScreens&) = delete;

    void set(const QList<seams::ScreenInfo>& screens) { m_screens = screens; }

private:
    QList<seams::ScreenInfo> m_screens;
    std::function<QList<seams::ScreenInfo>()> m_previous;
};

// Records what the launcher is asked to open and answers every request with `opens`: true as a desktop that
// opens it, false as one without a handler for it.
class LaunchRecorder {
public:
    explicit LaunchRecorder(bool opens);
    ~LaunchRecorder();
    LaunchRecorder(const LaunchRecorder&) = delete;
    LaunchRecorder& operator=(const LaunchRecorder&) = delete;

    QList<QUrl> urls;

private:
    std::function<bool(const QUrl&)> m_previous;
};

} // namespace testsupport
