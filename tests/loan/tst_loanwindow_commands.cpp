// The loan window's lifecycle and commands through real widgets: the starting state of a new window,
// activation, maximising, the bookkeeping when a window closes, the toolbar, Clear, Preferences and the menu
// enabling table.

#include "support/FakeSeams.h"
#include "support/FileDialogScript.h"
#include "support/MessageBoxScript.h"
#include "support/ModalAnswer.h"
#include "support/TestMain.h"

#include "app/Main.h"
#include "app/PrefsFile.h"
#include "loan/LoanComputation.h"
#include "loan/LoanWindowStandins.h"
#include "output/Dlg_ExportFormat.h"
#include "texts/Texts.h"
#include "ui/Dlg_Loan.h"
#include "ui/MenuBar.h"
#include "ui/MenuItem.h"
#include "ui/SeparatorLine.h"
#include "ui/ToolbarItem.h"
#include "ui/Toolbar_Main.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

// Shows and activates the window and waits until it really is active, returning false on timeout
// so callers wrap it in QVERIFY; focus handling, Window-menu checks and menu enabling all depend
// on the window being active.
bool showActive(QWidget& w)
{
    w.show();
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w);
}

// Records the commands that other parts of the window carry out.
class CommandSpy : public Dlg_Loan {
public:
    // The names of the overridden commands, in the order they ran; exportSequence and
    // preferencesAndPrint compare this list with their expectations.
    QStringList calls;
    bool _FileExportAsText_Action() override { return record("text"); }
    bool _FileExportAsExcelSheet_Action() override { return record("excel"); }
    bool _FileExportAsHTML_Action() override { return record("html"); }
    bool _FilePrint_Action() override { return record("print"); }

private:
    // Each override only records its name and answers false, so no file dialog, export or printer
    // is ever involved.
    bool record(const char* what)
    {
        calls << QString::fromLatin1(what);
        return false;
    }
};

// Installs a scripted form of a stand-in hook and puts the previous one back afterwards.
template <class Hook> class HookGuard {
public:
    // Keeps a reference to the hook and a copy of its previous value, then installs the
    // replacement; the destructor restores the copy. Declare the guard after the locals its
    // replacement captures, so that it is destroyed, and the hook restored, before they are.
    HookGuard(Hook& hook, Hook replacement)
        : m_hook(hook)
        , m_previous(hook)
    {
        m_hook = std::move(replacement);
    }
    ~HookGuard() { m_hook = m_previous; }

private:
    // Refers to the hook itself, so the hook must outlive the guard.
    Hook& m_hook;
    Hook m_previous;
};

// Collects the display text of one column from every row of the model, top to bottom.
QStringList cells(const QAbstractItemModel* model, int column)
{
    QStringList out;
    for (int row = 0; row < model->rowCount(); ++row)
        out << model->index(row, column).data().toString();
    return out;
}

// Clicks the button the toolbar made for the item, as a user would; items that have no button
// widget are triggered directly instead.
void press(Dlg_Loan& w, ToolbarItem* item)
{
    Toolbar_Main* toolbar = w.ToolbarMain();
    if (QWidget* button = toolbar->widgetForAction(item))
        QTest::mouseClick(button, Qt::LeftButton);
    else
        item->trigger();
}

} // namespace

class tst_LoanWindowCommands : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void newWindow();
    void activationChecksEntryAndRebuildsPattern();
    void maximiseAndRestore();
    void closingBookkeeping();

    void toolbarOpening();
    void toolbarCompute();
    void exportSequence_data();
    void exportSequence();
    void helpPlacesKnowledgeBase_data();
    void helpPlacesKnowledgeBase();
    void preferencesAndPrint();

    void clear_data();
    void clear();
    void clearKeepsDefaultRowsUntouched();
    void clearLeavesTheEditedFieldFormatted();

    void menuEnabling();
    void menuActionsAnswer_data();
    void menuActionsAnswer();

