#include "output/ExportCommands.h"

#include "app/Interface.h"
#include "app/SafeFile.h"
#include "app/Seams.h"
#include "output/ExportHtml.h"
#include "output/ExportText.h"
#include "output/RepaymentSummary.h"
#include "texts/Texts.h"

#include <QFileInfo>
#include <QIODevice>
#include <QStandardPaths>
#include <QUrl>

#include <functional>

namespace output {

namespace {

// The chosen path, or an empty string when the user cancelled.
QString chooseSaveFile(const QString& suggestedName, const QStringList& filters) {
    seams::FileDialogRequest request;
    request.save = true;
    request.suggestedName = suggestedName;
    request.filters = filters;
    // The suggested name carries the format's extension; a name typed without one gets it too.
    request.defaultSuffix = QFileInfo(suggestedName).suffix();
    request.initialFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return seams::fileDialog(request);
}

// Asks for the file and writes it; answers the path written, or an empty string when the user cancelled or
// the file could not be written (which has been reported).
QString saveExport(QWidget* parent, const QString& suggestedName, const QStringList& filters,
                   const std::function<bool(QIODevice&)>& write) {
    const QString path = chooseSaveFile(suggestedName, filters);
    if (path.isEmpty())
        return {};
    QString reason;
    if (!safefile::writeAtomically(path, write, &reason)) {
        Interface_ShowFileNotWritten(path, reason, parent);
        return {};
    }
    return path;
}

// Only a page the desktop will show as a page is handed over; a name the user gave another extension is
// left alone rather than run by whatever that extension is bound to.
bool namesHtmlPage(const QString& path) {
    return path.endsWith(QLatin1String(".html"), Qt::CaseInsensitive) ||
           path.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive);
}

QString withPatterns(const QString& name, const QStringList& extensions) {
    QStringList patterns;
    for (const QString& ext : extensions)
        patterns.append(QLatin1Char('*') + ext);
    return name + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

// The save dialog's file-type filters of the three exports.
QStringList plainTextFilters() {
    static const QStringList extensions = {
        QStringLiteral(".asc"),   QStringLiteral(".ascii"), QStringLiteral(".bas"), QStringLiteral(".c"),
        QStringLiteral(".class"), QStringLiteral(".cp"),    QStringLiteral(".cpp"), QStringLiteral(".h"),
        QStringLiteral(".hp"),    QStringLiteral(".hpp"),   QStringLiteral(".i3"),  QStringLiteral(".java"),
        QStringLiteral(".m2"),    QStringLiteral(".m3"),    QStringLiteral(".mak"), QStringLiteral(".text"),
        QStringLiteral(".txt")};
    return {withPatterns(QStringLiteral("text/plain"), extensions)};
}

QStringList spreadsheetTextFilters() {
    return {withPatterns(QStringLiteral("MS Excel Text"), {QStringLiteral(".xls")})};
}

QStringList htmlPageFilters() {
    return {withPatterns(QStringLiteral("text/html"), {QStringLiteral(".html"), QStringLiteral(".htm")})};
}

} // namespace

void exportDelimitedText(QWidget* parent, const RepaymentListContent& list, QChar delimiter) {
    saveExport(parent, list.title + QStringLiteral(".txt"), plainTextFilters(), [&](QIODevice& device) {
        return writeDelimitedText(device, textExportHeadings(), list.rows, delimiter);
    });
}

void exportSpreadsheetText(QWidget* parent, const RepaymentListContent& list) {
    saveExport(parent, list.title + QStringLiteral(".xls"), spreadsheetTextFilters(), [&](QIODevice& device) {
        return writeSpreadsheetText(device, textExportHeadings(), list.rows);
    });
}

void exportHtmlPage(QWidget* parent, const RepaymentListContent& list, const QString& amountPattern) {
    const QString path =
        saveExport(parent, list.title + QStringLiteral(".html"), htmlPageFilters(), [&](QIODevice& device) {
            const QString summary =
                repaymentListSummary(list.amountText, list.yearsText, list.rateText, list.frequencyText,
                                     list.interestTypeText, amountPattern);
            return writeHtmlPage(device, list.title, summary, list.headings, list.rows);
        });
    if (!path.isEmpty() && namesHtmlPage(path))
        seams::openUrl(QUrl::fromLocalFile(path));
}

} // namespace output
