#pragma once
// The three export commands of a loan window: each asks for a file name (suggesting the window title with
// the format's extension), writes the repayment list through a temporary file that replaces the chosen file
// only when every byte was written, and reports a file that cannot be written with a stop alert. A cancelled
// dialog does nothing. The HTML page is then opened with the desktop's handler for its file.

#include "output/RepaymentListContent.h"

#include <QChar>
#include <QString>
#include <QStringList>

class QWidget;

namespace output {

// Delimited text (".txt"); fields are quoted unless the delimiter is TAB.
void exportDelimitedText(QWidget* parent, const RepaymentListContent& list, QChar delimiter);

// Tab-separated text that spreadsheet programs open as a sheet (".xls").
void exportSpreadsheetText(QWidget* parent, const RepaymentListContent& list);

// One HTML page; amountPattern formats the amount in the summary line.
void exportHtmlPage(QWidget* parent, const RepaymentListContent& list, const QString& amountPattern);

} // namespace output
