// Printing the repayment list to a PDF printer, read back with pdftotext and pdfinfo: the first page's title
// and summary, headings and exactly one page label on every page, where the pages break, page ranges, the
// stored page set-up (asked for once, then used without a dialog, never overwritten by the printer dialog),
// the text form of the set-up, and the failures the command reports.

#include "support/MessageBoxScript.h"
#include "support/ModalAnswer.h"
#include "support/ShapedText.h"
#include "support/TestMain.h"

#include "app/Main.h"
#include "app/NumberFormat.h"
#include "app/PrefsFile.h"
#include "app/Seams.h"
#include "output/RepaymentPrint.h"
#include "ui/Dlg_Loan.h"
#include "ui/FigureFit.h"
#include "ui/ToolbarItem.h"
#include "ui/Toolbar_Main.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>
#include <optional>

using output::RepaymentListContent;

namespace {

const QString kPattern = QStringLiteral("###,###,##0.00");
const QString kSummary = QStringLiteral("Repayment list (Monthly) for an amount of 200,000.00 in 25 year(s) "
                                        "with an interest rate of 4.5% (nominal)");

// Answers the page set-up and printer dialogs. The printer dialog sends the printout to a PDF file, with an
// optional page range and an optional change of the page (to see that it is not stored).
class PrintScript {
public:
    PrintScript() {
        seams::current().pageSetupDialog = [this](QPrinter& printer) {
            ++pageSetupShown;
            if (setUpPage)
                printer.setPageLayout(*setUpPage);
            return confirmPageSetup;
        };
        seams::current().printDialog = [this](QPrinter& printer) {
            ++printDialogShown;
            pageAtPrintDialog = printer.pageLayout();
            if (!confirmPrint)
                return false;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            if (range) {
                printer.setPrintRange(QPrinter::PageRange);
                printer.setFromTo(range->first, range->second);
            }
            if (changeOrientation)
                printer.setPageOrientation(QPageLayout::Landscape);
            return true;
        };
    }
    ~PrintScript() {
        seams::current().pageSetupDialog = nullptr;
        seams::current().printDialog = nullptr;
    }
    PrintScript(const PrintScript&) = delete;
    PrintScript& operator=(const PrintScript&) = delete;

    QString pdf;
    bool confirmPageSetup = true;
    std::optional<QPageLayout> setUpPage;
    bool confirmPrint = true;
    std::optional<std::pair<int, int>> range;
    bool changeOrientation = false;

    int pageSetupShown = 0;
    int printDialogShown = 0;
    QPageLayout pageAtPrintDialog;
};

QPageLayout a4WithoutMargins() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Point);
}

QPageLayout letterLandscape() {
    return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF(0.5, 0.5, 0.5, 0.75),
                       QPageLayout::Inch);
}

QString setupTextOf(const QPageLayout& layout) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageLayout(layout);
    return output::printerSetupText(printer);
}

QString rowLabel(int row) {
    return QStringLiteral("R%1").arg(row, 4, 10, QLatin1Char('0'));
}

RepaymentListContent listOf(int rows) {
    RepaymentListContent list;
    list.title = QStringLiteral("Tuesday Mortgage");
    list.amountText = QStringLiteral("200,000.00");
    list.yearsText = QStringLiteral("25");
    list.rateText = QStringLiteral("4.5");
    list.frequencyText = QStringLiteral("Monthly");
    list.interestTypeText = QStringLiteral("Nominal");
    list.headings = {
        QStringLiteral("#/%1").arg(rows), "Date", "Principal", "Interest", "Repayment", "Balance", "Share"};
    for (int r = 1; r <= rows; ++r)
        list.rows.append({rowLabel(r), "1/31/25", "1,234.56", "812.50", "2,047.06", "248,765.44", "39.69 %"});
    return list;
}

QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>")
            .arg(program, QString::fromUtf8(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

struct PdfInfo {
    int pages = 0;
    QSizeF pageSize; // points
};

PdfInfo pdfInfo(const QString& path) {
    PdfInfo info;
    const QString text = run(QStringLiteral("pdfinfo"), {path});
    const QRegularExpressionMatch pages =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"), QRegularExpression::MultilineOption)
            .match(text);
    if (pages.hasMatch())
        info.pages = pages.captured(1).toInt();
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("^Page size:\\s+([\\d.]+) x ([\\d.]+) pts"),
                           QRegularExpression::MultilineOption)
            .match(text);
    if (size.hasMatch())
        info.pageSize = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
    return info;
}

QString pageText(const QString& path, int page) {
    return run(QStringLiteral("pdftotext"),
               {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                QString::number(page), path, QStringLiteral("-")});
}

// The row labels on a page, top to bottom.
QStringList rowsOn(const QString& text) {
    QStringList out;
    QRegularExpressionMatchIterator it =
        QRegularExpression(QStringLiteral("\\bR\\d{4}\\b")).globalMatch(text);
    while (it.hasNext())
        out << it.next().captured(0);
    return out;
}

QStringList labelsOn(const QString& text) {
    QStringList out;
    QRegularExpressionMatchIterator it =
        QRegularExpression(QStringLiteral("- Page \\d+ -")).globalMatch(text);
    while (it.hasNext())
        out << it.next().captured(0);
    return out;
}

QStringList rowRange(int first, int last) {
    QStringList out;
    for (int r = first; r <= last; ++r)
        out << rowLabel(r);
    return out;
}

} // namespace

