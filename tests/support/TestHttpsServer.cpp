#include "support/TestHttpsServer.h"

#include "support/TimeLimits.h"

#include "network/Network.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>

#include <atomic>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <stdexcept>

namespace testsupport {

// --- certificates, made once per test process --------------------------------------------------------------

namespace {

const char kOpensslConfig[] = R"([req]
distinguished_name = dn
prompt = no
[dn]
CN = unused
[ca_ext]
basicConstraints = critical, CA:TRUE
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
[server_ext]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature, keyEncipherment
extendedKeyUsage = serverAuth
subjectAltName = IP:127.0.0.1
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
)";

// A certificate with its private key, as one listener needs.
struct Identity {
    QSslCertificate certificate;
    QSslKey key;
};

struct Certificates {
    QSslCertificate ca;
    Identity trusted;   // signed by ca
    Identity untrusted; // signed by a second CA that nobody trusts
};

// Runs openssl with folder as its working directory, so the relative file names in the arguments
// land there. It throws with openssl's standard error unless the process finishes within 30
// seconds with exit code 0; a program that never starts also fails waitForFinished.
void openssl(const QString& folder, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral("openssl"), arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error("openssl failed: " + process.readAllStandardError().toStdString());
}

// Throws rather than returning empty bytes, so a missing file cannot turn into a null certificate
// further on.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

// Makes a fresh P-256 EC key together with the request, and -nodes leaves it unencrypted so
// QSslKey can load it without a passphrase.
const QStringList kEcKey{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                         QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};

// Writes name.key and name.crt into folder: a self-signed CA certificate, valid for 30 days, with
// the given common name.
void makeCa(const QString& folder, const QString& name, const QString& commonName)
{
    openssl(folder, QStringList{QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-config"),
                                QStringLiteral("openssl.cnf"), QStringLiteral("-extensions"), QStringLiteral("ca_ext")}
                        + kEcKey
                        + QStringList{QStringLiteral("-keyout"), name + QStringLiteral(".key"), QStringLiteral("-out"),
                                      name + QStringLiteral(".crt"), QStringLiteral("-days"), QStringLiteral("30"),
                                      QStringLiteral("-subj"), QStringLiteral("/CN=") + commonName});
}

Identity makeServer(const QString& folder, const QString& name, const QString& ca, int serial)
{
    openssl(folder, QStringList{QStringLiteral("req"), QStringLiteral("-new"), QStringLiteral("-config"),
                                QStringLiteral("openssl.cnf")}
                        + kEcKey
                        + QStringList{QStringLiteral("-keyout"), name + QStringLiteral(".key"), QStringLiteral("-out"),
                                      name + QStringLiteral(".csr"), QStringLiteral("-subj"),
                                      QStringLiteral("/CN=127.0.0.1")});
    openssl(folder, QStringList{QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                                name + QStringLiteral(".csr"), QStringLiteral("-CA"), ca + QStringLiteral(".crt"),
                                QStringLiteral("-CAkey"), ca + QStringLiteral(".key"), QStringLiteral("-set_serial"),
                                QString::number(serial), QStringLiteral("-days"), QStringLiteral("30"),
                                QStringLiteral("-extfile"), QStringLiteral("openssl.cnf"), QStringLiteral("-extensions"),
                                QStringLiteral("server_ext"), QStringLiteral("-out"), name + QStringLiteral(".crt")});
    Identity identity;
    identity.certificate = QSslCertificate(readFile(folder + QLatin1Char('/') + name + QStringLiteral(".crt")));
    identity.key = QSslKey(readFile(folder + QLatin1Char('/') + name + QStringLiteral(".key")), QSsl::Ec);
    if (identity.certificate.isNull() || identity.key.isNull())
        throw std::runtime_error("unreadable test certificate " + name.toStdString());
    return identity;
}

// A function-local static, built on the first call; if the lambda throws, the next call tries
// again.
const Certificates& certificates()
{
    static const Certificates made = [] {
        QTemporaryDir dir;
        if (!dir.isValid())
            throw std::runtime_error("no temporary folder for the test certificates");
        const QString folder = dir.path();
        QFile config(folder + QStringLiteral("/openssl.cnf"));
        if (!config.open(QIODevice::WriteOnly) || config.write(kOpensslConfig) < 0)
            throw std::runtime_error("cannot write the openssl configuration");
        config.close();
        makeCa(folder, QStringLiteral("ca"), QStringLiteral("Vimbrel Test CA"));
        makeCa(folder, QStringLiteral("other-ca"), QStringLiteral("Vimbrel Untrusted Test CA"));
        Certificates result;
        result.ca = QSslCertificate(readFile(folder + QStringLiteral("/ca.crt")));
        result.trusted = makeServer(folder, QStringLiteral("server"), QStringLiteral("ca"), 1);
        result.untrusted = makeServer(folder, QStringLiteral("other-server"), QStringLiteral("other-ca"), 2);
        // When dir leaves scope, QTemporaryDir removes the folder together with the key files.
        return result; // the keys live on in memory only; the folder goes now
    }();
    return made;
}

// Gives the reason phrase for the status line; a code not listed gets the generic "Status".
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// Percent-decodes first and then reads the bytes as UTF-8; a '+' stays a '+' and does not become a
// space.
QString decoded(const QByteArray& text)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text));
}

} // namespace

