// The loan window as built from its layout tables: controls by name and kind, visibility, captions from the
// catalogue, tab order, resizing against the locks, accessors, event binding and the toolbar.

#include "support/TestMain.h"

#include "app/RuntimeFault.h"
#include "texts/Texts.h"
#include "ui/Canvas.h"
#include "ui/Dlg_Loan.h"
#include "ui/MarkedTexts.h"
#include "ui/MenuBar.h"
#include "ui/Picture.h"
#include "ui/Pictures.h"
#include "ui/ProgressWheel.h"
#include "ui/SeparatorLine.h"
#include "ui/ToolbarItem.h"
#include "ui/Toolbar_Main.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QToolTip>

#include <memory>

namespace {

// A loan window as its layout builds it, before any Opening handler has run.
class BuiltLoan : public Dlg_Loan {
public:
    // Builds through the build-only path, so the layout tables create every control but no Opening
    // handler runs; the using declaration makes open() public so a test can run the Opening
    // handlers itself.
    BuiltLoan()
        : Dlg_Loan(Construction::BuildOnly)
    {
    }
    using Dlg_Loan::open;
};

// A built loan window that records what reaches its handlers.
class RecordingLoan : public BuiltLoan {
public:
    // Each handler appends one entry here, so a test compares this list to learn which events
    // arrived and in which order.
    QStringList calls;
    // Returned by the KeyDown handler; when true the window treats the key as consumed and the
    // field's text must stay unchanged.
    bool consumeKeys = false;
    // When set, the KeyDown handler raises after recording the key, so a test can check that the
    // key still reaches the field.
    bool throwOnKey = false;

    // Records the key before it may raise, so the entry is present even when the call throws;
    // otherwise the answer is consumeKeys.
    bool ImportePrestadoField_KeyDown(QLineEdit*, const QString& key) override
    {
        calls << QStringLiteral("KeyDown:") + key;
        if (throwOnKey)
            throw RuntimeFault(FaultKind::OutOfBounds);
        return consumeKeys;
    }
    // Only real entering and leaving may reach these two handlers; eventsReachHandlers sends
    // popup, menu-bar and window-activation focus events and expects neither entry.
    void ImportePrestadoField_FocusReceived(QLineEdit*) override { calls << QStringLiteral("FocusReceived"); }
    void ImportePrestadoField_FocusLost(QLineEdit*) override { calls << QStringLiteral("FocusLost"); }
    // Returns false so the click is not consumed and the field handles it as usual.
    bool ImportePrestadoField_MouseDown(QLineEdit*, qint64, qint64) override
    {
        calls << QStringLiteral("MouseDown");
        return false;
    }
    // Records the new row; adding items to the empty popup makes row 0 current, so the test
    // expects an entry for row 0 before the row it picks.
    void Popup_Period_SelectionChanged(QComboBox*, int row) override
    {
        calls << QStringLiteral("Period:%1").arg(row);
    }
    // Records the pressed item's object name, which lets toolbar() check which button reached the
    // window.
    void ToolbarMain_Pressed(Toolbar_Main*, ToolbarItem* item) override
    {
        calls << QStringLiteral("Pressed:") + item->objectName();
    }
};

// Size of the central widget, the area the layout tables place controls in; the resizing tests
// compare this instead of the window size, which also holds the frame and bars.
QSize contentSize(const QMainWindow& w)
{
    return w.centralWidget()->size();
}

} // namespace

// Each private slot is a Qt Test function; a slot ending in _data fills the rows that the slot of
// the same name then runs once per row.
class tst_LoanWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void controls_data();
    void controls();
    void accessorsReturnTheirOwnControl();
    void accessorFaults();
    void captions_data();
    void captions();
    void changedMarkInTitle_data();
    void changedMarkInTitle();
    void popupAndFieldLimits();
    void tabOrder();
    void resizing_data();
    void resizing();
    void minimumSize();
    void columnWidths();
    void eventsReachHandlers();
    void openingRunsOnce();
    void menuBarIsShared();
    void toolbar();
    void toolbarWithoutTooltips();
    void contentKeepsTheWindowColour();
};

