#include "network/Network.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaMethod>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>

#include <algorithm>
#include <new>

namespace network {

namespace {

Config& configStore()
{
    static Config instance;
    return instance;
}

QPointer<QNetworkAccessManager> s_manager;

Failure failureOf(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return Failure::Refused;
    case QNetworkReply::HostNotFoundError:
        return Failure::HostNotFound;
    case QNetworkReply::SslHandshakeFailedError:
        return Failure::TlsRejected;
    case QNetworkReply::TimeoutError:
        return Failure::TimedOut;
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return Failure::Reset;
    default:
        return Failure::Other;
    }
}

// Whether a reply that carries an HTTP status arrived whole. Qt reports most statuses from 400 on as errors
// of their own (content, protocol-operation, server, even proxy codes); those replies are complete. The
// connection-level codes (below 100) and a malformed reply (ProtocolFailure) mean the reply broke off, except
// for a redirection that could not or must not be followed (no usable Location, to http, a loop), which is
// delivered as the 3xx reply it is.
bool isWholeHttpReply(QNetworkReply::NetworkError error, int status)
{
    if (error == QNetworkReply::NoError)
        return true;
    if (status >= 300 && status <= 399
        && (error == QNetworkReply::ProtocolUnknownError || error == QNetworkReply::InsecureRedirectError
            || error == QNetworkReply::TooManyRedirectsError))
        return true;
    return static_cast<int>(error) >= 100 && error != QNetworkReply::ProtocolFailure;
}

} // namespace

Config& config()
{
    return configStore();
}

void resetConfig()
{
    configStore() = Config();
}

QUrl serverBase()
{
    if (!configStore().serverBase.isEmpty())
        return configStore().serverBase;
    return QUrl(QStringLiteral("https://") + QStringLiteral(VIMBREL_SERVER_HOST));
}

QUrl serverUrl(const QString& path, const QUrlQuery& query)
{
    return joinUrl(serverBase(), path, query);
}

bool isServerUrl(const QUrl& url)
{
    return isOnServer(serverBase(), url);
}

QNetworkAccessManager& manager()
{
    if (!s_manager) {
        s_manager = new QNetworkAccessManager(QCoreApplication::instance());
        // Deleted while the application object still exists: as its child it would go only after the instance
        // is cleared, and closing the encrypted connections it keeps then warns from its worker thread.
        qAddPostRoutine([] { delete s_manager.data(); });
    }
    return *s_manager;
}

// --- Reply ---------------------------------------------------------------------------------------------------

Reply::Reply(QObject* owner, QNetworkReply* reply, const Options& options)
    : QObject(owner), m_reply(reply), m_options(options), m_url(reply->url())
{
    reply->setParent(this);
    const auto& sizeLimit = configStore().sizeLimit;
    m_maxBody = sizeLimit ? sizeLimit(options.maxBodyBytes) : options.maxBodyBytes;
    // The body is taken as it comes: the client holds at most this much of it when we lag, so no read brings
    // in more than that beyond the ceiling.
    reply->setReadBufferSize(1024 * 1024);
    connect(reply, &QNetworkReply::readyRead, this, &Reply::onReadyRead);
    connect(reply, &QNetworkReply::finished, this, &Reply::onFinished);
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
        if (m_done || !m_reply)
            return;
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        emit headersReceived(m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                             length.isValid() ? length.toLongLong() : -1);
    });
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &Reply::onTimeout);
    if (options.timeLimitMs > 0) {
        const auto& limit = configStore().timeLimit;
        m_timer.start(limit ? limit(m_url, options.timeLimitMs) : options.timeLimitMs);
    }
}

Reply::~Reply()
{
    // Aborting emits the network reply's signals at once: they must not reach a half-destroyed object.
    detach();
}

void Reply::detach()
{
    m_timer.stop();
    if (m_reply) {
        QNetworkReply* reply = m_reply;
        m_reply = nullptr;
        disconnect(reply, nullptr, this, nullptr);
        if (reply->isRunning())
            reply->abort();
        reply->deleteLater();
    }
}

void Reply::abort()
{
    if (m_done)
        return;
    m_done = true;
    detach();
    deleteLater();
}

