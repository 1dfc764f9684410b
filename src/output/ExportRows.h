#pragma once
// The repayment list as the exports receive it: the list's headings and cell texts, already in the order the
// list shows them. The exports copy these texts; they compute and format nothing.

#include "app/SafeFile.h"

#include <QList>
#include <QString>

#include <array>

namespace output {

inline constexpr int kExportColumnCount = 7;

using ExportRow = std::array<QString, kExportColumnCount>;
using ExportRows = QList<ExportRow>;
using ExportHeadings = std::array<QString, kExportColumnCount>;

// The line end of text files the program writes: the platform's own.
using safefile::kNativeLineEnd;

} // namespace output
