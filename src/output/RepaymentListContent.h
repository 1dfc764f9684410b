#pragma once
// What a loan window shows that the exports and the printout copy: its title, the texts of the fields and
// popups the summary line is made of, and the schedule list's headings and cells in the order the list shows
// them. Nothing here is computed or formatted again.

#include "output/ExportRows.h"

#include <QString>

#include <functional>

namespace output {

struct RepaymentListContent {
    QString title;
    QString amountText;       // the amount field as typed or formatted
    QString yearsText;        // the term field
    QString rateText;         // the annual rate field
    QString frequencyText;    // the selected payment frequency
    QString interestTypeText; // the selected interest type
    ExportHeadings headings;  // the list's headings
    ExportRows rows;          // the list's cells, in display order
    // Where set, the printout reads the cells from here instead, one row at a time, for rowCount rows: a long
    // list whose amounts carry a long currency symbol is then never held whole.
    std::function<ExportRow(qsizetype row)> rowAt;
    qsizetype rowCount = 0;
};

} // namespace output
