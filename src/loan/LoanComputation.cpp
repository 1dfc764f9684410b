#include "loan/LoanComputation.h"

#include "app/NumberFormat.h"
#include "texts/Texts.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace loan {

namespace {

// The raising search gives up beyond this payment: above it, adding 1 no longer changes a double.
constexpr double kMaxRaisedPayment = 9007199254740992.0; // 2^53
constexpr double kMaxYears = 90;
// Up to 2^46 a double in currency units still tells neighbouring cents apart (and the same figure in cents stays
// below 2^53, where whole numbers are exact). Larger figures would show wrong cents, so they are refused.
constexpr double kMaxExactAmount = 70368744177664.0; // 2^46

// The start date from the day and year fields read as numbers and the month row plus 1. A day of 0 or less counts
// back from the month's first day (0 is the last day of the month before), and a month row before January counts
// back into the year before; a day beyond the month's length falls on the month's last day, as the payment dates
// do. Nothing when no date holds it (there is no year 0).
QDate startDate(const ComputationInput& input)
{
    const double year = std::trunc(numfmt::parseLeadingNumber(input.startYearText));
    if (!(std::fabs(year) <= std::numeric_limits<int>::max()))
        return QDate();
    const QDate january(static_cast<int>(year), 1, 1);
    if (!january.isValid())
        return QDate();
    const QDate first = january.addMonths(input.startMonthRow);
    const double day = std::trunc(numfmt::parseLeadingNumber(input.startDayText));
    if (day >= 1)
        return QDate(first.year(), first.month(), static_cast<int>(std::min<double>(day, first.daysInMonth())));
    // Far enough back to leave every date a QDate holds; the date comes back invalid there.
    constexpr qint64 kFurthestBack = qint64(1) << 50;
    return first.addDays(numfmt::clampedWhole(day, -kFurthestBack, 0).value_or(0) - 1);
}

SummaryCell summaryCell(int row, int column, double value, const QString& pattern, const QLocale& locale)
{
    return {row, column, value, pattern, numfmt::format(value, pattern, locale)};
}

} // namespace

std::optional<qint64> countFromYears(qint64 paymentsPerYear, double years)
{
    const double p = static_cast<double>(paymentsPerYear);
    const double product = p * years;
    if (!std::isfinite(product) || product < 0 || product > static_cast<double>(kMaxPayments) + 1)
        return std::nullopt;
    const double nearest = std::round(product);
    const bool nearWhole = std::fabs(product - nearest) <= p * 0.0005 + 1e-9;
    return static_cast<qint64>(nearWhole ? nearest : std::trunc(product));
}

std::optional<qint64> raisedPaymentCount(double amount, double rate, double payment, qint64 paymentsPerYear,
                                         qint64 timing)
{
    // The one-unit loop stops at the first raise k (payment + k) whose term lies strictly between 0 and 90 years.
    // Raising the payment only shortens the term, so once a raise gets there every larger one does too: find the
    // first one by doubling the raise and then halving the interval.
    const double p = static_cast<double>(paymentsPerYear);
    const auto termFits = [&](double raise) {
        const qint64 count = Loan_getTerms(amount, rate, payment + raise, timing);
        const double years = static_cast<double>(count) / p;
        return years > 0 && years < kMaxYears;
    };
    if (!(payment < kMaxRaisedPayment) || paymentsPerYear <= 0)
        return std::nullopt;
    const double maxRaise = std::floor(kMaxRaisedPayment - payment);
    double below = 0; // a raise known to fall short (the typed payment itself)
    double fits = 1;
    while (!termFits(fits)) {
        below = fits;
        if (fits >= maxRaise)
            return std::nullopt;
        fits = std::min(fits * 2, maxRaise);
    }
    while (fits - below > 1) {
        const double middle = below + std::floor((fits - below) / 2);
        (termFits(middle) ? fits : below) = middle;
    }
    return Loan_getTerms(amount, rate, payment + fits, timing);
}

