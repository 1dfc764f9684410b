// The export commands: the save dialog's suggestion and filter, the file written (through the builders, in
// full, replacing an old file, under the name the dialog gave), the HTML page handed to the launcher, cancelling,
// and every kind of write failure (stop alert, old file intact, no stray file, nothing opened). Then the same
// commands as the loan window's File menu and toolbar run them.

#include "support/FakeSeams.h"
#include "support/FileDialogScript.h"
#include "support/FileHelpers.h"
#include "support/MessageBoxScript.h"
#include "support/ModalAnswer.h"
#include "support/TestMain.h"

#include "app/Main.h"
#include "app/Seams.h"
#include "loan/ScheduleModel.h"
#include "output/Dlg_ExportFormat.h"
#include "output/ExportCommands.h"
#include "output/ExportHtml.h"
#include "output/ExportText.h"
#include "ui/Dlg_Loan.h"
#include "ui/ToolbarItem.h"
#include "ui/Toolbar_Main.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>

#include <memory>

using output::RepaymentListContent;
using testsupport::FileSizeLimit;
using testsupport::folderEntries;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Stored in test data as an int and cast back, it chooses both the command runExport calls and the
// builder expectedBytes uses to predict its output.
enum Kind { Text, Spreadsheet, Html };

// Set as the number format preference in init and passed to the HTML export as its pattern.
const QString kPattern = QStringLiteral("###,###,##0.00");
// The summary line of smallList() and longList().
const QString kListSummary = QStringLiteral("Repayment list (Monthly) for an amount of 200,000.00 in 25 year(s) "
                                            "with an interest rate of 4.5% (nominal)");

// Two rows of seven cells under seven headings; the title's angle brackets and ampersand reach the
// dialog's suggested name unchanged (see writes_data).
RepaymentListContent smallList() {
    RepaymentListContent list;
    list.title = QStringLiteral("Mortgage <A & B>");
    list.amountText = QStringLiteral("200,000.00");
    list.yearsText = QStringLiteral("25");
    list.rateText = QStringLiteral("4.5");
    list.frequencyText = QStringLiteral("Monthly");
    list.interestTypeText = QStringLiteral("Nominal");
    // Only the HTML page gets these headings: expectedBytes gives the text and spreadsheet
    // builders textExportHeadings() instead.
    list.headings = {"#/2", "Date", "Principal", "Interest", "Repayment", "Balance", "Interest"};
    list.rows = {
        {"1", "1/31/25", "1,234.56", "812.50", "2,047.06", "248,765.44", "39.69 %"},
        {"2", "2/28/25", "1,238.57", "808.49", "2,047.06", "247,526.87", "39.49 %"},
    };
    return list;
}

// Copies smallList() but replaces its rows with `rows` identical rows numbered 1..rows; failures
// uses 5000 so the output runs far past the 4096-byte size limit.
RepaymentListContent longList(int rows) {
    RepaymentListContent list = smallList();
    list.rows.clear();
    for (int r = 1; r <= rows; ++r)
        list.rows.append(
            {QString::number(r), "1/31/25", "1,234.56", "812.50", "2,047.06", "248,765.44", "39.69 %"});
    return list;
}

// The summary line of computedWindow()'s loan.
const QString kComputedSummary = QStringLiteral("Repayment list (Monthly) for an amount of 200,000.00 in 1 year(s) "
                                                "with an interest rate of 4.5% (nominal)");

// QVERIFY2 returns from this helper only, so the caller runs on after a missing item has already
// failed the test.
void selectText(QComboBox* popup, const QString& text) {
    const int row = popup->findText(text);
    QVERIFY2(row >= 0, qPrintable(text));
    popup->setCurrentIndex(row);
}

