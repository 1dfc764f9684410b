/*
 * Lets tests change the network layer's per-request time limit, and wait past a server delay by
 * sending a "/witness" request with that delay and waiting for its reply.
 */
#include "support/TimeLimits.h"

#include "support/TestHttpsServer.h"

#include "network/Network.h"

#include <QSignalSpy>

namespace testsupport {

void shortenTimeLimit(const QString& path, int ms)
{
    network::config().timeLimit = [path, ms](const QUrl& url, int requested) {
        // Matches the URL's whole path exactly, without the query, so "/a/" does not match "/a";
        // every other request keeps the limit the caller asked for.
        return url.path() == path ? ms : requested;
    };
}

void keepTimeLimits()
{
    network::config().timeLimit = nullptr;
}

bool waitPastServerDelay(TestHttpsServer& server, int delayMs)
{
    const QString path = QStringLiteral("/witness");
    server.setRoute(path, ServerRoute{.body = "seen", .delayMs = delayMs});
    network::Reply* witness = network::get(nullptr, network::joinUrl(server.baseUrl(), path));
    QSignalSpy answered(witness, &network::Reply::finished);
    return answered.wait(kReplyWaitMs);
}

} // namespace testsupport