QString summaryLabel(int row, int column)
{
    using namespace texts;
    if (column == 0) {
        switch (row) {
        case 0:
            return Multilingua::kRepaymentLabel();
        case 1:
            return Multilingua::kTotalPaymentsLabel();
        case 2:
            return Multilingua::kTotalTermsLabel();
        }
    } else if (column == 2) {
        switch (row) {
        case 0:
            return Multilingua::kInterestLabel();
        case 1:
            return Multilingua::kMonthlyInterestLabel();
        case 2:
            return Multilingua::kTotalInterestLabel();
        }
    }
    return QString();
}

QString paymentFieldPattern()
{
    return QStringLiteral("###,###,###,##0.00");
}

QString solvedYearsText(qint64 count, qint64 paymentsPerYear, const QLocale& locale)
{
    // Plain text: the general conversion of a double (six significant digits, no grouping, ASCII digits as in
    // every other field), with the user's decimal mark in place of the point so that the next computation reads
    // it. A term of a thousand years and more may need a digit more to read back as the same number of payments.
    const double years = static_cast<double>(count) / static_cast<double>(paymentsPerYear);
    QString text;
    for (int digits = 6; digits <= 17; ++digits) {
        text = QString::number(years, 'g', digits).replace(u'.', locale.decimalPoint());
        const std::optional<double> read = numfmt::readLocaleNumber(text, locale);
        if (read && countFromYears(paymentsPerYear, *read) == count)
            break;
    }
    return text;
}