// Changes one input of a computed loan window without computing again ("..., failed" then computes with no
// amount).
void changeLoan(Dlg_Loan& window, const QString& change) {
    // startsWith, so "rate, failed" sets the rate to 8 like "rate" and then takes the failing
    // branch below.
    if (change.startsWith(QLatin1String("rate")))
        window.InteresField()->setText(QStringLiteral("8"));
    else if (change == QLatin1String("amount"))
        window.ImportePrestadoField()->setText(QStringLiteral("150,000.00"));
    else if (change == QLatin1String("years"))
        window.AnosField()->setText(QStringLiteral("2"));
    else if (change == QLatin1String("frequency"))
        selectText(window.Popup_Period(), QStringLiteral("Quarterly"));
    else if (change == QLatin1String("type"))
        selectText(window.Popup_InterestType(), QStringLiteral("Effective"));
    // After any change, clearing the amount and computing again must empty the list, so the page
    // can no longer describe rows; with the rate at 8 the expected summary reads 0.00 and 8%.
    if (change.endsWith(QLatin1String(", failed"))) {
        window.ImportePrestadoField()->clear();
        window.Compute(true);
        // Guards the premise: if rows survived, the fallback to the fields would go untested.
        QCOMPARE(window.LB_Payments()->model()->rowCount(), 0);
    }
}

// What the export writes: the builders' output for the list, with the summary line the HTML page must show.
QByteArray expectedBytes(Kind kind, const RepaymentListContent& list, QChar delimiter,
                         const QString& summary = kListSummary) {
    // Builds in memory the bytes the command should have written, so the file is compared byte for
    // byte.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    switch (kind) {
    case Text:
        // The text and spreadsheet builders take the fixed export headings, not the list's own.
        output::writeDelimitedText(buffer, output::textExportHeadings(), list.rows, delimiter);
        break;
    case Spreadsheet:
        output::writeSpreadsheetText(buffer, output::textExportHeadings(), list.rows);
        break;
    case Html:
        // Only the page carries a summary; it defaults to the one matching smallList() and
        // longList().
        output::writeHtmlPage(buffer, list.title, summary, list.headings, list.rows);
        break;
    }
    return buffer.data();
}

// Callers compare against expected bytes built with ';', while init sets the delimiter preference
// to a tab, so a match shows the argument chose the delimiter.
void runExport(Kind kind, const RepaymentListContent& list, QChar delimiter = u';') {
    switch (kind) {
    case Text:
        output::exportDelimitedText(nullptr, list, delimiter);
        break;
    case Spreadsheet:
        output::exportSpreadsheetText(nullptr, list);
        break;
    case Html:
        // The HTML command also receives the number pattern, which the text commands do not take.
        output::exportHtmlPage(nullptr, list, kPattern);
        break;
    }
}

} // namespace

class TestExportCommands : public QObject {
    Q_OBJECT

private:
    // A fresh empty folder per test; folderEntries checks that nothing beyond the expected names
    // appears in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Recreated by init for every test; its preferences are the inputs the export commands read.
    std::unique_ptr<Main> m_app;

    QString path(const QString& name) const { return m_dir->filePath(name); }

