#pragma once
// Small layout operations that several dialogs share when they open.

#include <QString>
#include <QtGlobal>

class QWidget;

// Width in pixels of text set in the font of that name, size (points; 0 or less: the standard size) and
// weight, truncated toward zero.
qint64 Interface_GetTextWidth(const QString& text, const QString& fontName, qint64 size, bool bold);

// Exchanges the left edges of two controls; tops and sizes stay. Throws RuntimeFault for a missing control.
void Interface_SwapControlPositions(QWidget* first, QWidget* second);

// Gives a button of the older button classes (Qt class names "PushButton" and "SegmentedButton") the
// height 24 and moves it 2 up, keeping its vertical centre. The program's own QPushButtons, like every other
// control, stay as built. Throws RuntimeFault for a missing control.
void Interface_AdjustButtonHeights(QWidget* control);

// Gives every popup menu (non-editable combo box) of the window the height 28 and moves it 3 up.
// Throws RuntimeFault for a missing window.
void Interface_AdjustPopupHeights(QWidget* window);
