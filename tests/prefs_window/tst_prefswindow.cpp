// The preferences window through its real widgets: the layout, loading the stored settings (also values no
// control can show), the preview of 1500, Apply and what it stores, the decimals arrows and keys, the
// currency controls, the single window, and the loan window that opens after an apply.

#include "support/FileHelpers.h"
#include "support/MessageBoxScript.h"
#include "support/TestMain.h"

#include "app/Main.h"
#include "loan/LoanWindowStandins.h"
#include "prefs_window/Dlg_Prefs.h"
#include "ui/Dlg_Loan.h"
#include "ui/MenuBar.h"
#include "ui/ToolbarItem.h"
#include "ui/Toolbar_Main.h"
#include "ui/UpDownArrows.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <memory>

namespace {

using testsupport::preferencesFile;
using testsupport::readFile;

// Qt Test suite that drives the preferences window through its real child widgets and checks what
// they show, what Apply stores in the Main object and what lands in the preferences file. Before
// each test, init builds a fresh Main, and cleanup closes every shown window, flushes pending
// deletions and then destroys the Main, so no window outlives the settings it reads. Each test
// opens the window with openWindow(), which runs the same command the loan window uses and then
// takes the single instance from Dlg_Prefs::ImplicitInstance(). Each *_data slot supplies the rows
// that the slot of the same name reads with QFETCH. The helpers collect a combo box's rows, list
// the visible preferences windows and name the control that has the focus.
QStringList rowsOf(const QComboBox* popup) {
    QStringList rows;
    for (int i = 0; i < popup->count(); ++i)
        rows << popup->itemText(i);
    return rows;
}

// Collects only visible windows, so a window that is closed but not yet deleted is not counted;
// cleanup and the single-window test both rely on that.
QList<Dlg_Prefs*> shownPrefsWindows() {
    QList<Dlg_Prefs*> out;
    // qobject_cast yields null for every other top-level widget, such as loan windows or open
    // popup lists, so only preferences windows pass.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<Dlg_Prefs*>(w); p && p->isVisible())
            out.append(p);
    return out;
}

// Opens the window as the loan window's commands do and waits until it is the active window.
QPointer<Dlg_Prefs> openWindow() {
    // The trailing () runs the callable that preferencesWindow() returns; the window is then
    // fetched on its own rather than from the call's result.
    loanwindow::preferencesWindow()();
    // A QPointer becomes null once the window is deleted, which lets tests tell a closed window
    // from a destroyed one.
    QPointer<Dlg_Prefs> window = Dlg_Prefs::ImplicitInstance();
    // On a timeout only a warning is logged and the pointer is still returned, so a test then
    // fails at its own checks instead of here.
    if (!QTest::qWaitForWindowActive(window))
        qWarning("the preferences window did not become active");
    return window;
}

void dropClosedWindows() {
    // Delivers queued deleteLater requests for every object now, so a closed window is destroyed
    // before the next step asks for an instance again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The named control that holds the focus (a combo box's own line edit counts as the combo box).
QString focusedName(const QWidget* window) {
    // Walks from the focus widget up through its parents and stops at the window itself; nameless
    // widgets and Qt's internal "qt_"-prefixed children are skipped, so their named ancestor is
    // reported.
    for (QWidget* w = window->focusWidget(); w && w != window; w = w->parentWidget())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            return w->objectName();
    // Empty when no widget in the window has the focus, or when the focus is on the window itself.
    return QString();
}

// The preferences file as Apply writes it for the settings of applyEverySetting(), worked out by hand from
// the key order of the file.
const QByteArray kAppliedFile = QByteArrayLiteral("\\FileVersion=\t2\n"
                                                  "\\LaunchCount=\t0\n"
                                                  "\\Reviewed=\t0\n"
                                                  "\\Review_Title=\t\n"
                                                  "\\Review_Text=\t\n"
                                                  "\\CheckForUpdatesAtLaunch=\t1\n"
                                                  "\\LastUpdateCheckDate=\t0\n"
                                                  "\\PrinterSetup=\t\n"
                                                  "\\WindowLeft=\t0\n"
                                                  "\\WindowTop=\t0\n"
                                                  "\\WindowHeight=\t0\n"
                                                  "\\WindowWidth=\t0\n"
                                                  "\\KnowledgeBaseWindow_Top=\t0\n"
                                                  "\\KnowledgeBaseWindow_Left=\t0\n"
                                                  "\\KnowledgeBaseWindow_Width=\t0\n"
                                                  "\\KnowledgeBaseWindow_Height=\t0\n"
                                                  "\\KnowledgeBaseWindow_Splitter_Top=\t0\n"
                                                  "\\Numbers_UseThousandsSeparator=\t0\n"
                                                  "\\Numbers_DisplayDecimalPlaces=\t3\n"
                                                  "\\Numbers_DisplayCurrencySymbol=\t1\n"
                                                  "\\Numbers_CurrencySymbol=\t\xE2\x82\xAC\n"
                                                  "\\Numbers_SymbolPosition=\t1\n"
                                                  "\\DefaultPeriod=\t3\n"
                                                  "\\DefaultInterestType=\t1\n"
                                                  "\\DefaultCompounding=\t0\n");

} // namespace

// Test object whose private slots QTest runs one by one, with init before and cleanup after each;
// a slot with a matching _data slot runs once per data row.
class TestPrefsWindow : public QObject {
    Q_OBJECT

private:
    // Owns the application object for one test; cleanup resets it only after the windows have been
    // closed and flushed.
    std::unique_ptr<Main> m_app;

    // Changes every setting through the controls, as a user would.
    void applyEverySetting(Dlg_Prefs* w) {
        w->Popup_DefaultPeriod()->setCurrentIndex(3);       // Quarterly
        w->Popup_DefaultInterestType()->setCurrentIndex(1); // Effective
        w->Popup_DefaultCompounding()->setCurrentIndex(0);  // Continuous
        // Thousands grouping starts on, so this click turns it off, which is why the expected file
        // stores Numbers_UseThousandsSeparator as 0.
        w->CK_UseThousandsSeparator()->click();
        // Selecting the single digit first lets the typed 3 replace it; with nothing selected, the
        // field's one-character limit would refuse the keystroke.
        w->ED_Decimals()->selectAll();
        QTest::keyClicks(w->ED_Decimals(), QStringLiteral("3"));
        // Currency starts off, so this turns it on and enables the symbol controls that the next
        // two lines change.
        w->CK_Currency()->click();
        // The padding spaces are deliberate: Apply stores the trimmed symbol, as
        // applyWritesEverySettingIntoTheFile checks.
        w->CB_CurrencySymbol()->setEditText(QStringLiteral(" \u20AC "));
        w->Popup_SymbolPosition()->setCurrentIndex(1);
        // The update box starts unchecked because the stored -1 counts as off, so one click makes
        // it 1 in the file.
        w->CK_CheckUpdatesAtLaunch()->click();
    }

private slots:
    void init() {
        // Resets the shared test fixture before a new Main is bootstrapped, so no file or setting
        // from an earlier test is seen.
        testsupport::resetFixture();
        // The unique_ptr takes over the object App_Bootstrap returns and destroys it in cleanup.
        m_app.reset(App_Bootstrap());
        // Creates the preferences folders before any test writes or reads preferencesFile().
        m_app->Prefs_CreateFolders();
        // A known pattern in force lets tests see whether Apply leaves it alone
        // (applyWritesEverySettingIntoTheFile) or a new loan window replaces it
        // (newLoanWindowFollowsTheAppliedSettings).
        m_app->Prefs_NumberFormatStr = QStringLiteral("###,###,##0.00");
    }

