#pragma once
// One update check: asks the maker's server for the current version (stage 0), offers a newer one, asks for
// the installer's address (stage 1) and downloads the installer into the file the user chooses (stage 2),
// then quits so that the user can install it. Every check is a new object that nobody keeps: it lives while
// its work goes on and deletes itself after its last event. A manual check shows its progress and every
// outcome; a silent one shows nothing unless there is news or the download has begun. One check runs at a
// time.
//
// The installer is code the user will run, so only a whole file is ever kept: the body of a 2xx reply over
// HTTPS (every redirection too), exactly as long as announced, written through QSaveFile; every other ending
// leaves nothing under the chosen name, and a write the folder or disk refuses ends the download at once. The
// program never starts the file itself.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class Dlg_Progress;
class QSaveFile;
class QTimer;
namespace network {
class Reply;
struct Result;
}

class cVersionChecker : public QObject {
    Q_OBJECT
public:
    cVersionChecker();
    ~cVersionChecker() override;

    // Starts the check and returns once the version query is sent. While another check runs, a silent one is
    // dropped and a manual one is handed to the running check (takeOver()), which then reports to the user.
    void Check(const QString& sku, const QString& appName, bool manual);

    static bool isValidURL(const QString& text);

    // The check that is running, if any.
    static cVersionChecker* running();

    // The outcomes of the requests: a connection failure (its number), a whole text reply, a chunk of the
    // installer.
    virtual void Event_Error(int errorNumber);
    virtual void Event_ContentReceived(const QUrl& address, qint64 status, const QString& content);
    virtual void Event_ReceivingProgressed(qint64 bytesReceived, qint64 totalBytes, const QByteArray& newData);
    // Asks the user where to save the installer: the chosen file, or an empty path when cancelled.
    virtual QString GetSaveFolder(const QString& fileName);

    QString mSKU;
    qint64 mStage = 0; // 0 version query, 1 download link, 2 installer file
    QString mFileName;
    QString mFile;
    QSaveFile* mOutputStream = nullptr;
    QString mAppName;
    bool mManual = false;

private:
    void send(const QUrl& url);
    void dropReply();
    void onHeaders(int status, qint64 total);
    void onChunk(qint64 before, qint64 total, const QByteArray& chunk);
    void onFinished(const network::Result& result);
    void onStall();
    bool downloadCancelled() const;
    void cancelDownload();

    void takeOver();
    void failedReply();
    void versionStage(const QString& content);
    void askAboutUpdate(const QString& serverVersion, const QString& runningVersion);
    void requestDownloadLink();
    void downloadLinkStage(const QString& content);
    void installerFinished(const network::Result& result);
    bool followRedirection(const network::Result& result);
    bool openOutput();
    void discardOutput();
    void failedWrite();

    Dlg_Progress* showProgress();
    void showChecking();
    void closeProgress();
    void end();

    QPointer<network::Reply> m_reply;
    QTimer* m_stall = nullptr; // an installer reply that stays silent this long has failed
    int m_status = 0;          // of the pending installer reply, once its headers are in
    qint64 m_total = -1;       // its announced body length, -1 when none
    qint64 m_received = 0;     // its body bytes so far
    QByteArray m_body;         // the start of its body: a redirection's page, or the installer's first bytes
    int m_hops = 0;
    bool m_ended = false;
};