void tst_LoanWindow::initTestCase()
{
    // Every catalogue lookup returns marked() of the full name, so captions can be compared
    // against marked("Table.key") without a real catalogue.
    texts::setTranslationSource([](const QString& fullName, const QString&) { return marked(fullName); });
    // Pictures come from the resource folder in the build tree; toolbar() needs them to find
    // button pictures.
    pictures::setFolder(QStringLiteral(VIMBREL_BINARY_DIR "/Vimbrel Resources"));
}

// One row per control the layout creates: object name, expected class name, and whether it is
// visible once the window is shown.
void tst_LoanWindow::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<bool>("shown");

    const struct {
        const char* name;
        const char* cls;
        bool shown;
    } rows[] = {
        {"ToolbarMain", "Toolbar_Main", true},
        {"ImportePrestadoField", "QLineEdit", true},
        {"AnosField", "QLineEdit", true},
        {"Popup_Period", "QComboBox", true},
        {"InteresField", "QLineEdit", true},
        {"Popup_InterestType", "QComboBox", true},
        {"Popup_Compounding", "QComboBox", true},
        {"ED_StartDay", "QLineEdit", true},
        {"Popup_StartMonth", "QComboBox", true},
        {"ED_StartYear", "QLineEdit", true},
        {"Popup_StartOrEnd", "QComboBox", false},
        {"ImportePlazoField", "QLineEdit", true},
        {"LB_Results", "QTableView", true},
        {"LB_Payments", "QTableView", true},
        {"StaticText1", "QLabel", true},
        {"StaticText2", "QLabel", true},
        {"StaticText3", "QLabel", true},
        {"StaticText4", "QLabel", true},
        {"StaticText6", "QLabel", true},
        {"StaticText12", "QLabel", true},
        {"StaticText13", "QLabel", true},
        {"StaticText11", "QLabel", true},
        {"StaticText15", "QLabel", true},
        {"ProgressWheel1", "ProgressWheel", false},
        {"Separator1", "SeparatorLine", true},
        {"ST_Status", "QLabel", true},
        {"CV_Status", "Canvas", true},
        {"ToolbarSeparator", "SeparatorLine", false},
    };
    // Ties the table to the 28 controls; adding or removing a row without changing this count
    // stops the build.
    static_assert(std::size(rows) == 28);
    // Row tags are the control names, so a failing row names its control.
    for (const auto& r : rows)
        QTest::newRow(r.name) << QString::fromLatin1(r.name) << QString::fromLatin1(r.cls) << r.shown;
}

void tst_LoanWindow::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(bool, shown);

    BuiltLoan w;
    // Built windows stay hidden until a test shows them.
    QVERIFY2(!w.isVisible(), "the window is built hidden");
    // findChildren searches the whole tree by object name; exactly one match means the name is
    // unique in the window.
    const auto found = w.findChildren<QWidget*>(name);
    QCOMPARE(found.size(), 1);
    // Compares the class name the meta-object reports, so a control of the wrong kind fails even
    // if it could be cast.
    QCOMPARE(QString::fromLatin1(found.first()->metaObject()->className()), className);

    // isVisible is false for every child of a hidden window, so the three hidden controls can be
    // told apart from the rest only after showing.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(found.first()->isVisible(), shown);
}

