// The network layer against the local HTTPS test server: addresses and queries as the server sees them, the
// classification of outcomes, time limits, owners that go first, streaming, redirects and posts.

#include "network/Network.h"
#include "support/TestHttpsServer.h"
#include "support/TestMain.h"
#include "support/TimeLimits.h"

#include <QEventLoop>
#include <QSignalSpy>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <tuple>

using network::Failure;
using testsupport::ServerRoute;

// Registering Failure and ServerRoute with the meta-type system lets them be columns of QTest data
// tables. addColumn stores them and QFETCH reads them back. The same holds for the line below.
Q_DECLARE_METATYPE(network::Failure)
Q_DECLARE_METATYPE(ServerRoute)

// The buffer a collected body is read into, seen by the test without any hook in the product: an explicit
// instantiation may name a private member.
const QByteArray& collectedBuffer(const network::Reply& reply);
// The friend defined inside this template is the function declared above. It exists only once the
// template is instantiated for a member pointer, and it reads that member from the given reply.
// Access checks are waived for names used as template arguments of an explicit instantiation, so
// the private member can be named below.
template <QByteArray network::Reply::*Buffer> struct CollectedBufferOf {
    friend const QByteArray& collectedBuffer(const network::Reply& reply) { return reply.*Buffer; }
};
// This single instantiation defines collectedBuffer. A second one, even for another member, would
// define the same function twice. The reference it returns is valid only while the reply lives.
template struct CollectedBufferOf<&network::Reply::m_body>;

namespace {

// Sends a GET with no owner and blocks in waitFor until the reply ends, so a test reads the whole
// Result at once. Default Options leave the time limit, ceiling and redirects to the network
// layer's defaults.
network::Result fetch(const QUrl& url, const network::Options& options = network::Options())
{
    return network::waitFor(network::get(nullptr, url, options));
}

} // namespace

// One HTTPS test server serves every test function. Each function sets routes on it, makes
// requests, and then checks both the Result and what the server logged.
class TestNetwork : public QObject {
    Q_OBJECT

    testsupport::TestHttpsServer m_server;

private slots:
    // Without a listening server every request below would fail, so the whole case stops here
    // rather than reporting misleading failures row by row.
    void initTestCase()
    {
        QVERIFY(m_server.isListening());
    }
    // QTest calls init before every test function and once per data row. Tests that count the
    // server's logged requests, such as the query and post tests, need that count to start from
    // this reset for each row.
    void init()
    {
        testsupport::resetFixture();
        m_server.reset();
    }

    // The base carries a non-default port so the port check below has meaning: https without a
    // port means 443, so example.test alone must not count as the server.
    void buildsAddressesOnTheConfiguredServer()
    {
        network::config().serverBase = QUrl(QStringLiteral("https://example.test:8443"));
        const QUrl url = network::serverUrl(
            QStringLiteral("/store/getnews.php"),
            network::makeQuery({{QStringLiteral("sku"), QStringLiteral("2")},
                                {QStringLiteral("fromversion"), QString()},
                                {QStringLiteral("toversion"), QStringLiteral("2.9.2")},
                                {QStringLiteral("output"), QStringLiteral("html")}}));
        // A query value that is an empty QString still yields its key with an empty value, as in
        // fromversion=. The pairs keep the order they were given to makeQuery.
        QCOMPARE(url.toString(QUrl::FullyEncoded),
                 QStringLiteral("https://example.test:8443/store/getnews.php"
                                "?sku=2&fromversion=&toversion=2.9.2&output=html"));
        // Host matching ignores case, as host names do. The scheme must be https and the port must
        // match. The host must equal the configured one, not merely begin with it. A URL with user
        // info is refused even when its host and port match.
        QVERIFY(network::isServerUrl(QUrl(QStringLiteral("https://EXAMPLE.test:8443/site/x.php"))));
        QVERIFY(!network::isServerUrl(QUrl(QStringLiteral("http://example.test:8443/"))));
        QVERIFY(!network::isServerUrl(QUrl(QStringLiteral("https://example.test/"))));
        QVERIFY(!network::isServerUrl(QUrl(QStringLiteral("https://example.test.evil:8443/"))));
        QVERIFY(!network::isServerUrl(QUrl(QStringLiteral("https://user@example.test:8443/"))));
    }

