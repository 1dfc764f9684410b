#include "support/TestMain.h"

#include "platform/DocumentHandOver.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <latch>
#include <memory>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using platform::DocumentHandOver;
using Outcome = DocumentHandOver::Outcome;

namespace {

// A start on a thread of its own, as a second process would run it: it blocks until the listening side, which
// answers on the test's event loop, confirms.
Outcome startElsewhere(const QString& socketPath, QStringList& documents, int answerLimit = 30000)
{
    Outcome outcome = Outcome::Alone;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        DocumentHandOver start;
        start.setTimeLimits(10000, answerLimit);
        outcome = start.start(socketPath, documents);
    }));
    thread->start();
    if (!QTest::qWaitFor([&] { return thread->isFinished(); }, 120000))
        qFatal("a start never ended");
    return outcome;
}

// What a program that was killed leaves: a socket file that nobody listens on.
bool leaveStaleSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (fd < 0 || name.size() >= qsizetype(sizeof address.sun_path))
        return false;
    memcpy(address.sun_path, name.constData(), name.size());
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(fd, 1) == 0;
    ::close(fd);
    return bound && QFileInfo::exists(path);
}

QByteArray tagged(const QByteArray& body)
{
    return QByteArray("vimbrel-documents-1\0", 20) + body;
}

QStringList numbered(int count, int from = 0)
{
    QStringList out;
    for (int i = from; i < from + count; ++i)
        out << QStringLiteral("/d/%1.vimb").arg(i);
    return out;
}

// A program listening in a folder of its own, whose quit the test begins and ends.
struct QuittingProgram {
    QTemporaryDir dir;
    const QString path = dir.filePath("s");
    DocumentHandOver running;
    bool quitting = false;
    std::unique_ptr<QSignalSpy> handedOver;

    bool listen()
    {
        running.setQuitting([this] { return quitting; });
        handedOver = std::make_unique<QSignalSpy>(&running, &DocumentHandOver::documentsHandedOver);
        QStringList none;
        return running.start(path, none) == Outcome::Listening;
    }
};

} // namespace

class TestDocumentHandOver : public QObject {
    Q_OBJECT
private slots:
    void init() { testsupport::resetFixture(); }

