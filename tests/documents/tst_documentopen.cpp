// Opening loan documents into windows: a round trip through real windows, what each line does to the window,
// where a document's window goes, hostile and unreadable files (never a hidden or half-read window, never a
// file tied to a window that could not read it), and documents that are already open.

#include "documents/DocumentTestKit.h"
#include "support/FakeSeams.h"
#include "support/MessageBoxScript.h"
#include "support/TestMain.h"

#include "documents/LoanDocument.h"
#include "loan/LoanTables.h"
#include "loan/ScheduleModel.h"
#include "ui/MenuBar.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>

using namespace doctest;

namespace {

// The whole screen, 1920 by 1080, and its usable area, which starts 30 pixels below the top.
// FakeScreens installs this so that window placement does not depend on the machine's own
// monitors.
const QList<seams::ScreenInfo> kOneScreen = {{QRect(0, 0, 1920, 1080), QRect(0, 30, 1920, 1050)}};

// What a test reads off a window: a field's text, a popup's row, a field of the window, or a popup's
// enabling.
QString observed(Dlg_Loan* w, const QString& what)
{
    // TermsYear and Compounding are read from the window's members rather than from its widgets.
    // The ".enabled" key reads a popup's enabled state. Any other name is looked up as a child
    // object, first as a line edit (its text) and then as a combo box (its row).
    if (what == QLatin1String("TermsYear"))
        return QString::number(w->TermsYear);
    if (what == QLatin1String("Compounding"))
        return QString::number(w->Compounding);
    if (what == QLatin1String("Popup_Compounding.enabled"))
        return w->Popup_Compounding()->isEnabled() ? QStringLiteral("true") : QStringLiteral("false");
    if (auto* field = w->findChild<QLineEdit*>(what))
        return field->text();
    if (auto* popup = w->findChild<QComboBox*>(what))
        return QString::number(popup->currentIndex());
    // An unknown name gives a "<no …>" marker, so a misspelt control fails the comparison instead
    // of matching an empty text.
    return QStringLiteral("<no %1>").arg(what);
}

// The popups show what the computation uses.
void verifyPopupsAgree(Dlg_Loan* w)
{
    // rowForValue maps a stored frequency to its popup row. This checks that the row shown and the
    // member the computation reads agree.
    QCOMPARE(w->Popup_Period()->currentIndex(), loan::rowForValue(loan::periodRows(), w->TermsYear));
    QCOMPARE(w->Popup_Compounding()->currentIndex(),
             loan::rowForValue(loan::compoundingRows(), w->Compounding));
    // After any document, even one with out-of-range rows, the popups must stay on a real row and
    // never on -1: there are three interest types and twelve months.
    QVERIFY(w->Popup_InterestType()->currentIndex() >= 0 && w->Popup_InterestType()->currentIndex() < 3);
    QVERIFY(w->Popup_StartMonth()->currentIndex() >= 0 && w->Popup_StartMonth()->currentIndex() < 12);
}

} // namespace

class tst_DocumentOpen : public QObject {
    Q_OBJECT
private slots:
    void init() { testsupport::resetFixture(); }

    void roundTrip_data();
    void roundTrip();
    void termSolvedForAPaymentReopensComputed();
    void startDateKeptAsWritten();
    void startBeyondTheLastDateIsRefused();
    void linesReachTheWindow_data();
    void linesReachTheWindow();
    void placement_data();
    void placement();
    void hostileDocuments_data();
    void hostileDocuments();
    void alreadyOpenComesToFront();
};

void tst_DocumentOpen::roundTrip_data()
{
    QTest::addColumn<bool>("maximized");
    // A restored window writes 15 lines. A maximized one writes 11, the count that
    // loanFromFebruary lists, because the four window-bounds lines are left out.
    QTest::newRow("restored window: 15 lines") << false;
    QTest::newRow("maximized window: 11 lines") << true;
}

