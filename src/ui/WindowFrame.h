#pragma once
// A top-level window's outer frame: its content plus the title bar and borders of the window manager. The
// preferences keep windows by their frames. Qt places a window by its frame (move) but sizes it by its content
// (resize), and learns the frame's margins only once the window manager has decorated the shown window; giving
// a frame's size to resize() grows the window by its decorations each time it is stored and applied again.
// Until a window's own margins are known, those of the last decorated window stand in for them.

#include <QMargins>
#include <QRect>

class QWidget;

namespace windowframe {

// The margins of the last decorated window seen in this run; none before one has been shown.
QMargins lastMargins();

// The window's outer frame: frameGeometry() once it is shown and decorated, else its content grown by
// lastMargins().
QRect frame(const QWidget* window);

// Gives the window this outer frame. A window not shown yet is sized from lastMargins(); once it is shown and
// its own margins turn out different, its content is sized again so that the frame keeps this size.
void setFrame(QWidget* window, const QRect& frame);

// Once the window is shown with its own decorations, a title bar that cannot be taken hold of on any screen
// (fitTitleBarOnScreen) moves the window onto the screen.
void keepTitleBarOnScreen(QWidget* window);

} // namespace windowframe
