#include "support/DialogButtons.h"

#include "app/DialogLayout.h"
#include "ui/Anchors.h"

#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace support {

namespace {

int captionWidth(const QPushButton* button)
{
    const QFont f = button->font();
    const qint64 points = static_cast<qint64>(std::trunc(f.pointSizeF()));
    const qint64 width = Interface_GetTextWidth(button->text(), f.family(), points, false) + 20;
    return static_cast<int>(std::clamp<qint64>(width, 100, 32000));
}

// Places a button and makes its new frame the one its locks keep: a window not shown yet would otherwise
// put it back where the layout had it at its first resize.
void place(QPushButton* button, int left, int width)
{
    button->setGeometry(left, button->y(), width, button->height());
    if (layout::Anchors* anchors = layout::Anchors::of(button->parentWidget()))
        anchors->setLocks(button, anchors->locks(button));
}

} // namespace

void placeDialogButtons(const QWidget* window, QPushButton* cancel, QPushButton* confirm)
{
    const int cancelWidth = captionWidth(cancel);
    place(cancel, window->width() - cancelWidth - 20, cancelWidth);
    const int confirmWidth = captionWidth(confirm);
    place(confirm, cancel->x() - confirmWidth - 8, confirmWidth);
}

} // namespace support
