// The update check and the installer download against the local HTTPS test server, with the message-box,
// save-dialog and quit seams: the requests as the server sees them, every outcome of a manual and a silent
// check, the question loop, a whole download, and the hostile replies that must never leave an installer.

#include "support/FileDialogScript.h"
#include "support/FileHelpers.h"
#include "support/MessageBoxScript.h"
#include "support/TestHttpsServer.h"
#include "support/TestMain.h"
#include "support/TimeLimits.h"

#include "app/Main.h"
#include "app/Seams.h"
#include "network/Network.h"
#include "ui/Dlg_Loan.h"
#include "updates/Dlg_Progress.h"
#include "updates/Dlg_VersionHistory.h"
#include "updates/cVersionChecker.h"

#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

using testsupport::ServerRoute;

Q_DECLARE_METATYPE(ServerRoute)

namespace {

const QByteArray kUserAgent = "Mozilla/5.0 (Windows NT 6.1; WOW64; Trident/7.0; AS; rv:11.0) like Gecko";
const QString kCorrupt = QStringLiteral("Could not retrieve version Data. Corrupt data.");
const QString kNoContact = QStringLiteral("The Dorveth update server could not be contacted. Please check your "
                                          "Internet connection or try again later.");
const QString kVersionPath = QStringLiteral("/pads/getversion.php");
const QString kLinkPath = QStringLiteral("/pads/download.php");
const QString kInstallerPath = QStringLiteral("/files/Setup.exe");

// An installer's bytes: every byte value, NUL, CR, LF and 0xFF among them, and a CR LF pair.
QByteArray installerBytes(int size)
{
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes.append(char(i % 256));
    bytes.replace(500, 2, "\r\n");
    return bytes;
}

// What the user saw, one line per message: the kind of message and its explanation where it has one.
QStringList shown(const testsupport::MessageBoxScript& script)
{
    QStringList out;
    for (const seams::MessageRequest& r : script.requests()) {
        if (r.message == kCorrupt && r.icon == 2 && r.title == QLatin1String("Error") && r.beep)
            out.append(QStringLiteral("corrupt"));
        else if (r.message == kNoContact && r.icon == 2 && r.title == QLatin1String("Error") && r.beep)
            out.append(QStringLiteral("no contact: ") + r.explanation);
        else if (r.icon == 0 && r.title == QLatin1String("Caution"))
            out.append(QStringLiteral("latest"));
        else if (r.icon == 3)
            out.append(QStringLiteral("question"));
        else if (r.icon == 0 && r.title == QLatin1String("Warning"))
            out.append(QStringLiteral("downloaded"));
        else
            out.append(QStringLiteral("other: ") + r.message);
    }
    return out;
}

// Counts the quit requests.
class QuitRecorder {
public:
    QuitRecorder() { seams::current().quit = [this] { ++count; }; }
    ~QuitRecorder() { seams::current().quit = nullptr; }
    int count = 0;
};

// The user's side of a download: Download, then OK to the message at its end (answers), the file chosen in
// the save dialog, and the quit requests.
struct DownloadUser {
    DownloadUser(const QString& file, int answers)
    {
        for (int i = 0; i < answers; ++i)
            script.answer(1);
        dialogs.answer(file);
    }
    testsupport::MessageBoxScript script;
    testsupport::FileDialogScript dialogs;
    QuitRecorder quits;
};

// Closes each version-history window as the user would, once it is up and ready, and counts them.
class VersionHistoryCloser : public QObject {
public:
    explicit VersionHistoryCloser(std::function<bool(int shown)> ready)
    {
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, ready] {
            auto* w = qobject_cast<Dlg_VersionHistory*>(QApplication::activeModalWidget());
            if (w && ready(count)) {
                ++count;
                w->close();
            }
        });
        timer->start(10);
    }
    int count = 0;

private:
    testsupport::AllowModal m_allow;
};

// A check that notes where each chunk of the installer began, in a list that outlives it.
class ChunkStarts : public cVersionChecker {
public:
    explicit ChunkStarts(QList<qint64>* starts) : m_starts(starts) {}
    void Event_ReceivingProgressed(qint64 before, qint64 total, const QByteArray& chunk) override
    {
        if (mStage == 2)
            m_starts->append(before);
        cVersionChecker::Event_ReceivingProgressed(before, total, chunk);
    }

private:
    QList<qint64>* m_starts;
};

// The installer's 4 GB ceiling, as 3000 bytes.
void lowerInstallerCeiling()
{
    network::config().sizeLimit = [](qint64 requested) {
        return requested == 4LL * 1024 * 1024 * 1024 ? 3000 : requested;
    };
}

} // namespace

class TestVersionChecker : public QObject {
    Q_OBJECT

    testsupport::TestHttpsServer* m_server = nullptr;
    std::unique_ptr<Main> m_app;
    std::unique_ptr<QTemporaryDir> m_folder;

    QString installerFile() const { return m_folder->filePath(QStringLiteral("Setup.exe")); }
    QString link(const QString& path = kInstallerPath) const { return m_server->baseUrl().toString() + path; }

    // Starts a check as the application does (a plain one unless given); it goes on in the event loop.
    static cVersionChecker* startCheck(bool manual, cVersionChecker* checker = nullptr)
    {
        if (!checker)
            checker = new cVersionChecker();
        checker->Check(QStringLiteral("2"), QStringLiteral("Vimbrel"), manual);
        return checker;
    }

    // Starts a check and waits until it has ended.
    void runCheck(bool manual, cVersionChecker* checker = nullptr)
    {
        startCheck(manual, checker);
        QTRY_VERIFY_WITH_TIMEOUT(!cVersionChecker::running(), testsupport::kReplyWaitMs);
        QVERIFY(!Dlg_Progress::openInstance());
    }