    void cleanup() {
        // Closes every visible preferences window before the Main it reads is destroyed below.
        for (Dlg_Prefs* w : shownPrefsWindows())
            w->close();
        // Closing alone does not free the window; flushing deferred deletes makes sure the next
        // test's openWindow builds a fresh one.
        dropClosedWindows();
        m_app.reset();
    }

    // --- layout --------------------------------------------------------------------------------------------

    void controlsStandWhereTheLayoutPutsThem_data() {
        // Each row names a control by objectName, gives its frame in window coordinates and gives
        // its shown text.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QString>("caption");
        // Apply and Close have swapped places by the time the window shows.
        // clang-format off
        QTest::newRow("thousands")    << "CK_UseThousandsSeparator"  << QRect(27, 181, 308, 20) << "Use thousands separators";
        // An empty caption marks a control that no branch of the cast chain in the test reads,
        // such as this line edit, so its text stays empty.
        QTest::newRow("decimals")     << "ED_Decimals"               << QRect(462, 180, 29, 22) << "";
        QTest::newRow("arrows")       << "UpDownArrows1"             << QRect(496, 180, 13, 23) << "";
        QTest::newRow("currency")     << "CK_Currency"               << QRect(27, 211, 120, 20) << "Currency";
        QTest::newRow("symbol")       << "CB_CurrencySymbol"         << QRect(289, 210, 60, 22) << "";
        QTest::newRow("position")     << "Popup_SymbolPosition"      << QRect(358, 210, 151, 22) << "Before number";
        QTest::newRow("symbol label") << "StaticText13"              << QRect(216, 212, 70, 20) << "Symbol:";
        // The group box has no title; it only frames the preview label nested inside it.
        QTest::newRow("group")        << "GroupBox7"                 << QRect(177, 251, 173, 42) << "";
        // With the first-start settings and the pattern set in init, the preview reads 1,500.00.
        QTest::newRow("preview")      << "ST_NumberPreview"          << QRect(188, 262, 150, 20) << "1,500.00";
        QTest::newRow("decimals lbl") << "StaticText15"              << QRect(289, 181, 169, 20) << "Decimals:";
        QTest::newRow("apply")        << "PB_Apply"                  << QRect(331, 316, 85, 20) << "Apply";
        QTest::newRow("period lbl")   << "StaticText1"               << QRect(0, 49, 155, 20) << "Period:";
        QTest::newRow("type lbl")     << "StaticText2"               << QRect(0, 78, 155, 20) << "Interest Type:";
        QTest::newRow("compound lbl") << "StaticText3"               << QRect(0, 107, 155, 20) << "Compounding:";
        QTest::newRow("period")       << "Popup_DefaultPeriod"       << QRect(158, 49, 152, 20) << "Monthly";
        QTest::newRow("type")         << "Popup_DefaultInterestType" << QRect(158, 78, 152, 20) << "Nominal";
        QTest::newRow("compounding")  << "Popup_DefaultCompounding"  << QRect(158, 107, 152, 20) << "Monthly";
        QTest::newRow("close")        << "PB_Close"                  << QRect(424, 316, 85, 20) << "Close";
        QTest::newRow("updates")      << "CK_CheckUpdatesAtLaunch"   << QRect(20, 316, 305, 20) << "Check for updates at launch";
        QTest::newRow("new docs")     << "StaticText16"              << QRect(20, 14, 476, 20) << "New Documents";
        // A separator is a line one pixel high, spanning nearly the full width of the window.
        QTest::newRow("separator 1")  << "Separator1"                << QRect(20, 35, 489, 1) << "";
        QTest::newRow("numbers")      << "StaticText17"              << QRect(20, 146, 476, 20) << "Numbers";
        QTest::newRow("separator 2")  << "Separator2"                << QRect(20, 167, 489, 1) << "";
        // clang-format on
    }
    void controlsStandWhereTheLayoutPutsThem() {
        QFETCH(QString, name);
        QFETCH(QRect, frame);
        QFETCH(QString, caption);
        QPointer<Dlg_Prefs> w = openWindow();
        // findChild searches recursively, so controls nested in the group box, such as the
        // preview, are found too.
        QWidget* c = w->findChild<QWidget*>(name);
        QVERIFY(c);
        // mapTo adds up the offsets of every parent on the way to the window; for example, the
        // preview at (188, 262) sits 11 pixels right of and below the group box at (177, 251).
        QCOMPARE(QRect(c->mapTo(w, QPoint(0, 0)), c->size()), frame);
        QString text;
        // QAbstractButton covers both check boxes and push buttons; a line edit or plain widget
        // matches no branch and leaves the text empty.
        if (auto* button = qobject_cast<QAbstractButton*>(c))
            text = button->text();
        else if (auto* label = qobject_cast<QLabel*>(c))
            text = label->text();
        else if (auto* popup = qobject_cast<QComboBox*>(c))
            text = popup->currentText();
        else if (auto* group = qobject_cast<QGroupBox*>(c))
            text = group->title();
        QCOMPARE(text, caption);
    }

