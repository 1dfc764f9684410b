/*
 * Qt Test cases that pin down the loan engine: periodic rate conversion, the annuity payment and
 * its inverse term count, rounding to cents, amortization schedules, payment dates and schedule
 * cell text. Each slot named X_data fills a table of rows, and QtTest then runs slot X once per
 * row, whose QFETCH calls read the columns by name and type. Several tests chain the engine's
 * calls the way a caller would: periodicRate feeds Loan_GetTerm, roundToCents turns that into a
 * payment, and generateSchedule builds rows from it. Schedule rows are compared in whole cents
 * through the local helpers, so float noise below a cent never fails a check.
 */
#include "support/TestMain.h"

#include "loan/LoanEngine.h"
#include "loan/LoanTables.h"

#include <cmath>
#include <limits>

using namespace loan;

namespace {

// Scales to whole cents and rounds half away from zero with llround, so two amounts that print the
// same to the cent compare equal as integers, e.g. 9211.51 and 9211.509999999 both give 921151.
qint64 cents(double value)
{
    return std::llround(value * 100.0);
}

// Tolerance is relative to the expected value, so a tolerance of 1e-9 allows an error of about
// 1e-11 on a rate near 0.01; when expected is zero only an exact match passes.
bool relativelyClose(double actual, double expected, double tolerance)
{
    return std::fabs(actual - expected) <= tolerance * std::fabs(expected);
}

// Short form for the many literal dates in the date tables; the result is whatever QDate makes of
// the three numbers, invalid for an impossible day.
QDate date(int year, int month, int day)
{
    return QDate(year, month, day);
}

} // namespace

// Private slots are run by QtTest in declaration order; a slot with a matching _data slot runs
// once per row of that table.
class TestLoanEngine : public QObject {
    Q_OBJECT
private slots:
    void periodicRate_data()
    {
        // Column names and types must match the QFETCH calls in periodicRate, and each newRow must
        // stream values in this column order.
        QTest::addColumn<double>("annualRate");
        // Interest type as an int: per the row names, 0 is nominal, 1 effective and 2 compounded;
        // other values are tested in periodicRateWithoutAnswer.
        QTest::addColumn<int>("type");
        QTest::addColumn<qint64>("compounding");
        QTest::addColumn<qint64>("perYear");
        QTest::addColumn<double>("expected");

        QTest::newRow("12% nominal, monthly compounding and payments") << 0.12 << 0 << qint64(12) << qint64(12) << 0.01;
        // 11 % nominal compounded twice a year is 5.5 % a half-year; six monthly payments share
        // one half-year, so the monthly rate is 1.055^(1/6) - 1.
        QTest::newRow("11% nominal, semi-annual compounding, monthly payments")
            << 0.11 << 0 << qint64(2) << qint64(12) << std::pow(1.055, 1.0 / 6.0) - 1;
        // 1.5 % a quarter compounds four times within one annual payment period: 1.015^4 - 1,
        // about 6.136 %.
        QTest::newRow("6% nominal, quarterly compounding, annual payments")
            << 0.06 << 0 << qint64(4) << qint64(1) << std::pow(1.015, 4.0) - 1;
        // A compounding count of 365 is expected to mean continuous compounding: 15 % / 12 = 1.25
        // % a month, taken as e^0.0125 - 1.
        QTest::newRow("15% nominal, continuous") << 0.15 << 0 << qint64(365) << qint64(12) << std::exp(0.0125) - 1;
        // An effective rate is one year's growth, split into 12 equal compounding steps, whatever
        // the compounding column holds.
        QTest::newRow("14% effective, monthly") << 0.14 << 1 << qint64(12) << qint64(12) << std::pow(1.14, 1.0 / 12) - 1;
        QTest::newRow("14% effective ignores continuous")
            << 0.14 << 1 << qint64(365) << qint64(12) << std::pow(1.14, 1.0 / 12) - 1;
        QTest::newRow("12% compounded") << 0.12 << 2 << qint64(12) << qint64(12) << 0.01;
        QTest::newRow("12% compounded ignores continuous") << 0.12 << 2 << qint64(365) << qint64(12) << 0.01;
        // The compounded type simply divides by payments per year, ignoring compounding: 0.12 /
        // 52, about 0.0023 a week.
        QTest::newRow("12% compounded weekly payments") << 0.12 << 2 << qint64(4) << qint64(52) << 0.12 / 52;
        // The zero-rate substitute keeps its digits: (1 + r/m) would round most of them away.
        QTest::newRow("zero rate, nominal") << 0.0 << 0 << qint64(12) << qint64(12) << 1e-10 / 12;
        QTest::newRow("zero rate, effective") << 0.0 << 1 << qint64(12) << qint64(52) << 1e-10 / 52;
        // The substitute for a zero rate also applies under continuous compounding, still divided
        // by payments per year.
        QTest::newRow("zero rate, continuous") << 0.0 << 0 << qint64(365) << qint64(24) << 1e-10 / 24;
    }
    void periodicRate()
    {
        QFETCH(double, annualRate);
        QFETCH(int, type);
        QFETCH(qint64, compounding);
        QFETCH(qint64, perYear);
        QFETCH(double, expected);
        const double rate = loan::periodicRate(annualRate, type, compounding, perYear);
        // On failure the message prints the rate with 17 significant digits, enough to tell it
        // apart from the expected double.
        QVERIFY2(relativelyClose(rate, expected, 1e-9), qPrintable(QString::number(rate, 'g', 17)));
    }

