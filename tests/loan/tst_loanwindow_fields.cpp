// The loan window's inputs at work through real widgets: the number fields' editing and display forms, the
// decimal key, the date fields, the record of the field being edited (kept across menus, popups and window
// switches; the menu bar never takes the focus), and the popups with their separators, preferred rows and the
// Compounded rule.

#include "support/FakeSeams.h"
#include "support/TestMain.h"

#include "app/Main.h"
#include "app/NumberFormat.h"
#include "app/Seams.h"
#include "loan/LoanTables.h"
#include "texts/Texts.h"
#include "ui/Canvas.h"
#include "ui/Dlg_Loan.h"
#include "ui/MenuBar.h"
#include "ui/Pictures.h"
#include "ui/ToolbarItem.h"
#include "ui/Toolbar_Main.h"

#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

// Shows the window, asks for activation and waits until it is active. It returns false on timeout
// so the caller's QVERIFY fails there. Every focus check below needs this, because Qt gives
// keyboard focus only inside the active window.
bool showActive(QWidget& w)
{
    w.show();
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w);
}

// Reads the application's record of the field being edited as a plain pointer. It is null when
// nothing is recorded, and after the recorded widget is destroyed.
QWidget* focusedControl()
{
    return App()->FocusedControl.data();
}

// Restores the default locale when the test ends.
struct LocaleGuard {
    // Sets the default before any window is built, so fields made afterwards read this locale's
    // separators.
    explicit LocaleGuard(const QLocale& locale) { QLocale::setDefault(locale); }
    // Restores US English, not whatever default was set before. The other tests take that locale
    // as their baseline.
    ~LocaleGuard() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
};

// Enters the field by Tab, as a user would, and selects all of it, so the keys typed replace the
// whole text wherever the cursor was.
void type(QLineEdit* field, const QString& text)
{
    field->setFocus(Qt::TabFocusReason);
    field->selectAll();
    QTest::keyClicks(field, text);
}

// Goes into the menu bar and out again without choosing anything: Alt pressed and released; the Edit menu
// opened with the mouse and closed by Escape; F10, which opens the File menu, then Escape, or Right into the
// Edit menu and Escape.
void visitMenuBar(Dlg_Loan& w, const QString& way)
{
    // Alt alone is pressed and released in the focused field; no menu is opened.
    if (way == QLatin1String("Alt")) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Alt);
        return;
    }
    // Kept alive until the function returns, so it covers every menu opened and closed below.
    testsupport::AllowModal menuOpen;
    QMenuBar* bar = w.windowMenuBar();
    // The menus are looked up by object name on the shared menu bar; the window's own bar shows
    // them, so the clicks below land on the Edit title there.
    QMenu* file = MenuBar_Shared().menu(QStringLiteral("FileMenu"));
    QMenu* edit = MenuBar_Shared().menu(QStringLiteral("EditMenu"));
    if (way == QLatin1String("Escape")) {
        // Clicks the middle of the Edit menu's title in the window's bar, as the mouse would open
        // it.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(edit->menuAction()).center());
        // Menus show and hide through the event loop, so visibility is polled rather than read
        // once.
        QTRY_VERIFY(edit->isVisible());
        QTest::keyClick(edit, Qt::Key_Escape);
        QTRY_VERIFY(!edit->isVisible());
        return;
    }
    // F10 goes to whatever holds the focus, which is the field under test.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    QTRY_VERIFY(file->isVisible());
    QMenu* open = file;
    // Right moves from the File menu to the next one, Edit, and File closes on the way. That is
    // why the Escape below goes to whichever menu is open now.
    if (way == QLatin1String("F10 Right Escape")) {
        QTest::keyClick(file, Qt::Key_Right);
        QTRY_VERIFY(edit->isVisible());
        QVERIFY(!file->isVisible());
        open = edit;
    }
    QTest::keyClick(open, Qt::Key_Escape);
    QTRY_VERIFY(!open->isVisible());
    // No active action means the bar itself was left, not only the menu closed.
    QVERIFY(!bar->activeAction());
}

// Records the field being edited whenever the computation starts.
class ComputeSpy : public Dlg_Loan {
public:
    // One entry per call of Compute, in call order, each being the recorded field at that moment.
    QList<QWidget*> seen;
    // Records the field and does nothing else, so these tests see what the computation would start
    // from without running it.
    void Compute(bool) override { seen << App()->FocusedControl.data(); }
};

} // namespace

class tst_LoanWindowFields : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void numberFieldForms_data();
    void numberFieldForms();
    void decimalKey_data();
    void decimalKey();
    void pastedNumber_data();
    void pastedNumber();
    void refusedTextKeepsTheValueShown_data();
    void refusedTextKeepsTheValueShown();
    void droppedTextWaitsToBeMended();
    void everyKeyMarksChanged_data();
    void everyKeyMarksChanged();
    void editsWithoutAKeyMarkChanged_data();
    void editsWithoutAKeyMarkChanged();
    void dateFields();
    void dateFieldHoldsALongerTextWhole_data();
    void dateFieldHoldsALongerTextWhole();
    void clickPlacesTheCursor_data();
    void clickPlacesTheCursor();
    void focusedControlFollowsTheFocus();
    void focusedControlKeptAcrossMenusPopupsAndWindows();
    void computeSeesTheFieldBeingEdited();
    void menuBarLeavesTheFocusInTheField_data();
    void menuBarLeavesTheFocusInTheField();
    void computeAfterTheMenuBarLeavesTheField_data();
    void computeAfterTheMenuBarLeavesTheField();
    void menuOpenedByF10ChoosesByKeys();
    void openMenuHoldingTheFocusActsOnTheField();
    void windowSwitchesLeaveTheEditedFieldAlone();

    void popupRows();
    void separatorPicksRowZero_data();
    void separatorPicksRowZero();
    void separatorIsSkippedByKeys();
    void compoundedDisablesCompounding();
    void preferredRows_data();
    void preferredRows();
    void everyPickMarksChanged_data();
    void everyPickMarksChanged();
    void periodLabel_data();
    void periodLabel();

private:
    // Owns the application object for the whole test case; it is built once and every test
    // function shares it.
    std::unique_ptr<Main> m_app;
    // Counts beeps through the seam; init sets it back to zero for each test function and each
    // data row.
    int m_beeps = 0;
};

void tst_LoanWindowFields::initTestCase()
{
    // The unique pointer takes over the application object that the bootstrap returns.
    m_app.reset(App_Bootstrap());
}

void tst_LoanWindowFields::init()
{
    // Runs before every test function and every data row. It puts the load defaults back, clears
    // the edited-field record and replaces the beep hook with this test's counter, so no row sees
    // another's beeps or preferences.
    prefs::applyLoadDefaults(*m_app);
    m_app->FocusedControl = nullptr;
    m_beeps = 0;
    seams::current().beep = [this] { ++m_beeps; };
}

void tst_LoanWindowFields::cleanupTestCase()
{
    // Destroys the application object before the test program ends.
    m_app.reset();
}

// --- number and date fields --------------------------------------------------------------------------------

