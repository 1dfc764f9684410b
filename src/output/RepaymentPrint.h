#pragma once
// Printing the repayment list: a grey title bar with the window title and the summary line on the first page,
// then the seven columns under their headings, page after page, each page labelled "- Page n -" at its foot.
//
// The page set-up is kept as text in the preferences (Main::Prefs_PrinterSettings): a compact JSON object
// with the printer's name, the paper (its name, width, height and unit as QPageSize defines it), the
// orientation and the margins with their unit, e.g.
//   {"margins":[10,10,10,10],"marginsUnit":"mm","orientation":"portrait","paper":"A4","paperHeight":297,
//    "paperUnit":"mm","paperWidth":210,"printer":"","version":1}
// The same text always restores the same set-up. Page positions are in points (1/72 inch) measured from the
// top left corner of the printable area, so every mark lands inside the margins of the set-up.

#include "output/RepaymentListContent.h"

#include <QString>

class QPrinter;
class QWidget;

namespace output {

// The text form of a printer's page set-up, and the set-up back from such a text (what the text does not
// hold, or holds in a form not understood, keeps the printer's own value).
QString printerSetupText(const QPrinter& printer);
void restorePrinterSetup(QPrinter& printer, const QString& text);

// The page set-up and printer dialogs, through the print seams; true when the user confirmed.
bool showPageSetupDialog(QPrinter& printer);
bool showPrintDialog(QPrinter& printer);

// Prints the list. The stored page set-up of the preferences is used without asking; when none is stored
// the page set-up dialog comes first, and a confirmed set-up is stored and saved at once. Cancelling either
// dialog prints nothing. amountPattern formats the amount of the summary line. A printout that cannot be
// started or finished is reported with a stop alert. Raises RuntimeFault(NilObject) without the application
// object.
void printRepaymentList(const RepaymentListContent& list, const QString& amountPattern);

// The application's Page Setup command: shows the page set-up dialog on the stored set-up and stores and
// saves what the user confirms. Raises RuntimeFault(NilObject) without the application object.
void editStoredPageSetup();

} // namespace output