void tst_DocumentOpen::roundTrip()
{
    QFETCH(bool, maximized);
    // The fake screens are installed before the application, so every window created in this test
    // sees the fixed screen.
    testsupport::FakeScreens screens(kOneScreen);
    AppUnderTest app;
    testsupport::MessageBoxScript box;
    FileDialogScript dialogs;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Round trip.vimb"));

    Dlg_Loan* w = app.newDocument();
    w->ImportePrestadoField()->setText(QStringLiteral("250,000.00"));
    w->InteresField()->setText(QStringLiteral("4.125"));
    w->AnosField()->setText(QStringLiteral("25.00"));
    // Interest type row 2 also disables the compounding popup, which the last observed control
    // records.
    w->Popup_InterestType()->setCurrentIndex(2);
    w->Popup_Period()->setCurrentIndex(8);
    w->Popup_Compounding()->setCurrentIndex(10);
    w->Popup_StartMonth()->setCurrentIndex(1);
    w->ED_StartDay()->setText(QStringLiteral("29"));
    w->ED_StartYear()->setText(QStringLiteral("2028"));
    w->setGeometry(QRect(150, 170, 720, 610));
    if (maximized) {
        w->showMaximized();
        // The maximized state arrives through window events, so the flag is polled until it is
        // set.
        QTRY_VERIFY(w->Prefs_WindowMaximized);
    }
    dialogs.answer(path);
    w->_FileSave_Action();
    const QByteArray saved = readFile(path);
    // Lines end with LF alone, and the last line is terminated too.
    QCOMPARE(saved.count('\n'), maximized ? 11 : 15);
    QVERIFY(!saved.contains('\r'));
    QVERIFY(saved.endsWith('\n'));

    QStringList inputs;
    const QStringList controls{
        "ImportePrestadoField", "InteresField",      "AnosField",   "Popup_InterestType",
        "Popup_Period",         "Popup_Compounding", "ED_StartDay", "Popup_StartMonth",
        "ED_StartYear",         "TermsYear",         "Compounding", "Popup_Compounding.enabled"};
    // The values are read before closing because the window is deleted once it closes.
    for (const QString& c : controls)
        inputs << observed(w, c);
    QVERIFY(w->close());
    // flushDeletes runs the deferred deletions, so the closed window no longer counts in
    // loanWindows.
    flushDeletes();
    QVERIFY(loanWindows().isEmpty());

    Dlg_Loan* again = app.open(path);
    QVERIFY(again);
    QVERIFY(again->isVisible());
    // Filling the fields while opening must not mark the document as changed.
    QVERIFY(!again->isWindowModified());
    QCOMPARE(again->documentTitle(), QStringLiteral("Round trip"));
    QCOMPARE(again->LoanFile, path);
    QStringList reread;
    for (const QString& c : controls)
        reread << observed(again, c);
    QCOMPARE(reread, inputs);
    QCOMPARE(again->isMaximized(), maximized);
    // The bounds are compared only for a restored window, since a maximized one takes the screen's
    // size.
    if (!maximized)
        QCOMPARE(again->geometry(), QRect(150, 170, 720, 610));
    QVERIFY(again->LB_Payments()->model()->rowCount() > 0); // computed on opening

    // Saved again unchanged, the document is the same to the byte.
    again->_FileSave_Action();
    // The writer must reproduce exactly what the reader loaded, down to line endings and number
    // forms.
    QCOMPARE(readFile(path), saved);
    QVERIFY(box.requests().isEmpty());
}

