#pragma once
// What Qt does not give us directly, behind small functions. Linux forms are implemented here; the Windows and
// macOS forms follow what the program expects of them.

#include <QString>

namespace platform {

// The per-user folder that holds application preferences ($XDG_CONFIG_HOME or ~/.config on Linux).
QString preferencesBaseFolder();

// Whether the desktop shows a dark colour scheme.
bool isDarkMode();

// The operating system's name and version, or "Unknown".
QString osVersionText();

// Where a file or folder shipped with the program lies: beside the program while it runs from its build
// folder, or in <prefix>/share/vimbrel when installed to <prefix>/bin. Answers the place beside the program
// when neither exists.
QString shippedPath(const QString& programFolder, const QString& name);

// Gives memory the program has freed back to the system. The GNU C library keeps what a worker thread frees in that
// thread's own arena, where it would stay counted against the program; elsewhere this does nothing.
void releaseFreedMemory();

// Large blocks (128 KiB and more) come from the system and go back to it as soon as they are freed. The GNU C library
// otherwise raises that size after each large block freed, and the next ones land in the heap of the thread that asks
// for them, where small blocks that stay keep them held: a page's layout on a worker thread left some 10 MB so.
// Elsewhere this does nothing.
void returnLargeBlocksWhenFreed();

} // namespace platform