ComputationResult computeLoan(const ComputationInput& input)
{
    ComputationResult out;
    out.cellFormat = ScheduleCellFormat(input.amountPattern, input.locale);
    const QLocale& locale = input.locale;

    const auto failed = [&]() -> ComputationResult {
        // A computation that gives no loan writes no figure; only the field that the one being edited cleared
        // stays empty.
        out.ok = false;
        out.rows.clear();
        if (!input.silent) {
            out.statusText = texts::Multilingua::kStatus_PleaseEnterRequiredData();
            out.statusAlert = true;
        }
        return std::move(out);
    };

    const std::optional<double> amountRead = numfmt::readLocaleNumber(input.amountText, locale);
    const std::optional<double> rateRead = numfmt::readLocaleNumber(input.rateText, locale);
    std::optional<double> yearsRead = numfmt::readLocaleNumber(input.yearsText, locale);
    std::optional<double> paymentRead = numfmt::readLocaleNumber(input.paymentText, locale);

    // The field being edited decides what to solve: a payment being typed wins over the years, and the other way.
    // The other field is emptied whether or not the inputs pass the check below, which then reads it as empty;
    // a text the locale cannot read is no figure to decide by.
    const bool editingPayment = input.editing == EditedField::Payment;
    if (paymentRead.value_or(0) > 0 && editingPayment) {
        yearsRead = 0;
        out.yearsFieldText = QString();
    } else if (yearsRead.value_or(0) > 0 && input.editing == EditedField::Years) {
        paymentRead = 0;
        out.paymentFieldText = QString();
    }

    // Text that holds a digit but that the locale cannot read is refused, not read as some other figure.
    if (!amountRead || !rateRead || !yearsRead || !paymentRead)
        return failed();
    // The loan lends whole cents: the payment is worked out on the amount the schedule lends, so that a typed third
    // decimal cannot leave a payment below the first row's interest.
    const double amount = roundToCents(*amountRead);
    double rate = *rateRead / 100.0;
    if (rate == 0)
        rate = kZeroRateSubstitute;
    double years = *yearsRead;
    double payment = *paymentRead;
    const qint64 p = input.termsYear;

    if (!(amount > 0) || !(rate > 0) || p <= 0 || !(years > 0 || payment > 0) || years < 0)
        return failed();
    if (!std::isfinite(amount) || !std::isfinite(rate) || !std::isfinite(years) || !std::isfinite(payment))
        return failed();
    const QDate start = startDate(input);
    if (!start.isValid())
        return failed();
    const double i = periodicRate(rate, input.interestTypeRow, input.compounding, p);
    if (!std::isfinite(i) || !(i > 0))
        return failed();

    qint64 count = 0;
    double exactPayment = 0;
    if (years != 0) {
        const auto n = countFromYears(p, years);
        if (!n)
            return failed();
        count = *n;
        exactPayment = Loan_GetTerm(amount, i, count, input.timing);
    } else {
        count = Loan_getTerms(amount, i, payment, input.timing);
        if (count < 0) {
            // The payment does not cover the interest: raise it until the term lies within 90 years.
            const auto raised = raisedPaymentCount(amount, i, payment, p, input.timing);
            if (!raised)
                return failed();
            count = *raised;
            exactPayment = Loan_GetTerm(amount, i, count, input.timing);
        } else {
            exactPayment = editingPayment ? payment : Loan_GetTerm(amount, i, count, input.timing);
        }
        years = static_cast<double>(count) / static_cast<double>(p);
        out.solvedTerm = true;
    }
    if (count < 1 || count > kMaxPayments)
        return failed();

    // Rounding may leave the payment a cent below the first row's interest; the rows pay that interest, and so
    // does the payment shown with them.
    const double roundedPayment = paymentCoveringInterest(roundToCents(exactPayment), amount, i);
    if (!std::isfinite(roundedPayment))
        return failed();
    out.rows = generateSchedule(roundedPayment, count, start, amount, i, p);
    if (out.rows.empty())
        return failed(); // an amount below half a cent: nothing to repay
    // A start so late that the last payment falls after the last day a date holds gives no schedule, as a start in
    // year 0 gives none.
    if (!out.rows.back().date.isValid())
        return failed();

    const auto holdsCents = [](double value) { return std::fabs(value) < kMaxExactAmount; };
    for (const ScheduleRow& row : out.rows) {
        if (!holdsCents(row.principal) || !holdsCents(row.interest) || !holdsCents(row.repayment)
            || !holdsCents(row.balance))
            return failed();
    }

    // The summary counts and adds up the rows as they are: rounded payments that repay the loan before its last
    // planned payment end the schedule there. Totals are added up in whole cents and divided once, so they carry
    // no binary error of their own. Each row's cents are read as its cells show them: at tens of trillions,
    // value * 100 lies more than half a cent off the row's cents.
    count = static_cast<qint64>(out.rows.size());
    if (out.solvedTerm)
        years = static_cast<double>(count) / static_cast<double>(p);
    double paidCents = 0;
    double interestCents = 0;
    for (const ScheduleRow& row : out.rows) {
        paidCents += roundedUnits(row.repayment, 2);
        interestCents += roundedUnits(row.interest, 2);
    }
    const double totalPayments = paidCents / 100.0;
    const double totalInterest = interestCents / 100.0;
    const double ratio = totalInterest / amount;
    const double monthly = ratio / (12.0 * years);
    if (!std::isfinite(totalPayments) || !std::isfinite(totalInterest) || !std::isfinite(ratio)
        || !std::isfinite(monthly) || !holdsCents(roundedPayment) || !holdsCents(totalPayments)
        || !holdsCents(totalInterest))
        return failed();

    out.ok = true;
    out.periodicRate = i;
    out.count = count;
    out.payment = roundedPayment;
    out.years = years;
    out.totalPayments = totalPayments;
    out.totalInterest = totalInterest;
    out.interestRatio = ratio;
    out.monthlyInterest = monthly;

    out.paymentFieldText = numfmt::format(roundedPayment, paymentFieldPattern(), locale);
    if (out.solvedTerm)
        out.yearsFieldText = solvedYearsText(count, p, locale);

    const QString& amountPattern = input.amountPattern;
    out.summary = {
        summaryCell(0, 1, roundedPayment, amountPattern, locale),
        summaryCell(1, 1, totalPayments, amountPattern, locale),
        summaryCell(2, 1, static_cast<double>(count), QStringLiteral("###,###"), locale),
        summaryCell(0, 3, ratio, QStringLiteral("##.00 %"), locale),
        summaryCell(1, 3, monthly, QStringLiteral("###,###.00 %"), locale),
        summaryCell(2, 3, totalInterest, amountPattern, locale),
    };
    out.scheduleHeading = QStringLiteral("#/")
        + numfmt::format(static_cast<double>(out.rows.size()), QStringLiteral("###,###,###,###"), locale);
    out.statusText = texts::Multilingua::kStatus_Done();
    out.statusAlert = false;
    return out;
}

} // namespace loan