void tst_DocumentOpen::termSolvedForAPaymentReopensComputed()
{
    AppUnderTest app;
    testsupport::MessageBoxScript box;
    FileDialogScript dialogs;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Term.vimb"));

    Dlg_Loan* w = app.newDocument();
    w->ImportePrestadoField()->setText(QStringLiteral("200,000.00"));
    w->InteresField()->setText(QStringLiteral("5.00"));
    w->AnosField()->clear();
    w->ImportePlazoField()->setText(QStringLiteral("1,500.00"));
    // With the years field empty and the payment field focused, Compute solves for the term.
    app->FocusedControl = w->ImportePlazoField();
    w->Compute(false);
    // 196 payments (ceil(ln 2.25 / ln(1 + 0.05 / 12)) = ceil(195.03)), 196 / 12 years as plain text.
    QCOMPARE(w->AnosField()->text(), QStringLiteral("16.3333"));
    QCOMPARE(w->LB_Payments()->model()->rowCount(), 196);
    dialogs.answer(path);
    w->_FileSave_Action();
    QVERIFY(w->close());
    flushDeletes();

    Dlg_Loan* again = app.open(path);
    QVERIFY(again);
    // The years come back in the document's number form and give the same count of payments.
    QCOMPARE(again->AnosField()->text(), QStringLiteral("16.333"));
    // 16.333 years times 12 gives 195.996, which still yields 196 payment rows.
    QCOMPARE(again->LB_Payments()->model()->rowCount(), 196);
    QVERIFY(!again->isWindowModified());
}

namespace {

// A loan of 10,000 at 12 % Compounded 12 times a year, paid monthly over one year (a payment of 888.49), from
// the given day of February of the given year, as the writer writes it for a maximized window.
QByteArray loanFromFebruary(const QByteArray& day, const QByteArray& year)
{
    // Eleven lines with no window-bounds lines. Start month 1 is February, because month rows
    // count from 0 and row 11 is December.
    return documentLines({"FileVersion\t2", "WindowMaximized\t1", "Loan_Amount\t10,000.00",
                          "Loan_Interest\t12.00", "Loan_InterestType\t2", "Loan_Years\t1.00",
                          "Loan_TimesYear\t12", "Loan_Compounding\t12", "Loan_Start_Day\t" + day,
                          "Loan_Start_Month\t1", "Loan_Start_Year\t" + year});
}

} // namespace

// The start day and year are texts kept as written: the fields show them whole, the computation reads their
// numbers, and saving writes them back unchanged.
void tst_DocumentOpen::startDateKeptAsWritten()
{
    AppUnderTest app;
    testsupport::MessageBoxScript box;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Far ahead.vimb"));
    // The leading zero in "015" and the five-digit year show that the texts are not reformatted.
    const QByteArray document = loanFromFebruary("015", "12026");
    QVERIFY(writeFile(path, document));

    Dlg_Loan* w = app.open(path);
    QVERIFY(w);
    QCOMPARE(w->ED_StartDay()->text(), QStringLiteral("015"));
    QCOMPARE(w->ED_StartYear()->text(), QStringLiteral("12026"));
    const loan::ScheduleModel* schedule = loan::ScheduleModel::of(w->LB_Payments());
    QCOMPARE(schedule->rowCount(), 12);
    // The first payment falls one month after the 15 February start, and the twelfth falls on 15
    // February of the following year.
    QCOMPARE(schedule->row(0).date, QDate(12026, 3, 15));
    QCOMPARE(schedule->row(11).date, QDate(12027, 2, 15));
    QCOMPARE(w->ImportePlazoField()->text(), QStringLiteral("888.49"));

    w->_FileSave_Action();
    // The rewritten file equals the input, so "015" is not turned into "15".
    QCOMPARE(readFile(path), document);
    QVERIFY(w->close());
    flushDeletes();

    Dlg_Loan* again = app.open(path);
    QVERIFY(again);
    QCOMPARE(again->ED_StartDay()->text(), QStringLiteral("015"));
    QCOMPARE(again->ED_StartYear()->text(), QStringLiteral("12026"));
    QCOMPARE(loan::ScheduleModel::of(again->LB_Payments())->row(0).date, QDate(12026, 3, 15));
    QVERIFY(box.requests().isEmpty());
}

