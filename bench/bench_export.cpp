// Exporting a full 390-year monthly schedule (4,680 rows) in each of the three file formats into memory.
#include "output/ExportHtml.h"
#include "output/ExportText.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QDate>
#include <QLocale>

#include <cmath>

namespace {

constexpr int kRows = 4680;

const output::ExportHeadings& headings()
{
    // Seven headings, one for each of the seven cells a row gets below.
    static const output::ExportHeadings h = {"#/4,680", "Date", "Principal", "Interest", "Repayment", "Balance",
                                             "Interest"};
    return h;
}

// The cell texts as the list shows them: grouped amounts, short dates, shares with a percent sign.
const output::ExportRows& schedule()
{
    // The static lambda builds the rows on the first call only; runExport calls this before its
    // timed loop, so the building is never timed.
    static const output::ExportRows rows = [] {
        const QLocale locale(QLocale::English, QLocale::UnitedStates);
        output::ExportRows out;
        out.reserve(kRows);
        double balance = 1234567.89;
        // The monthly rate is 0.045 / 12 = 0.00375. The first row has interest round(1,234,567.89
        // × 0.00375 × 100) / 100 = 4,629.63 and principal 4,683.27 − 4,629.63 = 53.64, which
        // leaves a balance of 1,234,514.25 and a share of "98.85 %".
        const double rate = 0.045 / 12;
        const double payment = 4683.27;
        QDate date(2025, 1, 31);
        for (int i = 0; i < kRows; ++i) {
            const double interest = std::round(balance * rate * 100) / 100;
            const double principal = payment - interest;
            balance -= principal;
            out.append({locale.toString(i + 1), locale.toString(date, QLocale::ShortFormat),
                        locale.toString(principal, 'f', 2), locale.toString(interest, 'f', 2),
                        locale.toString(payment, 'f', 2), locale.toString(balance, 'f', 2),
                        locale.toString(100 * interest / payment, 'f', 2) + QStringLiteral(" %")});
            // addMonths clamps to the end of a shorter month, and the next date is built from the
            // clamped one: 31 January 2025 becomes 28 February, then 28 March.
            date = date.addMonths(1);
        }
        return out;
    }();
    return rows;
}

template <typename Write>
void runExport(benchmark::State& state, Write write)
{
    const output::ExportRows& rows = schedule();
    // Every pass writes the same rows, so the size of the last buffer stands for all passes.
    qint64 bytes = 0;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        // A failed write marks the benchmark as failed.
        if (!write(buffer, rows))
            state.SkipWithError("write failed");
        bytes = buffer.size();
        benchmark::DoNotOptimize(buffer.data().constData());
    }
    // Throughput is the number of passes times the size of one file.
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["file_bytes"] = double(bytes);
}

void BM_ExportDelimitedText(benchmark::State& state)
{
    runExport(state, [](QIODevice& d, const output::ExportRows& rows) {
        // Comma as the delimiter.
        return output::writeDelimitedText(d, headings(), rows, u',');
    });
}
BENCHMARK(BM_ExportDelimitedText)->Unit(benchmark::kMillisecond);

void BM_ExportSpreadsheetText(benchmark::State& state)
{
    runExport(state, [](QIODevice& d, const output::ExportRows& rows) {
        return output::writeSpreadsheetText(d, headings(), rows);
    });
}
BENCHMARK(BM_ExportSpreadsheetText)->Unit(benchmark::kMillisecond);

void BM_ExportHtmlPage(benchmark::State& state)
{
    runExport(state, [](QIODevice& d, const output::ExportRows& rows) {
        return output::writeHtmlPage(d, QStringLiteral("Mortgage 2025"),
                                     QStringLiteral("Repayment list (Monthly) for an amount of 1,234,567.89 in 390 "
                                                    "year(s) with an interest rate of 4.5% (nominal)"),
                                     headings(), rows);
    });
}
BENCHMARK(BM_ExportHtmlPage)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
