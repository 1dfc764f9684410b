#include "documents/DocumentTestKit.h"
#include "support/FakeSeams.h"
#include "support/FileHelpers.h"
#include "support/MessageBoxScript.h"
#include "support/TestMain.h"

#include "app/Main.h"
#include "app/PrefsFile.h"
#include "app/RuntimeFault.h"
#include "app/SafeFile.h"
#include "app/Startup.h"
#include "platform/DocumentHandOver.h"
#include "ui/Dlg_Loan.h"
#include "ui/MenuBar.h"

#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileOpenEvent>
#include <QLocalSocket>
#include <QMainWindow>
#include <QMenu>
#include <QProcess>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

using testsupport::preferencesFile;
using testsupport::readFile;

QString prefsFolder()
{
    return QDir(seams::preferencesBaseFolder()).filePath("Dorveth/Vimbrel");
}

void writePrefs(const QByteArray& bytes)
{
    QVERIFY(QDir().mkpath(prefsFolder()));
    QFile f(preferencesFile());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// What this process has read from files so far, -1 where the system does not say.
qint64 bytesReadByThisProcess()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar: "))
            return line.mid(7).toLongLong();
    return -1;
}

QByteArray lines(const char* text)
{
    QByteArray out(text);
    out.replace("\n", prefs::lineEnd());
    return out;
}

QList<QMainWindow*> openWindows()
{
    QList<QMainWindow*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* mw = qobject_cast<QMainWindow*>(w); mw && mw->isVisible())
            out.append(mw);
    return out;
}

// Counts the events of one type that an object receives while this lives. The quit requests of the
// application: Qt queues one when the last window closes, and drops it again when a window shows before it is
// delivered.
class EventCount : public QObject {
public:
    EventCount(QObject* watched, QEvent::Type type) : m_watched(watched), m_type(type)
    {
        watched->installEventFilter(this);
    }
    ~EventCount() override { m_watched->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        count += watched == m_watched && event->type() == m_type;
        return false;
    }

private:
    QObject* m_watched;
    QEvent::Type m_type;
};

// The program started with the document First.vimb, an empty Second.vimb beside it; its first window is open
// once start() answers true.
struct StartedWithDocument {
    QTemporaryDir docs;
    testsupport::FakeClock clock{QDate(2026, 3, 7)};
    std::unique_ptr<Main> app;

    QString path(const QString& name) const { return docs.filePath(name); }
    bool start()
    {
        if (!testsupport::writeFile(path("First.vimb"), QByteArray())
            || !testsupport::writeFile(path("Second.vimb"), QByteArray()))
            return false;
        writePrefs(lines("\\FileVersion=\t2\n\\CheckForUpdatesAtLaunch=\t0\n"));
        app = Program_Startup({"vimbrel", path("First.vimb")});
        return QTest::qWaitFor([] { return openWindows().size() == 1; });
    }
};

// The program started on a preferences file that a save wrote: 7 launches, checks at launch off, and five
// documents D1 (oldest) to D5 as Recent Documents.
struct StartedWithRecentDocuments {
    QTemporaryDir docs;
    QStringList paths; // oldest first
    std::unique_ptr<Main> app;

    QString path(const QString& name) const { return docs.filePath(name); }
    bool start()
    {
        for (const char* name : {"D1.vimb", "D2.vimb", "D3.vimb", "D4.vimb", "D5.vimb", "Other.vimb"}) {
            if (!testsupport::writeFile(path(name), QByteArray()))
                return false;
            if (paths.size() < 5)
                paths << path(name);
        }
        PrefsRecord saved = prefs::defaultRecord();
        saved.LaunchCount = 7;
        saved.Prefs_CheckForUpdatesAtLaunch = 0;
        writePrefs(prefs::encode(saved, paths));
        app.reset(App_Bootstrap());
        app->Event_Opening();
        return app->LaunchCount == 8 && app->RecentMenuItem.size() == 5;
    }
    // The documents of the file's Recent Documents lines, in file order.
    static QStringList recentInFile()
    {
        QStringList out;
        for (const QByteArray& line : readFile(preferencesFile()).split('\n'))
            if (line.startsWith("\\Recent_Document=\t"))
                out << QString::fromUtf8(QByteArray::fromBase64(line.mid(18).trimmed()));
        return out;
    }
};

// A later start of the program handing documents over, on a thread of its own as another process would: it
// waits for the running program, which answers on the test's event loop.
platform::DocumentHandOver::Outcome handOver(QStringList documents)
{
    const QString socket = platform::handOverSocketPath(QFile::encodeName(seams::preferencesBaseFolder()));
    auto outcome = platform::DocumentHandOver::Outcome::Alone;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        platform::DocumentHandOver start;
        outcome = start.start(socket, documents);
    }));
    thread->start();
    if (!QTest::qWaitFor([&] { return thread->isFinished(); }, 120000))
        qFatal("a start never ended");
    return outcome;
}

// A later start handing one document over to the program of this test, answered on the running event loop (as
// a start would be while an alert of the program waits): true once the program confirmed it.
bool handOverWhileWaiting(const QString& document)
{
    QLocalSocket peer;
    peer.connectToServer(platform::handOverSocketPath(QFile::encodeName(seams::preferencesBaseFolder())));
    if (!peer.waitForConnected())
        return false;
    peer.write(platform::DocumentHandOver::message({document}));
    return QTest::qWaitFor([&] { return peer.bytesAvailable() > 0; }, 60000) && peer.readAll() == "\x06";
}

// The program itself, with a home, a preferences folder and a runtime folder of its own.
class Program {
public:
    Program()
    {
        QDir().mkpath(m_home.filePath("run"));
        QFile::setPermissions(m_home.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir().mkpath(m_home.filePath("config/Dorveth/Vimbrel"));
        QDir().mkpath(m_home.filePath("docs"));
    }
    ~Program()
    {
        // What a killed program leaves behind.
        QFile::remove(socket());
        QFile::remove(socket() + ".lock");
    }
    QString docs(const QString& name) const { return m_home.filePath("docs/" + name); }
    QString prefs() const { return m_home.filePath("config/Dorveth/Vimbrel/Preferences.ini"); }
    QString runtime() const { return m_home.filePath("run"); }
    // Where the program's starts meet: that of its preferences folder.
    QString socket() const { return platform::handOverSocketPath(QFile::encodeName(m_home.filePath("config"))); }
    // A program listens there, or did until it was killed.
    bool listening() const { return QFileInfo::exists(socket()); }

    // Starts the program in the documents folder; with a runtime folder of its own in the environment or none.
    std::unique_ptr<QProcess> start(const QStringList& arguments, bool runtimeFolder = true) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("HOME", m_home.path());
        environment.insert("XDG_CONFIG_HOME", m_home.filePath("config"));
        if (runtimeFolder)
            environment.insert("XDG_RUNTIME_DIR", runtime());
        else
            environment.remove("XDG_RUNTIME_DIR");
        auto program = std::make_unique<QProcess>();
        program->setProcessEnvironment(environment);
        program->setWorkingDirectory(m_home.filePath("docs"));
        program->setStandardOutputFile(QProcess::nullDevice());
        program->setStandardErrorFile(QProcess::nullDevice());
        program->start(QStringLiteral(VIMBREL_BINARY_DIR "/vimbrel"), arguments);
        return program;
    }

private:
    QTemporaryDir m_home;
};

bool ended(const std::unique_ptr<QProcess>& program)
{
    return program->state() == QProcess::NotRunning;
}

} // namespace

class TestMain : public QObject {
    Q_OBJECT
private slots:
    void init() { testsupport::resetFixture(); }
    void cleanup()
    {
        for (QMainWindow* w : openWindows())
            delete w;
    }

    void appObjectLifetime()
    {
        QCOMPARE(App(), nullptr);
        {
            std::unique_ptr<Main> app(App_Bootstrap());
            QCOMPARE(App(), app.get());
            QCOMPARE(app->OpenedDoc.size(), 1);
            QCOMPARE(app->WindowMenuItem.size(), 1);
            QCOMPARE(app->WindowPtr.size(), 1);
            QVERIFY(app->RecentMenuItem.isEmpty());
            QVERIFY(!app->Startingup);
            QVERIFY(!app->Transfer_Bool_Data);
            QCOMPARE(app->Version.major, qint64(2));
        }
        QCOMPARE(App(), nullptr);
        QVERIFY_THROWS_EXCEPTION(RuntimeFault, App_AddMenuHandlers());
    }

