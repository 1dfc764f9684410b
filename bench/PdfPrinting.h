#pragma once
// Printing without a dialog, for the printing benchmarks: a stored A4 page set-up, so that no page set-up dialog
// is asked for, and a printer dialog answered at once with a PDF file.

#include "app/Main.h"
#include "app/Seams.h"
#include "output/RepaymentPrint.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QString>

namespace bench {

inline void printIntoPdf(const QString& pdf)
{
    QPrinter a4(QPrinter::HighResolution);
    a4.setOutputFormat(QPrinter::PdfFormat);
    a4.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                 QPageLayout::Millimeter));
    App()->Prefs_PrinterSettings = output::printerSetupText(a4);
    seams::current().printDialog = [pdf](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
}

} // namespace bench
