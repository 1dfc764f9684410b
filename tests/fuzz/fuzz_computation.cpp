// The loan computation from the window's field texts and popup rows. Every schedule it gives must read right
// as shown: no row shows a negative figure, each row's principal and interest add up to its repayment, each
// balance is the one before it less the row's principal, the last balance is 0.00, and the summary shows the
// rows' count and the totals of their repayments and interest.
//
// Input: six bytes choose the interest type, payment frequency, compounding, start month, the field being edited
// and the locale; the rest holds the amount, years, rate, payment, start day and start year texts, one per line.

#include "FuzzSupport.h"

#include "loan/LoanComputation.h"

#include <cmath>
#include <optional>

namespace {

const QList<QLocale>& locales()
{
    static const QList<QLocale> all{
        QLocale(QLocale::English, QLocale::UnitedStates),
        QLocale(QLocale::German, QLocale::Germany),
        QLocale(QLocale::French, QLocale::France),
    };
    return all;
}

// The whole cents a cell shows ("1,234.56", "-0.24" under en_US); nothing when the text is no amount.
std::optional<qint64> shownCents(const QString& text, const QLocale& locale)
{
    QString t = text;
    t.remove(locale.groupSeparator());
    bool negative = false;
    if (t.startsWith(locale.negativeSign())) {
        negative = true;
        t.remove(0, locale.negativeSign().size());
    }
    const QStringList parts = t.split(locale.decimalPoint());
    if (parts.size() != 2 || parts[1].size() != 2 || parts[0].isEmpty() || parts[0].size() > 16)
        return std::nullopt;
    qint64 cents = 0;
    for (const QChar c : parts[0] + parts[1]) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        cents = cents * 10 + (c.unicode() - u'0');
    }
    return negative ? -cents : cents;
}

// The cents a row's figure shows: rounded as the cells round it, judged on the shortest text of the value (at
// the largest amounts value * 100 is off by more than a cent).
std::optional<qint64> rowCents(double value)
{
    const double cents = loan::roundedUnits(value, 2);
    return std::isfinite(cents) ? std::optional<qint64>(qint64(cents)) : std::nullopt;
}

// The whole number a count cell shows ("1,234").
std::optional<qint64> shownCount(const QString& text, const QLocale& locale)
{
    QString t = text;
    t.remove(locale.groupSeparator());
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

QString describe(const loan::ComputationInput& in)
{
    return QStringList{in.amountText, in.yearsText, in.rateText, in.paymentText, in.startDayText, in.startYearText,
                       QString::number(in.interestTypeRow), QString::number(in.termsYear),
                       QString::number(in.compounding), in.locale.name()}
        .join(QStringLiteral(" | "));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 6)
        return 0;
    loan::ComputationInput in;
    in.interestTypeRow = data[0] % 3;
    in.termsYear = loan::valueAtRow(loan::periodRows(), data[1] % 11).value_or(loan::kInitialTermsYear);
    in.compounding = loan::valueAtRow(loan::compoundingRows(), data[2] % 12).value_or(loan::kInitialCompounding);
    in.startMonthRow = data[3] % 12;
    in.editing = static_cast<loan::EditedField>(data[4] % 7);
    in.locale = locales().at(data[5] % locales().size());
    const QList<QString> fields = fuzz::texts(fuzz::bytes(data + 6, size - 6), 6);
    in.amountText = fields[0];
    in.yearsText = fields[1];
    in.rateText = fields[2];
    in.paymentText = fields[3];
    in.startDayText = fields[4];
    in.startYearText = fields[5];

    const loan::ComputationResult r = loan::computeLoan(in);
    if (!r.ok) {
        fuzz::check(r.rows.empty(), "a failed computation has no rows");
        return 0;
    }
    const auto loan = [&] { return describe(in); };
    fuzz::check(!r.rows.empty() && qint64(r.rows.size()) == r.count, "one row per payment", loan);

    // What the cells show is checked against the rows' cents on the first and the last row (formatting every cell
    // of a long schedule would slow the search a hundredfold).
    const QLocale& locale = in.locale;
    qint64 previousBalance = 0;
    qint64 repaid = 0;
    qint64 interest = 0;
    for (std::size_t k = 0; k < r.rows.size(); ++k) {
        const loan::ScheduleRow& row = r.rows[k];
        // Messages are made only for a row that fails: a long schedule would otherwise spend its time on them.
        const auto where = [&] { return loan() + QStringLiteral("\nrow ") + QString::number(k + 1); };
        const auto principalCents = rowCents(row.principal);
        const auto interestCents = rowCents(row.interest);
        const auto repaymentCents = rowCents(row.repayment);
        const auto balanceCents = rowCents(row.balance);
        if (!principalCents || !interestCents || !repaymentCents || !balanceCents)
            fuzz::fail("rows hold amounts", where());
        if (k == 0 || k + 1 == r.rows.size()) {
            const auto cells = r.rowCells(k);
            fuzz::check(shownCents(cells[2], locale) == principalCents && shownCents(cells[3], locale) == interestCents
                            && shownCents(cells[4], locale) == repaymentCents
                            && shownCents(cells[5], locale) == balanceCents,
                        "cells show the row's cents", [&] {
                            return where() + QStringLiteral(": ")
                                   + QStringList(cells.begin(), cells.end()).join(QStringLiteral(" | "));
                        });
        }
        const auto figures = [&] {
            return where() + QStringLiteral(": ") + QString::number(*principalCents) + QStringLiteral(" + ")
                   + QString::number(*interestCents) + QStringLiteral(" = ") + QString::number(*repaymentCents)
                   + QStringLiteral(", balance ") + QString::number(*balanceCents);
        };
        if (*principalCents < 0 || *interestCents < 0 || *repaymentCents < 0 || *balanceCents < 0)
            fuzz::fail("no row shows a negative figure", figures());
        if (*principalCents + *interestCents != *repaymentCents)
            fuzz::fail("principal and interest add up", figures());
        if (k > 0 && previousBalance - *principalCents != *balanceCents)
            fuzz::fail("balances chain", figures());
        previousBalance = *balanceCents;
        repaid += *repaymentCents;
        interest += *interestCents;
    }
    fuzz::check(previousBalance == 0, "the last balance is 0.00", loan);

    const auto cellText = [&](int row, int column) {
        for (const loan::SummaryCell& cell : r.summary)
            if (cell.row == row && cell.column == column)
                return cell.text;
        return QString();
    };
    fuzz::check(shownCents(cellText(1, 1), locale) == repaid, "total payments are the rows'", [&] {
        return loan() + QStringLiteral("\n") + cellText(1, 1) + QStringLiteral(" vs ") + QString::number(repaid);
    });
    fuzz::check(shownCents(cellText(2, 3), locale) == interest, "total interest is the rows'", [&] {
        return loan() + QStringLiteral("\n") + cellText(2, 3) + QStringLiteral(" vs ") + QString::number(interest);
    });
    fuzz::check(shownCount(cellText(2, 1), locale) == qint64(r.rows.size()), "the count is the rows'", loan);
    return 0;
}
