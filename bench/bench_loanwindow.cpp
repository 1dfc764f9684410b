// Computing a 90-year weekly loan (4,680 payments) in a shown loan window, offscreen: from the Compute command to
// "Done!" on the status line, and the same followed by the window's repaint.
#include "BenchSupport.h"

#include "loan/LoanTables.h"
#include "texts/Texts.h"
#include "ui/Dlg_Loan.h"

#include <benchmark/benchmark.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

namespace {

Dlg_Loan* g_window = nullptr;

Dlg_Loan* makeWindow()
{
    // The fields are filled as a user would type them: 15 January 2025 (month row 0), the period
    // row for 52 payments a year and 90 years, which gives 52 × 90 = 4,680 payments.
    auto* w = new Dlg_Loan;
    w->ED_StartDay()->setText(QStringLiteral("15"));
    w->Popup_StartMonth()->setCurrentIndex(0);
    w->ED_StartYear()->setText(QStringLiteral("2025"));
    w->Popup_Period()->setCurrentIndex(loan::rowForValue(loan::periodRows(), 52));
    w->Popup_InterestType()->setCurrentIndex(loan::Nominal);
    w->ImportePrestadoField()->setText(QStringLiteral("350,000.00"));
    w->InteresField()->setText(QStringLiteral("4.50"));
    w->AnosField()->setText(QStringLiteral("90"));
    // Showing and activating the window, then running its events, makes the computation run in a
    // shown window, as in the program.
    w->show();
    w->activateWindow();
    QApplication::processEvents();
    return w;
}

void computeOnce(benchmark::State& state)
{
    // The command the menu sends; on success the status line shows the "Done" text and the list
    // holds all 4,680 rows.
    g_window->handleMenuCommand(QStringLiteral("ComputeCompute"));
    if (g_window->ST_Status()->text() != texts::Multilingua::kStatus_Done() ||
        g_window->LB_Payments()->model()->rowCount() != 4680)
        state.SkipWithError("the computation did not finish with 4,680 rows");
}

void BM_ComputeWeekly90Years(benchmark::State& state)
{
    for (auto _ : state)
        computeOnce(state);
}
BENCHMARK(BM_ComputeWeekly90Years)->Unit(benchmark::kMillisecond);

void BM_ComputeWeekly90YearsAndPaint(benchmark::State& state)
{
    for (auto _ : state) {
        computeOnce(state);
        // A synchronous repaint, so this variant also times painting the refilled list.
        g_window->repaint();
    }
}
BENCHMARK(BM_ComputeWeekly90YearsAndPaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWithApplication(
        argc, argv,
        [] {
            // The window lives through all benchmarks and is deleted by the tear-down.
            g_window = makeWindow();
            return true;
        },
        [] { delete g_window; });
}
