#pragma once
// The two buttons of the review and new-ticket windows, placed when the window opens: each as wide as its
// caption (in its own font, not bold) plus 20 and at least 100; the cancelling button 20 pixels from the
// window's right edge, the confirming one 8 pixels to its left. Tops and heights stay as laid out.

class QPushButton;
class QWidget;

namespace support {

void placeDialogButtons(const QWidget* window, QPushButton* cancel, QPushButton* confirm);

} // namespace support
