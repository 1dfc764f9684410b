#pragma once
// The program-wide bookkeeping when a loan window closes (after the unsaved-changes question has let the
// close go on): the window count, the saved window bounds and the preferences file, the window's Window-menu
// entry, and the application's references to the window.

class Dlg_Loan;

void LoanWindow_ClosingBookkeeping(Dlg_Loan& window);
