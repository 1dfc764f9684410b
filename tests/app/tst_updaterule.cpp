/*
 * Tests the day numbering and the once-a-day update rule run by Prefs_CheckForUpdates.
 * Date_ToNumber packs a date as year, month and day digits, so 7 March 2026 becomes 20260307. The
 * rule tests run a CountingMain against a fake clock and a scripted message box, with
 * startVersionCheck replaced to record each check and whether it was manual, then compare the
 * stored setting, the recorded day, the save count and the preferences file on disk.
 */
#include "support/FakeSeams.h"
#include "support/MessageBoxScript.h"
#include "support/TestMain.h"

#include "app/CountingMain.h"
#include "app/Main.h"
#include "app/PrefsFile.h"
#include "app/PrefsUpdateRule.h"
#include "app/RuntimeFault.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// One call of the replaced startVersionCheck; manual is the flag it was called with.
struct CheckStart {
    bool manual;
};

} // namespace

class TestUpdateRule : public QObject {
    Q_OBJECT
private slots:
    void init() { testsupport::resetFixture(); }

    void dayNumber_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<qint64>("number");
        QTest::newRow("7 March 2026") << QDate(2026, 3, 7) << qint64(20260307);
        QTest::newRow("year end") << QDate(2026, 12, 31) << qint64(20261231);
        QTest::newRow("new year") << QDate(2027, 1, 1) << qint64(20270101);
        QTest::newRow("leap day") << QDate(2024, 2, 29) << qint64(20240229);
        // The year is not padded, so year 999 gives seven digits: 999 × 10000 + 5 × 100 + 4 =
        // 9990504.
        QTest::newRow("three-digit year") << QDate(999, 5, 4) << qint64(9990504);
    }
    void dayNumber()
    {
        QFETCH(QDate, date);
        QFETCH(qint64, number);
        QCOMPARE(Date_ToNumber(date), number);
    }

    // An invalid QDate must raise a RuntimeFault of kind NilObject instead of giving a number.
    void dayNumberOfNoDate()
    {
        try {
            Date_ToNumber(QDate());
            QFAIL("no fault raised");
        } catch (const RuntimeFault& fault) {
            QCOMPARE(fault.kind, FaultKind::NilObject);
        }
    }

    void dailyRule_data()
    {
        QTest::addColumn<qint64>("setting");
        QTest::addColumn<qint64>("storedDay");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("answer"); // -1: no question may be asked
        QTest::addColumn<int>("check");  // -1 none, 0 silent, 1 manual
        QTest::addColumn<qint64>("newSetting");
        QTest::addColumn<qint64>("newDay");
        // How many times the app saved its preferences during the first call.
        QTest::addColumn<int>("saves");

        const QDate day(2026, 3, 7);
        // Answer 1 turns checking on and starts a silent check; the day is saved before the
        // question and the setting after it, hence two saves.
        QTest::newRow("never asked: Activate") << qint64(-1) << qint64(0) << day << 1 << 0 << qint64(1) << qint64(20260307) << 2;
        QTest::newRow("never asked: Deactivate") << qint64(-1) << qint64(0) << day << 0 << -1 << qint64(0) << qint64(20260307) << 2;
        // Check Now starts a manual check but leaves the setting at -1, so only the save of the
        // day happens.
        QTest::newRow("never asked: Check Now") << qint64(-1) << qint64(0) << day << 2 << 1 << qint64(-1) << qint64(20260307) << 1;
        // A stored day equal to today suppresses the question, the check and every save.
        QTest::newRow("never asked: already asked today") << qint64(-1) << qint64(20260307) << day << -1 << -1 << qint64(-1) << qint64(20260307) << 0;
        // A setting of 5 is treated like one never asked: the question shows and Deactivate stores
        // 0.
        QTest::newRow("unknown setting asks") << qint64(5) << qint64(20260306) << day << 0 << -1 << qint64(0) << qint64(20260307) << 2;
        QTest::newRow("on: new day") << qint64(1) << qint64(20260306) << day << -1 << 0 << qint64(1) << qint64(20260307) << 1;
        QTest::newRow("on: same day") << qint64(1) << qint64(20260307) << day << -1 << -1 << qint64(1) << qint64(20260307) << 0;
        QTest::newRow("on: across the year end") << qint64(1) << qint64(20261231) << QDate(2027, 1, 1) << -1 << 0 << qint64(1) << qint64(20270101) << 1;
        // A stored day later than today still counts as a new day: a check runs and the day goes
        // back to 20260307.
        QTest::newRow("on: clock set back") << qint64(1) << qint64(20270101) << day << -1 << 0 << qint64(1) << qint64(20260307) << 1;
        // With the rule off nothing runs and the stored day is left as it was.
        QTest::newRow("off: day not recorded") << qint64(0) << qint64(20250101) << day << -1 << -1 << qint64(0) << qint64(20250101) << 0;
    }
    void dailyRule()
    {
        QFETCH(qint64, setting);
        QFETCH(qint64, storedDay);
        QFETCH(QDate, today);
        QFETCH(int, answer);
        QFETCH(int, check);
        QFETCH(qint64, newSetting);
        QFETCH(qint64, newDay);
        QFETCH(int, saves);

        QTemporaryDir dir;
        testsupport::FakeClock clock(today);
        testsupport::MessageBoxScript script;
        // Only rows that expect a question script an answer.
        if (answer >= 0)
            script.answer(answer);

        // CountingMain counts saves in app.saves; Folder_Prefs sends the preferences file into the
        // temporary folder.
        CountingMain app;
        app.Folder_Prefs = dir.path();
        app.Prefs_CheckForUpdatesAtLaunch = setting;
        app.Prefs_LastUpdateCheckDate = storedDay;
        QList<CheckStart> checks;
        app.startVersionCheck = [&](bool manual) { checks.append(CheckStart{manual}); };

        // The day is on disk before the question shows.
        QByteArray fileAtQuestion;
        // Wraps the scripted box so that the preferences file on disk is captured at the moment
        // the question shows; the copy keeps the script's answers.
        auto& box = seams::current().messageBox;
        const auto scripted = box;
        box = [&](const seams::MessageRequest& request) {
            QFile f(dir.filePath("Preferences.ini"));
            if (f.open(QIODevice::ReadOnly))
                fileAtQuestion = f.readAll();
            return scripted(request);
        };

        app.Prefs_CheckForUpdates();
        // Puts the scripted box back before the checks and the second call.
        box = scripted;

        QCOMPARE(script.requests().size(), answer >= 0 ? 1 : 0);
        if (answer >= 0)
            QVERIFY(fileAtQuestion.contains("\\LastUpdateCheckDate=\t" + QByteArray::number(newDay)));
        QCOMPARE(checks.size(), check >= 0 ? 1 : 0);
        if (check >= 0)
            QCOMPARE(checks.first().manual, check == 1);
        QCOMPARE(app.Prefs_CheckForUpdatesAtLaunch, newSetting);
        QCOMPARE(app.Prefs_LastUpdateCheckDate, newDay);
        QCOMPARE(app.saves, saves);
        // The file exists only when at least one save ran.
        QCOMPARE(QFile::exists(dir.filePath("Preferences.ini")), saves > 0);

        // Whatever happened, the rule does nothing more the same day.
        app.Prefs_CheckForUpdates();
        // The second call on the same day must add no save and no check, also after Check Now left
        // the setting at -1.
        QCOMPARE(app.saves, saves);
        QCOMPARE(checks.size(), check >= 0 ? 1 : 0);
    }

    void questionTexts()
    {
        QTemporaryDir dir;
        testsupport::FakeClock clock(QDate(2026, 3, 7));
        testsupport::MessageBoxScript script;
        script.answer(2);
        // A plain Main, whose saves go to the temporary folder; startVersionCheck does nothing, so
        // answer 2, Check Now, starts no real check.
        Main app;
        app.Folder_Prefs = dir.path();
        app.Prefs_CheckForUpdatesAtLaunch = -1;
        app.startVersionCheck = [](bool) {};
        app.Prefs_CheckForUpdates();

        QCOMPARE(script.requests().size(), 1);
        const seams::MessageRequest& q = script.requests().first();
        QCOMPARE(q.icon, 3);
        QCOMPARE(q.title, QStringLiteral("Software Update"));
        QCOMPARE(q.message, QStringLiteral("Vimbrel can inform you when new versions are available."));
        QCOMPARE(q.explanation, QStringLiteral("This helps make sure that you always have the latest version. "
                                               "This check may be turned off in the General preferences."));
        // shownButtons gives the visible captions in order.
        QCOMPARE(testsupport::MessageBoxScript::shownButtons(q),
                 (QStringList{"Activate", "Deactivate", "Check Now"}));
        QVERIFY(!q.beep);

        // Check Now leaves the question open: the next day asks again.
        clock.set(QDate(2026, 3, 8));
        // The next day asks again because Check Now kept the setting at -1; answer 0 is Deactivate
        // and stores 0.
        script.answer(0);
        app.Prefs_CheckForUpdates();
        QCOMPARE(script.requests().size(), 2);
        QCOMPARE(app.Prefs_CheckForUpdatesAtLaunch, qint64(0));
    }
};

VIMBREL_TEST_MAIN(TestUpdateRule)
#include "tst_updaterule.moc"