// Returns the first value for key, in request order. It returns a null QString when the key is
// absent, and also when the key was given without '='.
QString LoggedRequest::queryValue(const QString& key) const
{
    for (const auto& pair : query) {
        if (pair.first == key)
            return pair.second;
    }
    return QString();
}

// Matches names case-insensitively; the first match wins, and an empty array means absent.
QByteArray LoggedRequest::header(const QByteArray& name) const
{
    for (const auto& pair : headers) {
        if (pair.first.compare(name, Qt::CaseInsensitive) == 0)
            return pair.second;
    }
    return QByteArray();
}

// --- the server, living on its own thread --------------------------------------------------------------------

struct TestHttpsServer::Impl {
    // Mutable so that const readers such as requests() can lock it. It guards both routes and log.
    mutable QMutex mutex;
    // Holds, per decoded path, a queue of replies.
    QMap<QString, QList<ServerRoute>> routes;
    QList<LoggedRequest> log;

    QThread thread;
    // Created on the test's thread and then moved to thread; the test's thread reaches it only
    // through blocking invokes.
    QObject* core = nullptr; // lives on thread
    quint16 port = 0;
    quint16 untrustedPort = 0;
    // Atomic because Sessions change it on the server thread while a test reads it.
    std::atomic<int> openConnections{0};

    // Called on the server thread once per request. An unknown path, or an empty queue, gets a
    // plain-text 404. With more than one reply queued, the first is removed; the last one stays
    // and answers every later request. Example: queue A then B, and the first request gets A while
    // the second and all later ones get B.
    ServerRoute takeRoute(const QString& path)
    {
        QMutexLocker lock(&mutex);
        auto it = routes.find(path);
        if (it == routes.end() || it->isEmpty()) {
            ServerRoute missing;
            missing.status = 404;
            missing.headers = {{"Content-Type", "text/plain"}};
            missing.body = "not found";
            return missing;
        }
        return it->size() > 1 ? it->takeFirst() : it->first();
    }

    void record(const LoggedRequest& request)
    {
        QMutexLocker lock(&mutex);
        log.append(request);
    }
};

