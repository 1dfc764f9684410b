#include "platform/DocumentHandOver.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>

#include <memory>
#include <utility>

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

// A message: this tag, then each document's path, then an empty path; every part ends with a zero byte, which
// no path holds.
constexpr char kTag[] = "vimbrel-documents-1";
// The running program's answer once it holds the whole message.
constexpr char kConfirm = '\x06';
// How long a start waits for another start that is deciding which of them listens.
constexpr int kLockWait = 10000;
// Connections that close before the running program confirms: the program is ending, or speaks another message.
// After this many this start runs as its own program.
constexpr int kAttempts = 3;
// How long a running program that takes its place again waits for a start deciding at that moment, and for a
// program that holds the place to take its connection (the user waits meanwhile).
constexpr int kResumeWait = 1000;

QByteArrayView tag()
{
    return QByteArrayView(kTag, sizeof kTag); // the closing zero byte included
}

enum class Parse { Incomplete, Complete, Garbage };

Parse parse(const QByteArray& buffer, QStringList* documents)
{
    const qsizetype head = std::min(buffer.size(), tag().size());
    if (QByteArrayView(buffer).first(head) != tag().first(head))
        return Parse::Garbage;
    QStringList found;
    qsizetype from = tag().size();
    while (from < buffer.size()) {
        const qsizetype end = buffer.indexOf('\0', from);
        if (end < 0)
            return Parse::Incomplete;
        if (end == from) {
            // The empty path ends the message; nothing may follow it.
            if (end + 1 != buffer.size())
                return Parse::Garbage;
            *documents = found;
            return Parse::Complete;
        }
        const QString path = QFile::decodeName(buffer.mid(from, end - from));
        if (found.size() == DocumentHandOver::kMaxDocuments || !QDir::isAbsolutePath(path))
            return Parse::Garbage;
        found.append(path);
        from = end + 1;
    }
    return Parse::Incomplete;
}

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
// A folder that is this user's alone: no other user can place or reach a socket in it.
bool ownFolder(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()
           && (st.st_mode & 077) == 0;
}
#endif

} // namespace

QString handOverSocketPath(const QByteArray& key)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    return handOverSocketPath(key, QStringLiteral("/run/user/") + QString::number(::geteuid()), QStringLiteral("/tmp"));
#else
    // macOS hands documents to the running program itself (QFileOpenEvent); elsewhere no hand-over is built.
    Q_UNUSED(key);
    return QString();
#endif
}

QString handOverSocketPath(const QByteArray& key, const QString& sessionFolder, const QString& temporaryFolder)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    QString folder = sessionFolder;
    if (!ownFolder(folder)) {
        // No session folder of the user's own: one of our own in the temporary folder, which anybody could have
        // made before us; it is used only when it is ours and closed to others.
        folder = temporaryFolder + QStringLiteral("/vimbrel-") + QString::number(::geteuid());
        ::mkdir(QFile::encodeName(folder).constData(), 0700);
        if (!ownFolder(folder))
            return QString();
    }
    const QByteArray name = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16);
    return folder + QStringLiteral("/vimbrel-") + QString::fromLatin1(name) + QStringLiteral(".socket");
#else
    Q_UNUSED(key);
    Q_UNUSED(sessionFolder);
    Q_UNUSED(temporaryFolder);
    return QString();
#endif
}

DocumentHandOver::DocumentHandOver(QObject* parent) : QObject(parent) {}

DocumentHandOver::~DocumentHandOver()
{
    close();
}

void DocumentHandOver::setQuitting(std::function<bool()> quitting)
{
    m_quitting = std::move(quitting);
}

void DocumentHandOver::setTimeLimits(int readMilliseconds, int answerMilliseconds)
{
    m_readLimit = readMilliseconds;
    m_answerLimit = answerMilliseconds;
}

QByteArray DocumentHandOver::message(const QStringList& documents)
{
    QByteArray out(tag().data(), tag().size());
    for (const QString& path : documents)
        out += QFile::encodeName(path) + '\0';
    return out + '\0';
}

DocumentHandOver::Outcome DocumentHandOver::start(const QString& socketPath, QStringList& documents)
{
    if (socketPath.isEmpty())
        return Outcome::Alone;
    QLockFile lock(socketPath + QStringLiteral(".lock"));
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // Connecting and listening under one lock: of two starts at once, the second finds the first listening.
        if (!lock.tryLock(kLockWait))
            return Outcome::Alone;
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        if (!socket.waitForConnected(m_answerLimit)) {
            // A program that keeps its connections waiting is there all the same: nobody else may listen.
            if (socket.error() == QLocalSocket::SocketTimeoutError)
                return Outcome::Unanswered;
            return listen(socketPath) ? Outcome::Listening : Outcome::Alone;
        }
        lock.unlock();
        // Each message within the bounds; a start without documents sends one empty message.
        bool closed = false;
        do {
            QStringList batch;
            qint64 bytes = message({}).size();
            for (const QString& path : std::as_const(documents)) {
                const qint64 size = QFile::encodeName(path).size() + 1;
                if (!batch.isEmpty() && (batch.size() == kMaxDocuments || bytes + size > kMaxBytes))
                    break;
                batch.append(path);
                bytes += size;
            }
            switch (send(socket, batch)) {
            case Sent::Confirmed:
                documents.remove(0, batch.size());
                break;
            case Sent::Closed:
                closed = true;
                break;
            case Sent::Unanswered:
                return Outcome::Unanswered;
            }
            if (!closed && !documents.isEmpty()) {
                // One message a connection: the running program closes each once it has confirmed it.
                socket.abort();
                socket.connectToServer(socketPath);
                closed = !socket.waitForConnected(m_answerLimit);
            }
        } while (!closed && !documents.isEmpty());
        if (!closed)
            return Outcome::HandedOver;
    }
    return Outcome::Alone;
}

