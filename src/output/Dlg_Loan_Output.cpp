// The loan window's output: the three exports and the printout of its repayment list, from the File menu and
// the toolbar. They copy what the window shows and change nothing in it.

#include "ui/Dlg_Loan.h"

#include "app/Interface.h"
#include "app/Main.h"
#include "app/RuntimeFault.h"
#include "loan/ScheduleModel.h"
#include "output/ExportCommands.h"
#include "output/RepaymentPrint.h"
#include "texts/Texts.h"

#include <QTableView>

namespace {

Main& application() {
    Main* app = App();
    if (!app)
        throw RuntimeFault(FaultKind::NilObject);
    return *app;
}

// What the window shows, its list's cells read whole where `cellsWhole`, else made row by row when printed.
output::RepaymentListContent listContent(const Dlg_Loan& window, bool cellsWhole = true) {
    output::RepaymentListContent list;
    list.title = window.documentTitle();
    const QTableView* schedule = window.LB_Payments();
    // Computed rows are described by the loan they were computed from, though the fields may have changed since;
    // a list without them by what the fields show.
    const loan::ScheduleModel* model = loan::ScheduleModel::of(schedule);
    const loan::ScheduleInputs described = model && model->inputs() ? *model->inputs() : window.shownLoan();
    list.amountText = described.amountText;
    list.yearsText = described.yearsText;
    list.rateText = described.rateText;
    list.frequencyText = described.frequencyText;
    list.interestTypeText = described.interestTypeText;
    list.headings = loan::scheduleHeadings(schedule);
    if (model && !cellsWhole) {
        list.rowAt = model->cellMaker();
        list.rowCount = model->rowCount();
    } else {
        list.rows = loan::scheduleDisplayCells(schedule);
    }
    return list;
}

QChar exportDelimiter(const Main& app) {
    return app.Prefs_ExportDelimiter.isEmpty() ? QChar(u'\t') : app.Prefs_ExportDelimiter.front();
}

} // namespace

void Dlg_Loan::Export_Text() {
    output::exportDelimitedText(this, listContent(*this), exportDelimiter(application()));
}

void Dlg_Loan::Export_Excel() {
    output::exportSpreadsheetText(this, listContent(*this));
}

void Dlg_Loan::Export_HTML() {
    output::exportHtmlPage(this, listContent(*this), application().Prefs_NumberFormatStr);
}

void Dlg_Loan::Repayment_PrintList() {
    try {
        const QString amountPattern = application().Prefs_NumberFormatStr;
        output::printRepaymentList(listContent(*this, false), amountPattern);
    } catch (const RuntimeFault& fault) {
        Interface_ShowMessage(
            -1, QString(), QStringLiteral("[Dlg_Loan] Print (method) ") + faultKindText(fault.kind),
            QString(), texts::kStandardButtons::kOkBtn(), QString(), QString(), false, false, this, false);
    }
}

bool Dlg_Loan::_FileExportAsText_Action() {
    Export_Text();
    return false;
}

bool Dlg_Loan::_FileExportAsExcelSheet_Action() {
    Export_Excel();
    return false;
}

bool Dlg_Loan::_FileExportAsHTML_Action() {
    Export_HTML();
    return false;
}

bool Dlg_Loan::_FilePrint_Action() {
    Repayment_PrintList();
    return false;
}