void tst_LoanWindow::accessorsReturnTheirOwnControl()
{
    BuiltLoan w;
    // Capture-free lambdas convert to plain function pointers, so one array can pair each name
    // with a call of its typed accessor.
    const std::pair<const char*, QObject* (*)(const Dlg_Loan&)> accessors[] = {
        {"ToolbarMain", [](const Dlg_Loan& d) -> QObject* { return d.ToolbarMain(); }},
        {"ImportePrestadoField", [](const Dlg_Loan& d) -> QObject* { return d.ImportePrestadoField(); }},
        {"AnosField", [](const Dlg_Loan& d) -> QObject* { return d.AnosField(); }},
        {"Popup_Period", [](const Dlg_Loan& d) -> QObject* { return d.Popup_Period(); }},
        {"InteresField", [](const Dlg_Loan& d) -> QObject* { return d.InteresField(); }},
        {"Popup_InterestType", [](const Dlg_Loan& d) -> QObject* { return d.Popup_InterestType(); }},
        {"Popup_Compounding", [](const Dlg_Loan& d) -> QObject* { return d.Popup_Compounding(); }},
        {"ED_StartDay", [](const Dlg_Loan& d) -> QObject* { return d.ED_StartDay(); }},
        {"Popup_StartMonth", [](const Dlg_Loan& d) -> QObject* { return d.Popup_StartMonth(); }},
        {"ED_StartYear", [](const Dlg_Loan& d) -> QObject* { return d.ED_StartYear(); }},
        {"Popup_StartOrEnd", [](const Dlg_Loan& d) -> QObject* { return d.Popup_StartOrEnd(); }},
        {"ImportePlazoField", [](const Dlg_Loan& d) -> QObject* { return d.ImportePlazoField(); }},
        {"LB_Results", [](const Dlg_Loan& d) -> QObject* { return d.LB_Results(); }},
        {"LB_Payments", [](const Dlg_Loan& d) -> QObject* { return d.LB_Payments(); }},
        {"StaticText1", [](const Dlg_Loan& d) -> QObject* { return d.StaticText1(); }},
        {"StaticText2", [](const Dlg_Loan& d) -> QObject* { return d.StaticText2(); }},
        {"StaticText3", [](const Dlg_Loan& d) -> QObject* { return d.StaticText3(); }},
        {"StaticText4", [](const Dlg_Loan& d) -> QObject* { return d.StaticText4(); }},
        {"StaticText6", [](const Dlg_Loan& d) -> QObject* { return d.StaticText6(); }},
        {"StaticText12", [](const Dlg_Loan& d) -> QObject* { return d.StaticText12(); }},
        {"StaticText13", [](const Dlg_Loan& d) -> QObject* { return d.StaticText13(); }},
        {"StaticText11", [](const Dlg_Loan& d) -> QObject* { return d.StaticText11(); }},
        {"StaticText15", [](const Dlg_Loan& d) -> QObject* { return d.StaticText15(); }},
        {"ProgressWheel1", [](const Dlg_Loan& d) -> QObject* { return d.ProgressWheel1(); }},
        {"Separator1", [](const Dlg_Loan& d) -> QObject* { return d.Separator1(); }},
        {"ST_Status", [](const Dlg_Loan& d) -> QObject* { return d.ST_Status(); }},
        {"CV_Status", [](const Dlg_Loan& d) -> QObject* { return d.CV_Status(); }},
        {"ToolbarSeparator", [](const Dlg_Loan& d) -> QObject* { return d.ToolbarSeparator(); }},
    };
    for (const auto& [name, get] : accessors) {
        QObject* first = get(w);
        // The accessor must return the control whose object name is its own name.
        QCOMPARE(first->objectName(), QString::fromLatin1(name));
        // A second call returns the same object, so the accessor looks up the existing child
        // instead of making a new one.
        QCOMPARE(get(w), first);
    }
}

void tst_LoanWindow::accessorFaults()
{
    BuiltLoan w;
    // Deleting the control removes it from the window's children, so the next lookup finds nothing
    // under that name and must raise NilObject rather than hand back null.
    delete w.LB_Results();
    try {
        w.LB_Results();
        QFAIL("a missing control must raise");
    } catch (const RuntimeFault& f) {
        QCOMPARE(f.kind, FaultKind::NilObject);
    }
    // Another class under the name: the cast that tests the class raises.
    w.StaticText1()->setObjectName(QStringLiteral("LB_Results"));
    try {
        w.LB_Results();
        QFAIL("a control of another class must raise");
    } catch (const RuntimeFault& f) {
        // A child of the wrong class under the right name raises IllegalCast, not NilObject, so
        // the two faults stay distinct.
        QCOMPARE(f.kind, FaultKind::IllegalCast);
    }
}

