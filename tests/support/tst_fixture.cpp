#include "support/MessageBoxScript.h"
#include "support/TestMain.h"

#include "app/Seams.h"

#include <QDialog>
#include <QDir>
#include <QFile>

class TestFixture : public QObject {
    Q_OBJECT
private slots:
    void init() { testsupport::resetFixture(); }

    void watchdogClosesStrayModalDialog_data()
    {
        QTest::addColumn<bool>("blocking");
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
        QCOMPARE(failures.messages().size(), 1);
        QVERIFY2(failures.messages()[0].contains(QLatin1String("Stray question")),
                 qPrintable(failures.messages()[0]));
    }

    void watchdogLeavesAllowedModalAlone()
    {
        testsupport::CaptureFailures failures;
        testsupport::AllowModal allow;
        QDialog expected;
        expected.open();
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
            script.answer(2);
            QCOMPARE(seams::current().messageBox(seams::MessageRequest{}), 2);
            seams::MessageRequest unanswered;
            unanswered.title = QStringLiteral("Unplanned");
            QCOMPARE(seams::current().messageBox(unanswered), 0);
            QCOMPARE(script.requests().size(), 2);
        }
        QCOMPARE(failures.messages().size(), 1);
        QVERIFY(failures.messages()[0].contains(QLatin1String("Unplanned")));
        QVERIFY(!seams::current().messageBox);
        {
            testsupport::MessageBoxScript script;
            script.answer(1);
        }
        QCOMPARE(failures.messages().size(), 2);
        QVERIFY(failures.messages()[1].contains(QLatin1String("never used")));
    }

    void launchesFailUnlessScripted()
    {
        testsupport::CaptureFailures failures;
        QVERIFY(!seams::openUrl(QUrl(QStringLiteral("https://example.invalid/"))));
        QCOMPARE(failures.messages().size(), 1);
    }

    void resetEmptiesPreferencesFolder()
    {
        const QString folder = seams::preferencesBaseFolder();
        QCOMPARE(folder, testsupport::preferencesFolder());
        QVERIFY(QDir(folder).mkpath(QStringLiteral("Dorveth/Vimbrel")));
        QFile file(folder + QStringLiteral("/Dorveth/Vimbrel/Preferences.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        seams::current().preferencesBaseFolder = [] { return QStringLiteral("/elsewhere"); };
        testsupport::resetFixture();
        QCOMPARE(seams::preferencesBaseFolder(), folder);
        QVERIFY(QDir(folder).exists());
        QVERIFY(QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    }
};

VIMBREL_TEST_MAIN(TestFixture)
#include "tst_fixture.moc"