namespace {

// One connection: reads one request, then plays the scripted reply and closes.
class Session : public QObject {
public:
    // The session is a child of its socket, and the socket deletes itself on disconnect, so the
    // session goes with it. onReadyRead runs once here to handle bytes already buffered before
    // readyRead was connected.
    Session(QSslSocket* socket, TestHttpsServer::Impl* server, bool untrusted)
        : QObject(socket), m_socket(socket), m_server(server), m_untrusted(untrusted)
    {
        ++m_server->openConnections;
        connect(socket, &QSslSocket::readyRead, this, [this] { onReadyRead(); });
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        onReadyRead();
    }

    // So openConnections counts sessions whose socket still exists.
    ~Session() override { --m_server->openConnections; }

private:
    // One write, and the milliseconds to wait before it.
    struct Step {
        QByteArray data;
        int waitMs = 0;
    };

    // Gathers bytes until a blank line ends the headers, then until Content-Length body bytes
    // follow. Only the first request on a connection is answered; later bytes are ignored.
    void onReadyRead()
    {
        if (m_answered)
            return;
        m_buffer += m_socket->readAll();
        const qsizetype headerEnd = m_buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        const QList<QByteArray> lines = m_buffer.left(headerEnd).split('\n');
        LoggedRequest request;
        request.untrusted = m_untrusted;
        // Example: "GET /a%20b?x=1 HTTP/1.1" gives method GET, rawPath "/a%20b", path "/a b" and
        // rawQuery "x=1".
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        request.method = requestLine.value(0);
        const QByteArray target = requestLine.value(1);
        const qsizetype mark = target.indexOf('?');
        request.rawPath = mark < 0 ? target : target.left(mark);
        request.path = decoded(request.rawPath);
        request.rawQuery = mark < 0 ? QByteArray() : target.mid(mark + 1);
        if (!request.rawQuery.isEmpty()) {
            for (const QByteArray& item : request.rawQuery.split('&')) {
                const qsizetype eq = item.indexOf('=');
                // Example: "k=v&flag" gives the pairs (k, v) and (flag, null).
                request.query.append({decoded(eq < 0 ? item : item.left(eq)),
                                      eq < 0 ? QString() : decoded(item.mid(eq + 1))});
            }
        }
        qint64 contentLength = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const qsizetype colon = line.indexOf(':');
            // Skips lines without a colon or starting with one. Trimming has already removed each
            // line's '\r'.
            if (colon <= 0)
                continue;
            request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
            // The last Content-Length wins; a value that does not parse counts as 0.
            if (line.left(colon).trimmed().compare("Content-Length", Qt::CaseInsensitive) == 0)
                contentLength = line.mid(colon + 1).trimmed().toLongLong();
        }
        // Example: headerEnd 100, a buffer of 150 bytes and a length of 80 leave 46 body bytes,
        // fewer than 80, so it waits.
        if (m_buffer.size() - (headerEnd + 4) < contentLength)
            return; // the body is still coming
        request.body = m_buffer.mid(headerEnd + 4, contentLength);
        m_answered = true;
        m_server->record(request);
        // The route is chosen by the decoded path, without its query.
        play(m_server->takeRoute(request.path));
    }