void tst_LoanWindow::captions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("bold");

    QTest::newRow("amount") << "StaticText1" << marked("Multilingua.kAmountLabel") << true;
    QTest::newRow("interest") << "StaticText2" << marked("Multilingua.kInterestLabel") << true;
    QTest::newRow("term") << "StaticText3" << marked("Multilingua.kLoanLengthLabel") << true;
    QTest::newRow("period") << "StaticText4" << marked("Multilingua.kPeriodLabel") << true;
    QTest::newRow("repayment") << "StaticText6" << marked("Multilingua.kRepaymentLabel") << true;
    QTest::newRow("start") << "StaticText12" << marked("Multilingua.kStartLabel") << true;
    QTest::newRow("compounding") << "StaticText13" << marked("Multilingua.kCompoundingLabel") << true;
    QTest::newRow("years") << "StaticText11" << marked("Multilingua.kYears") << false;
    // The two literal captions are compared as plain text, not through marked(), so they must not
    // be looked up in the catalogue.
    QTest::newRow("percent literal") << "StaticText15"
                                     << "%" << false;
    QTest::newRow("status literal") << "ST_Status"
                                    << "-" << false;
}

void tst_LoanWindow::captions()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(bool, bold);

    BuiltLoan w;
    // A newly built window takes its document title from the catalogue's untitled entry.
    QCOMPARE(w.documentTitle(), marked("GenericStrings.kUntitled"));
    auto* label = w.findChild<QLabel*>(name);
    QVERIFY(label);
    QCOMPARE(label->text(), text);
    QCOMPARE(label->font().bold(), bold);
    // Input captions end just before their input.
    QCOMPARE(bool(label->alignment() & Qt::AlignRight), bold);
}

void tst_LoanWindow::changedMarkInTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::newRow("built") << QString();
    QTest::newRow("plain") << "Plan";
    QTest::newRow("placeholder in the name") << "Plan [*] or [*][*]";
}

// The title bar shows the desktop's changed mark; the document's title never carries its placeholder.
void tst_LoanWindow::changedMarkInTitle()
{
    QFETCH(QString, title);

    BuiltLoan w;
    if (title.isEmpty())
        title = marked("GenericStrings.kUntitled");
    else
        w.setDocumentTitle(title);
    QCOMPARE(w.documentTitle(), title);
    // winId() creates the native window when none exists yet, so windowHandle() is non-null for
    // the title checks below.
    QVERIFY(w.windowHandle() || w.winId());
    // Qt warns when setWindowModified finds no "[*]" placeholder in the window title; this makes
    // that warning fail the test, so the window must show the mark without relying on the
    // placeholder.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("placeholder")));
    w.setWindowModified(true);
    // The changed mark is one '*' after the whole title, literal placeholders included: "Plan [*]
    // or [*][*]" becomes "Plan [*] or [*][*]*".
    QCOMPARE(w.windowHandle()->title(), title + QLatin1Char('*'));
    // The document title stays free of the mark while the window is marked changed.
    QCOMPARE(w.documentTitle(), title);
    w.setWindowModified(false);
    // Clearing the changed state gives back the bare title.
    QCOMPARE(w.windowHandle()->title(), title);
}

