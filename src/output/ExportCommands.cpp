#include "output/ExportCommands.h"

#include "app/Interface.h"
#include "app/SafeFile.h"
#include "app/Seams.h"
#include "documents/FileTypes.h"
#include "output/ExportHtml.h"
#include "output/ExportText.h"
#include "output/RepaymentSummary.h"
#include "texts/Texts.h"

#include <QIODevice>
#include <QStandardPaths>
#include <QUrl>

#include <functional>

namespace output {

namespace {

// The chosen path, or an empty string when the user cancelled.
QString chooseSaveFile(const QString& suggestedName, const FileType& type) {
    seams::FileDialogRequest request;
    request.save = true;
    request.suggestedName = suggestedName;
    request.filters = QStringList{type.nameFilter()};
    request.initialFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return seams::fileDialog(request);
}

// Asks for the file and writes it; answers the path written, or an empty string when the user cancelled or
// the file could not be written (which has been reported).
QString saveExport(QWidget* parent, const QString& suggestedName, const FileType& type,
                   const std::function<bool(QIODevice&)>& write) {
    const QString path = chooseSaveFile(suggestedName, type);
    if (path.isEmpty())
        return {};
    QString reason;
    if (!safefile::writeAtomically(path, write, &reason)) {
        Interface_ShowFileNotWritten(path, reason, parent);
        return {};
    }
    return path;
}

} // namespace

void exportDelimitedText(QWidget* parent, const RepaymentListContent& list, QChar delimiter) {
    saveExport(parent, list.title + QStringLiteral(".txt"), FileTypes_TextPlain(), [&](QIODevice& device) {
        return writeDelimitedText(device, textExportHeadings(), list.rows, delimiter);
    });
}

void exportSpreadsheetText(QWidget* parent, const RepaymentListContent& list) {
    saveExport(parent, list.title + QStringLiteral(".xls"), FileTypes_MSExcelText(), [&](QIODevice& device) {
        return writeSpreadsheetText(device, textExportHeadings(), list.rows);
    });
}

void exportHtmlPage(QWidget* parent, const RepaymentListContent& list, const QString& amountPattern) {
    const QString path =
        saveExport(parent, list.title + QStringLiteral(".html"), FileTypes_TextPlain(), [&](QIODevice& device) {
            const QString summary =
                repaymentListSummary(list.amountText, list.yearsText, list.rateText, list.frequencyText,
                                     list.interestTypeText, amountPattern);
            return writeHtmlPage(device, list.title, summary, list.headings, list.rows);
        });
    // The page is opened under whatever name the user gave it.
    if (!path.isEmpty())
        seams::openUrl(QUrl::fromLocalFile(path));
}

} // namespace output