    // A loan window with a computed schedule (sorted by the interest column, so the last payment comes first)
    // and a title.
    std::unique_ptr<Dlg_Loan> computedWindow() {
        auto window = std::make_unique<Dlg_Loan>();
        // The unique_ptr must stay the only owner: with delete-on-close, closing the window would
        // free it under the pointer.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->setDocumentTitle(QStringLiteral("Mortgage"));
        window->ImportePrestadoField()->setText(QStringLiteral("200,000.00"));
        window->InteresField()->setText(QStringLiteral("4.5"));
        window->AnosField()->setText(QStringLiteral("1"));
        window->Popup_Period()->setCurrentIndex(window->Popup_Period()->findText(QStringLiteral("Monthly")));
        window->Popup_InterestType()->setCurrentIndex(
            window->Popup_InterestType()->findText(QStringLiteral("Nominal")));
        // One year at Monthly gives the 12 rows checked in fileMenuExportsTheWindowsList.
        window->Compute(true);
        // Column 3 is the first Interest column, matching the headings' order.
        window->LB_Payments()->model()->sort(3, Qt::AscendingOrder);
        return window;
    }

private slots:
    // Each test starts with a new folder and application object, so nothing written or set by one
    // test leaks into the next.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_app.reset(App_Bootstrap());
        m_app->Prefs_NumberFormatStr = kPattern;
        // A tab here differs from the ';' the tests expect, so a command that read the preference
        // instead would be caught.
        m_app->Prefs_ExportDelimiter = QStringLiteral("\t");
    }

    void cleanup() {
        // Deferred deletes run before the application object goes, so windows closed with
        // deleteLater die while it still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_app.reset();
        m_dir.reset();
        // Called last, after the application object and folder are released.
        testsupport::resetFixture();
    }

    void writes_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("suggested");
        QTest::addColumn<QStringList>("filters");
        QTest::addColumn<bool>("opened");

        // The single filter offered for plain text; the HTML rows below expect this same list.
        const QStringList text{"text/plain (*.asc *.ascii *.bas *.c *.class *.cp *.cpp *.h *.hp *.hpp *.i3 *.java "
                               "*.m2 *.m3 *.mak *.text *.txt)"};
        const QStringList sheet{"MS Excel Text (*.xls)"};
        QTest::newRow("text") << int(Text) << "list.txt"
                              << "Mortgage <A & B>.txt" << text << false;
        QTest::newRow("spreadsheet") << int(Spreadsheet) << "list.xls"
                                     << "Mortgage <A & B>.xls" << sheet << false;
        // The page is saved under the plain-text type, and opened whatever its name.
        QTest::newRow("html") << int(Html) << "list.html"
                              << "Mortgage <A & B>.html" << text << true;
        // An upper-case .HTM name is still opened after writing.
        QTest::newRow("html, .HTM") << int(Html) << "LIST.HTM"
                                    << "Mortgage <A & B>.html" << text << true;
        QTest::newRow("html under a .txt name") << int(Html) << "list.txt"
                                                << "Mortgage <A & B>.html" << text << true;
        // The launcher receives the path exactly as the dialog returned it, whatever its last
        // extension.
        QTest::newRow("html under a .html.sh name") << int(Html) << "list.html.sh"
                                                    << "Mortgage <A & B>.html" << text << true;
    }
    void writes() {
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(QString, suggested);
        QFETCH(QStringList, filters);
        QFETCH(bool, opened);

        testsupport::MessageBoxScript messages;
        testsupport::LaunchRecorder launches(true);
        testsupport::FileDialogScript dialogs;
        const QString target = path(name);
        // An existing, longer file is replaced as a whole.
        QVERIFY(writeFile(target, QByteArray(64 * 1024, 'x')));
        dialogs.answer(target);

        const RepaymentListContent list = smallList();
        runExport(Kind(kind), list);

        QCOMPARE(dialogs.requests().size(), 1);
        QVERIFY(dialogs.requests()[0].save);
        QCOMPARE(dialogs.requests()[0].suggestedName, suggested);
        QCOMPARE(dialogs.requests()[0].filters, filters);
        // ';' matches runExport's default delimiter.
        QCOMPARE(readFile(target), expectedBytes(Kind(kind), list, u';'));
        // Only the target name exists afterwards: no temporary or backup file is left next to it.
        QCOMPARE(folderEntries(m_dir->path()), QStringList{name});
        QCOMPARE(launches.urls, opened ? QList<QUrl>{QUrl::fromLocalFile(target)} : QList<QUrl>{});
        QCOMPARE(messages.requests().size(), 0);
    }

    void typedNameWithoutExtension_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("text") << int(Text);
        QTest::newRow("spreadsheet") << int(Spreadsheet);
        QTest::newRow("html") << int(Html);
    }
    // The real save dialog, answered from the keyboard with a bare name: the file is written under that name,
    // with no extension added.
    void typedNameWithoutExtension() {
        QFETCH(int, kind);
        testsupport::MessageBoxScript messages;
        testsupport::LaunchRecorder launches(true);
        {
            // Lets the real modal file dialog run instead of being refused; typing is scheduled
            // before runExport opens it.
            testsupport::AllowModal allow;
            testsupport::typeIntoFileDialog(m_dir->path(), QStringLiteral("list"));
            runExport(Kind(kind), smallList());
        }
        // The bare name "list" stays as typed, with no extension appended for any of the three
        // kinds.
        QCOMPARE(folderEntries(m_dir->path()), QStringList{QStringLiteral("list")});
        QCOMPARE(readFile(path(QStringLiteral("list"))), expectedBytes(Kind(kind), smallList(), u';'));
        QCOMPARE(launches.urls, Kind(kind) == Html ? QList<QUrl>{QUrl::fromLocalFile(path(QStringLiteral("list")))}
                                                   : QList<QUrl>{});
        QCOMPARE(messages.requests().size(), 0);
    }

    void cancelled_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("text") << int(Text);
        QTest::newRow("spreadsheet") << int(Spreadsheet);
        QTest::newRow("html") << int(Html);
    }
    void cancelled() {
        QFETCH(int, kind);
        testsupport::MessageBoxScript messages;
        testsupport::LaunchRecorder launches(true);
        testsupport::FileDialogScript dialogs;
        // An empty answer stands for the user cancelling the save dialog.
        dialogs.answer(QString());
        runExport(Kind(kind), smallList());
        QCOMPARE(dialogs.requests().size(), 1);
        // Cancelling writes nothing, so the fresh folder stays empty.
        QCOMPARE(folderEntries(m_dir->path()), QStringList{});
        QCOMPARE(launches.urls.size(), 0);
        QCOMPARE(messages.requests().size(), 0);
    }

    void failures_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("failure");
        // Three kinds times five failures give fifteen rows, named like "html, disk full part
        // way".
        for (const auto& [kind, label] :
             {std::pair{Text, "text"}, {Spreadsheet, "spreadsheet"}, {Html, "html"}}) {
            for (const char* failure : {"missing folder", "folder is a file", "name of a folder",
                                        "folder not writable", "disk full part way"})
                QTest::addRow("%s, %s", label, failure) << int(kind) << QString::fromLatin1(failure);
        }
    }
    void failures() {
        QFETCH(int, kind);
        QFETCH(QString, failure);

        testsupport::MessageBoxScript messages;
        messages.answer(1);
        testsupport::LaunchRecorder launches(true);
        testsupport::FileDialogScript dialogs;
        const QByteArray old("the previous export\n");
        // Each kind gets its usual extension, so the failure comes from the folder or disk, not
        // the name.
        const QString extension = kind == Spreadsheet ? ".xls" : kind == Html ? ".html" : ".txt";
        QString target;
        // Created only for the disk-full case; resetting it after the export lifts the limit
        // before the file is read back.
        std::unique_ptr<FileSizeLimit> limit;
        if (failure == QLatin1String("missing folder")) {
            // The parent folder does not exist, so the file cannot be created.
            target = path("no such folder/list" + extension);
        } else if (failure == QLatin1String("folder is a file")) {
            // "plain" is a file used as a folder in the target path; its content must survive.
            QVERIFY(writeFile(path("plain"), old));
            target = path("plain/list" + extension);
        } else if (failure == QLatin1String("name of a folder")) {
            // The target name is already taken by a folder, which cannot be opened as a file.
            QVERIFY(QDir(m_dir->path()).mkdir("list" + extension));
            target = path("list" + extension);
        } else if (failure == QLatin1String("folder not writable")) {
            // Not even the superuser may create files here.
            target = QStringLiteral("/proc/vimbrel-export") + extension;
        } else {
            target = path("list" + extension);
            QVERIFY(writeFile(target, old));
            // The old file holds 20 bytes; the new output exceeds 4096, so writing fails part way
            // through.
            limit = std::make_unique<FileSizeLimit>(4096);
        }
        // Taken after setup, so files the case itself created count as expected.
        const QStringList before = folderEntries(m_dir->path());
        dialogs.answer(target);

        // 5000 rows guarantee the disk-full case hits its limit before the end.
        runExport(Kind(kind), longList(5000));
        limit.reset();

        QCOMPARE(messages.requests().size(), 1);
        const seams::MessageRequest& shown = messages.requests().at(0);
        QCOMPARE(shown.icon, 2);
        QCOMPARE(shown.title, QStringLiteral("Error"));
        QCOMPARE(shown.message, QStringLiteral("An unexpected error has occurred."));
        // The alert names the failing path in the platform's separator form.
        QVERIFY2(shown.explanation.contains(QDir::toNativeSeparators(target)), qPrintable(shown.explanation));
        QCOMPARE(testsupport::MessageBoxScript::shownButtons(shown), QStringList{"OK"});
        QCOMPARE(launches.urls.size(), 0);
        // Nothing half-written is left behind and an old file keeps its content.
        QCOMPARE(folderEntries(m_dir->path()), before);
        // Only these two cases have an old file to check: the target itself, or the plain file
        // standing in the folder's place.
        if (failure == QLatin1String("disk full part way") || failure == QLatin1String("folder is a file"))
            QCOMPARE(readFile(failure == QLatin1String("folder is a file") ? path("plain") : target), old);
        // The system folder case must not have created the file despite the failure.
        QVERIFY(!QFileInfo::exists(QStringLiteral("/proc/vimbrel-export") + extension));
    }

    // --- as the loan window runs them -------------------------------------------------------------------

    void fileMenuExportsTheWindowsList_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("suggested");
        QTest::newRow("As Plain Text") << "FileExportAsText" << int(Text) << "Mortgage.txt";
        QTest::newRow("As Excel Sheet") << "FileExportAsExcelSheet" << int(Spreadsheet) << "Mortgage.xls";
        QTest::newRow("As HTML") << "FileExportAsHTML" << int(Html) << "Mortgage.html";
    }
    void fileMenuExportsTheWindowsList() {
        QFETCH(QString, command);
        QFETCH(int, kind);
        QFETCH(QString, suggested);

        testsupport::LaunchRecorder launches(true);
        testsupport::FileDialogScript dialogs;
        auto window = computedWindow();
        // The pattern in force when the command runs formats the summary's amount.
        m_app->Prefs_NumberFormatStr = kPattern;
        // The last delimiter chosen in the export format dialog; only the plain-text export uses it.
        m_app->Prefs_ExportDelimiter = QStringLiteral(";");
        // Reuses the suggested extension: "Mortgage.xls" gives ".xls", so the target becomes
        // "out.xls".
        const QString target = path("out" + suggested.mid(suggested.lastIndexOf('.')));
        dialogs.answer(target);

        QVERIFY(!window->handleMenuCommand(command)); // every menu action but Select All answers False

        QCOMPARE(dialogs.requests().size(), 1);
        QCOMPARE(dialogs.requests()[0].suggestedName, suggested);
        RepaymentListContent shown;
        shown.title = QStringLiteral("Mortgage");
        // The expected content is rebuilt from the window's list as displayed, so the sorted order
        // must match the file.
        shown.headings = loan::scheduleHeadings(window->LB_Payments());
        shown.rows = loan::scheduleDisplayCells(window->LB_Payments());
        QCOMPARE(shown.rows.size(), 12);
        QVERIFY2(shown.rows.first()[0] != QLatin1String("1"), "the list's own (sorted) order is exported");
        // The window's page describes its computed loan, hence kComputedSummary instead of the
        // default.
        QCOMPARE(readFile(target), expectedBytes(Kind(kind), shown, u';', kComputedSummary));
        // Only the HTML command hands its file to the launcher.
        if (kind == Html)
            QCOMPARE(launches.urls.size(), 1);
    }

    // The page describes the loan its rows were computed from, whatever was typed or picked since; once the rows
    // are gone, it describes the fields as they stand.
    void htmlPageDescribesTheComputedLoan_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("summary");
        // Each change alone leaves the computed rows in place, so the summary still describes the
        // loan computed in computedWindow().
        QTest::newRow("rate") << "rate" << kComputedSummary;
        QTest::newRow("amount") << "amount" << kComputedSummary;
        QTest::newRow("years") << "years" << kComputedSummary;
        QTest::newRow("payment frequency") << "frequency" << kComputedSummary;
        QTest::newRow("interest type") << "type" << kComputedSummary;
        // Once a failing computation empties the list, the summary follows the fields: amount
        // cleared to 0.00, rate 8.
        QTest::newRow("rate, then a computation that fails")
            << "rate, failed"
            << QStringLiteral("Repayment list (Monthly) for an amount of 0.00 in 1 year(s) with an interest "
                              "rate of 8% (nominal)");
    }
    void htmlPageDescribesTheComputedLoan() {
        QFETCH(QString, change);
        QFETCH(QString, summary);
        testsupport::LaunchRecorder launches(true);
        testsupport::FileDialogScript dialogs;
        auto window = computedWindow();
        // Changes the inputs after computing, without computing again unless the case name ends in
        // ", failed".
        changeLoan(*window, change);
        const QString target = path("out.html");
        dialogs.answer(target);

        QVERIFY(!window->handleMenuCommand(QStringLiteral("FileExportAsHTML")));

        const QByteArray page = readFile(target);
        // On failure, prints the page's first 1200 bytes to show which summary it held.
        QVERIFY2(page.contains(summary.toUtf8()), page.left(1200).constData());
    }

    void toolbarExportAsksForTheFormat_data() {
        QTest::addColumn<QStringList>("choices"); // "txt" / "html" and a delimiter row; "escape" cancels
        QTest::addColumn<QString>("expectedFirstLine");

        // No choices: Return accepts the dialog's starting format, whose first line joins the
        // headings with tabs and begins with "N#".
        QTest::newRow("Return: spreadsheet text")
            << QStringList{} << "N#\tDate\tPrincipal\tInterest\tRepayment\tBalance\tInterest";
        // Row 2 of the delimiter popup yields colons in the first line.
        QTest::newRow("plain text with colons")
            << QStringList{"txt", "2"} << "N#:Date:Principal:Interest:Repayment:Balance:Interest";
        QTest::newRow("HTML page") << QStringList{"html"} << "<html>";
        QTest::newRow("Escape: nothing") << QStringList{"escape"} << QString();
    }
    void toolbarExportAsksForTheFormat() {
        QFETCH(QStringList, choices);
        QFETCH(QString, expectedFirstLine);

        testsupport::AllowModal allowDialog;
        testsupport::LaunchRecorder launches(true);
        testsupport::FileDialogScript dialogs;
        auto window = computedWindow();
        // A comma left from an earlier showing must not reach this one.
        m_app->Prefs_ExportDelimiter = QStringLiteral(",");
        const QString target = path(choices.contains("html") ? "out.html" : "out.txt");
        // With Escape no file dialog may open, so it is given no answer.
        if (!expectedFirstLine.isEmpty())
            dialogs.answer(target);

        // Runs while the toolbar's format dialog is shown modally; choices are applied in order
        // before the dialog is closed.
        testsupport::answerModal<Dlg_ExportFormat>([choices](Dlg_ExportFormat* dialog) {
            for (const QString& choice : choices) {
                if (choice == QLatin1String("txt"))
                    dialog->Radio_PlainText()->click();
                else if (choice == QLatin1String("html"))
                    dialog->Radio_HTML()->click();
                else if (choice == QLatin1String("escape"))
                    QTest::keyClick(dialog, Qt::Key_Escape);
                else
                    dialog->Popup_Delimiter()->setCurrentIndex(choice.toInt());
            }
            // Escape has already closed the dialog, so Return is pressed only when it is still
            // open.
            if (dialog->isVisible())
                QTest::keyClick(dialog, Qt::Key_Return);
        });
        // Triggering the toolbar action opens the format dialog and, once it is accepted, the save
        // dialog.
        window->ToolbarMain()->ExportButton->trigger();

        if (expectedFirstLine.isEmpty()) {
            QCOMPARE(dialogs.requests().size(), 0);
            QCOMPARE(folderEntries(m_dir->path()), QStringList{});
            return;
        }
        QCOMPARE(dialogs.requests().size(), 1);
        // Compares only the first line, which differs among the three formats.
        QCOMPARE(readFile(target).split('\n').first(), expectedFirstLine.toUtf8());
    }
};

VIMBREL_TEST_MAIN(TestExportCommands)
#include "tst_exportcommands.moc"