void tst_LoanWindow::popupAndFieldLimits()
{
    BuiltLoan w;
    QComboBox* timing = w.Popup_StartOrEnd();
    // Only the timing popup is filled when built: two items, captions exactly as listed, the first
    // current.
    QCOMPARE(timing->count(), 2);
    QCOMPARE(timing->itemText(0), QStringLiteral("beginning"));
    QCOMPARE(timing->itemText(1), QStringLiteral("Ending"));
    QCOMPARE(timing->currentIndex(), 0);
    // The other four popups are built empty.
    for (QComboBox* popup :
         {w.Popup_Period(), w.Popup_InterestType(), w.Popup_Compounding(), w.Popup_StartMonth()})
        QCOMPARE(popup->count(), 0);

    w.show();
    // Waits until the window is active, not just exposed, so typed keys reach the focused field.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // "1a2b3" leaves "12": the letters are refused and the '3' would pass the two-character limit.
    QTest::keyClicks(w.ED_StartDay(), QStringLiteral("1a2b3"));
    QCOMPARE(w.ED_StartDay()->text(), QStringLiteral("12"));
    // The year field takes four characters, so the fifth digit is dropped.
    QTest::keyClicks(w.ED_StartYear(), QStringLiteral("20245"));
    QCOMPARE(w.ED_StartYear()->text(), QStringLiteral("2024"));
    // A field without a limit of its own takes a text of any length.
    w.ImportePrestadoField()->setText(QString(40000, QLatin1Char('1')));
    QCOMPARE(w.ImportePrestadoField()->text().size(), 40000);
}

void tst_LoanWindow::tabOrder()
{
    BuiltLoan w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // The walk starts from the amount field, the first stop of the chain.
    w.ImportePrestadoField()->setFocus(Qt::OtherFocusReason);
    QCOMPARE(QApplication::focusWidget(), w.ImportePrestadoField());

    // The hidden payment-timing popup is skipped.
    const QStringList expected{"AnosField",          "Popup_Period",      "InteresField",
                               "Popup_InterestType", "Popup_Compounding", "ED_StartDay",
                               "Popup_StartMonth",   "ED_StartYear",      "ImportePlazoField",
                               "LB_Results",         "LB_Payments",       "ImportePrestadoField"};
    QStringList seen;
    // Twelve Tab presses go once round the chain and land on the starting field, showing the chain
    // is closed.
    for (qsizetype i = 0; i < expected.size(); ++i) {
        // Each key goes to whatever widget holds focus now, so the names seen follow the chain
        // step by step.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        seen << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(seen, expected);
    // Backtab from the starting field steps back to LB_Payments, the stop just before the wrap.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), w.LB_Payments());
}

void tst_LoanWindow::resizing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("built");
    QTest::addColumn<QRect>("grown"); // content 100 wider, 50 taller

    QTest::newRow("schedule stretches both ways")
        << "LB_Payments" << QRect(14, 183, 512, 332) << QRect(14, 183, 612, 382);
    // Starting at -1 with width 542 makes the rule overhang the 540-wide content by one pixel on
    // each side; growing keeps that overhang at 642.
    QTest::newRow("rule stretches across") << "Separator1" << QRect(-1, 22, 542, 4) << QRect(-1, 22, 642, 4);
    QTest::newRow("wheel moves with the right edge")
        << "ProgressWheel1" << QRect(519, 4, 16, 16) << QRect(619, 4, 16, 16);
    // The rows from here on are locked to top and left only and keep their built geometry.
    QTest::newRow("summary stays") << "LB_Results" << QRect(14, 118, 512, 55) << QRect(14, 118, 512, 55);
    QTest::newRow("payment stays") << "ImportePlazoField" << QRect(446, 90, 80, 20) << QRect(446, 90, 80, 20);
    QTest::newRow("status stays") << "ST_Status" << QRect(25, 4, 482, 16) << QRect(25, 4, 482, 16);
    QTest::newRow("hidden timing popup stays")
        << "Popup_StartOrEnd" << QRect(261, 90, 90, 20) << QRect(261, 90, 90, 20);
}

void tst_LoanWindow::resizing()
{
    QFETCH(QString, name);
    QFETCH(QRect, built);
    QFETCH(QRect, grown);

    BuiltLoan w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // All built geometries in the rows assume this content size.
    QCOMPARE(contentSize(w), QSize(540, 529));
    auto* control = w.findChild<QWidget*>(name);
    QCOMPARE(control->geometry(), built);

    // The window manager may apply the resize later, so the test waits for the content size before
    // reading geometry.
    w.resize(w.size() + QSize(100, 50));
    QTRY_COMPARE(contentSize(w), QSize(640, 579));
    QCOMPARE(control->geometry(), grown);

    // Shrinking back must restore the built geometry exactly, so the locks keep offsets without
    // drift.
    w.resize(w.size() - QSize(100, 50));
    QTRY_COMPARE(contentSize(w), QSize(540, 529));
    QCOMPARE(control->geometry(), built);
}

