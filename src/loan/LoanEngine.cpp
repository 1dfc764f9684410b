#include "loan/LoanEngine.h"

#include "app/NumberFormat.h"
#include "loan/LoanTables.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace loan {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr qint64 kMinCount = std::numeric_limits<qint64>::min();
constexpr qint64 kMaxCount = std::numeric_limits<qint64>::max();
// Beyond this many units the digits no longer fit a 64-bit integer.
constexpr double kMaxExactUnits = 4.0e18;

constexpr std::array<double, 9> kPowersOfTen = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};

// date moved on by months (0 or more), the day clamped to the new month's last day, as QDate::addMonths does; an
// invalid date when the year would pass the last one a QDate holds, where QDate::addMonths wraps it round to the
// most negative years.
QDate monthsLater(QDate date, qint64 months)
{
    if (!date.isValid() || months < 0 || months > std::numeric_limits<int>::max())
        return QDate();
    const qint64 lastYear = date.year() + (date.month() - 1 + months) / 12;
    if (lastYear > std::numeric_limits<int>::max())
        return QDate();
    return date.addMonths(static_cast<int>(months));
}

QDate semimonthlyDate(QDate start, qint64 k)
{
    const int startDay = start.day();
    const int low = startDay <= 15 ? startDay : startDay - 15;
    const qint64 slot = (startDay <= 15 ? 0 : 1) + k; // the start date itself is slot 0 or 1 of its month
    const QDate month = monthsLater(QDate(start.year(), start.month(), 1), slot / 2);
    if (!month.isValid())
        return QDate();
    const int day = slot % 2 == 0 ? low : std::min(low + 15, month.daysInMonth());
    return QDate(month.year(), month.month(), day);
}

} // namespace

double periodicRate(double annualRate, int interestType, qint64 compounding, qint64 paymentsPerYear)
{
    const double r = annualRate == 0 ? kZeroRateSubstitute : annualRate;
    if (paymentsPerYear <= 0)
        return kNaN;
    const double p = static_cast<double>(paymentsPerYear);
    // Powers go through log1p/expm1: with the zero-rate substitute, 1 + r would lose almost every digit of r.
    switch (interestType) {
    case Nominal:
        if (compounding == kContinuousCompounding)
            return std::expm1(r / p);
        if (compounding <= 0)
            return kNaN;
        return std::expm1(static_cast<double>(compounding) / p * std::log1p(r / static_cast<double>(compounding)));
    case Effective:
        return std::expm1(std::log1p(r) / p);
    case Compounded:
        return r / p;
    default:
        return kNaN;
    }
}

double Loan_GetTerm(double amount, double rate, qint64 count, qint64 /*timing*/)
{
    // A * i / (1 - (1 + i)^-n)
    const double denominator = -std::expm1(-static_cast<double>(count) * std::log1p(rate));
    return (amount * rate) / denominator;
}

qint64 Loan_getTerms(double amount, double rate, double payment, qint64 /*timing*/)
{
    // n = ceil(ln(1 / (1 - x)) / ln(1 + i)) with x = A * i / P; no count exists once x >= 1.
    const double x = (amount * rate) / payment;
    if (!(x < 1))
        return kMinCount;
    const double count = std::ceil(-std::log1p(-x) / std::log1p(rate));
    return numfmt::clampedWhole(count, kMinCount, kMaxCount).value_or(kMinCount);
}