void Reply::onReadyRead()
{
    if (m_done || !m_reply)
        return;
    const qint64 available = m_reply->bytesAvailable();
    if (available <= 0)
        return;
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    const qint64 total = length.isValid() ? length.toLongLong() : -1;
    const qint64 before = m_received;
    const bool cutting = m_options.cutAtCeiling && !m_options.stream;
    // An announced length beyond the ceiling is refused at once, before any byte is kept or handed on; without
    // one the ceiling ends the body at the first byte beyond it.
    if (!cutting && std::max(total, before + available) > m_maxBody) {
        refuseAsTooLarge();
        return;
    }
    // Cut at the ceiling: nothing beyond it is read.
    const qint64 wanted = cutting ? std::min(available, m_maxBody - before) : available;
    QByteArray chunk;
    try {
        if (m_options.stream) {
            chunk = m_reply->read(available);
        } else {
            // Sized once: growing step by step would hold the old and the new buffer together at every step.
            if (m_body.capacity() == 0)
                m_body.reserve(total >= 0 ? std::min(total, m_maxBody) : m_maxBody);
            m_body.resize(before + wanted);
        }
    } catch (const std::bad_alloc&) {
        // The memory for the body is not to be had: the request ends, not the program.
        refuseAsTooLarge();
        return;
    }
    if (m_options.stream) {
        m_received += chunk.size();
        emit received(before, total, chunk);
        return;
    }
    const qint64 read = wanted > 0 ? m_reply->read(m_body.data() + before, wanted) : 0;
    m_body.resize(before + std::max<qint64>(read, 0));
    m_received = m_body.size();
    // Nobody reads the chunks of a collected body as a rule: no copy of them unless asked for.
    static const QMetaMethod receivedSignal = QMetaMethod::fromSignal(&Reply::received);
    if (m_received > before && isSignalConnected(receivedSignal)) {
        const QPointer<Reply> self(this);
        emit received(before, total, m_body.sliced(before));
        if (!self || m_done)
            return;
    }
    // At the ceiling with more to come (announced, or already here): the reply is what it holds so far.
    if (cutting && m_received >= m_maxBody && (available > wanted || total > m_maxBody)) {
        Result result = httpReply();
        result.cut = true;
        if (!result.isHttpReply()) {
            refuseAsTooLarge();
            return;
        }
        deliver(std::move(result));
    }
}

Result Reply::httpReply()
{
    Result result;
    result.url = m_reply->url();
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return result;
    result.failure = Failure::None;
    result.status = status.toInt();
    result.headers = m_reply->rawHeaderPairs();
    // A body without an announced length had the whole ceiling set aside: the result keeps only its bytes.
    m_body.squeeze();
    result.body = std::move(m_body);
    return result;
}

void Reply::refuseAsTooLarge()
{
    m_body = QByteArray();
    endWith(Failure::TooLarge);
}

void Reply::onTimeout()
{
    if (m_done || !m_reply)
        return;
    endWith(Failure::TimedOut);
}

// Ends the request ourselves. The connection is closed before the failure is delivered: the client's own
// abort() would report it first and close afterwards, so a modal alert shown for the failure would hold the
// connection open until it is dismissed.
void Reply::endWith(Failure failure)
{
    Result result;
    result.url = m_reply->url();
    result.failure = failure;
    deliver(std::move(result));
}

void Reply::onFinished()
{
    if (m_done || !m_reply)
        return;
    // Bytes that arrived together with the end.
    if (m_reply->bytesAvailable() > 0)
        onReadyRead();
    if (m_done || !m_reply)
        return;

    const QNetworkReply::NetworkError error = m_reply->error();
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && isWholeHttpReply(error, status.toInt())) {
        deliver(httpReply());
        return;
    }
    Result result;
    result.url = m_reply->url();
    result.failure = error == QNetworkReply::NoError ? Failure::Other : failureOf(error);
    result.detail = m_reply->errorString();
    deliver(std::move(result));
}

void Reply::deliver(Result result)
{
    m_done = true;
    detach();
    QPointer<Reply> self(this);
    emit finished(result);
    if (self)
        deleteLater();
}

// --- requests ----------------------------------------------------------------------------------------------

Reply* send(QObject* owner, const QByteArray& method, const QUrl& url, const QByteArray& contentType,
            const QByteArray& body, const Options& options)
{
    QNetworkRequest request(url);
    if (!configStore().extraCaCertificates.isEmpty()) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.addCaCertificates(configStore().extraCaCertificates);
        request.setSslConfiguration(ssl);
    }
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    if (options.sameServerRedirectsOnly)
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    else if (options.followRedirects)
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    else
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (!contentType.isEmpty())
        request.setRawHeader("Content-Type", contentType);
    for (const auto& header : options.headers)
        request.setRawHeader(header.first, header.second);

    QNetworkReply* reply = nullptr;
    if (method == "GET")
        reply = manager().get(request);
    else
        reply = manager().sendCustomRequest(request, method, body);
    return new Reply(owner, reply, options);
}

Reply* get(QObject* owner, const QUrl& url, const Options& options)
{
    return send(owner, "GET", url, QByteArray(), QByteArray(), options);
}

Reply* post(QObject* owner, const QUrl& url, const QByteArray& contentType, const QByteArray& body,
            const Options& options)
{
    return send(owner, "POST", url, contentType, body, options);
}

Result waitFor(Reply* reply)
{
    Result result;
    result.failure = Failure::Aborted;
    if (reply == nullptr)
        return result;
    QEventLoop loop;
    QObject::connect(reply, &Reply::finished, &loop, [&](const Result& r) {
        result = r;
        loop.quit();
    });
    QObject::connect(reply, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
    return result;
}

} // namespace network
