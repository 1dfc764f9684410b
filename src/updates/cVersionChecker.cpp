#include "updates/cVersionChecker.h"

#include "app/Interface.h"
#include "app/Main.h"
#include "app/SafeFile.h"
#include "app/Seams.h"
#include "network/Network.h"
#include "texts/Texts.h"
#include "updates/Dlg_Progress.h"
#include "updates/Dlg_VersionHistory.h"
#include "updates/VersionCheckRules.h"

#include <QLabel>
#include <QProgressBar>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

namespace {

namespace CU = texts::kCheckForUpdates;
namespace GS = texts::GenericStrings;
namespace SB = texts::kStandardButtons;

const QByteArray kUserAgent =
    QByteArrayLiteral("Mozilla/5.0 (Windows NT 6.1; WOW64; Trident/7.0; AS; rv:11.0) like Gecko");
const QString kOperatingSystem = QStringLiteral("win");
constexpr int kTimeLimitMs = 60 * 1000;
// A version text or an installer's address is one short line; a longer answer is none of the server's.
constexpr qint64 kMaxTextReply = 64 * 1024;
// An installer announces its length and ends there; one that announces none ends here at the latest, rather
// than filling the disk until the user cancels.
constexpr qint64 kMaxInstallerBytes = 4LL * 1024 * 1024 * 1024;
// The first bytes of an installer reply, kept besides the file for the reply test of a tiny body.
constexpr qint64 kReplyTestBytes = 64;
constexpr int kMaxRedirections = 10;

QPointer<cVersionChecker> s_running;

int timeLimitMs(const QUrl& url)
{
    const auto& limit = network::config().timeLimit;
    return limit ? limit(url, kTimeLimitMs) : kTimeLimitMs;
}

// A fixed address of the maker's server, made secure, with its query.
QUrl serverAddress(const QString& path, const QUrlQuery& query)
{
    const QUrl fixed(updates::makeSecure(network::serverUrl(path).toString()));
    return network::joinUrl(fixed, path, query);
}

bool isSuccessStatus(int status)
{
    return status >= 200 && status <= 299;
}

} // namespace

cVersionChecker::cVersionChecker()
{
    m_stall = new QTimer(this);
    m_stall->setSingleShot(true);
    connect(m_stall, &QTimer::timeout, this, &cVersionChecker::onStall);
}

cVersionChecker::~cVersionChecker()
{
    dropReply();
    discardOutput();
}

cVersionChecker* cVersionChecker::running()
{
    return s_running;
}

bool cVersionChecker::isValidURL(const QString& text)
{
    return updates::isValidURL(text);
}

void cVersionChecker::Check(const QString& sku, const QString& appName, bool manual)
{
    if (s_running && s_running != this) {
        // Two checks would share one progress window and one installer file: the running one goes on alone,
        // and the user's command becomes its own.
        if (manual)
            s_running->takeOver();
        m_ended = true;
        deleteLater();
        return;
    }
    s_running = this;
    mAppName = appName;
    mSKU = sku;
    mManual = manual;
    mStage = 0;
    const QUrl address = serverAddress(QStringLiteral("/pads/getversion.php"),
                                       network::makeQuery({{QStringLiteral("sku"), mSKU},
                                                           {QStringLiteral("os"), kOperatingSystem}}));
    if (mManual)
        showChecking();
    send(address);
}

void cVersionChecker::takeOver()
{
    // A window on screen (a manual check's, a download's) only comes forward. Otherwise the check still waits
    // for the server (the daily silent one): from now on it shows its progress and reports every outcome, as
    // if the user had started it.
    if (Dlg_Progress* progress = Dlg_Progress::openInstance()) {
        progress->Show();
        return;
    }
    mManual = true;
    showChecking();
}

// --- requests --------------------------------------------------------------------------------------------------

