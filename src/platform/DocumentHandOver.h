#pragma once
// Documents handed to the program while it runs. The desktop hands a document over by starting the program again
// with it; that start finds the running program through a local socket in a folder that only this user can enter,
// passes its documents over and ends. A start that finds no program there listens in its turn.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QLocalServer;
class QLocalSocket;

namespace platform {

// The socket through which starts with the same key meet; empty when no folder is safe to use (then every start
// runs as its own program). Its folder follows from the user alone, never from the environment: two starts for one
// preferences folder meet whatever their environments say. It is the session's runtime folder of the user
// (/run/user/<uid>) when that is the user's alone, else a folder of the program's own in /tmp.
QString handOverSocketPath(const QByteArray& key);
// The same with other folders in place of /run/user/<uid> and /tmp.
QString handOverSocketPath(const QByteArray& key, const QString& sessionFolder, const QString& temporaryFolder);

class DocumentHandOver : public QObject {
    Q_OBJECT
public:
    // Bounds of one message; a start with more documents sends several messages.
    static constexpr int kMaxDocuments = 128;
    static constexpr qint64 kMaxBytes = 1 << 20;
    // Bounds of what the running program holds for later starts at once: the connections, and the bytes of
    // messages still arriving together with those taken but not yet handed on. A connection beyond them is
    // closed unconfirmed, and its start opens its documents itself.
    static constexpr int kMaxConnections = 16;
    static constexpr qint64 kMaxWaitingBytes = 4 * kMaxBytes;

    enum class Outcome {
        HandedOver, // a running program took every document: this start ends
        Listening,  // no program ran: this start is the running program and takes later starts' documents
        Alone,      // no program to hand to and none could listen: this start runs as its own program
        Unanswered, // a running program took the connection but did not confirm within the time limit
    };

    explicit DocumentHandOver(QObject* parent = nullptr);
    ~DocumentHandOver() override;

    // Hands `documents` (absolute paths; none for a start without a document) to the program listening at
    // socketPath, or listens there when no program does. Of starts that run at the same time, exactly one
    // listens. A socket left by a program that ended without closing it is replaced. What a running program
    // took is removed from `documents`: should that program end before it confirms, this start opens the rest.
    Outcome start(const QString& socketPath, QStringList& documents);

    // Stops taking documents: a start from now on finds no program here.
    void close();

    // While quitting() answers true the program is ending, and whatever it took now could be closed by the quit
    // at once: a start that arrives meanwhile makes it stop taking documents (close()), unconfirmed, so that the
    // start takes its place and opens its documents itself.
    void setQuitting(std::function<bool()> quitting);

    // The quit was cancelled and the program goes on: having stopped for that quit, it takes documents again,
    // unless a start took its place meanwhile (then both run, each for itself).
    void quitCancelled();

    // How long a connected start may take to send its whole message, and how long a start waits for the
    // running program to confirm it (only the tests of these limits shorten them).
    void setTimeLimits(int readMilliseconds, int answerMilliseconds);

    // The message that carries these documents, as a start sends it.
    static QByteArray message(const QStringList& documents);

    // While held (by as many release() as hold() calls), messages that arrive wait as they wait for a receiver
    // at work, within the same bounds, and are handed on once the last hold is released: the work of the start's
    // own documents (an alert for a missing one) holds them as a receiver's work does.
    void hold();
    void release();

signals:
    // A later start handed these documents over; none when it was started without a document. One message at a
    // time, in the order they came, never within a receiver's work: what arrives while a receiver is still at
    // work (an alert waits for its answer in an event loop of its own) waits until it has returned.
    void documentsHandedOver(const QStringList& documents);

private:
    enum class Sent { Confirmed, Closed, Unanswered };
    Sent send(QLocalSocket& socket, const QStringList& documents);
    bool listen(const QString& socketPath);
    void stopForQuit();
    void accept();
    void read(QLocalSocket* socket);
    void drop(QLocalSocket* socket);
    void deliver();
    qint64 waitingBytes() const;

    struct Message {
        QStringList documents;
        qint64 bytes = 0;
    };

    QLocalServer* m_server = nullptr;
    QString m_socketPath;         // where it listens, or listened
    bool m_stoppedForQuit = false; // it stopped listening for a quit that may yet be cancelled
    int m_readLimit = 10000;
    int m_answerLimit = 30000;
    std::function<bool()> m_quitting;
    // The connections whose message is still arriving, with what has arrived of it.
    QHash<QLocalSocket*, QByteArray> m_connections;
    // Messages taken and confirmed, not yet handed on, and their bytes (kept as a sum: a flood of small messages
    // would otherwise make each read count them all).
    QList<Message> m_queue;
    qint64 m_queuedBytes = 0;
    int m_holds = 0; // hold() calls not yet released, and a delivery under way
};

} // namespace platform