private:
    // One application object serves every test function: it is created in initTestCase and
    // destroyed in cleanupTestCase.
    std::unique_ptr<Main> m_app;
};

void tst_LoanWindowCommands::initTestCase()
{
    m_app.reset(App_Bootstrap());
    // The preferences folder must exist because closingBookkeeping reads back the preferences file
    // written when a window closes.
    m_app->Prefs_CreateFolders();
    QVERIFY(!m_app->Folder_Prefs.isEmpty());
}

void tst_LoanWindowCommands::init()
{
    // Each test starts from the default preferences, with no focused control recorded and with the
    // beep silenced.
    prefs::applyLoadDefaults(*m_app);
    m_app->FocusedControl = nullptr;
    seams::current().beep = [] {};
}

void tst_LoanWindowCommands::cleanupTestCase()
{
    m_app.reset();
}

// --- lifecycle ---------------------------------------------------------------------------------------------

void tst_LoanWindowCommands::newWindow()
{
    // Fixes today at 7 March 2024, so the start date shows day 7, month row 2 (the month table
    // starts with January at row 0) and year 2024.
    testsupport::FakeClock clock(QDate(2024, 3, 7));
    int beeps = 0;
    seams::current().beep = [&beeps] { ++beeps; };
    // A stale format and a currency symbol: building the window must regenerate the number format,
    // which then includes '$'.
    m_app->Prefs_NumberFormatStr = QStringLiteral("stale");
    m_app->Prefs_Numbers_DisplayCurrencySymbol = 1;
    m_app->Prefs_Numbers_CurrencySymbol = QStringLiteral("$");
    const qint64 windows = m_app->MainWindowCount;

    Dlg_Loan w;
    QCOMPARE(m_app->MainWindowCount, windows + 1);
    QCOMPARE(m_app->Prefs_NumberFormatStr, m_app->Interface_GenerateNumberFormat());
    QVERIFY(m_app->Prefs_NumberFormatStr.contains(QLatin1Char('$')));
    QCOMPARE(w.ED_StartDay()->text(), QStringLiteral("7"));
    QCOMPARE(w.Popup_StartMonth()->currentIndex(), 2);
    QCOMPARE(w.ED_StartYear()->text(), QStringLiteral("2024"));
    // FullHeight records the height the window opens at.
    QCOMPARE(w.FullHeight, qint64(w.height()));
    QCOMPARE(w.ST_Status()->text(), texts::Multilingua::kStatus_PleaseEnterRequiredData());
    QCOMPARE(beeps, 0);
    QVERIFY(!w.isWindowModified());

    // The summary's labels, bold; its values empty.
    const QAbstractItemModel* summary = w.LB_Results()->model();
    QCOMPARE(summary->rowCount(), 3);
    const QStringList labels[] = {{"Repayment:", "Total Payments:", "Total Terms:"},
                                  {"Interest:", "Monthly interest:", "Total interest:"}};
    for (int column : {0, 2}) {
        // labels[column / 2] maps column 0 to the left-hand labels and column 2 to the right-hand
        // ones.
        QCOMPARE(cells(summary, column), labels[column / 2]);
        // Row 1 stands as the sample for the bold font.
        QVERIFY(summary->index(1, column).data(Qt::FontRole).value<QFont>().bold());
    }
    QCOMPARE(cells(summary, 1), QStringList(3, QString()));
    QCOMPARE(cells(summary, 3), QStringList(3, QString()));

    // Shown: the amount is ready for typing.
    QVERIFY(showActive(w));
    QCOMPARE(QApplication::focusWidget(), w.ImportePrestadoField());
    // The amount field's focus handler selects its whole text, here "0.00", so typing replaces it.
    QCOMPARE(w.ImportePrestadoField()->selectedText(), QStringLiteral("0.00"));
    QCOMPARE(m_app->FocusedControl.data(), w.ImportePrestadoField());
    QVERIFY(!w.isWindowModified());
}

