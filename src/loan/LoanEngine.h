#pragma once
// The loan engine: the periodic rate from the annual rate, the annuity payment for a number of payments, the number
// of payments for a payment, and the repayment schedule with its cent rounding and payment dates. Plain values in,
// plain values out; no state.

#include <QDate>
#include <QLocale>
#include <QString>

#include <array>
#include <vector>

namespace loan {

// Rate used in place of a zero annual rate, so that a zero rate computes as an almost interest-free loan.
inline constexpr double kZeroRateSubstitute = 1e-10;
// Most payments a schedule may have.
inline constexpr qint64 kMaxPayments = 100000;

// Interest rate per payment period, equivalent to the annual rate (a fraction: 0.12 for 12 %):
//   Nominal (0), compounded m times a year: (1 + r/m)^(m/p) - 1; continuous (m = 365): e^(r/p) - 1.
//   Effective (1): (1 + r)^(1/p) - 1, whatever the compounding.
//   Compounded (2): r / p, whatever the compounding.
// A zero rate counts as kZeroRateSubstitute. NaN when the inputs allow no rate (p or m not positive, r <= -1,
// an unknown interest type).
double periodicRate(double annualRate, int interestType, qint64 compounding, qint64 paymentsPerYear);

// Payment per period that repays amount in count payments at the periodic rate, payments at the end of each period
// (the only timing the program uses; timing is not consulted). count 0 gives +infinity for a positive amount,
// a negative count a negative payment.
double Loan_GetTerm(double amount, double rate, qint64 count, qint64 timing);

// Number of payments that repays amount with the given payment: the smallest count whose Loan_GetTerm payment does
// not exceed payment. When the payment does not cover the first period's interest (amount * rate >= payment) the
// result is the smallest 64-bit integer; a count beyond the 64-bit range is clamped to the largest.
qint64 Loan_getTerms(double amount, double rate, double payment, qint64 timing);

// Rounds to a whole number of 10^-decimals, halves away from zero, judged on the shortest decimal text that reads
// back as value (so 1.005 rounds to 1.01 although its binary value lies just below). Returns the rounded count of
// 10^-decimals units (an integral double); non-finite values come back unchanged. decimals 0..8.
double roundedUnits(double value, int decimals);
// value rounded to whole cents, halves away from zero (as above), as the double nearest to that decimal.
double roundToCents(double value);

// Date of payment k (1 = first) of a loan that starts on start with paymentsPerYear payments a year. Every date is
// derived from the start date, so month ends never drift: weekly, two-weekly and four-weekly payments are 7, 14 and
// 28 days apart; monthly to yearly payments fall k periods after the start, clamped to the month's last day;
// semimonthly payments fall on two days of every month (lo = the start day, or the start day - 15 when it is above
// 15, and lo + 15, clamped to the month's last day), taken in order after the start date. Any other frequency keeps
// the start date. An invalid date when the payment falls after the last day a QDate holds (31 December of year
// 2,147,483,647).
QDate paymentDate(QDate start, qint64 k, qint64 paymentsPerYear);

struct ScheduleRow {
    qint64 number = 0; // 1 for the first payment
    QDate date;
    double principal = 0;
    double interest = 0;
    double repayment = 0; // principal + interest
    double balance = 0;   // left after this payment
};

// payment (rounded to cents) raised, where it falls short, to the first row's interest: the amount rounded to the
// nearest cent times the rate, rounded to cents. A payment that exceeds the exact interest by less than a cent can
// fall a cent below it once both are rounded, at rates whose interest per period runs into the trillions; paying
// at least the interest keeps the balance from growing, and since the balance never grows no later row's interest
// is larger.
double paymentCoveringInterest(double payment, double amount, double rate);

// The repayment schedule: at most count rows (none when count < 1, count > kMaxPayments or the amount is below
// half a cent). payment is the payment per period, already rounded to cents, and paid as paymentCoveringInterest
// gives it. Each row's interest is the running balance times the rate, rounded to cents. The row that brings the
// balance to zero or below repays exactly the balance left and ends the schedule, as does row count whatever is
// left; so no row is negative and the last balance is 0. Amounts are kept in whole cents while the rows are built
// (the amount rounded to the nearest cent), so no binary error accumulates over the rows and the cents shown add
// up.
std::vector<ScheduleRow> generateSchedule(double payment, qint64 count, QDate start, double amount, double rate,
                                          qint64 paymentsPerYear);

// Everything needed to turn schedule rows into their cell texts.
class ScheduleCellFormat {
public:
    ScheduleCellFormat(const QString& amountPattern, const QLocale& locale);

    // Pattern of the interest-share cell.
    static QString sharePattern();
    static constexpr int kColumnCount = 7;

    // Column 0 number, 1 short date, 2 principal, 3 interest, 4 repayment, 5 balance, 6 interest share.
    QString cell(const ScheduleRow& row, int column) const;
    std::array<QString, kColumnCount> cells(const ScheduleRow& row) const;

private:
    // The short date form read once into pieces, so that thousands of dates need no format parsing. Forms with
    // anything but day, month and year numbers (names, other calendars' digits) go through QLocale instead.
    struct DatePiece {
        enum Kind : quint8 { Text, Day, Day2, Month, Month2, Year2, Year4 } kind;
        QString text;
    };
    QString dateText(QDate date) const;

    QString m_amountPattern;
    QLocale m_locale;
    QString m_shortDateFormat;
    std::vector<DatePiece> m_datePieces; // empty: format through QLocale
};

} // namespace loan
