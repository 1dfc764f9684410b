#include "support/RatingRequest.h"

#include "network/Network.h"

namespace {

constexpr int kReadTimeLimitMs = 60'000;
// The rating summary is one short line ("4.46;1234"); the ceiling also holds an error page.
constexpr qint64 kRatingReplyBytes = 64 * 1024;

} // namespace

RatingRequest::RatingRequest(QObject* parent)
    : QObject(parent) {}

void RatingRequest::get(const QUrl& url) {
    if (m_reply)
        m_reply->abort();
    network::Options options;
    options.timeLimitMs = kReadTimeLimitMs;
    options.maxBodyBytes = kRatingReplyBytes;
    m_reply = network::get(this, url, options);
    connect(m_reply, &network::Reply::finished, this, [this, url](const network::Result& result) {
        if (result.isSuccess())
            emit contentReceived(url.toString(), result.status, result.text());
    });
}
