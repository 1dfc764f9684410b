// Printing a 90-year weekly schedule (4,680 rows, 89 A4 pages) to a PDF file: from the list's texts to the
// closed file, with the stored page set-up and the printer dialog answered at once.
#include "BenchSupport.h"
#include "PdfPrinting.h"

#include "output/RepaymentPrint.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace {

std::unique_ptr<QTemporaryDir> g_folder;
QString g_pdf;
output::RepaymentListContent g_list;

// The list as the loan window shows it after computing the loan.
bool makeList()
{
    const loan::ComputationInput input = bench::weeklyNinetyYears();
    const loan::ComputationResult result = loan::computeLoan(input);
    if (!result.ok || result.rows.size() != 4680)
        return false;
    g_list.title = QStringLiteral("Mortgage 2024");
    g_list.amountText = input.amountText;
    g_list.yearsText = input.yearsText;
    g_list.rateText = input.rateText;
    g_list.frequencyText = QStringLiteral("Weekly");
    g_list.interestTypeText = QStringLiteral("Nominal");
    g_list.headings = {result.scheduleHeading, "Date", "Principal", "Interest", "Repayment", "Balance", "Interest"};
    for (std::size_t row = 0; row < result.rows.size(); ++row)
        g_list.rows.append(result.rowCells(row));
    return true;
}

bool setUp()
{
    g_folder = std::make_unique<QTemporaryDir>();
    if (!g_folder->isValid() || !makeList())
        return false;
    g_pdf = g_folder->filePath(QStringLiteral("schedule.pdf"));
    bench::printIntoPdf(g_pdf);
    return true;
}

void BM_PrintSchedule4680RowsToPdf(benchmark::State& state)
{
    for (auto _ : state)
        output::printRepaymentList(g_list, bench::kAmountPattern);
    state.counters["file_bytes"] = double(QFileInfo(g_pdf).size());
}
BENCHMARK(BM_PrintSchedule4680RowsToPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWithApplication(argc, argv, setUp, [] { g_folder.reset(); });
}