void tst_LoanWindow::minimumSize()
{
    BuiltLoan w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Frame and bars add this much around the content; used below to ask for an exact content
    // size.
    const QSize frameExtra = w.size() - contentSize(w);

    // Shorter down to 500: only the schedule shrinks.
    w.resize(w.size() - QSize(0, 29));
    // 529 - 29 = 500; the schedule loses the same 29 pixels (332 to 303) while the summary keeps
    // its 55.
    QTRY_COMPARE(contentSize(w), QSize(540, 500));
    QCOMPARE(w.LB_Payments()->geometry(), QRect(14, 183, 512, 303));
    QCOMPARE(w.LB_Results()->geometry(), QRect(14, 118, 512, 55));

    // Never narrower than 540 nor shorter than 500.
    w.resize(frameExtra + QSize(300, 200));
    QTRY_COMPARE(contentSize(w), QSize(540, 500));
}

void tst_LoanWindow::columnWidths()
{
    BuiltLoan w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Runs at the built width and again 200 wider, so the shares must be recomputed on resize
    // rather than fixed at build.
    for (int grow : {0, 200}) {
        w.resize(w.size() + QSize(grow, 0));
        QTableView* schedule = w.LB_Payments();
        QTRY_COMPARE(schedule->width(), 512 + grow);
        // "10%,15%,15%,15%,15%,*,15%": shares of the width, "*" takes what the others leave.
        const int total = schedule->viewport()->width();
        QCOMPARE(schedule->model()->columnCount(), 7);
        QCOMPARE(schedule->columnWidth(0), int(total * 0.10));
        QCOMPARE(schedule->columnWidth(1), int(total * 0.15));
        // Columns 1 to 4 and 6 take 15% each; for a 510-pixel viewport column 0 is 51, each 15%
        // column int(76.5) = 76, and column 5 gets 510 - 51 - 380 = 79.
        QCOMPARE(schedule->columnWidth(5), total - int(total * 0.10) - 5 * int(total * 0.15));
        // The stretched last column ends at the list's right edge, also where its share is narrower than the
        // size it started with.
        QCOMPARE(schedule->horizontalHeader()->length(), total);
        QTableView* summary = w.LB_Results();
        QCOMPARE(summary->model()->columnCount(), 4);
        // The summary table has four columns; the one at index 2 takes a quarter of its viewport.
        QCOMPARE(summary->columnWidth(2), int(summary->viewport()->width() * 0.25));
    }
}