// A start year whose payments would fall after the last day a date holds gives no schedule, from a document
// as from the keyboard.
void tst_DocumentOpen::startBeyondTheLastDateIsRefused()
{
    AppUnderTest app;
    testsupport::MessageBoxScript box;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Beyond.vimb"));
    // 2147483647 is the largest 32-bit int; twelve monthly payments from that year cannot be given
    // dates.
    QVERIFY(writeFile(path, loanFromFebruary("15", "2147483647")));

    Dlg_Loan* w = app.open(path);
    QVERIFY(w);
    QCOMPARE(w->ED_StartYear()->text(), QStringLiteral("2147483647"));
    // Opening gives an empty schedule and no alert, since the box list is checked empty at the
    // end.
    QCOMPARE(w->LB_Payments()->model()->rowCount(), 0);
    w->Compute(false);
    // Recomputing reports through the status line rather than a message box.
    QCOMPARE(w->ST_Status()->text(), QStringLiteral("Please enter the required data"));
    QCOMPARE(w->LB_Payments()->model()->rowCount(), 0);
    QVERIFY(box.requests().isEmpty());
}

void tst_DocumentOpen::linesReachTheWindow_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("expected");

    // "250.000,00" reads as two hundred fifty thousand, and the field shows it in the
    // comma-grouped form.
    QTest::newRow("amount with either mark")
        << documentLines({"Loan_Amount\t250.000,00"}) << "ImportePrestadoField"
        << "250,000.00";
    // A key with no TAB reads as an empty value, which shows as 0.00.
    QTest::newRow("amount without TAB") << documentLines({"Loan_Amount"}) << "ImportePrestadoField"
                                        << "0.00";
    // A whole number gains two decimals ("30" gives "30.00"). In the next row, "7,125" reads as
    // 7.125 and keeps its three.
    QTest::newRow("years 30") << documentLines({"Loan_Years\t30"}) << "AnosField"
                              << "30.00";
    QTest::newRow("years 7,125") << documentLines({"Loan_Years\t7,125"}) << "AnosField"
                                 << "7.125";
    // Each line assigns its value as it is read, so a later line for the same key overrides an
    // earlier one.
    QTest::newRow("the last of two wins") << documentLines({"Loan_Years\t1", "Loan_Years\t2"}) << "AnosField"
                                          << "2.00";
    // A frequency of 24 a year selects popup row 7 and also sets TermsYear to 24, as the next row
    // checks.
    QTest::newRow("semimonthly: row 7") << documentLines({"Loan_TimesYear\t24"}) << "Popup_Period"
                                        << "7";
    QTest::newRow("semimonthly: 24 a year") << documentLines({"Loan_TimesYear\t24"}) << "TermsYear"
                                            << "24";
    QTest::newRow("continuous: row 0") << documentLines({"Loan_Compounding\t365"}) << "Popup_Compounding"
                                       << "0";
    QTest::newRow("compounded: row 2") << documentLines({"Loan_InterestType\t2"}) << "Popup_InterestType"
                                       << "2";
    QTest::newRow("compounded: no compounding choice")
        << documentLines({"Loan_InterestType\t2"}) << "Popup_Compounding.enabled"
        << "false";
    QTest::newRow("December") << documentLines({"Loan_Start_Month\t11"}) << "Popup_StartMonth"
                              << "11";
    // These are raw bytes rather than documentLines, so the CR survives. The unknown Loan_Pane key
    // is skipped, and the text after a second TAB is dropped.
    QTest::newRow("Loan_Pane, CR LF, second TAB")
        << QByteArray("Loan_Pane\tx\r\nLoan_Start_Day\t12\tjunk\r\n") << "ED_StartDay"
        << "12";
    // The year contains a letter O, yet the field keeps it exactly as written.
    QTest::newRow("start year as typed") << documentLines({"Loan_Start_Year\t2O27"}) << "ED_StartYear"
                                         << "2O27";
}

