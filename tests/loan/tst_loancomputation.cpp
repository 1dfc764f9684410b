#include "support/TestMain.h"

#include "loan/LoanComputation.h"
#include "texts/Texts.h"

#include <cmath>

using namespace loan;

Q_DECLARE_METATYPE(loan::EditedField)

namespace {

const QLocale kUS(QLocale::English, QLocale::UnitedStates);
const QLocale kDE(QLocale::German, QLocale::Germany);
const QLocale kEG(QLocale::Arabic, QLocale::Egypt);

// A loan as the window would hand it over: start 15 January 2024, monthly, end of period, en_US.
ComputationInput loanInput(const QString& amount, const QString& rate, const QString& years, const QString& payment,
                           int interestType = Compounded, EditedField editing = EditedField::None)
{
    ComputationInput input;
    input.amountText = amount;
    input.rateText = rate;
    input.yearsText = years;
    input.paymentText = payment;
    input.interestTypeRow = interestType;
    input.termsYear = 12;
    input.compounding = 12;
    input.startDayText = QStringLiteral("15");
    input.startMonthRow = 0;
    input.startYearText = QStringLiteral("2024");
    input.editing = editing;
    input.locale = kUS;
    input.amountPattern = QStringLiteral("-###,###,##0.00");
    return input;
}

qint64 cents(double value)
{
    return std::llround(value * 100.0);
}

// The payment-raising loop as it runs one currency unit at a time.
qint64 countByUnitSteps(double amount, double rate, double payment, qint64 perYear)
{
    for (;;) {
        payment += 1;
        const qint64 count = Loan_getTerms(amount, rate, payment, kTimingEnding);
        const double years = double(count) / double(perYear);
        if (years > 0 && years < 90)
            return count;
    }
}

// An amount as shown under en_US, in whole cents, read digit by digit (no binary rounding on the way).
qint64 shownCents(const QString& text)
{
    QString digits = text;
    digits.remove(u',');
    const bool negative = digits.startsWith(u'-');
    if (negative)
        digits.remove(0, 1);
    const qsizetype point = digits.indexOf(u'.');
    bool wholeOk = false;
    bool centsOk = false;
    const qint64 whole = digits.left(point).toLongLong(&wholeOk) * 100;
    const qint64 cents = digits.mid(point + 1).toLongLong(&centsOk);
    if (point < 1 || digits.size() - point != 3 || !wholeOk || !centsOk)
        qFatal("not an amount: %s", qPrintable(text));
    return negative ? -(whole + cents) : whole + cents;
}

} // namespace

class TestLoanComputation : public QObject {
    Q_OBJECT
private slots:
    // The payment solved for the years, and everything shown with it.
    void paymentForYears_data()
    {
        QTest::addColumn<EditedField>("editing");
        QTest::addColumn<QString>("payment");
        QTest::newRow("no field being edited") << EditedField::None << "500.00";
        QTest::newRow("years being edited") << EditedField::Years << "500.00";
        // The payment is emptied before anything is read from it.
        QTest::newRow("years being edited, payment unreadable") << EditedField::Years << "$500";
    }
    void paymentForYears()
    {
        QFETCH(EditedField, editing);
        QFETCH(QString, payment);
        // A typed payment loses to the years unless it is being edited.
        const auto result = computeLoan(loanInput("10,000.00", "12.00", "1.00", payment, Compounded, editing));
        QVERIFY(result.ok);
        QCOMPARE(result.paymentFieldText, std::optional<QString>(QStringLiteral("888.49")));
        QVERIFY(!result.yearsFieldText);
        QVERIFY(!result.solvedTerm);
        QCOMPARE(result.count, qint64(12));
        QCOMPARE(result.payment, 888.49);
        QCOMPARE(result.rows.size(), std::size_t(12));

        // The last payment is 888.47, and the totals count it as it is.
        QStringList summary;
        for (const SummaryCell& cell : result.summary)
            summary << QStringLiteral("%1,%2 %3").arg(cell.row).arg(cell.column).arg(cell.text);
        QCOMPARE(summary, (QStringList{"0,1 888.49", "1,1 10,661.86", "2,1 12", "0,3 6.62 %", "1,3 .55 %",
                                       "2,3 661.86"}));
        QCOMPARE(result.summary[0].pattern, QStringLiteral("-###,###,##0.00"));
        QCOMPARE(result.summary[3].pattern, QStringLiteral("##.00 %"));
        QCOMPARE(result.summary[4].pattern, QStringLiteral("###,###.00 %"));
        QCOMPARE(result.scheduleHeading, QStringLiteral("#/12"));
        QCOMPARE(result.statusText, std::optional<QString>(texts::Multilingua::kStatus_Done()));
        QVERIFY(!result.statusAlert);

        const auto last = result.rowCells(11);
        QCOMPARE(last[0], QStringLiteral("12"));
        QCOMPARE(last[1], kUS.toString(QDate(2025, 1, 15), QLocale::ShortFormat));
        QCOMPARE((QStringList{last[2], last[3], last[4], last[5], last[6]}),
                 (QStringList{"879.67", "8.80", "888.47", "0.00", ".99 %"}));
    }

