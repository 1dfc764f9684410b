#pragma once
// Builders of the delimited-text and tab-separated spreadsheet-text exports of the repayment list.
// Heading line: the seven headings joined by the delimiter. Row line: every cell as quote, text, quote,
// delimiter (so a row line ends with the delimiter). The quote is '"' unless the delimiter is TAB, where
// nothing is quoted. UTF-8 without byte-order mark, the platform's line ends.

#include "output/ExportRows.h"

#include <QChar>

class QIODevice;

namespace output {

// The headings of both text exports, from the text catalogue in the current language.
ExportHeadings textExportHeadings();

// Writes the list as delimited text; true when every byte reached the device.
bool writeDelimitedText(QIODevice& device, const ExportHeadings& headings, const ExportRows& rows,
                        QChar delimiter);

// Writes the list as tab-separated text, the form spreadsheet programs open as a sheet (".xls").
bool writeSpreadsheetText(QIODevice& device, const ExportHeadings& headings, const ExportRows& rows);

} // namespace output
