/*
 * Holds the rows of the period, compounding, interest-type and start-month popups as constant
 * tables, each row pairing its text with the value it stands for, and answers lookups between rows
 * and values. A separator row takes up a position but carries no value: the lookups skip it, and
 * picking it moves the selection to row 0. The compounding table is built from the period table,
 * so both list the same frequencies.
 */
#include "loan/LoanTables.h"

#include "texts/Texts.h"

#include <array>
#include <cstring>

namespace loan {

namespace {

using namespace texts;

// The value 0 is never read, because every lookup checks for a separator before it looks at the
// value.
constexpr ChoiceRow separatorRow() { return {nullptr, kSeparatorText, 0}; }

const std::array<ChoiceRow, 11> kPeriodRows = {{
    {&Dates::kDatePeriod_Weekly, nullptr, 52},
    {&Dates::kDatePeriod_TwoWeekly, nullptr, 26},
    {&Dates::kDatePeriod_Monthly, nullptr, 12},
    {&Dates::kDatePeriod_Quarterly, nullptr, 4},
    {&Dates::kDatePeriod_Semiannually, nullptr, 2},
    {&Dates::kDatePeriod_Annually, nullptr, 1},
    separatorRow(),
    {&Dates::kDatePeriod_Semimonthly, nullptr, 24},
    {&Multilingua::kPeriod_FourWeeks, nullptr, 13},
    {&Multilingua::kPeriod_TwoMonths, nullptr, 6},
    {&Multilingua::kPeriod_FourMonths, nullptr, 3},
}};

// The compounding popup offers continuous compounding, then the same frequencies as the period popup.
constexpr std::array<ChoiceRow, 12> compoundingRowsFrom(const std::array<ChoiceRow, 11>& periods)
{
    // Row 0 is continuous compounding and every period row moves down one place: the period
    // separator at row 6 lands on row 7, and Monthly (row 2) lands on row 3, which
    // kInitialCompoundingRow names.
    std::array<ChoiceRow, 12> rows{};
    rows[0] = {nullptr, "Continuous", kContinuousCompounding};
    for (std::size_t i = 0; i < periods.size(); ++i)
        rows[i + 1] = periods[i];
    return rows;
}

const std::array<ChoiceRow, 12> kCompoundingRows = compoundingRowsFrom(kPeriodRows);

const std::array<ChoiceRow, 3> kInterestTypeRows = {{
    {&Multilingua::kInterest_Nominal, nullptr, Nominal},
    {&Multilingua::kInterest_Effective, nullptr, Effective},
    {&Multilingua::kInterest_Compounded, nullptr, Compounded},
}};

const std::array<ChoiceRow, 12> kStartMonthRows = {{
    {&Dates::kMonthJanuary, nullptr, 1},
    {&Dates::kMonthFebruary, nullptr, 2},
    {&Dates::kMonthMarch, nullptr, 3},
    {&Dates::kMonthApril, nullptr, 4},
    {&Dates::kMonthMay, nullptr, 5},
    {&Dates::kMonthJune, nullptr, 6},
    {&Dates::kMonthJuly, nullptr, 7},
    {&Dates::kMonthAugust, nullptr, 8},
    {&Dates::kMonthSeptember, nullptr, 9},
    {&Dates::kMonthOctober, nullptr, 10},
    {&Dates::kMonthNovember, nullptr, 11},
    {&Dates::kMonthDecember, nullptr, 12},
}};

} // namespace

QString ChoiceRow::text() const
{
    return catalogueText ? catalogueText(QString()) : QString::fromUtf8(literal);
}

bool ChoiceRow::isSeparator() const
{
    // A catalogue row is never a separator, whatever text its lookup returns.
    return !catalogueText && literal && std::strcmp(literal, kSeparatorText) == 0;
}

std::span<const ChoiceRow> periodRows() { return kPeriodRows; }
std::span<const ChoiceRow> compoundingRows() { return kCompoundingRows; }
std::span<const ChoiceRow> interestTypeRows() { return kInterestTypeRows; }
std::span<const ChoiceRow> startMonthRows() { return kStartMonthRows; }

std::optional<qint64> valueAtRow(std::span<const ChoiceRow> rows, int row)
{
    // In the period table, row 6 (the separator) and row 11 give nothing, and row 2 gives 12.
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size() || rows[row].isSeparator())
        return std::nullopt;
    return rows[row].value;
}

int rowForValue(std::span<const ChoiceRow> rows, qint64 value)
{
    for (std::size_t row = 0; row < rows.size(); ++row) {
        // Separators are skipped, so looking up 0 in the period table gives -1 rather than the
        // separator's row 6. In the compounding table, 12 gives row 3.
        if (!rows[row].isSeparator() && rows[row].value == value)
            return static_cast<int>(row);
    }
    return -1;
}

int rowAfterSelection(std::span<const ChoiceRow> rows, int row)
{
    if (row >= 0 && static_cast<std::size_t>(row) < rows.size() && rows[row].isSeparator())
        return 0;
    return row;
}

} // namespace loan
