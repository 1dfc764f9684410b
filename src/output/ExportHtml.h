#pragma once
// Builder of the HTML page of the repayment list: one borderless table seven columns wide with a title bar,
// the summary line, the headings, a rule and one row per list row (every other row tinted). Every text is
// HTML-escaped. UTF-8 without byte-order mark, the platform's line ends; a list of n rows gives 24 + 9 n lines.

#include "output/ExportRows.h"

class QIODevice;

namespace output {

// Writes the whole page in one write; true when every byte reached the device.
bool writeHtmlPage(QIODevice& device, const QString& title, const QString& summary, const ExportHeadings& headings,
                   const ExportRows& rows);

} // namespace output
