// The loan window's commands: the toolbar, Clear, Preferences and the enabling of the window's menu items.

#include "ui/Dlg_Loan.h"

#include "app/EditMenu.h"
#include "app/Main.h"
#include "loan/LoanPopupRows.h"
#include "loan/LoanTables.h"
#include "loan/LoanWindowMarks.h"
#include "loan/LoanWindowStandins.h"
#include "output/Dlg_ExportFormat.h"
#include "texts/Texts.h"
#include "ui/Anchors.h"
#include "ui/MenuBar.h"
#include "ui/SeparatorLine.h"
#include "ui/ToolbarItem.h"
#include "ui/Toolbar_Main.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>

namespace {

// Clear puts this heading back on the schedule's first column; Compute replaces it with the
// heading of each result.
const QString kScheduleHeading = QStringLiteral("#/#");

void runExport(Dlg_Loan& window)
{
    // The chosen format is only acted on when Transfer_Bool_Data is set after the modal dialog. A
    // format other than xls, txt or html does nothing.
    Dlg_ExportFormat::ImplicitInstance()->ShowModal();
    Main* app = App();
    if (!app || !app->Transfer_Bool_Data)
        return;
    const QString format = app->Prefs_ExportFormat;
    if (format == QLatin1String("xls"))
        window._FileExportAsExcelSheet_Action();
    else if (format == QLatin1String("txt"))
        window._FileExportAsText_Action();
    else if (format == QLatin1String("html"))
        window._FileExportAsHTML_Action();
}

void showHelp(Dlg_Loan& window)
{
    Main* app = App();
    // Without a saved place the knowledge base opens over the loan window.
    const bool saved =
        app && app->Prefs_KnowledgeBaseWindow_Left != 0 && app->Prefs_KnowledgeBaseWindow_Top != 0;
    // A place counts as saved only when both coordinates are nonzero; a window remembered at left
    // 0 opens over the loan window.
    loanwindow::knowledgeBaseWindow()(saved ? nullptr : &window);
}

} // namespace

void Dlg_Loan::ToolbarMain_Opening(Toolbar_Main* toolbar)
{
    // The thin line under the toolbar, across the whole window.
    SeparatorLine* line = ToolbarSeparator();
    // Starting at -1 and one pixel wider than the window runs the line past both edges. Locking
    // left and right makes it stretch as the window is resized.
    line->setGeometry(-1, -1, width() + 1, 2);
    if (auto* anchors = layout::Anchors::of(line->parentWidget()))
        anchors->setLocks(line, layout::LockLeft | layout::LockRight);
    line->setVisible(true);
    // The spacing items carry no command; they show as plain rules.
    for (ToolbarItem* item : {toolbar->Separator1, toolbar->Separator2, toolbar->FlexibleSpace})
        if (item)
            item->setButtonStyle(ToolbarItem::Rule);
}

// Items are told apart by object name; an item with any other name does nothing.
void Dlg_Loan::ToolbarMain_Pressed(Toolbar_Main*, ToolbarItem* item)
{
    if (!item)
        return;
    const QString name = item->objectName();
    if (name == QLatin1String("ComputeButton")) {
        Compute(false);
        // The toolbar's Compute marks the window changed and refreshes menu enabling, which
        // _ComputeCompute_Action does not do.
        loanwindow::markChanged(this);
        menus::refreshEnabling();
    } else if (name == QLatin1String("ClearButton")) {
        Interface_ResetAll();
    } else if (name == QLatin1String("ExportButton")) {
        runExport(*this);
    } else if (name == QLatin1String("PrintButton")) {
        _FilePrint_Action();
    } else if (name == QLatin1String("HelpButton")) {
        showHelp(*this);
    } else if (name == QLatin1String("PreferencesButton")) {
        loanwindow::preferencesWindow()();
    }
}

bool Dlg_Loan::_EditClear_Action()
{
    // The same reset as the toolbar's Clear button.
    Interface_ResetAll();
    return false;
}

bool Dlg_Loan::_EditPreferences_Action()
{
    loanwindow::preferencesWindow()();
    return false;
}

void Dlg_Loan::Event_MenuBarSelected()
{
    // Enables the window's file, edit and compute items on every menu bar selection, then leaves
    // Select All to Edit_EnableMenuItems.
    for (MenuItem* item : {EditClear(), EditPreferences(), FileSave(), FileSaveas(), FileClose(), FilePrint(),
                           FileExportAsText(), FileExportAsExcelSheet(), ComputeCompute()})
        item->setEnabled(true);
    WindowMenuUntitled(-1)->setEnabled(true);
    Edit_EnableMenuItems(this, EditSelectAllMenu());
}

void Dlg_Loan::Interface_ResetAll()
{
    NumberField_SetText(AnosField(), QString());
    NumberField_SetText(ImportePlazoField(), QString());
    // The amount shows 0.00 and the other fields are left empty. NumberField_SetText also records
    // each text as the field's shown value.
    NumberField_SetText(ImportePrestadoField(), QStringLiteral("0.00"));
    NumberField_SetText(InteresField(), QString());

    QAbstractItemModel* schedule = LB_Payments()->model();
    // Every schedule row is removed, and the heading goes back to the placeholder.
    schedule->removeRows(0, schedule->rowCount());
    schedule->setHeaderData(0, Qt::Horizontal, kScheduleHeading);

    // Only the values go; the labels stay.
    QAbstractItemModel* summary = LB_Results()->model();
    // Columns 3 and 1 of the first three rows are emptied.
    for (int column : {3, 1})
        for (int row = 0; row < 3; ++row)
            summary->setData(summary->index(row, column), QString());

    // Timing goes back to Ending, the value Compute always uses. The other popups take the rows
    // stored in the preferences, with an initial row given for each, and are left as they are when
    // there is no application object.
    Popup_StartOrEnd()->setCurrentIndex(static_cast<int>(loan::kTimingEnding));
    if (Main* app = App()) {
        loan::selectStoredRow(Popup_Period(), app->Prefs_DefaultPeriod, loan::kInitialPeriodRow);
        loan::selectStoredRow(Popup_InterestType(), app->Prefs_DefaultInterestType,
                              loan::kInitialInterestTypeRow);
        loan::selectStoredRow(Popup_Compounding(), app->Prefs_DefaultCompounding,
                              loan::kInitialCompoundingRow);
    }
    Interface_ShowStatus(texts::Multilingua::kStatus_PleaseEnterRequiredData(), false);
    // Its focus handler shows the amount in its editing form; when it has the focus already, it is selected
    // here.
    ImportePrestadoField()->setFocus(Qt::OtherFocusReason);
    // Selects the text even when the field already had the focus.
    ImportePrestadoField()->selectAll();
}
