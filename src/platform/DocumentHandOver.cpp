#include "platform/DocumentHandOver.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>

#include <memory>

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
    QString folder = QFile::decodeName(qgetenv("XDG_RUNTIME_DIR"));
    if (!QDir::isAbsolutePath(folder) || !ownFolder(folder)) {
        // No runtime folder of the user's own: one of our own in the temporary folder, which anybody could have
        // made before us; it is used only when it is ours and closed to others.
        folder = QDir::tempPath() + QStringLiteral("/vimbrel-") + QString::number(::geteuid());
        ::mkdir(QFile::encodeName(folder).constData(), 0700);
        if (!ownFolder(folder))
            return QString();
    }
    const QByteArray name = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16);
    return folder + QStringLiteral("/vimbrel-") + QString::fromLatin1(name) + QStringLiteral(".socket");
#else
    // macOS hands documents to the running program itself (QFileOpenEvent); elsewhere no hand-over is built.
    Q_UNUSED(key);
    return QString();
#endif
}

DocumentHandOver::DocumentHandOver(QObject* parent) : QObject(parent) {}

DocumentHandOver::~DocumentHandOver()
{
    close();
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
    connect(m_server, &QLocalServer::newConnection, this, &DocumentHandOver::accept);
    return true;
}

void DocumentHandOver::close()
{
    delete m_server;
    m_server = nullptr;
    // A start still sending gets no confirmation and opens its documents itself.
    for (QLocalSocket* socket : findChildren<QLocalSocket*>(Qt::FindDirectChildrenOnly)) {
        socket->abort();
        socket->deleteLater();
    }
}

void DocumentHandOver::accept()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        const auto drop = [socket] {
            socket->abort();
            socket->deleteLater();
        };
        auto* limit = new QTimer(socket);
        limit->setSingleShot(true);
        connect(limit, &QTimer::timeout, socket, drop);
        limit->start(m_readLimit);
        auto buffer = std::make_shared<QByteArray>();
        const auto read = [this, socket, limit, buffer, drop] {
            if (!limit->isActive())
                return; // answered or dropped already
            buffer->append(socket->read(kMaxBytes + 1 - buffer->size()));
            QStringList documents;
            const Parse parsed = buffer->size() > kMaxBytes ? Parse::Garbage : parse(*buffer, &documents);
            if (parsed == Parse::Incomplete)
                return;
            limit->stop();
            if (parsed == Parse::Garbage) {
                drop();
                return;
            }
            socket->putChar(kConfirm);
            socket->disconnectFromServer();
            // On a turn of its own: what the documents cause (a window, an alert) does not run inside this
            // socket's notification.
            QMetaObject::invokeMethod(
                this, [this, documents] { emit documentsHandedOver(documents); }, Qt::QueuedConnection);
        };
        connect(socket, &QLocalSocket::readyRead, this, read);
        read();
    }
}

} // namespace platform
