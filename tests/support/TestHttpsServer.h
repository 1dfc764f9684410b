#pragma once
// A local HTTPS server for network tests: runs in the test process on its own thread (so a test's nested
// event loops and synchronous posts cannot starve it), listens on 127.0.0.1 with a certificate for
// IP:127.0.0.1 signed by a test CA that the openssl command line makes at test time, and answers every path
// from a script. It records every request it receives.
//
//   testsupport::TestHttpsServer server;         // listening when constructed (a member of the test object)
//   server.use();                                 // the network layer now talks to it and trusts its CA
//                                                 // (in init(): testsupport::resetFixture(); server.reset();)
//   server.setRoute("/pads/getversion.php", {.status = 200, .body = "2.9.3"});
//   ... run the code under test ...
//   QTRY_COMPARE(server.requestCount("/pads/getversion.php"), 1);
//   QCOMPARE(server.requests().at(0).queryValue("sku"), QStringLiteral("2"));
//
// Also: queueRoute() for replies that differ per request (a slow first reply, then a fast one), chunked bodies
// with pauses, a stall after the headers, a close half-way, missing or wrong Content-Length,
// untrustedBaseUrl() (a second listener whose certificate chains to a CA nobody trusts) and
// closedPortBaseUrl() (nobody listens). Paths without a route answer 404.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <memory>

namespace testsupport {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// One scripted reply.
struct ServerRoute {
    int status = 200;
    HeaderList headers{}; // sent as given, after the status line ("Location", "Content-Type", ...)
    QByteArray body{};
    enum class Length { Right, Missing, Wrong };
    Length length = Length::Right; // the Content-Length header (ignored when chunked)
    qint64 wrongLength = 0;        // the value sent with Length::Wrong
    bool chunked = false;          // Transfer-Encoding: chunked
    int pieceSize = 0;             // the body goes out in pieces of this many bytes (0: at once)
    int pauseMs = 0;               // pause before each piece after the first
    int delayMs = 0;               // pause before anything is sent
    bool stallAfterHeaders = false; // send the status line and headers, then nothing, holding the connection
    qint64 closeAfterBodyBytes = -1; // close the connection after this many body bytes (-1: send all)
};

struct LoggedRequest {
    QByteArray method;
    QString path;       // decoded path, without the query
    QByteArray rawPath; // as it came over the wire, without the query
    QByteArray rawQuery; // as it came over the wire, without "?"
    QList<QPair<QString, QString>> query; // percent-decoded pairs in order ("+" left as it is)
    HeaderList headers;
    QByteArray body{};
    bool untrusted = false; // arrived at the untrusted listener

    // The first value of the key, or a null string when the key is missing.
    QString queryValue(const QString& key) const;
    QByteArray header(const QByteArray& name) const; // case-insensitive
};

class TestHttpsServer {
public:
    TestHttpsServer();
    ~TestHttpsServer();
    TestHttpsServer(const TestHttpsServer&) = delete;
    TestHttpsServer& operator=(const TestHttpsServer&) = delete;

    bool isListening() const;
    QUrl baseUrl() const;          // https://127.0.0.1:<port>
    QUrl untrustedBaseUrl() const; // the same routes, behind a certificate the client must reject
    static QUrl closedPortBaseUrl(); // https://127.0.0.1:<a port nobody listens on>
    // The test CA (for QSslConfiguration::addCaCertificates); no product code ever sees it.
    static QList<QSslCertificate> caCertificates();

    // Points the network layer at baseUrl() and trusts the test CA (network::resetConfig() undoes it;
    // the fixture's resetFixture() does that).
    void use() const;
    // For a test's init(): no routes, an empty log, and use() again (after the fixture's reset).
    void reset();

    // Every request for path gets this reply.
    void setRoute(const QString& path, const ServerRoute& reply);
    // Replies in order, one per request; the last one answers every further request.
    void queueRoute(const QString& path, const ServerRoute& reply);
    void clearRoutes();

    QList<LoggedRequest> requests() const;
    int requestCount(const QString& path) const;
    // Connections the server holds open: a session ends when the client closes its side.
    int openConnections() const;
    void clearLog();

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

} // namespace testsupport