    void periodicRateWithoutAnswer_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<qint64>("compounding");
        QTest::addColumn<qint64>("perYear");
        // Each row is an input for which periodicRate is expected to give NaN: payments per year
        // or compounding not positive, or a type outside 0 to 2.
        QTest::newRow("no payments per year") << 0 << qint64(12) << qint64(0);
        QTest::newRow("negative payments per year") << 1 << qint64(12) << qint64(-12);
        QTest::newRow("no compounding") << 0 << qint64(0) << qint64(12);
        QTest::newRow("unknown interest type") << 3 << qint64(12) << qint64(12);
        QTest::newRow("no interest type") << -1 << qint64(12) << qint64(12);
    }
    void periodicRateWithoutAnswer()
    {
        QFETCH(int, type);
        QFETCH(qint64, compounding);
        QFETCH(qint64, perYear);
        // NaN is the expected "no answer" signal; a plain comparison cannot test for it, since NaN
        // never equals itself.
        QVERIFY(std::isnan(loan::periodicRate(0.12, type, compounding, perYear)));
    }

    // Published payments, through the rate conversion, the annuity formula and cent rounding.
    void payment_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("annualRate");
        QTest::addColumn<int>("type");
        QTest::addColumn<qint64>("compounding");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<double>("expected");

        // All payment rows are monthly: the test converts with 12 payments per year before
        // applying the annuity formula.
        QTest::newRow("85,000, 11% nominal semi-annual, 300") << 85000.0 << 0.11 << 0 << qint64(2) << qint64(300) << 818.15;
        QTest::newRow("90,000, 14% effective, 360") << 90000.0 << 0.14 << 1 << qint64(12) << qint64(360) << 1007.88;
        QTest::newRow("800, 12% nominal monthly, 12") << 800.0 << 0.12 << 0 << qint64(12) << qint64(12) << 71.08;
        QTest::newRow("200,000, 6% nominal monthly, 360") << 200000.0 << 0.06 << 0 << qint64(12) << qint64(360) << 1199.10;
        QTest::newRow("10,000, 12% compounded, 12") << 10000.0 << 0.12 << 2 << qint64(12) << qint64(12) << 888.49;
        // With the near-zero substitute rate the payment is amount / n: 10,000 / 12 = 833.333 ->
        // 833.33.
        QTest::newRow("zero rate repays amount / n") << 10000.0 << 0.0 << 0 << qint64(12) << qint64(12) << 833.33;
        QTest::newRow("zero rate, 1,000,000 over 360") << 1e6 << 0.0 << 1 << qint64(12) << qint64(360) << 2777.78;
    }
    void payment()
    {
        QFETCH(double, amount);
        QFETCH(double, annualRate);
        QFETCH(int, type);
        QFETCH(qint64, compounding);
        QFETCH(qint64, count);
        QFETCH(double, expected);
        const double rate = loan::periodicRate(annualRate, type, compounding, 12);
        // Loan_GetTerm is called with end-of-period timing; the result is rounded to cents before
        // comparing with the published figure.
        QCOMPARE(roundToCents(Loan_GetTerm(amount, rate, count, kTimingEnding)), expected);
    }

    void paymentEdges()
    {
        // Annuity at 1 % for 12 periods: 10,000 * 0.01 / (1 - 1.01^-12) = 888.48789, checked to a
        // relative 1e-8 before any rounding.
        QVERIFY(relativelyClose(Loan_GetTerm(10000, 0.01, 12, kTimingEnding), 888.48789, 1e-8));
        // The effective-to-nominal rate (1.01^12 - 1) / 12, about 0.010504, is slightly above 1 %,
        // so the payment rises to 891.68386.
        QVERIFY(relativelyClose(Loan_GetTerm(10000, (std::pow(1.01, 12) - 1) / 12, 12, kTimingEnding), 891.68386, 1e-8));
        const double noCount = Loan_GetTerm(10000, 0.01, 0, kTimingEnding);
        // Zero payments is expected to ask for an unbounded payment: positive infinity rather than
        // NaN or zero.
        QVERIFY(std::isinf(noCount) && noCount > 0);
        // A negative count is only required to give a negative payment, not any particular value.
        QVERIFY(Loan_GetTerm(10000, 0.01, -12, kTimingEnding) < 0);
    }

    void terms_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("payment");
        QTest::addColumn<qint64>("expected");
        // 5 % nominal a month, about 0.0041667: on 200,000 the first period's interest is 833.33
        // and a third of a cent.
        const double i = 0.05 / 12;
        // Smallest qint64 stands for "never repaid" in the expected column.
        const qint64 none = std::numeric_limits<qint64>::min();
        QTest::newRow("1,200") << 200000.0 << i << 1200.0 << qint64(286);
        QTest::newRow("1,073.64") << 200000.0 << i << 1073.64 << qint64(361);
        QTest::newRow("834") << 200000.0 << i << 834.0 << qint64(1716);
        // 833.33 is just below the 833.333 interest per period, so the balance never falls and
        // there is no term.
        QTest::newRow("833.33 below the interest") << 200000.0 << i << 833.33 << none;
        // A payment exactly equal to the interest, 1,000 * 1 % = 10, also repays nothing and has
        // no term.
        QTest::newRow("exactly the interest") << 1000.0 << 0.01 << 10.0 << none;
        // 1,000 plus one period's 10 of interest is repaid by a single payment of 1,010.
        QTest::newRow("one payment") << 1000.0 << 0.01 << 1010.0 << qint64(1);
        // At 1e-20 a period, a payment of 2e-20 needs about 1e20 periods, more than qint64 holds,
        // so the count is expected to stop at its largest value.
        QTest::newRow("count beyond 64 bits is clamped")
            << 1.0 << 1e-20 << 2e-20 << std::numeric_limits<qint64>::max();
    }
    void terms()
    {
        QFETCH(double, amount);
        QFETCH(double, rate);
        QFETCH(double, payment);
        QFETCH(qint64, expected);
        QCOMPARE(Loan_getTerms(amount, rate, payment, kTimingEnding), expected);
    }

    // Loan_getTerms answers the smallest count whose payment does not exceed the given one.
    void termsInvertPayment()
    {
        // 7 % nominal compounded monthly with monthly payments, i.e. 7 % / 12 a period.
        const double i = loan::periodicRate(0.07, Nominal, 12, 12);
        // Steps of 7 cover n = 1, 8, 15, ... 477: 69 counts spread over 40 years.
        for (qint64 n = 1; n <= 480; n += 7) {
            const double exact = Loan_GetTerm(150000, i, n, kTimingEnding);
            // A cent above the exact payment for n periods still needs n periods, not fewer.
            QCOMPARE(Loan_getTerms(150000, i, exact + 0.01, kTimingEnding), n);
            // A cent below it no longer repays in n periods, so one more period is needed.
            QCOMPARE(Loan_getTerms(150000, i, exact - 0.01, kTimingEnding), n + 1);
        }
    }

    void rounding_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        // Decimal halves whose binary value lies just below the half still round away from zero.
        QTest::newRow("1.005") << 1.005 << 1.01;
        QTest::newRow("-1.005") << -1.005 << -1.01;
        QTest::newRow("2.675") << 2.675 << 2.68;
        QTest::newRow("10.005") << 10.005 << 10.01;
        QTest::newRow("1234567.125") << 1234567.125 << 1234567.13;
        // Just below a half must round down, showing rounding does not push every near-half value
        // up.
        QTest::newRow("just below a half") << 0.124999999 << 0.12;
        QTest::newRow("payment") << 888.4878867834161 << 888.49;
        // Large amounts keep cent rounding: .995 carries into the whole units, 98765432109.995 ->
        // 98765432110.00.
        QTest::newRow("large") << 98765432109.995 << 98765432110.0;
        // -0.004 rounds to zero cents, and the signbit check below requires that zero to be +0.0.
        QTest::newRow("tiny negative is zero") << -0.004 << 0.0;
        QTest::newRow("below a cent") << 0.0049999 << 0.0;
        QTest::newRow("half a cent") << 0.005 << 0.01;
    }
    void rounding()
    {
        QFETCH(double, value);
        QFETCH(double, expected);
        const double rounded = roundToCents(value);
        QCOMPARE(rounded, expected);
        // -0.0 equals 0.0 in a comparison, so the sign bit is checked separately: a rounded zero
        // must not print as "-0.00".
        QVERIFY(!std::signbit(rounded) || expected < 0);
    }

    void roundingToUnits()
    {
        // Halves go away from zero in both directions: 10.5 -> 11 and -10.5 -> -11.
        QCOMPARE(roundedUnits(10.5, 0), 11.0);
        QCOMPARE(roundedUnits(-10.5, 0), -11.0);
        // The nearest double below 1000.5 must stay below the half and give 1000.
        QCOMPARE(roundedUnits(1000.4999999999999, 0), 1000.0);
        // The second argument is the number of decimal digits kept, and the result is in those
        // units: 1.0005 with 3 digits is 1000.5 thousandths -> 1001.
        QCOMPARE(roundedUnits(1.0005, 3), 1001.0);
        // Infinity passes through unchanged rather than turning into a huge finite or undefined
        // value.
        QVERIFY(std::isinf(roundedUnits(std::numeric_limits<double>::infinity(), 2)));
    }

    // Rows of loans at 1 % and 5/12 % a period: principal, interest, repayment and balance of one row, and how
    // many rows the schedule has.
    void scheduleRows_data()
    {
        QTest::addColumn<double>("payment");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("rate");
        QTest::addColumn<qint64>("rowCount");
        QTest::addColumn<int>("row"); // 1-based
        QTest::addColumn<double>("principal");
        QTest::addColumn<double>("interest");
        QTest::addColumn<double>("repayment");
        QTest::addColumn<double>("balance");

        // Row 1 at 1 %: interest 10,000 * 0.01 = 100.00, principal 888.49 - 100.00 = 788.49,
        // balance 10,000 - 788.49 = 9,211.51.
        QTest::newRow("row 1") << 888.49 << qint64(12) << 10000.0 << 0.01 << qint64(12) << 1 << 788.49 << 100.0 << 888.49 << 9211.51;
        QTest::newRow("row 10") << 888.49 << qint64(12) << 10000.0 << 0.01 << qint64(12) << 10 << 862.36 << 26.13 << 888.49 << 1750.65;
        QTest::newRow("row 11") << 888.49 << qint64(12) << 10000.0 << 0.01 << qint64(12) << 11 << 870.98 << 17.51 << 888.49 << 879.67;
        // Before row 12, 879.67 is left; interest 879.67 * 0.01 = 8.7967 -> 8.80, so the last
        // repayment is 879.67 + 8.80 = 888.47, two cents short of the payment.
        QTest::newRow("last row repays the rest") << 888.49 << qint64(12) << 10000.0 << 0.01 << qint64(12) << 12 << 879.67 << 8.80 << 888.47 << 0.0;
        // A payment above the annuity leaves only 776.96 before row 12, so the last repayment
        // shrinks to 776.96 + 7.77 = 784.73.
        QTest::newRow("overshooting payments") << 897.37 << qint64(12) << 10000.0 << 0.01 << qint64(12) << 12 << 776.96 << 7.77 << 784.73 << 0.0;
        // 5.00 does not cover the 10.00 of interest on 1,000 at 1 %: each row pays the interest, so the balance
        // never grows, and the last repays the 1,000 with it.
        QTest::newRow("payment short of the interest") << 5.0 << qint64(3) << 1000.0 << 0.01 << qint64(3) << 1 << 0.0 << 10.0 << 10.0 << 1000.0;
        QTest::newRow("payment short of the interest, last row") << 5.0 << qint64(3) << 1000.0 << 0.01 << qint64(3) << 3 << 1000.0 << 10.0 << 1010.0 << 0.0;
        const double i = 0.05 / 12;
        // 84,176.40 * 5 % / 12 is 350.735 exactly: a decimal half, rounded away from zero although the binary
        // product lies a hair below it.
        QTest::newRow("a decimal half of a cent") << 1200.0 << qint64(288) << 200000.0 << i << qint64(286) << 203 << 849.26 << 350.74 << 1200.0 << 83327.14;
        QTest::newRow("row 285") << 1200.0 << qint64(288) << 200000.0 << i << qint64(286) << 285 << 1194.32 << 5.68 << 1200.0 << 170.06;
        // 170.06 is left before row 286, less than the payment repays: row 286 repays it and ends the schedule
        // two rows early, with interest 170.06 * 5 % / 12 = 0.7086 -> 0.71.
        QTest::newRow("balance repaid before the last planned row") << 1200.0 << qint64(288) << 200000.0 << i << qint64(286) << 286 << 170.06 << 0.71 << 170.77 << 0.0;
    }
    void scheduleRows()
    {
        QFETCH(double, payment);
        QFETCH(qint64, count);
        QFETCH(double, amount);
        QFETCH(double, rate);
        QFETCH(qint64, rowCount);
        QFETCH(int, row);
        QFETCH(double, principal);
        QFETCH(double, interest);
        QFETCH(double, repayment);
        QFETCH(double, balance);
        // Every row here uses 12 payments a year from 1 January 2024; count is the planned number
        // of payments, rowCount what the schedule actually yields.
        const auto rows = generateSchedule(payment, count, QDate(2024, 1, 1), amount, rate, 12);
        QCOMPARE(qint64(rows.size()), rowCount);
        // Rows are stored 0-based while the table's row column counts from 1; at() fails the test
        // if the schedule is shorter than expected.
        const ScheduleRow& r = rows.at(static_cast<std::size_t>(row - 1));
        QCOMPARE(r.number, qint64(row));
        // Amounts are compared in whole cents, so a stored 9211.509999 still matches 9211.51.
        QCOMPARE(cents(r.principal), cents(principal));
        QCOMPARE(cents(r.interest), cents(interest));
        QCOMPARE(cents(r.repayment), cents(repayment));
        QCOMPARE(cents(r.balance), cents(balance));
    }

    // Invariants of the rows of whole loans: no row is negative, each row adds up, the balances chain from the
    // amount (to the nearest cent) down to exactly zero, every row but the last pays the payment, and a schedule
    // that ends before its planned count does so with a last payment no larger than the others.
    void scheduleInvariants_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("annualRate");
        QTest::addColumn<int>("type");
        QTest::addColumn<qint64>("compounding");
        QTest::addColumn<qint64>("perYear");
        QTest::addColumn<qint64>("count");

        QTest::newRow("200,000 at 6% over 30 years") << 200000.0 << 0.06 << 0 << qint64(12) << qint64(12) << qint64(360);
        // 90 years of weekly payments: 90 * 52 = 4,680 rows.
        QTest::newRow("90 years weekly") << 350000.0 << 0.045 << 0 << qint64(12) << qint64(52) << qint64(4680);
        QTest::newRow("zero rate") << 10000.0 << 0.0 << 0 << qint64(12) << qint64(12) << qint64(7);
        QTest::newRow("semimonthly, effective") << 25000.55 << 0.089 << 1 << qint64(4) << qint64(24) << qint64(240);
        QTest::newRow("one payment") << 999.99 << 0.12 << 2 << qint64(12) << qint64(1) << qint64(1);
        // 1e12 is 1e14 cents, still well inside qint64, so the cent bookkeeping below stays exact.
        QTest::newRow("a trillion") << 1e12 << 0.05 << 2 << qint64(12) << qint64(12) << qint64(360);
        // An amount with a fraction of a cent: the schedule is expected to start from 1,234.57,
        // i.e. 123,457 cents.
        QTest::newRow("fraction of a cent") << 1234.567 << 0.1 << 0 << qint64(365) << qint64(4) << qint64(20);
        QTest::newRow("high rate, four weeks") << 5000.0 << 0.99 << 0 << qint64(52) << qint64(13) << qint64(39);
        QTest::newRow("100.00 at 0% over 15 years monthly") << 100.0 << 0.0 << 0 << qint64(12) << qint64(12) << qint64(180);
        QTest::newRow("1,000.00 at 1% over 40 years two-weekly") << 1000.0 << 0.01 << 0 << qint64(12) << qint64(26) << qint64(1040);
        // An amount with a fraction of a cent near the limit where a double still resolves cents,
        // repaid at the zero-rate substitute.
        QTest::newRow("21,888,308,883,313.033 at 0% over 10 years") << 21888308883313.033 << 0.0 << 0 << qint64(12) << qint64(12) << qint64(120);
    }
    void scheduleInvariants()
    {
        QFETCH(double, amount);
        QFETCH(double, annualRate);
        QFETCH(int, type);
        QFETCH(qint64, compounding);
        QFETCH(qint64, perYear);
        QFETCH(qint64, count);
        const double rate = loan::periodicRate(annualRate, type, compounding, perYear);
        // The payment is rounded to cents first, as a caller shows it, so the schedule must absorb
        // the rounding difference in its last row.
        const double payment = roundToCents(Loan_GetTerm(amount, rate, count, kTimingEnding));
        // Starting on 31 January makes every monthly-based date pass through shorter months.
        const QDate start(2024, 1, 31);
        const auto rows = generateSchedule(payment, count, start, amount, rate, perYear);
        QVERIFY(!rows.empty());
        // Rounding may end the schedule early, never late.
        QVERIFY(qint64(rows.size()) <= count);

        // Running balance in integer cents; lent is the amount rounded to the nearest cent, the
        // total the principal column must add up to.
        qint64 balance = std::llround(amount * 100.0);
        const qint64 lent = balance;
        qint64 principalSum = 0;
        for (const ScheduleRow& row : rows) {
            QVERIFY2(row.principal >= 0 && row.interest >= 0 && row.repayment >= 0 && row.balance >= 0,
                     qPrintable(QStringLiteral("row %1 is negative").arg(row.number)));
            // Each row's date is exactly paymentDate for its 1-based number, so the schedule and
            // the date function agree.
            QCOMPARE(row.date, paymentDate(start, row.number, perYear));
            // Each row adds up: principal plus interest equals repayment, to the cent.
            QCOMPARE(cents(row.principal) + cents(row.interest), cents(row.repayment));
            // The balances chain: this row's balance is the previous one minus this row's
            // principal.
            QCOMPARE(balance - cents(row.principal), cents(row.balance));
            // Interest on the balance as shown, to the cent.
            QCOMPARE(cents(row.interest), cents(roundToCents(double(balance) / 100.0 * rate)));
            // Only the last row may differ from the payment; all others repay it exactly.
            if (row.number < qint64(rows.size()))
                QCOMPARE(row.repayment, payment);
            // Continue from the balance as shown, so rounding in one row is not checked against an
            // unrounded value in the next.
            balance = cents(row.balance);
            principalSum += cents(row.principal);
        }
        QCOMPARE(rows.back().number, qint64(rows.size()));
        QCOMPARE(rows.back().balance, 0.0);
        QVERIFY(!std::signbit(rows.back().balance));
        // All principal together repays exactly the cents lent, no more and no less.
        QCOMPARE(principalSum, lent);
        // A schedule that ends early does so with a smaller last repayment, never a larger one.
        if (qint64(rows.size()) < count)
            QVERIFY(rows.back().repayment <= payment);
    }

    // Rounded payments that repay the loan early: the row that would overpay repays exactly what is left and
    // ends the schedule. Old schedules went on below zero (100.00 at 0 %: a last repayment of -0.24; 1,000.00 at
    // 1 % two-weekly: balances -0.64, -1.81 and -2.98 after 0.53 was left).
    void scheduleEndsWhenRepaid_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("annualRate");
        QTest::addColumn<qint64>("perYear");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<double>("payment");
        QTest::addColumn<qint64>("rowCount");
        QTest::addColumn<double>("lastBalanceBefore"); // left before the last row
        // 100 / 180 = 0.5556 -> 0.56; 178 * 0.56 = 99.68, so 0.32 is left for row 179.
        QTest::newRow("100.00 at 0% over 15 years monthly") << 100.0 << 0.0 << qint64(12) << qint64(180) << 0.56 << qint64(179) << 0.32;
        // 1,000 at 1 %/26 over 1,040 payments: 1.1668 -> 1.17; 0.53 is left after row 1,036.
        QTest::newRow("1,000.00 at 1% over 40 years two-weekly") << 1000.0 << 0.01 << qint64(26) << qint64(1040) << 1.17 << qint64(1037) << 0.53;
    }
    void scheduleEndsWhenRepaid()
    {
        QFETCH(double, amount);
        QFETCH(double, annualRate);
        QFETCH(qint64, perYear);
        QFETCH(qint64, count);
        QFETCH(double, payment);
        QFETCH(qint64, rowCount);
        QFETCH(double, lastBalanceBefore);
        // Nominal rate with monthly compounding, converted to the table's payment frequency.
        const double rate = loan::periodicRate(annualRate, Nominal, 12, perYear);
        // Confirms the table's payment really is the rounded annuity payment, so the rows below
        // test the schedule and not a made-up payment.
        QCOMPARE(roundToCents(Loan_GetTerm(amount, rate, count, kTimingEnding)), payment);
        const auto rows = generateSchedule(payment, count, QDate(2024, 1, 31), amount, rate, perYear);
        QCOMPARE(qint64(rows.size()), rowCount);
        // Both rows have well over two rows, so size() - 2 is the last full payment.
        const ScheduleRow& beforeLast = rows.at(rows.size() - 2);
        QCOMPARE(beforeLast.repayment, payment);
        QCOMPARE(cents(beforeLast.balance), cents(lastBalanceBefore));
        const ScheduleRow& last = rows.back();
        QCOMPARE(cents(last.principal), cents(lastBalanceBefore));
        // The leftover earns less than half a cent of interest in its last period, so the last row
        // repays only the leftover.
        QCOMPARE(cents(last.interest), 0);
        QCOMPARE(cents(last.repayment), cents(lastBalanceBefore));
        QCOMPARE(last.balance, 0.0);
    }

    void scheduleWithoutRows()
    {
        // A count of zero or below gives no rows, whatever the amount.
        QVERIFY(generateSchedule(888.49, 0, QDate(2024, 1, 1), 10000, 0.01, 12).empty());
        QVERIFY(generateSchedule(888.49, -3, QDate(2024, 1, 1), 10000, 0.01, 12).empty());
        // Nothing to repay: an amount below half a cent, or none at all.
        QVERIFY(generateSchedule(0.0, 12, QDate(2024, 1, 1), 0.004, 0.01, 12).empty());
        // A negative amount gives no rows either.
        QVERIFY(generateSchedule(888.49, 12, QDate(2024, 1, 1), -10000, 0.01, 12).empty());
        // One payment more than kMaxPayments is refused outright rather than cut short.
        QVERIFY(generateSchedule(1, kMaxPayments + 1, QDate(2024, 1, 1), 10000, 0.01, 52).empty());
        // Exactly kMaxPayments is accepted; at 1e-12 a period the interest rounds to nothing and
        // 0.10 a payment keeps the schedule running to the limit.
        QCOMPARE(generateSchedule(0.1, kMaxPayments, QDate(2024, 1, 1), 10000, 1e-12, 52).size(),
                 std::size_t(kMaxPayments));
    }

    void dates_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<qint64>("perYear");
        QTest::addColumn<QList<QDate>>("expected"); // payments 1, 2, ...

        // Month-end starts are clamped to short months, yet each date is taken from the start, so
        // March returns to the 31st after 29 February.
        QTest::newRow("monthly from 31 January") << date(2024, 1, 31) << qint64(12)
            << QList<QDate>{date(2024, 2, 29), date(2024, 3, 31), date(2024, 4, 30), date(2024, 5, 31)};
        QTest::newRow("monthly across the year end") << date(2023, 11, 15) << qint64(12)
            << QList<QDate>{date(2023, 12, 15), date(2024, 1, 15)};
        // Yearly from a leap day falls on 28 February in common years and back on the 29th in
        // 2028.
        QTest::newRow("yearly from 29 February") << date(2024, 2, 29) << qint64(1)
            << QList<QDate>{date(2025, 2, 28), date(2026, 2, 28), date(2027, 2, 28), date(2028, 2, 29)};
        // Quarterly steps of three months from 30 November: 29 February, then back to the 30th.
        QTest::newRow("quarterly from 30 November") << date(2023, 11, 30) << qint64(4)
            << QList<QDate>{date(2024, 2, 29), date(2024, 5, 30), date(2024, 8, 30)};
        QTest::newRow("two months") << date(2024, 12, 31) << qint64(6) << QList<QDate>{date(2025, 2, 28), date(2025, 4, 30)};
        QTest::newRow("four months") << date(2024, 1, 31) << qint64(3) << QList<QDate>{date(2024, 5, 31), date(2024, 9, 30)};
        QTest::newRow("semiannually") << date(2024, 8, 31) << qint64(2) << QList<QDate>{date(2025, 2, 28), date(2025, 8, 31)};
        // Semimonthly dates alternate between the start's day and the day 15 away: 1 and 16, or
        // from the 16th, the 1st of the next month.
        QTest::newRow("semimonthly from 1 January") << date(2024, 1, 1) << qint64(24)
            << QList<QDate>{date(2024, 1, 16), date(2024, 2, 1), date(2024, 2, 16)};
        // From the 31st the other date is the 16th; the 31st itself is clamped to the end of
        // February.
        QTest::newRow("semimonthly from 31 January") << date(2024, 1, 31) << qint64(24)
            << QList<QDate>{date(2024, 2, 16), date(2024, 2, 29), date(2024, 3, 16), date(2024, 3, 31)};
        QTest::newRow("semimonthly from 16 January") << date(2024, 1, 16) << qint64(24)
            << QList<QDate>{date(2024, 2, 1), date(2024, 2, 16)};
        QTest::newRow("semimonthly from 30 January") << date(2023, 1, 30) << qint64(24)
            << QList<QDate>{date(2023, 2, 15), date(2023, 2, 28), date(2023, 3, 15), date(2023, 3, 30)};
        // Weekly steps add exactly 7 days; two-weekly 14 and four-weekly 28, e.g. 10 December 2024
        // + 28 days = 7 January 2025.
        QTest::newRow("weekly from 1 March") << date(2024, 3, 1) << qint64(52) << QList<QDate>{date(2024, 3, 8), date(2024, 3, 15)};
        QTest::newRow("weekly across the year end") << date(2023, 12, 28) << qint64(52) << QList<QDate>{date(2024, 1, 4)};
        QTest::newRow("two-weekly") << date(2024, 2, 20) << qint64(26) << QList<QDate>{date(2024, 3, 5), date(2024, 3, 19)};
        QTest::newRow("four weeks") << date(2024, 12, 10) << qint64(13) << QList<QDate>{date(2025, 1, 7), date(2025, 2, 4)};
        // 7 payments a year is not one of the known frequencies, so the start date is expected
        // back unchanged.
        QTest::newRow("other frequency keeps the start") << date(2024, 5, 5) << qint64(7) << QList<QDate>{date(2024, 5, 5)};
        // A payment after 31 December of the last year a date holds has no date (never one wrapped round to the
        // most negative years).
        constexpr int kLastYear = std::numeric_limits<int>::max();
        // Dates beyond the last representable year are expected to be invalid QDates, and stay
        // invalid for later payments.
        QTest::newRow("monthly past the last date") << date(kLastYear, 11, 30) << qint64(12)
            << QList<QDate>{date(kLastYear, 12, 30), QDate(), QDate()};
        QTest::newRow("yearly past the last date") << date(kLastYear - 1, 6, 1) << qint64(1)
            << QList<QDate>{date(kLastYear, 6, 1), QDate()};
        QTest::newRow("semimonthly past the last date") << date(kLastYear, 12, 1) << qint64(24)
            << QList<QDate>{date(kLastYear, 12, 16), QDate()};
        QTest::newRow("weekly past the last date") << date(kLastYear, 12, 20) << qint64(52)
            << QList<QDate>{date(kLastYear, 12, 27), QDate()};
    }
    void dates()
    {
        QFETCH(QDate, start);
        QFETCH(qint64, perYear);
        QFETCH(QList<QDate>, expected);
        // Payments are numbered from 1, so list position k holds payment k + 1.
        for (qsizetype k = 0; k < expected.size(); ++k)
            QCOMPARE(paymentDate(start, k + 1, perYear), expected.at(k));
    }

    // Dates never drift: the 48th semimonthly and the 120th monthly payment fall where the calendar says.
    void datesStayOnTheCalendar()
    {
        // 48 half-months are exactly two years, landing on the same day as the start.
        QCOMPARE(paymentDate(date(2024, 1, 1), 48, 24), date(2026, 1, 1));
        // The 46th semimonthly payment from 31 January is the 31st again: 23 months later, 31
        // December 2025.
        QCOMPARE(paymentDate(date(2024, 1, 31), 46, 24), date(2025, 12, 31));
        QCOMPARE(paymentDate(date(2024, 1, 31), 120, 12), date(2034, 1, 31));
        // Weekly dates are pure day arithmetic: 4,680 payments land exactly 32,760 days after the
        // start.
        QCOMPARE(paymentDate(date(2024, 1, 1), 4680, 52), date(2024, 1, 1).addDays(7 * 4680));
    }

    void cells_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<double>("interest");
        QTest::addColumn<QStringList>("expected"); // columns 0 and 2 to 6

        // Two locales with different separators; the pattern carries sign and grouping while the
        // locale chooses the symbols.
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        const QLocale de(QLocale::German, QLocale::Germany);
        // The last column is interest as a share of repayment: 26.13 / 1,260.63 = 2.07 %.
        QTest::newRow("en_US") << us << "-###,###,##0.00" << 26.13
            << QStringList{"1234", "1,234.50", "26.13", "1,260.63", "-1,029.24", "2.07 %"};
        // 6.35 / 1,240.85 = 0.51 %, written ".51 %" with no leading zero by this pattern.
        QTest::newRow("share below one percent") << us << "-###,###,##0.00" << 6.35
            << QStringList{"1234", "1,234.50", "6.35", "1,240.85", "-1,029.24", ".51 %"};
        // Backslash-escaped characters in the pattern are literal text, here a space and the euro
        // sign after the number.
        QTest::newRow("de_DE with a symbol after") << de << "-###,###,##0.00\\ \\€" << 26.13
            << QStringList{"1234", "1.234,50 €", "26,13 €", "1.260,63 €", "-1.029,24 €", "2,07 %"};
        // Interest -1,234.50 makes the repayment 0.00, and the share of a zero repayment is
        // expected to read ".00 %".
        QTest::newRow("repayment of zero") << us << "-###,###,##0.00" << -1234.5
            << QStringList{"1234", "1,234.50", "-1,234.50", "0.00", "-1,029.24", ".00 %"};
    }
    void cells()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, pattern);
        QFETCH(double, interest);
        QFETCH(QStringList, expected);
        // Fields in aggregate order: number, date, principal, interest, repayment, balance;
        // repayment is principal plus interest so the share column has a meaning.
        const ScheduleRow row{1234, QDate(2024, 1, 31), 1234.5, interest, 1234.5 + interest, -1029.24};
        const ScheduleCellFormat format(pattern, locale);
        const auto cells = format.cells(row);
        QCOMPARE(cells[0], expected[0]);
        // The date column is not checked against the table but against the locale's own short date
        // text.
        QCOMPARE(cells[1], locale.toString(row.date, QLocale::ShortFormat));
        // Expected holds column 0 and then columns 2 onward, so column c is at position c - 1.
        for (int column = 2; column < ScheduleCellFormat::kColumnCount; ++column)
            QCOMPARE(cells[static_cast<std::size_t>(column)], expected[column - 1]);
    }

    // Date cells read exactly as the locale's own short date text.
    void dateCells_data()
    {
        QTest::addColumn<QLocale>("locale");
        // A spread of locales plus the system one, so the date cell is checked against more than
        // one date convention.
        for (const char* name : {"en_US", "de_DE", "fr_FR", "ja_JP", "ko_KR", "hu_HU", "bg_BG", "ar_EG", "fa_IR"})
            QTest::newRow(name) << QLocale(QString::fromLatin1(name));
        QTest::newRow("system") << QLocale::system();
    }
    void dateCells()
    {
        QFETCH(QLocale, locale);
        const ScheduleCellFormat format(QStringLiteral("-###,###,##0.00"), locale);
        // Covers a plain date, a year-end, a three-digit year, a five-digit leap year and an
        // invalid date, each of which must read as the locale writes it.
        for (const QDate day : {date(2024, 1, 5), date(2031, 12, 31), date(999, 7, 4), date(10000, 2, 29), QDate()}) {
            ScheduleRow row;
            row.date = day;
            QCOMPARE(format.cell(row, 1), locale.toString(day, QLocale::ShortFormat));
        }
    }
};

// The generated moc file included below supplies the meta-object code that Q_OBJECT needs, since
// the test class is declared in this .cpp file.
VIMBREL_TEST_MAIN(TestLoanEngine)
#include "tst_loanengine.moc"
