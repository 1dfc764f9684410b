#pragma once
// The rows of the loan window's popups and the values they stand for. This is the one definition of these choices:
// the loan window fills its popups from it, the computation reads the values, the preferences store default rows and
// loan documents map stored values back to rows with it.

#include <QString>

#include <optional>
#include <span>

namespace loan {

// One popup row. The text is a catalogue text (looked up when asked for), a literal, or the separator "-".
struct ChoiceRow {
    QString (*catalogueText)(const QString& language); // null for literal rows
    const char* literal;                                // used when catalogueText is null
    qint64 value;                                       // meaningless for a separator

    QString text() const;
    bool isSeparator() const;
};

// The text of a separator row; the selection handlers recognise a separator by it.
inline constexpr char kSeparatorText[] = "-";

// Interest types (the row of the interest-type popup is the value).
enum InterestType : int { Nominal = 0, Effective = 1, Compounded = 2 };

// Compounding periods per year that stand for continuous compounding.
inline constexpr qint64 kContinuousCompounding = 365;

// Payment timing (the row of the hidden timing popup is the value); every computation uses kTimingEnding.
inline constexpr qint64 kTimingBeginning = 0;
inline constexpr qint64 kTimingEnding = 1;

// Rows a new window's popups start on, before the preference defaults are applied.
inline constexpr int kInitialPeriodRow = 2;      // Monthly, 12 payments a year
inline constexpr int kInitialInterestTypeRow = 0; // Nominal
inline constexpr int kInitialCompoundingRow = 3;  // Monthly, 12 periods a year
inline constexpr qint64 kInitialTermsYear = 12;
inline constexpr qint64 kInitialCompounding = 12;

// Period popup: payments per year (11 rows, row 6 a separator).
std::span<const ChoiceRow> periodRows();
// Compounding popup: compounding periods per year, 365 = continuous (12 rows, row 7 a separator).
std::span<const ChoiceRow> compoundingRows();
// Interest-type popup: the value is the row.
std::span<const ChoiceRow> interestTypeRows();
// Start-month popup: the value is the month number (row + 1).
std::span<const ChoiceRow> startMonthRows();

// The value of a row; nothing for a separator or a row outside the table.
std::optional<qint64> valueAtRow(std::span<const ChoiceRow> rows, int row);
// The row that stands for a value; -1 when no row does (every value occurs on at most one row).
int rowForValue(std::span<const ChoiceRow> rows, qint64 value);
// The row a selection ends on: a separator pick moves to row 0; other rows (and -1, no selection) stay.
int rowAfterSelection(std::span<const ChoiceRow> rows, int row);

} // namespace loan
