#pragma once
// Fills a popup menu with the rows of one of the loan choice tables, so that every window offering these
// choices (the loan window, the preferences window) shows the same rows in the same order.

#include "loan/LoanTables.h"

#include <span>

class QComboBox;

namespace loan {

// Replaces the popup's rows by the table's rows and leaves no row selected, without running the popup's
// selection handler. A separator row keeps its text "-" (the selection handlers recognise it by that text)
// but is drawn as a line and cannot be reached by the user, only selected from code.
void fillChoicePopup(QComboBox* popup, std::span<const ChoiceRow> rows);

// Each period, interest-type and compounding popup, in the loan window and among the preferences window's
// defaults, opens alike: its table's rows, then the row a new loan starts on, selected so that the popup's
// selection handler runs for it.
void fillPeriodPopup(QComboBox* popup);
void fillInterestTypePopup(QComboBox* popup);
void fillCompoundingPopup(QComboBox* popup);

// Whether a row of a popup is a separator ("-").
bool isSeparatorRow(const QComboBox* popup, int row);

// Selects a stored row. A row the popup does not have (a hand-edited preferences file) selects the fallback
// row instead. The popup's selection handler runs when the selected row changes.
void selectStoredRow(QComboBox* popup, qint64 row, int fallbackRow);

} // namespace loan
