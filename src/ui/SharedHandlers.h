#pragma once
// Small handler bodies that several windows bind under their own member names.

#include <QtGlobal>

class Picture;
class QColor;
class QPainter;
class QSize;
class QTableView;
class QWidget;

namespace shared {

// Draws the application icon stretched to fill the canvas exactly (never letter-boxed): appIcon when there is
// one (the application's stored icon), otherwise the default icon. With no picture at all it draws nothing.
void paintAppIcon(QPainter& g, const QSize& canvasSize, const Picture* appIcon);

// Draws the maker's logo at its own size in the top-left corner, the inverted form in dark mode (asked at
// every paint). A missing picture draws nothing.
void paintLogo(QPainter& g);

// The empty method and the empty control-event handler.
inline void doNothing() {}
template <class... Args> inline void ignoreEvent(Args&&...) {}

// The striped lists (the loan window's schedule, the knowledge base): fills the whole cell, #2E8AF7 on the
// selected row, else #F5F5F5 on even and #FFFFFF on odd rows (from 0; a row past the last counts as not
// selected), and answers true (background painted).
bool paintStripedRowBackground(const QTableView* list, QPainter& g, qint64 row);
// The text colour of a striped list's row: white on the selected row, black on the others.
QColor stripedRowTextColour(const QTableView* list, qint64 row);

// Closes the window that owns the control.
void closeWindowOf(QWidget* control);

// The Select All menu action: selects the whole content of the window's focused control; always handled.
bool selectAll(QWidget* window);

} // namespace shared
