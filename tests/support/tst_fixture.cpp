/*
 * Tests the test fixture itself: the watchdog that closes modal dialogs nobody allowed, scripted
 * message boxes and launches, the reset of the preferences folder, and failing tests on Qt
 * warnings. For the warning cases the executable runs itself again with kChildVariable set, naming
 * one child* slot, and checks that process's exit code and merged output. A child* slot skips
 * unless it runs in such a process. CaptureFailures gathers the messages the fixture reports as
 * failures so each test can count them.
 */
#include "support/MessageBoxScript.h"
#include "support/TestMain.h"

#include "app/Seams.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <memory>

namespace {

// The functions named child* are run by warningsFailTheirTest, each in a process of its own.
const char kChildVariable[] = "VIMBREL_FIXTURE_CHILD";

// Only the variable's presence counts, not its value.
bool isChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

// Warns when the application object deletes it, after every test function has ended.
class WarnsWhenDestroyed : public QObject {
public:
    using QObject::QObject;
    ~WarnsWhenDestroyed() override { qWarning("A warning while shutting down"); }
};

} // namespace

class TestFixture : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function, so none sees seams, routes or files left by another.
    void init() { testsupport::resetFixture(); }

    void watchdogClosesStrayModalDialog_data()
    {
        QTest::addColumn<bool>("blocking");
        // open() returns at once, so the test polls for the watchdog's report; exec() blocks in a
        // nested loop until the watchdog rejects the dialog.
        QTest::newRow("open()") << false;
        QTest::newRow("exec()") << true;
    }
    void watchdogClosesStrayModalDialog()
    {
        QFETCH(bool, blocking);
        testsupport::CaptureFailures failures;
        QDialog stray;
        stray.setWindowTitle(QStringLiteral("Stray question"));
        if (blocking) {
            // Would hang for ever without the watchdog.
            QCOMPARE(stray.exec(), int(QDialog::Rejected));
        } else {
            stray.open();
            QTRY_VERIFY(!failures.messages().isEmpty());
        }
        QVERIFY(!stray.isVisible());
        // One stray dialog gives exactly one failure, and it names the dialog's title.
        QCOMPARE(failures.messages().size(), 1);
        QVERIFY2(failures.messages()[0].contains(QLatin1String("Stray question")),
                 qPrintable(failures.messages()[0]));
    }

    void watchdogLeavesAllowedModalAlone()
    {
        testsupport::CaptureFailures failures;
        // While this lives, a modal window is expected and the watchdog must not close it.
        testsupport::AllowModal allow;
        QDialog expected;
        expected.open();
        // Calling the round directly checks it without waiting on the fixture's timer.
        testsupport::checkModalWindows(); // a watchdog round now, as the fixture's timer runs it
        QVERIFY(expected.isVisible());
        expected.reject();
        QVERIFY(failures.messages().isEmpty());
    }

    void scriptFailsOnMissingOrUnusedAnswers()
    {
        testsupport::CaptureFailures failures;
        {
            testsupport::MessageBoxScript script;
            // One queued answer: the first request takes it, the unplanned second one gets 0 and a
            // failure naming its title.
            script.answer(2);
            QCOMPARE(seams::current().messageBox(seams::MessageRequest{}), 2);
            seams::MessageRequest unanswered;
            unanswered.title = QStringLiteral("Unplanned");
            QCOMPARE(seams::current().messageBox(unanswered), 0);
            // Both requests are logged, answered or not.
            QCOMPARE(script.requests().size(), 2);
        }
        QCOMPARE(failures.messages().size(), 1);
        QVERIFY(failures.messages()[0].contains(QLatin1String("Unplanned")));
        // Once the script ends, the messageBox seam is empty again.
        QVERIFY(!seams::current().messageBox);
        {
            testsupport::MessageBoxScript script;
            // An answer left unused when the script ends is a failure of its own.
            script.answer(1);
        }
        QCOMPARE(failures.messages().size(), 2);
        QVERIFY(failures.messages()[1].contains(QLatin1String("never used")));
    }

    void launchesFailUnlessScripted()
    {
        testsupport::CaptureFailures failures;
        // With no launch scripted, openUrl returns false and reports exactly one failure.
        QVERIFY(!seams::openUrl(QUrl(QStringLiteral("https://example.invalid/"))));
        QCOMPARE(failures.messages().size(), 1);
    }

    void warningsFailTheirTest_data()
    {
        QTest::addColumn<QString>("child");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("shown");
        // Each row: the child slot to run, whether the child must exit non-zero, and text its
        // output must contain.
        QTest::newRow("unexpected") << "childWarnsUnexpectedly" << true
                                    << "FAIL!  : TestFixture::childWarnsUnexpectedly()";
        QTest::newRow("expected") << "childExpectsItsWarning" << false
                                  << "PASS   : TestFixture::childExpectsItsWarning()";
        QTest::newRow("another thread") << "childWarnsFromAnotherThread" << true
                                        << "a Qt warning came outside any test function or from another thread";
        QTest::newRow("shutting down") << "childWarnsAtShutdown" << true
                                       << "Unexpected warning after the tests: A warning while shutting down";
    }
    void warningsFailTheirTest()
    {
        QFETCH(QString, child);
        QFETCH(bool, fails);
        QFETCH(QString, shown);
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
        process.setProcessEnvironment(environment);
        // Merged channels put everything the child writes, on either stream, into one readAll().
        process.setProcessChannelMode(QProcess::MergedChannels);
        // The slot name as argument makes the child run that test function alone.
        process.start(QCoreApplication::applicationFilePath(), {child});
        QVERIFY(process.waitForFinished(120000));
        const QString output = QString::fromUtf8(process.readAll());
        // A crash would leave the exit code meaningless, so a normal exit is checked first.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QVERIFY2((process.exitCode() != 0) == fails, qPrintable(output));
        QVERIFY2(output.contains(shown), qPrintable(output));
    }

    void childWarnsUnexpectedly()
    {
        if (!isChild())
            QSKIP("run by warningsFailTheirTest");
        qWarning("A warning nobody expects");
    }
    void childExpectsItsWarning()
    {
        if (!isChild())
            QSKIP("run by warningsFailTheirTest");
        // Registered before the warning, so the warning is consumed.
        QTest::ignoreMessage(QtWarningMsg, "A warning the test expects");
        qWarning("A warning the test expects");
    }
    void childWarnsFromAnotherThread()
    {
        if (!isChild())
            QSKIP("run by warningsFailTheirTest");
        std::unique_ptr<QThread> worker(QThread::create([] { qWarning("A warning from a worker"); }));
        worker->start();
        // The worker is joined before unique_ptr deletes it, as deleting a running QThread is not
        // allowed.
        QVERIFY(worker->wait());
    }
    void childWarnsAtShutdown()
    {
        if (!isChild())
            QSKIP("run by warningsFailTheirTest");
        // Parented to the application, it is deleted only when QApplication is destroyed at the
        // end of main's block, after fixture.run() has returned.
        new WarnsWhenDestroyed(QCoreApplication::instance());
    }

    void resetEmptiesPreferencesFolder()
    {
        const QString folder = seams::preferencesBaseFolder();
        QCOMPARE(folder, testsupport::preferencesFolder());
        QVERIFY(QDir(folder).mkpath(QStringLiteral("Dorveth/Vimbrel")));
        QFile file(folder + QStringLiteral("/Dorveth/Vimbrel/Preferences.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // A replaced seam shows that resetFixture() restores the folder as well as emptying it.
        seams::current().preferencesBaseFolder = [] { return QStringLiteral("/elsewhere"); };
        testsupport::resetFixture();
        QCOMPARE(seams::preferencesBaseFolder(), folder);
        QVERIFY(QDir(folder).exists());
        // Hidden is in the filter so dot-files count as content too.
        QVERIFY(QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    }
};

VIMBREL_TEST_MAIN(TestFixture)
#include "tst_fixture.moc"
