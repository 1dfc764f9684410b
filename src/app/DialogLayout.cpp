#include "app/DialogLayout.h"

#include "app/RuntimeFault.h"
#include "ui/Anchors.h"

#include <QComboBox>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// The anchors of a window take a control's new frame as their base only when they see it move, and a window
// that has not been shown yet reports no moves: without this, a control placed here while its window is being
// opened would go back to its built place as soon as the window is shown.
void keepNewFrame(QWidget* control)
{
    if (auto* anchors = layout::Anchors::of(control->parentWidget()))
        if (const std::uint8_t locks = anchors->locks(control))
            anchors->setLocks(control, locks);
}

} // namespace

qint64 Interface_GetTextWidth(const QString& text, const QString& fontName, qint64 size, bool bold)
{
    // Measured on a small image rather than a widget, so the result does not depend on where a window is.
    QImage scratch(10, 10, QImage::Format_ARGB32);
    QFont font(fontName);
    if (size > 0) // 0 or less keeps the font's standard size
        font.setPointSize(static_cast<int>(std::min<qint64>(size, 4096)));
    font.setBold(bold);
    const double width = QFontMetricsF(font, &scratch).horizontalAdvance(text);
    return static_cast<qint64>(std::trunc(width));
}

void Interface_SwapControlPositions(QWidget* first, QWidget* second)
{
    if (first == nullptr || second == nullptr)
        throw RuntimeFault(FaultKind::NilObject);
    const int firstLeft = first->x();
    first->move(second->x(), first->y());
    second->move(firstLeft, second->y());
    keepNewFrame(first);
    keepNewFrame(second);
}

void Interface_AdjustButtonHeights(QWidget* control)
{
    if (control == nullptr)
        throw RuntimeFault(FaultKind::NilObject);
    if (!control->inherits("PushButton") && !control->inherits("SegmentedButton"))
        return;
    control->setGeometry(control->x(), control->y() - 2, control->width(), 24);
    keepNewFrame(control);
}

void Interface_AdjustPopupHeights(QWidget* window)
{
    if (window == nullptr)
        throw RuntimeFault(FaultKind::NilObject);
    const auto combos = window->findChildren<QComboBox*>();
    for (QComboBox* combo : combos) {
        if (combo->isEditable())
            continue;
        combo->setGeometry(combo->x(), combo->y() - 3, combo->width(), 28);
        keepNewFrame(combo);
    }
}