void tst_DocumentOpen::linesReachTheWindow()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, what);
    QFETCH(QString, expected);
    AppUnderTest app;
    testsupport::MessageBoxScript box;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Lines.vimb"));
    QVERIFY(writeFile(path, document));

    Dlg_Loan* w = app.open(path);
    QVERIFY(w);
    QCOMPARE(observed(w, what), expected);
    QVERIFY(!w->isWindowModified());
    verifyPopupsAgree(w);
}

void tst_DocumentOpen::placement_data()
{
    QTest::addColumn<QByteArray>("document");
    // A coordinate of -1: where a new window goes; -2: not the stored one; -3: a top just below the usable
    // area's top by the title bar, which is kept on the screen; a size of 0: the minimum.
    QTest::addColumn<QRect>("expected");

    QTest::newRow("bounds on the screen")
        << documentLines({"FileVersion\t2", "WindowWidth\t700", "WindowHeight\t600", "WindowLeft\t200",
                          "WindowTop\t300"})
        << QRect(200, 300, 700, 600);
    // For a version 1 document, the stored top of 300 is not used; the -2 code checks only that
    // the top differs from it.
    QTest::newRow("version 1 keeps the top")
        << documentLines({"FileVersion\t1", "WindowWidth\t700", "WindowHeight\t600", "WindowLeft\t200",
                          "WindowTop\t300"})
        << QRect(200, -2, 700, 600);
    // A top of 0 lies above the usable area, which starts at 30. The window is moved to 30 plus
    // the title bar's height, so its frame stays on the screen.
    QTest::newRow("above the usable area: pulled down")
        << documentLines(
               {"FileVersion\t2", "WindowWidth\t700", "WindowHeight\t600", "WindowLeft\t10", "WindowTop\t0"})
        << QRect(10, -3, 700, 600);
    // A width of 100 is raised to the window's minimum width, which the 0 here stands for.
    QTest::newRow("narrower than the minimum")
        << documentLines({"FileVersion\t2", "WindowWidth\t100", "WindowHeight\t600", "WindowLeft\t200",
                          "WindowTop\t300"})
        << QRect(200, 300, 0, 600);
    // A height of 2000 exceeds the usable 1050 and gives the minimum height, not the screen's.
    QTest::newRow("taller than the screen")
        << documentLines({"FileVersion\t2", "WindowWidth\t700", "WindowHeight\t2000", "WindowLeft\t200",
                          "WindowTop\t300"})
        << QRect(200, 300, 700, 0);
    // A position of 5000, 5000 lies off the only screen. The left edge goes where a new window
    // would, and the top is kept on the screen like the pulled-down row.
    QTest::newRow("off every screen")
        << documentLines({"FileVersion\t2", "WindowWidth\t700", "WindowHeight\t600", "WindowLeft\t5000",
                          "WindowTop\t5000"})
        << QRect(-1, -3, 700, 600);
}

void tst_DocumentOpen::placement()
{
    QFETCH(QByteArray, document);
    QFETCH(QRect, expected);
    testsupport::FakeScreens screens(kOneScreen);
    AppUnderTest app;
    testsupport::MessageBoxScript box;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Placed.vimb"));
    QVERIFY(writeFile(path, document));

    // The probe is shown and then destroyed before the document opens. It yields the default
    // position of a new window and the height of its title bar, found as the client top minus the
    // frame top.
    QRect created; // where a new window goes
    int titleBar = 0;
    {
        Dlg_Loan probe;
        probe.show();
        created = probe.geometry();
        titleBar = created.top() - probe.frameGeometry().top();
    }
    const int usableTop = kOneScreen.first().available.top();
    // For example, with a 25-pixel title bar a -3 code expects a top of 30 + 25 = 55, while -1
    // takes the probe's own top.
    const int wantTop = expected.y() == -1 ? created.y() : expected.y() == -3 ? usableTop + titleBar : expected.y();
    const QRect want(expected.x() == -1 ? created.x() : expected.x(), wantTop, expected.width(), expected.height());
    Dlg_Loan* w = app.open(path);
    QVERIFY(w);
    const QRect got = w->geometry();
    QCOMPARE(got.x(), want.x());
    if (expected.y() == -2)
        QVERIFY(got.y() != 300);
    else
        QCOMPARE(got.y(), want.y());
    // A width or height of 0 in a row means the window's minimum is expected.
    QCOMPARE(got.width(), want.width() ? want.width() : w->minimumWidth());
    QCOMPARE(got.height(), want.height() ? want.height() : w->minimumHeight());
}

