#pragma once
// Pulls a saved window position back onto the screens as they are now. Both functions read the screen list
// afresh (seams::screens(), the main screen first) and keep no state.

#include <QtGlobal>

// Index of the first screen whose usable part holds (x, y); 0 when none does (or there is no screen).
qint64 Screen_IndexAt(qint64 x, qint64 y);

// Raises left and top to the usable area of the screen that holds the point (the main screen when none does);
// never lowers them. Answers whether the point, as it then stands, lies on a screen.
bool Screen_FitPosition(qint64& left, qint64& top);
