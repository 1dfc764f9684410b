// Loan window members whose behaviour is not built yet: the loan computation and window behaviour, the
// documents and the output. Each body here gives way to its real one when that lands in its own file of this
// class (delete it here then). Until then the window builds, shows and closes, and commands do nothing.

#include "ui/Dlg_Loan.h"

#include <QComboBox>

void Dlg_Loan::ToolbarMain_Pressed(Toolbar_Main*, ToolbarItem*) {}
void Dlg_Loan::ToolbarMain_Opening(Toolbar_Main*) {}

bool Dlg_Loan::NumberField_KeyDown(QLineEdit*, const QString&) { return false; }
void Dlg_Loan::NumberField_FocusReceived(QLineEdit*) {}
void Dlg_Loan::NumberField_FocusLost(QLineEdit*) {}
void Dlg_Loan::ImportePlazoField_FocusLost(QLineEdit*) {}
bool Dlg_Loan::EntryField_MouseDown(QLineEdit*, qint64, qint64) { return false; }
bool Dlg_Loan::DateField_KeyDown(QLineEdit*, const QString&) { return false; }
void Dlg_Loan::DateField_FocusReceived(QLineEdit*) {}
void Dlg_Loan::DateField_FocusLost(QLineEdit*) {}

void Dlg_Loan::Popup_Period_Opening(QComboBox*) {}
void Dlg_Loan::Popup_Period_SelectionChanged(QComboBox*, int) {}
void Dlg_Loan::Popup_InterestType_Opening(QComboBox*) {}
void Dlg_Loan::Popup_InterestType_SelectionChanged(QComboBox*, int) {}
void Dlg_Loan::Popup_Compounding_Opening(QComboBox*) {}
void Dlg_Loan::Popup_Compounding_SelectionChanged(QComboBox*, int) {}
void Dlg_Loan::Popup_StartMonth_Opening(QComboBox*) {}
void Dlg_Loan::Popup_StartMonth_SelectionChanged(QComboBox*, int) {}

// Payments fall at the end of each period.
void Dlg_Loan::Popup_StartOrEnd_Opening(QComboBox* popup)
{
    popup->setCurrentIndex(1);
}

void Dlg_Loan::Popup_StartOrEnd_SelectionChanged(QComboBox*, int) {}

void Dlg_Loan::LB_Results_Opening(QTableView*) {}
bool Dlg_Loan::LB_Payments_RowComparison(QTableView*, qint64, qint64, qint64, qint64&) { return false; }
bool Dlg_Loan::LB_Payments_PaintCellText(QTableView*, QPainter&, qint64, qint64, qint64, qint64) { return false; }
bool Dlg_Loan::LB_Payments_PaintCellBackground(QTableView*, QPainter&, qint64, qint64) { return false; }
void Dlg_Loan::LB_Payments_Opening(QTableView*) {}
void Dlg_Loan::StaticText4_Opening(QLabel*) {}

bool Dlg_Loan::Event_CancelClosing(bool) { return false; }
void Dlg_Loan::Event_Moved() {}
void Dlg_Loan::Event_Activated() {}
void Dlg_Loan::Event_Deactivated() {}
void Dlg_Loan::Event_Closing() {}
void Dlg_Loan::Event_MenuBarSelected() {}
void Dlg_Loan::Event_Opening() {}
void Dlg_Loan::Event_Maximized() {}
void Dlg_Loan::Event_Restored() {}

bool Dlg_Loan::_EditClear_Action() { return false; }
bool Dlg_Loan::_FileSave_Action() { return false; }
bool Dlg_Loan::_FileSaveas_Action() { return false; }

bool Dlg_Loan::_FileClose_Action()
{
    if (!Status_Saving_Document)
        close();
    return false;
}

bool Dlg_Loan::_ComputeCompute_Action() { return false; }
bool Dlg_Loan::_FileExportAsText_Action() { return false; }
bool Dlg_Loan::_FileExportAsExcelSheet_Action() { return false; }
bool Dlg_Loan::_FilePrint_Action() { return false; }
bool Dlg_Loan::_EditPreferences_Action() { return false; }
bool Dlg_Loan::_FileExportAsHTML_Action() { return false; }

void Dlg_Loan::Interface_ResetAll() {}
void Dlg_Loan::Compute(bool) {}
void Dlg_Loan::ShowList(bool) {}
void Dlg_Loan::Export_Text() {}
void Dlg_Loan::Export_Excel() {}
void Dlg_Loan::SaveLoanFile() {}
void Dlg_Loan::OpenLoanFile() {}
void Dlg_Loan::Repayment_AddToList(const QDate&, double, double, double, double) {}
void Dlg_Loan::Repayment_PrintList() {}
void Dlg_Loan::Repayment_GenerateList(double, qint64, const QDate&, double, double) {}
double Dlg_Loan::Loan_GetTerm(double, double, qint64, qint64) { return 0; }
qint64 Dlg_Loan::Loan_getTerms(double, double, double, qint64) { return 0; }
void Dlg_Loan::Interface_ShowStatus(const QString&, bool) {}
void Dlg_Loan::Export_HTML() {}