void tst_LoanWindowCommands::activationChecksEntryAndRebuildsPattern()
{
    // The first window uses the Window menu's built-in entry, a later one an entry of its own.
    Dlg_Loan first;
    first.WindowNumber = 0;
    Dlg_Loan second;
    second.WindowNumber = 1;
    // Pads the application's entry list so that slot 1 exists before it is assigned.
    while (m_app->WindowMenuItem.size() < 2)
        m_app->WindowMenuItem.append(nullptr);
    QMenu* windowMenu = MenuBar_Shared().menu(QStringLiteral("WindowMenu"));
    auto* own = new cWindowMenuItem(windowMenu);
    windowMenu->addAction(own);
    m_app->WindowMenuItem[1] = own;
    // The entry returned for -1 is the built-in one the first window checks.
    cWindowMenuItem* builtIn = menus::WindowMenuUntitled(-1);

    QVERIFY(showActive(first));
    QVERIFY(builtIn->isChecked());
    QVERIFY(showActive(second));
    QVERIFY(!builtIn->isChecked());
    QVERIFY(own->isChecked());

    // With a different decimal-place preference, activation must rebuild the number format, so it
    // changes and matches a freshly generated one.
    m_app->Prefs_Numbers_DisplayDecimalPlaces = 0;
    const QString before = m_app->Prefs_NumberFormatStr;
    QVERIFY(showActive(first));
    QVERIFY(builtIn->isChecked());
    QVERIFY(!own->isChecked());
    QVERIFY(m_app->Prefs_NumberFormatStr != before);
    QCOMPARE(m_app->Prefs_NumberFormatStr, m_app->Interface_GenerateNumberFormat());

    // Empties the slot and deletes the entry so that later tests see only the built-in entry.
    m_app->WindowMenuItem[1] = nullptr;
    delete own;
}

void tst_LoanWindowCommands::maximiseAndRestore()
{
    Dlg_Loan w;
    QVERIFY(showActive(w));
    QVERIFY(!w.Prefs_WindowMaximized);
    w.showMaximized();
    // The window state change arrives asynchronously, so the flag is polled until it follows.
    QTRY_VERIFY(w.Prefs_WindowMaximized);
    w.showNormal();
    QTRY_VERIFY(!w.Prefs_WindowMaximized);
}