    void firstOpening()
    {
        testsupport::MessageBoxScript script; // nothing may be shown
        std::unique_ptr<Main> app(App_Bootstrap());
        app->Event_Opening();

        QVERIFY(app->Startingup);
        QCOMPARE(app->Folder_Prefs, prefsFolder());
        QCOMPARE(app->Prefs_AppVersion, QStringLiteral("2.9.2-US (9)"));
        QCOMPARE(app->Prefs_ExportDelimiter, QStringLiteral("\t"));
        QCOMPARE(app->Prefs_ExportFormat, QString());
        QCOMPARE(app->Window_Number, qint64(-1));
        QVERIFY(!menus::WindowMenuUntitled(-1)->isVisible());
        QCOMPARE(menus::AppleAboutMenu()->text(), QStringLiteral("About Vimbrel..."));
        QCOMPARE(menus::HelpAppMenu()->text(), QStringLiteral("Vimbrel Help"));
        QCOMPARE(menus::HelpHomePageMenu()->text(), QStringLiteral("Dorveth Home Page"));

        // The first-run file, read back and not rewritten; the count reaches it only at the next save.
        QCOMPARE(readFile(preferencesFile()), prefs::firstRunContents());
        QCOMPARE(static_cast<const PrefsRecord&>(*app).LaunchCount, qint64(1));
        PrefsRecord expected = prefs::defaultRecord();
        expected.LaunchCount = 1;
        QCOMPARE(static_cast<const PrefsRecord&>(*app), expected);
        QVERIFY(app->RecentMenuItem.isEmpty());

        app->Prefs_Save();
        QCOMPARE(readFile(preferencesFile()), prefs::encode(expected, {}));
    }

    void amountPatternUntilFirstWindow()
    {
        writePrefs(lines("\\FileVersion=\t2\n\\Numbers_DisplayDecimalPlaces=\t0\n\\Numbers_UseThousandsSeparator=\t0\n"));
        std::unique_ptr<Main> app(App_Bootstrap());
        app->Event_Opening();
        QCOMPARE(app->Prefs_Numbers_DisplayDecimalPlaces, qint64(0));
        QCOMPARE(app->Prefs_NumberFormatStr, QStringLiteral("###,###,##0.00"));
    }