    // The server offers 3, and the installer link points at path.
    void offerInstaller(const QString& linkText)
    {
        m_server->setRoute(kVersionPath, ServerRoute{.body = "3"});
        m_server->setRoute(kLinkPath, ServerRoute{.body = linkText.toUtf8()});
    }

private slots:
    void initTestCase()
    {
        m_server = new testsupport::TestHttpsServer();
        QVERIFY(m_server->isListening());
        m_app.reset(App_Bootstrap());
    }
    void cleanupTestCase()
    {
        m_app.reset();
        delete m_server;
    }
    void init()
    {
        testsupport::resetFixture();
        m_server->clearRoutes();
        m_server->clearLog();
        m_server->use();
        m_folder = std::make_unique<QTemporaryDir>();
    }
    void cleanup()
    {
        QVERIFY(!cVersionChecker::running());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The version query as the server sees it, the progress window while it waits, and the up-to-date note.
    void manualCheckUpToDate()
    {
        m_server->setRoute(kVersionPath, ServerRoute{.body = "2.9.2", .delayMs = 300});
        testsupport::MessageBoxScript script;
        script.answer(1);
        startCheck(true);
        Dlg_Progress* progress = Dlg_Progress::openInstance();
        QVERIFY(progress && progress->isVisible());
        QCOMPARE(progress->windowTitle(), QStringLiteral("Progress"));
        QCOMPARE(progress->ST_Status()->text(), QStringLiteral("Checking for updates..."));
        QCOMPARE(progress->PB_Cancel()->geometry(), QRect(290, 13, 90, 20));
        QTRY_VERIFY_WITH_TIMEOUT(!cVersionChecker::running(), testsupport::kReplyWaitMs);
        QVERIFY(!Dlg_Progress::openInstance());

        QCOMPARE(m_server->requests().size(), 1);
        const testsupport::LoggedRequest request = m_server->requests().at(0);
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.path, kVersionPath);
        QCOMPARE(request.rawQuery, QByteArray("sku=2&os=win"));
        QCOMPARE(request.header("User-Agent"), kUserAgent);

        QCOMPARE(script.requests().size(), 1);
        const seams::MessageRequest& note = script.requests().at(0);
        QCOMPARE(note.icon, 0);
        QCOMPARE(note.title, QStringLiteral("Caution"));
        QCOMPARE(note.message, QStringLiteral("You are using the latest version of Vimbrel."));
        QCOMPARE(note.explanation,
                 QStringLiteral("There is no update for Vimbrel available at this time. Please try again later."));
        QCOMPARE(testsupport::MessageBoxScript::shownButtons(note), QStringList{QStringLiteral("OK")});
        QVERIFY(!note.beep);
    }

    // What a manual and a silent check show for each answer of the version query.
    void versionOutcomes_data()
    {
        QTest::addColumn<ServerRoute>("route");
        QTest::addColumn<bool>("closedPort");
        QTest::addColumn<QString>("manualShows");
        QTest::addColumn<QString>("silentShows");
        const QString nothing;
        auto row = [&](const char* name, ServerRoute route, const char* manual, const char* silent) {
            QTest::newRow(name) << route << false << QString::fromUtf8(manual) << QString::fromUtf8(silent);
        };
        row("same version", {.body = "2.9.2"}, "latest", "");
        row("older", {.body = "2.8.9"}, "latest", "");
        row("major 0", {.body = "0.9.9"}, "latest", "");
        row("newer", {.body = "2.9.3"}, "question", "question");
        row("newer minor", {.body = "2.10.0"}, "question", "question");
        row("newer, line end", {.body = "2.9.3\r\n"}, "question", "question");
        row("status 399", {.status = 399, .body = "9.9.9"}, "question", "question");
        row("ERROR", {.body = "ERROR"}, "corrupt", "");
        row("error with a line end", {.body = "error\n"}, "corrupt", "");
        row("blanks", {.body = " \r\n\t"}, "corrupt", "");
        row("empty", {.body = ""}, "corrupt", "");
        row("letter after the third number", {.body = "2.9.3b"}, "question", "question");
        row("fourth number not read", {.body = "2.9.2.9"}, "latest", "");
        row("letters: major 0", {.body = "abc"}, "latest", "");
        row("portal page", {.body = "<html><body>Sign in to the network</body></html>"}, "corrupt", "");
        row("status 400", {.status = 400, .body = "9.9.9"}, "corrupt", "");
        row("status 500", {.status = 500, .body = "9.9.9"}, "corrupt", "");
        row("too long", {.body = QByteArray(100 * 1024, '9')}, "corrupt", "");
        QTest::newRow("no server") << ServerRoute{} << true << QStringLiteral("no contact: Error #1") << nothing;
    }
    void versionOutcomes()
    {
        QFETCH(ServerRoute, route);
        QFETCH(bool, closedPort);
        QFETCH(QString, manualShows);
        QFETCH(QString, silentShows);
        if (closedPort)
            network::config().serverBase = testsupport::TestHttpsServer::closedPortBaseUrl();
        m_server->setRoute(kVersionPath, route);
        for (const bool manual : {true, false}) {
            const QString expected = manual ? manualShows : silentShows;
            testsupport::MessageBoxScript script;
            if (!expected.isEmpty())
                script.answer(0); // Not yet, where there is a question
            runCheck(manual);
            QCOMPARE(shown(script), expected.isEmpty() ? QStringList() : QStringList{expected});
        }
        QCOMPARE(m_server->requestCount(kLinkPath), 0);
    }