void tst_LoanWindowCommands::closingBookkeeping()
{
    // Two windows as the documents make them: numbered, in the open-document list, the second with its own
    // Window-menu entry.
    const qint64 windows = m_app->MainWindowCount;
    // Guarded pointers become null once a closed window is deleted, which QTRY_VERIFY(!first)
    // waits for.
    QPointer<Dlg_Loan> first = new Dlg_Loan();
    QPointer<Dlg_Loan> second = new Dlg_Loan();
    QCOMPARE(m_app->MainWindowCount, windows + 2);
    const qint64 docs = m_app->OpenedDoc.size();
    // The windows go in at indices docs and docs + 1, matching their DocumentNumber.
    m_app->OpenedDoc << first << second;
    first->DocumentNumber = docs;
    second->DocumentNumber = docs + 1;
    first->WindowNumber = 0;
    second->WindowNumber = 1;
    while (m_app->WindowMenuItem.size() < 2)
        m_app->WindowMenuItem.append(nullptr);
    QMenu* windowMenu = MenuBar_Shared().menu(QStringLiteral("WindowMenu"));
    QPointer<cWindowMenuItem> own = new cWindowMenuItem(windowMenu);
    windowMenu->addAction(own);
    m_app->WindowMenuItem[1] = own;
    cWindowMenuItem* builtIn = menus::WindowMenuUntitled(-1);
    // Made visible so that hiding it when the first window closes can be observed.
    builtIn->setVisible(true);
    // LoanDlg points at the second window, yet closing the first is expected to clear it.
    m_app->LoanDlg = second;

    testsupport::MessageBoxScript noQuestion; // unchanged documents close without asking
    QVERIFY(showActive(*first));
    QVERIFY(showActive(*second));
    // The geometry is applied asynchronously; the frame geometry is read only once it has taken
    // effect, and that frame is what the preferences must store.
    first->setGeometry(QRect(70, 90, 600, 560));
    QTRY_COMPARE(first->geometry(), QRect(70, 90, 600, 560));
    const QRect frame = first->frameGeometry();

    QVERIFY(first->close());
    QTRY_VERIFY(!first);
    QCOMPARE(m_app->MainWindowCount, windows + 1);
    // The list keeps its length: a closed document's slot becomes null rather than being removed,
    // so the other windows' DocumentNumber values stay valid as indices.
    QCOMPARE(m_app->OpenedDoc.size(), docs + 2);
    QVERIFY(!m_app->OpenedDoc.at(docs));
    QCOMPARE(m_app->OpenedDoc.at(docs + 1).data(), second.data());
    QVERIFY(!m_app->LoanDlg);
    QVERIFY(!builtIn->isVisible());
    // Window 0 uses the built-in entry, so closing it leaves the other window's own entry in the
    // menu.
    QVERIFY(windowMenu->actions().contains(own.data()));

    // The bounds of the window that closed, in the preferences and in their file.
    QCOMPARE(QRect(int(m_app->Prefs_Window_Left), int(m_app->Prefs_Window_Top),
                   int(m_app->Prefs_Window_Width), int(m_app->Prefs_Window_Height)),
             frame);
    PrefsRecord stored;
    // Reading the preferences file back shows the bounds were written when the window closed, not
    // only kept in memory.
    prefs::load(m_app->Folder_Prefs, stored);
    QCOMPARE(stored.Prefs_Window_Left, m_app->Prefs_Window_Left);
    QCOMPARE(stored.Prefs_Window_Top, m_app->Prefs_Window_Top);
    QCOMPARE(stored.Prefs_Window_Width, m_app->Prefs_Window_Width);
    QCOMPARE(stored.Prefs_Window_Height, m_app->Prefs_Window_Height);

    // A window with an entry of its own takes it out of the menu; the application keeps the element.
    QVERIFY(second->close());
    QTRY_VERIFY(!second);
    QCOMPARE(m_app->MainWindowCount, windows);
    QVERIFY(!windowMenu->actions().contains(own.data()));
    // Only the action leaves the menu; the application's slot still holds the element.
    QCOMPARE(m_app->WindowMenuItem.at(1).data(), own.data());
    QVERIFY(!m_app->OpenedDoc.at(docs + 1));

    // Puts the menu back as later tests expect: no entry of its own in slot 1 and the built-in
    // entry visible.
    m_app->WindowMenuItem[1] = nullptr;
    delete own.data();
    builtIn->setVisible(true);
}

// --- toolbar -----------------------------------------------------------------------------------------------

void tst_LoanWindowCommands::toolbarOpening()
{
    Dlg_Loan w;
    Toolbar_Main* toolbar = w.ToolbarMain();
    for (ToolbarItem* spacing : {toolbar->Separator1, toolbar->Separator2, toolbar->FlexibleSpace})
        QCOMPARE(spacing->buttonStyle(), int(ToolbarItem::Rule));
    QVERIFY(showActive(w));
    SeparatorLine* line = w.ToolbarSeparator();
    QVERIFY(line->isVisible());
    // The line reaches one pixel past each side and is two pixels high; it must follow the width
    // after a resize.
    QCOMPARE(line->geometry(), QRect(-1, -1, w.width() + 1, 2));
    w.resize(w.width() + 100, w.height());
    QTRY_COMPARE(line->geometry(), QRect(-1, -1, w.width() + 1, 2));

    // The spacing items carry no command.
    w.ImportePrestadoField()->setText(QStringLiteral("5.00"));
    for (ToolbarItem* spacing : {toolbar->Separator1, toolbar->Separator2, toolbar->FlexibleSpace})
        press(w, spacing);
    QVERIFY(!w.isWindowModified());
    QCOMPARE(w.ImportePrestadoField()->text(), QStringLiteral("5.00"));
}