    // The socket lies in a folder that only this user can enter: the session's runtime folder of the user when it
    // is such a folder, else a folder of the program's own in the temporary folder, and nowhere when that one is
    // not the user's.
    void socketPath_data()
    {
        QTest::addColumn<QString>("session");  // the state of the session folder
        QTest::addColumn<QString>("fallback"); // the state of <tmp>/vimbrel-<uid> before the call
        QTest::addColumn<QString>("expected"); // run, fallback or none
        QTest::newRow("session folder of the user's own") << "0700" << "absent" << "run";
        QTest::newRow("session folder open to others") << "0755" << "absent" << "fallback";
        QTest::newRow("no session folder") << "absent" << "absent" << "fallback";
        QTest::newRow("fallback made already, closed") << "absent" << "0700" << "fallback";
        QTest::newRow("fallback open to others") << "absent" << "0777" << "none";
        QTest::newRow("fallback a link to a closed folder") << "absent" << "link" << "none";
    }
    void socketPath()
    {
        QFETCH(QString, session);
        QFETCH(QString, fallback);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString run = dir.filePath("run");
        const QString tmp = dir.filePath("tmp");
        const QString own = tmp + QStringLiteral("/vimbrel-") + QString::number(::geteuid());
        QVERIFY(QDir().mkpath(tmp));
        if (session != "absent") {
            QVERIFY(QDir().mkpath(run));
            QVERIFY(::chmod(QFile::encodeName(run).constData(), session == "0755" ? 0755 : 0700) == 0);
        }
        if (fallback == "link") {
            QVERIFY(QDir().mkpath(dir.filePath("elsewhere")));
            QVERIFY(::chmod(QFile::encodeName(dir.filePath("elsewhere")).constData(), 0700) == 0);
            QVERIFY(QFile::link(dir.filePath("elsewhere"), own));
        } else if (fallback != "absent") {
            QVERIFY(QDir().mkpath(own));
            QVERIFY(::chmod(QFile::encodeName(own).constData(), fallback == "0777" ? 0777 : 0700) == 0);
        }

        const QString path = platform::handOverSocketPath("/home/u/.config", run, tmp);
        if (expected == "none") {
            QCOMPARE(path, QString());
            return;
        }
        QCOMPARE(QFileInfo(path).absolutePath(), expected == "run" ? run : own);
        QVERIFY2(QFileInfo(path).fileName().startsWith("vimbrel-"), qPrintable(path));
        struct stat st {};
        QVERIFY(::lstat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &st) == 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0700));
        // One socket per preferences folder.
        QCOMPARE(platform::handOverSocketPath("/home/u/.config", run, tmp), path);
        QVERIFY(platform::handOverSocketPath("/tmp/x/.config", run, tmp) != path);
    }

    // Starts whose environments differ meet all the same: the place follows from the user and the preferences
    // folder alone (a start with a runtime folder and one without each ran as a program of its own, both
    // rewriting one preferences file).
    void socketPathIgnoresTheEnvironment()
    {
        const auto restore = [](const char* name) {
            return qScopeGuard([name, value = qgetenv(name), set = qEnvironmentVariableIsSet(name)] {
                set ? qputenv(name, value) : qunsetenv(name);
            });
        };
        const auto restoreRuntime = restore("XDG_RUNTIME_DIR");
        const auto restoreTemp = restore("TMPDIR");
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath("run")));
        QVERIFY(::chmod(QFile::encodeName(dir.filePath("run")).constData(), 0700) == 0);
        qunsetenv("XDG_RUNTIME_DIR");
        qunsetenv("TMPDIR");
        const QString path = platform::handOverSocketPath("/home/u/.config");
        const QString uid = QString::number(::geteuid());
        QVERIFY2(QFileInfo(path).absolutePath() == "/run/user/" + uid
                     || QFileInfo(path).absolutePath() == "/tmp/vimbrel-" + uid,
                 qPrintable(path));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.filePath("run")));
        QCOMPARE(platform::handOverSocketPath("/home/u/.config"), path);
        qputenv("TMPDIR", QFile::encodeName(dir.path()));
        QCOMPARE(platform::handOverSocketPath("/home/u/.config"), path);
    }

    // A start with documents hands them to the listening program, in messages within the bounds; a start without
    // documents hands over an empty list.
    void handsOver_data()
    {
        QTest::addColumn<QStringList>("documents");
        QTest::addColumn<QList<int>>("messages"); // the documents in each message
        QTest::newRow("one") << QStringList{"/home/u/Loan.vimb"} << QList<int>{1};
        QTest::newRow("none") << QStringList{} << QList<int>{0};
        QTest::newRow("names with blanks, line ends, accents")
            << QStringList{"/d/a b\nc.vimb", QString::fromUtf8("/d/Zürich €.vimb")} << QList<int>{2};
        QTest::newRow("300: 128 + 128 + 44") << numbered(300) << QList<int>{128, 128, 44};
        // Two paths of 600,000 bytes do not fit one message of 1 MiB.
        QTest::newRow("two long paths")
            << QStringList{"/" + QString(599999, 'a'), "/" + QString(599999, 'b')} << QList<int>{1, 1};
    }
    void handsOver()
    {
        QFETCH(QStringList, documents);
        QFETCH(QList<int>, messages);
        QTemporaryDir dir;
        const QString path = dir.filePath("s");
        DocumentHandOver running;
        QStringList none;
        QCOMPARE(running.start(path, none), Outcome::Listening);
        QSignalSpy spy(&running, &DocumentHandOver::documentsHandedOver);

        QStringList left = documents;
        QCOMPARE(startElsewhere(path, left), Outcome::HandedOver);
        QCOMPARE(left, QStringList());
        QTRY_COMPARE(spy.size(), messages.size());
        QStringList received;
        for (int i = 0; i < messages.size(); ++i) {
            const QStringList part = spy.at(i).at(0).toStringList();
            QCOMPARE(part.size(), messages.at(i));
            received += part;
        }
        QCOMPARE(received, documents);
    }

    // A program that was killed left its socket: the next start takes the place and later starts find it.
    void staleSocketIsReplaced()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("s");
        QVERIFY(leaveStaleSocket(path));
        DocumentHandOver running;
        QStringList none;
        QCOMPARE(running.start(path, none), Outcome::Listening);
        QSignalSpy spy(&running, &DocumentHandOver::documentsHandedOver);
        QStringList documents{"/d/Loan.vimb"};
        QCOMPARE(startElsewhere(path, documents), Outcome::HandedOver);
        QTRY_COMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toStringList(), QStringList{"/d/Loan.vimb"});
    }

    // A program that stopped taking documents (it is ending) leaves the place to the next start; one that
    // closes every connection without confirming (it speaks another message) leaves the start to run alone,
    // its documents its own; one that holds the connection and never answers ends the start, unanswered.
    void unconfirmedStartsOpenTheirOwnDocuments()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("s");
        {
            DocumentHandOver ending;
            QStringList none;
            QCOMPARE(ending.start(path, none), Outcome::Listening);
            ending.close();
            QStringList documents{"/d/Loan.vimb"};
            QCOMPARE(startElsewhere(path, documents), Outcome::Listening);
            QCOMPARE(documents, QStringList{"/d/Loan.vimb"});
        }
        QLocalServer other;
        QVERIFY(other.listen(path));
        connect(&other, &QLocalServer::newConnection, &other, [&other] {
            while (QLocalSocket* socket = other.nextPendingConnection())
                socket->abort();
        });
        QStringList documents{"/d/Loan.vimb"};
        QCOMPARE(startElsewhere(path, documents), Outcome::Alone);
        QCOMPARE(documents, QStringList{"/d/Loan.vimb"});
        other.close();

        QLocalServer silent;
        QVERIFY(silent.listen(path));
        QCOMPARE(startElsewhere(path, documents, 300), Outcome::Unanswered);
        QCOMPARE(documents, QStringList{"/d/Loan.vimb"});
    }

    // Starts at the same moment: exactly one listens, and it gets every other start's document, with or without
    // a dead program's socket in the way. Several rounds, each a fresh race.
    void startsAtOnce_data()
    {
        QTest::addColumn<bool>("stale");
        QTest::newRow("no socket") << false;
        QTest::newRow("stale socket") << true;
    }
    void startsAtOnce()
    {
        QFETCH(bool, stale);
        constexpr int kStarts = 3;
        QTemporaryDir dir;
        const QString path = dir.filePath("s");
        for (int round = 0; round < 10; ++round) {
            if (stale)
                QVERIFY(leaveStaleSocket(path));
            std::latch ready(kStarts);
            Outcome outcomes[kStarts];
            QStringList received;
            std::vector<std::unique_ptr<QThread>> threads;
            for (int i = 0; i < kStarts; ++i) {
                threads.emplace_back(QThread::create([&, i] {
                    DocumentHandOver start;
                    QStringList documents = numbered(1, i);
                    ready.arrive_and_wait();
                    outcomes[i] = start.start(path, documents);
                    if (outcomes[i] != Outcome::Listening)
                        return;
                    // The running program: takes documents until every other start's is there.
                    QEventLoop loop;
                    connect(&start, &DocumentHandOver::documentsHandedOver, &loop, [&](const QStringList& d) {
                        received += d;
                        if (received.size() == kStarts - 1)
                            loop.quit();
                    });
                    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
                    loop.exec();
                }));
                threads.back()->start();
            }
            for (const auto& thread : threads)
                QVERIFY(thread->wait(QDeadlineTimer(180000)));

            int listening = -1;
            for (int i = 0; i < kStarts; ++i) {
                if (outcomes[i] == Outcome::Listening) {
                    QCOMPARE(listening, -1);
                    listening = i;
                } else {
                    QCOMPARE(outcomes[i], Outcome::HandedOver);
                }
            }
            QVERIFY(listening >= 0);
            QStringList expected;
            for (int i = 0; i < kStarts; ++i)
                if (i != listening)
                    expected += numbered(1, i);
            received.sort();
            QCOMPARE(received, expected);
        }
    }

    // Messages that arrive while the receiver of one is still at work (an alert for a missing document waits for
    // its answer in an event loop of its own) wait for it to return and then come one after the other, in the
    // order they came. Handed on inside that loop, each would open an alert inside the one before, deeper and
    // deeper, until the program crashed.
    void messagesHandedOnOneAtATime()
    {
        constexpr int kMessages = 20;
        QTemporaryDir dir;
        const QString path = dir.filePath("s");
        DocumentHandOver running;
        QStringList none;
        QCOMPARE(running.start(path, none), Outcome::Listening);
        int depth = 0;
        int deepest = 0;
        QStringList received;
        int confirmed = 0;
        connect(&running, &DocumentHandOver::documentsHandedOver, this, [&](const QStringList& documents) {
            deepest = std::max(deepest, ++depth);
            received += documents;
            if (received.size() == 1) {
                // The first "alert": the later messages arrive while it waits.
                for (int i = 1; i < kMessages; ++i) {
                    QLocalSocket peer;
                    peer.connectToServer(path);
                    if (!peer.waitForConnected())
                        break;
                    peer.write(DocumentHandOver::message(numbered(1, i)));
                    if (!QTest::qWaitFor([&] { return peer.bytesAvailable() > 0; }, 60000))
                        break;
                    confirmed += peer.readAll() == "\x06";
                }
            }
            --depth;
        });
        QLocalSocket first;
        first.connectToServer(path);
        QVERIFY(first.waitForConnected());
        first.write(DocumentHandOver::message(numbered(1, 0)));
        QTRY_COMPARE_WITH_TIMEOUT(received.size(), kMessages, 120000);
        QCOMPARE(confirmed, kMessages - 1);
        QCOMPARE(deepest, 1);
        QCOMPARE(received, numbered(kMessages));
    }

    // Connections that hold unfinished messages: at most 16 at once, and no more than 4 MiB waiting in them and in
    // the messages not yet handed on. What goes past the bounds is closed unconfirmed; a start whose message
    // fits still hands it over. Without the bounds, 1,000 such connections of 1 MB each held a gigabyte.
    void boundsOfWhatIsHeld_data()
    {
        QTest::addColumn<int>("unfinished"); // bytes after the tag that each peer sends, never the end
        QTest::addColumn<int>("fewest");     // of the 20 peers, the fewest and the most still connected
        QTest::addColumn<int>("most");
        QTest::addColumn<bool>("startHandsOver"); // a start meanwhile: handed over, else it runs alone
        // 20 peers with a few bytes each: 16 connections, the other 4 closed at once; a start finds no room.
        QTest::newRow("connections") << 3 << 16 << 16 << false;
        // 20 peers with 1,000,000 bytes each: four of them fill 4,000,080 of the 4,194,304 bytes.
        QTest::newRow("bytes") << 1000000 << 1 << 4 << true;
    }
    void boundsOfWhatIsHeld()
    {
        QFETCH(int, unfinished);
        QFETCH(int, fewest);
        QFETCH(int, most);
        QFETCH(bool, startHandsOver);
        QTemporaryDir dir;
        const QString path = dir.filePath("s");
        DocumentHandOver running;
        running.setTimeLimits(600000, 60000); // the peers stay until they are closed for the bounds
        QStringList none;
        QCOMPARE(running.start(path, none), Outcome::Listening);
        QSignalSpy spy(&running, &DocumentHandOver::documentsHandedOver);

        std::vector<std::unique_ptr<QLocalSocket>> peers;
        for (int i = 0; i < 20; ++i) {
            peers.push_back(std::make_unique<QLocalSocket>());
            peers.back()->connectToServer(path);
            QVERIFY(peers.back()->waitForConnected());
            peers.back()->write(tagged("/" + QByteArray(unfinished - 1, 'a')));
        }
        const auto connected = [&] {
            return std::count_if(peers.cbegin(), peers.cend(), [](const auto& peer) {
                return peer->state() == QLocalSocket::ConnectedState;
            });
        };
        QTRY_VERIFY_WITH_TIMEOUT(connected() <= most, 120000);
        QVERIFY(connected() >= fewest);
        for (const auto& peer : peers)
            QCOMPARE(peer->readAll(), QByteArray()); // nothing confirmed

        QStringList documents{"/d/Loan.vimb"};
        QCOMPARE(startElsewhere(path, documents), startHandsOver ? Outcome::HandedOver : Outcome::Alone);
        if (startHandsOver) {
            QTRY_COMPARE(spy.size(), 1);
            QCOMPARE(spy.at(0).at(0).toStringList(), QStringList{"/d/Loan.vimb"});
        }
        // Once the peers are gone, starts hand over again.
        peers.clear();
        QTRY_VERIFY(running.findChildren<QLocalSocket*>(Qt::FindDirectChildrenOnly).isEmpty());
        documents = {"/d/Other.vimb"};
        QCOMPARE(startElsewhere(path, documents), Outcome::HandedOver);
        QTRY_COMPARE(spy.size(), startHandsOver ? 2 : 1);
        QCOMPARE(spy.last().at(0).toStringList(), QStringList{"/d/Other.vimb"});
    }

    // While the program quits, whatever it took could be closed by the quit: a start then, or one whose message
    // ends then, is not confirmed; the program stops listening and the start takes its place with its documents.
    void noDocumentTakenWhileQuitting()
    {
        QuittingProgram program;
        QVERIFY(program.listen());
        const QString& path = program.path;
        DocumentHandOver& running = program.running;
        bool& quitting = program.quitting;

        // A start that connected before the quit began and ends its message during it.
        QLocalSocket early;
        early.connectToServer(path);
        QVERIFY(early.waitForConnected());
        early.write(tagged(QByteArray("/d/Early.vimb\0", 14)));
        QTRY_COMPARE(running.findChildren<QLocalSocket*>(Qt::FindDirectChildrenOnly).size(), 1);
        quitting = true;
        early.write(QByteArray(1, '\0'));
        QTRY_VERIFY_WITH_TIMEOUT(early.state() == QLocalSocket::UnconnectedState, 60000);
        QCOMPARE(early.readAll(), QByteArray());

        // A start during the quit: nobody listens any more; it becomes the running program.
        QStringList documents{"/d/Loan.vimb"};
        QCOMPARE(startElsewhere(path, documents), Outcome::Listening);
        QCOMPARE(documents, QStringList{"/d/Loan.vimb"});
        QCoreApplication::processEvents();
        QCOMPARE(program.handedOver->size(), 0);
    }

    // A quit that the user cancels: the program that stopped for it takes documents again, unless a start took
    // its place during the quit; that one then keeps the place, and the program leaves it alone. Without this a
    // program never listened again after a cancelled quit, and later starts ran as programs of their own.
    void takesDocumentsAgainAfterACancelledQuit()
    {
        QuittingProgram program;
        QVERIFY(program.listen());
        const QString& path = program.path;
        DocumentHandOver& running = program.running;
        bool& quitting = program.quitting;
        QSignalSpy& spy = *program.handedOver;
        const auto stopForAQuit = [&] {
            quitting = true;
            QLocalSocket start;
            start.connectToServer(path);
            return start.waitForConnected() && QTest::qWaitFor([&] { return !QFileInfo::exists(path); });
        };

        // Nobody took the place.
        QVERIFY(stopForAQuit());
        quitting = false;
        running.quitCancelled();
        QStringList documents{"/d/Later.vimb"};
        QCOMPARE(startElsewhere(path, documents), Outcome::HandedOver);
        QTRY_COMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toStringList(), QStringList{"/d/Later.vimb"});

        // A start took the place during the quit and runs on.
        QVERIFY(stopForAQuit());
        DocumentHandOver taker;
        QStringList none;
        QCOMPARE(taker.start(path, none), Outcome::Listening);
        QSignalSpy takerSpy(&taker, &DocumentHandOver::documentsHandedOver);
        quitting = false;
        running.quitCancelled();
        documents = {"/d/Next.vimb"};
        QCOMPARE(startElsewhere(path, documents), Outcome::HandedOver);
        QTRY_COMPARE(takerSpy.size(), 1);
        QCOMPARE(takerSpy.at(0).at(0).toStringList(), QStringList{"/d/Next.vimb"});
        QCOMPARE(spy.size(), 1);
    }

    // What the running program takes from a peer: a whole message of absolute paths within the bounds, which it
    // confirms; anything else drops the connection unconfirmed and opens nothing.
    void peerMessages_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("documents"); // -1: dropped
        QByteArray many128;
        for (int i = 0; i < 128; ++i)
            many128 += QByteArray("/a\0", 3);
        const QByteArray many129 = many128 + QByteArray("/a\0", 3);
        // 20 bytes of tag, the path, its zero byte and the closing one: 1,048,576 bytes with a path of 1,048,554.
        const QByteArray longest = "/" + QByteArray(1048553, 'a');
        QTest::newRow("two documents") << tagged(QByteArray("/a.vimb\0/b c.vimb\0\0", 19)) << 2;
        QTest::newRow("no document") << tagged(QByteArray(1, '\0')) << 0;
        QTest::newRow("128 documents") << tagged(many128 + '\0') << 128;
        QTest::newRow("129 documents") << tagged(many129 + '\0') << -1;
        QTest::newRow("exactly 1 MiB") << tagged(longest + '\0' + '\0') << 1;
        QTest::newRow("1 MiB and a byte") << tagged(longest + 'a' + '\0' + '\0') << -1;
        QTest::newRow("another program's tag") << QByteArray("other-program-1\0/a\0\0", 20) << -1;
        QTest::newRow("relative path") << tagged(QByteArray("a.vimb\0\0", 8)) << -1;
        QTest::newRow("bytes after the end") << tagged(QByteArray("/a\0\0/b\0\0", 8)) << -1;
        QTest::newRow("never ends") << tagged(QByteArray("/a\0", 3)) << -1;
    }
    void peerMessages()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, documents);
        QTemporaryDir dir;
        const QString path = dir.filePath("s");
        DocumentHandOver running;
        // A peer that stops sending is dropped after the read limit; the other rows end before it.
        running.setTimeLimits(QTest::currentDataTag() == QLatin1String("never ends") ? 200 : 60000, 60000);
        QStringList none;
        QCOMPARE(running.start(path, none), Outcome::Listening);
        QSignalSpy spy(&running, &DocumentHandOver::documentsHandedOver);

        QLocalSocket peer;
        peer.connectToServer(path);
        QVERIFY(peer.waitForConnected());
        peer.write(bytes);
        QTRY_VERIFY_WITH_TIMEOUT(peer.state() == QLocalSocket::UnconnectedState, 60000);
        if (documents < 0) {
            QCOMPARE(peer.readAll(), QByteArray());
            QCoreApplication::processEvents();
            QCOMPARE(spy.size(), 0);
        } else {
            QCOMPARE(peer.readAll(), QByteArray("\x06"));
            QTRY_COMPARE(spy.size(), 1);
            QCOMPARE(spy.at(0).at(0).toStringList().size(), documents);
        }
    }
};

VIMBREL_TEST_MAIN(TestDocumentHandOver)
#include "tst_documenthandover.moc"
