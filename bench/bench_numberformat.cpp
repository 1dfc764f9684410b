// Formatting a full 390-year monthly schedule: 4,680 rows of four amounts and one share.
#include "app/NumberFormat.h"

#include <benchmark/benchmark.h>

#include <QVector>

#include <cmath>

namespace {

// One schedule row: four amounts and the interest's share of the payment.
struct Row {
    double principal, interest, repayment, balance, share;
};

QVector<Row> schedule()
{
    QVector<Row> rows;
    rows.reserve(4680);
    double balance = 1234567.89;
    const double rate = 0.045 / 12;
    const double payment = 4683.27;
    for (int i = 0; i < 4680; ++i) {
        // Interest rounded to cents; for the first row 1,234,567.89 × 0.00375 = 4,629.6296 gives
        // 4,629.63 and a principal of 53.64.
        const double interest = std::round(balance * rate * 100) / 100;
        const double principal = payment - interest;
        balance -= principal;
        rows.append({principal, interest, payment, balance, interest / payment});
    }
    return rows;
}

// The schedule is built before timing, so only the 23,400 calls to numfmt::format are measured.
void BM_FormatSchedule(benchmark::State& state)
{
    const QVector<Row> rows = schedule();
    const QString amount = numfmt::generateNumberFormat(1, 2, 1, QStringLiteral("€"), 1);
    const QString share = QStringLiteral("###,###,###.00 %");
    // A German locale for every call, applied to the € amount format and the percent pattern
    // alike.
    const QLocale locale(QLocale::German, QLocale::Germany);
    for (auto _ : state) {
        for (const Row& r : rows) {
            benchmark::DoNotOptimize(numfmt::format(r.principal, amount, locale));
            benchmark::DoNotOptimize(numfmt::format(r.interest, amount, locale));
            benchmark::DoNotOptimize(numfmt::format(r.repayment, amount, locale));
            benchmark::DoNotOptimize(numfmt::format(r.balance, amount, locale));
            benchmark::DoNotOptimize(numfmt::format(r.share, share, locale));
        }
    }
    // Five formatted values per row, 4,680 × 5 = 23,400 items per iteration.
    state.SetItemsProcessed(state.iterations() * rows.size() * 5);
}
BENCHMARK(BM_FormatSchedule)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
