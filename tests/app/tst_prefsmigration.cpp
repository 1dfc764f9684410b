/*
 * Tests that the preferences code creates the per-user "Dorveth/Vimbrel" folder under a base path
 * and moves an old "Vimbrel Preferences" file into it as "Preferences". It also tests that opening
 * the application does this before loading. Most tests call prefs::createFolders and
 * prefs::copyOldFiles directly against a fresh QTemporaryDir. The last two build a Main through
 * App_Bootstrap and run Event_Opening, with seams supplying the base folder and a MessageBoxScript
 * recording any message boxes. QtTest runs init before every test function, so each test starts
 * from the state resetFixture sets up.
 */
#include "support/FileHelpers.h"
#include "support/MessageBoxScript.h"
#include "support/TestMain.h"

#include "app/Main.h"
#include "app/PrefsFile.h"
#include "app/PrefsFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using testsupport::readFile;
using testsupport::writeFile;

} // namespace

class TestPrefsMigration : public QObject {
    Q_OBJECT
private slots:
    void init() { testsupport::resetFixture(); }

    // createFolders returns the full path of the product folder it made, and the new folder is
    // empty.
    void createsBothFolders()
    {
        QTemporaryDir base;
        const QString folder = prefs::createFolders(base.path());
        QCOMPARE(folder, QDir(base.path()).filePath("Dorveth/Vimbrel"));
        QVERIFY(QFileInfo(folder).isDir());
        QVERIFY(QDir(folder).isEmpty());
        // An empty base yields an empty string instead of a folder made relative to the working
        // directory.
        QCOMPARE(prefs::createFolders(QString()), QString());

        // A fresh account without its configuration folder yet.
        const QString missingBase = QDir(base.path()).filePath("home/.config");
        // Missing parent folders above the maker folder are created too.
        QVERIFY(QFileInfo(prefs::createFolders(missingBase)).isDir());
    }

    // Both folders start as owner read and execute only, so nothing could be written into them.
    // createFolders must give the owner write access back on each one and still return the product
    // path.
    void unlocksExistingFolders()
    {
        QTemporaryDir base;
        const QString maker = QDir(base.path()).filePath("Dorveth");
        const QString product = QDir(maker).filePath("Vimbrel");
        QVERIFY(QDir().mkpath(product));
        const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
        QVERIFY(QFile::setPermissions(product, readOnly));
        QVERIFY(QFile::setPermissions(maker, readOnly));
        QCOMPARE(prefs::createFolders(base.path()), product);
        QVERIFY(QFile::permissions(maker) & QFileDevice::WriteOwner);
        QVERIFY(QFile::permissions(product) & QFileDevice::WriteOwner);
    }

    // The rows cover CRLF, bare CR, multi-byte UTF-8 and an empty file, to show the copy is
    // byte-for-byte with no line-end or encoding change.
    void copiesOldFile_data()
    {
        QTest::addColumn<QByteArray>("oldText");
        QTest::newRow("text") << QByteArray("CheckForUpdates=1\r\nLaunches=4\r\n");
        QTest::newRow("CR line ends kept") << QByteArray("a\rb\rc");
        QTest::newRow("non-ASCII") << QByteArray("Symbol=\xE2\x82\xAC\n");
        QTest::newRow("empty") << QByteArray();
    }
    void copiesOldFile()
    {
        QFETCH(QByteArray, oldText);
        QTemporaryDir base;
        const QString folder = prefs::createFolders(base.path());
        const QString oldPath = QDir(base.path()).filePath("Vimbrel Preferences");
        QVERIFY(writeFile(oldPath, oldText));

        // A successful copy removes the old file. It does not create "Preferences.ini", which only
        // appears after a full opening in openingMigratesBeforeLoading.
        QCOMPARE(prefs::copyOldFiles(base.path(), folder), prefs::CopyOutcome::Copied);
        QVERIFY(!QFile::exists(oldPath));
        QVERIFY(QFile::exists(QDir(folder).filePath("Preferences")));
        QCOMPARE(readFile(QDir(folder).filePath("Preferences")), oldText);
        QVERIFY(!QFile::exists(QDir(folder).filePath("Preferences.ini")));

        // At the next start there is nothing left to do.
        QCOMPARE(prefs::copyOldFiles(base.path(), folder), prefs::CopyOutcome::NothingToDo);
    }