void cVersionChecker::send(const QUrl& url)
{
    network::Options options;
    options.headers.append({QByteArrayLiteral("User-Agent"), kUserAgent});
    if (mStage < 2) {
        options.timeLimitMs = kTimeLimitMs;
        options.maxBodyBytes = kMaxTextReply;
    } else {
        // Redirections are judged here (HTTPS only, at most ten); the body goes to the file as it arrives;
        // only silence counts against a download, so a slow but steady one goes on.
        options.followRedirects = false;
        options.stream = true;
        options.maxBodyBytes = kMaxInstallerBytes;
        // The installer's bytes as the server holds them, so that their count matches the announced length.
        options.headers.append({QByteArrayLiteral("Accept-Encoding"), QByteArrayLiteral("identity")});
        m_status = 0;
        m_total = -1;
        m_received = 0;
        m_body.clear();
        m_stall->start(timeLimitMs(url));
    }
    network::Reply* reply = network::get(this, url, options);
    m_reply = reply;
    connect(reply, &network::Reply::headersReceived, this, &cVersionChecker::onHeaders);
    connect(reply, &network::Reply::received, this, &cVersionChecker::onChunk);
    connect(reply, &network::Reply::finished, this, &cVersionChecker::onFinished);
}

void cVersionChecker::dropReply()
{
    m_stall->stop();
    if (network::Reply* reply = m_reply.data())
        reply->abort(); // delivers nothing more, so it is never taken for a connection error
    m_reply.clear();
}

void cVersionChecker::onHeaders(int status, qint64 total)
{
    if (mStage != 2)
        return;
    m_stall->start(timeLimitMs(m_reply ? m_reply->url() : QUrl()));
    m_status = status;
    m_total = total;
}

void cVersionChecker::onChunk(qint64 before, qint64 total, const QByteArray& chunk)
{
    if (mStage != 2 || m_ended)
        return;
    m_stall->start(timeLimitMs(m_reply ? m_reply->url() : QUrl()));
    if (isSuccessStatus(m_status)) {
        Event_ReceivingProgressed(before, total, chunk);
        return;
    }
    if (downloadCancelled()) {
        cancelDownload();
        return;
    }
    // The page of a redirection or of a failure: kept for its link, never written.
    if (m_body.size() < kMaxTextReply)
        m_body += chunk.left(kMaxTextReply - m_body.size());
}

void cVersionChecker::onFinished(const network::Result& result)
{
    m_stall->stop();
    m_reply.clear();
    if (m_ended)
        return;
    if (result.failure == network::Failure::TooLarge) {
        failedReply();
        return;
    }
    if (!result.isHttpReply()) {
        Event_Error(static_cast<int>(result.failure));
        return;
    }
    if (mStage == 2)
        installerFinished(result);
    else
        Event_ContentReceived(result.url, result.status, result.text());
}

void cVersionChecker::onStall()
{
    if (!m_reply || m_ended)
        return;
    dropReply();
    Event_Error(static_cast<int>(network::Failure::TimedOut));
}

bool cVersionChecker::downloadCancelled() const
{
    const Dlg_Progress* progress = Dlg_Progress::openInstance();
    return !progress || progress->isCancelled;
}

void cVersionChecker::cancelDownload()
{
    // The user's Cancel, seen at the chunk after it: this chunk is not written, nothing is kept and nothing is
    // reported.
    dropReply();
    closeProgress();
    discardOutput();
    end();
}

// --- outcomes ---------------------------------------------------------------------------------------------------

void cVersionChecker::Event_Error(int errorNumber)
{
    if (m_ended)
        return;
    discardOutput();
    if (mManual || mStage > 0) {
        closeProgress();
        Interface_ShowError(texts::fill(CU::kErrorContactingServer(), {product::makerName()}),
                            GS::kError() + QStringLiteral(" #") + QString::number(errorNumber));
    }
    end();
}

void cVersionChecker::Event_ContentReceived(const QUrl&, qint64 status, const QString& content)
{
    if (m_ended)
        return;
    if (updates::replyFails(status, content)) {
        failedReply();
        return;
    }
    if (mStage == 1)
        downloadLinkStage(content);
    else
        versionStage(content);
}

void cVersionChecker::Event_ReceivingProgressed(qint64 bytesReceived, qint64 totalBytes, const QByteArray& newData)
{
    if (mStage != 2 || m_ended)
        return;
    if (downloadCancelled()) {
        cancelDownload();
        return;
    }
    Dlg_Progress* progress = Dlg_Progress::openInstance();
    const qint64 done = bytesReceived + newData.size();
    progress->UpdateStatus(CU::kStatusDownloadingNewVersion(), totalBytes, done);
    if (m_received < kReplyTestBytes)
        m_body += newData.left(kReplyTestBytes - m_received);
    m_received = done;
    // The first write the folder or the disk refuses ends the download: reading on to the announced end would
    // only be thrown away.
    if (mOutputStream && !safefile::writeWhole(*mOutputStream, newData))
        failedWrite();
}