    void windowIsFixedAndPlain() {
        QPointer<Dlg_Prefs> w = openWindow();
        QCOMPARE(w->windowTitle(), QStringLiteral("Preferences"));
        QCOMPARE(w->size(), QSize(529, 356));
        // An equal minimum and maximum size means the window cannot be resized.
        QCOMPARE(w->minimumSize(), w->maximumSize());
        QVERIFY(w->windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(w->windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
        // A non-modal window leaves the loan windows usable while it is open.
        QVERIFY(!w->isModal());
        // With no parent the window is top-level on its own, which is what shownPrefsWindows()
        // scans for.
        QCOMPARE(w->parentWidget(), nullptr);
        QCOMPARE(w->ST_NumberPreview()->parentWidget(), w->GroupBox7());
        QCOMPARE(w->ED_Decimals()->maxLength(), 1);
        QVERIFY(w->StaticText16()->font().bold());
        QVERIFY(!w->StaticText1()->font().bold());
        // The decimals field takes one digit and nothing else.
        w->ED_Decimals()->clear();
        // Traced, 'x' and '-' are refused, '1' fills the single place and '2' is then refused by
        // the length limit, leaving "1".
        QTest::keyClicks(w->ED_Decimals(), QStringLiteral("x-12"));
        QCOMPARE(w->ED_Decimals()->text(), QStringLiteral("1"));
    }

    void tabVisitsTheControlsInTableOrder() {
        // With currency on, the symbol box and position popup are enabled and so enter the tab
        // chain.
        m_app->Prefs_Numbers_DisplayCurrencySymbol = 1; // the symbol controls take the focus only while on
        QPointer<Dlg_Prefs> w = openWindow();
        // TabFocusReason puts the focus where keyboard navigation would, as the start of the walk.
        w->CK_UseThousandsSeparator()->setFocus(Qt::TabFocusReason);
        QStringList visited{focusedName(w)};
        // Apply takes the focus only while it is enabled.
        w->PB_Apply()->setEnabled(true);
        // Eleven Tabs after the starting control give twelve names; the last must equal the first,
        // which shows the order wraps around.
        for (int i = 0; i < 11; ++i) {
            // Each Tab goes to whatever holds the focus now, so every step starts from the control
            // the last one reached.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << focusedName(w);
        }
        // The arrows, labels, separators and group box never appear, so none of them takes the
        // focus by Tab.
        QCOMPARE(visited,
                 (QStringList{"CK_UseThousandsSeparator", "ED_Decimals", "CK_Currency", "CB_CurrencySymbol",
                              "Popup_SymbolPosition", "PB_Apply", "Popup_DefaultPeriod",
                              "Popup_DefaultInterestType", "Popup_DefaultCompounding", "PB_Close",
                              "CK_CheckUpdatesAtLaunch", "CK_UseThousandsSeparator"}));
    }

    // --- loading -------------------------------------------------------------------------------------------

    void opensWithTheRowsAndTheStoredSettings() {
        QPointer<Dlg_Prefs> w = openWindow();
        // Row 6 is the "-" separator that the fallback tests aim at.
        QCOMPARE(rowsOf(w->Popup_DefaultPeriod()),
                 (QStringList{"Weekly", "Two-weekly", "Monthly", "Quarterly", "Semiannually", "Annually", "-",
                              "Semimonthly", "4 Weeks", "2 Months", "4 Months"}));
        // This list is the period list with "Continuous" in front, so each period sits one index
        // higher here: Monthly is 2 for period and 3 for compounding.
        QCOMPARE(rowsOf(w->Popup_DefaultCompounding()),
                 (QStringList{"Continuous", "Weekly", "Two-weekly", "Monthly", "Quarterly", "Semiannually",
                              "Annually", "-", "Semimonthly", "4 Weeks", "2 Months", "4 Months"}));
        QCOMPARE(rowsOf(w->Popup_DefaultInterestType()), (QStringList{"Nominal", "Effective", "Compounded"}));
        // Four fixed symbol rows; later tests check that a typed symbol never adds a fifth.
        QCOMPARE(rowsOf(w->CB_CurrencySymbol()), (QStringList{"$", "\u20AC", "\u00A3", "\u00A5"}));
        QCOMPARE(rowsOf(w->Popup_SymbolPosition()), (QStringList{"Before number", "After number"}));

        // The settings of a first start.
        QCOMPARE(w->Popup_DefaultPeriod()->currentIndex(), 2);
        QCOMPARE(w->Popup_DefaultInterestType()->currentIndex(), 0);
        QCOMPARE(w->Popup_DefaultCompounding()->currentIndex(), 3);
        QVERIFY(w->CK_UseThousandsSeparator()->isChecked());
        QCOMPARE(w->ED_Decimals()->text(), QStringLiteral("2"));
        QVERIFY(!w->CK_Currency()->isChecked());
        QCOMPARE(w->CB_CurrencySymbol()->currentText(), QString());
        // The static_casts give the braced list one element type; the label, symbol box and
        // position popup all stay disabled while currency is off.
        for (QWidget* c :
             {static_cast<QWidget*>(w->StaticText13()), static_cast<QWidget*>(w->CB_CurrencySymbol()),
              static_cast<QWidget*>(w->Popup_SymbolPosition())})
            QVERIFY2(!c->isEnabled(), qPrintable(c->objectName()));
        QCOMPARE(w->Popup_SymbolPosition()->currentIndex(), 0);
        QVERIFY(!w->CK_CheckUpdatesAtLaunch()->isChecked()); // -1: never asked
        // First-start settings traced: grouping on, two decimals and no symbol give 1,500.00.
        QCOMPARE(w->ST_NumberPreview()->text(), QStringLiteral("1,500.00"));
        // Loading the stored values does not count as an edit, so Apply starts disabled.
        QVERIFY(!w->PB_Apply()->isEnabled());
    }

    void storedSettingsReachTheControls() {
        // 10 is the last period row, "4 Months"; 2 is the third interest row, "Compounded".
        m_app->Prefs_DefaultPeriod = 10;
        m_app->Prefs_DefaultInterestType = 2;
        m_app->Prefs_DefaultCompounding = 0;
        m_app->Prefs_Numbers_UseThousandsSeparator = 0;
        m_app->Prefs_Numbers_DisplayDecimalPlaces = 0;
        m_app->Prefs_Numbers_DisplayCurrencySymbol = 1;
        // Stored with spaces; the box shows it as stored, while the preview uses it trimmed.
        m_app->Prefs_Numbers_CurrencySymbol = QStringLiteral(" kr ");
        m_app->Prefs_Numbers_SymbolPosition = 1;
        m_app->Prefs_CheckForUpdatesAtLaunch = 1;
        QPointer<Dlg_Prefs> w = openWindow();
        QCOMPARE(w->Popup_DefaultPeriod()->currentText(), QStringLiteral("4 Months"));
        QCOMPARE(w->Popup_DefaultInterestType()->currentText(), QStringLiteral("Compounded"));
        QCOMPARE(w->Popup_DefaultCompounding()->currentText(), QStringLiteral("Continuous"));
        QVERIFY(!w->CK_UseThousandsSeparator()->isChecked());
        QCOMPARE(w->ED_Decimals()->text(), QStringLiteral("0"));
        QVERIFY(w->CK_Currency()->isChecked());
        QVERIFY(w->CB_CurrencySymbol()->isEnabled());
        QCOMPARE(w->CB_CurrencySymbol()->currentText(), QStringLiteral(" kr ")); // as stored
        QCOMPARE(w->Popup_SymbolPosition()->currentText(), QStringLiteral("After number"));
        QVERIFY(w->CK_CheckUpdatesAtLaunch()->isChecked());
        // Traced: grouping off and 0 decimals give "1500", and the after-number position adds one
        // space before the trimmed "kr".
        QCOMPARE(w->ST_NumberPreview()->text(), QStringLiteral("1500 kr"));
        // Choosing "Compounded" here leaves the compounding popup alone.
        QVERIFY(w->Popup_DefaultCompounding()->isEnabled());
        // Filling the controls from stored values still leaves Apply disabled.
        QVERIFY(!w->PB_Apply()->isEnabled());
    }

    // Values that no control can show (set in memory, or written into the file by hand) show as a value the
    // control can hold, and Apply stores that value.
    void valuesOutOfRangeShowAndStoreSoundValues_data() {
        // Each row writes value into one setting, expects the control to show shown and expects
        // Apply to store applied.
        QTest::addColumn<QString>("field");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<qint64>("applied");
        // clang-format off
        QTest::newRow("decimals 12")          << "decimals"    << qint64(12)  << "9"             << qint64(9);
        QTest::newRow("decimals -4")          << "decimals"    << qint64(-4)  << "0"             << qint64(0);
        // An index past the rows or below 0 falls back to Monthly, index 2, while the separator
        // index 6 falls back to the first row, Weekly.
        QTest::newRow("period past the rows") << "period"      << qint64(40)  << "Monthly"       << qint64(2);
        QTest::newRow("period separator")     << "period"      << qint64(6)   << "Weekly"        << qint64(0);
        QTest::newRow("period -1")            << "period"      << qint64(-1)  << "Monthly"       << qint64(2);
        // Compounding mirrors period one index higher: past the rows gives Monthly (3), and the
        // separator 7 gives Continuous (0).
        QTest::newRow("compounding past")     << "compounding" << qint64(12)  << "Monthly"       << qint64(3);
        QTest::newRow("compounding separator")<< "compounding" << qint64(7)   << "Continuous"    << qint64(0);
        QTest::newRow("interest type past")   << "interest"    << qint64(3)   << "Nominal"       << qint64(0);
        QTest::newRow("position past")        << "position"    << qint64(2)   << "Before number" << qint64(0);
        // Any flag value other than 1, including 2 and the never-asked -1, shows unchecked and is
        // stored as 0.
        QTest::newRow("thousands 2")          << "thousands"   << qint64(2)   << "off"           << qint64(0);
        QTest::newRow("currency 2")           << "currency"    << qint64(2)   << "off"           << qint64(0);
        QTest::newRow("updates never asked")  << "updates"     << qint64(-1)  << "off"           << qint64(0);
        // clang-format on
    }
    void valuesOutOfRangeShowAndStoreSoundValues() {
        QFETCH(QString, field);
        QFETCH(qint64, value);
        QFETCH(QString, shown);
        QFETCH(qint64, applied);
        // Maps each row's field name to a pointer to one of the eight qint64 members of
        // PrefsRecord, so one test body can set and read back any of them.
        const QHash<QString, qint64 PrefsRecord::*> fields{
            {"decimals", &PrefsRecord::Prefs_Numbers_DisplayDecimalPlaces},
            {"period", &PrefsRecord::Prefs_DefaultPeriod},
            {"compounding", &PrefsRecord::Prefs_DefaultCompounding},
            {"interest", &PrefsRecord::Prefs_DefaultInterestType},
            {"position", &PrefsRecord::Prefs_Numbers_SymbolPosition},
            {"thousands", &PrefsRecord::Prefs_Numbers_UseThousandsSeparator},
            {"currency", &PrefsRecord::Prefs_Numbers_DisplayCurrencySymbol},
            {"updates", &PrefsRecord::Prefs_CheckForUpdatesAtLaunch},
        };
        // QHash::value returns a null member pointer for an unknown name; every row uses a name
        // listed here.
        qint64 PrefsRecord::*member = fields.value(field);
        // The PrefsRecord member pointer applies to Main directly, which the language allows only
        // because Main has PrefsRecord as a base.
        Main& app = *m_app;
        // Writes straight into memory before the window opens, bypassing the file.
        app.*member = value;
        QPointer<Dlg_Prefs> w = openWindow();
        const QHash<QString, QWidget*> controls{
            {"decimals", w->ED_Decimals()},
            {"period", w->Popup_DefaultPeriod()},
            {"compounding", w->Popup_DefaultCompounding()},
            {"interest", w->Popup_DefaultInterestType()},
            {"position", w->Popup_SymbolPosition()},
            {"thousands", w->CK_UseThousandsSeparator()},
            {"currency", w->CK_Currency()},
            {"updates", w->CK_CheckUpdatesAtLaunch()},
        };
        QWidget* c = controls.value(field);
        QString text;
        // Check boxes are read as on or off and popups by their current row; anything else is the
        // decimals line edit.
        if (auto* box = qobject_cast<QCheckBox*>(c))
            text = box->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
        else if (auto* popup = qobject_cast<QComboBox*>(c))
            text = popup->currentText();
        else
            text = qobject_cast<QLineEdit*>(c)->text();
        QCOMPARE(text, shown);
        // Forced on because loading does not enable Apply; the click then stores exactly what the
        // control shows.
        w->PB_Apply()->setEnabled(true);
        w->PB_Apply()->click();
        // The stored value is the shown fallback, for example period 40 stored as 2.
        QCOMPARE(app.*member, applied);
    }

    void handEditedFileOpensWithSoundValues() {
        // Only five keys are written, each outside the range its control can show.
        QVERIFY(testsupport::writeFile(preferencesFile(), "\\Numbers_DisplayDecimalPlaces=\t12\n"
                                                          "\\DefaultPeriod=\t40\n"
                                                          "\\DefaultCompounding=\t-3\n"
                                                          "\\Numbers_SymbolPosition=\t7\n"
                                                          "\\Numbers_UseThousandsSeparator=\t7\n"));
        // Reads the hand-written file into the Main before the window takes its values from it.
        m_app->Prefs_Load();
        QPointer<Dlg_Prefs> w = openWindow();
        // 12 decimals are kept as stored; the one-digit field shows the 9 that the amounts show.
        QCOMPARE(w->ED_Decimals()->text(), QStringLiteral("9"));
        QCOMPARE(w->Popup_DefaultPeriod()->currentText(), QStringLiteral("Monthly"));
        // -3 is below every row, so compounding falls back to Monthly (index 3).
        QCOMPARE(w->Popup_DefaultCompounding()->currentText(), QStringLiteral("Monthly"));
        QCOMPARE(w->Popup_SymbolPosition()->currentText(), QStringLiteral("Before number"));
        // A stored flag means on only when it is exactly 1.
        QVERIFY(!w->CK_UseThousandsSeparator()->isChecked());
        // Traced: the flag 7 leaves grouping off, and nine decimals give nine zeros after the
        // point.
        QCOMPARE(w->ST_NumberPreview()->text(), QStringLiteral("1500.000000000"));
    }

    // --- preview -------------------------------------------------------------------------------------------

    void previewShows1500AsTheLoanWindowsWill_data() {
        // pattern is the format string the window builds, and preview is 1500 formatted with it.
        QTest::addColumn<bool>("thousands");
        QTest::addColumn<QString>("decimals");
        QTest::addColumn<bool>("currency");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("preview");
        // clang-format off
        QTest::newRow("first start")        << true  << "2" << false << ""       << 0 << "-###,###,##0.00"              << "1,500.00";
        QTest::newRow("$ before")           << true  << "2" << true  << "$"      << 0 << "-\\$###,###,##0.00"           << "$1,500.00";
        // Grouping off leaves only "#" places and the 0 digit, with no ',' in the pattern; 0
        // decimals drop the ".00".
        QTest::newRow("\u20AC after")       << false << "0" << true  << "\u20AC" << 1 << "-########0\\ \\\u20AC"        << "1500 \u20AC";
        QTest::newRow("grouping off")       << false << "2" << false << ""       << 0 << "-########0.00"                << "1500.00";
        QTest::newRow("0 decimals")         << true  << "0" << false << ""       << 0 << "-###,###,##0"                 << "1,500";
        QTest::newRow("9 decimals")         << true  << "9" << false << ""       << 0 << "-###,###,##0.000000000"       << "1,500.000000000";
        // An empty decimals field is treated as 0 places.
        QTest::newRow("empty decimals")     << true  << ""  << false << ""       << 0 << "-###,###,##0"                 << "1,500";
        // A symbol of only spaces trims to nothing, so the pattern gets no symbol even with
        // currency on.
        QTest::newRow("blank symbol")       << true  << "2" << true  << "   "    << 0 << "-###,###,##0.00"              << "1,500.00";
        QTest::newRow("empty symbol")       << true  << "2" << true  << ""       << 1 << "-###,###,##0.00"              << "1,500.00";
        QTest::newRow("padded symbol")      << true  << "2" << true  << " $ "    << 0 << "-\\$###,###,##0.00"           << "$1,500.00";
        // Each character of a longer symbol gets its own backslash.
        QTest::newRow("several before")     << true  << "2" << true  << "CHF"    << 0 << "-\\C\\H\\F###,###,##0.00"     << "CHF1,500.00";
        QTest::newRow("several after")      << true  << "2" << true  << "kr."    << 1 << "-###,###,##0.00\\ \\k\\r\\."  << "1,500.00 kr.";
        // '#', '0' and ',' are pattern characters, so escaping them makes them print as literal
        // text before the number.
        QTest::newRow("pattern characters") << true  << "1" << true  << "#0,"    << 0 << "-\\#\\0\\,###,###,##0.0"      << "#0,1,500.0";
        // A character outside the BMP takes two UTF-16 units in QString, yet it still gets a
        // single backslash.
        QTest::newRow("outside the BMP")    << true  << "2" << true  << "\U0001D509" << 1 << "-###,###,##0.00\\ \\\U0001D509" << "1,500.00 \U0001D509";
        // With currency off the symbol and its position leave the pattern untouched, although
        // Apply still stores both.
        QTest::newRow("currency off")       << true  << "2" << false << "$"      << 1 << "-###,###,##0.00"              << "1,500.00";
        // clang-format on
    }
    void previewShows1500AsTheLoanWindowsWill() {
        QFETCH(bool, thousands);
        QFETCH(QString, decimals);
        QFETCH(bool, currency);
        QFETCH(QString, symbol);
        QFETCH(int, position);
        QFETCH(QString, pattern);
        QFETCH(QString, preview);
        QPointer<Dlg_Prefs> w = openWindow();
        // Programmatic setters are used here; the preview must follow them as it does user clicks.
        w->CK_UseThousandsSeparator()->setChecked(thousands);
        w->ED_Decimals()->setText(decimals);
        w->CK_Currency()->setChecked(currency);
        w->CB_CurrencySymbol()->setEditText(symbol);
        w->Popup_SymbolPosition()->setCurrentIndex(position);
        // Builds the pattern from the controls' current state, without storing anything.
        QCOMPARE(w->GenerateNumberFormat(), pattern);
        QCOMPARE(w->ST_NumberPreview()->text(), preview);

        // Applied, the loan windows build the same pattern; the symbol and its place are stored also while
        // the currency box is off.
        w->PB_Apply()->click();
        // Built from the stored settings, this must match the window's own pattern.
        QCOMPARE(m_app->Interface_GenerateNumberFormat(), pattern);
        // Only the trimmed symbol is stored, so " $ " is kept as "$".
        QCOMPARE(m_app->Prefs_Numbers_CurrencySymbol, symbol.trimmed());
        QCOMPARE(m_app->Prefs_Numbers_SymbolPosition, qint64(position));
        QCOMPARE(m_app->Prefs_Numbers_DisplayCurrencySymbol, qint64(currency ? 1 : 0));
    }

    void typingASymbolRefreshesThePreviewAtEachCharacter() {
        m_app->Prefs_Numbers_DisplayCurrencySymbol = 1;
        QPointer<Dlg_Prefs> w = openWindow();
        // Gives the box the focus so the key presses go into its line edit.
        w->CB_CurrencySymbol()->setFocus();
        // Without a modifier, Key_U types a lowercase u, shown before the number at the default
        // position.
        QTest::keyClick(w->CB_CurrencySymbol(), Qt::Key_U);
        QCOMPARE(w->ST_NumberPreview()->text(), QStringLiteral("u1,500.00"));
        // Each typed character counts as an edit on its own.
        QVERIFY(w->PB_Apply()->isEnabled());
        QTest::keyClick(w->CB_CurrencySymbol(), Qt::Key_S);
        QCOMPARE(w->ST_NumberPreview()->text(), QStringLiteral("us1,500.00"));
        // A row picked from the list counts the same.
        w->CB_CurrencySymbol()->setCurrentIndex(2);
        QCOMPARE(w->ST_NumberPreview()->text(), QStringLiteral("\u00A31,500.00"));
    }

    void currencyBoxSwitchesTheSymbolControls() {
        m_app->Prefs_Numbers_DisplayCurrencySymbol = 1;
        m_app->Prefs_Numbers_CurrencySymbol = QStringLiteral("$");
        m_app->Prefs_Numbers_SymbolPosition = 1;
        QPointer<Dlg_Prefs> w = openWindow();
        QCOMPARE(w->ST_NumberPreview()->text(), QStringLiteral("1,500.00 $"));
        const QList<QWidget*> symbolControls{w->StaticText13(), w->CB_CurrencySymbol(),
                                             w->Popup_SymbolPosition()};

        // Turning currency off removes " $" from the preview without clearing the symbol controls.
        w->CK_Currency()->click();
        for (QWidget* c : symbolControls)
            QVERIFY2(!c->isEnabled(), qPrintable(c->objectName()));
        QCOMPARE(w->ST_NumberPreview()->text(), QStringLiteral("1,500.00"));
        QVERIFY(w->PB_Apply()->isEnabled());

        // The symbol and position come back unchanged because turning currency off only disabled
        // their controls.
        w->CK_Currency()->click();
        for (QWidget* c : symbolControls)
            QVERIFY2(c->isEnabled(), qPrintable(c->objectName()));
        QCOMPARE(w->CB_CurrencySymbol()->currentText(), QStringLiteral("$"));
        QCOMPARE(w->Popup_SymbolPosition()->currentIndex(), 1);
        QCOMPARE(w->ST_NumberPreview()->text(), QStringLiteral("1,500.00 $"));
    }

    // --- decimals arrows and keys --------------------------------------------------------------------------

    void arrowsAndKeysStepTheDecimalsWithin0To9_data() {
        QTest::addColumn<QString>("before");
        // The first letter's case tells the two apart: lower case means the arrow button,
        // capitalised means the arrow key.
        QTest::addColumn<QString>("step"); // "up"/"down" button, "Up"/"Down" key
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("preview");
        // clang-format off
        QTest::newRow("4 up button")      << "4" << "up"   << "5" << "1,500.00000";
        QTest::newRow("4 down button")    << "4" << "down" << "3" << "1,500.000";
        QTest::newRow("4 up key")         << "4" << "Up"   << "5" << "1,500.00000";
        QTest::newRow("4 down key")       << "4" << "Down" << "3" << "1,500.000";
        // At 9, up leaves the value as it is, and at 0 down does the same, so no change is made
        // and Apply stays off.
        QTest::newRow("9 up button")      << "9" << "up"   << "9" << "1,500.000000000";
        QTest::newRow("9 up key")         << "9" << "Up"   << "9" << "1,500.000000000";
        QTest::newRow("0 down button")    << "0" << "down" << "0" << "1,500";
        QTest::newRow("0 down key")       << "0" << "Down" << "0" << "1,500";
        // From an empty field, up gives 1, while down leaves it empty, which the preview treats as
        // 0 places.
        QTest::newRow("empty up button")  << ""  << "up"   << "1" << "1,500.0";
        QTest::newRow("empty up key")     << ""  << "Up"   << "1" << "1,500.0";
        QTest::newRow("empty down")       << ""  << "down" << ""  << "1,500";
        QTest::newRow("empty down key")   << ""  << "Down" << ""  << "1,500";
        // clang-format on
    }
    void arrowsAndKeysStepTheDecimalsWithin0To9() {
        QFETCH(QString, before);
        QFETCH(QString, step);
        QFETCH(QString, after);
        QFETCH(QString, preview);
        QPointer<Dlg_Prefs> w = openWindow();
        QLineEdit* field = w->ED_Decimals();
        field->setText(before);
        // Reads the case of the first character to choose between a mouse click and a key press.
        const bool button = step.at(0).isLower();
        // When the value does not move, Apply must stay disabled.
        const bool changes = after != before;
        // The buttons never take the focus: a change gives it to the field, no change leaves it where it was.
        if (button)
            w->CK_Currency()->setFocus();
        else
            field->setFocus();
        // Turned off first so that whether Apply ends up enabled reflects this single step alone.
        w->PB_Apply()->setEnabled(false);
        if (button) {
            UpDownArrows* arrows = w->UpDownArrows1();
            // Clicks the real sub-buttons of the arrows widget, not a slot, so the focus handling
            // is exercised too.
            QTest::mouseClick(step == QLatin1String("up") ? arrows->upButton() : arrows->downButton(),
                              Qt::LeftButton);
        } else {
            QTest::keyClick(field, step == QLatin1String("Up") ? Qt::Key_Up : Qt::Key_Down);
        }
        QCOMPARE(field->text(), after);
        QCOMPARE(w->ST_NumberPreview()->text(), preview);
        QCOMPARE(w->PB_Apply()->isEnabled(), changes);
        if (button) {
            // Only a button step moves the focus: to the field on a change, otherwise it stays on
            // the currency box set above.
            QCOMPARE(focusedName(w), changes ? QStringLiteral("ED_Decimals") : QStringLiteral("CK_Currency"));
            if (changes)
                QCOMPARE(field->selectedText(), after);
        }
    }

    // --- default popups and Apply --------------------------------------------------------------------------

    void separatorRowFallsBackToTheFirstRow() {
        QPointer<Dlg_Prefs> w = openWindow();
        // Index 6 is the separator, which is replaced by the first row and counts as a change.
        w->Popup_DefaultPeriod()->setCurrentIndex(6);
        QCOMPARE(w->Popup_DefaultPeriod()->currentText(), QStringLiteral("Weekly"));
        QVERIFY(w->PB_Apply()->isEnabled());
        // Reset so the compounding check below proves its own enabling.
        w->PB_Apply()->setEnabled(false);
        w->Popup_DefaultCompounding()->setCurrentIndex(7);
        QCOMPARE(w->Popup_DefaultCompounding()->currentText(), QStringLiteral("Continuous"));
        QVERIFY(w->PB_Apply()->isEnabled());
    }

    void everyChangeEnablesApplyAndNothingIsStoredBeforeIt_data() {
        QTest::addColumn<QString>("change");
        // One row for each of the nine user-editable settings.
        for (const char* change : {"thousands", "decimals", "currency", "symbol", "position", "period",
                                   "interest", "compounding", "updates"})
            QTest::newRow(change) << QString::fromLatin1(change);
    }
    void everyChangeEnablesApplyAndNothingIsStoredBeforeIt() {
        QFETCH(QString, change);
        // Currency on keeps the symbol and position controls enabled, so their changes can be
        // made.
        m_app->Prefs_Numbers_DisplayCurrencySymbol = 1;
        // Copies only the PrefsRecord part of the Main as the baseline for the equality check
        // below.
        const PrefsRecord before = *m_app;
        QPointer<Dlg_Prefs> w = openWindow();
        QVERIFY(!w->PB_Apply()->isEnabled());
        if (change == QLatin1String("thousands"))
            w->CK_UseThousandsSeparator()->click();
        else if (change == QLatin1String("decimals"))
            QTest::keyClick(w->ED_Decimals(), Qt::Key_Backspace);
        else if (change == QLatin1String("currency"))
            w->CK_Currency()->click();
        else if (change == QLatin1String("symbol"))
            QTest::keyClicks(w->CB_CurrencySymbol(), QStringLiteral("$"));
        else if (change == QLatin1String("position"))
            w->Popup_SymbolPosition()->setCurrentIndex(1);
        else if (change == QLatin1String("period"))
            w->Popup_DefaultPeriod()->setCurrentIndex(0);
        else if (change == QLatin1String("interest"))
            w->Popup_DefaultInterestType()->setCurrentIndex(2);
        else if (change == QLatin1String("compounding"))
            w->Popup_DefaultCompounding()->setCurrentIndex(1);
        else if (change == QLatin1String("updates"))
            w->CK_CheckUpdatesAtLaunch()->click();
        QVERIFY(w->PB_Apply()->isEnabled());
        // Memory must still equal the baseline: edits stay in the controls until Apply.
        QVERIFY(static_cast<const PrefsRecord&>(*m_app) == before);
        // init reset the fixture, so any file here could only come from an edit.
        QVERIFY(!QFile::exists(preferencesFile()));

        w->PB_Apply()->click();
        // After Apply the button is disabled again and the window stays open.
        QVERIFY(!w->PB_Apply()->isEnabled());
        QVERIFY(w->isVisible());
        QVERIFY(QFile::exists(preferencesFile()));
    }

    void applyWritesEverySettingIntoTheFile() {
        QPointer<Dlg_Prefs> w = openWindow();
        applyEverySetting(w);
        // Editing alone has not written the file yet.
        QVERIFY(!QFile::exists(preferencesFile()));
        w->PB_Apply()->click();
        // Compared byte for byte, so a key order or format change breaks this check.
        QCOMPARE(readFile(preferencesFile()), kAppliedFile);
        QCOMPARE(m_app->Prefs_Numbers_CurrencySymbol, QStringLiteral("\u20AC"));
        // Applying touches neither the pattern in force nor any loan window.
        QCOMPARE(m_app->Prefs_NumberFormatStr, QStringLiteral("###,###,##0.00"));

        // Each apply writes the file again, the next change enables Apply again.
        QVERIFY(QFile::remove(preferencesFile()));
        QVERIFY(!w->PB_Apply()->isEnabled());
        // Two clicks bring the box back to its applied state, yet Apply is enabled, so it follows
        // edits rather than differences from what is stored.
        w->CK_CheckUpdatesAtLaunch()->click();
        w->CK_CheckUpdatesAtLaunch()->click();
        QVERIFY(w->PB_Apply()->isEnabled());
        w->PB_Apply()->click();
        // Same values, same bytes as the first write.
        QCOMPARE(readFile(preferencesFile()), kAppliedFile);
    }

    void failedWriteKeepsTheOldFileAndIsReportedOnce() {
        // A known small content to recognise the old file after a failed write.
        QVERIFY(testsupport::writeFile(preferencesFile(), "old"));
        QPointer<Dlg_Prefs> w = openWindow();
        w->CK_CheckUpdatesAtLaunch()->click();
        // Records message box requests and answers them from the script, so the box a failed write
        // raises does not wait for a user.
        testsupport::MessageBoxScript script;
        script.answer(1);
        {
            // The limit lasts only for this scope, so only this write is capped, and the full
            // preferences text is far longer than 64 bytes.
            testsupport::FileSizeLimit limit(64);
            w->PB_Apply()->click();
        }
        // Exactly one message box for one failed write.
        QCOMPARE(script.requests().size(), 1);
        QCOMPARE(script.requests().first().icon, 2);
        // The old content survives, so a failed write does not leave a partly written file.
        QCOMPARE(readFile(preferencesFile()), QByteArray("old"));
        // The applied values stay in memory and reach the file at its next rewrite.
        QCOMPARE(m_app->Prefs_CheckForUpdatesAtLaunch, qint64(1));
        QVERIFY(w->isVisible());
    }

    void newLoanWindowFollowsTheAppliedSettings() {
        // Built before Apply, so it picks up the first-start defaults.
        Dlg_Loan before;
        QPointer<Dlg_Prefs> w = openWindow();
        applyEverySetting(w);
        w->PB_Apply()->click();
        // An open loan window keeps its rows until it is cleared.
        QCOMPARE(before.Popup_Period()->currentIndex(), 2);

        // Built after Apply, so it takes the stored defaults.
        Dlg_Loan after;
        QCOMPARE(after.Popup_Period()->currentText(), QStringLiteral("Quarterly"));
        QCOMPARE(after.Popup_InterestType()->currentText(), QStringLiteral("Effective"));
        QCOMPARE(after.Popup_Compounding()->currentText(), QStringLiteral("Continuous"));
        // Traced from the applied settings: grouping off, three decimals, and a euro sign placed
        // after the number behind an escaped space.
        QCOMPARE(m_app->Prefs_NumberFormatStr, QStringLiteral("-########0.000\\ \\\u20AC"));

        // Clearing the old window reloads its popups from the applied defaults.
        before.Interface_ResetAll();
        QCOMPARE(before.Popup_Period()->currentText(), QStringLiteral("Quarterly"));
    }

    // --- keys, closing, the single window ------------------------------------------------------------------

    void returnAppliesOnlyWhileApplyIsEnabled() {
        QPointer<Dlg_Prefs> w = openWindow();
        w->ED_Decimals()->setFocus();
        // With Apply disabled, Return neither writes the file nor closes the window.
        QTest::keyClick(w->ED_Decimals(), Qt::Key_Return);
        QVERIFY(!QFile::exists(preferencesFile()));
        QVERIFY(w->isVisible());

        // Currency is off at first start; turning it on enables the symbol box for typing.
        w->CK_Currency()->click();
        w->CB_CurrencySymbol()->setFocus();
        QTest::keyClicks(w->CB_CurrencySymbol(), QStringLiteral("Fr"));
        // Return applies the typed symbol, which disables Apply and stores it, and the window
        // stays open.
        QTest::keyClick(w->CB_CurrencySymbol(), Qt::Key_Return);
        QVERIFY(!w->PB_Apply()->isEnabled());
        QCOMPARE(m_app->Prefs_Numbers_CurrencySymbol, QStringLiteral("Fr"));
        QVERIFY(w->isVisible());
        // A typed symbol never becomes a row of the list.
        QCOMPARE(w->CB_CurrencySymbol()->count(), 4);
    }

    void escapeCloseBoxAndCloseStoreNothing_data() {
        QTest::addColumn<QString>("how");
        // Four ways to leave the window without applying.
        for (const char* how : {"Escape", "close box", "Close", "File > Close"})
            QTest::newRow(how) << QString::fromLatin1(how);
    }
    void escapeCloseBoxAndCloseStoreNothing() {
        QFETCH(QString, how);
        QPointer<Dlg_Prefs> w = openWindow();
        // An edit that is never applied; the stored decimals must remain 2.
        w->ED_Decimals()->setText(QStringLiteral("7"));
        if (how == QLatin1String("Escape"))
            QTest::keyClick(w->ED_Decimals(), Qt::Key_Escape);
        else if (how == QLatin1String("close box"))
            w->close();
        else if (how == QLatin1String("Close"))
            w->PB_Close()->click();
        else
            QVERIFY(!w->handleMenuCommand(QStringLiteral("FileClose")));
        QVERIFY(!w->isVisible());
        // 2 is the first-start value, left untouched by the unapplied 7.
        QCOMPARE(m_app->Prefs_Numbers_DisplayDecimalPlaces, qint64(2));
        QVERIFY(!QFile::exists(preferencesFile()));

        // Not yet deleted, but gone: the next request builds a fresh window from the stored settings.
        QVERIFY(w);
        // Asking again yields a different object built from stored settings, so the unapplied 7 is
        // gone.
        QPointer<Dlg_Prefs> next = Dlg_Prefs::ImplicitInstance();
        QVERIFY(next != w);
        QCOMPARE(next->ED_Decimals()->text(), QStringLiteral("2"));
        delete next.data();
    }

    // The window has no menu bar of its own, yet File > Close's key reaches it wherever the focus is, and it
    // closes this window only, never the loan window behind it.
    void closeKeyClosesThisWindowOnly_data() {
        // Each row puts the focus in a different kind of control before Ctrl+W.
        QTest::addColumn<QString>("focus");
        QTest::newRow("in the decimals field") << "ED_Decimals";
        QTest::newRow("in the symbol box") << "CB_CurrencySymbol";
        QTest::newRow("on the Close button") << "PB_Close";
    }
    void closeKeyClosesThisWindowOnly() {
        QFETCH(QString, focus);
        m_app->Prefs_Numbers_DisplayCurrencySymbol = 1;
        // Created on the heap and watched by a QPointer, so the test can tell whether it was
        // closed or destroyed.
        QPointer<Dlg_Loan> loan = new Dlg_Loan;
        loan->show();
        QVERIFY(QTest::qWaitForWindowActive(loan));
        QPointer<Dlg_Prefs> w = openWindow();
        w->ED_Decimals()->setText(QStringLiteral("7"));
        w->findChild<QWidget*>(focus)->setFocus();
        // Sent to whatever widget has the focus, so the shortcut must work from any of the three
        // controls.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::ControlModifier);
        QVERIFY(!w->isVisible());
        // The loan window still exists and is visible; only the preferences window closed.
        QVERIFY(loan);
        QVERIFY(loan->isVisible());
        QVERIFY(!QFile::exists(preferencesFile()));
        delete loan.data();
    }

    // The symbol has no length limit: a long pasted one is stored whole and shows whole in the next window.
    void longSymbolIsStoredWhole() {
        m_app->Prefs_Numbers_DisplayCurrencySymbol = 1;
        // 39,990 x's plus the 10-character end marker make 40,000 characters; seeing the marker at
        // the end shows nothing was cut.
        const QString symbol = QString(39990, QLatin1Char('x')) + QStringLiteral("SYMBOL-END");
        QPointer<Dlg_Prefs> w = openWindow();
        // The line edit of the editable combo box is where the paste goes.
        QLineEdit* edit = w->CB_CurrencySymbol()->lineEdit();
        edit->setFocus(Qt::TabFocusReason);
        edit->selectAll();
        // Pasting puts the whole string in with one key press instead of typing 40,000 characters.
        QApplication::clipboard()->setText(symbol);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(w->CB_CurrencySymbol()->currentText(), symbol);
        // Return applies it from the box, which neither adds it to its rows nor changes it.
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(!w->PB_Apply()->isEnabled());
        QCOMPARE(w->CB_CurrencySymbol()->count(), 4);
        QCOMPARE(w->CB_CurrencySymbol()->currentText(), symbol);
        QCOMPARE(m_app->Prefs_Numbers_CurrencySymbol, symbol);
        // The file holds the symbol as UTF-8 on its own key line.
        QVERIFY(readFile(preferencesFile()).contains("\\Numbers_CurrencySymbol=\t" + symbol.toUtf8() + "\n"));

        w->close();
        // Flushed so the reopened window is new and reads the symbol from storage.
        dropClosedWindows();
        QPointer<Dlg_Prefs> again = openWindow();
        QCOMPARE(again->CB_CurrencySymbol()->currentText(), symbol);
    }

    // Disabled with the currency box, the "Symbol:" label is drawn greyed like the box beside it, not in the
    // black it has while enabled.
    void symbolLabelGreyedWhileTheCurrencyBoxIsOff() {
        m_app->Prefs_Numbers_DisplayCurrencySymbol = 1;
        QPointer<Dlg_Prefs> w = openWindow();
        QLabel* label = w->StaticText13();
        // Enabled, the label draws in plain black.
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0, 0, 0));
        w->CK_Currency()->click();
        QVERIFY(!label->isEnabled());
        const QColor greyed = label->palette().color(QPalette::WindowText);
        QVERIFY(greyed != QColor(0, 0, 0));
        // Disabled, it uses the window palette's disabled text colour, the same grey as the box
        // beside it.
        QCOMPARE(greyed, w->palette().color(QPalette::Disabled, QPalette::WindowText));
        w->CK_Currency()->click();
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    }