    void launchCounter_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<qint64>("inMemory");
        QTest::addColumn<QByteArray>("countInFile");
        QTest::newRow("current file") << lines("\\FileVersion=\t2\n\\LaunchCount=\t5\n") << qint64(6) << QByteArray("");
        QTest::newRow("old file rewritten before the count") << lines("\\LaunchCount=\t5\n") << qint64(6) << QByteArray("5");
        QTest::newRow("negative count") << lines("\\FileVersion=\t2\n\\LaunchCount=\t-3\n") << qint64(-2) << QByteArray("");
        // The one count that cannot be counted up is read as none.
        QTest::newRow("count at the 64-bit maximum")
            << lines("\\FileVersion=\t2\n\\LaunchCount=\t9223372036854775807\n") << qint64(1) << QByteArray("");
    }
    void launchCounter()
    {
        QFETCH(QByteArray, contents);
        QFETCH(qint64, inMemory);
        QFETCH(QByteArray, countInFile);
        writePrefs(contents);
        std::unique_ptr<Main> app(App_Bootstrap());
        app->Event_Opening();
        QCOMPARE(app->LaunchCount, inMemory);
        if (countInFile.isEmpty())
            QCOMPARE(readFile(preferencesFile()), contents); // not rewritten by the start
        else
            QVERIFY(
                readFile(preferencesFile()).contains("\\LaunchCount=\t" + countInFile + prefs::lineEnd()));
    }

    void versionRule()
    {
        // An older file: loaded, then rewritten whole without its printer set-up.
        writePrefs(lines("\\FileVersion=\t1\n\\PrinterSetup=\tQTQ=\n\\DefaultPeriod=\t5\n\\Extra=\t1\n"));
        std::unique_ptr<Main> app(App_Bootstrap());
        app->Event_Opening();
        QCOMPARE(app->Prefs_PrinterSettings, QString());
        QCOMPARE(app->Prefs_DefaultPeriod, qint64(5));
        PrefsRecord stored = static_cast<const PrefsRecord&>(*app);
        stored.LaunchCount = 0;
        QCOMPARE(readFile(preferencesFile()), prefs::encode(stored, {}));

        // A current file keeps its printer set-up and is left alone.
        app.reset();
        const QByteArray current = lines("\\FileVersion=\t2\n\\PrinterSetup=\tQTQ=\n");
        writePrefs(current);
        app.reset(App_Bootstrap());
        app->Event_Opening();
        QCOMPARE(app->Prefs_PrinterSettings, QStringLiteral("A4"));
        QCOMPARE(readFile(preferencesFile()), current);
    }

    void unreadableFileIsNeverReplaced()
    {
        QVERIFY(QDir().mkpath(preferencesFile())); // exists, but cannot be read as a file
        testsupport::MessageBoxScript script; // a save attempt would fail and be reported
        std::unique_ptr<Main> app(App_Bootstrap());
        app->Event_Opening();
        QVERIFY(QFileInfo(preferencesFile()).isDir());
        QCOMPARE(app->Prefs_DefaultCompounding, qint64(3));
        QCOMPARE(app->LaunchCount, qint64(1));
    }

    // Something the start could not read stays as it is for the whole run: the daily rule's save, the saves
    // after the user's answer and any later one leave it alone, and only the first of them says so.
    void unreadableFileIsKeptThroughTheRun_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no right to read it") << "no rights" << "Permission denied";
        QTest::newRow("folder") << "folder" << "Is a directory";
        QTest::newRow("pipe") << "pipe" << "Not a regular file";
    }
    void unreadableFileIsKeptThroughTheRun()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const QString path = preferencesFile();
        QVERIFY(QDir().mkpath(prefsFolder()));
        const QByteArray users = lines("\\FileVersion=\t2\n\\LaunchCount=\t7\n\\CheckForUpdatesAtLaunch=\t0\n");
        if (kind == "folder") {
            QVERIFY(QDir().mkpath(path));
        } else if (kind == "pipe") {
            QVERIFY(testsupport::makeSpecialFile(path, testsupport::SpecialFile::Pipe));
        } else {
            QVERIFY(testsupport::writeFile(path, users));
            QVERIFY(QFile::setPermissions(path, QFile::Permissions()));
            // The ordinary user may look into the folders on the way, not into the file.
            for (QString folder = prefsFolder(); folder != QFileInfo(seams::preferencesBaseFolder()).path();
                 folder = QFileInfo(folder).path())
                QVERIFY(QFile::setPermissions(folder, QFile::permissions(folder) | QFile::ExeOther));
        }
        const auto shape = [&path] {
            const QFileInfo info(path);
            return QStringList{info.isDir() ? "folder" : info.isFile() ? "file" : "other",
                               QString::number(info.size()),
                               info.isFile() ? QString::fromLatin1(QCryptographicHash::hash(
                                                   readFile(path), QCryptographicHash::Sha256).toHex())
                                             : QString()};
        };
        const QStringList before = shape();

        testsupport::FakeClock clock(QDate(2026, 3, 7));
        testsupport::MessageBoxScript script;
        script.answer(1); // the alert
        script.answer(0); // the question: Deactivate
        std::unique_ptr<Main> app(App_Bootstrap());
        {
            // Root reads any file: the start reads as an ordinary user, the saves write as root.
            std::unique_ptr<doctest::OrdinaryUser> user;
            if (kind == "no rights") {
                user = std::make_unique<doctest::OrdinaryUser>();
                if (!user->active() && geteuid() == 0)
                    QSKIP("cannot read as an ordinary user");
            }
            app->Event_Opening();
        }
        app->Prefs_CheckForUpdates();
        app->Prefs_Save();
        QCOMPARE(shape(), before);

        QCOMPARE(script.requests().size(), 2);
        const seams::MessageRequest& alert = script.requests()[0];
        QCOMPARE(alert.icon, 2);
        QCOMPARE(alert.message, QStringLiteral("An unexpected error has occurred."));
        QCOMPARE(alert.explanation, "Error creating file!\n\n" + QDir::toNativeSeparators(path) + "\n" + reason
                                        + "\n\nThe settings in this file are not used or changed while the "
                                          "application is running.");
        QCOMPARE(script.requests()[1].title, QStringLiteral("Software Update"));

        // Once the thing is gone, the settings of the run are written again.
        if (kind == "folder")
            QVERIFY(QDir().rmdir(path));
        else
            QVERIFY(QFile::remove(path));
        app->Prefs_Save();
        QVERIFY(QFileInfo(path).isFile());
        QVERIFY(readFile(path).contains(lines("\\CheckForUpdatesAtLaunch=\t0\n\\LastUpdateCheckDate=\t20260307\n")));
        QCOMPARE(script.requests().size(), 2);
    }

    void failedSaveReportedOnce()
    {
        QTemporaryDir dir;
        QFile plain(dir.filePath("plain"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        testsupport::MessageBoxScript script;
        script.answer(1);
        Main app;
        app.Folder_Prefs = dir.filePath("plain/Vimbrel");
        app.Prefs_Save();
        QCOMPARE(script.requests().size(), 1);
        const seams::MessageRequest& r = script.requests().first();
        QCOMPARE(r.icon, 2);
        QCOMPARE(r.title, QStringLiteral("Error"));
        QCOMPARE(r.message, QStringLiteral("An unexpected error has occurred."));
        QVERIFY(r.explanation.startsWith(QStringLiteral("Error creating file!")));
        QVERIFY(r.explanation.contains(QDir::toNativeSeparators(dir.filePath("plain/Vimbrel/Preferences.ini"))));
        QCOMPARE(testsupport::MessageBoxScript::shownButtons(r), QStringList{"OK"});
        QVERIFY(r.beep);

        // The same refusal again is not told again; once a save has succeeded, a new refusal is.
        app.Prefs_Save();
        QCOMPARE(script.requests().size(), 1);
        QVERIFY(QFile::remove(dir.filePath("plain")));
        QVERIFY(QDir().mkpath(app.Folder_Prefs));
        app.Prefs_Save();
        QCOMPARE(script.requests().size(), 1);
        QVERIFY(QFile::exists(dir.filePath("plain/Vimbrel/Preferences.ini")));
        QVERIFY(QDir(dir.filePath("plain")).removeRecursively());
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        script.answer(1);
        app.Prefs_Save();
        QCOMPARE(script.requests().size(), 2);
    }

    // A preferences folder that the start cannot make: the alert names the folder that could not be made and
    // the system's reason for it, not the missing folder that the later write of the file runs into.
    void unmadeFolderIsTheReasonGiven_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("failedFolder"); // below the temporary folder
        QTest::addColumn<QString>("reason");
        QTest::newRow("configuration folder the user may not write")
            << "read-only" << "config/Dorveth" << "Permission denied";
        QTest::newRow("maker folder is a link to nothing") << "dangling link" << "config/Dorveth" << "File exists";
        QTest::newRow("configuration folder inside a file") << "inside a file" << "plain/config" << "Not a directory";
    }
    void unmadeFolderIsTheReasonGiven()
    {
        QFETCH(QString, kind);
        QFETCH(QString, failedFolder);
        QFETCH(QString, reason);
        QTemporaryDir root;
        const QString base = root.filePath(kind == "inside a file" ? "plain/config" : "config");
        if (kind == "inside a file") {
            QVERIFY(testsupport::writeFile(root.filePath("plain"), QByteArray()));
        } else {
            QVERIFY(QDir().mkpath(base));
            if (kind == "dangling link")
                QVERIFY(QFile::link(root.filePath("gone"), QDir(base).filePath("Dorveth")));
        }
        seams::current().preferencesBaseFolder = [base] { return base; };

        testsupport::MessageBoxScript script;
        script.answer(1);
        std::unique_ptr<Main> app(App_Bootstrap());
        {
            // Root may write into any folder: the start runs as an ordinary user, who can reach the folder.
            std::unique_ptr<doctest::OrdinaryUser> user;
            if (kind == "read-only") {
                QVERIFY(QFile::setPermissions(root.path(), QFile::permissions(root.path()) | QFile::ExeGroup
                                                               | QFile::ExeOther));
                QVERIFY(QFile::setPermissions(base, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                                        | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
                user = std::make_unique<doctest::OrdinaryUser>();
                if (!user->active() && geteuid() == 0)
                    QSKIP("cannot write as an ordinary user");
            }
            app->Event_Opening();
            app->Prefs_Save(); // the same refusal again is not told again
        }

        QCOMPARE(app->Folder_Prefs, QDir(base).filePath("Dorveth/Vimbrel"));
        QCOMPARE(script.requests().size(), 1);
        const seams::MessageRequest& alert = script.requests()[0];
        QCOMPARE(alert.message, QStringLiteral("An unexpected error has occurred."));
        QCOMPARE(alert.explanation, "Error creating file!\n\n" + QDir::toNativeSeparators(root.filePath(failedFolder))
                                        + "\n" + reason);
        QCOMPARE(app->LaunchCount, qint64(1));
    }

    void saveWithoutFolder()
    {
        testsupport::MessageBoxScript script;
        script.answer(1);
        Main app;
        app.Prefs_Save();
        QCOMPARE(script.requests().size(), 1);
        QCOMPARE(script.requests().first().message,
                 "[Prefs_Save]" + QString::fromLatin1(prefs::lineEnd()) + "Nil Object Exception");
        QCOMPARE(script.requests().first().icon, -1);
    }

    void openingFaultStopsTheLaterSteps()
    {
        // Not bootstrapped: the menu items cannot be looked up (step 9) and the opening ends there.
        testsupport::MessageBoxScript script;
        script.answer(1);
        Main app;
        app.Event_Opening();
        QCOMPARE(script.requests().size(), 1);
        QCOMPARE(script.requests().first().message, QStringLiteral("[Open] Nil Object Exception"));
        QCOMPARE(script.requests().first().icon, -1);
        // Done before the fault: the folder and the start-up values.
        QVERIFY(QFileInfo(prefsFolder()).isDir());
        QCOMPARE(app.Prefs_ExportDelimiter, QStringLiteral("\t"));
        QCOMPARE(app.Window_Number, qint64(-1));
        // Not done: loading and counting.
        QVERIFY(!QFile::exists(preferencesFile()));
        QCOMPARE(app.LaunchCount, qint64(0));
        // Settings never read keep their defaults (monthly, grouped amounts with two decimals).
        QCOMPARE(app.Prefs_DefaultPeriod, qint64(2));
        QCOMPARE(app.Interface_GenerateNumberFormat(), QStringLiteral("-###,###,##0.00"));
    }

    void recentDocumentsRoundTrip()
    {
        QTemporaryDir docs;
        QStringList paths;
        for (const char* name : {"A.vimb", "B.vimb", "C.vimb"}) {
            paths << docs.filePath(name);
            QFile f(paths.last());
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QByteArray contents = lines("\\FileVersion=\t2\n");
        for (const QString& p : paths)
            contents += "\\Recent_Document=\t" + p.toUtf8().toBase64() + prefs::lineEnd();
        writePrefs(contents);
        QVERIFY(QFile::remove(paths[1])); // B is gone

        std::unique_ptr<Main> app(App_Bootstrap());
        app->Event_Opening();
        QStringList titles;
        for (const auto& entry : std::as_const(app->RecentMenuItem))
            titles << entry->text();
        QCOMPARE(titles, (QStringList{"C", "A"})); // newest first

        app->Prefs_Save();
        const QByteArray saved = readFile(preferencesFile());
        const qsizetype a = saved.indexOf(paths[0].toUtf8().toBase64());
        const qsizetype c = saved.indexOf(paths[2].toUtf8().toBase64());
        QVERIFY(a > 0 && c > a); // oldest first
        QVERIFY(!saved.contains(paths[1].toUtf8().toBase64()));

        // A hidden entry is not stored.
        app->RecentMenuItem.first()->setVisible(false);
        app->Prefs_Save();
        QVERIFY(!readFile(preferencesFile()).contains(paths[2].toUtf8().toBase64()));
    }

    // Two programs on one preferences file (a start during the other's quit, or past the bounds of the hand-over):
    // a save keeps what the other wrote since this program read or wrote the file, under this program's own
    // changes since. Each save wrote the whole file from the saving program's memory, so the one that saved last
    // took the other's launches, recent documents and settings away.
    void settingsOfAnotherProgramOnTheFileAreKept()
    {
        StartedWithDocument program;
        QVERIFY(program.start());
        Main& app = *program.app;
        const QByteArray first = "\\Recent_Document=\t" + program.path("First.vimb").toUtf8().toBase64();
        const QByteArray second = "\\Recent_Document=\t" + program.path("Second.vimb").toUtf8().toBase64();
        QByteArray file = readFile(preferencesFile());
        QVERIFY(file.endsWith(first + prefs::lineEnd()));
        // The other program, launched after this one, opened Second and changed the default period.
        QVERIFY(file.contains(lines("\\LaunchCount=\t1\n")) && file.contains(lines("\\DefaultPeriod=\t2\n")));
        file.replace(lines("\\LaunchCount=\t1\n"), lines("\\LaunchCount=\t2\n"));
        file.replace(lines("\\DefaultPeriod=\t2\n"), lines("\\DefaultPeriod=\t4\n"));
        file += second + prefs::lineEnd();
        QVERIFY(testsupport::writeFile(preferencesFile(), file));

        app.Prefs_Numbers_DisplayDecimalPlaces = 3;
        {
            // A save that fails takes the other's settings in all the same, once: the next one counts the
            // other's launch once, not again.
            testsupport::MessageBoxScript script;
            script.answer(1);
            testsupport::FileSizeLimit limit(16);
            app.Prefs_Save();
            QCOMPARE(script.requests().size(), 1);
            QCOMPARE(readFile(preferencesFile()), file);
        }
        app.Prefs_Save();
        const QByteArray saved = readFile(preferencesFile());
        QVERIFY(saved.contains(lines("\\LaunchCount=\t2\n")));
        QVERIFY(saved.contains(lines("\\DefaultPeriod=\t4\n")));
        QVERIFY(saved.contains(lines("\\Numbers_DisplayDecimalPlaces=\t3\n")));
        QVERIFY(saved.endsWith(first + prefs::lineEnd() + second + prefs::lineEnd()));
        // The program goes on with them: its next save, and its Recent Documents menu.
        QCOMPARE(app.LaunchCount, qint64(2));
        QCOMPARE(app.Prefs_DefaultPeriod, qint64(4));
        QCOMPARE(app.RecentMenuItem.size(), 2);
        QCOMPARE(app.RecentMenuItem.first()->text(), QStringLiteral("Second"));
        app.Prefs_Save();
        QCOMPARE(readFile(preferencesFile()), saved);
    }

    // A file that holds no save of another program (emptied, foreign text, the first start's, or 200 MB of junk)
    // is not read as one: this program writes its own settings whole, Recent Documents and all. A file as this
    // program left it is not read again, and of junk no more is read than shows it for what it is.
    void loneProgramWritesItsOwnSettingsWhole_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("opened");
        QTest::newRow("as the program left it") << "none" << false;
        QTest::newRow("emptied") << "emptied" << true;
        QTest::newRow("foreign text") << "foreign" << true;
        QTest::newRow("the first start's file") << "first start" << true;
        QTest::newRow("200 MB") << "200 MB" << true;
    }
    void loneProgramWritesItsOwnSettingsWhole()
    {
        QFETCH(QString, change);
        QFETCH(bool, opened);
        const qint64 readBefore = bytesReadByThisProcess();
        StartedWithRecentDocuments program;
        QVERIFY(program.start());
        Main& app = *program.app;
        const QString path = preferencesFile();
        // Changed in place, as a shell's redirection does.
        if (change == "emptied")
            QVERIFY(QFile::resize(path, 0));
        else if (change == "foreign")
            QVERIFY(testsupport::writeFile(path, "[General]\nsize=12\n"));
        else if (change == "first start")
            QVERIFY(testsupport::writeFile(path, prefs::firstRunContents()));
        else if (change == "200 MB")
            QVERIFY(QFile::resize(path, 0) && QFile::resize(path, 200 * 1024 * 1024));

        testsupport::FileOpens opens(prefsFolder());
        app.Prefs_Window_Left = 321; // a loan window moved and closed
        app.Prefs_Save();
        if (!opened && opens.active())
            QCOMPARE(opens.count("Preferences.ini"), 0);
        const QByteArray saved = readFile(path);
        QVERIFY(saved.startsWith(lines("\\FileVersion=\t2\n\\LaunchCount=\t8\n")));
        QVERIFY(saved.contains(lines("\\CheckForUpdatesAtLaunch=\t0\n")));
        QVERIFY(saved.contains(lines("\\WindowLeft=\t321\n")));
        QCOMPARE(program.recentInFile(), program.paths);
        QCOMPARE(app.RecentMenuItem.size(), 5);
        QCOMPARE(app.LaunchCount, qint64(8));
        if (change == "200 MB" && readBefore >= 0)
            QVERIFY(bytesReadByThisProcess() - readBefore < 16 * 1024 * 1024);
    }

    // Another program's save is taken in whatever its size: its unsent review of 5 MB is saved whole, and the
    // file with it. A file cut inside a line is no save, and nothing of it reaches the settings in memory: they
    // stay as they were and are written whole.
    void anotherProgramsSaveOfAnySize_data()
    {
        QTest::addColumn<int>("reviewLetters");
        QTest::addColumn<bool>("cut");
        QTest::newRow("a save with a 5 MB review") << 3750000 << false; // 5,000,000 bytes of Base64
        QTest::newRow("a save cut inside its last setting") << 0 << true;
        QTest::newRow("a save with a 5 MB review, cut") << 3750000 << true;
    }
    void anotherProgramsSaveOfAnySize()
    {
        QFETCH(int, reviewLetters);
        QFETCH(bool, cut);
        StartedWithRecentDocuments program;
        QVERIFY(program.start());
        Main& app = *program.app;
        // The other program started after this one (a launch: 9), took a review and opened Other.vimb.
        PrefsRecord other = prefs::defaultRecord();
        other.LaunchCount = 9;
        other.Prefs_CheckForUpdatesAtLaunch = 0;
        other.Review_Text = QString(reviewLetters, QLatin1Char('r'));
        QByteArray file = prefs::encode(other, program.paths + QStringList{program.path("Other.vimb")});
        if (cut) {
            const QByteArray key = "\\DefaultCompounding=\t";
            file.truncate(file.indexOf(key) + key.size());
        }
        QVERIFY(safefile::writeAtomically(preferencesFile(), file));

        app.Prefs_Window_Left = 321; // a loan window moved and closed
        app.Prefs_Save();
        QVERIFY(!app.prefsSavePending());
        const QByteArray saved = readFile(preferencesFile());
        QVERIFY(saved.contains(lines("\\WindowLeft=\t321\n")));
        QVERIFY(saved.contains(lines("\\DefaultCompounding=\t3\n")));
        QCOMPARE(app.Prefs_DefaultCompounding, qint64(3));
        if (cut) {
            QCOMPARE(app.LaunchCount, qint64(8));
            QVERIFY(app.Review_Text.isEmpty());
            QCOMPARE(program.recentInFile(), program.paths);
            QCOMPARE(app.RecentMenuItem.size(), 5);
        } else {
            QCOMPARE(app.LaunchCount, qint64(10)); // 8 here, one more there
            QCOMPARE(app.Review_Text, other.Review_Text);
            QCOMPARE(program.recentInFile(), program.paths + QStringList{program.path("Other.vimb")});
            QCOMPARE(app.RecentMenuItem.size(), 6);
        }
        QVERIFY(saved.contains(lines(cut ? "\\LaunchCount=\t8\n" : "\\LaunchCount=\t10\n")));
        QCOMPARE(saved, prefs::encode(app, program.recentInFile()));
    }

    // Another program of this user has the turn to save for longer than this one waited before (a slow disk): this
    // program's save waits for its turn without holding the program up, and is made once the turn comes, with the
    // other's settings taken in. Neither program's changes are lost.
    void saveWaitsForTheTurnOfAnotherProgram()
    {
        StartedWithRecentDocuments program;
        QVERIFY(program.start());
        Main& app = *program.app;
        const QString path = preferencesFile();
        QByteArray other;
        {
            // The other program has the turn and has read the file.
            const prefs::SaveTurn turn(prefsFolder());
            other = readFile(path);
            // Meanwhile a loan window of this program moved and closed, and a default changed.
            app.Prefs_Window_Left = 321;
            app.Prefs_Save();
            QCOMPARE(readFile(path), other);
            QVERIFY(app.prefsSavePending());
            app.Prefs_DefaultInterestType = 1;
            app.Prefs_Save();
            // The other program writes what it read with its own changes: a launch, a default, a document.
            other.replace(lines("\\LaunchCount=\t7\n"), lines("\\LaunchCount=\t8\n"));
            other.replace(lines("\\DefaultPeriod=\t2\n"), lines("\\DefaultPeriod=\t4\n"));
            other += "\\Recent_Document=\t" + program.path("Other.vimb").toUtf8().toBase64() + prefs::lineEnd();
            QVERIFY(safefile::writeAtomically(path, other));
            QTest::qWait(500); // held while this program tries again
            QCOMPARE(readFile(path), other);
            QVERIFY(app.prefsSavePending());
        }
        QTRY_VERIFY(!app.prefsSavePending());
        const QByteArray saved = readFile(path);
        QVERIFY(saved.contains(lines("\\LaunchCount=\t9\n"))); // 7 read, one launch here, one there
        QVERIFY(saved.contains(lines("\\WindowLeft=\t321\n")));
        QVERIFY(saved.contains(lines("\\DefaultPeriod=\t4\n")));
        QVERIFY(saved.contains(lines("\\DefaultInterestType=\t1\n")));
        QCOMPARE(program.recentInFile(), program.paths + QStringList{program.path("Other.vimb")});
        QCOMPARE(app.RecentMenuItem.size(), 6);
    }

    // A save still waiting for its turn when the program ends is made then: the end waits for the turn. Should it
    // not come (the program that holds it is stuck), the user is told that the settings were not written.
    void saveWaitingAtTheEndIsMade()
    {
        StartedWithRecentDocuments program;
        QVERIFY(program.start());
        Main& app = *program.app;
        const QString path = preferencesFile();
        QSemaphore taken;
        QSemaphore waiting;
        std::unique_ptr<QThread> other(QThread::create([&] {
            const prefs::SaveTurn turn(prefsFolder());
            taken.release();
            waiting.acquire();
            QThread::msleep(300); // the other program's save ends while this one ends
        }));
        other->start();
        auto ended = qScopeGuard([&] {
            waiting.release();
            other->wait();
        });
        taken.acquire();
        app.Prefs_Window_Left = 321;
        app.Prefs_Save();
        QVERIFY(app.prefsSavePending());
        waiting.release();
        app.finishPendingPrefsSave();
        QVERIFY(!app.prefsSavePending());
        QVERIFY(readFile(path).contains(lines("\\WindowLeft=\t321\n")));

        testsupport::MessageBoxScript script;
        script.answer(1);
        const prefs::SaveTurn stuck(prefsFolder());
        const QByteArray before = readFile(path);
        app.Prefs_Window_Left = 654;
        app.Prefs_Save();
        app.finishPendingPrefsSave(std::chrono::milliseconds(200));
        QVERIFY(!app.prefsSavePending());
        QCOMPARE(readFile(path), before);
        QCOMPARE(script.requests().size(), 1);
        QCOMPARE(script.requests()[0].explanation, "Error creating file!\n\n" + QDir::toNativeSeparators(path)
                                                     + "\nResource temporarily unavailable");
    }

    // The turn to save is a lock on a file that only this user can open: another user who can enter the folder,
    // and locks the folder and the preferences file, cannot take it or hold a save up.
    void anotherUserCannotHoldASaveUp()
    {
        StartedWithRecentDocuments program;
        QVERIFY(program.start());
        Main& app = *program.app;
        app.Prefs_Save();
        const QByteArray lock = QFile::encodeName(QDir(prefsFolder()).filePath("Preferences.lock"));
        struct stat st {};
        QVERIFY(lstat(lock.constData(), &st) == 0);
        QCOMPARE(st.st_mode, mode_t(S_IFREG | 0600));
        QCOMPARE(st.st_uid, geteuid());

        // The other user (who keeps root's group here) may enter the folders on the way.
        for (QString folder = prefsFolder(); folder != QFileInfo(seams::preferencesBaseFolder()).path();
             folder = QFileInfo(folder).path())
            QVERIFY(QFile::setPermissions(folder, QFile::permissions(folder) | QFile::ExeGroup | QFile::ExeOther));
        int folderLock = -1;
        int fileLock = -1;
        auto unlocked = qScopeGuard([&] {
            close(folderLock);
            close(fileLock);
        });
        {
            doctest::OrdinaryUser user;
            if (!user.active())
                QSKIP("cannot act as another user");
            errno = 0;
            QCOMPARE(open(lock.constData(), O_RDONLY | O_NONBLOCK), -1);
            QCOMPARE(errno, EACCES);
            folderLock = open(QFile::encodeName(prefsFolder()).constData(), O_RDONLY | O_DIRECTORY);
            fileLock = open(QFile::encodeName(preferencesFile()).constData(), O_RDONLY);

            QVERIFY2(folderLock >= 0 && fileLock >= 0, strerror(errno));
            QVERIFY(flock(folderLock, LOCK_EX | LOCK_NB) == 0 && flock(fileLock, LOCK_EX | LOCK_NB) == 0);
        }
        app.Prefs_Window_Left = 321;
        app.Prefs_Save();
        QVERIFY(!app.prefsSavePending());
        QVERIFY(readFile(preferencesFile()).contains(lines("\\WindowLeft=\t321\n")));
    }

    // A lock file that was open to others may be held open by another user, its lock with it, whatever its rights
    // now: it is replaced by a new file of this user's alone before the turn is taken, and the save is made. The
    // programs of this user take their turns on the new file.
    void lockFileOpenToOthersIsReplaced()
    {
        StartedWithRecentDocuments program;
        QVERIFY(program.start());
        Main& app = *program.app;
        app.Prefs_Save();
        const QByteArray lock = QFile::encodeName(QDir(prefsFolder()).filePath("Preferences.lock"));
        QVERIFY(chmod(lock.constData(), 0666) == 0);
        struct stat old {};
        QVERIFY(lstat(lock.constData(), &old) == 0);

        for (QString folder = prefsFolder(); folder != QFileInfo(seams::preferencesBaseFolder()).path();
             folder = QFileInfo(folder).path())
            QVERIFY(QFile::setPermissions(folder, QFile::permissions(folder) | QFile::ExeGroup | QFile::ExeOther));
        int held = -1;
        auto unlocked = qScopeGuard([&] { close(held); });
        {
            doctest::OrdinaryUser user;
            if (!user.active())
                QSKIP("cannot act as another user");
            held = open(lock.constData(), O_RDWR);
            QVERIFY2(held >= 0, strerror(errno));
            QVERIFY(flock(held, LOCK_EX | LOCK_NB) == 0);
        }
        app.Prefs_Window_Left = 321;
        app.Prefs_Save();
        QVERIFY(!app.prefsSavePending());
        QVERIFY(readFile(preferencesFile()).contains(lines("\\WindowLeft=\t321\n")));
        struct stat now {};
        QVERIFY(lstat(lock.constData(), &now) == 0);
        QVERIFY(now.st_ino != old.st_ino);
        QCOMPARE(now.st_mode, mode_t(S_IFREG | 0600));
        QCOMPARE(now.st_uid, geteuid());

        // Another program of this user has its turn on the new file: this one waits for it.
        {
            const prefs::SaveTurn other(prefsFolder());
            QVERIFY(!other.busy());
            app.Prefs_Window_Left = 654;
            app.Prefs_Save();
            QVERIFY(app.prefsSavePending());
        }
        QTRY_VERIFY(!app.prefsSavePending());
        QVERIFY(readFile(preferencesFile()).contains(lines("\\WindowLeft=\t654\n")));
        struct stat kept {};
        QVERIFY(lstat(lock.constData(), &kept) == 0);
        QCOMPARE(kept.st_ino, now.st_ino);
    }

    void menuBarSelectedShowsRecentEntries()
    {
        std::unique_ptr<Main> app(App_Bootstrap());
        app->Event_MenuBarSelected();
        QVERIFY(menus::FileNew()->isEnabled());
        QVERIFY(menus::RecentDocumentNoneMenu()->isVisible());
        QVERIFY(!menus::RecentDocumentsClearMenu()->isVisible());
        QVERIFY(!menus::RecentDocumentsSeparator()->isVisible());

        QTemporaryDir docs;
        QFile f(docs.filePath("Loan.vimb"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        app->Interface_UpdateRecentItemMenu(QFileInfo(f.fileName()));
        app->Event_MenuBarSelected();
        QVERIFY(!menus::RecentDocumentNoneMenu()->isVisible());
        QVERIFY(menus::RecentDocumentsClearMenu()->isVisible());
        QVERIFY(menus::RecentDocumentsClearMenu()->isEnabled());
        QVERIFY(menus::RecentDocumentsSeparator()->isVisible());
    }

    void launchWithoutDocument()
    {
        testsupport::FakeClock clock(QDate(2026, 3, 7));
        testsupport::MessageBoxScript script;
        script.answer(0); // Deactivate
        int windowsAtQuestion = -1;
        auto& box = seams::current().messageBox;
        const auto scripted = box;
        box = [&](const seams::MessageRequest& r) {
            windowsAtQuestion = int(openWindows().size());
            return scripted(r);
        };

        std::unique_ptr<Main> app = Program_Startup({"vimbrel"});
        QCOMPARE(app->Window_Number, qint64(0)); // nothing runs before the event loop
        QTRY_COMPARE(script.requests().size(), 1);
        box = scripted;
        QVERIFY(!app->Startingup);
        QCOMPARE(windowsAtQuestion, 1); // asked after the first window appeared
        QCOMPARE(openWindows().size(), 1);
        QCOMPARE(app->LaunchCount, qint64(1));
        QCOMPARE(app->Prefs_CheckForUpdatesAtLaunch, qint64(0));

        // A File > New from the menu bar reaches the bound handler.
        MenuBar_Shared().dispatch(menus::FileNew());
        QCOMPARE(openWindows().size(), 2);
    }

    void launchWithDocumentThenFileOpenEvent()
    {
        QTemporaryDir docs;
        const QString first = docs.filePath("First.vimb");
        const QString second = docs.filePath("Second.vimb");
        for (const QString& p : {first, second}) {
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        testsupport::FakeClock clock(QDate(2026, 3, 7));
        writePrefs(lines("\\FileVersion=\t2\n\\CheckForUpdatesAtLaunch=\t0\n"));

        std::unique_ptr<Main> app = Program_Startup({"vimbrel", first});
        QTRY_COMPARE(openWindows().size(), 1);
        QVERIFY(!app->Startingup);
        auto* window = qobject_cast<Dlg_Loan*>(openWindows().first());
        QVERIFY(window);
        QCOMPARE(window->documentTitle(), QStringLiteral("First"));
        QCOMPARE(app->RecentMenuItem.size(), 1);
        QVERIFY(readFile(preferencesFile()).contains(first.toUtf8().toBase64()));

        // The system hands over another document while the program runs.
        QFileOpenEvent event(second);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &event);
        QCOMPARE(openWindows().size(), 2);
        QCOMPARE(app->RecentMenuItem.first()->text(), QStringLiteral("Second"));
    }

    // Documents that a later start hands over while the program runs: a new one opens in a window that comes to
    // the front; one that is open already brings its window to the front; a start without a document opens
    // nothing while a loan window is open. None of them counts as a launch.
    void documentsHandedOverWhileRunning()
    {
        StartedWithDocument program;
        QVERIFY(program.start());
        const std::unique_ptr<Main>& app = program.app;
        const QString first = program.path("First.vimb");
        const QString second = program.path("Second.vimb");
        auto* firstWindow = qobject_cast<Dlg_Loan*>(openWindows().first());
        QVERIFY(firstWindow);

        using Outcome = platform::DocumentHandOver::Outcome;
        QCOMPARE(handOver({second}), Outcome::HandedOver);
        QTRY_COMPARE(openWindows().size(), 2);
        auto* secondWindow = qobject_cast<Dlg_Loan*>(openWindows().first() == firstWindow ? openWindows().last()
                                                                                            : openWindows().first());
        QCOMPARE(secondWindow->documentTitle(), QStringLiteral("Second"));
        QTRY_COMPARE(QApplication::activeWindow(), secondWindow);
        QCOMPARE(app->RecentMenuItem.first()->text(), QStringLiteral("Second"));

        QCOMPARE(handOver({first}), Outcome::HandedOver);
        QTRY_COMPARE(QApplication::activeWindow(), firstWindow);
        QCOMPARE(openWindows().size(), 2);

        QCOMPARE(handOver({}), Outcome::HandedOver);
        QTRY_COMPARE(QApplication::activeWindow(), firstWindow);
        QCOMPARE(openWindows().size(), 2);
        // With every window minimised, one comes back to the front.
        firstWindow->showMinimized();
        secondWindow->showMinimized();
        QCOMPARE(handOver({}), Outcome::HandedOver);
        QTRY_VERIFY(QApplication::activeWindow() && !QApplication::activeWindow()->isMinimized());
        QVERIFY(firstWindow->isMinimized() != secondWindow->isMinimized());
        QCOMPARE(openWindows().size(), 2);
        QCOMPARE(app->LaunchCount, qint64(1));
        QVERIFY(readFile(preferencesFile()).contains(lines("\\LaunchCount=\t1\n")));
    }

    // A flood of later starts naming documents that do not exist: each alert waits for its answer in a loop of
    // its own, where the next start's message arrives. They come one after the other, each once the one before
    // was answered, never one inside another (which went deeper with every message until the program crashed).
    void floodOfMissingDocumentsAnsweredInTurn()
    {
        StartedWithDocument program;
        QVERIFY(program.start());

        constexpr int kStarts = 12;
        const auto send = [&](int i) { return handOverWhileWaiting(program.path(QString("Missing %1.vimb").arg(i))); };
        int depth = 0;
        int deepest = 0;
        int sent = 1;
        QList<seams::MessageRequest> alerts;
        seams::current().messageBox = [&](const seams::MessageRequest& request) {
            deepest = std::max(deepest, ++depth);
            alerts.append(request);
            if (alerts.size() == 1)
                for (int i = 1; i < kStarts; ++i)
                    sent += send(i);
            --depth;
            return 1;
        };
        QVERIFY(send(0));
        QTRY_COMPARE_WITH_TIMEOUT(alerts.size(), kStarts, 120000);
        QCOMPARE(sent, kStarts);
        QCOMPARE(deepest, 1);
        for (const seams::MessageRequest& alert : std::as_const(alerts)) {
            QCOMPARE(alert.message, QStringLiteral("An unexpected error has occurred."));
            QCOMPARE(alert.explanation, QStringLiteral("Selected file cannot be found."));
        }
    }

    // The alert of a document the program was started with holds what later starts hand over, as the alert of a
    // handed-over document does: a later start's missing document is taken at once, and its alert shows once the
    // first was answered, never on top of it.
    void launchDocumentAlertHoldsLaterStarts()
    {
        testsupport::FakeClock clock(QDate(2026, 3, 7));
        writePrefs(lines("\\FileVersion=\t2\n\\CheckForUpdatesAtLaunch=\t0\n"));
        QTemporaryDir docs;
        int depth = 0;
        int deepest = 0;
        bool taken = false;
        QStringList alerts;
        seams::current().messageBox = [&](const seams::MessageRequest& request) {
            deepest = std::max(deepest, ++depth);
            alerts.append(request.explanation);
            if (alerts.size() == 1)
                taken = handOverWhileWaiting(docs.filePath("Later.vimb"));
            --depth;
            return 1;
        };
        std::unique_ptr<Main> app = Program_Startup({"vimbrel", docs.filePath("Gone.vimb")});
        QTRY_COMPARE(alerts.size(), 2);
        QVERIFY(taken);
        QCOMPARE(deepest, 1);
        QCOMPARE(alerts, QStringList(2, QStringLiteral("Selected file cannot be found.")));
        QTRY_COMPARE(openWindows().size(), 2);
    }

    // A later start while a quit closes the windows (here stopped at the unsaved document's question): the
    // running program does not take its document, which the quit would close again at once; the start takes the
    // program's place and opens it itself. Once the quit is cancelled, and that start has ended, the program
    // takes the place again: the next start hands its document over.
    void noDocumentTakenDuringAQuit_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("quit command") << "File > Quit";
        QTest::newRow("quit request") << "quit request";
    }
    void noDocumentTakenDuringAQuit()
    {
        QFETCH(QString, way);
        StartedWithDocument program;
        QVERIFY(program.start());
        openWindows().first()->setWindowModified(true);

        using Outcome = platform::DocumentHandOver::Outcome;
        QList<Outcome> during;
        const auto unexpected = seams::current().messageBox;
        seams::current().messageBox = [&](const seams::MessageRequest&) {
            during.append(handOver({program.path("Second.vimb")}));
            return 0; // Cancel: the quit stops here
        };
        if (way == "File > Quit") {
            menus::item(QStringLiteral("FileQuit"))->trigger();
        } else {
            QEvent quit(QEvent::Quit);
            QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
        }
        QCOMPARE(during, QList<Outcome>{Outcome::Listening});
        QTest::qWait(0);
        QCOMPARE(openWindows().size(), 1);
        QCOMPARE(program.app->RecentMenuItem.size(), 1);
        QCOMPARE(program.app->RecentMenuItem.first()->text(), QStringLiteral("First"));

        seams::current().messageBox = unexpected;
        QCOMPARE(handOver({program.path("Second.vimb")}), Outcome::HandedOver);
        QTRY_COMPARE(openWindows().size(), 2);
        QCOMPARE(program.app->RecentMenuItem.first()->text(), QStringLiteral("Second"));
    }

    // The program run again: a second start hands its documents over and ends without counting a launch or
    // writing the preferences; a path relative to its own folder names the file there. A start after the running
    // program was killed finds its socket dead and runs in its place.
    void secondStartOfTheProgram()
    {
        Program vimbrel;
        QVERIFY(testsupport::writeFile(vimbrel.docs("Loan.vimb"), QByteArray()));
        QVERIFY(testsupport::writeFile(vimbrel.docs("Other.vimb"), QByteArray()));
        const QByteArray seeded = lines("\\FileVersion=\t2\n\\CheckForUpdatesAtLaunch=\t0\n\\LaunchCount=\t5\n");
        QVERIFY(testsupport::writeFile(vimbrel.prefs(), seeded));
        const auto recent = [&](const QString& name) {
            return readFile(vimbrel.prefs()).contains(vimbrel.docs(name).toUtf8().toBase64());
        };
        const auto launches = [&](int count) {
            return readFile(vimbrel.prefs()).contains(lines("\\LaunchCount=\t") + QByteArray::number(count));
        };

        const auto running = vimbrel.start({});
        QTRY_VERIFY_WITH_TIMEOUT(vimbrel.listening(), 120000);
        const auto bare = vimbrel.start({});
        QTRY_VERIFY_WITH_TIMEOUT(ended(bare), 120000);
        QCOMPARE(bare->exitStatus(), QProcess::NormalExit);
        QCOMPARE(bare->exitCode(), 0);
        QCOMPARE(readFile(vimbrel.prefs()), seeded); // a launch counted by the second start would be written

        const auto second = vimbrel.start({"Loan.vimb"});
        QTRY_VERIFY_WITH_TIMEOUT(ended(second), 120000);
        QCOMPARE(second->exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(recent("Loan.vimb"), 120000);
        QVERIFY(launches(6));
        QVERIFY(!ended(running));

        running->kill();
        QVERIFY(running->waitForFinished());
        QVERIFY(vimbrel.listening()); // the dead program's socket is still there
        const auto next = vimbrel.start({"Other.vimb"});
        QTRY_VERIFY_WITH_TIMEOUT(recent("Other.vimb"), 120000);
        QVERIFY(launches(7));
        QVERIFY(!ended(next));
        next->kill();
        next->waitForFinished();
    }

    // Two starts at the same moment with no program running: one runs and opens both documents, the other ends.
    // Two programs would each write their own recent list, the last one to write without the other's document.
    void twoStartsAtOnce()
    {
        Program vimbrel;
        QVERIFY(testsupport::writeFile(vimbrel.docs("Loan.vimb"), QByteArray()));
        QVERIFY(testsupport::writeFile(vimbrel.docs("Other.vimb"), QByteArray()));
        QVERIFY(testsupport::writeFile(vimbrel.prefs(),
                                       lines("\\FileVersion=\t2\n\\CheckForUpdatesAtLaunch=\t0\n\\LaunchCount=\t5\n")));
        const auto a = vimbrel.start({"Loan.vimb"});
        const auto b = vimbrel.start({"Other.vimb"});
        QTRY_VERIFY_WITH_TIMEOUT(ended(a) || ended(b), 120000);
        const auto& gone = ended(a) ? a : b;
        const auto& staying = ended(a) ? b : a;
        QCOMPARE(gone->exitStatus(), QProcess::NormalExit);
        QCOMPARE(gone->exitCode(), 0);
        const auto both = [&] {
            const QByteArray file = readFile(vimbrel.prefs());
            return file.contains(vimbrel.docs("Loan.vimb").toUtf8().toBase64())
                   && file.contains(vimbrel.docs("Other.vimb").toUtf8().toBase64());
        };
        QTRY_VERIFY_WITH_TIMEOUT(both(), 120000);
        QVERIFY(readFile(vimbrel.prefs()).contains(lines("\\LaunchCount=\t6\n")));
        QVERIFY(!ended(staying));
        staying->kill();
        staying->waitForFinished();
    }

    // A start with a runtime folder in its environment and one without meet all the same: the later one hands its
    // document to the running one and ends. Each ran as a program of its own, both rewriting one preferences file.
    void startsMeetWhateverTheirEnvironment_data()
    {
        QTest::addColumn<bool>("firstHasRuntimeFolder");
        QTest::newRow("running with, later start without") << true;
        QTest::newRow("running without, later start with") << false;
    }
    void startsMeetWhateverTheirEnvironment()
    {
        QFETCH(bool, firstHasRuntimeFolder);
        Program vimbrel;
        QVERIFY(testsupport::writeFile(vimbrel.docs("Loan.vimb"), QByteArray()));
        QVERIFY(testsupport::writeFile(vimbrel.prefs(), lines("\\FileVersion=\t2\n\\CheckForUpdatesAtLaunch=\t0\n")));
        const auto running = vimbrel.start({}, firstHasRuntimeFolder);
        QTRY_VERIFY_WITH_TIMEOUT(vimbrel.listening(), 120000);
        const auto later = vimbrel.start({"Loan.vimb"}, !firstHasRuntimeFolder);
        QTRY_VERIFY_WITH_TIMEOUT(ended(later), 120000);
        QCOMPARE(later->exitStatus(), QProcess::NormalExit);
        QCOMPARE(later->exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(readFile(vimbrel.prefs()).contains(vimbrel.docs("Loan.vimb").toUtf8().toBase64()),
                                 120000);
        QVERIFY(!ended(running));
        running->kill();
        running->waitForFinished();
    }

    // Under a file-size limit that the preferences rewrite at start-up goes past, the program goes on and
    // reports the write that failed; the system's default for the limit's signal would end it on the spot.
    void launchUnderAFileSizeLimit()
    {
        const QByteArray old = lines("\\FileVersion=\t1\n\\CheckForUpdatesAtLaunch=\t0\n");
        writePrefs(old);
        testsupport::FakeClock clock(QDate(2026, 3, 7));
        testsupport::MessageBoxScript script;
        script.answer(1);

        std::signal(SIGXFSZ, SIG_DFL);
        rlimit previous{};
        QVERIFY(getrlimit(RLIMIT_FSIZE, &previous) == 0);
        rlimit small = previous;
        small.rlim_cur = 16;
        QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
        std::unique_ptr<Main> app = Program_Startup({"vimbrel"});
        QTRY_COMPARE(openWindows().size(), 1);
        setrlimit(RLIMIT_FSIZE, &previous);

        QCOMPARE(script.requests().size(), 1);
        const seams::MessageRequest& alert = script.requests()[0];
        QCOMPARE(alert.icon, 2);
        QCOMPARE(alert.message, QStringLiteral("An unexpected error has occurred."));
        QVERIFY2(alert.explanation.startsWith(QStringLiteral("Error creating file!")), qPrintable(alert.explanation));
        QVERIFY2(alert.explanation.endsWith(QStringLiteral("File too large")), qPrintable(alert.explanation));
        QCOMPARE(readFile(preferencesFile()), old);
    }

    // The program itself with no room for any file, standard error included: the warnings Qt writes while it
    // builds the application fail quietly, and the program goes on to make its preferences folder.
    void programOutlivesQtsWarningsUnderAFileSizeLimit()
    {
        QTemporaryDir home;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("HOME", home.path());
        environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setStandardOutputFile(QProcess::nullDevice());
        program.setStandardErrorFile(home.filePath("errors.txt"));
        program.setChildProcessModifier([] {
            std::signal(SIGXFSZ, SIG_DFL);
            rlimit none{};
            getrlimit(RLIMIT_FSIZE, &none);
            none.rlim_cur = 0;
            setrlimit(RLIMIT_FSIZE, &none);
        });
        // An unknown style: Qt warns about it while the application is built, before anything of ours runs.
        program.start(QStringLiteral(VIMBREL_BINARY_DIR "/vimbrel"), {"-style", "no-such-style"});
        QVERIFY(program.waitForStarted());
        const QString folder = home.filePath("config/Dorveth/Vimbrel");
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(folder).isDir() || program.state() == QProcess::NotRunning, 120000);
        const bool running = program.state() == QProcess::Running;
        program.kill();
        program.waitForFinished();
        QVERIFY2(running, qPrintable(QStringLiteral("ended by %1 %2")
                                         .arg(program.exitStatus() == QProcess::CrashExit ? "signal" : "exit code")
                                         .arg(program.exitCode())));
        QCOMPARE(readFile(home.filePath("errors.txt")), QByteArray());
    }

    // An alert that comes before the first loan window is the only window on screen while it shows. Closing it
    // must not end the program: the loan window follows, with the settings of the run in memory. The alerts
    // here are real windows that come up and close inside the program's own event loop, as the user's would.
    // An alert of the opening event closes a turn of the event loop before the first loan window shows; the
    // alert of a launch document closes right before its own window shows.
    void startupAlertsLeaveTheProgramRunning_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("alerts");
        // The same refused write is told once, however often the start saves.
        QTest::newRow("first preferences write fails")
            << "preferences" << QStringList{"Error creating file!", "Software Update"};
        QTest::newRow("preferences folder cannot be made")
            << "folder" << QStringList{"Error creating file!", "Software Update"};
        QTest::newRow("launch document cannot be read") << "document" << QStringList{"Selected file cannot be found."};
    }
    void startupAlertsLeaveTheProgramRunning()
    {
        QFETCH(QString, fault);
        QFETCH(QStringList, alerts);
        testsupport::FakeClock clock(QDate(2026, 3, 7));
        QStringList shown;
        seams::current().messageBox = [&shown](const seams::MessageRequest& request) {
            shown << (request.title == QLatin1String("Error") ? request.explanation.section(u'\n', 0, 0)
                                                               : request.title);
            testsupport::AllowModal allow;
            QDialog box;
            QTimer::singleShot(0, &box, &QDialog::accept);
            box.exec();
            return 0; // OK, or Deactivate for the update question
        };
        QStringList arguments{"vimbrel"};
        QTemporaryDir docs;
        if (fault == "document") {
            writePrefs(lines("\\FileVersion=\t2\n\\CheckForUpdatesAtLaunch=\t0\n"));
            arguments << docs.filePath("Gone.vimb");
        } else if (fault == "folder") {
            QVERIFY(testsupport::writeFile(docs.filePath("plain"), QByteArray()));
            const QString base = docs.filePath("plain/config");
            seams::current().preferencesBaseFolder = [base] { return base; };
        }

        rlimit previous{};
        QVERIFY(getrlimit(RLIMIT_FSIZE, &previous) == 0);
        if (fault == "preferences") {
            rlimit small = previous;
            small.rlim_cur = 16; // less than any preferences file
            QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
        }
        EventCount quits(QCoreApplication::instance(), QEvent::Quit);
        std::unique_ptr<Main> app = Program_Startup(arguments);
        // Done once a loan window is up and no alert is: then the start has nothing more to show.
        QTimer watch;
        watch.callOnTimeout([&app] {
            if (!app->Startingup && !QApplication::activeModalWidget() && openWindows().size() == 1)
                QCoreApplication::exit(1);
        });
        watch.start(10);
        QTimer::singleShot(120000, [] { QCoreApplication::exit(2); }); // only if nothing comes at all
        const int ended = QApplication::exec();
        setrlimit(RLIMIT_FSIZE, &previous);

        QCOMPARE(quits.count, 0);
        QCOMPARE(ended, 1); // 0: the program ended when an alert closed
        QCOMPARE(shown, alerts);
        QCOMPARE(openWindows().size(), 1);
        QVERIFY(QGuiApplication::quitOnLastWindowClosed()); // closing the loan window ends the program again
        if (fault == "preferences") {
            QVERIFY(!QFile::exists(preferencesFile()));
            QCOMPARE(app->LaunchCount, qint64(1));
            QCOMPARE(app->Prefs_CheckForUpdatesAtLaunch, qint64(0));
            QCOMPARE(app->Prefs_LastUpdateCheckDate, qint64(20260307));
        }
    }

    // A start that ends without any loan window (the only one went while the start still ran: here it is closed
    // while the start's update question is up) ends the program: no window is left whose closing would.
    void startWithoutLoanWindowEndsTheProgram()
    {
        testsupport::FakeClock clock(QDate(2026, 3, 7));
        writePrefs(lines("\\FileVersion=\t2\n")); // the update question has never been asked
        QStringList shown;
        seams::current().messageBox = [&shown](const seams::MessageRequest& request) {
            shown << request.title;
            for (QMainWindow* window : openWindows())
                window->close();
            // Runs only when the program goes on once the start is over.
            QTimer::singleShot(0, [] { QCoreApplication::exit(2); });
            return 0; // Deactivate
        };
        EventCount quits(QCoreApplication::instance(), QEvent::Quit);
        std::unique_ptr<Main> app = Program_Startup({"vimbrel"});
        QTimer::singleShot(120000, [] { QCoreApplication::exit(3); }); // only if the question never comes
        QApplication::exec();

        QCOMPARE(shown, QStringList{"Software Update"});
        QCOMPARE(app->MainWindowCount, qint64(0));
        QCOMPARE(quits.count, 1);
    }

    // The start installs the filter that keeps modal windows in sight (the fixture's own is removed first, so
    // that nothing else can have installed it).
    void startupKeepsModalWindowsInSight()
    {
        delete QCoreApplication::instance()->findChild<QObject*>(QStringLiteral("ModalStaysInSight"),
                                                                 Qt::FindDirectChildrenOnly);
        QVERIFY(!QCoreApplication::instance()->findChild<QObject*>(QStringLiteral("ModalStaysInSight")));
        writePrefs(lines("\\FileVersion=\t2\n\\CheckForUpdatesAtLaunch=\t0\n"));
        std::unique_ptr<Main> app = Program_Startup({"vimbrel"});
        QTRY_COMPARE(openWindows().size(), 1);

        testsupport::AllowModal allow;
        QDialog dialog;
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        dialog.setWindowState(dialog.windowState() | Qt::WindowMinimized);
        QVERIFY(dialog.isMinimized());
        QTRY_VERIFY(!dialog.isMinimized() && dialog.isVisible());
    }

    // Thousands of stored entries: the submenu gets only the entries it can show, from the newest end of the
    // list, the same that taking every entry in turn would leave. 3,000 entries name 30 documents; after them
    // come D05 again and a document that is gone.
    void longRecentListReadFromItsNewestEnd()
    {
        QTemporaryDir docs;
        const auto title = [](int i) { return QStringLiteral("D%1").arg(i, 2, 10, QLatin1Char('0')); };
        const auto doc = [&](int i) { return docs.filePath(title(i) + ".vimb"); };
        for (int i = 0; i < 30; ++i)
            QVERIFY(testsupport::writeFile(doc(i), QByteArray()));
        QByteArray contents = lines("\\FileVersion=\t2\n\\CheckForUpdatesAtLaunch=\t0\n");
        const auto entry = [](const QString& path) {
            return "\\Recent_Document=\t" + path.toUtf8().toBase64() + prefs::lineEnd();
        };
        for (int round = 0; round < 100; ++round)
            for (int i = 0; i < 30; ++i)
                contents += entry(doc(i));
        contents += entry(doc(5)) + entry(docs.filePath("Gone.vimb"));
        writePrefs(contents);

        std::unique_ptr<Main> app(App_Bootstrap());
        EventCount added(MenuBar_Shared().menu(QStringLiteral("FileMenuRecentDocuments")), QEvent::ActionAdded);
        app->Event_Opening();

        QStringList expected{"D05"};
        for (int i = 29; i >= 6; --i)
            expected << title(i);
        expected << "D04";
        QStringList titles;
        for (const auto& item : std::as_const(app->RecentMenuItem))
            titles << item->text();
        QCOMPARE(titles, expected);
        QCOMPARE(added.count, 26);
    }

    void launchDocuments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("documents");
        QTest::newRow("none") << QStringList{"vimbrel"} << QStringList{};
        QTest::newRow("one") << QStringList{"vimbrel", "/home/u/Loan.vimb"} << QStringList{"/home/u/Loan.vimb"};
        QTest::newRow("option skipped") << QStringList{"vimbrel", "-x", "a b.vimb"} << QStringList{"a b.vimb"};
    }
    void launchDocuments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, documents);
        QCOMPARE(::launchDocuments(arguments), documents);
    }
};

VIMBREL_TEST_MAIN(TestMain)
#include "tst_main.moc"
