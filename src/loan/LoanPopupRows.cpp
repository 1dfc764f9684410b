/*
 * Fills the loan window's choice popups from their row tables. Separator rows become lines that
 * cannot be chosen, and each popup then selects its initial row. Stored row numbers are mapped
 * back to a popup index.
 */
#include "loan/LoanPopupRows.h"

#include "ui/SeparatorStyle.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QStandardItemModel>

namespace loan {

void fillChoicePopup(QComboBox* popup, std::span<const ChoiceRow> rows)
{
    // Clearing and adding items moves the current index; blocking signals keeps the window from
    // reacting to each step.
    const QSignalBlocker quiet(popup);
    popup->clear();
    popup->setStyle(SeparatorStyle::shared());
    for (const ChoiceRow& row : rows) {
        const int index = popup->count();
        popup->addItem(row.text());
        if (!row.isSeparator())
            continue;
        // The role and flags QComboBox gives its own separators: drawn as a line, skipped by keys and clicks.
        popup->setItemData(index, QStringLiteral("separator"), Qt::AccessibleDescriptionRole);
        // The flags are set only when the popup uses QComboBox's default QStandardItemModel.
        if (auto* model = qobject_cast<QStandardItemModel*>(popup->model()))
            if (QStandardItem* item = model->item(index))
                item->setFlags(item->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled));
    }
    // Leaves no row current; the fill functions below select their initial row next.
    popup->setCurrentIndex(-1);
}

void fillPeriodPopup(QComboBox* popup)
{
    fillChoicePopup(popup, periodRows());
    popup->setCurrentIndex(kInitialPeriodRow);
}

void fillInterestTypePopup(QComboBox* popup)
{
    fillChoicePopup(popup, interestTypeRows());
    popup->setCurrentIndex(kInitialInterestTypeRow);
}

void fillCompoundingPopup(QComboBox* popup)
{
    fillChoicePopup(popup, compoundingRows());
    popup->setCurrentIndex(kInitialCompoundingRow);
}

bool isSeparatorRow(const QComboBox* popup, int row)
{
    // A row counts as a separator by its text alone; an index outside the popup is never one.
    return row >= 0 && row < popup->count() && popup->itemText(row) == QLatin1String(kSeparatorText);
}

void selectStoredRow(QComboBox* popup, qint64 row, int fallbackRow)
{
    // A stored row outside 0..count-1 selects fallbackRow instead.
    popup->setCurrentIndex(row >= 0 && row < popup->count() ? static_cast<int>(row) : fallbackRow);
}

} // namespace loan