void tst_LoanWindowCommands::toolbarCompute()
{
    // Marked changed even when the computation finds nothing to compute.
    Dlg_Loan w;
    QVERIFY(showActive(w));
    // All fields are still empty, so the computation has nothing to work with.
    press(w, w.ToolbarMain()->ComputeButton);
    QVERIFY(w.isWindowModified());
}

void tst_LoanWindowCommands::exportSequence_data()
{
    // clang-format off
    QTest::addColumn<bool>("exported");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("calls");

    // "cancelled" shows the dialog and runs no export; "unknown format" exports and expects no
    // export command to run.
    QTest::newRow("cancelled") << false << "html" << QStringList{};
    QTest::newRow("html") << true << "html" << QStringList{"html"};
    QTest::newRow("excel") << true << "xls" << QStringList{"excel"};
    QTest::newRow("text") << true << "txt" << QStringList{"text"};
    QTest::newRow("unknown format") << true << "pdf" << QStringList{};
    // clang-format on
}

void tst_LoanWindowCommands::exportSequence()
{
    QFETCH(bool, exported);
    QFETCH(QString, format);
    QFETCH(QStringList, calls);

    CommandSpy w;
    QVERIFY(showActive(w));
    testsupport::AllowModal allowDialog;
    int shown = 0;
    // Runs when the export-format dialog opens modally. For xls no radio is clicked, so that row
    // relies on the dialog's initial choice leading to the Excel export.
    testsupport::answerModal<Dlg_ExportFormat>([&](Dlg_ExportFormat* dialog) {
        ++shown;
        if (format == QLatin1String("txt"))
            dialog->Radio_PlainText()->click();
        else if (format == QLatin1String("html"))
            dialog->Radio_HTML()->click();
        else if (format != QLatin1String("xls"))
            m_app->Prefs_ExportFormat = format; // a value the dialog itself never offers
        (exported ? dialog->Push_Export() : dialog->Push_Cancel())->click();
    });
    press(w, w.ToolbarMain()->ExportButton);
    // The dialog comes exactly once in every row, the cancelled one included.
    QCOMPARE(shown, 1);
    QCOMPARE(w.calls, calls);
}

void tst_LoanWindowCommands::helpPlacesKnowledgeBase_data()
{
    // clang-format off
    QTest::addColumn<qint64>("left");
    QTest::addColumn<qint64>("top");
    QTest::addColumn<bool>("overLoanWindow");

    // A left or top of 0 counts as no saved position: the knowledge base is expected to open with
    // the loan window as parent, and with a null parent only when both are non-zero.
    QTest::newRow("never saved") << qint64(0) << qint64(0) << true;
    QTest::newRow("left edge 0") << qint64(0) << qint64(40) << true;
    QTest::newRow("top edge 0") << qint64(40) << qint64(0) << true;
    QTest::newRow("saved") << qint64(40) << qint64(60) << false;
    // clang-format on
}

void tst_LoanWindowCommands::helpPlacesKnowledgeBase()
{
    QFETCH(qint64, left);
    QFETCH(qint64, top);
    QFETCH(bool, overLoanWindow);

    QList<QWidget*> parents;
    // Replaces the knowledge-base hook with one that records the parent it receives; it is
    // declared after parents, so the hook is restored before that list goes.
    HookGuard<std::function<void(QWidget*)>> kb(loanwindow::knowledgeBaseWindow(),
                                                [&](QWidget* parent) { parents << parent; });
    m_app->Prefs_KnowledgeBaseWindow_Left = left;
    m_app->Prefs_KnowledgeBaseWindow_Top = top;
    Dlg_Loan w;
    QVERIFY(showActive(w));
    press(w, w.ToolbarMain()->HelpButton);
    QCOMPARE(parents, (QList<QWidget*>{overLoanWindow ? &w : nullptr}));
}