    // Builds the whole reply as a list of steps and then starts writing. Chunked adds
    // Transfer-Encoding; otherwise Length::Right sends the real body size and Length::Wrong sends
    // wrongLength, while any other Length sends no length. Connection: close is always sent.
    void play(const ServerRoute& route)
    {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(route.status) + ' ' + reasonPhrase(route.status) + "\r\n";
        for (const auto& header : route.headers)
            head += header.first + ": " + header.second + "\r\n";
        if (route.chunked)
            head += "Transfer-Encoding: chunked\r\n";
        else if (route.length == ServerRoute::Length::Right)
            head += "Content-Length: " + QByteArray::number(route.body.size()) + "\r\n";
        else if (route.length == ServerRoute::Length::Wrong)
            head += "Content-Length: " + QByteArray::number(route.wrongLength) + "\r\n";
        head += "Connection: close\r\n\r\n";

        m_steps.append({head, route.delayMs});
        // A stalling reply sends its headers only, and next() then never closes the socket.
        if (route.stallAfterHeaders) {
            m_stall = true;
        } else {
            QByteArray body = route.body;
            if (route.closeAfterBodyBytes >= 0 && route.closeAfterBodyBytes < body.size())
                body.truncate(route.closeAfterBodyBytes);
            // Example: a 10-byte body with pieceSize 4 goes out as 4, 4 and 2 bytes, the later two
            // after pauseMs each. With pieceSize 0 it goes out as one piece, and chunked turns
            // each piece into a chunk with a hex size.
            const qsizetype piece = route.pieceSize > 0 ? route.pieceSize : qMax<qsizetype>(body.size(), 1);
            for (qsizetype at = 0; at < body.size(); at += piece) {
                const QByteArray part = body.mid(at, piece);
                const QByteArray data =
                    route.chunked ? QByteArray::number(part.size(), 16) + "\r\n" + part + "\r\n" : part;
                m_steps.append({data, at == 0 ? 0 : route.pauseMs});
            }
            // A truncated chunked body gets no final zero chunk, so it ends without a proper end.
            if (route.chunked && route.closeAfterBodyBytes < 0)
                m_steps.append({"0\r\n\r\n", route.pauseMs});
        }
        next();
    }

    // Writes the steps one at a time, each from a single-shot timer owned by this session, so each
    // wait counts from the write before it. The timer is dropped if the session is deleted. When
    // no steps are left, it disconnects unless the reply stalls.
    void next()
    {
        if (m_steps.isEmpty()) {
            if (!m_stall)
                m_socket->disconnectFromHost();
            return;
        }
        const Step step = m_steps.takeFirst();
        QTimer::singleShot(step.waitMs, this, [this, data = step.data] {
            m_socket->write(data);
            next();
        });
    }

    QSslSocket* m_socket;
    TestHttpsServer::Impl* m_server;
    bool m_untrusted;
    QByteArray m_buffer;
    bool m_answered = false;
    bool m_stall = false;
    QList<Step> m_steps;
};

// Lives on the server thread and owns both listeners.
class ServerCore : public QObject {
public:
    explicit ServerCore(TestHttpsServer::Impl* server) : m_server(server) {}

    // Runs on the server thread through a blocking invoke. The constructor has already made the
    // certificates, so this call only reads them. A port of 0 means listen failed.
    void start()
    {
        const Certificates& certs = certificates();
        m_port = listen(m_trusted, certs.trusted, false);
        m_untrustedPort = listen(m_untrusted, certs.untrusted, true);
    }

    void stop()
    {
        // Sessions are children of their sockets, which are children of the servers.
        delete m_trusted;
        // This runs on the server thread, where the sockets live. A QPointer is null if its server
        // is already gone, and deleting null does nothing.
        delete m_untrusted;
    }

    quint16 m_port = 0;
    quint16 m_untrustedPort = 0;

private:
    // Listens on loopback on a port the system picks, and returns 0 on failure.
    quint16 listen(QPointer<QSslServer>& slot, const Identity& identity, bool untrusted)
    {
        auto* server = new QSslServer(this);
        slot = server;
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setLocalCertificate(identity.certificate);
        ssl.setPrivateKey(identity.key);
        ssl.setPeerVerifyMode(QSslSocket::VerifyNone); // the client shows no certificate
        server->setSslConfiguration(ssl);
        // A busy machine never cuts short a handshake that is meant to succeed.
        server->setHandshakeTimeout(kReplyWaitMs);
        // QSslServer hands out QSslSocket objects, so the cast matches them; each one gets a
        // Session, which frees itself with its socket.
        connect(server, &QTcpServer::pendingConnectionAvailable, this, [this, server, untrusted] {
            while (server->hasPendingConnections()) {
                auto* socket = static_cast<QSslSocket*>(server->nextPendingConnection());
                new Session(socket, m_server, untrusted);
            }
        });
        if (!server->listen(QHostAddress::LocalHost, 0))
            return 0;
        return server->serverPort();
    }

