#pragma once
// Keeps the program from quitting while a job must first run to its end: a form post waiting for its reply,
// and the outcome that the window then shows. A quit asked for meanwhile, in whatever way (the quit command,
// the quit after a finished installer download, the session ending, the last window closing), would reach the
// window that waits, which refuses to close, and Qt drops a quit that a window refuses. Held here instead, it is
// asked again once the last hold has ended, and then closes the windows as any quit does: an unsaved document
// can still stop it.
//
//     const QuitHold quitWaits;
//     ...post, wait for the reply, show the outcome...

class QuitHold {
public:
    QuitHold();
    ~QuitHold();
    QuitHold(const QuitHold&) = delete;
    QuitHold& operator=(const QuitHold&) = delete;

    // True while a hold lives.
    static bool holding();
};
