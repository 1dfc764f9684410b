#pragma once
// Time in tests. A test never depends on the machine being fast: it waits for what it expects (QTRY_*,
// QSignalSpy::wait) for as long as a loaded machine running the sanitized build may need, and every request
// meant to be answered keeps the time limit the program gives it. Only the case that waits for a time-out itself
// (a server that stalls or never answers) shortens a limit, and only for the requests that must run out:
//
//     if (stall)
//         testsupport::shortenTimeLimit(kPath, 400); // requests to kPath only; every other keeps its own
//     ...
//     testsupport::keepTimeLimits(); // before sending to kPath again, now meant to succeed
//
//     QVERIFY(spy.wait(testsupport::kReplyWaitMs));
//
// resetFixture() also ends a shortened limit. A check that a late reply comes to nothing waits for a witness
// instead of a fixed time: QVERIFY(testsupport::waitPastServerDelay(server, 400)).

#include <QString>

namespace testsupport {

class TestHttpsServer;

// The longest a test waits for a reply, a signal or a state that is meant to come. Only a failing test waits
// this long, so it is generous.
inline constexpr int kReplyWaitMs = 30'000;

// From now on requests whose path is path (on any server) run out after ms milliseconds.
void shortenTimeLimit(const QString& path, int ms);
// Every request keeps the time limit the program gives it again.
void keepTimeLimits();

// Waits until whatever the server sends delayMs after a request it already holds would have reached this process:
// a witness request, answered after the same delay, is sent now and waited for. It shows in the server's log
// under the path "/witness".
bool waitPastServerDelay(TestHttpsServer& server, int delayMs);

} // namespace testsupport