void tst_LoanWindowCommands::preferencesAndPrint()
{
    int preferences = 0;
    HookGuard<std::function<void()>> prefsWindow(loanwindow::preferencesWindow(), [&] { ++preferences; });
    CommandSpy w;
    QVERIFY(showActive(w));
    press(w, w.ToolbarMain()->PreferencesButton);
    QCOMPARE(preferences, 1);
    // The menu command answers false and still reaches the same preferences hook as the toolbar
    // button.
    QVERIFY(!w.handleMenuCommand(QStringLiteral("EditPreferences")));
    QCOMPARE(preferences, 2);
    press(w, w.ToolbarMain()->PrintButton);
    QCOMPARE(w.calls, QStringList{"print"});
    // Neither preferences nor print marks the document modified.
    QVERIFY(!w.isWindowModified());
}

// --- Clear -------------------------------------------------------------------------------------------------

void tst_LoanWindowCommands::clear_data()
{
    // clang-format off
    QTest::addColumn<bool>("fromMenu");
    QTest::newRow("toolbar") << false;
    QTest::newRow("Edit > Clear") << true;
    // clang-format on
}

void tst_LoanWindowCommands::clear()
{
    QFETCH(bool, fromMenu);

    testsupport::FakeClock clock(QDate(2024, 3, 7));
    Dlg_Loan w;
    QVERIFY(showActive(w));
    // Sets up a one-year annual loan (period row 5, compounding row 0, interest type Compounded),
    // so the schedule has exactly one row.
    QTest::keyClicks(w.ImportePrestadoField(), QStringLiteral("10000"));
    w.AnosField()->setText(QStringLiteral("1"));
    w.InteresField()->setText(QStringLiteral("12"));
    w.Popup_InterestType()->setCurrentIndex(loan::Compounded);
    w.Popup_Period()->setCurrentIndex(5);
    w.Popup_Compounding()->setCurrentIndex(0);
    w.ED_StartDay()->setText(QStringLiteral("15"));
    // A non-silent computation, so the status and summary are filled before Clear runs.
    w.Compute(false);
    QCOMPARE(w.LB_Payments()->model()->rowCount(), 1);
    QVERIFY(!w.LB_Results()->model()->index(0, 1).data().toString().isEmpty());
    w.ST_Status()->setText(QStringLiteral("Done!"));

    // Both routes must leave exactly the same state behind.
    if (fromMenu)
        menus::item(QStringLiteral("EditClear"))->trigger();
    else
        press(w, w.ToolbarMain()->ClearButton);

    QCOMPARE(w.AnosField()->text(), QString());
    QCOMPARE(w.InteresField()->text(), QString());
    QCOMPARE(w.ImportePlazoField()->text(), QString());
    QCOMPARE(w.ImportePrestadoField()->text(), QStringLiteral("0.00"));
    QCOMPARE(QApplication::focusWidget(), w.ImportePrestadoField());
    QCOMPARE(w.ImportePrestadoField()->selectedText(), QStringLiteral("0.00"));
    QCOMPARE(m_app->FocusedControl.data(), w.ImportePrestadoField());

    const QAbstractItemModel* schedule = w.LB_Payments()->model();
    QCOMPARE(schedule->rowCount(), 0);
    QCOMPARE(schedule->headerData(0, Qt::Horizontal).toString(), QStringLiteral("#/#"));
    const QAbstractItemModel* summary = w.LB_Results()->model();
    QCOMPARE(cells(summary, 1), QStringList(3, QString()));
    QCOMPARE(cells(summary, 3), QStringList(3, QString()));
    QCOMPARE(cells(summary, 0).first(), QStringLiteral("Repayment:"));
    QCOMPARE(cells(summary, 2).last(), QStringLiteral("Total interest:"));
    QCOMPARE(w.ST_Status()->text(), texts::Multilingua::kStatus_PleaseEnterRequiredData());

    // Back on the preferred rows; the start date stays.
    QCOMPARE(w.Popup_Period()->currentIndex(), 2);
    QCOMPARE(w.TermsYear, qint64(12));
    QCOMPARE(w.Popup_InterestType()->currentIndex(), 0);
    QVERIFY(w.Popup_Compounding()->isEnabled());
    QCOMPARE(w.Popup_Compounding()->currentIndex(), 3);
    QCOMPARE(w.Compounding, qint64(12));
    QCOMPARE(w.Popup_StartOrEnd()->currentIndex(), 1);
    // Clear keeps the start date as typed (day 15) instead of taking today's date from the clock.
    QCOMPARE(w.ED_StartDay()->text(), QStringLiteral("15"));
    QCOMPARE(w.Popup_StartMonth()->currentIndex(), 2);
    QCOMPARE(w.ED_StartYear()->text(), QStringLiteral("2024"));
}