double roundedUnits(double value, int decimals)
{
    decimals = std::clamp(decimals, 0, static_cast<int>(kPowersOfTen.size()) - 1);
    const double scale = kPowersOfTen[static_cast<std::size_t>(decimals)];
    if (!std::isfinite(value))
        return value;
    if (std::fabs(value) * scale >= kMaxExactUnits)
        return std::round(value * scale); // far beyond whole cents: the value is an integer already

    // Shortest text that reads back as value, in the form d.ddde±x.
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific);
    const char* const end = written.ptr;
    char digits[32];
    int digitCount = 0;
    const char* c = text;
    for (; c != end && *c != 'e'; ++c) {
        if (*c != '.')
            digits[digitCount++] = *c;
    }
    int exponent = 0;
    if (c != end) {
        const char* first = c + 1;
        if (first != end && *first == '+')
            ++first; // from_chars takes a minus sign only
        std::from_chars(first, end, exponent);
    }

    // Digits before the rounding place: those of the integer part of value * 10^decimals.
    const int keep = exponent + 1 + decimals;
    if (keep < 0)
        return 0.0;
    std::uint64_t units = 0;
    for (int k = 0; k < keep; ++k)
        units = units * 10 + static_cast<std::uint64_t>(k < digitCount ? digits[k] - '0' : 0);
    if (keep < digitCount && digits[keep] >= '5')
        ++units; // a half or more, away from zero
    if (units == 0)
        return 0.0;
    const double magnitude = static_cast<double>(units);
    return value < 0 ? -magnitude : magnitude;
}

double roundToCents(double value)
{
    const double cents = roundedUnits(value, 2);
    if (!std::isfinite(cents) || std::fabs(cents) >= kMaxExactUnits)
        return value;
    return cents / 100.0;
}

QDate paymentDate(QDate start, qint64 k, qint64 paymentsPerYear)
{
    if (!start.isValid())
        return start;
    // Far beyond any schedule; keeps the month and day arithmetic inside int.
    if (k < 0 || k > 100 * kMaxPayments)
        return QDate();
    int months = 0;
    switch (paymentsPerYear) {
    case 52:
        return start.addDays(7 * k);
    case 26:
        return start.addDays(14 * k);
    case 13:
        return start.addDays(28 * k);
    case 24:
        return semimonthlyDate(start, k);
    case 12:
        months = 1;
        break;
    case 6:
        months = 2;
        break;
    case 4:
        months = 3;
        break;
    case 3:
        months = 4;
        break;
    case 2:
        months = 6;
        break;
    case 1:
        months = 12;
        break;
    default:
        return start;
    }
    return monthsLater(start, k * months);
}

double paymentCoveringInterest(double payment, double amount, double rate)
{
    const double firstInterestCents = roundedUnits(roundedUnits(amount, 2) * rate, 0);
    return roundedUnits(payment, 2) < firstInterestCents ? firstInterestCents / 100.0 : payment;
}

std::vector<ScheduleRow> generateSchedule(double payment, qint64 count, QDate start, double amount, double rate,
                                          qint64 paymentsPerYear)
{
    std::vector<ScheduleRow> rows;
    if (count < 1 || count > kMaxPayments)
        return rows;
    rows.reserve(static_cast<std::size_t>(count));

    // Every amount below is in whole cents, so the rows' sums and differences are exact and the cents shown add
    // up and chain. An amount typed with a fraction of a cent is lent as the nearest whole cent.
    const double amountCents = roundedUnits(amount, 2);
    const double paymentCents = roundedUnits(paymentCoveringInterest(payment, amount, rate), 2);
    double balance = amountCents;
    for (qint64 k = 1; k <= count && balance > 0; ++k) {
        const double interest = roundedUnits(balance * rate, 0);
        double principal = paymentCents - interest;
        double newBalance = balance - principal;
        const bool last = k == count || newBalance <= 0;
        if (last) {
            // This payment repays exactly what is left: more than the others on the last planned row, less
            // where the rounded payments repay the loan early; the schedule ends here.
            principal = balance;
            newBalance = 0;
        }
        rows.push_back({k, paymentDate(start, k, paymentsPerYear), principal / 100.0, interest / 100.0,
                        (principal + interest) / 100.0, newBalance / 100.0});
        balance = newBalance;
    }
    return rows;
}