void tst_LoanWindow::eventsReachHandlers()
{
    RecordingLoan w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QLineEdit* amount = w.ImportePrestadoField();

    // TabFocusReason counts as entering the field, so FocusReceived is recorded.
    amount->setFocus(Qt::TabFocusReason);
    QTest::keyClick(amount, Qt::Key_5);
    // Keys that type nothing, such as the left arrow, also reach KeyDown.
    QTest::keyClick(amount, Qt::Key_Left);
    // Moving focus with a Tab reason counts as leaving, so FocusLost is recorded.
    w.AnosField()->setFocus(Qt::TabFocusReason);
    QCOMPARE(w.calls, (QStringList{"FocusReceived", "KeyDown:5", QStringLiteral("KeyDown:") + QChar(28),
                                   "FocusLost"}));
    // Both keys returned false: the '5' was typed and the arrow only moved the cursor.
    QCOMPARE(amount->text(), QStringLiteral("5"));

    // A handler that consumes the key keeps it out of the field.
    w.calls.clear();
    w.consumeKeys = true;
    QTest::keyClick(amount, Qt::Key_7);
    QCOMPARE(amount->text(), QStringLiteral("5"));

    // Menus, popups and window switches do not count as leaving or entering the field.
    amount->setFocus(Qt::TabFocusReason);
    // A switch to another top-level window and back must leave focus on the amount field; entries
    // it produced are cleared before the explicit events below.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(QApplication::focusWidget(), amount);
    w.calls.clear();
    // Each reason is sent by hand as a focus-out and focus-in pair; none of them may reach the
    // focus handlers.
    for (Qt::FocusReason reason :
         {Qt::PopupFocusReason, Qt::MenuBarFocusReason, Qt::ActiveWindowFocusReason}) {
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(amount, &out);
        QFocusEvent in(QEvent::FocusIn, reason);
        QApplication::sendEvent(amount, &in);
    }
    // On failure the message lists the entries that got through.
    QVERIFY2(w.calls.isEmpty(), qPrintable(w.calls.join(',')));

    // A fault in a handler stays inside the handler: the key goes through as if unhandled.
    w.consumeKeys = false;
    w.throwOnKey = true;
    // The handler records the key and raises; the key still goes in, so "5" becomes "58".
    QTest::keyClick(amount, Qt::Key_8);
    QCOMPARE(amount->text(), QStringLiteral("58"));

    w.calls.clear();
    // The click is recorded as MouseDown and, not consumed, goes on to the field.
    QTest::mouseClick(amount, Qt::LeftButton);
    w.Popup_Period()->addItems({"a", "b"});
    w.Popup_Period()->setCurrentIndex(1);
    QCOMPARE(w.calls, (QStringList{"MouseDown", "Period:0", "Period:1"}));
}

void tst_LoanWindow::openingRunsOnce()
{
    // A derived window's overrides are the handlers that run; controls open first, then the window.
    class OpeningLoan : public BuiltLoan {
    public:
        QStringList calls;
        // Runs open() once it is built, with its overrides in place; the test then calls open()
        // again and expects each handler only once.
        OpeningLoan() { open(); }
        void StaticText4_Opening(QLabel* label) override { calls << label->objectName(); }
        void Event_Opening() override { calls << QStringLiteral("window"); }
    };
    OpeningLoan w;
    w.open();
    // The control's Opening runs before the window's own, and neither runs twice.
    QCOMPARE(w.calls, (QStringList{"StaticText4", "window"}));
}

void tst_LoanWindow::menuBarIsShared()
{
    // Built with the full constructor, not the build-only one.
    Dlg_Loan a;
    Dlg_Loan b;
    // Each window holds a menu bar widget of its own.
    QVERIFY(a.windowMenuBar() && b.windowMenuBar() && a.windowMenuBar() != b.windowMenuBar());
    QList<QMenu*> menusA;
    QList<QMenu*> menusB;
    for (QAction* act : a.windowMenuBar()->actions())
        menusA << act->menu();
    for (QAction* act : b.windowMenuBar()->actions())
        menusB << act->menu();
    // Both bars show the shared bar's own QMenu objects in the same order, so there is one set of
    // items behind every window.
    QCOMPARE(menusA, MenuBar_Shared().topLevelMenus());
    QCOMPARE(menusB, menusA);
}