    // Published payments for the rate types, through the whole computation.
    void referencePayments_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<int>("type");
        QTest::addColumn<qint64>("compounding");
        QTest::addColumn<QString>("years");
        QTest::addColumn<QString>("payment");

        QTest::newRow("11% nominal, semi-annual") << "85,000" << "11" << int(Nominal) << qint64(2) << "25" << "818.15";
        QTest::newRow("14% effective") << "90,000" << "14" << int(Effective) << qint64(12) << "30" << "1,007.88";
        QTest::newRow("12% nominal, monthly") << "800" << "12" << int(Nominal) << qint64(12) << "1" << "71.08";
        QTest::newRow("6% nominal, monthly") << "200,000" << "6" << int(Nominal) << qint64(12) << "30" << "1,199.10";
        QTest::newRow("5% compounded, hidden continuous") << "200,000" << "5" << int(Compounded) << qint64(365) << "30" << "1,073.64";
        QTest::newRow("zero rate") << "12,000" << "0" << int(Nominal) << qint64(12) << "1" << "1,000.00";
    }
    void referencePayments()
    {
        QFETCH(QString, amount);
        QFETCH(QString, rate);
        QFETCH(int, type);
        QFETCH(qint64, compounding);
        QFETCH(QString, years);
        QFETCH(QString, payment);
        ComputationInput input = loanInput(amount, rate, years, QString(), type);
        input.compounding = compounding;
        const auto result = computeLoan(input);
        QVERIFY(result.ok);
        QCOMPARE(result.paymentFieldText, std::optional<QString>(payment));
    }

    // The schedule as shown: no negative figure, each row's principal and interest add up to its repayment, the
    // balances chain down from the amount to 0.00, and the summary's count and totals are the shown rows'. To the
    // cent, also for amounts so large that a double in currency units holds only a few bits below the cent, for
    // amounts typed with a third decimal, and over a grid of ordinary loans (about one in sixteen of them has
    // rounded payments that repay it before its last planned payment).
    void shownRowsAddUpAndChain_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("years");
        QTest::addColumn<qint64>("perYear");
        QTest::addColumn<QString>("payment"); // typed into the payment field, which is being edited
        QTest::addColumn<qint64>("compounding");
        const auto row = [](const char* name, const QString& amount, const QString& rate, const QString& years,
                            qint64 perYear, const QString& payment = QString(), qint64 compounding = 12) {
            QTest::newRow(name) << amount << rate << years << perYear << payment << compounding;
        };
        row("10,000 at 12% over a year", "10,000", "12", "1", 12);
        row("20 trillion at 7.25%, yearly", "20,000,000,000,000", "7.25", "30", 1);
        row("12 trillion at 18%, monthly", "12,345,678,901,234.56", "18", "30", 12);
        row("45 trillion at 1%, quarterly", "45,678,912,345,678.91", "1", "2", 4);
        row("100.00 at 0% over 15 years monthly", "100.00", "0", "15", 12);
        row("1,000.00 at 1% over 40 years two-weekly", "1,000.00", "1", "40", 26);
        row("21,888,308,883,313.033 at 0% over 10 years", "21,888,308,883,313.033", "0", "10", 12);
        row("a third decimal of 5", "1,000.005", "5", "1", 12);
        row("a third decimal of 5, 45 billion", "45,678,912,345.675", "3", "10", 4);
        // 0.025 lends 0.03: a payment worked out on 0.025 fell below the first row's interest.
        row("a third decimal at 440%, yearly", "0.025", "440", "5", 1);
        // 30.00 is raised until the term fits: to a payment within a rounding of the first row's interest,
        // which is some 11.4 trillion a period.
        row("30.00 raised at 50,510%, continuous, semimonthly", "8,250.00", "50,510", "", 24, "30.00",
            kContinuousCompounding);
        // One row of some 36 trillion: its value * 100 lies more than half a cent off its cents, so totals
        // added up that way missed the row by a cent.
        row("36 trillion at 0% over 0.9 years, twice a year", "36,666,730,520,008", "0", "0.9", 2);
        for (const char* amount : {"100.00", "1,000.00", "12,345.67", "250,000.00"})
            for (const char* rate : {"0", "1", "4.5", "12"})
                for (const char* years : {"1", "15", "40"})
                    for (qint64 perYear : {52, 26, 24, 13, 12, 6, 4, 3, 2, 1})
                        QTest::addRow("%s at %s%% over %s years, %lld a year", amount, rate, years, perYear)
                            << QString::fromLatin1(amount) << QString::fromLatin1(rate)
                            << QString::fromLatin1(years) << perYear << QString() << qint64(12);
    }
    void shownRowsAddUpAndChain()
    {
        QFETCH(QString, amount);
        QFETCH(QString, rate);
        QFETCH(QString, years);
        QFETCH(qint64, perYear);
        QFETCH(QString, payment);
        QFETCH(qint64, compounding);
        ComputationInput input = loanInput(amount, rate, years, payment, Nominal,
                                           payment.isEmpty() ? EditedField::None : EditedField::Payment);
        input.termsYear = perYear;
        input.compounding = compounding;
        const auto result = computeLoan(input);
        QVERIFY(result.ok);
        QVERIFY(!result.rows.empty());
        // The amount lent to the nearest cent: a third decimal of 5 or more rounds up.
        const qsizetype point = amount.indexOf(u'.');
        qint64 balance = shownCents(point < 0 ? amount + QStringLiteral(".00") : amount.left(point + 3));
        if (point >= 0 && amount.size() > point + 3 && amount.at(point + 3) >= u'5')
            ++balance;
        qint64 paid = 0;
        qint64 interest = 0;
        for (std::size_t row = 0; row < result.rows.size(); ++row) {
            const auto cells = result.rowCells(row);
            const QString where = QStringList(cells.begin(), cells.end()).join(u' ');
            for (int column : {2, 3, 4, 5})
                QVERIFY2(!cells[static_cast<std::size_t>(column)].startsWith(u'-'), qPrintable(where));
            QVERIFY2(shownCents(cells[2]) + shownCents(cells[3]) == shownCents(cells[4]), qPrintable(where));
            QVERIFY2(balance - shownCents(cells[2]) == shownCents(cells[5]), qPrintable(where));
            balance = shownCents(cells[5]);
            interest += shownCents(cells[3]);
            paid += shownCents(cells[4]);
        }
        QCOMPARE(result.rowCells(result.rows.size() - 1)[5], QStringLiteral("0.00"));
        QCOMPARE(shownCents(result.summary[1].text), paid);
        QCOMPARE(QString(result.summary[2].text).remove(u',').toLongLong(), qint64(result.rows.size()));
        QCOMPARE(shownCents(result.summary[5].text), interest);
        QCOMPARE(QString(result.scheduleHeading).remove(u',').mid(2).toLongLong(), qint64(result.rows.size()));
    }

    // Loans whose rounded payments repay them early: the summary counts and adds up the rows there are.
    void summaryOfScheduleEndingEarly_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("years");
        QTest::addColumn<qint64>("perYear");
        QTest::addColumn<QStringList>("summary"); // payment, total payments, total terms, total interest
        QTest::addColumn<QStringList>("lastRow"); // principal, interest, repayment, balance
        // 178 payments of 0.56 leave 0.32: 179 rows repay 100.00.
        QTest::newRow("100.00 at 0% over 15 years monthly") << "100.00" << "0" << "15" << qint64(12)
            << QStringList{"0.56", "100.00", "179", "0.00"} << QStringList{"0.32", "0.00", "0.32", "0.00"};
        // 1,036 payments of 1.17 leave 0.53: 1,036 * 1.17 + 0.53 = 1,212.65 in 1,037 rows.
        QTest::newRow("1,000.00 at 1% over 40 years two-weekly") << "1,000.00" << "1" << "40" << qint64(26)
            << QStringList{"1.17", "1,212.65", "1,037", "212.65"} << QStringList{"0.53", "0.00", "0.53", "0.00"};
    }
    void summaryOfScheduleEndingEarly()
    {
        QFETCH(QString, amount);
        QFETCH(QString, rate);
        QFETCH(QString, years);
        QFETCH(qint64, perYear);
        QFETCH(QStringList, summary);
        QFETCH(QStringList, lastRow);
        ComputationInput input = loanInput(amount, rate, years, QString(), Nominal);
        input.termsYear = perYear;
        const auto result = computeLoan(input);
        QVERIFY(result.ok);
        QCOMPARE((QStringList{result.summary[0].text, result.summary[1].text, result.summary[2].text,
                              result.summary[5].text}),
                 summary);
        const auto last = result.rowCells(result.rows.size() - 1);
        QCOMPARE((QStringList{last[2], last[3], last[4], last[5]}), lastRow);
        QCOMPARE(result.scheduleHeading, QStringLiteral("#/") + summary[2]);
    }

    void continuousRate()
    {
        ComputationInput input = loanInput("60,000", "15", "", "", Nominal);
        input.compounding = kContinuousCompounding;
        input.yearsText = QStringLiteral("10");
        const auto result = computeLoan(input);
        QVERIFY(result.ok);
        QCOMPARE(result.periodicRate, std::expm1(0.15 / 12));
    }

    void zeroRate()
    {
        const auto result = computeLoan(loanInput("12,000", "0", "1", ""));
        QVERIFY(result.ok);
        for (std::size_t row = 0; row < result.rows.size(); ++row) {
            QCOMPARE(result.cell(row, 3), QStringLiteral("0.00"));
            QCOMPARE(result.cell(row, 6), QStringLiteral(".00 %"));
        }
        QCOMPARE(result.summary[5].text, QStringLiteral("0.00"));
        QCOMPARE(result.totalPayments, 12000.0);
    }

    // A payment being typed wins: the years are cleared and solved, the schedule uses the typed payment.
    void termForTypedPayment_data()
    {
        QTest::addColumn<QString>("years");
        QTest::newRow("years typed") << "30";
        // The years are emptied before anything is read from them.
        QTest::newRow("years unreadable") << "30 years";
    }
    void termForTypedPayment()
    {
        QFETCH(QString, years);
        const auto result = computeLoan(loanInput("200,000", "5", years, "1,200", Compounded, EditedField::Payment));
        QVERIFY(result.ok);
        QVERIFY(result.solvedTerm);
        QCOMPARE(result.count, qint64(286));
        // 286 / 12 as plain text.
        QCOMPARE(result.yearsFieldText, std::optional<QString>(QStringLiteral("23.8333")));
        QCOMPARE(result.paymentFieldText, std::optional<QString>(QStringLiteral("1,200.00")));
        QCOMPARE(result.rows.front().repayment, 1200.0);
        QVERIFY(result.rows.back().repayment < 1200.0);
        QCOMPARE(result.rows.back().balance, 0.0);

        // Totals are the rows' repayments added up, the short last one as it is.
        double paid = 0;
        for (const ScheduleRow& row : result.rows)
            paid += row.repayment;
        QCOMPARE(cents(result.totalPayments), cents(paid));
        QCOMPARE(cents(result.totalInterest), cents(paid) - 20000000);
    }

    // Without a payment being edited, an empty years field solves the term and recomputes the payment for it.
    void termWithoutEditing()
    {
        const auto result = computeLoan(loanInput("200,000", "5", "", "1,200"));
        QVERIFY(result.ok);
        QCOMPARE(result.count, qint64(286));
        QCOMPARE(result.paymentFieldText, std::optional<QString>(QStringLiteral("1,198.12")));
        QCOMPARE(result.years, 286.0 / 12);
    }

    // The solved years read back to the same count in any locale.
    void solvedYearsReadBack_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("payment");
        QTest::addColumn<QString>("years");
        QTest::newRow("en_US") << kUS << "200,000" << "1,200" << "23.8333";
        QTest::newRow("de_DE") << kDE << "200.000" << "1.200" << "23,8333";
        QTest::newRow("ar_EG") << kEG << "200000" << "1200" << QStringLiteral("23\u066b8333");
    }
    void solvedYearsReadBack()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, amount);
        QFETCH(QString, payment);
        QFETCH(QString, years);
        ComputationInput input = loanInput(amount, "5", "", payment, Compounded, EditedField::Payment);
        input.locale = locale;
        const auto solved = computeLoan(input);
        QVERIFY(solved.ok);
        QCOMPARE(solved.yearsFieldText, std::optional<QString>(years));

        // Reopened: the years as shown now decide the count.
        input.yearsText = *solved.yearsFieldText;
        input.paymentText = *solved.paymentFieldText;
        input.editing = EditedField::None;
        const auto again = computeLoan(input);
        QVERIFY(again.ok);
        QVERIFY(!again.solvedTerm);
        QCOMPARE(again.count, qint64(286));
    }

    // The solved term as plain text: six significant digits, no grouping, the user's decimal mark; a digit more
    // where six would read back as another count.
    void solvedYearsText_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<qint64>("perYear");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("text");
        QTest::newRow("286 monthly") << qint64(286) << qint64(12) << kUS << "23.8333";
        QTest::newRow("286 monthly, German") << qint64(286) << qint64(12) << kDE << "23,8333";
        // ASCII digits, as in every other field, with the locale's decimal mark.
        QTest::newRow("286 monthly, Arabic") << qint64(286) << qint64(12) << kEG << QStringLiteral("23\u066b8333");
        QTest::newRow("whole years") << qint64(1716) << qint64(12) << kUS << "143";
        QTest::newRow("no grouping") << qint64(12006) << qint64(1) << kDE << "12006";
        QTest::newRow("longest schedule") << qint64(100000) << qint64(1) << kUS << "100000";
        // 1000.83 and 1000.08 would read back as 6,004 and 12,000 payments.
        QTest::newRow("6,005 bimonthly") << qint64(6005) << qint64(6) << kUS << "1000.833";
        QTest::newRow("12,001 monthly") << qint64(12001) << qint64(12) << kUS << "1000.083";
    }
    void solvedYearsText()
    {
        QFETCH(qint64, count);
        QFETCH(qint64, perYear);
        QFETCH(QLocale, locale);
        QFETCH(QString, text);
        QCOMPARE(loan::solvedYearsText(count, perYear, locale), text);
    }

    void countFromYears_data()
    {
        QTest::addColumn<qint64>("perYear");
        QTest::addColumn<double>("years");
        QTest::addColumn<qint64>("expected"); // -1: none
        QTest::newRow("23.833 monthly") << qint64(12) << 23.833 << qint64(286);
        QTest::newRow("23.8333333") << qint64(12) << 23.8333333 << qint64(286);
        QTest::newRow("89.583 monthly") << qint64(12) << 89.583 << qint64(1075);
        QTest::newRow("whole years") << qint64(12) << 30.0 << qint64(360);
        QTest::newRow("1.9999 rounds up") << qint64(12) << 1.9999 << qint64(24);
        QTest::newRow("1.99 truncates") << qint64(12) << 1.99 << qint64(23);
        QTest::newRow("2.04 truncates") << qint64(12) << 2.04 << qint64(24);
        QTest::newRow("weekly 1.5") << qint64(52) << 1.5 << qint64(78);
        QTest::newRow("weekly 0.731") << qint64(52) << 0.731 << qint64(38);
        QTest::newRow("less than one payment") << qint64(12) << 0.05 << qint64(0);
        QTest::newRow("negative") << qint64(12) << -1.0 << qint64(-1);
        QTest::newRow("beyond any schedule") << qint64(52) << 1e300 << qint64(-1);
        QTest::newRow("not a number") << qint64(12) << std::nan("") << qint64(-1);
    }
    void countFromYears()
    {
        QFETCH(qint64, perYear);
        QFETCH(double, years);
        QFETCH(qint64, expected);
        const auto count = loan::countFromYears(perYear, years);
        QCOMPARE(count.value_or(-1), expected);
    }

    // A typed payment below the interest is raised until the term fits in 90 years.
    void raisedPayment_data()
    {
        QTest::addColumn<QString>("payment");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("paymentText");
        QTest::addColumn<QString>("yearsText");
        QTest::newRow("800 is raised to 843") << "800" << qint64(1075) << "842.98" << "89.5833";
        QTest::newRow("834 covers the interest") << "834" << qint64(1716) << "834.00" << "143";
    }
    void raisedPayment()
    {
        QFETCH(QString, payment);
        QFETCH(qint64, count);
        QFETCH(QString, paymentText);
        QFETCH(QString, yearsText);
        const auto result = computeLoan(loanInput("200,000", "5", "", payment, Compounded, EditedField::Payment));
        QVERIFY(result.ok);
        QCOMPARE(result.count, count);
        QCOMPARE(result.paymentFieldText, std::optional<QString>(paymentText));
        QCOMPARE(result.yearsFieldText, std::optional<QString>(yearsText));
        QCOMPARE(qint64(result.rows.size()), count);
    }

    // The search finds the count the one-unit loop finds.
    void raisingSearchMatchesUnitSteps_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("payment");
        QTest::addColumn<qint64>("perYear");
        QTest::newRow("200,000 at 5%, 800") << 200000.0 << 0.05 / 12 << 800.0 << qint64(12);
        QTest::newRow("1,000,000 at 5%, 100 (4,115 passes)") << 1e6 << 0.05 / 12 << 100.0 << qint64(12);
        QTest::newRow("fractional payment") << 1e6 << 0.05 / 12 << 0.37 << qint64(12);
        QTest::newRow("weekly") << 350000.0 << 0.07 / 52 << 12.5 << qint64(52);
        QTest::newRow("annual, high rate") << 50000.0 << 0.4 << 1.0 << qint64(1);
        QTest::newRow("small amount") << 1.0 << 0.01 << 0.001 << qint64(12);
    }
    void raisingSearchMatchesUnitSteps()
    {
        QFETCH(double, amount);
        QFETCH(double, rate);
        QFETCH(double, payment);
        QFETCH(qint64, perYear);
        QCOMPARE(raisedPaymentCount(amount, rate, payment, perYear, kTimingEnding),
                 std::optional<qint64>(countByUnitSteps(amount, rate, payment, perYear)));
    }

    void failedCheck_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("years");
        QTest::addColumn<QString>("payment");
        QTest::addColumn<qint64>("perYear");
        QTest::addColumn<int>("type");

        QTest::newRow("all empty") << "" << "" << "" << "" << qint64(12) << int(Nominal);
        QTest::newRow("zero amount") << "0.00" << "5" << "10" << "" << qint64(12) << int(Nominal);
        QTest::newRow("negative amount") << "-1,000" << "5" << "10" << "" << qint64(12) << int(Nominal);
        QTest::newRow("not a number") << "abc" << "5" << "10" << "" << qint64(12) << int(Nominal);
        QTest::newRow("negative rate") << "1,000" << "-5" << "10" << "" << qint64(12) << int(Nominal);
        // Misgrouped: no telling which figure was meant.
        QTest::newRow("misgrouped amount") << "250,000,00" << "5" << "10" << "" << qint64(12) << int(Nominal);
        QTest::newRow("misgrouped rate") << "1,000" << "6,5,0" << "10" << "" << qint64(12) << int(Nominal);
        QTest::newRow("misgrouped years") << "1,000" << "5" << "1,000,5" << "" << qint64(12) << int(Nominal);
        QTest::newRow("misgrouped payment") << "1,000" << "5" << "" << "1.234,56" << qint64(12) << int(Nominal);
        QTest::newRow("negative payment, no years") << "1,000" << "5" << "" << "-100" << qint64(12) << int(Nominal);
        QTest::newRow("no payments per year") << "1,000" << "5" << "10" << "" << qint64(0) << int(Nominal);
        QTest::newRow("no interest type") << "1,000" << "5" << "10" << "" << qint64(12) << -1;
        QTest::newRow("negative years") << "1,000" << "5" << "-2" << "100" << qint64(12) << int(Nominal);
        QTest::newRow("less than one payment") << "1,000" << "5" << "0.05" << "" << qint64(12) << int(Nominal);
        QTest::newRow("more than 100,000 payments") << "1,000" << "5" << "2,000" << "" << qint64(52) << int(Nominal);
        QTest::newRow("solved term beyond 100,000 payments") << "1,000,000" << "0" << "" << "1" << qint64(52) << int(Nominal);
        QTest::newRow("no payment up to 2^53") << "1,000,000,000,000,000,000" << "5" << "" << "1" << qint64(1) << int(Compounded);
        QTest::newRow("rate without a finite value") << "1,000" << "900,000" << "10" << "" << qint64(12) << int(Nominal);
        QTest::newRow("figures beyond what a double holds to the cent")
            << "1,000,000,000,000,000" << "5" << "30" << "" << qint64(12) << int(Compounded);
        QTest::newRow("rows beyond what a double holds to the cent")
            << "1,000,000,000,000" << "500" << "7" << "" << qint64(1) << int(Nominal);
        // Text with a digit that the locale cannot read as one number, also where the others would do without it.
        QTest::newRow("unreadable amount: currency sign") << "$250,000" << "5" << "10" << "" << qint64(12) << int(Nominal);
        QTest::newRow("unreadable payment: currency sign") << "1,000" << "5" << "10" << "$100" << qint64(12) << int(Nominal);
        QTest::newRow("unreadable payment: currency code") << "1,000" << "5" << "10" << "100 USD" << qint64(12) << int(Nominal);
        QTest::newRow("unreadable years: unit") << "1,000" << "5" << "10 years" << "100" << qint64(12) << int(Nominal);
        QTest::newRow("unreadable rate: lone comma") << "1,000" << "6,5" << "10" << "" << qint64(12) << int(Nominal);
        QTest::newRow("unreadable amount: grouped by a blank") << "250 000" << "5" << "10" << "100" << qint64(12) << int(Nominal);
        QTest::newRow("totals without a finite value") << QStringLiteral("1") + QString(307, u'0') << "5" << "90" << "" << qint64(1) << int(Compounded);
    }
    void failedCheck()
    {
        QFETCH(QString, amount);
        QFETCH(QString, rate);
        QFETCH(QString, years);
        QFETCH(QString, payment);
        QFETCH(qint64, perYear);
        QFETCH(int, type);
        ComputationInput input = loanInput(amount, rate, years, payment, type);
        input.termsYear = perYear;
        input.compounding = kContinuousCompounding;
        for (const bool silent : {false, true}) {
            input.silent = silent;
            const auto result = computeLoan(input);
            QVERIFY(!result.ok);
            QVERIFY(result.rows.empty());
            QVERIFY(!result.paymentFieldText);
            QVERIFY(!result.yearsFieldText);
            if (silent) {
                QVERIFY(!result.statusText);
            } else {
                QCOMPARE(result.statusText,
                         std::optional<QString>(texts::Multilingua::kStatus_PleaseEnterRequiredData()));
                QVERIFY(result.statusAlert);
            }
        }
    }

    // A computation that fails its check writes no figure, and the field that the one being edited cleared stays
    // empty.
    void failedCheckKeepsTheClearedField_data()
    {
        QTest::addColumn<EditedField>("editing");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("startYear");
        QTest::newRow("payment being edited, no amount") << EditedField::Payment << "" << "2024";
        QTest::newRow("payment being edited, no start year") << EditedField::Payment << "1,000" << "";
        QTest::newRow("years being edited, no amount") << EditedField::Years << "" << "2024";
        QTest::newRow("years being edited, start year 0") << EditedField::Years << "1,000" << "0";
        QTest::newRow("no field being edited") << EditedField::None << "" << "2024";
        // Text the locale cannot read is refused after the other field has been emptied.
        QTest::newRow("payment being edited, amount unreadable") << EditedField::Payment << "$5" << "2024";
        QTest::newRow("years being edited, amount unreadable") << EditedField::Years << "$5" << "2024";
        QTest::newRow("no field being edited, amount unreadable") << EditedField::None << "$5" << "2024";
    }
    void failedCheckKeepsTheClearedField()
    {
        QFETCH(EditedField, editing);
        QFETCH(QString, amount);
        QFETCH(QString, startYear);
        ComputationInput input = loanInput(amount, "5", "10", "100", Nominal, editing);
        input.startYearText = startYear;
        const auto result = computeLoan(input);
        QVERIFY(!result.ok);
        const std::optional<QString> cleared = QString();
        QCOMPARE(result.yearsFieldText, editing == EditedField::Payment ? cleared : std::nullopt);
        QCOMPARE(result.paymentFieldText, editing == EditedField::Years ? cleared : std::nullopt);
    }

    void startDate_data()
    {
        QTest::addColumn<QString>("day");
        QTest::addColumn<int>("monthRow");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QDate>("firstPayment"); // invalid: the check fails
        QTest::newRow("31 January") << "31" << 0 << "2024" << QDate(2024, 2, 29);
        QTest::newRow("day beyond the month's end") << "31" << 1 << "2023" << QDate(2023, 3, 28);
        // Day 0 is the last day of the month before: 29 February 2024, then 31 December 2023.
        QTest::newRow("day 0") << "0" << 2 << "2024" << QDate(2024, 3, 29);
        QTest::newRow("no day") << "" << 0 << "2024" << QDate(2024, 1, 31);
        // Month row -1 reads as month 0: December of the year before.
        QTest::newRow("no month") << "15" << -1 << "2024" << QDate(2024, 1, 15);
        QTest::newRow("year 1") << "15" << 0 << "1" << QDate(1, 2, 15);
        // There is no year 0.
        QTest::newRow("no year") << "15" << 0 << "" << QDate();
        QTest::newRow("year 0") << "15" << 5 << "0" << QDate();
        // A year's payments from 15 January: the last one falls on 15 January of the year after.
        QTest::newRow("last payment in the last year a date holds") << "15" << 0 << "2147483646"
                                                                     << QDate(2147483646, 2, 15);
        QTest::newRow("last payment after the last date") << "15" << 0 << "2147483647" << QDate();
        QTest::newRow("last payment far after the last date") << "15" << 11 << "2147483647" << QDate();
    }
    void startDate()
    {
        QFETCH(QString, day);
        QFETCH(int, monthRow);
        QFETCH(QString, year);
        QFETCH(QDate, firstPayment);
        ComputationInput input = loanInput("1,000", "5", "1", "");
        input.startDayText = day;
        input.startMonthRow = monthRow;
        input.startYearText = year;
        const auto result = computeLoan(input);
        QCOMPARE(result.ok, firstPayment.isValid());
        if (result.ok)
            QCOMPARE(result.rows.front().date, firstPayment);
    }
};

VIMBREL_TEST_MAIN(TestLoanComputation)
#include "tst_loancomputation.moc"
