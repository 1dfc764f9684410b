/*
 * Checks the four popup row tables (period, compounding, interest type, start month) against fixed
 * data: each row's text, whether it is a separator, the value it stores and the round trip from
 * row to value and back. It also checks how rows outside the table, separators and values no row
 * holds are answered, and that the initial rows agree with the initial constants.
 */
#include "support/TestMain.h"

#include "loan/LoanTables.h"

using namespace loan;

class TestLoanTables : public QObject {
    Q_OBJECT
private slots:
    void popupRows_data()
    {
        QTest::addColumn<QString>("popup");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<qint64>>("values"); // -1 for a separator

        QTest::newRow("period") << "period"
            << QStringList{"Weekly", "Two-weekly", "Monthly", "Quarterly", "Semiannually", "Annually", "-",
                           "Semimonthly", "4 Weeks", "2 Months", "4 Months"}
            << QList<qint64>{52, 26, 12, 4, 2, 1, -1, 24, 13, 6, 3};
        QTest::newRow("compounding") << "compounding"
            << QStringList{"Continuous", "Weekly", "Two-weekly", "Monthly", "Quarterly", "Semiannually", "Annually",
                           "-", "Semimonthly", "4 Weeks", "2 Months", "4 Months"}
            << QList<qint64>{365, 52, 26, 12, 4, 2, 1, -1, 24, 13, 6, 3};
        QTest::newRow("interest type") << "interest type" << QStringList{"Nominal", "Effective", "Compounded"}
                                       << QList<qint64>{0, 1, 2};
        QTest::newRow("start month") << "start month"
            << QStringList{"January", "February", "March", "April", "May", "June", "July", "August", "September",
                           "October", "November", "December"}
            << QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    }
    void popupRows()
    {
        QFETCH(QString, popup);
        QFETCH(QStringList, texts);
        QFETCH(QList<qint64>, values);
        // Any popup name other than the first three falls through to the start-month table, so a
        // new data row needs its own branch here.
        const auto rows = popup == "period"            ? periodRows()
                          : popup == "compounding"     ? compoundingRows()
                          : popup == "interest type"   ? interestTypeRows()
                                                       : startMonthRows();
        QCOMPARE(qsizetype(rows.size()), texts.size());
        for (int row = 0; row < int(rows.size()); ++row) {
            QCOMPARE(rows[std::size_t(row)].text(), texts.at(row));
            const qint64 value = values.at(row);
            QCOMPARE(rows[std::size_t(row)].isSeparator(), value < 0);
            // A stored value maps back to exactly its row; a separator stands for nothing and lands on row 0.
            QCOMPARE(valueAtRow(rows, row).value_or(-1), value);
            // Selecting a value row keeps it selected; selecting a separator moves the selection
            // to row 0.
            QCOMPARE(rowAfterSelection(rows, row), value < 0 ? 0 : row);
            if (value >= 0)
                QCOMPARE(rowForValue(rows, value), row);
        }
        // Rows before the first and past the last carry no value, a selection of -1 stays -1, and
        // 99 is held by no row, so its lookup gives -1.
        QVERIFY(!valueAtRow(rows, -1));
        QVERIFY(!valueAtRow(rows, int(rows.size())));
        QCOMPARE(rowAfterSelection(rows, -1), -1);
        QCOMPARE(rowForValue(rows, 99), -1);
    }

    void initialRows()
    {
        QCOMPARE(valueAtRow(periodRows(), kInitialPeriodRow), std::optional<qint64>(kInitialTermsYear));
        QCOMPARE(valueAtRow(compoundingRows(), kInitialCompoundingRow), std::optional<qint64>(kInitialCompounding));
        // The period table holds no row for the continuous-compounding value, so only the
        // compounding popup can show it.
        QCOMPARE(rowForValue(periodRows(), kContinuousCompounding), -1);
    }
};

VIMBREL_TEST_MAIN(TestLoanTables)
#include "tst_loantables.moc"