QString cVersionChecker::GetSaveFolder(const QString& fileName)
{
    seams::FileDialogRequest request;
    request.save = true;
    request.title = SB::kSaveBtn();
    request.prompt = SB::kSaveAsBtn();
    request.suggestedName = fileName;
    request.initialFolder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return seams::fileDialog(request);
}

void cVersionChecker::failedReply()
{
    discardOutput();
    // Only a silent check's version query fails without a word: a later check tries again.
    if (mManual || mStage > 0) {
        closeProgress();
        Interface_ShowError(CU::kErrorCorruptData(), QString());
    }
    end();
}

// --- stage 0: the version ----------------------------------------------------------------------------------------

void cVersionChecker::versionStage(const QString& content)
{
    if (mManual) {
        // The user's Cancel only counts for an answer that got this far: a failure is still reported.
        const Dlg_Progress* progress = Dlg_Progress::openInstance();
        const bool cancelled = progress && progress->isCancelled;
        closeProgress();
        if (cancelled) {
            end();
            return;
        }
    }
    const std::optional<updates::VersionNumbers> server = updates::parseVersionReply(content);
    if (!server) {
        // A portal page is no version, and so no proof that this one is the latest.
        failedReply();
        return;
    }
    const Main* app = App();
    const updates::VersionNumbers running =
        app ? updates::VersionNumbers{app->Version.major, app->Version.minor, app->Version.fix}
            : updates::VersionNumbers{};
    if (!updates::isNewer(running, *server)) {
        if (mManual) {
            Interface_ShowMessage(0, GS::kCaution(), texts::fill(CU::kVersionUpToDate(), {mAppName}),
                                  texts::fill(CU::kVersionUpToDateCommentShort(), {mAppName}), SB::kOkBtn(),
                                  QString(), QString(), false, false, nullptr, false);
        }
        end();
        return;
    }
    // The reply as received, line end and all, is what the question and the news window show.
    askAboutUpdate(content, updates::versionText(running));
}

void cVersionChecker::askAboutUpdate(const QString& serverVersion, const QString& runningVersion)
{
    for (;;) {
        const int answer = Interface_ShowMessage(
            3, GS::kCaution(), texts::fill(CU::kFreeUpgradeAvailable(), {serverVersion, runningVersion}),
            QString(), SB::kDownloadBtn(), SB::kNotYetBtn(), SB::kWhatsNewBtn(), true, true, nullptr, false);
        if (answer == 1) {
            requestDownloadLink();
            return;
        }
        if (answer != 2)
            break;
        (new Dlg_VersionHistory(SB::kWhatsNewBtn(), mSKU, runningVersion, serverVersion))->ShowModal();
    }
    end();
}

// --- stage 1: the installer's address ----------------------------------------------------------------------------

void cVersionChecker::requestDownloadLink()
{
    mStage = 1;
    send(serverAddress(QStringLiteral("/pads/download.php"),
                       network::makeQuery({{QStringLiteral("sku"), mSKU},
                                           {QStringLiteral("lang"), texts::Version::kLanguageCode()},
                                           {QStringLiteral("os"), kOperatingSystem}})));
}

void cVersionChecker::downloadLinkStage(const QString& content)
{
    // The link is the reply as received, line end and all; the request encodes what it cannot carry as it is.
    const QString& link = content;
    const std::optional<QUrl> url = updates::installerAddress(link);
    if (!url) {
        failedReply();
        return;
    }
    mStage = 2;
    // The window tells what is under way while the user chooses the place, and goes with a cancelled dialog.
    Dlg_Progress* progress = showProgress();
    progress->ShowCancelButton(true);
    progress->setWindowTitle(texts::fill(CU::kUpdateTitle(), {mAppName}));
    progress->ST_Status()->setText(CU::kStatusDownloadingNewVersion());
    mFileName = updates::installerFileName(link);
    mFile = GetSaveFolder(mFileName);
    if (m_ended)
        return;
    if (mFile.isEmpty()) {
        closeProgress();
        end();
        return;
    }
    if (!openOutput())
        return;
    if (Dlg_Progress* open = Dlg_Progress::openInstance()) {
        open->ProgressBar1()->setValue(0);
        open->ProgressBar1()->setMaximum(100);
    }
    m_hops = 0;
    send(*url);
}

