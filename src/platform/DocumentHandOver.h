#pragma once
// Documents handed to the program while it runs. The desktop hands a document over by starting the program again
// with it; that start finds the running program through a local socket in a folder that only this user can enter,
// passes its documents over and ends. A start that finds no program there listens in its turn.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

namespace platform {

// The socket through which starts with the same key meet, in the user's own runtime folder; empty when no
// folder is safe to use (then every start runs as its own program).
QString handOverSocketPath(const QByteArray& key);

class DocumentHandOver : public QObject {
    Q_OBJECT
public:
    // Bounds of one message; a start with more documents sends several messages.
    static constexpr int kMaxDocuments = 128;
    static constexpr qint64 kMaxBytes = 1 << 20;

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

    // How long a connected start may take to send its whole message, and how long a start waits for the
    // running program to confirm it (only the tests of these limits shorten them).
    void setTimeLimits(int readMilliseconds, int answerMilliseconds);

    // The message that carries these documents, as a start sends it.
    static QByteArray message(const QStringList& documents);

signals:
    // A later start handed these documents over; none when it was started without a document.
    void documentsHandedOver(const QStringList& documents);

private:
    enum class Sent { Confirmed, Closed, Unanswered };
    Sent send(QLocalSocket& socket, const QStringList& documents);
    bool listen(const QString& socketPath);
    void accept();

    QLocalServer* m_server = nullptr;
    int m_readLimit = 10000;
    int m_answerLimit = 30000;
};

} // namespace platform