    TestHttpsServer::Impl* m_server;
    QPointer<QSslServer> m_trusted;
    QPointer<QSslServer> m_untrusted;
};

} // namespace

// The blocking invoke returns only after start() has run on the thread, so the ports read next are
// already set.
TestHttpsServer::TestHttpsServer() : d(std::make_unique<Impl>())
{
    certificates(); // made here, on the test's thread, so a failure shows in the test
    auto* core = new ServerCore(d.get());
    d->core = core;
    core->moveToThread(&d->thread);
    d->thread.setObjectName(QStringLiteral("TestHttpsServer"));
    d->thread.start();
    QMetaObject::invokeMethod(core, [core] { core->start(); }, Qt::BlockingQueuedConnection);
    d->port = core->m_port;
    d->untrustedPort = core->m_untrustedPort;
}

// stop() runs on the server thread, so the sockets and sessions die where they live. The core
// itself is deleted here only after the thread has finished.
TestHttpsServer::~TestHttpsServer()
{
    auto* core = static_cast<ServerCore*>(d->core);
    QMetaObject::invokeMethod(core, [core] { core->stop(); }, Qt::BlockingQueuedConnection);
    d->thread.quit();
    d->thread.wait();
    delete core;
}

// Both listeners must have a port.
bool TestHttpsServer::isListening() const
{
    return d->port != 0 && d->untrustedPort != 0;
}

QUrl TestHttpsServer::baseUrl() const
{
    return QUrl(QStringLiteral("https://127.0.0.1:%1").arg(d->port));
}

QUrl TestHttpsServer::untrustedBaseUrl() const
{
    return QUrl(QStringLiteral("https://127.0.0.1:%1").arg(d->untrustedPort));
}

// Returns a port that a listener held a moment ago and then closed, so nothing listens there now.
QUrl TestHttpsServer::closedPortBaseUrl()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QUrl(QStringLiteral("https://127.0.0.1:%1").arg(port));
}

QList<QSslCertificate> TestHttpsServer::caCertificates()
{
    return {certificates().ca};
}

// Points the application's network config at the trusted listener and adds only the trusted test
// CA.
void TestHttpsServer::use() const
{
    network::config().serverBase = baseUrl();
    network::config().extraCaCertificates = caCertificates();
}

// Empties the routes and the log, then points the network config at this server again.
void TestHttpsServer::reset()
{
    clearRoutes();
    clearLog();
    use();
}

void TestHttpsServer::setRoute(const QString& path, const ServerRoute& reply)
{
    QMutexLocker lock(&d->mutex);
    // Replaces any queue with this single reply, which then answers every request on that path.
    d->routes[path] = {reply};
}

void TestHttpsServer::queueRoute(const QString& path, const ServerRoute& reply)
{
    QMutexLocker lock(&d->mutex);
    // Appends to the path's queue; takeRoute explains how queued replies are served.
    d->routes[path].append(reply);
}

void TestHttpsServer::clearRoutes()
{
    QMutexLocker lock(&d->mutex);
    d->routes.clear();
}

// Returns a copy of the log, taken under the lock.
QList<LoggedRequest> TestHttpsServer::requests() const
{
    QMutexLocker lock(&d->mutex);
    return d->log;
}

int TestHttpsServer::openConnections() const
{
    return d->openConnections;
}

// Counts requests by decoded path; the query does not matter.
int TestHttpsServer::requestCount(const QString& path) const
{
    QMutexLocker lock(&d->mutex);
    int count = 0;
    for (const LoggedRequest& request : std::as_const(d->log))
        count += request.path == path ? 1 : 0;
    return count;
}

void TestHttpsServer::clearLog()
{
    QMutexLocker lock(&d->mutex);
    d->log.clear();
}

} // namespace testsupport
