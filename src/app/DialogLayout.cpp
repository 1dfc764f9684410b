#include "app/DialogLayout.h"

#include "app/RuntimeFault.h"

#include <QComboBox>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <cmath>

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
}

void Interface_AdjustButtonHeights(QWidget* control)
{
    if (control == nullptr)
        throw RuntimeFault(FaultKind::NilObject);
    if (!control->inherits("PushButton") && !control->inherits("SegmentedButton"))
        return;
    control->setGeometry(control->x(), control->y() - 2, control->width(), 24);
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
    }
}