void tst_LoanWindowCommands::clearKeepsDefaultRowsUntouched()
{
    Dlg_Loan w;
    QVERIFY(showActive(w));
    w.TermsYear = 7; // no popup writes it while its row stays
    w.Compounding = 9;
    press(w, w.ToolbarMain()->ClearButton);
    // Clear only selects rows that are already selected, so neither stored value is rewritten and
    // the window stays unmodified.
    QCOMPARE(w.TermsYear, qint64(7));
    QCOMPARE(w.Compounding, qint64(9));
    QVERIFY(!w.isWindowModified());
}

void tst_LoanWindowCommands::clearLeavesTheEditedFieldFormatted()
{
    Dlg_Loan w;
    QVERIFY(showActive(w));
    // A Tab focus makes the years field the recorded focused control; Clear then empties it and
    // moves the focus to the amount field.
    w.AnosField()->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(w.AnosField(), QStringLiteral("5"));
    press(w, w.ToolbarMain()->ClearButton);
    // Leaving the emptied field shows its display form of nothing.
    QCOMPARE(w.AnosField()->text(), QStringLiteral("0.00"));
    QCOMPARE(m_app->FocusedControl.data(), w.ImportePrestadoField());
}

// --- menus -------------------------------------------------------------------------------------------------

void tst_LoanWindowCommands::menuEnabling()
{
    // Items expected to be enabled with a loan window in front.
    const QStringList windowItems{
        "EditClear",      "EditPreferences",  "FileSave",          "FileSaveas",
        "FileClose",      "FilePrint",        "FileExportAsText",  "FileExportAsExcelSheet",
        "ComputeCompute", "FileExportAsHTML", "WindowMenuUntitled"};
    const auto enabled = [](const QString& name) { return menus::item(name)->isEnabled(); };

    // Without a loan window in front nothing enables the document items.
    QWidget other;
    QVERIFY(showActive(other));
    // Enabling is recomputed only on request, so it must be refreshed before any item is read.
    menus::refreshEnabling();
    for (const char* name : {"EditClear", "FileSave", "FileClose", "ComputeCompute", "FilePrint"})
        QVERIFY2(!enabled(QString::fromLatin1(name)), name);

    // An empty, unchanged document with an empty schedule.
    Dlg_Loan w;
    QVERIFY(showActive(w));
    menus::refreshEnabling();
    for (const QString& name : windowItems)
        QVERIFY2(enabled(name), qPrintable(name));

    // Select All follows the focused control: a field with text, then an empty one.
    QVERIFY(enabled(QStringLiteral("EditSelectAllMenu")));
    w.ImportePrestadoField()->setText(QString());
    menus::refreshEnabling();
    QVERIFY(!enabled(QStringLiteral("EditSelectAllMenu")));
}