void tst_DocumentOpen::hostileDocuments_data()
{
    // Names in angle brackets stand for files that are no document that can be read; see hostileDocuments().
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("explanation"); // the failure alert's; empty when the document opens

    // 4096 bytes that are not text.
    QByteArray binary;
    for (int i = 0; i < 4096; ++i)
        binary += char((i * 37 + 11) & 0xFF);
    const QString cannotRead = QStringLiteral("Selected file cannot be found.");

    // An empty file still opens as a document, with the default values.
    QTest::newRow("empty") << QByteArray() << "";
    QTest::newRow("unknown keys beside a known one") << documentLines({"Other\t1", "Loan_Amount\t5"}) << "";
    // A line of 3 MiB with no newline comes before a valid key, and the document still opens.
    QTest::newRow("huge line") << QByteArray(3 << 20, 'x') + "\nLoan_Amount\t5" << "";
    // Extreme numbers, for the loan and for the window bounds alike, open without an alert.
    // verifyPopupsAgree then checks that the popups stayed on valid rows.
    QTest::newRow("1e300") << documentLines({"Loan_Amount\t1e300", "WindowWidth\t1e300", "WindowLeft\t-1e300",
                                             "Loan_TimesYear\t1e300"})
                           << "";
    QTest::newRow("nan and inf") << documentLines({"Loan_Amount\tnan", "Loan_Years\tinf", "WindowHeight\tnan",
                                                   "Loan_Compounding\tnan"})
                                 << "";
    QTest::newRow("rows out of range") << documentLines({"Loan_InterestType\t3", "Loan_InterestType\t-1",
                                                         "Loan_Start_Month\t12", "Loan_Start_Month\t-1"})
                                       << "";
    QTest::newRow("frequencies not offered")
        << documentLines(
               {"Loan_TimesYear\t5", "Loan_TimesYear\t365", "Loan_Compounding\t7", "Loan_Compounding\t-12"})
        << "";
    QTest::newRow("binary") << binary << cannotRead;
    // Keys match only in their exact case: "loan_amount" is not read as Loan_Amount.
    QTest::newRow("another program's text") << QByteArray("[Desktop Entry]\nName=Plan\nloan_amount\t5\n")
                                            << cannotRead;
    QTest::newRow("larger than any document") << QByteArray("<too large>") << cannotRead;
    QTest::newRow("a folder") << QByteArray("<folder>") << cannotRead;
    QTest::newRow("a pipe") << QByteArray("<pipe>") << cannotRead;
    QTest::newRow("an endless device") << QByteArray("<device>") << cannotRead;
    QTest::newRow("missing") << QByteArray("<missing>") << cannotRead;
    QTest::newRow("no right to read") << QByteArray("<unreadable>") << cannotRead;
    QTest::newRow("no right to read, through a link") << QByteArray("<unreadable link>") << cannotRead;
}

