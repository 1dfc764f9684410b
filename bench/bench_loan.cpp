// Loan engine speed: the longest ordinary schedule (90 years of weekly payments, 4,680 rows) with every cell text
// made, and the payment-raising search for a payment far below the interest.

#include "BenchSupport.h"

#include "loan/LoanComputation.h"
#include "loan/LoanEngine.h"

#include <QCoreApplication>
#include <QLocale>

#include <benchmark/benchmark.h>

namespace {

using bench::kAmountPattern;
using bench::weeklyNinetyYears;

// The rows alone and then their 32,760 cell texts.
void BM_Schedule4680RowsWithCells(benchmark::State& state)
{
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    const double rate = loan::periodicRate(0.045, loan::Nominal, 12, 52);
    const double payment = loan::roundToCents(loan::Loan_GetTerm(350000, rate, 4680, loan::kTimingEnding));
    for (auto _ : state) {
        const auto rows = loan::generateSchedule(payment, 4680, QDate(2024, 1, 31), 350000, rate, 52);
        const loan::ScheduleCellFormat format(kAmountPattern, locale);
        qsizetype characters = 0;
        for (const loan::ScheduleRow& row : rows) {
            for (const QString& cell : format.cells(row))
                characters += cell.size();
        }
        benchmark::DoNotOptimize(characters);
    }
}
BENCHMARK(BM_Schedule4680RowsWithCells)->Unit(benchmark::kMillisecond);

void BM_Schedule4680RowsOnly(benchmark::State& state)
{
    const double rate = loan::periodicRate(0.045, loan::Nominal, 12, 52);
    const double payment = loan::roundToCents(loan::Loan_GetTerm(350000, rate, 4680, loan::kTimingEnding));
    for (auto _ : state) {
        auto rows = loan::generateSchedule(payment, 4680, QDate(2024, 1, 31), 350000, rate, 52);
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_Schedule4680RowsOnly)->Unit(benchmark::kMillisecond);

// The whole computation from field texts, then every cell text, as the window fills its lists.
void BM_Compute4680RowsWithCells(benchmark::State& state)
{
    const loan::ComputationInput input = weeklyNinetyYears();
    for (auto _ : state) {
        const auto result = loan::computeLoan(input);
        qsizetype characters = 0;
        for (std::size_t row = 0; row < result.rows.size(); ++row) {
            for (const QString& cell : result.rowCells(row))
                characters += cell.size();
        }
        benchmark::DoNotOptimize(characters);
    }
}
BENCHMARK(BM_Compute4680RowsWithCells)->Unit(benchmark::kMillisecond);

// 1,000,000,000,000 at 5 % with a typed payment of 1: the one-unit loop would need about 4.2 billion passes.
void BM_RaisingSearch(benchmark::State& state)
{
    const double rate = loan::periodicRate(0.05, loan::Compounded, 12, 12);
    for (auto _ : state) {
        auto count = loan::raisedPaymentCount(1e12, rate, 1.0, 12, loan::kTimingEnding);
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_RaisingSearch)->Unit(benchmark::kMicrosecond);

// The same through the whole computation (search, then a schedule of about 1,080 rows).
void BM_ComputeRaisedPayment(benchmark::State& state)
{
    loan::ComputationInput input = weeklyNinetyYears();
    input.amountText = QStringLiteral("1,000,000,000,000");
    input.rateText = QStringLiteral("5");
    input.yearsText.clear();
    input.paymentText = QStringLiteral("1");
    input.interestTypeRow = loan::Compounded;
    input.termsYear = 12;
    input.editing = loan::EditedField::Payment;
    for (auto _ : state) {
        auto result = loan::computeLoan(input);
        benchmark::DoNotOptimize(result.count);
    }
}
BENCHMARK(BM_ComputeRaisedPayment)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