    // What's new? three times, then Not yet: three version-history windows, four questions, no link request.
    void whatsNewLoop()
    {
        m_server->setRoute(kVersionPath, ServerRoute{.body = "2.10.0\n"});
        testsupport::MessageBoxScript script;
        script.answer(2).answer(2).answer(2).answer(0);
        // Each window is closed once its page request has reached the server.
        VersionHistoryCloser closer(
            [this](int shown) { return m_server->requestCount(QStringLiteral("/store/getnews.php")) > shown; });
        runCheck(false);
        QCOMPARE(closer.count, 3);
        QCOMPARE(script.requests().size(), 4);
        // The reply stands in the question as received, its line end included.
        for (const seams::MessageRequest& question : script.requests()) {
            QCOMPARE(question.icon, 3);
            QCOMPARE(question.title, QStringLiteral("Caution"));
            QCOMPARE(question.message, QStringLiteral("Version 2.10.0\n is now available. You are using version "
                                                      "2.9.2. This is a free upgrade. Would you like to "
                                                      "automatically download this update?"));
            QVERIFY(question.explanation.isEmpty());
            QCOMPARE(testsupport::MessageBoxScript::shownButtons(question),
                     (QStringList{QStringLiteral("Download"), QStringLiteral("Not yet"),
                                  QStringLiteral("What's new?")}));
            QVERIFY(!question.beep);
        }
        QCOMPARE(m_server->requestCount(kLinkPath), 0);
        // Each window asks for the news from the running version to the offered one, the reply as received.
        const QList<testsupport::LoggedRequest> requests = m_server->requests();
        QVERIFY(m_server->requestCount(QStringLiteral("/store/getnews.php")) >= 3);
        for (const testsupport::LoggedRequest& r : requests) {
            if (r.path != QLatin1String("/store/getnews.php"))
                continue;
            QCOMPARE(r.rawQuery, QByteArray("sku=2&fromversion=2.9.2&toversion=2.10.0%0A&output=html"));
        }
    }

