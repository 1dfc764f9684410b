#include "support/SupportFormPost.h"

#include "network/Network.h"
#include "support/SupportForm.h"
#include "support/WindowInputDrop.h"

namespace support {

FormPostReply postForm(QWidget* postingWindow, const QString& path, const QByteArray& body,
                       const QString& boundary) {
    network::Options options;
    options.timeLimitMs = kFormPostTimeLimitMs;
    options.maxBodyBytes = kFormReplyBytes;
    const WindowInputDrop busy(postingWindow);
    const network::Result result = network::waitFor(
        network::post(nullptr, network::serverUrl(path), formContentType(boundary), body, options));
    FormPostReply reply;
    // Whatever its status, an HTTP reply carries the server's answer; anything below HTTP is no answer.
    reply.replied = result.isHttpReply();
    if (reply.replied)
        reply.content = result.body;
    return reply;
}

} // namespace support