DocumentHandOver::Sent DocumentHandOver::send(QLocalSocket& socket, const QStringList& documents)
{
    socket.write(message(documents));
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(m_answerLimit))
            return socket.state() == QLocalSocket::ConnectedState ? Sent::Unanswered : Sent::Closed;
    }
    while (socket.bytesAvailable() == 0) {
        if (!socket.waitForReadyRead(m_answerLimit))
            return socket.state() == QLocalSocket::ConnectedState ? Sent::Unanswered : Sent::Closed;
    }
    char answer = 0;
    return socket.getChar(&answer) && answer == kConfirm ? Sent::Confirmed : Sent::Closed;
}

bool DocumentHandOver::listen(const QString& socketPath)
{
    // Nobody answers at the path: what stands there is the socket of a program that ended without closing it.
    QLocalServer::removeServer(socketPath);
    auto server = std::make_unique<QLocalServer>(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(socketPath))
        return false;
    m_server = server.release();
    m_socketPath = socketPath;
    connect(m_server, &QLocalServer::newConnection, this, &DocumentHandOver::accept);
    return true;
}

void DocumentHandOver::stopForQuit()
{
    close();
    m_stoppedForQuit = !m_socketPath.isEmpty();
}

void DocumentHandOver::quitCancelled()
{
    if (!std::exchange(m_stoppedForQuit, false) || m_server)
        return;
    // As a start decides, under the same lock: of this program and a start at the same moment, one listens.
    QLockFile lock(m_socketPath + QStringLiteral(".lock"));
    if (!lock.tryLock(kResumeWait))
        return; // a start is deciding, and finds nobody here: it takes the place
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (socket.waitForConnected(kResumeWait) || socket.error() == QLocalSocket::SocketTimeoutError) {
        // A start took the place during the quit (one that keeps its connections waiting is there all the same).
        socket.abort();
        return;
    }
    listen(m_socketPath);
}

void DocumentHandOver::close()
{
    m_stoppedForQuit = false;
    if (m_server) {
        // Possibly from within the server's own notification: it goes once that has returned.
        m_server->close();
        m_server->deleteLater();
        m_server = nullptr;
    }
    // A start still sending gets no confirmation and opens its documents itself.
    const QList<QLocalSocket*> sending = m_connections.keys();
    for (QLocalSocket* socket : sending)
        drop(socket);
}

qint64 DocumentHandOver::waitingBytes() const
{
    qint64 bytes = 0;
    for (const QByteArray& buffer : m_connections)
        bytes += buffer.size();
    return bytes + m_queuedBytes;
}

void DocumentHandOver::drop(QLocalSocket* socket)
{
    m_connections.remove(socket);
    socket->abort();
    socket->deleteLater();
}

void DocumentHandOver::accept()
{
    while (m_server) {
        QLocalSocket* socket = m_server->nextPendingConnection();
        if (!socket)
            return;
        socket->setParent(this);
        if (m_quitting && m_quitting()) {
            socket->abort();
            socket->deleteLater();
            stopForQuit();
            return;
        }
        if (m_connections.size() >= kMaxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // What the socket itself buffers stays small; what is read from it counts against the bounds.
        socket->setReadBufferSize(64 * 1024);
        m_connections.insert(socket, QByteArray());
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            m_connections.remove(socket);
            socket->deleteLater();
        });
        auto* limit = new QTimer(socket);
        limit->setSingleShot(true);
        connect(limit, &QTimer::timeout, this, [this, socket] {
            if (m_connections.contains(socket))
                drop(socket);
        });
        limit->start(m_readLimit);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        read(socket);
    }
}

void DocumentHandOver::read(QLocalSocket* socket)
{
    const auto found = m_connections.constFind(socket);
    if (found == m_connections.cend())
        return; // answered or dropped already
    const QByteArray part = socket->read(kMaxBytes + 1 - found->size());
    if (waitingBytes() + part.size() > kMaxWaitingBytes) {
        drop(socket);
        return;
    }
    QByteArray& buffer = m_connections[socket];
    buffer += part;
    QStringList documents;
    const Parse parsed = buffer.size() > kMaxBytes ? Parse::Garbage : parse(buffer, &documents);
    if (parsed == Parse::Incomplete)
        return;
    if (parsed == Parse::Garbage || (m_quitting && m_quitting())) {
        drop(socket);
        if (parsed != Parse::Garbage)
            stopForQuit();
        return;
    }
    m_queue.append(Message{documents, buffer.size()});
    m_queuedBytes += buffer.size();
    m_connections.remove(socket);
    socket->putChar(kConfirm);
    socket->disconnectFromServer();
    // On a turn of its own: what the documents cause (a window, an alert) does not run inside this socket's
    // notification.
    QMetaObject::invokeMethod(this, &DocumentHandOver::deliver, Qt::QueuedConnection);
}

void DocumentHandOver::hold()
{
    ++m_holds;
}

void DocumentHandOver::release()
{
    if (--m_holds == 0 && !m_queue.isEmpty())
        QMetaObject::invokeMethod(this, &DocumentHandOver::deliver, Qt::QueuedConnection);
}

void DocumentHandOver::deliver()
{
    // An alert for one document waits for its answer in an event loop of its own, where the next message can
    // arrive: it waits here until the alert is answered, instead of showing its own alert inside the first one.
    if (m_holds > 0)
        return;
    ++m_holds;
    while (!m_queue.isEmpty()) {
        const Message message = m_queue.takeFirst();
        m_queuedBytes -= message.bytes;
        emit documentsHandedOver(message.documents);
    }
    --m_holds;
}

} // namespace platform