    // Download: the link request, the save dialog, a whole binary installer, the note and one quit.
    void wholeDownload()
    {
        const QByteArray installer = installerBytes(1000);
        // The link's line end stays in the address requested; the suggested name goes without it.
        offerInstaller(link() + QStringLiteral("\r\n"));
        m_server->setRoute(kInstallerPath + QStringLiteral("\r\n"),
                           ServerRoute{.body = installer, .pieceSize = 400, .pauseMs = 50});
        QVERIFY(testsupport::writeFile(installerFile(), "old installer"));
        testsupport::MessageBoxScript script;
        script.answer(1).answer(1);
        QuitRecorder quits;
        QList<seams::FileDialogRequest> dialogs;
        QStringList progressAtDialog;
        seams::current().fileDialog = [&](const seams::FileDialogRequest& r) {
            dialogs.append(r);
            if (const Dlg_Progress* progress = Dlg_Progress::openInstance())
                progressAtDialog << progress->windowTitle() << progress->ST_Status()->text();
            return installerFile();
        };
        runCheck(true);

        QCOMPARE(testsupport::readFile(installerFile()), installer);
        QCOMPARE(testsupport::folderEntries(m_folder->path()), QStringList{QStringLiteral("Setup.exe")});
        QCOMPARE(quits.count, 1);
        QCOMPARE(shown(script), (QStringList{QStringLiteral("question"), QStringLiteral("downloaded")}));
        const seams::MessageRequest& note = script.requests().at(1);
        QCOMPARE(note.message,
                 QStringLiteral("Download successful. Press 'Ok' to quit Vimbrel and complete the update process."));
        QCOMPARE(note.explanation, QStringLiteral("To finish the installation, exit the application, double-click "
                                                  "on the Vimbrel disk image you just have downloaded and follow "
                                                  "the instructions."));
        QCOMPARE(testsupport::MessageBoxScript::shownButtons(note), QStringList{QStringLiteral("OK")});
        QVERIFY(!note.beep);

        QCOMPARE(dialogs.size(), 1);
        QVERIFY(dialogs.at(0).save);
        QCOMPARE(dialogs.at(0).title, QStringLiteral("Save"));
        QCOMPARE(dialogs.at(0).prompt, QStringLiteral("Save As..."));
        QCOMPARE(dialogs.at(0).suggestedName, QStringLiteral("Setup.exe"));
        QCOMPARE(dialogs.at(0).initialFolder, QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
        QVERIFY(dialogs.at(0).filters.isEmpty());
        // The progress window tells of the download while the user still chooses the place.
        QCOMPARE(progressAtDialog,
                 (QStringList{QStringLiteral("Vimbrel Update"), QStringLiteral("Downloading new version...")}));

        const QList<testsupport::LoggedRequest> requests = m_server->requests();
        QCOMPARE(requests.size(), 3);
        QCOMPARE(requests.at(1).path, kLinkPath);
        QCOMPARE(requests.at(1).rawQuery, QByteArray("sku=2&lang=US&os=win"));
        QCOMPARE(requests.at(2).rawPath, QByteArray("/files/Setup.exe%0D%0A"));
        QVERIFY(requests.at(2).rawQuery.isEmpty());
        for (const testsupport::LoggedRequest& r : requests)
            QCOMPARE(r.header("User-Agent"), kUserAgent);
    }

    // A link taken as received: what a request line cannot carry is percent-encoded on the way out, and the
    // suggested name is what follows the last "/", without the control characters.
    void linkAsReceived_data()
    {
        QTest::addColumn<QString>("linkPath");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QByteArray>("rawPath");
        QTest::addColumn<QByteArray>("rawQuery");
        QTest::addColumn<QString>("name");
        QTest::newRow("blank, marks, stray percent, line end")
            << "/files/My Setup|{^%.exe\n" << "/files/My Setup|{^%.exe\n"
            << QByteArray("/files/My%20Setup%7C%7B%5E%25.exe%0A") << QByteArray() << "My Setup|{^%.exe";
        // The escape stays as sent, so the server is asked for the file the link names.
        QTest::newRow("escape and a stray percent")
            << "/files/My%20Setup 100%.exe" << "/files/My Setup 100%.exe"
            << QByteArray("/files/My%20Setup%20100%25.exe") << QByteArray() << "My%20Setup 100%.exe";
        QTest::newRow("blank in the query") << "/files/dl.php?f=My Setup.exe" << "/files/dl.php"
                                            << QByteArray("/files/dl.php") << QByteArray("f=My%20Setup.exe")
                                            << "dl.php?f=My Setup.exe";
    }
    void linkAsReceived()
    {
        QFETCH(QString, linkPath);
        QFETCH(QString, route);
        QFETCH(QByteArray, rawPath);
        QFETCH(QByteArray, rawQuery);
        QFETCH(QString, name);
        const QByteArray installer = installerBytes(1000);
        offerInstaller(link(linkPath));
        m_server->setRoute(route, ServerRoute{.body = installer});
        DownloadUser user(installerFile(), 2);
        runCheck(false);
        QCOMPARE(shown(user.script), (QStringList{QStringLiteral("question"), QStringLiteral("downloaded")}));
        QCOMPARE(user.dialogs.requests().size(), 1);
        QCOMPARE(user.dialogs.requests().at(0).suggestedName, name);
        const QList<testsupport::LoggedRequest> requests = m_server->requests();
        QCOMPARE(requests.size(), 3);
        QCOMPARE(requests.at(2).rawPath, rawPath);
        QCOMPARE(requests.at(2).rawQuery, rawQuery);
        QCOMPARE(testsupport::readFile(installerFile()), installer);
    }

    // Redirections that lead to the installer: the file holds the last reply's body alone, fetched from the
    // target as sent, encoded where a request line needs it.
    void usableRedirections_data()
    {
        QTest::addColumn<ServerRoute>("redirection");
        QTest::addColumn<QByteArray>("fetchedFrom");
        const QByteArray real = link(QStringLiteral("/files/real.exe")).toUtf8();
        auto moved = [](int status, const QByteArray& location, const QByteArray& page = "<html>moved</html>") {
            return ServerRoute{.status = status, .headers = {{"Location", location}}, .body = page};
        };
        const QByteArray blank = link(QStringLiteral("/files/My Setup.exe")).toUtf8();
        const auto page = [](const QByteArray& target) {
            return "<HTML><BODY>Moved <A HREF=\"" + target + "\">here</A></BODY></HTML>";
        };
        const QByteArray realPath = "/files/real.exe";
        const QByteArray blankPath = "/files/My%20Setup.exe";
        QTest::newRow("302 with a Location") << moved(302, real) << realPath;
        QTest::newRow("Location with blanks") << moved(302, "  " + real + "  ") << realPath;
        QTest::newRow("303") << moved(303, real) << realPath;
        QTest::newRow("link in the page") << ServerRoute{.status = 302, .body = page(real)} << realPath;
        // A Location that is no web address by itself: the page's link is taken instead.
        QTest::newRow("relative Location, link in the page") << moved(302, "/files/gone.exe", page(real))
                                                              << realPath;
        QTest::newRow("chunked installer") << moved(302, link(QStringLiteral("/files/chunked.exe")).toUtf8())
                                           << QByteArray("/files/chunked.exe");
        QTest::newRow("Location with a blank inside") << moved(302, blank) << blankPath;
        QTest::newRow("link in the page with a blank inside") << ServerRoute{.status = 302, .body = page(blank)}
                                                              << blankPath;
        QTest::newRow("Location with marks and a stray percent")
            << moved(302, link(QStringLiteral("/files/a|{^%.exe")).toUtf8())
            << QByteArray("/files/a%7C%7B%5E%25.exe");
        QTest::newRow("Location with an escape and a stray percent")
            << moved(302, link(QStringLiteral("/files/My%20Setup 100%.exe")).toUtf8())
            << QByteArray("/files/My%20Setup%20100%25.exe");
    }
    void usableRedirections()
    {
        QFETCH(ServerRoute, redirection);
        QFETCH(QByteArray, fetchedFrom);
        const QByteArray installer = installerBytes(3000);
        offerInstaller(link());
        m_server->setRoute(kInstallerPath, redirection);
        m_server->setRoute(QStringLiteral("/files/real.exe"), ServerRoute{.body = installer});
        m_server->setRoute(QStringLiteral("/files/chunked.exe"),
                           ServerRoute{.body = installer, .chunked = true, .pieceSize = 1000});
        m_server->setRoute(QStringLiteral("/files/My Setup.exe"), ServerRoute{.body = installer});
        m_server->setRoute(QStringLiteral("/files/a|{^%.exe"), ServerRoute{.body = installer});
        m_server->setRoute(QStringLiteral("/files/My Setup 100%.exe"), ServerRoute{.body = installer});
        DownloadUser user(installerFile(), 2);
        runCheck(false);
        QCOMPARE(shown(user.script), (QStringList{QStringLiteral("question"), QStringLiteral("downloaded")}));
        QCOMPARE(testsupport::readFile(installerFile()), installer);
        QCOMPARE(testsupport::folderEntries(m_folder->path()), QStringList{QStringLiteral("Setup.exe")});
        QCOMPARE(user.quits.count, 1);
        QCOMPARE(m_server->requestCount(QStringLiteral("/files/gone.exe")), 0);
        QCOMPARE(m_server->requests().constLast().rawPath, fetchedFrom);
    }

    // Replies that must never become the installer: the file that was there stays as it was, nothing else is
    // left in its folder, the user is told, and the program does not quit.
    void hostileDownloads_data()
    {
        QTest::addColumn<ServerRoute>("reply");
        QTest::addColumn<QString>("shows");
        const QByteArray body = installerBytes(1000);
        QTest::newRow("404 with a page and a length") << ServerRoute{.status = 404, .body = "<h1>Not found</h1>"}
                                                      << "corrupt";
        QTest::newRow("500") << ServerRoute{.status = 500, .body = body} << "corrupt";
        QTest::newRow("ERROR") << ServerRoute{.body = "ERROR\r\n"} << "corrupt";
        QTest::newRow("empty") << ServerRoute{.body = ""} << "corrupt";
        QTest::newRow("no length, early close")
            << ServerRoute{.body = body, .length = ServerRoute::Length::Missing, .closeAfterBodyBytes = 500}
            << "corrupt";
        QTest::newRow("no length, closed")
            << ServerRoute{.body = body, .length = ServerRoute::Length::Missing} << "corrupt";
        QTest::newRow("length 1000, 500 sent")
            << ServerRoute{.body = body, .closeAfterBodyBytes = 500} << "no contact: Error #5";
        QTest::newRow("chunked, cut")
            << ServerRoute{.body = body, .chunked = true, .pieceSize = 100, .closeAfterBodyBytes = 500}
            << "no contact: Error #5";
        // A redirection is followed only to an HTTPS address given whole, and only when its body passes the reply
        // test; /files/real.exe would be a whole installer.
        auto moved = [](const QByteArray& location, const QByteArray& page = "<html>moved</html>") {
            return ServerRoute{.status = 302, .headers = {{"Location", location}}, .body = page};
        };
        const QByteArray real = link(QStringLiteral("/files/real.exe")).toUtf8();
        QTest::newRow("302 with a Location, empty body") << moved(real, "") << "corrupt";
        QTest::newRow("302 with a Location, body ERROR") << moved(real, "ERROR") << "corrupt";
        QTest::newRow("relative Location, no link in the page") << moved("/files/real.exe") << "corrupt";
        QTest::newRow("redirect loop") << moved(link().toUtf8()) << "corrupt";
        QTest::newRow("redirect to http") << moved("http://127.0.0.1/files/real.exe") << "corrupt";
        QTest::newRow("redirect to ftp, no link") << moved("ftp://127.0.0.1/Setup.exe") << "corrupt";
        QTest::newRow("redirect without a target") << ServerRoute{.status = 302} << "corrupt";
        QTest::newRow("stall") << ServerRoute{.body = body, .stallAfterHeaders = true} << "no contact: Error #4";
        // Without an announced length an endless installer stops at a ceiling (lowered below to 3000 bytes).
        QTest::newRow("chunked beyond the ceiling")
            << ServerRoute{.body = installerBytes(3001), .chunked = true, .pieceSize = 500} << "corrupt";
    }
    void hostileDownloads()
    {
        QFETCH(ServerRoute, reply);
        QFETCH(QString, shows);
        // Only the stalled download waits for its time-out; the version and link queries keep their limit.
        if (reply.stallAfterHeaders)
            testsupport::shortenTimeLimit(kInstallerPath, 500);
        lowerInstallerCeiling();
        offerInstaller(link());
        m_server->setRoute(kInstallerPath, reply);
        m_server->setRoute(QStringLiteral("/files/real.exe"), ServerRoute{.body = installerBytes(1000)});
        QVERIFY(testsupport::writeFile(installerFile(), "old installer"));
        DownloadUser user(installerFile(), 2);
        runCheck(false);
        QCOMPARE(shown(user.script), (QStringList{QStringLiteral("question"), shows}));
        QCOMPARE(testsupport::readFile(installerFile()), QByteArray("old installer"));
        QCOMPARE(testsupport::folderEntries(m_folder->path()), QStringList{QStringLiteral("Setup.exe")});
        QCOMPARE(user.quits.count, 0);
    }

    // At most ten redirections are followed. Each one leads somewhere else, so that the hops are told apart by
    // their paths even when the client sends a request again on a connection the server closed.
    void redirectionLimit()
    {
        offerInstaller(link());
        const auto hop = [](int n) { return QStringLiteral("/files/hop%1.exe").arg(n); };
        const auto to = [this, &hop](int n) {
            return ServerRoute{.status = 302, .headers = {{"Location", link(hop(n)).toUtf8()}}, .body = "moved"};
        };
        m_server->setRoute(kInstallerPath, to(1));
        for (int n = 1; n <= 11; ++n)
            m_server->setRoute(hop(n), to(n + 1));
        DownloadUser user(installerFile(), 2);
        runCheck(false);
        for (int n = 1; n <= 10; ++n)
            QVERIFY2(m_server->requestCount(hop(n)) > 0, qPrintable(hop(n)));
        QCOMPARE(m_server->requestCount(hop(11)), 0);
        QVERIFY(!QFile::exists(installerFile()));
    }

    // Links that are no HTTPS address: refused before any window or dialog, with no request.
    void unusableLinks_data()
    {
        QTest::addColumn<QString>("linkText");
        QTest::newRow("http") << "http://127.0.0.1/files/Setup.exe";
        QTest::newRow("ftp") << "ftp://127.0.0.1/files/Setup.exe";
        QTest::newRow("no scheme") << "127.0.0.1/files/Setup.exe";
        QTest::newRow("no host") << "https:///Setup.exe";
        QTest::newRow("blank before") << " https://127.0.0.1/files/Setup.exe";
    }
    void unusableLinks()
    {
        QFETCH(QString, linkText);
        offerInstaller(linkText);
        testsupport::MessageBoxScript script;
        script.answer(1).answer(1);
        int progressShown = 0;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] { progressShown += Dlg_Progress::openInstance() ? 1 : 0; });
        watch.start(1);
        runCheck(false);
        QCOMPARE(progressShown, 0);
        QCOMPARE(shown(script), (QStringList{QStringLiteral("question"), QStringLiteral("corrupt")}));
        QCOMPARE(m_server->requests().size(), 2);
    }

    // A certificate nobody trusts ends the download as a connection failure.
    void untrustedInstallerServer()
    {
        offerInstaller(m_server->untrustedBaseUrl().toString() + kInstallerPath);
        m_server->setRoute(kInstallerPath, ServerRoute{.body = installerBytes(1000)});
        DownloadUser user(installerFile(), 2);
        runCheck(false);
        QCOMPARE(shown(user.script), (QStringList{QStringLiteral("question"), QStringLiteral("no contact: Error #3")}));
        QVERIFY(!QFile::exists(installerFile()));
        QCOMPARE(testsupport::folderEntries(m_folder->path()), QStringList());
        QCOMPARE(user.quits.count, 0);
    }

    // A file that cannot be written (a folder that is gone, a full disk) is reported with the system's reason,
    // never "Download successful", also when the disk fills with the last small pieces; a full disk ends the
    // download at the first refused write. The file that was there stays as it was, nothing else is left in the
    // folder, and the program does not quit.
    void unwritableInstaller_data()
    {
        QTest::addColumn<bool>("missingFolder");
        QTest::addColumn<bool>("oldFile");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("pieceSize");
        QTest::addColumn<QString>("reason");
        // Far more than the disk takes, in pieces that keep coming after the first refused write.
        QTest::newRow("missing folder") << true << true << 200000 << 8192 << "No such file or directory";
        QTest::newRow("full disk") << false << true << 200000 << 8192 << "File too large";
        QTest::newRow("full disk, no file before") << false << false << 200000 << 8192 << "File too large";
        // Pieces far smaller than a write buffer, the whole body only a few of them beyond the limit.
        QTest::newRow("full disk, small pieces") << false << true << 10000 << 1000 << "File too large";
    }
    void unwritableInstaller()
    {
        QFETCH(bool, missingFolder);
        QFETCH(bool, oldFile);
        QFETCH(int, size);
        QFETCH(int, pieceSize);
        QFETCH(QString, reason);
        constexpr int kLimit = 4096;
        const QString file = missingFolder ? m_folder->filePath(QStringLiteral("gone/Setup.exe")) : installerFile();
        offerInstaller(link());
        m_server->setRoute(kInstallerPath,
                           ServerRoute{.body = installerBytes(size), .pieceSize = pieceSize, .pauseMs = 10});
        if (oldFile)
            QVERIFY(testsupport::writeFile(installerFile(), "old installer"));
        DownloadUser user(file, 2);
        QList<qint64> starts;
        std::unique_ptr<testsupport::FileSizeLimit> limit;
        if (!missingFolder)
            limit = std::make_unique<testsupport::FileSizeLimit>(kLimit);
        runCheck(false, new ChunkStarts(&starts));
        limit.reset();
        QCOMPARE(user.script.requests().size(), 2);
        const seams::MessageRequest& alert = user.script.requests().at(1);
        QCOMPARE(alert.icon, 2);
        QCOMPARE(alert.title, QStringLiteral("Error"));
        QCOMPARE(alert.message, QStringLiteral("An unexpected error has occurred."));
        QCOMPARE(alert.explanation,
                 QStringLiteral("Error creating file!\n\n") + QDir::toNativeSeparators(file) + '\n' + reason);
        QCOMPARE(m_server->requestCount(kInstallerPath), missingFolder ? 0 : 1);
        // Only the chunk that met the full disk began at or beyond its limit: none was read after it.
        QVERIFY2(std::count_if(starts.cbegin(), starts.cend(), [](qint64 at) { return at >= kLimit; }) <= 1,
                 qPrintable(QString::number(starts.size()) + QStringLiteral(" chunks, last at ")
                            + QString::number(starts.value(starts.size() - 1))));
        QCOMPARE(testsupport::readFile(installerFile()),
                 oldFile ? QByteArray("old installer") : QByteArray("<unreadable>"));
        QCOMPARE(testsupport::folderEntries(m_folder->path()),
                 oldFile ? QStringList{QStringLiteral("Setup.exe")} : QStringList());
        QCOMPARE(user.quits.count, 0);
    }

    // An installer whose announced length is beyond the ceiling is refused before any of it reaches the file;
    // one at the ceiling is downloaded.
    void installerCeiling_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("shows");
        QTest::newRow("at the ceiling") << 3000 << "downloaded";
        QTest::newRow("one byte beyond") << 3001 << "corrupt";
    }
    void installerCeiling()
    {
        QFETCH(int, size);
        QFETCH(QString, shows);
        lowerInstallerCeiling();
        const QByteArray installer = installerBytes(size);
        offerInstaller(link());
        m_server->setRoute(kInstallerPath, ServerRoute{.body = installer, .pieceSize = 500});
        DownloadUser user(installerFile(), 2);
        QList<qint64> starts;
        runCheck(false, new ChunkStarts(&starts));
        QCOMPARE(shown(user.script), (QStringList{QStringLiteral("question"), shows}));
        const bool refused = shows == QLatin1String("corrupt");
        QCOMPARE(starts.isEmpty(), refused);
        QCOMPARE(testsupport::readFile(installerFile()), refused ? QByteArray("<unreadable>") : installer);
        QCOMPARE(testsupport::folderEntries(m_folder->path()),
                 refused ? QStringList() : QStringList{QStringLiteral("Setup.exe")});
        QCOMPARE(user.quits.count, refused ? 0 : 1);
    }

    // The progress window, already titled and showing the download, is up while the save dialog asks, and
    // goes when the dialog is cancelled.
    void saveDialogCancelled()
    {
        offerInstaller(link());
        testsupport::MessageBoxScript script;
        script.answer(1);
        QStringList progressAtDialog;
        seams::current().fileDialog = [&](const seams::FileDialogRequest&) {
            if (const Dlg_Progress* progress = Dlg_Progress::openInstance())
                progressAtDialog << progress->windowTitle() << progress->ST_Status()->text();
            return QString();
        };
        runCheck(false);
        QCOMPARE(progressAtDialog,
                 (QStringList{QStringLiteral("Vimbrel Update"), QStringLiteral("Downloading new version...")}));
        QCOMPARE(shown(script), QStringList{QStringLiteral("question")});
        QCOMPARE(m_server->requestCount(kInstallerPath), 0);
    }

    // Cancel only marks the window: the next piece of the installer ends the download without a word and
    // leaves no file; while no piece comes the time limit ends it with the connection error, and no partial file
    // stays either.
    void cancelDownload_data()
    {
        QTest::addColumn<ServerRoute>("reply");
        QTest::addColumn<QString>("shows");
        const QByteArray body = installerBytes(4000);
        // Pieces far apart, so that Cancel comes long before the last one.
        QTest::newRow("mid-download") << ServerRoute{.body = body, .pieceSize = 100, .pauseMs = 300} << "";
        QTest::newRow("mid-stall") << ServerRoute{.body = body, .stallAfterHeaders = true}
                                   << "no contact: Error #4";
    }
    void cancelDownload()
    {
        QFETCH(ServerRoute, reply);
        QFETCH(QString, shows);
        const bool stall = reply.stallAfterHeaders;
        if (stall)
            testsupport::shortenTimeLimit(kInstallerPath, 500);
        offerInstaller(link());
        m_server->setRoute(kInstallerPath, reply);
        testsupport::MessageBoxScript script;
        script.answer(1);
        if (!shows.isEmpty())
            script.answer(1);
        QuitRecorder quits;
        // What Cancel leaves as it was: the window, its button, its status and its bar.
        const auto pressCancel = [] {
            QPointer<Dlg_Progress> progress = Dlg_Progress::openInstance();
            QVERIFY(progress);
            const int value = progress->ProgressBar1()->value();
            QTest::mouseClick(progress->PB_Cancel(), Qt::LeftButton);
            QVERIFY(progress && progress->isVisible());
            QVERIFY(progress->isCancelled);
            QVERIFY(progress->PB_Cancel()->isEnabled());
            QCOMPARE(progress->ST_Status()->text(), QStringLiteral("Downloading new version..."));
            QCOMPARE(progress->ProgressBar1()->value(), value);
            QVERIFY(cVersionChecker::running());
        };
        // For a stalled download Cancel is pressed as the place is chosen, before the request goes out, so that
        // the shortened limit cannot run out before the press.
        seams::current().fileDialog = [&](const seams::FileDialogRequest&) {
            if (stall)
                pressCancel();
            return installerFile();
        };
        startCheck(false);
        QTRY_COMPARE_WITH_TIMEOUT(m_server->requestCount(kInstallerPath), 1, testsupport::kReplyWaitMs);
        if (!stall) {
            QTRY_VERIFY(Dlg_Progress::openInstance() && Dlg_Progress::openInstance()->ProgressBar1()->value() > 0);
            pressCancel();
        }

        QTRY_VERIFY_WITH_TIMEOUT(!cVersionChecker::running(), testsupport::kReplyWaitMs);
        QVERIFY(!Dlg_Progress::openInstance());
        QCOMPARE(testsupport::folderEntries(m_folder->path()), QStringList());
        QStringList expected{QStringLiteral("question")};
        if (!shows.isEmpty())
            expected << shows;
        QCOMPARE(shown(script), expected);
        QCOMPARE(quits.count, 0);
    }

    // Cancel while the version query waits: the answer that arrives closes the window and, when it passes,
    // nothing is shown; a failed answer or a connection error is still reported.
    void cancelVersionQuery_data()
    {
        QTest::addColumn<ServerRoute>("route");
        QTest::addColumn<QString>("shows");
        QTest::newRow("newer version") << ServerRoute{.body = "2.9.3", .delayMs = 500} << "";
        QTest::newRow("failed reply") << ServerRoute{.body = "ERROR", .delayMs = 500} << "corrupt";
        QTest::newRow("no answer in time") << ServerRoute{.body = "2.9.3", .stallAfterHeaders = true}
                                           << "no contact: Error #4";
    }
    void cancelVersionQuery()
    {
        QFETCH(ServerRoute, route);
        QFETCH(QString, shows);
        if (route.stallAfterHeaders)
            testsupport::shortenTimeLimit(kVersionPath, 1000);
        m_server->setRoute(kVersionPath, route);
        testsupport::MessageBoxScript script;
        if (!shows.isEmpty())
            script.answer(1);
        startCheck(true);
        QPointer<Dlg_Progress> progress = Dlg_Progress::openInstance();
        QTest::mouseClick(progress->PB_Cancel(), Qt::LeftButton);
        QVERIFY(progress && progress->isVisible());
        QCOMPARE(progress->ST_Status()->text(), QStringLiteral("Checking for updates..."));
        QVERIFY(cVersionChecker::running());
        QTRY_VERIFY_WITH_TIMEOUT(!cVersionChecker::running(), testsupport::kReplyWaitMs);
        QVERIFY(!Dlg_Progress::openInstance());
        QCOMPARE(shown(script), shows.isEmpty() ? QStringList() : QStringList{shows});
        QCOMPARE(m_server->requestCount(kLinkPath), 0);
    }

    // One check at a time: a manual second check raises the running one's window, a silent one is dropped.
    void oneCheckAtATime()
    {
        m_server->setRoute(kVersionPath, ServerRoute{.body = "2.9.2", .delayMs = 500});
        testsupport::MessageBoxScript script;
        script.answer(1);
        cVersionChecker* first = startCheck(true);
        Dlg_Progress* progress = Dlg_Progress::openInstance();
        for (const bool manual : {true, false}) {
            startCheck(manual);
            QCOMPARE(cVersionChecker::running(), first);
            QCOMPARE(Dlg_Progress::openInstance(), progress);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!cVersionChecker::running(), testsupport::kReplyWaitMs);
        QCOMPARE(m_server->requestCount(kVersionPath), 1);
        QCOMPARE(shown(script), QStringList{QStringLiteral("latest")});
    }

    // Check for Updates while the daily silent check still waits for its answer: no second query, but the
    // user sees the check's progress and its outcome, whatever it is.
    void manualCommandDuringSilentCheck_data()
    {
        QTest::addColumn<ServerRoute>("route");
        QTest::addColumn<bool>("closedPort");
        QTest::addColumn<QString>("shows");
        QTest::newRow("up to date") << ServerRoute{.body = "2.9.2"} << false << "latest";
        QTest::newRow("failed reply") << ServerRoute{.body = "ERROR"} << false << "corrupt";
        QTest::newRow("no answer in time") << ServerRoute{.body = "2.9.2", .stallAfterHeaders = true} << false
                                           << "no contact: Error #4";
        QTest::newRow("no server") << ServerRoute{} << true << "no contact: Error #1";
    }
    void manualCommandDuringSilentCheck()
    {
        QFETCH(ServerRoute, route);
        QFETCH(bool, closedPort);
        QFETCH(QString, shows);
        if (route.stallAfterHeaders)
            testsupport::shortenTimeLimit(kVersionPath, 500);
        if (closedPort)
            network::config().serverBase = testsupport::TestHttpsServer::closedPortBaseUrl();
        m_server->setRoute(kVersionPath, route);
        testsupport::MessageBoxScript script;
        script.answer(1);
        m_app->startVersionCheck(false);
        cVersionChecker* silent = cVersionChecker::running();
        QVERIFY(silent);
        QVERIFY(!Dlg_Progress::openInstance());

        m_app->_AppleCheckForUpdatesMenu_Action();
        QCOMPARE(cVersionChecker::running(), silent);
        Dlg_Progress* progress = Dlg_Progress::openInstance();
        QVERIFY(progress && progress->isVisible());
        QCOMPARE(progress->ST_Status()->text(), QStringLiteral("Checking for updates..."));
        QCOMPARE(progress->PB_Cancel()->geometry(), QRect(290, 13, 90, 20));

        QTRY_VERIFY_WITH_TIMEOUT(!cVersionChecker::running(), testsupport::kReplyWaitMs);
        QVERIFY(!Dlg_Progress::openInstance());
        QCOMPARE(shown(script), QStringList{shows});
        QCOMPARE(m_server->requestCount(kVersionPath), closedPort ? 0 : 1);
    }

    // The progress window comes up over the loan window, for a check and for a download.
    void progressOverLoanWindow_data()
    {
        QTest::addColumn<bool>("download");
        QTest::newRow("check") << false;
        QTest::newRow("download") << true;
    }
    void progressOverLoanWindow()
    {
        QFETCH(bool, download);
        m_app->Document_Create(QFileInfo(), true, false, QString());
        QPointer<Dlg_Loan> loan = m_app->LoanDlg;
        QVERIFY(loan);
        const auto closeLoan = qScopeGuard([&] { delete loan.data(); });
        loan->setGeometry(100, 200, 800, 600);
        QCOMPARE(loan->geometry(), QRect(100, 200, 800, 600));

        offerInstaller(link());
        if (download)
            m_server->setRoute(kInstallerPath, ServerRoute{.body = installerBytes(1000), .pieceSize = 10,
                                                           .pauseMs = 300});
        else
            m_server->setRoute(kVersionPath, ServerRoute{.body = "2.9.2", .delayMs = 300});
        std::optional<DownloadUser> user;
        if (download) {
            user.emplace(installerFile(), 1);
            startCheck(false);
            QTRY_COMPARE_WITH_TIMEOUT(m_server->requestCount(kInstallerPath), 1, testsupport::kReplyWaitMs);
        } else {
            m_app->_AppleCheckForUpdatesMenu_Action();
        }
        Dlg_Progress* progress = Dlg_Progress::openInstance();
        QVERIFY(progress);
        // Centred: 100 + 800 / 2 - 400 / 2 across, 200 + 600 / 2 - 64 / 2 down.
        QCOMPARE(progress->geometry(), QRect(300, 468, 400, 64));
        if (download) {
            QCOMPARE(progress->windowTitle(), QStringLiteral("Vimbrel Update"));
            QCOMPARE(progress->ST_Status()->text(), QStringLiteral("Downloading new version..."));
            QCOMPARE(progress->ProgressBar1()->maximum(), 100);
        }
        // Cancelled, the check ends at the server's next piece or answer without a word.
        QTest::mouseClick(progress->PB_Cancel(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!cVersionChecker::running(), testsupport::kReplyWaitMs);
        QCOMPARE(testsupport::folderEntries(m_folder->path()), QStringList());
    }

    // The application's Check for Updates command and the daily silent check start real checks.
    void applicationStartsChecks()
    {
        m_server->setRoute(kVersionPath, ServerRoute{.body = "2.9.2"});
        testsupport::MessageBoxScript script;
        script.answer(1);
        QCOMPARE(m_app->_AppleCheckForUpdatesMenu_Action(), false);
        QVERIFY(Dlg_Progress::openInstance());
        QTRY_VERIFY_WITH_TIMEOUT(!cVersionChecker::running(), testsupport::kReplyWaitMs);
        QCOMPARE(shown(script), QStringList{QStringLiteral("latest")});
        m_app->startVersionCheck(false);
        QVERIFY(!Dlg_Progress::openInstance());
        QTRY_VERIFY_WITH_TIMEOUT(!cVersionChecker::running(), testsupport::kReplyWaitMs);
        QCOMPARE(m_server->requestCount(kVersionPath), 2);
        QCOMPARE(script.requests().size(), 1);
    }
};

VIMBREL_TEST_MAIN(TestVersionChecker)
#include "tst_versionchecker.moc"
