// A loan window whose amounts carry a currency symbol of n characters after the number (the argument; 0 is no
// symbol), offscreen: each step as the window thread runs it, from the command to the painted window.
// Compute of a 12-row and of a 4,680-row loan, a resize, scrolling to the end, sorting on a column, printing
// the 4,680 rows to a PDF file, and reading the rows for an export and writing them as delimited text.
#include "BenchSupport.h"
#include "PdfPrinting.h"

#include "loan/LoanTables.h"
#include "loan/ScheduleModel.h"
#include "output/ExportText.h"
#include "output/RepaymentPrint.h"
#include "texts/Texts.h"
#include "ui/Dlg_Loan.h"
#include "ui/FigureFit.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>

#include <memory>

namespace {

// The window every benchmark drives; created in setUp and deleted by the teardown lambda in main
// before the temporary folder is removed.
Dlg_Loan* g_window = nullptr;
std::unique_ptr<QTemporaryDir> g_folder;
QString g_pdf;

// Builds the symbol by repeating "Kč" and cutting it to length, so length 5 gives "KčKčK" and 0
// gives an empty string with the symbol display switched off.
void useSymbol(qint64 length)
{
    Main* app = App();
    QString symbol;
    while (symbol.size() < length)
        symbol += QStringLiteral("Kč");
    symbol.truncate(length);
    app->Prefs_Numbers_UseThousandsSeparator = 1;
    app->Prefs_Numbers_DisplayDecimalPlaces = 2;
    app->Prefs_Numbers_DisplayCurrencySymbol = length > 0 ? 1 : 0;
    app->Prefs_Numbers_CurrencySymbol = symbol;
    app->Prefs_Numbers_SymbolPosition = 1;
    // Regenerated after all the fields above are set, so the format string reflects the new
    // symbol.
    app->Prefs_NumberFormatStr = app->Interface_GenerateNumberFormat();
}

// 10,000 at 5 % over 1 year of monthly payments, or 350,000 at 4.5 % over 90 years of weekly ones.
void enterLoan(bool long_)
{
    // Picks the period row whose value is 52 for the long loan or 12 for the short one; 90 years
    // of 52 payments is the 4,680 rows checked later.
    g_window->Popup_Period()->setCurrentIndex(loan::rowForValue(loan::periodRows(), long_ ? 52 : 12));
    g_window->ImportePrestadoField()->setText(long_ ? QStringLiteral("350,000.00") : QStringLiteral("10,000.00"));
    g_window->InteresField()->setText(long_ ? QStringLiteral("4.50") : QStringLiteral("5.00"));
    g_window->AnosField()->setText(long_ ? QStringLiteral("90") : QStringLiteral("1"));
    // Cleared on every entry, so nothing an earlier computation left in it carries into the next
    // one.
    g_window->ImportePlazoField()->clear();
}

// Runs one computation and answers false, after marking the benchmark skipped, unless the status
// reads done and the list holds exactly rows rows; callers then leave their timed loop at once.
bool compute(benchmark::State& state, int rows)
{
    g_window->handleMenuCommand(QStringLiteral("ComputeCompute"));
    // Paints synchronously, so the timed step includes drawing the new rows.
    g_window->repaint();
    if (g_window->ST_Status()->text() != texts::Multilingua::kStatus_Done() ||
        g_window->LB_Payments()->model()->rowCount() != rows) {
        state.SkipWithError("the computation did not finish");
        return false;
    }
    return true;
}

// Reports how many texts and characters figures::measured counted since before, divided by the
// iterations; with the fixed 3 iterations, 30 texts counted shows as 10.
void counters(benchmark::State& state, const figures::Measured& before)
{
    const figures::Measured after = figures::measured();
    state.counters["measured_texts"] =
        benchmark::Counter(double(after.texts - before.texts), benchmark::Counter::kAvgIterations);
    state.counters["measured_chars"] =
        benchmark::Counter(double(after.characters - before.characters), benchmark::Counter::kAvgIterations);
}

void BM_Compute12RowsAndPaint(benchmark::State& state)
{
    useSymbol(state.range(0));
    enterLoan(false);
    // Taken after the preferences and loan are entered, so only the timed computations are
    // counted.
    const figures::Measured before = figures::measured();
    for (auto _ : state)
        if (!compute(state, 12))
            break;
    counters(state, before);
}

void BM_Compute4680RowsAndPaint(benchmark::State& state)
{
    useSymbol(state.range(0));
    enterLoan(true);
    const figures::Measured before = figures::measured();
    for (auto _ : state)
        if (!compute(state, 4680))
            break;
    counters(state, before);
}

// The steps below work on the 4,680 rows computed once.
bool computed(benchmark::State& state)
{
    // Computes once before timing; the benchmarks that call this measure only what they do with
    // the finished list.
    useSymbol(state.range(0));
    enterLoan(true);
    return compute(state, 4680);
}

void BM_ResizeAndPaint(benchmark::State& state)
{
    if (!computed(state))
        return;
    const QSize size = g_window->size();
    bool wide = false;
    const figures::Measured before = figures::measured();
    for (auto _ : state) {
        wide = !wide;
        // Alternates between the original size and 200 x 120 larger, so every iteration changes
        // the size and forces a new layout.
        g_window->resize(size + (wide ? QSize(200, 120) : QSize(0, 0)));
        g_window->repaint();
    }
    // With an odd iteration count the loop ends on the larger size, so the window is put back for
    // the following benchmarks.
    g_window->resize(size);
    counters(state, before);
}

void BM_ScrollToEndAndPaint(benchmark::State& state)
{
    if (!computed(state))
        return;
    QTableView* list = g_window->LB_Payments();
    bool end = false;
    const figures::Measured before = figures::measured();
    for (auto _ : state) {
        end = !end;
        // Alternating ends means each iteration scrolls across all 4,680 rows rather than staying
        // put.
        if (end)
            list->scrollToBottom();
        else
            list->scrollToTop();
        g_window->repaint();
    }
    counters(state, before);
}

void BM_SortOnBalanceAndPaint(benchmark::State& state)
{
    if (!computed(state))
        return;
    QTableView* list = g_window->LB_Payments();
    bool down = false;
    for (auto _ : state) {
        down = !down;
        // Flips the order on column 5 each iteration, so every pass reorders the whole list.
        list->sortByColumn(5, down ? Qt::DescendingOrder : Qt::AscendingOrder);
        g_window->repaint();
    }
}

void BM_Print4680RowsToPdf(benchmark::State& state)
{
    if (!computed(state))
        return;
    const figures::Measured before = figures::measured();
    for (auto _ : state)
        g_window->Repayment_PrintList();
    counters(state, before);
    // The PDF's size after the last print, which the printer set up in setUp writes to g_pdf.
    state.counters["file_bytes"] = double(QFileInfo(g_pdf).size());
}

void BM_Export4680RowsAsText(benchmark::State& state)
{
    if (!computed(state))
        return;
    qint64 bytes = 0;
    for (auto _ : state) {
        // A fresh buffer per iteration, so bytes holds the size of one export rather than a
        // running total.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        // Reading the cells from the list is inside the timed loop, so it counts as part of the
        // export.
        const output::ExportRows rows = loan::scheduleDisplayCells(g_window->LB_Payments());
        if (!output::writeDelimitedText(buffer, output::textExportHeadings(), rows, QLatin1Char('\t')))
            state.SkipWithError("write failed");
        bytes = buffer.size();
    }
    state.counters["file_bytes"] = double(bytes);
}

void lengths(benchmark::internal::Benchmark* b)
{
    // Symbol lengths of none, 2,000 and 20,000 characters; each case runs exactly 3 iterations,
    // timed in milliseconds.
    b->Arg(0)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);
}
BENCHMARK(BM_Compute12RowsAndPaint)->Apply(lengths);
BENCHMARK(BM_Compute4680RowsAndPaint)->Apply(lengths);
BENCHMARK(BM_ResizeAndPaint)->Apply(lengths);
BENCHMARK(BM_ScrollToEndAndPaint)->Apply(lengths);
BENCHMARK(BM_SortOnBalanceAndPaint)->Apply(lengths);
BENCHMARK(BM_Print4680RowsToPdf)->Apply(lengths);
BENCHMARK(BM_Export4680RowsAsText)->Apply(lengths);

bool setUp()
{
    g_folder = std::make_unique<QTemporaryDir>();
    if (!g_folder->isValid())
        return false;
    g_pdf = g_folder->filePath(QStringLiteral("schedule.pdf"));
    // Set before the window exists, so every print in the benchmarks goes to this file.
    bench::printIntoPdf(g_pdf);

    g_window = new Dlg_Loan;
    g_window->ED_StartDay()->setText(QStringLiteral("15"));
    g_window->Popup_StartMonth()->setCurrentIndex(0);
    g_window->ED_StartYear()->setText(QStringLiteral("2025"));
    g_window->Popup_InterestType()->setCurrentIndex(loan::Nominal);
    g_window->show();
    g_window->activateWindow();
    // Lets the shown window finish its pending events before any benchmark runs.
    QApplication::processEvents();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runWithApplication(argc, argv, setUp, [] {
        delete g_window;
        g_folder.reset();
    });
}
