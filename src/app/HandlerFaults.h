#pragma once
// Faults that an event handler lets through. The wrappers that run handlers from the event loop (window events,
// control events, menu commands and menu enabling) catch whatever a handler throws and hand it here, so that it
// never crosses the event loop and never goes unseen: the user gets the run-time fault message
// (Main::showRuntimeFault) with "[where]", a line end and the fault's kind.
//
// The message shows once the event being handled is done: a handler may fail while a list paints or sorts, or
// inside a focus change, where no dialog may open. Messages show one after the other, and a fault that is
// waiting or showing is not queued again. Handlers that run by themselves (painting, menu enabling) would fail
// again as soon as the message closes; their faults are shown once per run.

#include <QString>

namespace faults {

enum class Repeat { Always, OncePerRun };

// Call from inside a catch block: reports the exception being handled.
void showCaught(const QString& where, Repeat repeat = Repeat::Always);

// Runs f; when it throws, reports the fault and answers false.
template <class F> bool run(const QString& where, F&& f, Repeat repeat = Repeat::Always)
{
    try {
        f();
        return true;
    } catch (...) {
        showCaught(where, repeat);
    }
    return false;
}

} // namespace faults
