// The loan window's own window events: opening into its starting state, activation, moving, maximising and
// the bookkeeping when it closes.

#include "ui/Dlg_Loan.h"

#include "app/Main.h"
#include "app/Seams.h"
#include "loan/LoanComputation.h"
#include "loan/LoanPopupRows.h"
#include "loan/LoanTables.h"
#include "loan/LoanWindowClosing.h"
#include "texts/Texts.h"
#include "ui/MenuBar.h"
#include "ui/WindowFrame.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>

namespace {

// The window's entry in the Window menu: its own entry, or the built-in one that the first window uses.
MenuItem* windowMenuEntry(Dlg_Loan& window)
{
    if (Main* app = App()) {
        const qint64 n = window.WindowNumber;
        if (n >= 0 && n < app->WindowMenuItem.size() && app->WindowMenuItem.at(n))
            return app->WindowMenuItem.at(n);
    }
    return window.WindowMenuUntitled(-1);
}

void checkEntry(Dlg_Loan& window, bool on)
{
    MenuItem* entry = windowMenuEntry(window);
    entry->setCheckable(true);
    entry->setChecked(on);
}

void addSummaryLabels(QTableView* list)
{
    QAbstractItemModel* model = list->model();
    QFont bold = list->font();
    bold.setBold(true);
    for (int row = 0; row < 3; ++row) {
        const int r = model->rowCount();
        model->insertRow(r);
        for (int column : {0, 2}) {
            const QModelIndex cell = model->index(r, column);
            model->setData(cell, loan::summaryLabel(row, column));
            model->setData(cell, bold, Qt::FontRole);
        }
    }
}

} // namespace

void Dlg_Loan::Event_Opening()
{
    Main* app = App();
    if (app)
        ++app->MainWindowCount;
    EntryFields_WatchEdits();
    const QDate today = seams::today();
    ED_StartDay()->setText(QString::number(today.day()));
    Popup_StartMonth()->setCurrentIndex(today.month() - 1);
    ED_StartYear()->setText(QString::number(today.year()));
    if (app)
        app->Prefs_NumberFormatStr = app->Interface_GenerateNumberFormat();
    FullHeight = height();
    setWindowModified(false);
    if (app) {
        loan::selectStoredRow(Popup_Period(), app->Prefs_DefaultPeriod, loan::kInitialPeriodRow);
        loan::selectStoredRow(Popup_InterestType(), app->Prefs_DefaultInterestType,
                              loan::kInitialInterestTypeRow);
        loan::selectStoredRow(Popup_Compounding(), app->Prefs_DefaultCompounding,
                              loan::kInitialCompoundingRow);
    }
    addSummaryLabels(LB_Results());
    Interface_ShowStatus(texts::Multilingua::kStatus_PleaseEnterRequiredData(), false);
    ImportePrestadoField()->setFocus(Qt::OtherFocusReason);
    ImportePrestadoField()->selectAll();
    // The month and any preferred row marked the window; a window that has just opened holds no changes.
    setWindowModified(false);
    menus::refreshEnabling();
}

void Dlg_Loan::Event_Activated()
{
    checkEntry(*this, true);
    // Only the fields' own focus handlers record the field being edited; coming to the front leaves that record
    // as the last field entered or left made it.
    menus::refreshEnabling();
    if (Main* app = App())
        app->Prefs_NumberFormatStr = app->Interface_GenerateNumberFormat();
}

void Dlg_Loan::Event_Deactivated()
{
    checkEntry(*this, false);
}

void Dlg_Loan::Event_Moved()
{
    update();
}

void Dlg_Loan::Event_Maximized()
{
    Prefs_WindowMaximized = true;
}

void Dlg_Loan::Event_Restored()
{
    Prefs_WindowMaximized = false;
}

void Dlg_Loan::Event_Closing()
{
    LoanWindow_ClosingBookkeeping(*this);
}

void LoanWindow_ClosingBookkeeping(Dlg_Loan& window)
{
    Main* app = App();
    if (!app)
        return;
    --app->MainWindowCount;
    // The outer frame, as the preferences keep it and the next new window is given it.
    const QRect bounds = windowframe::frame(&window);
    app->Prefs_Window_Left = bounds.left();
    app->Prefs_Window_Top = bounds.top();
    app->Prefs_Window_Height = bounds.height();
    app->Prefs_Window_Width = bounds.width();
    app->Prefs_Save();

    const qint64 n = window.WindowNumber;
    cWindowMenuItem* own =
        n >= 0 && n < app->WindowMenuItem.size() ? app->WindowMenuItem.at(n).data() : nullptr;
    if (own) {
        const QList<QObject*> shownIn = own->associatedObjects();
        for (QObject* shown : shownIn)
            if (auto* menu = qobject_cast<QMenu*>(shown))
                menu->removeAction(own);
    } else {
        window.WindowMenuUntitled(-1)->setVisible(false);
    }

    app->LoanDlg = nullptr;
    const qint64 d = window.DocumentNumber;
    if (d >= 0 && d < app->OpenedDoc.size())
        app->OpenedDoc[d] = nullptr;
}
