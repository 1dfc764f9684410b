#pragma once
// The loan window's changed mark: its document-modified state, which the save and close logic reads.

#include <QWidget>

namespace loanwindow {

// Sets the mark; a window already marked is left alone, so typing does not redo the window's title on each
// key.
inline void markChanged(QWidget* window)
{
    if (!window->isWindowModified())
        window->setWindowModified(true);
}

} // namespace loanwindow