void tst_LoanWindowFields::numberFieldForms_data()
{
    // clang-format off
    QTest::addColumn<QString>("field");
    // Columns: the field's object name, the text typed into it, the text after leaving it and the
    // text after entering it again.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("editing");

    // 1234 is shown grouped with two decimals, 1,234.00, when left, and ungrouped, 1234.00, when
    // being edited.
    QTest::newRow("amount grouped") << "ImportePrestadoField" << "1234" << "1,234.00" << "1234.00";
    // The amount keeps a third decimal: 1234.5678 rounds to 1,234.568. The payment row below
    // rounds the same figure to two, 1,234.57.
    QTest::newRow("amount third decimal") << "ImportePrestadoField" << "1234.5678" << "1,234.568"
                                          << "1234.568";
    // Two group separators for a seven-digit amount.
    QTest::newRow("amount millions") << "ImportePrestadoField" << "1234567" << "1,234,567.00" << "1234567.00";
    QTest::newRow("payment two decimals") << "ImportePlazoField" << "1234.5678" << "1,234.57" << "1234.57";
    QTest::newRow("rate") << "InteresField" << "5.1" << "5.10" << "5.10";
    // An empty field reads as zero.
    QTest::newRow("years empty") << "AnosField" << "" << "0.00" << "0.00";
    QTest::newRow("years negative") << "AnosField" << "-2.5" << "-2.50" << "-2.50";
    // Text with no digit at all becomes 0.00 with no alert, as in the pasted "no digit" row.
    QTest::newRow("no number") << "InteresField" << "abc" << "0.00" << "0.00";
    // clang-format on
}

// Enters a field, types, leaves it for the results list and enters it again, checking the text,
// the selection and the edited-field record at each step.
void tst_LoanWindowFields::numberFieldForms()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, display);
    QFETCH(QString, editing);

    Dlg_Loan w;
    QVERIFY(showActive(w));
    auto* edit = w.findChild<QLineEdit*>(field);
    // A Tab entry shows the editing form of the field's starting value.
    edit->setFocus(Qt::TabFocusReason);
    // Entering shows the editing form, all selected, so typing replaces it.
    QCOMPARE(edit->text(), QStringLiteral("0.00"));
    QCOMPARE(edit->selectedText(), edit->text());
    QCOMPARE(focusedControl(), edit);
    // Delete clears the selected text first, so the typed text stands alone in the field.
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, typed);

    // Leaving for the results list turns the text into its display form. The record becomes null
    // because a list is no field.
    w.LB_Results()->setFocus(Qt::TabFocusReason);
    QCOMPARE(edit->text(), display);
    QCOMPARE(focusedControl(), nullptr);

    // Entering again by Backtab gives the editing form with all of it selected, just as a Tab
    // entry does.
    edit->setFocus(Qt::BacktabFocusReason);
    QCOMPARE(edit->text(), editing);
    QCOMPARE(edit->selectedText(), editing);
    QCOMPARE(focusedControl(), edit);
}

void tst_LoanWindowFields::decimalKey_data()
{
    // clang-format off
    QTest::addColumn<QLocale>("locale");
    // Columns: the locale, the field's text before the key, whether that text is all selected, the
    // key pressed and the text expected after it.
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("allSelected");
    QTest::addColumn<char>("key");
    QTest::addColumn<QString>("after");

    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    // Both the comma and the point key type the locale's decimal mark: a point in the US, a comma
    // in Germany.
    QTest::newRow("comma types the point") << us << "12" << false << ',' << "12.";
    QTest::newRow("point types the point") << us << "12" << false << '.' << "12.";
    // A field that already holds the mark takes no second one, whichever key is pressed.
    QTest::newRow("a second mark adds nothing") << us << "12." << false << '.' << "12.";
    QTest::newRow("nor a comma after it") << us << "1.5" << false << ',' << "1.5";
    // With "1.5" all selected, the comma replaces the selection and leaves only the mark, ".".
    QTest::newRow("selection goes first") << us << "1.5" << true << ',' << ".";
    QTest::newRow("point types the comma") << de << "12" << false << '.' << "12,";
    QTest::newRow("comma mark once") << de << "12,5" << false << '.' << "12,5";
    // clang-format on
}

// Presses one key in the amount field under a chosen locale and checks the resulting text and the
// window's changed mark.
void tst_LoanWindowFields::decimalKey()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, before);
    QFETCH(bool, allSelected);
    QFETCH(char, key);
    QFETCH(QString, after);

    // Set before the window is built, so its fields use this locale's decimal mark.
    LocaleGuard guard(locale);
    Dlg_Loan w;
    QVERIFY(showActive(w));
    QLineEdit* amount = w.ImportePrestadoField();
    // Opening the window puts the focus into the amount field, so the key below reaches it without
    // a separate entry.
    QCOMPARE(QApplication::focusWidget(), amount);
    amount->setText(before);
    if (allSelected)
        amount->selectAll();
    QTest::keyClick(amount, key);
    QCOMPARE(amount->text(), after);
    // Checks the window ends up marked changed by the time the key has been handled.
    QVERIFY(w.isWindowModified());
}

void tst_LoanWindowFields::pastedNumber_data()
{
    // clang-format off
    QTest::addColumn<QLocale>("locale");
    // Columns: the locale, the clipboard text, the rate's text after leaving, and whether leaving
    // refused the text with an alert.
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("display");
    QTest::addColumn<bool>("refused");

    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    const QLocale fr(QLocale::French, QLocale::France);
    // A bare figure is accepted and grouped on leaving.
    QTest::newRow("plain figure") << us << "250000" << "250,000.00" << false;
    QTest::newRow("grouped as shown") << us << "200,000.50" << "200,000.50" << false;
    QTest::newRow("grouped by points") << de << "200.000,50" << "200.000,50" << false;
    // French grouping is accepted with an ordinary blank when pasted. The display form uses the
    // narrow no-break space the locale writes.
    QTest::newRow("grouped by blanks") << fr << "200 000,50" << "200\u202f000,50" << false;
    // No digit means zero without an alert; only text that has a digit but cannot be read as one
    // number is refused.
    QTest::newRow("no digit") << us << "abc" << "0.00" << false;
    // Text with a digit that the locale cannot read as one number: the input alert, and the field keeps the
    // rate it had.
    QTest::newRow("currency sign") << us << "$250,000" << "4.50" << true;
    QTest::newRow("currency sign, two groups") << us << "$1,000,000" << "4.50" << true;
    QTest::newRow("currency code") << us << "250000 EUR" << "4.50" << true;
    QTest::newRow("currency code, two groups") << us << "1,000,000 USD" << "4.50" << true;
    // In the US locale a blank does not group digits, so "250 000" is refused.
    QTest::newRow("grouped by a blank") << us << "250 000" << "4.50" << true;
    // A comma followed by one digit is neither a US group of three nor a decimal mark.
    QTest::newRow("comma before one digit") << us << "6,5" << "4.50" << true;
    QTest::newRow("comma before four digits") << us << "1,2345" << "4.50" << true;
    QTest::newRow("one of two commas misplaced") << us << "1,234,5" << "4.50" << true;
    QTest::newRow("cents grouped") << us << "250,000,00" << "4.50" << true;
    QTest::newRow("last group short") << us << "1,000,5" << "4.50" << true;
    QTest::newRow("written the German way") << us << "1.234,56" << "4.50" << true;
    QTest::newRow("percent sign") << us << "5.5 %" << "4.50" << true;
    // The German rows mirror the US ones, with the point as the group mark.
    QTest::newRow("point before one digit") << de << "6.5" << "4,50" << true;
    QTest::newRow("cents grouped by points") << de << "250.000.00" << "4,50" << true;
    QTest::newRow("written the English way") << de << "1,234.56" << "4,50" << true;
    QTest::newRow("point where it neither groups nor separates") << fr << "6.5" << "4,50" << true;
    QTest::newRow("written the English way in France") << fr << "1,234.56" << "4,50" << true;
    QTest::newRow("written the German way in France") << fr << "1.234,56" << "4,50" << true;
    QTest::newRow("euro sign in France") << fr << "250 000 \u20ac" << "4,50" << true;
    // clang-format on
}