    // When "Preferences" already exists in the new folder, that copy wins: the outcome is
    // NothingToDo and neither file is touched.
    void existingCopyLeavesOldFileAlone()
    {
        QTemporaryDir base;
        const QString folder = prefs::createFolders(base.path());
        const QString oldPath = QDir(base.path()).filePath("Vimbrel Preferences");
        QVERIFY(writeFile(oldPath, "old"));
        QVERIFY(writeFile(QDir(folder).filePath("Preferences"), "copy"));
        QCOMPARE(prefs::copyOldFiles(base.path(), folder), prefs::CopyOutcome::NothingToDo);
        QCOMPARE(readFile(oldPath), QByteArray("old"));
        QCOMPARE(readFile(QDir(folder).filePath("Preferences")), QByteArray("copy"));
    }

    // createFolders is not called here, so copyOldFiles has to cope with a target it cannot reach.
    // It reports WriteFailed without deleting the source.
    void failedCopyKeepsOldFile()
    {
        QTemporaryDir base;
        const QString oldPath = QDir(base.path()).filePath("Vimbrel Preferences");
        QVERIFY(writeFile(oldPath, "old settings"));
        // A folder that cannot hold the copy: its path runs through a plain file.
        QVERIFY(writeFile(QDir(base.path()).filePath("Dorveth"), "not a folder"));
        const QString folder = QDir(base.path()).filePath("Dorveth/Vimbrel");
        QCOMPARE(prefs::copyOldFiles(base.path(), folder), prefs::CopyOutcome::WriteFailed);
        QCOMPARE(readFile(oldPath), QByteArray("old settings"));
    }

    // This test uses the seam's base folder, so it exercises the same path the application uses at
    // startup.
    void openingMigratesBeforeLoading()
    {
        const QString base = seams::preferencesBaseFolder();
        QVERIFY(writeFile(QDir(base).filePath("Vimbrel Preferences"), "legacy\r\n"));
        testsupport::MessageBoxScript script; // no message may appear
        std::unique_ptr<Main> app(App_Bootstrap());
        app->Event_Opening();
        const QString folder = QDir(base).filePath("Dorveth/Vimbrel");
        QCOMPARE(app->Folder_Prefs, folder);
        QCOMPARE(readFile(QDir(folder).filePath("Preferences")), QByteArray("legacy\r\n"));
        QVERIFY(!QFile::exists(QDir(base).filePath("Vimbrel Preferences")));
        // The ini file exists only after loading, while the migrated "Preferences" still holds the
        // legacy bytes, so the migration ran before the load.
        QVERIFY(QFile::exists(QDir(folder).filePath("Preferences.ini")));
    }

    void faultsAreReportedWithTheirTags()
    {
        // Without a per-user preferences folder every preference step reports a missing object, and the start
        // goes on.
        seams::current().preferencesBaseFolder = [] { return QString(); };
        testsupport::MessageBoxScript script;
        // One answer is queued for each of the three expected message boxes.
        script.answer(1).answer(1).answer(1);
        std::unique_ptr<Main> app(App_Bootstrap());
        app->Event_Opening();
        QStringList texts;
        for (const seams::MessageRequest& r : script.requests()) {
            // Every message box here is shown with icon -1.
            QCOMPARE(r.icon, -1);
            texts << r.message;
        }
        const QString eol = QString::fromLatin1(prefs::lineEnd());
        // Each message is the step's tag in brackets, then prefs::lineEnd, then the exception
        // name, in the order folder creation, copy, load.
        QCOMPARE(texts, (QStringList{"[Prefs_CreateFolder]" + eol + "Nil Object Exception",
                                     "[Prefs_CopyOldFile]" + eol + "Nil Object Exception",
                                     "[Prefs_Load]" + eol + "Nil Object Exception"}));
        QCOMPARE(app->Folder_Prefs, QString());
        // A launch count of 1 shows the opening went on past all three faults.
        QCOMPARE(app->LaunchCount, qint64(1));
        // The load ended early: the settings keep the defaults they started with.
        QCOMPARE(app->Prefs_DefaultPeriod, qint64(2));
    }
};

// TestPrefsMigration declares Q_OBJECT inside this .cpp, so the moc output included after this
// line has to be compiled in the same unit.
VIMBREL_TEST_MAIN(TestPrefsMigration)
#include "tst_prefsmigration.moc"