ScheduleCellFormat::ScheduleCellFormat(const QString& amountPattern, const QLocale& locale)
    : m_amountPattern(amountPattern), m_locale(locale), m_shortDateFormat(locale.dateFormat(QLocale::ShortFormat))
{
    if (m_locale.zeroDigit() != QLatin1String("0"))
        return;
    std::vector<DatePiece> pieces;
    const QString& form = m_shortDateFormat;
    for (qsizetype at = 0; at < form.size();) {
        const QChar c = form.at(at);
        if (c == u'\'') {
            // Quoted text; two quotes stand for one.
            const qsizetype close = form.indexOf(u'\'', at + 1);
            if (close < 0 || (close + 1 < form.size() && form.at(close + 1) == u'\''))
                return; // a quote inside quoted text: left to QLocale
            pieces.push_back({DatePiece::Text, close == at + 1 ? QStringLiteral("'") : form.mid(at + 1, close - at - 1)});
            at = close + 1;
            continue;
        }
        if (!c.isLetter()) {
            pieces.push_back({DatePiece::Text, QString(c)});
            ++at;
            continue;
        }
        qsizetype run = 1;
        while (at + run < form.size() && form.at(at + run) == c)
            ++run;
        if (c == u'd' && run <= 2)
            pieces.push_back({run == 1 ? DatePiece::Day : DatePiece::Day2, {}});
        else if (c == u'M' && run <= 2)
            pieces.push_back({run == 1 ? DatePiece::Month : DatePiece::Month2, {}});
        else if (c == u'y' && (run == 2 || run == 4))
            pieces.push_back({run == 2 ? DatePiece::Year2 : DatePiece::Year4, {}});
        else
            return; // names, or letters this fast path does not know
        at += run;
    }
    m_datePieces = std::move(pieces);
}

QString ScheduleCellFormat::dateText(QDate date) const
{
    if (m_datePieces.empty() || !date.isValid() || date.year() < 1 || date.year() > 9999)
        return m_locale.toString(date, m_shortDateFormat);
    QString text;
    text.reserve(12);
    const auto appendNumber = [&text](int value, int width) {
        const QString digits = QString::number(value);
        for (qsizetype pad = digits.size(); pad < width; ++pad)
            text += u'0';
        text += digits;
    };
    for (const DatePiece& piece : m_datePieces) {
        switch (piece.kind) {
        case DatePiece::Text:
            text += piece.text;
            break;
        case DatePiece::Day:
        case DatePiece::Day2:
            appendNumber(date.day(), piece.kind == DatePiece::Day2 ? 2 : 1);
            break;
        case DatePiece::Month:
        case DatePiece::Month2:
            appendNumber(date.month(), piece.kind == DatePiece::Month2 ? 2 : 1);
            break;
        case DatePiece::Year2:
            appendNumber(date.year() % 100, 2);
            break;
        case DatePiece::Year4:
            appendNumber(date.year(), 4);
            break;
        }
    }
    return text;
}

QString ScheduleCellFormat::sharePattern()
{
    return QStringLiteral("###,###,###.00 %");
}

QString ScheduleCellFormat::cell(const ScheduleRow& row, int column) const
{
    switch (column) {
    case 0:
        return QString::number(row.number);
    case 1:
        return dateText(row.date);
    case 2:
        return numfmt::format(row.principal, m_amountPattern, m_locale);
    case 3:
        return numfmt::format(row.interest, m_amountPattern, m_locale);
    case 4:
        return numfmt::format(row.repayment, m_amountPattern, m_locale);
    case 5:
        return numfmt::format(row.balance, m_amountPattern, m_locale);
    case 6:
        // A row that repays nothing has no interest in it either.
        return numfmt::format(row.repayment != 0 ? row.interest / row.repayment : 0.0, sharePattern(), m_locale);
    default:
        return QString();
    }
}

std::array<QString, ScheduleCellFormat::kColumnCount> ScheduleCellFormat::cells(const ScheduleRow& row) const
{
    std::array<QString, kColumnCount> texts;
    for (int column = 0; column < kColumnCount; ++column)
        texts[static_cast<std::size_t>(column)] = cell(row, column);
    return texts;
}

} // namespace loan