void tst_LoanWindowCommands::menuActionsAnswer_data()
{
    // clang-format off
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("asks"); // what the command shows, once: "file", "page setup", "preferences"

    // Select All alone answers true, so it is handled here and not passed on to the application.
    QTest::newRow("EditClear") << "EditClear" << false << "";
    QTest::newRow("EditSelectAllMenu") << "EditSelectAllMenu" << true << "";
    QTest::newRow("FileSave") << "FileSave" << false << "file";
    QTest::newRow("FileSaveas") << "FileSaveas" << false << "file";
    QTest::newRow("FileClose") << "FileClose" << false << "";
    QTest::newRow("ComputeCompute") << "ComputeCompute" << false << "";
    QTest::newRow("FileExportAsText") << "FileExportAsText" << false << "file";
    QTest::newRow("FileExportAsExcelSheet") << "FileExportAsExcelSheet" << false << "file";
    QTest::newRow("FilePrint") << "FilePrint" << false << "page setup";
    QTest::newRow("EditPreferences") << "EditPreferences" << false << "preferences";
    QTest::newRow("FileExportAsHTML") << "FileExportAsHTML" << false << "file";
    // clang-format on
}

// Every bound menu action answers False except Select All, which answers True: the window's own actions, not a
// stand-in's. A command answered False goes on to the application, which has no handler of its own for these
// items, so that chosen from the menu each runs once: the file dialog, the page set-up or the preferences
// window comes once (a second file dialog would find no answer and fail the test).
void tst_LoanWindowCommands::menuActionsAnswer()
{
    QFETCH(QString, item);
    QFETCH(bool, answer);
    QFETCH(QString, asks);

    int pageSetups = 0;
    int printDialogs = 0;
    int preferences = 0;
    // The page-setup and print dialogs are replaced by counters that answer false (cancelled), so
    // Print goes no further than its first dialog; the scope guard clears both afterwards.
    seams::current().pageSetupDialog = [&](QPrinter&) {
        ++pageSetups;
        return false;
    };
    seams::current().printDialog = [&](QPrinter&) {
        ++printDialogs;
        return false;
    };
    const auto printing = qScopeGuard([] {
        seams::current().pageSetupDialog = nullptr;
        seams::current().printDialog = nullptr;
    });
    HookGuard<std::function<void()>> prefsWindow(loanwindow::preferencesWindow(), [&] { ++preferences; });
    // With no stored printer settings, Print is expected to show the page setup once and no print
    // dialog.
    m_app->Prefs_PrinterSettings.clear();
    const auto shown = [&] {
        return QStringList{QString::number(pageSetups), QString::number(printDialogs), QString::number(preferences)};
    };
    // The expected counts of page setups, print dialogs and preferences windows for this row.
    const QStringList once{asks == QLatin1String("page setup") ? "1" : "0", "0",
                           asks == QLatin1String("preferences") ? "1" : "0"};

    // Each item runs twice, first called directly and then from the menu, with the counters reset
    // and a fresh window for each pass.
    for (const bool fromMenu : {false, true}) {
        pageSetups = printDialogs = preferences = 0;
        testsupport::FileDialogScript dialogs;
        if (asks == QLatin1String("file"))
            dialogs.answer(QString()); // cancelled
        QPointer<Dlg_Loan> w = new Dlg_Loan;
        // Without deleting on close, FileClose only hides the window, so its visibility can be
        // checked; the scope guard deletes it at the end of the pass.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        const auto gone = qScopeGuard([&w] { delete w.data(); });
        QVERIFY(showActive(*w));
        if (fromMenu) {
            menus::refreshEnabling();
            MenuItem* menuItem = menus::item(item);
            QVERIFY(menuItem);
            QVERIFY2(menuItem->isEnabled(), qPrintable(item));
            menuItem->trigger();
        } else {
            QCOMPARE(w->handleMenuCommand(item), answer);
        }
        // File commands ask for exactly one file; every other item asks for none.
        QCOMPARE(dialogs.requests().size(), asks == QLatin1String("file") ? 1 : 0);
        QCOMPARE(shown(), once);
        if (item == QLatin1String("FileClose"))
            QVERIFY(!w->isVisible());
        if (item == QLatin1String("EditSelectAllMenu"))
            QCOMPARE(w->ImportePrestadoField()->selectedText(), w->ImportePrestadoField()->text());
    }
}

VIMBREL_TEST_MAIN(tst_LoanWindowCommands)
#include "tst_loanwindow_commands.moc"