    // Each value holds characters that must not pass unescaped. An & would add a parameter, a #
    // would end the query, and CR LF would break the request into a new header line. A + would be
    // read as a space, %25 as a percent sign, and non-ASCII text needs UTF-8 percent encoding.
    void queryValuesCannotAddOrCutParameters_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("ampersand") << QStringLiteral("a&os=evil");
        QTest::newRow("hash") << QStringLiteral("x#frag");
        QTest::newRow("line end") << QStringLiteral("one\r\nHost: evil");
        QTest::newRow("plus and percent") << QStringLiteral("1+1=2 100%25");
        QTest::newRow("non-ascii") << QStringLiteral("Zürich €");
    }
    void queryValuesCannotAddOrCutParameters()
    {
        QFETCH(QString, value);
        // Route /q simply answers ok, so the check rests on what the server logged, not on the
        // reply.
        m_server.setRoute(QStringLiteral("/q"), ServerRoute{.body = "ok"});
        const network::Result result = fetch(network::serverUrl(
            QStringLiteral("/q"),
            network::makeQuery({{QStringLiteral("sku"), value}, {QStringLiteral("os"), QStringLiteral("linux")}})));
        QVERIFY(result.isSuccess());
        const auto logged = m_server.requests();
        QCOMPARE(logged.size(), 1);
        // Exactly two parameters must arrive: an unescaped & in the value would give three, and an
        // unescaped # would leave one.
        QCOMPARE(logged.at(0).query.size(), 2);
        // The server's decoding of sku must give back the value unchanged, which means each
        // character was escaped once and decoded once.
        QCOMPARE(logged.at(0).queryValue(QStringLiteral("sku")), value);
        QCOMPARE(logged.at(0).queryValue(QStringLiteral("os")), QStringLiteral("linux"));
        // No + may appear anywhere in the raw query. A space must go out percent-encoded, and so
        // must a literal +, because a server could read a bare + as a space.
        QVERIFY(!logged.at(0).rawQuery.contains('+'));
    }

    // The columns are the route the server plays, plus the failure, status and body the Result
    // must show. Rows that fail at the transport level expect status 0 and an empty body, so
    // nothing partial is delivered.
    void classifiesOutcomes_data()
    {
        QTest::addColumn<ServerRoute>("route");
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");

        const QByteArray text = "0123456789abcdefghij";
        QTest::newRow("200 text") << ServerRoute{.body = text} << Failure::None << 200 << text;
        QTest::newRow("200 empty") << ServerRoute{} << Failure::None << 200 << QByteArray();
        QTest::newRow("binary") << ServerRoute{.body = QByteArray("\x00\xff\r\n\x01", 5)} << Failure::None << 200
                                << QByteArray("\x00\xff\r\n\x01", 5);
        // Statuses 400, 404, 407 and 500 are HTTP answers, not failures. They come back as
        // Failure::None with their status and body, and callers read the status themselves.
        QTest::newRow("404 with body") << ServerRoute{.status = 404, .body = "gone"} << Failure::None << 404
                                       << QByteArray("gone");
        QTest::newRow("500") << ServerRoute{.status = 500, .body = "oops"} << Failure::None << 500
                             << QByteArray("oops");
        QTest::newRow("400") << ServerRoute{.status = 400, .body = "bad"} << Failure::None << 400
                             << QByteArray("bad");
        QTest::newRow("407") << ServerRoute{.status = 407, .body = "proxy"} << Failure::None << 407
                             << QByteArray("proxy");
        // With 7-byte pieces, the 20 bytes arrive in three pieces of 7, 7 and 6, 30 ms apart. They
        // must still be joined into one body.
        QTest::newRow("chunked with pauses")
            << ServerRoute{.body = text, .chunked = true, .pieceSize = 7, .pauseMs = 30} << Failure::None << 200
            << text;
        // Without Content-Length the body ends when the server closes. Here that close counts as
        // success, unlike the closes in the rows below.
        QTest::newRow("no length, ends at close")
            << ServerRoute{.body = text, .length = ServerRoute::Length::Missing, .pieceSize = 5, .pauseMs = 20}
            << Failure::None << 200 << text;
        // The header promises 100 bytes but only 20 arrive before the close. The reply is
        // therefore reset rather than delivered short, and the 20 bytes are dropped.
        QTest::newRow("length longer than body")
            << ServerRoute{.body = text, .length = ServerRoute::Length::Wrong, .wrongLength = 100} << Failure::Reset
            << 0 << QByteArray();
        // A close after 8 of the 20 bytes ends as Reset with no partial body. This holds whether
        // the length was announced or the body was chunked.
        QTest::newRow("closed half-way") << ServerRoute{.body = text, .closeAfterBodyBytes = 8} << Failure::Reset
                                         << 0 << QByteArray();
        QTest::newRow("chunked, closed half-way")
            << ServerRoute{.body = text, .chunked = true, .pieceSize = 4, .closeAfterBodyBytes = 8}
            << Failure::Reset << 0 << QByteArray();
        // These two rows outlast any short limit: one sends headers and then nothing, the other
        // waits 5 seconds. Under the 400 ms to which /r is shortened, both must end as TimedOut.
        QTest::newRow("stall after headers") << ServerRoute{.body = text, .stallAfterHeaders = true}
                                             << Failure::TimedOut << 0 << QByteArray();
        QTest::newRow("slow server") << ServerRoute{.body = text, .delayMs = 5000} << Failure::TimedOut << 0
                                     << QByteArray();
    }
    // Every row uses the same path /r. An error status with a body and a failed transfer are told
    // apart only by the failure value compared first.
    void classifiesOutcomes()
    {
        QFETCH(ServerRoute, route);
        QFETCH(Failure, failure);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        // A 60-second limit, shortened through the seam only where the server stalls for longer than that.
        if (failure == Failure::TimedOut)
            testsupport::shortenTimeLimit(QStringLiteral("/r"), 400);
        m_server.setRoute(QStringLiteral("/r"), route);
        network::Options options;
        // The option asks for a full minute. The 20 and 30 ms pauses of other rows stay far inside
        // it, and only the shortened path ends early.
        options.timeLimitMs = 60000;
        const network::Result result = fetch(network::serverUrl(QStringLiteral("/r")), options);
        QCOMPARE(result.failure, failure);
        QCOMPARE(result.status, status);
        QCOMPARE(result.body, body);
    }

    // A limit shortened for one path holds for that path alone: a slower reply elsewhere, asked for at the same
    // time with the same limit, still arrives.
    void shortenedLimitHoldsForItsPathAlone()
    {
        // /stall sends headers and then nothing, while /slow answers after 800 ms. The shortened
        // 400 ms limit lies between the two, so if it leaked to /slow that reply would time out
        // too.
        m_server.setRoute(QStringLiteral("/stall"), ServerRoute{.body = "never", .stallAfterHeaders = true});
        m_server.setRoute(QStringLiteral("/slow"), ServerRoute{.body = "late", .delayMs = 800});
        testsupport::shortenTimeLimit(QStringLiteral("/stall"), 400);
        network::Options options;
        options.timeLimitMs = 60000;
        network::Result slow;
        bool slowDone = false;
        // The /slow request is started first and not waited for. The lambda collects its reply
        // while the blocking fetch of /stall runs the event loop.
        connect(network::get(nullptr, network::serverUrl(QStringLiteral("/slow")), options),
                &network::Reply::finished, this, [&](const network::Result& result) {
                    slow = result;
                    slowDone = true;
                });
        // This fetch returns after about 400 ms, before the 800 ms answer, so /slow is still
        // running under its own 60-second limit.
        QCOMPARE(fetch(network::serverUrl(QStringLiteral("/stall")), options).failure, Failure::TimedOut);
        // QTRY keeps the event loop running until the lambda has seen /slow finish, or until
        // kReplyWaitMs passes.
        QTRY_VERIFY_WITH_TIMEOUT(slowDone, testsupport::kReplyWaitMs);
        QCOMPARE(slow.failure, Failure::None);
        QCOMPARE(slow.body, QByteArray("late"));
    }

    // A request the program ends itself has closed its connection by the time the failure is delivered: an
    // alert shown for it (a nested event loop) does not hold the server's connection open until dismissed.
    void endedRequestClosedBeforeItsFailure_data()
    {
        QTest::addColumn<ServerRoute>("route");
        QTest::addColumn<Failure>("failure");
        QTest::newRow("no answer in time") << ServerRoute{.body = "never", .stallAfterHeaders = true}
                                           << Failure::TimedOut;
        // The server would hold the connection for minutes between the pieces.
        QTest::newRow("announced beyond the ceiling")
            << ServerRoute{.body = QByteArray(3000, 'z'), .pieceSize = 500, .pauseMs = 60000} << Failure::TooLarge;
    }
    // Each row runs with a 2000-byte ceiling and a 400 ms limit on /end. The first row stalls past
    // the limit. The second announces 3000 bytes and pauses a minute between pieces, so its
    // expected TooLarge must come from the announced length, before the limit fires.
    void endedRequestClosedBeforeItsFailure()
    {
        QFETCH(ServerRoute, route);
        QFETCH(Failure, failure);
        m_server.setRoute(QStringLiteral("/end"), route);
        testsupport::shortenTimeLimit(QStringLiteral("/end"), 400);
        network::Options options;
        options.timeLimitMs = 60000;
        options.maxBodyBytes = 2000;
        network::Reply* reply = network::get(nullptr, network::serverUrl(QStringLiteral("/end")), options);
        bool closedWhileShown = false;
        Failure delivered = Failure::None;
        // Inside the finished slot the test opens its own event loop, as a modal alert would, and
        // polls the server from there.
        connect(reply, &network::Reply::finished, this, [&](const network::Result& result) {
            delivered = result.failure;
            // A modal alert's own event loop: unlike QTest's waits, it runs no deferred deletion.
            QEventLoop alert;
            QTimer poll;
            // Every 10 ms the server's open-connection count is read. Reaching zero while this
            // loop runs shows the connection was closed during delivery, not later by a deferred
            // deletion this loop never runs.
            connect(&poll, &QTimer::timeout, &alert, [&] {
                if (m_server.openConnections() == 0) {
                    closedWhileShown = true;
                    alert.quit();
                }
            });
            poll.start(10);
            // If the connection never closes, this timer ends the nested loop after kReplyWaitMs.
            // The test then fails on closedWhileShown instead of hanging.
            QTimer::singleShot(testsupport::kReplyWaitMs, &alert, &QEventLoop::quit);
            alert.exec();
        });
        // delivered is set at the start of the slot, but the slot returns only after its nested
        // loop. The QTRY therefore waits through that loop before closedWhileShown is read.
        QTRY_COMPARE_WITH_TIMEOUT(delivered, failure, testsupport::kReplyWaitMs);
        QVERIFY(closedWhileShown);
    }

    void networkFailures_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<Failure>("failure");
        QTest::newRow("untrusted certificate") << QStringLiteral("untrusted") << Failure::TlsRejected;
        QTest::newRow("closed port") << QStringLiteral("closed") << Failure::Refused;
        QTest::newRow("unknown host") << QStringLiteral("nohost") << Failure::HostNotFound;
    }
    void networkFailures()
    {
        QFETCH(QString, where);
        QFETCH(Failure, failure);
        // The route exists and carries a body, so a Result holding that body would mean the
        // request got past a failure that should have stopped it.
        m_server.setRoute(QStringLiteral("/r"), ServerRoute{.body = "secret"});
        // untrusted is the test server at a base whose certificate is not trusted. closed is a
        // port nothing listens on. Any other keyword gives a host under .invalid, a name reserved
        // never to resolve.
        QUrl base = where == QLatin1String("untrusted") ? m_server.untrustedBaseUrl()
                  : where == QLatin1String("closed")    ? testsupport::TestHttpsServer::closedPortBaseUrl()
                                                        : QUrl(QStringLiteral("https://no-such-host.invalid"));
        const network::Result result = fetch(network::joinUrl(base, QStringLiteral("/r")));
        QCOMPARE(result.failure, failure);
        QCOMPARE(result.status, 0);
        QVERIFY(result.body.isEmpty());
        // None of these reached an HTTP answer, so isHttpReply is false and status stays 0. This
        // is how callers tell a network failure from an HTTP error status.
        QVERIFY(!result.isHttpReply());
    }

    // A collected body is refused as too large from the first byte beyond its ceiling, whether its length is
    // announced, chunked or only ended by the close; one at the ceiling arrives whole, in a buffer that never
    // grew past the ceiling: sized once before the first read and never moved while the body came in.
    void collectedBodyCeiling_data()
    {
        QTest::addColumn<ServerRoute>("route");
        QTest::addColumn<qint64>("ceiling"); // -1: the default
        QTest::addColumn<Failure>("failure");
        // at is exactly 100000 bytes and over is one byte more. Each is sent announced, chunked
        // and close-ended in 10000-byte pieces, so the over rows cross the ceiling only with their
        // last byte.
        const QByteArray at = QByteArray(100000, 'x');
        const QByteArray over = QByteArray(100001, 'x');
        QTest::newRow("5000 in pieces, ceiling 4096")
            << ServerRoute{.body = QByteArray(5000, 'x'), .pieceSize = 1000} << qint64(4096) << Failure::TooLarge;
        QTest::newRow("announced, at the ceiling")
            << ServerRoute{.body = at, .pieceSize = 10000} << qint64(100000) << Failure::None;
        QTest::newRow("announced, one byte over")
            << ServerRoute{.body = over, .pieceSize = 10000} << qint64(100000) << Failure::TooLarge;
        QTest::newRow("chunked, at the ceiling")
            << ServerRoute{.body = at, .chunked = true, .pieceSize = 10000} << qint64(100000) << Failure::None;
        QTest::newRow("chunked, one byte over")
            << ServerRoute{.body = over, .chunked = true, .pieceSize = 10000} << qint64(100000) << Failure::TooLarge;
        QTest::newRow("no length, at the ceiling")
            << ServerRoute{.body = at, .length = ServerRoute::Length::Missing, .pieceSize = 10000} << qint64(100000)
            << Failure::None;
        QTest::newRow("no length, one byte over")
            << ServerRoute{.body = over, .length = ServerRoute::Length::Missing, .pieceSize = 10000}
            << qint64(100000) << Failure::TooLarge;
        // A page or a list: 4 MB.
        QTest::newRow("default, 4 MB")
            << ServerRoute{.body = QByteArray(4194304, 'x'), .chunked = true, .pieceSize = 1 << 20} << qint64(-1)
            << Failure::None;
        // The default rows send 4194304 bytes, the 4 MB default, as four chunked pieces of 1 << 20
        // bytes. The second row then adds one byte more.
        QTest::newRow("default, 4 MB and one byte")
            << ServerRoute{.body = QByteArray(4194305, 'x'), .chunked = true, .pieceSize = 1 << 20} << qint64(-1)
            << Failure::TooLarge;
    }
    void collectedBodyCeiling()
    {
        QFETCH(ServerRoute, route);
        QFETCH(qint64, ceiling);
        QFETCH(Failure, failure);
        m_server.setRoute(QStringLiteral("/big"), route);
        // Holds one entry per read that brought bytes: the buffer's capacity and the address of
        // its data at that moment.
        struct Seen {
            qsizetype capacity;
            quintptr data; // where the buffer is
        };
        QList<Seen> reads;
        network::Options options;
        // A negative ceiling leaves maxBodyBytes unset, so the network layer's own default
        // applies.
        if (ceiling >= 0)
            options.maxBodyBytes = ceiling;
        network::Reply* reply = network::get(nullptr, network::serverUrl(QStringLiteral("/big")), options);
        // Told after each read into the buffer that brought bytes.
        connect(reply, &network::Reply::received, this, [&reads, reply] {
            const QByteArray& buffer = collectedBuffer(*reply);
            reads.append({buffer.capacity(), quintptr(buffer.constData())});
        });
        const network::Result result = network::waitFor(reply);
        QCOMPARE(result.failure, failure);
        if (failure == Failure::None) {
            QCOMPARE(result.body, route.body);
            // The delivered body holds no spare room beyond the body's size. Every success row has
            // a body exactly at its ceiling, so this also bounds the buffer by the ceiling.
            QVERIFY2(result.body.capacity() <= route.body.size(), qPrintable(QString::number(result.body.capacity())));
            // A successful body must have been read at least once. Otherwise the loop below would
            // check nothing.
            QVERIFY(!reads.isEmpty());
        } else {
            // A refused body is dropped whole, not delivered up to the ceiling.
            QVERIFY(result.body.isEmpty());
        }
        // 4194304 is the default ceiling that the rows with -1 rely on.
        const qint64 inForce = ceiling >= 0 ? ceiling : 4194304;
        // Every read must show a capacity within the ceiling and the same data address as the
        // first read, so the buffer was sized once and never reallocated. When there were no reads
        // the loop is skipped, and reads.first() is never called.
        for (const Seen& seen : reads) {
            QVERIFY2(seen.capacity <= inForce, qPrintable(QString::number(seen.capacity)));
            QCOMPARE(seen.data, reads.first().data);
        }
    }

    // A buffer that cannot be had for a collected body ends that request as too large, and the program goes on.
    // The buffer is sized by the ceiling when no length is announced: here a ceiling no memory holds.
    void collectedBodyWithoutMemory_data()
    {
        QTest::addColumn<ServerRoute>("route");
        // Both rows withhold a length, which is the case where the buffer is sized by the ceiling.
        // The body itself is only three bytes.
        QTest::newRow("no length") << ServerRoute{.body = "abc", .length = ServerRoute::Length::Missing};
        QTest::newRow("chunked") << ServerRoute{.body = "abc", .chunked = true};
    }
    void collectedBodyWithoutMemory()
    {
        QFETCH(ServerRoute, route);
        m_server.setRoute(QStringLiteral("/huge"), route);
        // Whatever ceiling is requested, the seam returns the largest qint64. A buffer of that
        // size is then asked for and cannot be had.
        network::config().sizeLimit = [](qint64) { return std::numeric_limits<qint64>::max(); };
        const network::Result result = fetch(network::serverUrl(QStringLiteral("/huge")));
        // The failed allocation is reported as TooLarge with an empty body, and the process
        // carries on.
        QCOMPARE(result.failure, Failure::TooLarge);
        QVERIFY(result.body.isEmpty());
        // The next request is served as usual.
        network::config().sizeLimit = nullptr;
        m_server.setRoute(QStringLiteral("/small"), ServerRoute{.body = "fine"});
        QCOMPARE(fetch(network::serverUrl(QStringLiteral("/small"))).body, QByteArray("fine"));
    }

    // Asked to, a collected body past its ceiling arrives as the reply of its first bytes up to the ceiling, marked
    // as cut, as soon as they are in, whether its length is announced, chunked or only ended by the close; one of
    // exactly the ceiling arrives whole and not cut. The rest is never waited for.
    void collectedBodyCutAtTheCeiling_data()
    {
        QTest::addColumn<ServerRoute>("route");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("cut");
        // Here ceiling is the expected 4000-byte body of repeated digits, and over adds three
        // bytes to it.
        const QByteArray ceiling = QByteArray("0123456789").repeated(400); // 4000 bytes
        const QByteArray over = ceiling + "abc";
        QTest::newRow("announced, longer") << ServerRoute{.body = over} << ceiling << true;
        // The first piece is 4000 bytes, followed by a ten-minute pause. The reply must therefore
        // come from the announced 4003 exceeding the ceiling, not from the end of the body.
        QTest::newRow("announced, longer, the rest never comes")
            << ServerRoute{.body = over, .pieceSize = 4000, .pauseMs = 600000} << ceiling << true;
        QTest::newRow("chunked, one byte over")
            << ServerRoute{.body = ceiling + "a", .chunked = true, .pieceSize = 1000} << ceiling << true;
        // The chunked body is 8006 bytes, and its first 4100-byte piece already passes the
        // ceiling. The next piece waits ten minutes, so the reply must be delivered from the first
        // piece alone.
        QTest::newRow("chunked, the rest never comes")
            << ServerRoute{.body = over + over, .chunked = true, .pieceSize = 4100, .pauseMs = 600000}
            << ceiling << true;
        QTest::newRow("no length, longer")
            << ServerRoute{.body = over, .length = ServerRoute::Length::Missing, .pieceSize = 1000} << ceiling
            << true;
        // A body of exactly 4000 bytes is not cut, because cut means bytes beyond the ceiling
        // existed.
        QTest::newRow("announced, exactly the ceiling") << ServerRoute{.body = ceiling} << ceiling << false;
        QTest::newRow("chunked, exactly the ceiling")
            << ServerRoute{.body = ceiling, .chunked = true, .pieceSize = 1000} << ceiling << false;
        QTest::newRow("no length, exactly the ceiling")
            << ServerRoute{.body = ceiling, .length = ServerRoute::Length::Missing, .pieceSize = 1000}
            << ceiling << false;
        // A body under the ceiling arrives whole and uncut.
        QTest::newRow("shorter") << ServerRoute{.body = "abc", .chunked = true} << QByteArray("abc") << false;
    }
    void collectedBodyCutAtTheCeiling()
    {
        QFETCH(ServerRoute, route);
        QFETCH(QByteArray, body);
        QFETCH(bool, cut);
        m_server.setRoute(QStringLiteral("/long"), route);
        network::Options options;
        // The ceiling matches the 4000-byte rows. cutAtCeiling turns what would be a TooLarge
        // failure into a reply cut to the ceiling.
        options.maxBodyBytes = 4000;
        options.cutAtCeiling = true;
        network::Reply* reply = network::get(nullptr, network::serverUrl(QStringLiteral("/long")), options);
        qsizetype largest = 0;
        // Tracks the largest capacity the private buffer reached across reads. It must not pass
        // 4000 even when more bytes were on the way.
        connect(reply, &network::Reply::received, this,
                [&largest, reply] { largest = std::max(largest, collectedBuffer(*reply).capacity()); });
        const network::Result result = network::waitFor(reply);
        // A cut body is still a success with status 200. Only result.cut tells it apart from a
        // whole one.
        QCOMPARE(result.failure, Failure::None);
        QCOMPARE(result.status, 200);
        QCOMPARE(result.cut, cut);
        QCOMPARE(result.body, body);
        QVERIFY2(largest <= 4000, qPrintable(QString::number(largest)));
    }

    // A streamed body that announces a length beyond the ceiling is refused before any chunk of it is handed
    // on; without an announced length it ends as too large before any chunk beyond the ceiling is.
    void streamedBodyCeiling_data()
    {
        QTest::addColumn<ServerRoute>("route");
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<qint64>("handedOn");
        // The body is 3000 bytes against a ceiling lowered to 2000. The rows at the ceiling send
        // only its first 2000 bytes.
        const QByteArray body = QByteArray(3000, 'z');
        QTest::newRow("announced, at the ceiling")
            << ServerRoute{.body = body.left(2000), .pieceSize = 500} << Failure::None << qint64(2000);
        // An announced length of 3000 is refused before any chunk goes out, so 0 bytes are handed
        // on.
        QTest::newRow("announced beyond the ceiling")
            << ServerRoute{.body = body, .pieceSize = 500} << Failure::TooLarge << qint64(0);
        QTest::newRow("chunked, at the ceiling")
            << ServerRoute{.body = body.left(2000), .chunked = true, .pieceSize = 500} << Failure::None
            << qint64(2000);
        // Chunked or close-ended, the size becomes known only as bytes arrive. Four 500-byte
        // pieces, 2000 bytes, may be handed on before the fifth crosses the ceiling; the 20 ms
        // pauses keep the pieces apart.
        QTest::newRow("chunked beyond the ceiling")
            << ServerRoute{.body = body, .chunked = true, .pieceSize = 500, .pauseMs = 20} << Failure::TooLarge
            << qint64(2000);
        QTest::newRow("no length, beyond the ceiling")
            << ServerRoute{.body = body, .length = ServerRoute::Length::Missing, .pieceSize = 500, .pauseMs = 20}
            << Failure::TooLarge << qint64(2000);
    }
    void streamedBodyCeiling()
    {
        QFETCH(ServerRoute, route);
        QFETCH(Failure, failure);
        QFETCH(qint64, handedOn);
        m_server.setRoute(QStringLiteral("/file"), route);
        // The requested ceiling is lowered through the seam, as tests of the installer do.
        network::config().sizeLimit = [](qint64 requested) { return requested == 1000000 ? 2000 : requested; };
        network::Options options;
        // In stream mode the body is handed on through received as chunks instead of being
        // collected.
        options.stream = true;
        options.maxBodyBytes = 1000000;
        network::Reply* reply = network::get(nullptr, network::serverUrl(QStringLiteral("/file")), options);
        qint64 received = 0;
        connect(reply, &network::Reply::received, this,
                [&](qint64, qint64, const QByteArray& chunk) { received += chunk.size(); });
        const network::Result result = network::waitFor(reply);
        QCOMPARE(result.failure, failure);
        // Success must hand on exactly the body. A failure may hand on at most handedOn bytes,
        // which is 0 when the length was announced.
        if (failure == Failure::None)
            QCOMPARE(received, handedOn);
        else
            QVERIFY2(received <= handedOn, qPrintable(QString::number(received)));
    }

    void nothingReachesAGoneOwnerOrAnAbortedReply()
    {
        // Each of the three requests to /slow waits 200 ms at the server. That is long enough to
        // delete the owner and abort before any answer.
        m_server.setRoute(QStringLiteral("/slow"), ServerRoute{.body = "late", .delayMs = 200});
        auto* owner = new QObject();
        // The owned reply has owner as its owner. QPointer becomes null when the reply object is
        // destroyed, which the checks below rely on.
        QPointer<network::Reply> owned = network::get(owner, network::serverUrl(QStringLiteral("/slow")));
        QPointer<network::Reply> aborted = network::get(nullptr, network::serverUrl(QStringLiteral("/slow")));
        int delivered = 0;
        connect(owned, &network::Reply::finished, this, [&] { ++delivered; });
        connect(aborted, &network::Reply::finished, this, [&] { ++delivered; });
        // A third request shows when the server has answered all of them.
        QPointer<network::Reply> witness = network::get(nullptr, network::serverUrl(QStringLiteral("/slow")));
        // The spy is made before the owner is deleted, so the witness's finished signal cannot be
        // missed.
        QSignalSpy done(witness.data(), &network::Reply::finished);
        // Deleting the owner must destroy its reply at once, as the null check right after shows,
        // and not through a later deferred deletion.
        delete owner;
        QVERIFY(owned.isNull());
        // After abort, finished must not reach the slot. The reply object is destroyed later, and
        // the QTRY below waits for that.
        aborted->abort();
        // Once the witness finishes the server has answered, so any answer to the other two would
        // have been received by now.
        QVERIFY(done.wait(testsupport::kReplyWaitMs));
        QTRY_VERIFY(aborted.isNull());
        // processEvents flushes any queued signal that could still reach the slots. delivered
        // stays 0 only if neither finished signal fired.
        QCoreApplication::processEvents();
        QCOMPARE(delivered, 0);
    }

    void streamsChunksWithCounts()
    {
        // The 3000 bytes come in three 1000-byte pieces with 20 ms pauses, and the length is
        // announced, so total is known from the start.
        m_server.setRoute(QStringLiteral("/file"),
                           ServerRoute{.body = QByteArray(3000, 'z'), .pieceSize = 1000, .pauseMs = 20});
        network::Options options;
        options.stream = true;
        network::Reply* reply = network::get(nullptr, network::serverUrl(QStringLiteral("/file")), options);
        QByteArray collected;
        qint64 expectedBefore = 0;
        bool countsRight = true;
        // For every chunk, before must equal the bytes already handed on and total the announced
        // 3000. A single mismatch leaves countsRight false for good.
        connect(reply, &network::Reply::received, this, [&](qint64 before, qint64 total, const QByteArray& chunk) {
            countsRight = countsRight && before == expectedBefore && total == 3000;
            expectedBefore += chunk.size();
            collected += chunk;
        });
        const network::Result result = network::waitFor(reply);
        QVERIFY(result.isSuccess());
        // A streamed body is not collected, so the Result's body stays empty even though the
        // transfer succeeded.
        QVERIFY(result.body.isEmpty());
        QVERIFY(countsRight);
        QCOMPARE(collected, QByteArray(3000, 'z'));
    }

    void redirects_data()
    {
        // The columns are the Location value, whether followRedirects is set, and the expected
        // status and body.
        QTest::addColumn<QByteArray>("location");
        QTest::addColumn<bool>("follow");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("relative, followed") << QByteArray("/target") << true << 200 << QByteArray("arrived");
        // ABS marks an absolute URL to the test server. It is built in the test, because the
        // server's base URL is known only at run time.
        QTest::newRow("absolute, followed") << QByteArray("ABS") << true << 200 << QByteArray("arrived");
        QTest::newRow("relative, delivered") << QByteArray("/target") << false << 302 << QByteArray("moved");
        // Followed mode delivers a redirection it cannot follow without its body.
        QTest::newRow("missing, delivered") << QByteArray() << true << 302 << QByteArray();
        // A redirect from https to plain http is not followed. The 302 is delivered without its
        // body, and its Location stays readable.
        QTest::newRow("to http, delivered") << QByteArray("http://127.0.0.1:1/target") << true << 302
                                            << QByteArray();
    }
    void redirects()
    {
        QFETCH(QByteArray, location);
        QFETCH(bool, follow);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        if (location == "ABS")
            location = m_server.baseUrl().toEncoded() + "/target";
        // /from always answers 302 with the body moved. The Location header is added only for rows
        // that have one, so the missing row sends none.
        ServerRoute moved{.status = 302, .body = "moved"};
        if (!location.isEmpty())
            moved.headers = {{"Location", location}};
        m_server.setRoute(QStringLiteral("/from"), moved);
        m_server.setRoute(QStringLiteral("/target"), ServerRoute{.body = "arrived"});
        network::Options options;
        options.followRedirects = follow;
        const network::Result result = fetch(network::serverUrl(QStringLiteral("/from")), options);
        QCOMPARE(result.failure, Failure::None);
        QCOMPARE(result.status, status);
        QCOMPARE(result.body, body);
        // Only delivered redirects that carry a Location are checked. The route sets the header as
        // Location while the test looks up location, so this lookup relies on names matching
        // without regard to case.
        if (status == 302 && !location.isEmpty())
            QCOMPARE(result.header("location"), location);
    }

    void postsItsBodyAndContentType()
    {
        m_server.setRoute(QStringLiteral("/form"), ServerRoute{.body = "1"});
        // The field value holds an &. The whole body must reach the server byte for byte and not
        // be read as form-encoded pairs.
        const QByteArray body = "--b\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nx&y\r\n--b--\r\n";
        const network::Result result = network::waitFor(network::post(
            nullptr, network::serverUrl(QStringLiteral("/form")), "multipart/form-data; boundary=b", body));
        QVERIFY(result.isSuccess());
        QCOMPARE(result.body, QByteArray("1"));
        const auto logged = m_server.requests();
        QCOMPARE(logged.size(), 1);
        QCOMPARE(logged.at(0).method, QByteArray("POST"));
        QCOMPARE(logged.at(0).header("Content-Type"), QByteArray("multipart/form-data; boundary=b"));
        QCOMPARE(logged.at(0).body, body);
    }

    void decodesByCharset_data()
    {
        // The columns are the Content-Type header, empty for none, the raw body, and the text that
        // result.text() must return.
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("utf-8 header") << QByteArray("text/html; charset=UTF-8") << QByteArray("Z\xc3\xbcrich")
                                      << QStringLiteral("Zürich");
        QTest::newRow("latin-1 header, quoted") << QByteArray("text/html; charset=\"ISO-8859-1\"")
                                                << QByteArray("Z\xfcrich") << QStringLiteral("Zürich");
        QTest::newRow("meta charset") << QByteArray("text/html")
                                      << QByteArray("<meta charset=\"iso-8859-1\">Z\xfcrich")
                                      << QStringLiteral("<meta charset=\"iso-8859-1\">Zürich");
        // With no header and no meta tag, UTF-8 is assumed.
        QTest::newRow("none: utf-8") << QByteArray() << QByteArray("Z\xc3\xbcrich") << QStringLiteral("Zürich");
        // A reply cut at its ceiling inside a character: the rest is still read as the UTF-8 it is.
        QTest::newRow("none: utf-8 cut in a character")
            << QByteArray() << QByteArray("Z\xc3\xbcrich \xe2\x82") << QStringLiteral("Zürich \uFFFD");
        // Notes written in Windows-1252 and labelled Latin-1: the bytes 0x80-0x9F are its punctuation.
        QTest::newRow("latin-1 header: windows-1252")
            << QByteArray("text/html; charset=iso-8859-1")
            << QByteArray("\x93Quick loan\x94 doesn\x92t charge \x80" "5 \x96 rate 4\x89")
            << QStringLiteral("“Quick loan” doesn’t charge €5 – rate 4‰");
        QTest::newRow("windows-1252 header") << QByteArray("text/html; charset=Windows-1252")
                                             << QByteArray("5\x80") << QStringLiteral("5€");
        // The meta charset attribute is matched regardless of case, and its label is accepted with
        // spaces and quotes around it.
        QTest::newRow("windows-1252 meta charset")
            << QByteArray("text/html") << QByteArray("<META Charset = ' CP1252 '>5\x80")
            << QStringLiteral("<META Charset = ' CP1252 '>5€");
        QTest::newRow("windows-1252 meta http-equiv")
            << QByteArray("text/html")
            << QByteArray("<meta http-equiv=Content-Type content='text/html; charset=windows-1252'>5\x80")
            << QStringLiteral("<meta http-equiv=Content-Type content='text/html; charset=windows-1252'>5€");
        // A content attribute counts only together with http-equiv. This one is ignored, and the
        // bytes are read as UTF-8.
        QTest::newRow("meta content without http-equiv: ignored")
            << QByteArray("text/html") << QByteArray("<meta content=\"charset=iso-8859-1\">Z\xc3\xbcrich")
            << QStringLiteral("<meta content=\"charset=iso-8859-1\">Zürich");
        // The meta tag inside the comment is skipped, and the next tag sets the encoding.
        QTest::newRow("meta in a comment: ignored")
            << QByteArray("text/html")
            << QByteArray("<!-- <meta charset=koi8-r> --><meta charset=windows-1251>"
                          "\xcf\xf0\xe8\xe2\xe5\xf2")
            << QStringLiteral("<!-- <meta charset=koi8-r> --><meta charset=windows-1251>Привет");
        // A meta tag naming UTF-16 cannot describe a page whose markup was just read as ASCII, so
        // UTF-8 is used instead.
        QTest::newRow("utf-16 meta: utf-8")
            << QByteArray("text/html") << QByteArray("<meta charset=\"utf-16\">Z\xc3\xbcrich")
            << QStringLiteral("<meta charset=\"utf-16\">Zürich");
        QTest::newRow("koi8-r header") << QByteArray("text/plain; charset=koi8-r")
                                       << QByteArray("\xf0\xd2\xc9\xd7\xc5\xd4") << QStringLiteral("Привет");
        QTest::newRow("gb2312 header") << QByteArray("text/plain; charset=gb2312")
                                       << QByteArray("\xd6\xd0\xce\xc4") << QStringLiteral("中文");
        // The last byte starts a character the reply does not finish.
        QTest::newRow("shift_jis header") << QByteArray("text/plain; charset=Shift_JIS")
                                          << QByteArray("\x93\xfa\x96\x7b\x82") << QStringLiteral("日本\ufffd");
        // An ISO-2022-KR label decodes the whole body to a single replacement character.
        QTest::newRow("replacement header") << QByteArray("text/plain; charset=iso-2022-kr")
                                            << QByteArray("\x1b$)Cabc") << QStringLiteral("\ufffd");
        QTest::newRow("x-user-defined header") << QByteArray("text/plain; charset=x-user-defined")
                                               << QByteArray("a\x80\xff") << QStringLiteral("a\uf780\uf7ff");
        // An unknown label in the header is ignored, and the meta tag decides.
        QTest::newRow("unknown header: meta") << QByteArray("text/html; charset=x-unknown")
                                              << QByteArray("<meta charset=windows-1252>5\x80")
                                              << QStringLiteral("<meta charset=windows-1252>5€");
        // A byte order mark wins over the header label and is not kept as part of the text.
        QTest::newRow("utf-8 bom over header")
            << QByteArray("text/html; charset=iso-8859-1") << QByteArray("\xef\xbb\xbfZ\xc3\xbcrich")
            << QStringLiteral("Zürich");
        // Likewise a UTF-16BE byte order mark overrides a UTF-8 label, and the remaining four
        // bytes become two characters.
        QTest::newRow("utf-16be bom over header")
            << QByteArray("text/html; charset=utf-8") << QByteArray("\xfe\xff\0Z\0\xfc", 6)
            << QStringLiteral("Zü");
        // Pages with no label whose encoding a browser learns from a meta tag past their first 1024 bytes, or
        // guesses from their bytes: ASCII markup around the bytes of the text.
        const QByteArray style = "<html><head><style>\n" + QByteArray("p { margin: 0 0 1em; }\n").repeated(50)
                                 + "</style>\n";
        // An encoding the detector never guesses: only the meta tag can name it.
        const QByteArray cyrillic866 = "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=cp866\">";
        // body is shared markup placed between each page's head and its text bytes.
        const QByteArray body = "</head><body><p>";
        const QByteArray privet866 = "\x8f\xe0\xa8\xa2\xa5\xe2";
        const QByteArray cafe = "Caf\xe9 \x93rate\x94 r\xe9sum\xe9";
        // The script's text is no markup, not even the meta tag it writes, in its text or in a comment in it.
        const QByteArray script = "<html><head><script>\n"
                                  + QByteArray("_q.push(['track', 'view', location.href]);\n").repeated(25)
                                  + "var consent = '<meta charset=koi8-r>';\n"
                                    "<!--\ndocument.write('<script src=\"/s.js\"></script>"
                                    "<meta charset=koi8-r>');\n//--></script>\n";
        // Each page is a name, the markup before the text, the text's bytes, and the expected
        // text.
        const QList<std::tuple<const char*, QByteArray, QByteArray, QString>> pages = {
            {"head meta after 1.2 KB of style", style + cyrillic866 + body, privet866, QStringLiteral("Привет")},
            {"head meta after a script", script + cyrillic866 + body, privet866, QStringLiteral("Привет")},
            // A meta tag the parser meets wins over the guess of UTF-8, as in a browser.
            {"head meta past 1024 bytes over utf-8", script + "<meta charset=\"iso-8859-1\">" + body,
             "Z\xc3\xbcrich", QStringLiteral("ZÃ¼rich")},
            {"head meta past 1024 bytes: first charset",
             style + "<meta charset=iso-8859-1 charset=utf-8>" + body, "Z\xc3\xbcrich",
             QStringLiteral("ZÃ¼rich")},
            {"body meta past 1024 bytes: ignored",
             "<html><head><title>Rates</title></head><body>"
                 + QByteArray("<img src=\"/rate.png\" alt=\"\">\n").repeated(40) + "<meta charset=koi8-r><p>",
             cafe, QStringLiteral("Café “rate” résumé")},
            // Text starts the body where no tag does.
            {"meta past 1024 bytes after text: ignored",
             "<html><head><title>Rates</title>\n" + QByteArray("Fixed for ten years.\n").repeated(60)
                 + "<meta charset=koi8-r><p>",
             cafe, QStringLiteral("Café “rate” résumé")},
            {"none: windows-1252", "<html>" + body, cafe, QStringLiteral("Café “rate” résumé")},
            // The detector rates windows-1250 higher, by too small a lead.
            {"none: windows-1252 over a near guess", "<html>" + body, "Voil\xe0 \x93rate\x94 r\xe9sum\xe9",
             QStringLiteral("Voilà “rate” résumé")},
            {"none: windows-1251 detected", "<html>" + body,
             "\xcf\xf0\xee\xf6\xe5\xed\xf2\xed\xe0\xff \xf1\xf2\xe0\xe2\xea\xe0 4,5 % "
             "\xe3\xee\xe4\xee\xe2\xfb\xf5",
             QStringLiteral("Процентная ставка 4,5 % годовых")},
            {"none: ascii", "<html><head><title>Rates</title>" + body, "5 % <b>fixed</b> &amp; more",
             QStringLiteral("5 % <b>fixed</b> &amp; more")},
        };
        // Every page is closed with the same markup and served as text/html. The expected string
        // reads the markup as Latin-1, which leaves its ASCII unchanged, around the expected text.
        for (const auto& [name, before, bytes, text] : pages) {
            const QByteArray after = "</p></body></html>";
            QTest::newRow(name) << QByteArray("text/html") << before + bytes + after
                                << QString::fromLatin1(before) + text + QString::fromLatin1(after);
        }
        // Here by a lead, but not twice as high.
        QTest::newRow("none: windows-1252 over a near guess, plain")
            << QByteArray("text/plain") << QByteArray("Cr\xe8me \xe0 la carte, \x93rate\x94 r\xe9sum\xe9")
            << QStringLiteral("Crème à la carte, “rate” résumé");
        // Every other byte is zero and there is no byte order mark, so UTF-16BE must be detected
        // from the bytes themselves.
        QTest::newRow("none: utf-16be detected")
            << QByteArray("text/plain")
            << QByteArray("\0C\0a\0f\0\xe9\0 \0r\0a\0t\0e\0 \0p\0o\0u\0r\0 \0u\0n\0 \0p\0r\0\xea\0t", 44)
            << QStringLiteral("Café rate pour un prêt");
        // The detector takes this for ISO-2022-KR, which would show as one replacement character.
        QTest::newRow("none: no guess of a refused encoding")
            << QByteArray("text/plain") << QByteArray("\xa9 2024\n\x1b$)C\x0e\x43\x47\x3d\x3a\x0f")
            << QStringLiteral("© 2024\n\x1b$)C\x0e\x43\x47\x3d\x3a\x0f");
    }
    // No server is involved: the Result is built by hand, so these rows test text() alone.
    void decodesByCharset()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        network::Result result;
        // The Result is marked as a successful 200 reply, the way text() would see a real one.
        result.failure = Failure::None;
        result.status = 200;
        // The header is set only when given, so the rows for no header have no Content-Type at all
        // rather than an empty one.
        if (!contentType.isEmpty())
            result.headers = {{"Content-Type", contentType}};
        result.body = bytes;
        QCOMPARE(result.text(), text);
    }
};

VIMBREL_TEST_MAIN(TestNetwork)
#include "tst_network.moc"
