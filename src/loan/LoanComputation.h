#pragma once
// One loan computation, from the loan window's inputs (field texts, popup rows, the payment frequency and
// compounding, the field being edited) to everything the window shows afterwards (field texts to write back,
// schedule rows, summary cells, status). The window only feeds the inputs and applies the outputs.

#include "loan/LoanEngine.h"
#include "loan/LoanTables.h"

#include <QLocale>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace loan {

// The loan window's field that holds the keyboard focus while the user edits it.
enum class EditedField { None, Amount, Years, Rate, Payment, StartDay, StartYear };

struct ComputationInput {
    // The four number fields as they read (user's locale).
    QString amountText;
    QString yearsText;
    QString rateText; // percent
    QString paymentText;
    int interestTypeRow = Nominal;
    qint64 termsYear = kInitialTermsYear;     // payments per year
    qint64 compounding = kInitialCompounding; // compounding periods per year, 365 = continuous
    qint64 timing = kTimingEnding;
    // Start date: day and year fields as typed, start-month popup row (0 = January).
    QString startDayText;
    int startMonthRow = 0;
    QString startYearText;
    EditedField editing = EditedField::None;
    // A silent run (a document being opened) shows no status when the inputs are incomplete.
    bool silent = false;
    QLocale locale;
    QString amountPattern = QStringLiteral("###,###,##0.00");
};

// One value cell of the summary list.
struct SummaryCell {
    int row = 0;
    int column = 0;
    double value = 0;
    QString pattern;
    QString text;
};

struct ComputationResult {
    // False when the inputs were incomplete or gave no loan (also one whose figures reach 2^46, where cents can no
    // longer be told apart); then there are no rows, no summary and no figures for the fields (the years or the
    // payment emptied for the field being edited stays empty).
    bool ok = false;
    // Texts for the payment and years fields; nothing = leave the field as it is.
    std::optional<QString> paymentFieldText;
    std::optional<QString> yearsFieldText;
    // Status to show; nothing = leave the status line as it is.
    std::optional<QString> statusText;
    bool statusAlert = false;

    bool solvedTerm = false; // the number of payments was solved (else the payment)
    double periodicRate = 0;
    qint64 count = 0;   // the schedule's rows
    double payment = 0; // rounded to cents
    double years = 0;   // the years of the monthly-interest figure
    double totalPayments = 0;
    double totalInterest = 0;
    double interestRatio = 0;   // total interest / amount
    double monthlyInterest = 0; // interest ratio / (12 * years)
    std::vector<ScheduleRow> rows;
    // The six value cells, in the order they are written.
    std::array<SummaryCell, 6> summary;
    // Heading of the schedule's first column, "#/" and the number of rows.
    QString scheduleHeading;

    ScheduleCellFormat cellFormat{QString(), QLocale()};
    // The seven cell texts of a schedule row, made when asked for.
    QString cell(std::size_t row, int column) const { return cellFormat.cell(rows.at(row), column); }
    std::array<QString, ScheduleCellFormat::kColumnCount> rowCells(std::size_t row) const
    {
        return cellFormat.cells(rows.at(row));
    }
};

ComputationResult computeLoan(const ComputationInput& input);

// Number of payments for a term in years: the nearest whole count when p * years lies within p * 0.0005 + 1e-9 of
// it (years shown with three decimals read back to the count they came from), else p * years truncated. Nothing when
// the product is not finite, negative or beyond any schedule.
std::optional<qint64> countFromYears(qint64 paymentsPerYear, double years);

// Smallest payment, raised from payment in steps of one currency unit, whose number of payments lies strictly
// between 0 and 90 years; answers that number of payments. Nothing when no payment up to 2^53 gives such a term.
std::optional<qint64> raisedPaymentCount(double amount, double rate, double payment, qint64 paymentsPerYear,
                                         qint64 timing);

// Labels of the summary list (columns 0 and 2), put there when the window opens.
QString summaryLabel(int row, int column);

// The solved payment's form in its field.
QString paymentFieldPattern();
// The solved term, count / payments per year, as its field shows it; it reads back as the same count.
QString solvedYearsText(qint64 count, qint64 paymentsPerYear, const QLocale& locale);

} // namespace loan