// Pastes a text into the rate field and leaves it. It checks the text, the status line, the status
// icon and the beep count.
void tst_LoanWindowFields::pastedNumber()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, pasted);
    QFETCH(QString, display);
    QFETCH(bool, refused);

    LocaleGuard guard(locale);
    Dlg_Loan w;
    QVERIFY(showActive(w));
    QLineEdit* rate = w.InteresField();
    // The rate starts at 4.5, written in the locale's form, so each refused row can show that
    // value kept, as "4.50" or "4,50".
    rate->setText(QLocale().toString(4.5));
    rate->setFocus(Qt::TabFocusReason);
    QApplication::clipboard()->setText(pasted);
    // The pasted text stands in the field as it is while the field is edited. Nothing is checked
    // and nothing beeps until the field is left.
    QTest::keyClick(rate, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(rate->text(), pasted);
    QCOMPARE(m_beeps, 0);

    // Leaving the field is what reads the text and accepts or refuses it.
    w.LB_Results()->setFocus(Qt::TabFocusReason);
    QCOMPARE(rate->text(), display);
    // The status text is the same request on every row. Only the icon tells a refusal, the alert,
    // from an accepted text, the note.
    QCOMPARE(w.ST_Status()->text(), texts::Multilingua::kStatus_PleaseEnterRequiredData());
    QCOMPARE(w.CV_Status()->backdrop(), refused ? pictures::IconAlert() : pictures::IconNote());
    QCOMPARE(m_beeps, refused ? 1 : 0);
}

void tst_LoanWindowFields::refusedTextKeepsTheValueShown_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown"); // after leaving the field, and again after the refused paste
    // The typed text already matches the display form exactly, so leaving changes nothing visible
    // before the refused paste.
    QTest::newRow("amount typed as it is shown") << "ImportePrestadoField" << "4.25" << "4.25";
    QTest::newRow("payment typed as it is shown") << "ImportePlazoField" << "12.50" << "12.50";
    QTest::newRow("amount typed, then grouped") << "ImportePrestadoField" << "1234" << "1,234.00";
}

// A refused text gives way to the value the field showed before it, also when the user typed that value just
// as the field shows it.
void tst_LoanWindowFields::refusedTextKeepsTheValueShown()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    Dlg_Loan w;
    QVERIFY(showActive(w));
    auto* edit = w.findChild<QLineEdit*>(field);
    edit->setFocus(Qt::TabFocusReason);
    // Entering by Tab selected the starting text, so the typed text replaces it.
    QTest::keyClicks(edit, typed);
    w.LB_Results()->setFocus(Qt::TabFocusReason);
    QCOMPARE(edit->text(), shown);

    edit->setFocus(Qt::TabFocusReason);
    // "4,5" has a comma before one digit, which the US locale refuses.
    QApplication::clipboard()->setText(QStringLiteral("4,5"));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit->text(), QStringLiteral("4,5"));
    w.LB_Results()->setFocus(Qt::TabFocusReason);
    // One beep for the one refusal, and the field goes back to the value it showed before the
    // paste.
    QCOMPARE(m_beeps, 1);
    QCOMPARE(edit->text(), shown);
}

