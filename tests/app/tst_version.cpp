/*
 * Tests the version text and the system facts shown to the user. App_GetVersionString builds
 * major.minor, adds .fix only when fix is above 0, a stage letter d, a or b for stages 0 to 2 and
 * none otherwise, -language when a language is given, and the build in brackets only when the
 * non-release number is above 0. The OS name is read through a seam, which cleanup resets after
 * each test.
 */
#include "app/Seams.h"
#include "app/VersionInfo.h"
#include "support/TestMain.h"

class TestVersion : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { seams::reset(); }

    void versionString_data()
    {
        QTest::addColumn<qint64>("major");
        QTest::addColumn<qint64>("minor");
        QTest::addColumn<qint64>("fix");
        QTest::addColumn<qint64>("stage");
        QTest::addColumn<qint64>("nonRelease");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        auto row = [](const char* name, qint64 a, qint64 b, qint64 c, qint64 stage, qint64 nr,
                      const char* lang, const char* exp) {
            QTest::newRow(name) << a << b << c << stage << nr << QString(lang) << QString(exp);
        };
        row("this release", 2, 9, 2, 3, 9, "US", "2.9.2-US (9)");
        row("no fix, no build", 2, 9, 0, 3, 0, "US", "2.9-US");
        row("beta, no language", 3, 0, 1, 2, 0, "", "3.0.1b");
        row("development", 2, 9, 2, 0, 12, "US", "2.9.2d-US (12)");
        row("alpha", 2, 10, 0, 1, 1, "DE", "2.10a-DE (1)");
        // Stage 7 is none of 0 to 3 and adds no letter.
        row("unknown stage", 2, 9, 2, 7, 0, "US", "2.9.2-US");
        // Negative fix and build numbers are left out just like zero ones.
        row("negative fix and build", 2, 9, -1, 3, -3, "US", "2.9-US");
    }
    void versionString()
    {
        QFETCH(qint64, major);
        QFETCH(qint64, minor);
        QFETCH(qint64, fix);
        QFETCH(qint64, stage);
        QFETCH(qint64, nonRelease);
        QFETCH(QString, language);
        QFETCH(QString, expected);
        QCOMPARE(App_GetVersionString({major, minor, fix, stage, nonRelease}, language), expected);
    }

    void thisRelease()
    {
        // Called without a language, the expected text still carries -US.
        QCOMPARE(App_GetVersionString(AppVersion::thisRelease()), QStringLiteral("2.9.2-US (9)"));
    }

    void osVersionName()
    {
        const QString real = System_GetOSVersionName();
        QVERIFY(!real.isEmpty());
        QVERIFY(!real.contains(u'\n'));

        // The seam's text is passed through unchanged; an empty one becomes Unknown.
        seams::current().osVersionText = [] { return QStringLiteral("Windows 10 Version 22H2"); };
        QCOMPARE(System_GetOSVersionName(), QStringLiteral("Windows 10 Version 22H2"));
        seams::current().osVersionText = [] { return QString(); };
        QCOMPARE(System_GetOSVersionName(), QStringLiteral("Unknown"));
    }

    void fixedAnswers()
    {
        QCOMPARE(System_GetModelName(), QStringLiteral("-"));
        QVERIFY(!SandBox_IsSandboxed());
        QVERIFY(SandBox_ResolveBookmark(QStringLiteral("bookmark")).isNull());
    }
};

VIMBREL_TEST_MAIN(TestVersion)
#include "tst_version.moc"
