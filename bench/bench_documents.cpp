// Opening a loan document from disk: reading its lines into values, and opening it in a loan window as the
// program does (read, fill the fields and popups, place the window, compute the 4,680-row schedule silently).
#include "BenchSupport.h"

#include "documents/LoanDocument.h"
#include "ui/Dlg_Loan.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>

#include <memory>

namespace {

// The folder and the document in it are removed when this is reset in the tear-down, after the
// window is deleted.
std::unique_ptr<QTemporaryDir> g_folder;
QString g_document;
Dlg_Loan* g_window = nullptr;

// The 90-year weekly loan as a saved document.
bool writeDocument()
{
    // The values match weeklyNinetyYears, so opening the document computes the same 52 × 90 =
    // 4,680-payment loan.
    documents::LoanDocument document;
    document.windowWidth = 702;
    document.windowHeight = 760;
    document.windowLeft = 40;
    document.windowTop = 40;
    document.amount = QStringLiteral("350,000.00");
    document.interest = QStringLiteral("4.50");
    document.interestType = loan::Nominal;
    document.years = QStringLiteral("90");
    document.timesYear = 52;
    document.compounding = 12;
    document.startDay = QStringLiteral("31");
    document.startMonth = 0;
    document.startYear = QStringLiteral("2024");
    QFile file(g_document);
    // False when the file cannot be opened or written; setUp then fails and runWithApplication
    // returns 1.
    return file.open(QIODevice::WriteOnly) && documents::writeLoanDocument(file, document);
}

bool setUp()
{
    g_folder = std::make_unique<QTemporaryDir>();
    if (!g_folder->isValid())
        return false;
    g_document = g_folder->filePath(QStringLiteral("Mortgage.vimb"));
    if (!writeDocument())
        return false;
    g_window = new Dlg_Loan;
    // Set once; every OpenLoanFile call below reads this same file again.
    g_window->LoanFile = g_document;
    return true;
}

void BM_ReadLoanDocument(benchmark::State& state)
{
    for (auto _ : state) {
        // Opened anew in each pass, so each read starts at the beginning of the file.
        QFile file(g_document);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("the document cannot be opened");
            break;
        }
        const documents::LoanDocumentValues values = documents::readLoanDocument(file);
        benchmark::DoNotOptimize(values.amount);
    }
}
BENCHMARK(BM_ReadLoanDocument)->Unit(benchmark::kMicrosecond);

void BM_OpenLoanDocumentInWindow(benchmark::State& state)
{
    for (auto _ : state) {
        g_window->OpenLoanFile();
        // The row count shows that the whole schedule was computed, not only that the fields were
        // read.
        if (g_window->LB_Payments()->model()->rowCount() != 4680) {
            state.SkipWithError("the document did not open with its 4,680 payments");
            break;
        }
    }
}
BENCHMARK(BM_OpenLoanDocumentInWindow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The window goes first because it refers to the document inside the folder.
    return bench::runWithApplication(argc, argv, setUp, [] {
        delete g_window;
        g_folder.reset();
    });
}