// Text dropped into a field that does not hold the focus waits there for the user to mend it: entering the
// field does not turn it into 0.00, and leaving it refuses it and shows the value the field had.
void tst_LoanWindowFields::droppedTextWaitsToBeMended()
{
    Dlg_Loan w;
    QVERIFY(showActive(w));
    QLineEdit* rate = w.InteresField();
    // Set without the focus, so the field holds "6" with no edit in progress.
    rate->setText(QStringLiteral("6"));
    QMimeData data;
    data.setText(QStringLiteral("$"));
    // The drop point is near the left edge, so the dropped "$" lands before the "6", giving "$6".
    const QPoint start(2, rate->height() / 2);
    // The drag enter and the drop are sent straight to the field, in the order a drag delivers
    // them, with no real mouse drag.
    QDragEnterEvent enter(start, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(rate, &enter);
    QDropEvent drop(start, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(rate, &drop);
    // The drop gives the field no focus.
    QVERIFY(!rate->hasFocus());
    QCOMPARE(rate->text(), QStringLiteral("$6"));
    rate->setFocus(Qt::TabFocusReason);
    // Entering the field keeps "$6" rather than turning it into 0.00.
    QCOMPARE(rate->text(), QStringLiteral("$6"));
    w.LB_Results()->setFocus(Qt::TabFocusReason);
    QCOMPARE(m_beeps, 1);
    QCOMPARE(w.CV_Status()->backdrop(), pictures::IconAlert());
    // Leaving refuses "$6" with one beep and the alert icon. The field shows its earlier 6 in
    // display form.
    QCOMPARE(rate->text(), QStringLiteral("6.00"));
}

void tst_LoanWindowFields::everyKeyMarksChanged_data()
{
    // clang-format off
    QTest::addColumn<QString>("field");
    // The key and its modifiers are stored as ints and turned back into Qt types when used.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("changed");

    // Plain ints keep every data row's modifier column the same type.
    const int none = Qt::NoModifier;
    const int ctrl = Qt::ControlModifier;
    // Keys that change nothing mark it as well.
    QTest::newRow("arrow in the amount") << "ImportePrestadoField" << int(Qt::Key_Left) << none << true;
    QTest::newRow("arrow in the payment") << "ImportePlazoField" << int(Qt::Key_Right) << none << true;
    QTest::newRow("arrow in the day") << "ED_StartDay" << int(Qt::Key_Left) << none << true;
    QTest::newRow("arrow up in the year") << "ED_StartYear" << int(Qt::Key_Up) << none << true;
    QTest::newRow("Select All in the amount") << "ImportePrestadoField" << int(Qt::Key_A) << ctrl << true;
    QTest::newRow("Select All in the day") << "ED_StartDay" << int(Qt::Key_A) << ctrl << true;
    QTest::newRow("Copy in the year") << "ED_StartYear" << int(Qt::Key_C) << ctrl << true;
    QTest::newRow("Escape in the rate") << "InteresField" << int(Qt::Key_Escape) << none << true;
    QTest::newRow("Home in the years") << "AnosField" << int(Qt::Key_Home) << none << true;
    QTest::newRow("Tab to the next field") << "ImportePrestadoField" << int(Qt::Key_Tab) << none << true;
    QTest::newRow("Tab from the year") << "ED_StartYear" << int(Qt::Key_Tab) << none << true;
    // A letter the day field does not take still counts as a key and marks the window changed.
    QTest::newRow("letter the day refuses") << "ED_StartDay" << int(Qt::Key_X) << none << true;
    QTest::newRow("digit in the year") << "ED_StartYear" << int(Qt::Key_2) << none << true;
    QTest::newRow("digit in the amount") << "ImportePrestadoField" << int(Qt::Key_5) << none << true;
    QTest::newRow("decimal mark in the rate") << "InteresField" << int(Qt::Key_Comma) << none << true;
    QTest::newRow("Backspace in the payment") << "ImportePlazoField" << int(Qt::Key_Backspace) << none << true;
    // A modifier on its own is no key: it starts a shortcut.
    QTest::newRow("Ctrl alone in the amount") << "ImportePrestadoField" << int(Qt::Key_Control) << ctrl << false;
    // clang-format on
}

// Presses one key in a freshly entered field and checks whether the window became marked changed.
void tst_LoanWindowFields::everyKeyMarksChanged()
{
    QFETCH(QString, field);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, changed);

    Dlg_Loan w;
    QVERIFY(showActive(w));
    auto* edit = w.findChild<QLineEdit*>(field);
    edit->setFocus(Qt::TabFocusReason);
    // Each field starts with some text, so arrows, Home, Backspace and Copy have something to act
    // on.
    QVERIFY(!edit->text().isEmpty());
    // A new window starts unmarked, and entering a field by Tab does not mark it.
    QVERIFY(!w.isWindowModified());
    QTest::keyClick(edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(w.isWindowModified(), changed);
}

void tst_LoanWindowFields::editsWithoutAKeyMarkChanged_data()
{
    // Columns: the field and the edit, named by its context-menu text, by an Edit-menu item name,
    // or "drop".
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("edit");
    QTest::newRow("paste from the context menu") << "ImportePrestadoField" << "Paste";
    QTest::newRow("cut from the context menu") << "InteresField" << "Cut";
    QTest::newRow("delete from the context menu") << "ED_StartYear" << "Delete";
    QTest::newRow("undo from the context menu") << "ED_StartDay" << "Undo";
    QTest::newRow("Undo from the Edit menu") << "ImportePlazoField" << "EditUndo";
    QTest::newRow("drop") << "AnosField" << "drop";
}

// A change made without a key marks the window changed too: closing would lose it without a question otherwise.
void tst_LoanWindowFields::editsWithoutAKeyMarkChanged()
{
    QFETCH(QString, field);
    QFETCH(QString, edit);

    Dlg_Loan w;
    QVERIFY(showActive(w));
    auto* line = w.findChild<QLineEdit*>(field);
    line->setFocus(Qt::TabFocusReason);
    // The clipboard text serves the Paste row; the other rows do not read it.
    QApplication::clipboard()->setText(QStringLiteral("12"));
    if (edit == QLatin1String("Undo") || edit == QLatin1String("EditUndo")) {
        // Something to undo, made as a user makes it; then the window is saved, say.
        line->insert(QStringLiteral("7"));
        // The mark is cleared after the edit to undo, so only the undo itself can set it again.
        w.setWindowModified(false);
    }
    // Selecting all gives Cut and Delete something to remove, and makes Paste and the drop replace
    // the whole text.
    line->selectAll();
    const QString before = line->text();

    if (edit == QLatin1String("drop")) {
        QMimeData data;
        data.setText(QStringLiteral("3"));
        // The drop lands in the middle of the field.
        const QPoint at = line->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(line, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(line, &move);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(line, &drop);
    } else if (edit == QLatin1String("EditUndo")) {
        // Menu items are enabled from the current focus and selection, so they are brought up to
        // date before Undo is checked.
        menus::refreshEnabling();
        QVERIFY(menus::item(edit)->isEnabled());
        menus::item(edit)->trigger();
    } else {
        // The field's own context menu, as a right click opens it.
        std::unique_ptr<QMenu> menu(line->createStandardContextMenu());
        QAction* action = nullptr;
        // Mnemonic ampersands and the shortcut after the tab are stripped, so an action shown as
        // "&Paste" with its shortcut matches "Paste".
        for (QAction* a : menu->actions())
            if (a->text().remove(u'&').section(u'\t', 0, 0) == edit)
                action = a;
        QVERIFY(action);
        QVERIFY(action->isEnabled());
        action->trigger();
    }
    // The text must really change. Otherwise the changed mark would not show that the edit itself
    // set it.
    QVERIFY(line->text() != before);
    QVERIFY(w.isWindowModified());
}

void tst_LoanWindowFields::dateFields()
{
    // Fixes today at 7 March 2024, so the start day opens as "7" and the year as "2024".
    testsupport::FakeClock clock(QDate(2024, 3, 7));
    Dlg_Loan w;
    QVERIFY(showActive(w));
    QLineEdit* day = w.ED_StartDay();
    QLineEdit* year = w.ED_StartYear();

    // A mouse entry also selects the whole date text.
    day->setFocus(Qt::MouseFocusReason);
    QCOMPARE(day->selectedText(), QStringLiteral("7"));
    QCOMPARE(focusedControl(), day);
    QTest::keyClicks(day, QStringLiteral("31"));

    // Leaving a date field keeps its text as typed.
    year->setFocus(Qt::MouseFocusReason);
    // "31" stays as typed; date fields have no display form to turn into.
    QCOMPARE(day->text(), QStringLiteral("31"));
    QCOMPARE(year->selectedText(), QStringLiteral("2024"));
    QCOMPARE(focusedControl(), year);

    // The month popup is no field, so the record becomes null.
    w.Popup_StartMonth()->setFocus(Qt::MouseFocusReason);
    QCOMPARE(year->text(), QStringLiteral("2024"));
    QCOMPARE(focusedControl(), nullptr);
}

void tst_LoanWindowFields::dateFieldHoldsALongerTextWhole_data()
{
    // clang-format off
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("given"); // the text the program sets, as a document gives it
    // "end", "select:<start>:<length>", "type:<text>", "backspace", "paste:<text>", "undo"
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("expected");

    // With no steps, the given three-digit day shows whole, although typing could not make it that
    // long.
    QTest::newRow("day 015 shown whole") << "ED_StartDay" << "015" << QStringList{} << "015";
    QTest::newRow("year 12026 shown whole") << "ED_StartYear" << "12026" << QStringList{} << "12026";
    // At the end of "015", a fourth digit is refused.
    QTest::newRow("day 015: a fourth digit refused")
        << "ED_StartDay" << "015" << QStringList{"end", "type:5"} << "015";
    QTest::newRow("year 12026: a sixth digit refused")
        << "ED_StartYear" << "12026" << QStringList{"end", "type:7"} << "12026";
    // Digits may replace digits within the given length: the 5 is selected and becomes 7.
    QTest::newRow("day 015: a digit replaces one")
        << "ED_StartDay" << "015" << QStringList{"select:2:1", "type:7"} << "017";
    QTest::newRow("day 015: a letter refused")
        << "ED_StartDay" << "015" << QStringList{"select:2:1", "type:x"} << "015";
    // "015" shortened by Backspace to "01" refuses the 5 that would make it three digits again.
    // The allowed length follows the shortened text.
    QTest::newRow("day 015: shortened, it grows no more")
        << "ED_StartDay" << "015" << QStringList{"end", "backspace", "type:5"} << "01";
    QTest::newRow("year 12026: a paste that lengthens it refused")
        << "ED_StartYear" << "12026" << QStringList{"end", "paste:1"} << "12026";
    // A paste that replaces all five digits with four is taken.
    QTest::newRow("year 12026: replaced by a pasted year")
        << "ED_StartYear" << "12026" << QStringList{"select:0:5", "paste:2027"} << "2027";
    // Letters the program sets stay, but a typed letter is refused even in place of one. A digit
    // in the same place is taken.
    QTest::newRow("day ab: a letter typed over a letter refused")
        << "ED_StartDay" << "ab" << QStringList{"select:1:1", "type:c"} << "ab";
    QTest::newRow("day ab: a digit typed over a letter taken")
        << "ED_StartDay" << "ab" << QStringList{"select:1:1", "type:1"} << "a1";
    // Undo brings "015" back, and the fourth digit is still refused afterwards.
    QTest::newRow("day 015: back by Undo, still refuses a fourth digit")
        << "ED_StartDay" << "015" << QStringList{"select:0:3", "type:7", "undo", "end", "type:5"} << "015";
    // Trace: "ab" loses the b and then the a, leaving "". Undo gives back "a", and the typed x is
    // refused, so the field ends as "a".
    QTest::newRow("day ab: a letter back by Undo, letters still refused")
        << "ED_StartDay" << "ab"
        << QStringList{"select:1:1", "backspace", "select:0:1", "backspace", "undo", "type:x"} << "a";
    // clang-format on
}

// The date fields' limits hold back what the user types or pastes, never the text the program sets: a
// document's start day and year show as written, and typing can change such a text but never lengthen it.
void tst_LoanWindowFields::dateFieldHoldsALongerTextWhole()
{
    // Sets the given text the way the program does, enters the field, then runs each step in order
    // and compares the final text.
    QFETCH(QString, field);
    QFETCH(QString, given);
    QFETCH(QStringList, steps);
    QFETCH(QString, expected);

    Dlg_Loan w;
    QVERIFY(showActive(w));
    auto* edit = w.findChild<QLineEdit*>(field);
    edit->setText(given);
    edit->setFocus(Qt::TabFocusReason);
    for (const QString& step : std::as_const(steps)) {
        // Everything after the first colon: "select:2:1" gives "2:1", which splits into start 2
        // and length 1.
        const QString arg = step.section(u':', 1);
        if (step == QLatin1String("end")) {
            // Moves the cursor to the end without selecting.
            edit->end(false);
        } else if (step.startsWith(QLatin1String("select:"))) {
            edit->setSelection(arg.section(u':', 0, 0).toInt(), arg.section(u':', 1, 1).toInt());
        } else if (step.startsWith(QLatin1String("type:"))) {
            QTest::keyClicks(edit, arg);
        } else if (step == QLatin1String("backspace")) {
            QTest::keyClick(edit, Qt::Key_Backspace);
        } else if (step.startsWith(QLatin1String("paste:"))) {
            QApplication::clipboard()->setText(arg);
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        } else if (step == QLatin1String("undo")) {
            QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
        } else {
            // An unknown step name fails the row instead of being skipped.
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
    }
    QCOMPARE(edit->text(), expected);
}

void tst_LoanWindowFields::clickPlacesTheCursor_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed"); // the field's text after 5 is typed at the click
    // A click at the left edge puts the cursor before "0.00", so typing 5 gives "50.00". For the
    // day, it goes before "7", giving "57".
    QTest::newRow("amount waiting with its text selected") << "ImportePrestadoField" << "50.00";
    QTest::newRow("rate entered by the click") << "InteresField" << "50.00";
    QTest::newRow("day entered by the click") << "ED_StartDay" << "57";
}

// Gaining the focus selects the field's text; a click then places the cursor where it lands, as the field does.
void tst_LoanWindowFields::clickPlacesTheCursor()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    // The fixed date makes the start day "7".
    testsupport::FakeClock clock(QDate(2024, 3, 7));
    Dlg_Loan w;
    QVERIFY(showActive(w));
    // The window opens with the amount focused and its text selected. The first row's click
    // therefore lands in a field that already has the focus.
    QCOMPARE(w.ImportePrestadoField()->selectedText(), QStringLiteral("0.00"));
    auto* edit = w.findChild<QLineEdit*>(field);
    // One pixel in from the left edge, halfway down, where the cursor lands at position 0.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(1, edit->height() / 2));
    QCOMPARE(QApplication::focusWidget(), edit);
    QCOMPARE(focusedControl(), edit);
    // The click clears the selection that entering the field made.
    QCOMPARE(edit->selectedText(), QString());
    QCOMPARE(edit->cursorPosition(), 0);
    QTest::keyClicks(edit, QStringLiteral("5"));
    QCOMPARE(edit->text(), typed);
}

void tst_LoanWindowFields::focusedControlFollowsTheFocus()
{
    Dlg_Loan w;
    QVERIFY(showActive(w));
    // Opening the window records the amount field at once.
    QCOMPARE(focusedControl(), w.ImportePrestadoField());

    // Field to field: the next field is the one being edited.
    QTest::keyClick(w.ImportePrestadoField(), Qt::Key_Tab);
    QCOMPARE(focusedControl(), w.AnosField());
    // A popup or a list is no field.
    QTest::keyClick(w.AnosField(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.Popup_Period());
    QCOMPARE(focusedControl(), nullptr);
    // A mouse entry records the field just as a Tab entry does.
    w.ImportePlazoField()->setFocus(Qt::MouseFocusReason);
    QCOMPARE(focusedControl(), w.ImportePlazoField());
    QTest::keyClick(w.ImportePlazoField(), Qt::Key_Tab);
    // Tab from the payment reaches the results list, which is no field either.
    QCOMPARE(QApplication::focusWidget(), w.LB_Results());
    QCOMPARE(focusedControl(), nullptr);
}

void tst_LoanWindowFields::focusedControlKeptAcrossMenusPopupsAndWindows()
{
    Dlg_Loan w;
    QVERIFY(showActive(w));
    QLineEdit* payment = w.ImportePlazoField();
    payment->setFocus(Qt::TabFocusReason);
    // The typed "1200" stays in editing form for as long as the field is not left.
    QTest::keyClicks(payment, QStringLiteral("1200"));

    {
        // Covers the Edit menu and the period popup opened in this block.
        testsupport::AllowModal menuOpen;
        QMenu* edit = MenuBar_Shared().menu(QStringLiteral("EditMenu"));
        // The Edit menu is popped up over the window. While it is open the record still names the
        // payment field.
        edit->popup(w.mapToGlobal(QPoint(20, 20)));
        QTRY_VERIFY(edit->isVisible());
        QCOMPARE(focusedControl(), payment);
        edit->close();
        // Closing the menu gives Qt's focus back to the payment field.
        QTRY_COMPARE(QApplication::focusWidget(), payment);

        QComboBox* period = w.Popup_Period();
        // The popup's list takes the input while shown; the record stays on the payment field.
        period->showPopup();
        QTRY_VERIFY(QApplication::activePopupWidget());
        QCOMPARE(focusedControl(), payment);
        period->hidePopup();
        QTRY_COMPARE(QApplication::focusWidget(), payment);
    }

    // Another top-level window becomes active, and the record still keeps the payment field.
    QWidget other;
    QVERIFY(showActive(other));
    QCOMPARE(focusedControl(), payment);
    // Activating the loan window again returns Qt's focus to the payment field.
    QVERIFY(showActive(w));
    QCOMPARE(QApplication::focusWidget(), payment);

    // Still in its editing form: the field was never left.
    QCOMPARE(payment->text(), QStringLiteral("1200"));
    QCOMPARE(focusedControl(), payment);
}

void tst_LoanWindowFields::computeSeesTheFieldBeingEdited()
{
    // The spy's Compute only records the edited field, so the payment's text is left as typed.
    ComputeSpy w;
    QVERIFY(showActive(w));
    QLineEdit* payment = w.ImportePlazoField();
    payment->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(payment, QStringLiteral("1200"));

    // Toolbar buttons take no focus.
    Toolbar_Main* toolbar = w.ToolbarMain();
    // Clicks the toolbar's button widget for the compute action. Compute runs once and sees the
    // payment field, which keeps the focus.
    QTest::mouseClick(toolbar->widgetForAction(toolbar->ComputeButton), Qt::LeftButton);
    QCOMPARE(w.seen, (QList<QWidget*>{payment}));
    QCOMPARE(QApplication::focusWidget(), payment);

    // The keyboard shortcut, typed in the field itself, neither leaves it nor marks the window changed.
    w.setWindowModified(false);
    // Ctrl+K starts the computation a second time, from inside the field.
    QTest::keyClick(payment, Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(w.seen, (QList<QWidget*>{payment, payment}));
    QCOMPARE(payment->text(), QStringLiteral("1200"));
    QVERIFY(!w.isWindowModified());
}

void tst_LoanWindowFields::menuBarLeavesTheFocusInTheField_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Alt pressed and released") << "Alt";
    QTest::newRow("menu opened with the mouse, closed by Escape") << "Escape";
    QTest::newRow("F10, then Escape") << "F10 Escape";
    QTest::newRow("F10, Right into the next menu, then Escape") << "F10 Right Escape";
}

// Visits the menu bar one way and checks the amount field keeps Qt's focus, its selection and its
// place in the record.
void tst_LoanWindowFields::menuBarLeavesTheFocusInTheField()
{
    QFETCH(QString, way);
    Dlg_Loan w;
    QVERIFY(showActive(w));
    QLineEdit* amount = w.ImportePrestadoField();
    QCOMPARE(QApplication::focusWidget(), amount);
    // The amount opens as "0.00", all of it selected.
    QCOMPARE(amount->text(), QStringLiteral("0.00"));

    visitMenuBar(w, way);
    QCOMPARE(QApplication::focusWidget(), amount);
    // Select All is offered for the field's text.
    menus::refreshEnabling();
    QVERIFY(menus::item(QStringLiteral("EditSelectAllMenu"))->isEnabled());
    // The next key goes into the field, over its selected text.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_7);
    // The 7 replaced the still-selected "0.00", so the selection survived the visit.
    QCOMPARE(amount->text(), QStringLiteral("7"));
    QCOMPARE(focusedControl(), amount);
}

void tst_LoanWindowFields::computeAfterTheMenuBarLeavesTheField_data()
{
    // Runs the same four ways as the test above.
    menuBarLeavesTheFocusInTheField_data();
}

// Fills amount, years, rate and payment, visits the menu bar, then computes twice. This checks
// which field the computation solves for.
void tst_LoanWindowFields::computeAfterTheMenuBarLeavesTheField()
{
    QFETCH(QString, way);
    Dlg_Loan w;
    QVERIFY(showActive(w));
    // Amount 200000, 30 years, rate 5, and a payment of 1200 typed last, so the payment is the
    // field being edited.
    type(w.ImportePrestadoField(), QStringLiteral("200000"));
    type(w.AnosField(), QStringLiteral("30"));
    type(w.InteresField(), QStringLiteral("5"));
    QLineEdit* payment = w.ImportePlazoField();
    type(payment, QStringLiteral("1200"));

    visitMenuBar(w, way);
    // The typed payment is still being edited: the term is solved for it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_K, Qt::ControlModifier);
    // The computation left the payment in display form and moved the focus away, so the record is
    // null.
    QCOMPARE(payment->text(), QStringLiteral("1,200.00"));
    QCOMPARE(focusedControl(), nullptr);
    // The computation moved the focus to the summary, so the payment was left: now the years win.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_K, Qt::ControlModifier);
    // With no field being edited, the second computation changes the payment to 1,198.12 and fills
    // the results table.
    QCOMPARE(payment->text(), QStringLiteral("1,198.12"));
    // Row 2, column 3 of the results model must read 142,663.70.
    QCOMPARE(w.LB_Results()->model()->index(2, 3).data().toString(), QStringLiteral("142,663.70"));
}

// F10 opens the File menu with its first item chosen; the arrows move through the menus (Paste offered in the
// Edit menu reached from the File menu, as in one opened directly), Return chooses, and the field being typed
// in keeps the focus and the next key.
void tst_LoanWindowFields::menuOpenedByF10ChoosesByKeys()
{
    Dlg_Loan w;
    QVERIFY(showActive(w));
    QLineEdit* amount = w.ImportePrestadoField();
    QCOMPARE(QApplication::focusWidget(), amount);
    QCOMPARE(amount->selectedText(), QStringLiteral("0.00"));
    // The clipboard holds 2500 for the Paste chosen from the menu.
    QApplication::clipboard()->setText(QStringLiteral("2500"));

    testsupport::AllowModal menuOpen;
    QMenu* file = MenuBar_Shared().menu(QStringLiteral("FileMenu"));
    QMenu* edit = MenuBar_Shared().menu(QStringLiteral("EditMenu"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    QTRY_VERIFY(file->isVisible());
    // F10 opens the File menu with its first item, New, already active.
    QCOMPARE(file->activeAction(), menus::FileNew());
    QTest::keyClick(file, Qt::Key_Right);
    QTRY_VERIFY(edit->isVisible());
    // Its first item offered for the field's selected text is chosen.
    QCOMPARE(edit->activeAction(), menus::item(QStringLiteral("EditCut")));
    QAction* paste = menus::item(QStringLiteral("EditPaste"));
    QVERIFY(paste->isEnabled());
    // Moves down at most once per action, so the loop ends even if Paste is never reached; the
    // comparison below then fails.
    for (int i = 0; i < edit->actions().size() && edit->activeAction() != paste; ++i)
        QTest::keyClick(edit, Qt::Key_Down);
    QCOMPARE(edit->activeAction(), paste);
    // Return triggers Paste, which replaces the selected "0.00" with 2500.
    QTest::keyClick(edit, Qt::Key_Return);
    QTRY_VERIFY(!edit->isVisible());

    QCOMPARE(QApplication::focusWidget(), amount);
    QCOMPARE(amount->text(), QStringLiteral("2500"));
    // The next key goes into the field after the pasted text, giving "25000".
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_0);
    QCOMPARE(amount->text(), QStringLiteral("25000"));
    QCOMPARE(focusedControl(), amount);
}

// On X11 an open menu takes the keyboard focus itself once a key is pressed in it; its edit commands still
// act on the field: Copy stays offered for the field's selected text and copies it.
void tst_LoanWindowFields::openMenuHoldingTheFocusActsOnTheField()
{
    Dlg_Loan w;
    QVERIFY(showActive(w));
    QLineEdit* amount = w.ImportePrestadoField();
    // Types 1500 and selects it, so Copy has a selection to act on.
    type(amount, QStringLiteral("1500"));
    amount->selectAll();
    // Cleared, so the 1500 checked at the end can only come from Copy.
    QApplication::clipboard()->clear();

    testsupport::AllowModal menuOpen;
    QMenu* edit = MenuBar_Shared().menu(QStringLiteral("EditMenu"));
    QMenuBar* bar = w.windowMenuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(edit->menuAction()).center());
    QTRY_VERIFY(edit->isVisible());
    // Gives the open menu the keyboard focus, as X11 does once a key is pressed in it.
    edit->setFocus(Qt::PopupFocusReason);
    QCOMPARE(QApplication::focusWidget(), edit);
    menus::refreshEnabling();
    QAction* copy = menus::item(QStringLiteral("EditCopy"));
    QVERIFY(copy->isEnabled());
    // Undo is offered as well, because typing 1500 made an edit to undo.
    QVERIFY(menus::item(QStringLiteral("EditUndo"))->isEnabled());
    for (int i = 0; i < edit->actions().size() && edit->activeAction() != copy; ++i)
        QTest::keyClick(edit, Qt::Key_Down);
    QCOMPARE(edit->activeAction(), copy);
    QTest::keyClick(edit, Qt::Key_Return);
    QTRY_VERIFY(!edit->isVisible());
    // Copy acted on the field's selection, and the focus went back to the field.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("1500"));
    QCOMPARE(QApplication::focusWidget(), amount);
}

void tst_LoanWindowFields::windowSwitchesLeaveTheEditedFieldAlone()
{
    // A spy window, so the computation below shows which field it starts from.
    ComputeSpy a;
    QVERIFY(showActive(a));
    QLineEdit* payment = a.ImportePlazoField();
    payment->setFocus(Qt::TabFocusReason);
    // 900 typed into the first window's payment field, which stays in editing form.
    QTest::keyClicks(payment, QStringLiteral("900"));

    // A new window's opening puts the focus into its amount field.
    auto b = std::make_unique<Dlg_Loan>();
    QVERIFY(showActive(*b));
    QLineEdit* otherAmount = b->ImportePrestadoField();
    QCOMPARE(focusedControl(), otherAmount);

    // Coming back to the first window gives its payment field Qt's focus again, but the record stays where the
    // last field entered left it; the payment was never left, so it keeps its editing form.
    QVERIFY(showActive(a));
    QCOMPARE(QApplication::focusWidget(), payment);
    QCOMPARE(focusedControl(), otherAmount);
    QCOMPARE(payment->text(), QStringLiteral("900"));
    // The computation started in the first window sees the other window's amount field, the last
    // field entered.
    QTest::keyClick(payment, Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(a.seen, (QList<QWidget*>{otherAmount}));

    // Its field gone with the other window, nothing is being edited; the first window's return sets nothing.
    QVERIFY(showActive(*b));
    // Destroying the other window takes its amount field with it, and the record then reads null.
    b.reset();
    QVERIFY(showActive(a));
    QCOMPARE(QApplication::focusWidget(), payment);
    // The first window's return leaves the record null even though Qt's focus is back in its
    // payment field.
    QCOMPARE(focusedControl(), nullptr);

    // Entering a field again records it.
    a.AnosField()->setFocus(Qt::TabFocusReason);
    QCOMPARE(focusedControl(), a.AnosField());
}

// --- popups ------------------------------------------------------------------------------------------------

void tst_LoanWindowFields::popupRows()
{
    // Fixes today at 30 November 2024, so the start month opens on November.
    testsupport::FakeClock clock(QDate(2024, 11, 30));
    Dlg_Loan w;

    // Collects a popup's row texts in order.
    const auto texts = [](const QComboBox* popup) {
        QStringList rows;
        for (int i = 0; i < popup->count(); ++i)
            rows << popup->itemText(i);
        return rows;
    };
    // Collects the texts of a loan table's rows in order.
    const auto tableTexts = [](std::span<const loan::ChoiceRow> rows) {
        QStringList out;
        for (const loan::ChoiceRow& r : rows)
            out << r.text();
        return out;
    };
    // The period and compounding popups list their loan tables' rows one for one, in table order.
    QCOMPARE(texts(w.Popup_Period()), tableTexts(loan::periodRows()));
    QCOMPARE(texts(w.Popup_Compounding()), tableTexts(loan::compoundingRows()));
    QCOMPARE(texts(w.Popup_InterestType()),
             (QStringList{texts::Multilingua::kInterest_Nominal(), texts::Multilingua::kInterest_Effective(),
                          texts::Multilingua::kInterest_Compounded()}));
    QCOMPARE(texts(w.Popup_StartMonth()).size(), 12);
    QCOMPARE(w.Popup_StartMonth()->itemText(0), texts::Dates::kMonthJanuary());
    // Row 6 of the period popup and row 7 of the compounding popup are "-" separators. Row 0 of
    // compounding is Continuous.
    QCOMPARE(w.Popup_Period()->itemText(6), QStringLiteral("-"));
    QCOMPARE(w.Popup_Compounding()->itemText(0), QStringLiteral("Continuous"));
    QCOMPARE(w.Popup_Compounding()->itemText(7), QStringLiteral("-"));
    // A separator shows as a line, not as a row to pick.
    QCOMPARE(w.Popup_Period()->itemData(6, Qt::AccessibleDescriptionRole).toString(),
             QStringLiteral("separator"));
    QCOMPARE(w.Popup_Compounding()->itemData(7, Qt::AccessibleDescriptionRole).toString(),
             QStringLiteral("separator"));

    // The shipped defaults: Monthly, Nominal, compounding Monthly, payments at the end, the current month.
    QCOMPARE(w.Popup_Period()->currentIndex(), 2);
    QCOMPARE(w.TermsYear, qint64(12));
    QCOMPARE(w.Popup_InterestType()->currentIndex(), 0);
    // Compounding row 3, mirrored as 12.
    QCOMPARE(w.Popup_Compounding()->currentIndex(), 3);
    QCOMPARE(w.Compounding, qint64(12));
    QVERIFY(w.Popup_Compounding()->isEnabled());
    QCOMPARE(w.Popup_StartOrEnd()->currentText(), QStringLiteral("Ending"));
    // Month rows start at January as row 0, so November is row 10.
    QCOMPARE(w.Popup_StartMonth()->currentIndex(), 10);
    // Filling the popups and picking their first rows does not mark the window changed.
    QVERIFY(!w.isWindowModified());
}

void tst_LoanWindowFields::separatorPicksRowZero_data()
{
    // clang-format off
    QTest::addColumn<QString>("popup");
    // Columns: the popup, its separator row and the value its mirror holds after the separator is
    // picked.
    QTest::addColumn<int>("separator");
    QTest::addColumn<qint64>("value");

    // Picking the period separator lands on row 0, whose value is 52.
    QTest::newRow("period: Weekly") << "Popup_Period" << 6 << qint64(52);
    // Picking the compounding separator lands on row 0, Continuous, whose value is 365.
    QTest::newRow("compounding: Continuous") << "Popup_Compounding" << 7 << qint64(365);
    // clang-format on
}

void tst_LoanWindowFields::separatorPicksRowZero()
{
    QFETCH(QString, popup);
    QFETCH(int, separator);
    QFETCH(qint64, value);

    Dlg_Loan w;
    // The window need not be shown: the index is set in code, not by the user.
    auto* combo = w.findChild<QComboBox*>(popup);
    // A reference to the mirrored member, so each read below sees its value after the last pick.
    const qint64& mirrored = popup == QLatin1String("Popup_Period") ? w.TermsYear : w.Compounding;
    // The separator row is asked for; row 0 is what the popup ends on, and the window is marked
    // changed.
    combo->setCurrentIndex(separator);
    QCOMPARE(combo->currentIndex(), 0);
    QCOMPARE(mirrored, value);
    QVERIFY(w.isWindowModified());

    // No row: the value stays.
    combo->setCurrentIndex(4);
    const qint64 before = mirrored;
    combo->setCurrentIndex(-1);
    QCOMPARE(mirrored, before);
}

void tst_LoanWindowFields::separatorIsSkippedByKeys()
{
    Dlg_Loan w;
    QVERIFY(showActive(w));
    QComboBox* period = w.Popup_Period();
    // Period row 5 mirrors 1 term a year.
    period->setCurrentIndex(5);
    period->setFocus(Qt::TabFocusReason);
    QTest::keyClick(period, Qt::Key_Down);
    // Down from row 5 skips the separator at 6 and lands on row 7, 24 terms a year.
    QCOMPARE(period->currentIndex(), 7);
    QCOMPARE(w.TermsYear, qint64(24));
    QTest::keyClick(period, Qt::Key_Up);
    // Up from row 7 skips row 6 again and lands on row 5.
    QCOMPARE(period->currentIndex(), 5);
    QCOMPARE(w.TermsYear, qint64(1));
}

void tst_LoanWindowFields::compoundedDisablesCompounding()
{
    Dlg_Loan w;
    QComboBox* type = w.Popup_InterestType();
    QComboBox* compounding = w.Popup_Compounding();
    // Compounding row 5 mirrors 2.
    compounding->setCurrentIndex(5);
    QCOMPARE(w.Compounding, qint64(2));

    // Compounded disables the compounding popup but keeps its row and the mirrored value.
    type->setCurrentIndex(loan::Compounded);
    QVERIFY(!compounding->isEnabled());
    QCOMPARE(compounding->currentIndex(), 5);
    QCOMPARE(w.Compounding, qint64(2));

    // Effective enables it again with the same row.
    type->setCurrentIndex(loan::Effective);
    QVERIFY(compounding->isEnabled());
    QCOMPARE(compounding->currentIndex(), 5);
    type->setCurrentIndex(loan::Compounded);
    // Nominal, reached after Compounded, also enables it again.
    type->setCurrentIndex(loan::Nominal);
    QVERIFY(compounding->isEnabled());
}

void tst_LoanWindowFields::preferredRows_data()
{
    // clang-format off
    QTest::addColumn<qint64>("period");
    // Columns: the stored default period, interest type and compounding, the three rows the popups
    // open on, and the two mirrored values.
    QTest::addColumn<qint64>("type");
    QTest::addColumn<qint64>("compounding");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<qint64>("termsYear");
    QTest::addColumn<qint64>("periods");

    // The shipped defaults: rows 2, 0 and 3, with 12 terms a year and compounding 12.
    QTest::newRow("shipped") << qint64(2) << qint64(0) << qint64(3) << QList<int>{2, 0, 3} << qint64(12)
                             << qint64(12);
    QTest::newRow("semiannual, effective, continuous")
        << qint64(4) << qint64(1) << qint64(0) << QList<int>{4, 1, 0} << qint64(2) << qint64(365);
    // Stored separator rows open on row 0 of their popups, which gives 52 and 365. Type 2 is
    // Compounded.
    QTest::newRow("stored separators")
        << qint64(6) << qint64(2) << qint64(7) << QList<int>{0, 2, 0} << qint64(52) << qint64(365);
    // Values outside every popup's rows open on the shipped rows instead.
    QTest::newRow("rows the popups lack")
        << qint64(11) << qint64(-1) << qint64(99) << QList<int>{2, 0, 3} << qint64(12) << qint64(12);
    // clang-format on
}

void tst_LoanWindowFields::preferredRows()
{
    QFETCH(qint64, period);
    QFETCH(qint64, type);
    QFETCH(qint64, compounding);
    QFETCH(QList<int>, rows);
    QFETCH(qint64, termsYear);
    QFETCH(qint64, periods);

    // Set before the window is built, because it reads them when it opens; init restores the
    // defaults for the next row.
    m_app->Prefs_DefaultPeriod = period;
    m_app->Prefs_DefaultInterestType = type;
    m_app->Prefs_DefaultCompounding = compounding;
    Dlg_Loan w;
    QCOMPARE((QList<int>{w.Popup_Period()->currentIndex(), w.Popup_InterestType()->currentIndex(),
                         w.Popup_Compounding()->currentIndex()}),
             rows);
    QCOMPARE(w.TermsYear, termsYear);
    QCOMPARE(w.Compounding, periods);
    // The compounding popup is enabled unless the interest type row is Compounded.
    QCOMPARE(w.Popup_Compounding()->isEnabled(), rows[1] != loan::Compounded);
    QVERIFY(!w.isWindowModified());
}

void tst_LoanWindowFields::everyPickMarksChanged_data()
{
    // clang-format off
    QTest::addColumn<QString>("popup");
    QTest::addColumn<int>("row");

    // Every row differs from the one its popup opens on, where the code above shows that row:
    // period 3 rather than 2, type 1 rather than 0, compounding 8 rather than 3.
    QTest::newRow("period") << "Popup_Period" << 3;
    QTest::newRow("interest type") << "Popup_InterestType" << 1;
    QTest::newRow("compounding") << "Popup_Compounding" << 8;
    // January against the June the window opens on.
    QTest::newRow("start month") << "Popup_StartMonth" << 0;
    QTest::newRow("timing") << "Popup_StartOrEnd" << 0;
    // clang-format on
}

void tst_LoanWindowFields::everyPickMarksChanged()
{
    QFETCH(QString, popup);
    QFETCH(int, row);

    // Fixes today at 1 June 2024, so the month popup opens on June.
    testsupport::FakeClock clock(QDate(2024, 6, 1));
    Dlg_Loan w;
    QVERIFY(!w.isWindowModified());
    w.findChild<QComboBox*>(popup)->setCurrentIndex(row);
    QVERIFY(w.isWindowModified());
}

void tst_LoanWindowFields::periodLabel_data()
{
    // clang-format off
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("label");

    // For US the label keeps its built-in text; for DE it must read "Tilgung".
    QTest::newRow("US") << "US" << texts::Multilingua::kPeriodLabel();
    QTest::newRow("DE") << "DE" << "Tilgung";
    // clang-format on
}

void tst_LoanWindowFields::periodLabel()
{
    QFETCH(QString, language);
    QFETCH(QString, label);

    // Answers the language code key with the row's language and returns an empty string for every
    // other name.
    texts::setTranslationSource([language](const QString& fullName, const QString&) {
        return fullName == QLatin1String("Version.kLanguageCode") ? language : QString();
    });
    // The labels take their texts when the window is built. The source is reset right after, so
    // later tests are not affected, and the label keeps what it got here.
    Dlg_Loan w;
    texts::setTranslationSource({});
    QCOMPARE(w.StaticText4()->text(), label);
}

VIMBREL_TEST_MAIN(tst_LoanWindowFields)
#include "tst_loanwindow_fields.moc"