// --- stage 2: the installer --------------------------------------------------------------------------------------

bool cVersionChecker::openOutput()
{
    discardOutput();
    mOutputStream = new QSaveFile(mFile, this);
    // Unbuffered: each chunk reaches the file as it arrives, so a refused write shows at its own chunk. A
    // buffered tail would reach it only in commit(), which keeps the file even when that last write fails.
    if (mOutputStream->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return true;
    failedWrite();
    return false;
}

void cVersionChecker::failedWrite()
{
    const QString reason = mOutputStream ? mOutputStream->errorString() : QString();
    dropReply();
    discardOutput();
    closeProgress();
    Interface_ShowFileNotWritten(mFile, reason);
    end();
}

void cVersionChecker::discardOutput()
{
    if (!mOutputStream)
        return;
    mOutputStream->cancelWriting();
    delete mOutputStream;
    mOutputStream = nullptr;
}

void cVersionChecker::installerFinished(const network::Result& result)
{
    if (result.status >= 300 && result.status <= 399) {
        // Like every reply, a redirection first passes the reply test: one with an empty body has failed.
        if (updates::replyFails(result.status, QString::fromUtf8(m_body)) || !followRedirection(result))
            failedReply();
        return;
    }
    // Whole means: a 2xx reply that is not the server's error text, exactly as long as announced; without an
    // announced length only a chunked body has an end of its own, one that simply stops may have been cut.
    const bool announced = m_total >= 0;
    const bool whole = announced ? m_received == m_total
                                 : result.header("Transfer-Encoding").toLower().contains("chunked");
    if (!isSuccessStatus(result.status) || !whole
        || (m_received <= kReplyTestBytes && updates::replyFails(result.status, QString::fromUtf8(m_body)))) {
        failedReply();
        return;
    }
    closeProgress();
    if (!mOutputStream || !mOutputStream->commit()) {
        failedWrite();
        return;
    }
    delete mOutputStream;
    mOutputStream = nullptr;
    Interface_ShowMessage(0, GS::kWarning(), texts::fill(CU::kDownloadSuccessful(), {mAppName}),
                          texts::fill(CU::kDownloadSuccessfulComment(), {mAppName}), SB::kOkBtn(), QString(),
                          QString(), false, false, nullptr, false);
    end();
    seams::quit();
}

bool cVersionChecker::followRedirection(const network::Result& result)
{
    if (++m_hops > kMaxRedirections)
        return false;
    QString target = QString::fromUtf8(result.header("Location")).trimmed();
    if (!updates::isValidURL(target))
        target = updates::redirectTargetFromBody(QString::fromUtf8(m_body));
    const std::optional<QUrl> url = updates::installerAddress(target);
    if (!url)
        return false;
    // The file starts again empty for the new reply; the bar moves on with the new reply's counts.
    if (openOutput())
        send(*url);
    return true;
}

// --- the progress window and the end -----------------------------------------------------------------------------

Dlg_Progress* cVersionChecker::showProgress()
{
    const Main* app = App();
    Dlg_Progress* progress = Dlg_Progress::ImplicitInstance(app ? app->loanWindowInUse() : nullptr);
    progress->Show();
    return progress;
}

void cVersionChecker::showChecking()
{
    Dlg_Progress* progress = showProgress();
    progress->ST_Status()->setText(CU::kCheckingForUpdates());
    progress->ShowCancelButton(true);
}

void cVersionChecker::closeProgress()
{
    if (Dlg_Progress* progress = Dlg_Progress::openInstance())
        progress->Close();
}

void cVersionChecker::end()
{
    if (m_ended)
        return;
    m_ended = true;
    dropReply();
    discardOutput();
    if (s_running == this)
        s_running.clear();
    deleteLater();
}