    void escapeInAnOpenListClosesOnlyTheList() {
        m_app->Prefs_Numbers_DisplayCurrencySymbol = 1;
        QPointer<Dlg_Prefs> w = openWindow();
        // Covers both an editable box and a non-editable popup.
        for (QComboBox* list : {w->CB_CurrencySymbol(), w->Popup_DefaultPeriod()}) {
            testsupport::AllowModal allow;
            list->showPopup();
            QVERIFY(QApplication::activePopupWidget());
            // The open list holds the focus, so Escape goes to it rather than to the window.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QVERIFY(!QApplication::activePopupWidget());
            QVERIFY(w->isVisible());
        }
        // With no list open, Escape closes the window itself.
        QTest::keyClick(w->CB_CurrencySymbol(), Qt::Key_Escape);
        QVERIFY(!w->isVisible());
    }

    void secondRequestRaisesTheOpenWindowWithItsEdits() {
        QPointer<Dlg_Prefs> first = openWindow();
        // An unapplied edit that must survive both requests below.
        first->ED_Decimals()->setText(QStringLiteral("5"));
        m_app->Prefs_Numbers_DisplayDecimalPlaces = 4; // not read again
        Dlg_Loan loan;
        loan.show();
        QVERIFY(QTest::qWaitForWindowActive(&loan));
        // Minimised so the check can show that a request restores it.
        first->showMinimized();

        // The loan window's toolbar button and Edit > Preferences both reach the same window.
        Toolbar_Main* toolbar = loan.ToolbarMain();
        // The toolbar button and the menu command both go to the one existing window.
        QTest::mouseClick(toolbar->widgetForAction(toolbar->PreferencesButton), Qt::LeftButton);
        QVERIFY(!loan.handleMenuCommand(QStringLiteral("EditPreferences")));
        // Exactly one preferences window is shown, and it is the first one.
        QCOMPARE(shownPrefsWindows(), QList<Dlg_Prefs*>{first.data()});
        QVERIFY(!first->isMinimized());
        // The edit made before is still in place, so the window was raised rather than rebuilt.
        QCOMPARE(first->ED_Decimals()->text(), QStringLiteral("5"));
        QVERIFY(first->PB_Apply()->isEnabled());
        QVERIFY(!first->isModal());
    }

    void menusWhileTheWindowIsInFront() {
        QPointer<Dlg_Prefs> w = openWindow();
        w->ED_Decimals()->setFocus();
        // Recomputes which menu items are enabled for the current focus.
        menus::refreshEnabling();
        QVERIFY(menus::FileClose()->isEnabled());
        QVERIFY(menus::EditSelectAllMenu()->isEnabled());
        QVERIFY(w->handleMenuCommand(QStringLiteral("EditSelectAllMenu")));
        // Select All selects the field's whole text, the single digit "2".
        QCOMPARE(w->ED_Decimals()->selectedText(), QStringLiteral("2"));

        w->PB_Close()->setFocus();
        menus::refreshEnabling();
        QVERIFY(menus::FileClose()->isEnabled());
        // With the focus on a button there is no text to select, so Select All turns off while
        // File > Close stays on.
        QVERIFY(!menus::EditSelectAllMenu()->isEnabled());
        QVERIFY(!w->handleMenuCommand(QStringLiteral("EditPreferences")));
    }
};

// Supplies the program's main for this test class; the moc include after it provides the Q_OBJECT
// metadata that the slots need.
VIMBREL_TEST_MAIN(TestPrefsWindow)
#include "tst_prefswindow.moc"