void tst_DocumentOpen::hostileDocuments()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, explanation);
    testsupport::FakeScreens screens(kOneScreen);
    AppUnderTest app;
    QTemporaryDir dir;
    // Others may look into the folders (the unreadable rows read as an ordinary user).
    const QFile::Permissions lookInto = QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    QVERIFY(QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | lookInto));
    const QString path = dir.filePath(QStringLiteral("Hostile.vimb"));
    // Where the file really is: beside the link for the linked row.
    QString folder = dir.path();
    bool unreadable = false;
    if (document == "<folder>") {
        QVERIFY(QDir().mkpath(path));
    } else if (document == "<pipe>") {
        QVERIFY(makeSpecialFile(path, testsupport::SpecialFile::Pipe));
    } else if (document == "<device>") {
        // Making a device node may need rights this user lacks; the row is then skipped rather
        // than failed.
        if (!makeSpecialFile(path, testsupport::SpecialFile::ZeroDevice))
            QSKIP("this user may not make device nodes");
    } else if (document == "<too large>") {
        QVERIFY(writeFile(path, documentLines({"Loan_Amount\t5"})));
        // The content is valid, but the file is grown to one byte past kMaxDocumentBytes, so its
        // size alone must refuse it.
        QVERIFY(QFile::resize(path, documents::kMaxDocumentBytes + 1));
    } else if (document.startsWith("<unreadable")) {
        if (document == "<unreadable link>") {
            folder = dir.filePath(QStringLiteral("real"));
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(QFile::setPermissions(folder, QFile::permissions(folder) | lookInto));
            // The link's target is relative, so it is resolved from the link's own folder and
            // points into "real".
            QVERIFY(QFile::link(QStringLiteral("real/Hostile.vimb"), path));
        }
        const QString real = QDir(folder).filePath(QStringLiteral("Hostile.vimb"));
        QVERIFY(writeFile(real, documentLines({"Loan_Amount\t5"})));
        // Only the owner may read or write the file, so it stays unreadable to the ordinary user
        // who opens it.
        QVERIFY(QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner));
        unreadable = true;
    } else if (document != "<missing>") {
        QVERIFY(writeFile(path, document));
    }
    // Only a regular file is read back for comparison, since reading a pipe or an endless device
    // would not finish.
    const bool regular = QFileInfo(path).isFile();
    const QByteArray bytesBefore = regular ? readFile(path) : QByteArray();
    const QByteArray prefsBefore = readFile(preferencesFile());

    testsupport::MessageBoxScript box;
    // Each box expected in this row gets one queued answer: the failure alert, and for the
    // unreadable rows a second answer for the preferences save's message.
    if (!explanation.isEmpty())
        box.answer(1);
    // Read as an ordinary user, the preferences save that follows the opening cannot write the test's
    // preferences folder, and says so.
    if (unreadable)
        box.answer(1);
    {
        // This object is made only for the unreadable rows and is dropped when the block ends,
        // straight after the open.
        std::unique_ptr<OrdinaryUser> user;
        if (unreadable) {
            user = std::make_unique<OrdinaryUser>();
            if (!user->active() && geteuid() == 0)
                QSKIP("cannot read as an ordinary user");
        }
        app.open(path);
    }

    // Every row, whether it succeeds or fails, ends with exactly one visible window.
    QCOMPARE(loanWindows().size(), 1);
    Dlg_Loan* w = loanWindows().first();
    QVERIFY(w->isVisible());
    verifyPopupsAgree(w);
    if (explanation.isEmpty()) {
        // On success, the window is tied to the file, takes its title and enters Recent Documents
        // unmodified.
        QCOMPARE(w->LoanFile, path);
        QCOMPARE(w->documentTitle(), QStringLiteral("Hostile"));
        QCOMPARE(app.recentTitles(), QStringList{QStringLiteral("Hostile")});
        QVERIFY(!w->isWindowModified());
        QVERIFY(w->width() >= w->minimumWidth() && w->height() >= w->minimumHeight());
        return;
    }
    QCOMPARE(box.requests().size(), unreadable ? 2 : 1);
    const seams::MessageRequest& alert = box.requests()[0];
    QCOMPARE(alert.icon, 2);
    QCOMPARE(alert.title, QStringLiteral("Error"));
    QCOMPARE(alert.message, QStringLiteral("An unexpected error has occurred."));
    QCOMPARE(alert.explanation, explanation);
    // The window is a new document under the document's title, with no file of its own: nothing that a Save
    // could write over, and its Save asks where to write.
    QVERIFY(w->LoanFile.isEmpty());
    QCOMPARE(w->documentTitle(), QStringLiteral("Hostile"));
    QCOMPARE(MenuBar_Shared().item(QStringLiteral("WindowMenuUntitled"))->text(), QStringLiteral("Hostile"));
    // The failed path is not recorded as open, so a later open of it is attempted again rather
    // than bringing this window to the front.
    QVERIFY(!app->Document_AlreadyOpened(QFileInfo(path)));
    // The opening still goes on as for any document: a file that is there goes to the top of Recent Documents
    // and the preferences are saved.
    const bool there = document != "<missing>";
    // A missing file does not enter Recent Documents.
    QCOMPARE(app.recentTitles(), there ? QStringList{QStringLiteral("Hostile")} : QStringList{});
    // The preferences file holds the path as Base64 of its absolute UTF-8 form. It appears only
    // when the file exists and the save could write.
    QCOMPARE(readFile(preferencesFile()).contains(QFileInfo(path).absoluteFilePath().toUtf8().toBase64()),
             there && !unreadable);
    QCOMPARE(app->OpenedDoc.size(), 2);
    FileDialogScript dialogs;
    // An empty answer cancels the dialog. The Save must still have asked, offering the title with
    // ".vimb", and must leave the window without a file.
    dialogs.answer(QString());
    w->_FileSave_Action();
    QCOMPARE(dialogs.requests().size(), 1);
    QCOMPARE(dialogs.requests().at(0).suggestedName, QStringLiteral("Hostile.vimb"));
    QVERIFY(w->LoanFile.isEmpty());
    QCOMPARE(w->documentTitle(), QStringLiteral("Hostile"));
    // The failed open and the cancelled Save leave the original file untouched.
    if (regular)
        QCOMPARE(readFile(path), bytesBefore);
}

