#pragma once
// Pulls a saved window position back onto the screens as they are now. Both functions read the screen list
// afresh (seams::screens(), the main screen first) and keep no state.

#include <QRect>
#include <QtGlobal>

// Index of the first screen whose usable part holds (x, y); 0 when none does (or there is no screen).
qint64 Screen_IndexAt(qint64 x, qint64 y);

// Raises left and top to the usable area of the screen that holds the point (the main screen when none does);
// never lowers them. Answers whether the point, as it then stands, lies on a screen.
bool Screen_FitPosition(qint64& left, qint64& top);

// A window frame whose title bar (its top titleBarHeight pixels; 20 when that is 0 or less, not known yet)
// cannot be taken hold of on any screen, because too little of it lies in a screen's usable area, moved into
// the usable area of the screen that holds its top-left corner (the main screen when none does), as far as it
// fits. Any other frame comes back as it is.
QRect fitTitleBarOnScreen(const QRect& frame, int titleBarHeight);