void tst_LoanWindow::toolbar()
{
    RecordingLoan a;
    BuiltLoan b;
    // items() gives the items in toolbar order.
    const QList<ToolbarItem*> items = a.ToolbarMain()->items();
    const QStringList names{"ComputeButton", "Separator1",    "ClearButton", "ExportButton",     "Separator2",
                            "PrintButton",   "FlexibleSpace", "HelpButton",  "PreferencesButton"};
    QCOMPARE(items.size(), 9);
    // The spacing items keep the plain caption "Untitled", not a catalogue text.
    const QStringList captions{marked("kStandardButtons.kComputeBtn"),
                               "Untitled",
                               marked("kStandardButtons.kClearBtn"),
                               marked("kStandardButtons.kExportBtn"),
                               "Untitled",
                               marked("kStandardButtons.kPrintBtn"),
                               "Untitled",
                               marked("kStandardButtons.kHelpBtn"),
                               marked("kStandardButtons.kPreferencesBtn")};
    const QList<int> styles{0, 5, 0, 0, 5, 0, 6, 0, 0};
    for (qsizetype i = 0; i < items.size(); ++i) {
        QCOMPARE(items[i]->objectName(), names[i]);
        QCOMPARE(items[i]->text(), captions[i]);
        QCOMPARE(items[i]->buttonStyle(), styles[i]);
        QVERIFY(items[i]->isEnabled());
        // Only items of style 0 count as buttons: each carries a picture and a non-null icon,
        // while the other items have neither.
        const bool button = styles[i] == 0;
        QCOMPARE(items[i]->picture() != nullptr, button);
        QCOMPARE(items[i]->icon().isNull(), !button);
    }
    // Each window has its own items, both show the same shared pictures.
    QVERIFY(b.ToolbarMain()->ComputeButton != a.ToolbarMain()->ComputeButton);
    // The picture is the same object the shared pictures accessor returns.
    QCOMPARE(b.ToolbarMain()->ComputeButton->picture(), pictures::Btn_Compute_Blue());
    QCOMPARE(a.ToolbarMain()->PreferencesButton->picture(), b.ToolbarMain()->PreferencesButton->picture());

    // Pressing a button hands the handler the item; spacing items can change style and keep their place.
    a.ToolbarMain()->Separator2->setButtonStyle(ToolbarItem::Rule);
    // After the style change Separator2 is still the fifth item.
    QCOMPARE(a.ToolbarMain()->items().at(4), a.ToolbarMain()->Separator2);
    // Triggering sends the item to window a's Pressed handler; window b's items are untouched.
    a.ToolbarMain()->PrintButton->trigger();
    a.ToolbarMain()->HelpButton->trigger();
    QCOMPARE(a.calls, (QStringList{"Pressed:PrintButton", "Pressed:HelpButton"}));
}

// Resting the mouse on a toolbar item shows no tooltip: the items have none, not even their captions.
void tst_LoanWindow::toolbarWithoutTooltips()
{
    BuiltLoan w;
    Toolbar_Main* toolbar = w.ToolbarMain();
    // Sends each item's widget a ToolTip help event at its centre, as resting the mouse does, and
    // checks that no tooltip came up; the failure message shows the tooltip text.
    const auto hoverEach = [toolbar] {
        for (ToolbarItem* item : toolbar->items()) {
            // widgetForAction gives the widget that shows the item; a failing check inside the
            // lambda returns from it with the test already marked failed.
            QWidget* shown = toolbar->widgetForAction(item);
            QVERIFY(shown);
            const QPoint at = shown->rect().center();
            QHelpEvent hover(QEvent::ToolTip, at, shown->mapToGlobal(at));
            QApplication::sendEvent(shown, &hover);
            QVERIFY2(!QToolTip::isVisible(), qPrintable(item->objectName() + QStringLiteral(": ") + QToolTip::text()));
        }
    };
    hoverEach();
    // A spacing item that changes its style puts every item back anew.
    toolbar->Separator2->setButtonStyle(ToolbarItem::Rule);
    // Runs again so the widgets made anew for the items are checked as well.
    hoverEach();
}

// The window's content shows the system's window colour, not a white ground of its own.
void tst_LoanWindow::contentKeepsTheWindowColour()
{
    BuiltLoan w;
    QWidget* content = w.centralWidget();
    QVERIFY(content);
    // Without auto-fill the content paints no ground of its own.
    QVERIFY(!content->autoFillBackground());
    // Its palette keeps the application's window colour.
    QCOMPARE(content->palette().color(QPalette::Window), QApplication::palette().color(QPalette::Window));
}

VIMBREL_TEST_MAIN(tst_LoanWindow)
#include "tst_loanwindow.moc"
