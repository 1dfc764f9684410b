#pragma once
// The fixture every test executable runs under (installed by VIMBREL_TEST_MAIN, see TestMain.h):
// - en_US as QLocale's default and a temporary preferences folder reached through the seams;
// - seams reset to that state by resetFixture(); a test that replaces seams directly calls it from init();
// - launching URLs or files fails the test unless the test installs its own openUrl seam;
// - a watchdog that fails the running test and closes the window when a modal window or a popup menu appears
//   that the test did not expect. A test that opens one on purpose holds an AllowModal while it is open;
// - a Qt warning that the test does not expect fails it (see run());
// - modal windows kept in sight (brought back when minimised), as the program's start-up installs it.

#include <QString>
#include <QStringList>

class QObject;
class QTemporaryDir;
class QTimer;

namespace testsupport {

class Fixture {
public:
    Fixture(); // after the QApplication exists
    ~Fixture();
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    // Runs the test object as QTest::qExec does. Every Qt warning that the running test does not expect
    // (QTest::ignoreMessage) fails that test; one outside any test function, from another thread, or while the
    // test object, the fixture and the application object are destroyed fails the executable.
    int run(QObject* testObject, int argc, char** argv);

    // Non-zero when a test failed, or the watchdog found a stray window or a warning came outside any test
    // function. Called once the application object is gone.
    static int exitCode(int testResult);

private:
    QTemporaryDir* m_prefs;
    QTimer* m_watchdog;
};

// Puts the seams back to the fixture's state and empties the temporary preferences folder.
void resetFixture();

// The temporary folder that stands in for the per-user preferences folder.
QString preferencesFolder();
// Where the program keeps its preferences file, below the preferences folder that the seams give now.
QString preferencesFile();

// Fails the running test with a message; usable from callbacks outside the test function's own code
// (timers, seams, destructors). Outside any test function it logs the message and fails the executable.
void failTest(const QString& message);

// While one lives, the watchdog leaves modal windows and popup menus alone.
class AllowModal {
public:
    AllowModal();
    ~AllowModal();
    AllowModal(const AllowModal&) = delete;
    AllowModal& operator=(const AllowModal&) = delete;
};

// While one lives, failTest() records its messages here instead of failing the test; the watchdog still
// closes stray windows (for testing the fixture itself).
class CaptureFailures {
public:
    CaptureFailures();
    ~CaptureFailures();
    CaptureFailures(const CaptureFailures&) = delete;
    CaptureFailures& operator=(const CaptureFailures&) = delete;
    const QStringList& messages() const { return m_messages; }

private:
    friend void failTest(const QString& message);
    CaptureFailures* m_outer;
    QStringList m_messages;
};

// One watchdog round now (the fixture's timer runs it every 50 ms inside event loops).
void checkModalWindows();

} // namespace testsupport
