#pragma once
// The one way the program talks to web servers. Every request goes through here, so that they all share one
// configuration: certificates always verified (tests add their own CA through config(), nothing ever ignores
// TLS errors), total time limits measured by our own timer, and one classification of the outcome (NetResult.h).
//
// Usage:
//   // an address on the maker's web server, values percent-encoded:
//   QUrl url = network::serverUrl("/pads/getversion.php", network::makeQuery({{"sku", product::id()}, {"os", os}}));
//
//   // asynchronous GET owned by a window or object; destroying the owner aborts it and delivers nothing:
//   network::Options options;
//   options.timeLimitMs = 60000;
//   network::Reply* reply = network::get(this, url, options);
//   connect(reply, &network::Reply::finished, this, [this](const network::Result& r) {
//       if (r.isSuccess()) use(r.text()); else if (!r.isHttpReply()) ... });
//
//   // streaming download: chunks arrive through received(), result.body stays empty:
//   options.stream = true;  options.followRedirects = false;  // to see 3xx replies and their Location
//   connect(reply, &network::Reply::received, this, [](qint64 before, qint64 total, const QByteArray& chunk) {...});
//
//   // synchronous form post (holds the caller until the reply or the time limit; the rest of the program runs
//   // on, and a window that must take no input meanwhile sees to that itself):
//   options.timeLimitMs = 10000;
//   network::Result r = network::waitFor(network::post(nullptr, url, "multipart/form-data; boundary=" + b, body, options));
//
// A Reply delivers finished() exactly once, unless abort() was called or its owner went first, and deletes itself
// afterwards: keep a QPointer<network::Reply> to abort a pending one, never a plain pointer.

#include "network/NetResult.h"
#include "network/Product.h"
#include "network/ServerUrl.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSslCertificate>
#include <QTimer>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

namespace network {

// What tests replace. Product code only reads it.
struct Config {
    // "https://host[:port]" of the maker's web server; empty means the build setting VIMBREL_SERVER_HOST.
    QUrl serverBase;
    // Certificate authorities trusted in addition to the system's (tests: their own CA; product: none).
    QList<QSslCertificate> extraCaCertificates;
    // Maps the time limit in milliseconds that a request to url asks for to the one in force; null keeps it.
    // Tests shorten it for the one request whose time-out they wait for, never for replies meant to arrive.
    std::function<int(const QUrl& url, int requestedMs)> timeLimit;
    // Maps a requested body ceiling in bytes to the one in force; null keeps it (tests lower it).
    std::function<qint64(qint64 requestedBytes)> sizeLimit;
};

Config& config();
// Back to the product's configuration.
void resetConfig();

// The maker's web server: "https://" + the configured host (and port, when given).
QUrl serverBase();
// An address on the maker's web server.
QUrl serverUrl(const QString& path, const QUrlQuery& query = QUrlQuery());
// Whether url is an https address on the maker's web server.
bool isServerUrl(const QUrl& url);

// The ceiling of a collected reply whose request names none of its own. Each reader sets the ceiling that fits
// what its reply is: a reply inside its ceiling still costs work on the window thread in proportion to its size
// (a page is parsed and laid out, a list becomes rows), so each ceiling stays near what the server really sends.
inline constexpr qint64 kCollectedBodyBytes = 4 * 1024 * 1024;
// A page (version history, licence agreement): real pages are tens of KB of text, and may carry screenshots inline,
// hundreds of KB each. What a page costs to show is bounded by what it holds (pagecontent::kMaxContent), not by
// its bytes; these bound what it holds in memory. A longer page shows its start (Options::cutAtCeiling).
inline constexpr qint64 kPageBodyBytes = 4 * 1024 * 1024;

struct Options {
    // Total time for the whole request, from sending to the last byte; 0: no limit of our own.
    int timeLimitMs = 0;
    // Follow 3xx replies (never from https to http); one that cannot be followed (no usable Location, to http,
    // a loop) arrives as its 3xx status without a body. false delivers every 3xx as it is, with its Location
    // header and body.
    bool followRedirects = true;
    // Only to the same scheme, host and port (the page views); implies followRedirects.
    bool sameServerRedirectsOnly = false;
    // Deliver the body in chunks through Reply::received instead of collecting it in Result::body.
    bool stream = false;
    // A body larger than this ends the request with Failure::TooLarge (unless cutAtCeiling), before any byte
    // beyond it is kept or handed on; one that announces a larger length is refused at its first byte, before any
    // of it is kept or handed on. A collected body is held in one buffer sized once (the announced length, else
    // this ceiling) that never grows, so a big reply does not hold two copies while a bigger buffer replaces a
    // smaller one; when that buffer cannot be had, the request ends with Failure::TooLarge too. A streamed body with an
    // announced length ends at that length (the client reads no further).
    // Every reader sets the ceiling that fits its reply; the default only bounds the rest.
    qint64 maxBodyBytes = kCollectedBodyBytes;
    // A collected body past maxBodyBytes arrives as a reply of its first maxBodyBytes bytes, marked Result::cut,
    // instead of Failure::TooLarge: the request ends as soon as those are in (announced length) or once a byte past
    // them comes. A body of exactly maxBodyBytes arrives whole.
    bool cutAtCeiling = false;
    // Extra request headers, set as given.
    QList<QPair<QByteArray, QByteArray>> headers;
};

class Reply : public QObject {
    Q_OBJECT
public:
    ~Reply() override;
    // Stops the request; nothing more is delivered and the reply deletes itself.
    void abort();
    QUrl url() const { return m_url; }

signals:
    // A chunk of the body: bytes received before it, the announced body length (-1 when unknown), the chunk.
    void received(qint64 before, qint64 total, const QByteArray& chunk);
    // The status line and headers are in, before any of the body: the HTTP status and the announced body length
    // (-1 when unknown), so that a streaming reader can judge the body before it arrives.
    void headersReceived(int status, qint64 total);
    // The outcome, once; the reply deletes itself after this signal.
    void finished(const network::Result& result);

private:
    friend Reply* send(QObject*, const QByteArray&, const QUrl&, const QByteArray&, const QByteArray&,
                       const Options&);
    Reply(QObject* owner, QNetworkReply* reply, const Options& options);
    void onReadyRead();
    void onFinished();
    void onTimeout();
    void detach();
    void deliver(Result result);
    void refuseAsTooLarge();
    // The HTTP reply as it stands, with the body collected so far.
    Result httpReply();
    void endWith(Failure failure);

    QPointer<QNetworkReply> m_reply;
    QTimer m_timer;
    Options m_options;
    QUrl m_url;
    QByteArray m_body;
    qint64 m_received = 0;
    qint64 m_maxBody = 0; // maxBodyBytes as in force
    bool m_done = false;
};

// Sends a request. owner (may be null) bounds the reply's life: when the owner goes, the request is aborted
// and nothing is delivered.
Reply* send(QObject* owner, const QByteArray& method, const QUrl& url, const QByteArray& contentType,
            const QByteArray& body, const Options& options = Options());
Reply* get(QObject* owner, const QUrl& url, const Options& options = Options());
Reply* post(QObject* owner, const QUrl& url, const QByteArray& contentType, const QByteArray& body,
            const Options& options = Options());

// Waits for the reply in a local event loop, and answers its result (Failure::Aborted when it was aborted or
// its owner went first). Everything runs meanwhile as at any other time: paints, timers, other requests and
// what the user does in any window. A window that must take no input meanwhile sees to that itself.
Result waitFor(Reply* reply);

// The one access manager, created on first use in the GUI thread.
QNetworkAccessManager& manager();

} // namespace network