class TestPrint : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Main> m_app;

    QString pdfPath() const { return m_dir->filePath(QStringLiteral("out.pdf")); }
    QString prefsFile() const {
        return QDir(m_app->Folder_Prefs).filePath(QStringLiteral("Preferences.ini"));
    }

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_app.reset(App_Bootstrap());
        m_app->Prefs_CreateFolders();
        QVERIFY(!m_app->Folder_Prefs.isEmpty());
        m_app->Prefs_NumberFormatStr = kPattern;
    }

    void cleanup() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_app.reset();
        m_dir.reset();
        testsupport::resetFixture();
    }

    // A4 without margins is 842 points high: the first page holds rows 1 to 53 under the title, the summary
    // and the headings; later pages hold 57 rows under their own headings.
    void longListPagesBreakWhereTheyFill() {
        PrintScript script;
        script.pdf = pdfPath();
        m_app->Prefs_PrinterSettings = setupTextOf(a4WithoutMargins());

        output::printRepaymentList(listOf(200), kPattern);

        QCOMPARE(script.pageSetupShown, 0);
        QCOMPARE(script.printDialogShown, 1);
        const PdfInfo info = pdfInfo(pdfPath());
        QCOMPARE(info.pages, 4);
        QCOMPARE(qRound(info.pageSize.width()), 595);
        QCOMPARE(qRound(info.pageSize.height()), 842);

        const QList<QStringList> expectedRows = {rowRange(1, 53), rowRange(54, 110), rowRange(111, 167),
                                                 rowRange(168, 200)};
        for (int page = 1; page <= info.pages; ++page) {
            const QString text = pageText(pdfPath(), page);
            QCOMPARE(rowsOn(text), expectedRows.at(page - 1));
            QCOMPARE(labelsOn(text), QStringList{QStringLiteral("- Page %1 -").arg(page)});
            QVERIFY2(text.contains(QStringLiteral("#/200")) && text.contains(QStringLiteral("Principal")) &&
                         text.contains(QStringLiteral("Share")),
                     qPrintable(QStringLiteral("headings missing on page %1").arg(page)));
            QCOMPARE(text.contains(QStringLiteral("Tuesday Mortgage")), page == 1);
            QCOMPARE(text.contains(kSummary), page == 1);
        }
    }

    void emptyListPrintsOnePage() {
        PrintScript script;
        script.pdf = pdfPath();
        m_app->Prefs_PrinterSettings = setupTextOf(a4WithoutMargins());

        output::printRepaymentList(listOf(0), kPattern);

        QCOMPARE(pdfInfo(pdfPath()).pages, 1);
        const QString text = pageText(pdfPath(), 1);
        QVERIFY(text.contains(QStringLiteral("Tuesday Mortgage")));
        QVERIFY(text.contains(kSummary));
        QCOMPARE(labelsOn(text), QStringList{QStringLiteral("- Page 1 -")});
        QVERIFY2(!text.contains(QStringLiteral("Principal")), "no headings without rows");
    }

    // A currency symbol of 20,000 characters after every amount: each row's cells still end on their column's
    // edge, showing the symbol's end, and the summary line shows its start; the pages break where they do
    // for short amounts. Only what lands on the sheet is measured: a few hundred characters per cell.
    void longSymbolPrintsWhatLandsOnTheSheet() {
        PrintScript script;
        script.pdf = pdfPath();
        m_app->Prefs_PrinterSettings = setupTextOf(a4WithoutMargins());
        const QString symbol = QStringLiteral("ABCDEFGHIJ").repeated(1999) + QStringLiteral("KLMNOPQRST");
        const QString pattern = numfmt::generateNumberFormat(1, 2, 1, symbol, 1);
        constexpr int rows = 60;
        RepaymentListContent list = listOf(rows);
        for (output::ExportRow& cells : list.rows)
            for (int c = 2; c <= 5; ++c)
                cells[c] += QLatin1Char(' ') + symbol;

        const figures::Measured before = figures::measured();
        const testsupport::ShapedText printing;
        output::printRepaymentList(list, pattern);
        const qint64 shaped = printing.characters();
        const qint64 longestRun = printing.longestRun();
        const figures::Measured after = figures::measured();

        QCOMPARE(pdfInfo(pdfPath()).pages, 2);
        const QString first = pageText(pdfPath(), 1);
        QVERIFY(first.contains(QStringLiteral("for an amount of 200,000.00 ABCDEFGHIJABCDEFGHIJ")));
        QVERIFY(first.contains(QStringLiteral("KLMNOPQRST")));
        QCOMPARE(labelsOn(first), QStringList{QStringLiteral("- Page 1 -")});
        QCOMPARE(labelsOn(pageText(pdfPath(), 2)), QStringList{QStringLiteral("- Page 2 -")});
        const qint64 characters = after.characters - before.characters;
        QVERIFY2(after.texts > before.texts, "printing measures through the fitting");
        // At most about what a line across the sheet holds (a hundred characters) for each cell, never the whole text.
        QVERIFY2(characters <= rows * 7 * 200, qPrintable(QString::number(characters)));
        // What is laid out for the sheet by anything, measured or drawn, through the fitting or around it. A cell
        // draws its text from the sheet's left edge to its column's edge, and the columns end at 6, 20, 35, 50, 65,
        // 85 and 100 % of the sheet: a row draws less than four lines across it, and a line across it holds about
        // a hundred characters at these sizes. So a hundred a cell leaves room for the finding of each column's
        // end, the title, summary, headings and labels, and one symbol measured or drawn whole in every cell costs
        // two hundred times that.
        // And at least what lands on the sheet is laid out: each row's three short cells whole (R0001,
        // 1/31/25 and 39.69 %: 19 characters) and the symbol's last ten letters in each of its four others.
        QVERIFY2(shaped >= rows * (19 + 4 * 10) && shaped <= rows * 7 * 100,
                 qPrintable(QString::number(shaped)));
        // Nothing is laid out at once that is much longer than a line across the sheet: a text measured or drawn
        // whole is laid out in runs of thousands of characters, even once.
        // The title is laid out whole, in one run: "Tuesday Mortgage".
        QVERIFY2(longestRun >= 16 && longestRun <= 400, qPrintable(QString::number(longestRun)));
    }

    void pageRanges_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("firstRows");

        QTest::newRow("last page 1") << 1 << 1 << QStringList{"- Page 1 -"} << QStringList{"R0001"};
        QTest::newRow("pages 1 to 2")
            << 1 << 2 << QStringList{"- Page 1 -", "- Page 2 -"} << QStringList{"R0001", "R0054"};
        QTest::newRow("pages 2 to 3")
            << 2 << 3 << QStringList{"- Page 2 -", "- Page 3 -"} << QStringList{"R0054", "R0111"};
        QTest::newRow("page 4 to beyond the end")
            << 4 << 9 << QStringList{"- Page 4 -"} << QStringList{"R0168"};
    }
    void pageRanges() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, firstRows);

        PrintScript script;
        script.pdf = pdfPath();
        script.range = std::pair{from, to};
        m_app->Prefs_PrinterSettings = setupTextOf(a4WithoutMargins());

        output::printRepaymentList(listOf(200), kPattern);

        QCOMPARE(pdfInfo(pdfPath()).pages, labels.size());
        for (int i = 0; i < labels.size(); ++i) {
            const QString text = pageText(pdfPath(), i + 1);
            QCOMPARE(labelsOn(text), QStringList{labels.at(i)});
            QCOMPARE(rowsOn(text).value(0), firstRows.at(i));
            QCOMPARE(text.contains(QStringLiteral("Tuesday Mortgage")),
                     labels.at(i) == QLatin1String("- Page 1 -"));
        }
    }

    void pageSetupIsAskedForOnce_data() {
        QTest::addColumn<bool>("confirmPageSetup");
        QTest::addColumn<bool>("confirmPrint");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<int>("printDialogs");

        QTest::newRow("set-up confirmed, printed") << true << true << true << 1;
        // The set-up is kept even when the printout itself is cancelled.
        QTest::newRow("set-up confirmed, printer dialog cancelled") << true << false << true << 1;
        QTest::newRow("set-up cancelled") << false << true << false << 0;
    }
    void pageSetupIsAskedForOnce() {
        QFETCH(bool, confirmPageSetup);
        QFETCH(bool, confirmPrint);
        QFETCH(bool, stored);
        QFETCH(int, printDialogs);

        PrintScript script;
        script.pdf = pdfPath();
        script.setUpPage = letterLandscape();
        script.confirmPageSetup = confirmPageSetup;
        script.confirmPrint = confirmPrint;

        output::printRepaymentList(listOf(3), kPattern);

        QCOMPARE(script.pageSetupShown, 1);
        QCOMPARE(script.printDialogShown, printDialogs);
        QCOMPARE(QFileInfo::exists(pdfPath()), confirmPageSetup && confirmPrint);
        if (!stored) {
            QCOMPARE(m_app->Prefs_PrinterSettings, QString());
            QVERIFY(!QFileInfo::exists(prefsFile()));
            return;
        }
        QCOMPARE(m_app->Prefs_PrinterSettings, setupTextOf(letterLandscape()));
        // Saved at once, not only when the program ends.
        PrefsRecord saved;
        prefs::load(m_app->Folder_Prefs, saved);
        QCOMPARE(saved.Prefs_PrinterSettings, m_app->Prefs_PrinterSettings);
        QVERIFY(script.pageAtPrintDialog.isEquivalentTo(letterLandscape()));

        // The next printout uses the stored set-up without asking.
        QFile::remove(pdfPath());
        script.confirmPrint = true;
        output::printRepaymentList(listOf(3), kPattern);
        QCOMPARE(script.pageSetupShown, 1);
        const PdfInfo info = pdfInfo(pdfPath());
        QCOMPARE(info.pages, 1);
        QCOMPARE(qRound(info.pageSize.width()), 792);
        QCOMPARE(qRound(info.pageSize.height()), 612);
    }

    void printerDialogChoicesAreNotStored() {
        PrintScript script;
        script.pdf = pdfPath();
        script.changeOrientation = true;
        const QString stored = setupTextOf(a4WithoutMargins());
        m_app->Prefs_PrinterSettings = stored;

        output::printRepaymentList(listOf(3), kPattern);

        QCOMPARE(script.pageSetupShown, 0);
        QCOMPARE(qRound(pdfInfo(pdfPath()).pageSize.width()), 842); // printed as chosen, in landscape
        QCOMPARE(m_app->Prefs_PrinterSettings, stored);
        QVERIFY(!QFileInfo::exists(prefsFile()));
    }

    void setupTextRestoresTheSameSetup_data() {
        QTest::addColumn<QPageLayout>("layout");
        QTest::newRow("A4 portrait, millimetres")
            << QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10.5, 12, 8.25, 20),
                           QPageLayout::Millimeter);
        QTest::newRow("Letter landscape, inches") << letterLandscape();
        QTest::newRow("custom paper") << QPageLayout(
            QPageSize(QSizeF(100, 150), QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
            QPageLayout::Portrait, QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
    }
    void setupTextRestoresTheSameSetup() {
        QFETCH(QPageLayout, layout);
        const QString text = setupTextOf(layout);

        QPrinter restored(QPrinter::HighResolution);
        restored.setOutputFormat(QPrinter::PdfFormat);
        output::restorePrinterSetup(restored, text);
        QVERIFY2(restored.pageLayout().isEquivalentTo(layout), qPrintable(text));
        QCOMPARE(restored.pageLayout().pageSize().id(), layout.pageSize().id());
        QCOMPARE(output::printerSetupText(restored), text);
    }

    void unreadableSetupTextKeepsThePrintersOwn() {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QPageLayout before = printer.pageLayout();
        for (const char* text : {"A4;portrait", "{\"paperWidth\":-5,\"paperUnit\":\"furlong\"}", "[1,2]"})
            output::restorePrinterSetup(printer, QString::fromLatin1(text));
        QVERIFY(printer.pageLayout().isEquivalentTo(before));
    }

    void pageSetupCommandStoresWhatIsConfirmed_data() {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("confirmed") << true;
        QTest::newRow("cancelled") << false;
    }
    void pageSetupCommandStoresWhatIsConfirmed() {
        QFETCH(bool, confirm);
        const QString before = setupTextOf(letterLandscape());
        m_app->Prefs_PrinterSettings = before;
        QPageLayout shownWith;
        seams::current().pageSetupDialog = [&](QPrinter& printer) {
            shownWith = printer.pageLayout();
            printer.setPageLayout(a4WithoutMargins());
            return confirm;
        };

        output::editStoredPageSetup();

        QVERIFY(shownWith.isEquivalentTo(letterLandscape()));
        QCOMPARE(m_app->Prefs_PrinterSettings, confirm ? setupTextOf(a4WithoutMargins()) : before);
        QCOMPARE(QFileInfo::exists(prefsFile()), confirm);
    }

    // Qt's own page set-up dialog, on the printer the command gives it: it opens without a warning and gives
    // back the stored paper, orientation and margins when the user confirms them as they are.
    void pageSetupDialogKeepsTheStoredSetup_data() {
        QTest::addColumn<QPageLayout>("layout");
        QTest::addColumn<bool>("confirm");
        QTest::newRow("Letter landscape, inches, confirmed") << letterLandscape() << true;
        QTest::newRow("A5 landscape, millimetres, confirmed")
            << QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF(12, 8.5, 10, 20),
                           QPageLayout::Millimeter)
            << true;
        QTest::newRow("Letter landscape, inches, cancelled") << letterLandscape() << false;
    }
    void pageSetupDialogKeepsTheStoredSetup() {
        QFETCH(QPageLayout, layout);
        QFETCH(bool, confirm);
        const QString stored = setupTextOf(layout);
        m_app->Prefs_PrinterSettings = stored;
        QPageLayout shown;
        testsupport::AllowModal allow;
        testsupport::answerModal<QPageSetupDialog>([&](QPageSetupDialog* dialog) {
            shown = dialog->printer()->pageLayout();
            if (confirm)
                dialog->accept();
            else
                dialog->reject();
        });

        output::editStoredPageSetup();

        QVERIFY2(shown.isEquivalentTo(layout), "the dialog did not start from the stored set-up");
        QCOMPARE(QFileInfo::exists(prefsFile()), confirm);
        QPrinter restored(QPrinter::HighResolution);
        restored.setOutputFormat(QPrinter::PdfFormat);
        output::restorePrinterSetup(restored, m_app->Prefs_PrinterSettings);
        QCOMPARE(restored.pageLayout().pageSize().id(), layout.pageSize().id());
        QCOMPARE(restored.pageLayout().orientation(), layout.orientation());
        QCOMPARE(restored.pageLayout().units(), layout.units());
        QCOMPARE(restored.pageLayout().margins(), layout.margins());
    }

    void printoutThatCannotBeWrittenIsReported() {
        testsupport::MessageBoxScript messages;
        messages.answer(1);
        PrintScript script;
        script.pdf = m_dir->filePath(QStringLiteral("no such folder/out.pdf"));
        m_app->Prefs_PrinterSettings = setupTextOf(a4WithoutMargins());
        // Qt's own note on the refused file; the program tells the user with its alert.
        QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");

        output::printRepaymentList(listOf(3), kPattern);

        QCOMPARE(messages.requests().size(), 1);
        QCOMPARE(messages.requests()[0].icon, 2);
        QCOMPARE(messages.requests()[0].title, QStringLiteral("Error"));
        QVERIFY(messages.requests()[0].explanation.contains(QDir::toNativeSeparators(script.pdf)));
    }

    // --- as the loan window runs it -----------------------------------------------------------------------

    void fileMenuAndToolbarPrintTheWindow_data() {
        QTest::addColumn<bool>("toolbar");
        QTest::newRow("File > Print") << false;
        QTest::newRow("toolbar Print") << true;
    }
    void fileMenuAndToolbarPrintTheWindow() {
        QFETCH(bool, toolbar);
        PrintScript script;
        script.pdf = pdfPath();
        m_app->Prefs_PrinterSettings = setupTextOf(a4WithoutMargins());
        Dlg_Loan window;
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        window.setDocumentTitle(QStringLiteral("Tuesday Mortgage"));
        window.ImportePrestadoField()->setText(QStringLiteral("200,000.00"));
        window.InteresField()->setText(QStringLiteral("4.5"));
        window.AnosField()->setText(QStringLiteral("25"));
        window.Popup_Period()->setCurrentIndex(window.Popup_Period()->findText(QStringLiteral("Monthly")));
        window.Popup_InterestType()->setCurrentIndex(
            window.Popup_InterestType()->findText(QStringLiteral("Nominal")));
        window.Compute(true);
        m_app->Prefs_NumberFormatStr = kPattern;
        // Inputs changed without computing again: the printout still describes the loan of its rows.
        window.ImportePrestadoField()->setText(QStringLiteral("150,000.00"));
        window.InteresField()->setText(QStringLiteral("8"));
        window.AnosField()->setText(QStringLiteral("30"));
        window.Popup_Period()->setCurrentIndex(window.Popup_Period()->findText(QStringLiteral("Quarterly")));
        window.Popup_InterestType()->setCurrentIndex(
            window.Popup_InterestType()->findText(QStringLiteral("Effective")));

        if (toolbar)
            window.ToolbarMain()->PrintButton->trigger();
        else
            QVERIFY(!window.handleMenuCommand(QStringLiteral("FilePrint")));

        const PdfInfo info = pdfInfo(pdfPath());
        QVERIFY2(info.pages > 1, "300 payments fill several pages");
        const QString first = pageText(pdfPath(), 1);
        QVERIFY(first.contains(QStringLiteral("Tuesday Mortgage")));
        QVERIFY2(first.contains(kSummary), qPrintable(first.left(600)));
        QVERIFY(first.contains(QStringLiteral("#/300")));
        QCOMPARE(labelsOn(pageText(pdfPath(), info.pages)),
                 QStringList{QStringLiteral("- Page %1 -").arg(info.pages)});
    }

    void faultWhilePrintingIsShown() {
        testsupport::MessageBoxScript messages;
        messages.answer(1);
        PrintScript script;
        script.pdf = pdfPath();
        Dlg_Loan window;
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        m_app.reset(); // without the application object nothing can be printed

        window.Repayment_PrintList();

        QCOMPARE(messages.requests().size(), 1);
        QCOMPARE(messages.requests()[0].message,
                 QStringLiteral("[Dlg_Loan] Print (method) Nil Object Exception"));
        QCOMPARE(script.printDialogShown, 0);
        QVERIFY(!QFileInfo::exists(pdfPath()));
    }
};

VIMBREL_TEST_MAIN(TestPrint)
#include "tst_print.moc"