void tst_DocumentOpen::alreadyOpenComesToFront()
{
    AppUnderTest app;
    testsupport::MessageBoxScript box;
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("Plan.vimb"));
    const QString b = dir.filePath(QStringLiteral("Budget"));
    const QString link = dir.filePath(QStringLiteral("Link.vimb"));
    QVERIFY(writeFile(a, documentLines({"Loan_Amount\t1"})));
    QVERIFY(writeFile(b, documentLines({"Loan_Amount\t2"})));
    // The link points at the first document, so opening through it must be recognised as the same
    // document.
    QVERIFY(QFile::link(a, link));

    Dlg_Loan* wa = app.open(a);
    Dlg_Loan* wb = app.open(b);
    QVERIFY(wa && wb);
    QCOMPARE(wb->documentTitle(), QStringLiteral("Budget"));
    QCOMPARE(app.recentTitles(), (QStringList{QStringLiteral("Budget"), QStringLiteral("Plan")}));
    const QByteArray prefsBefore = readFile(preferencesFile());
    wb->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), wb);

    const qint64 numberBefore = app->Window_Number;
    // For a document that is already open, app.open returns nullptr and brings the existing window
    // to the front, here the document's own window rather than the active one.
    QCOMPARE(app.open(a), nullptr);
    QCOMPARE(app.open(link), nullptr);
    QCOMPARE(loanWindows().size(), 2);
    QTRY_COMPARE(QApplication::activeWindow(), wa);
    QCOMPARE(app->Window_Number, numberBefore);
    QCOMPARE(app.recentTitles(), (QStringList{QStringLiteral("Budget"), QStringLiteral("Plan")}));
    // Neither Recent Documents nor the preferences file changes when an open only brings a window
    // to the front.
    QCOMPARE(readFile(preferencesFile()), prefsBefore);
    // An empty QFileInfo never counts as an open document.
    QVERIFY(!app->Document_AlreadyOpened(QFileInfo()));
}

VIMBREL_TEST_MAIN(tst_DocumentOpen)
#include "tst_documentopen.moc"
