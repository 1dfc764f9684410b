#include "support/RatingRequest.h"

#include "network/Network.h"

namespace {

constexpr int kReadTimeLimitMs = 60'000;

} // namespace

RatingRequest::RatingRequest(QObject* parent)
    : QObject(parent) {}

void RatingRequest::get(const QUrl& url) {
    if (m_reply)
        m_reply->abort();
    network::Options options;
    options.timeLimitMs = kReadTimeLimitMs;
    options.maxBodyBytes = network::kShortReplyBytes;
    m_reply = network::get(this, url, options);
    connect(m_reply, &network::Reply::finished, this, [this, url](const network::Result& result) {
        if (result.isSuccess())
            emit contentReceived(url.toString(), result.status, result.text());
    });
}
