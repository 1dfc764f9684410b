#include "support/TestMain.h"
#include "texts/Texts.h"

class TestFill : public QObject {
    Q_OBJECT
private slots:
    void fill_data()
    {
        QTest::addColumn<QString>("templ");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("expected");
        QTest::newRow("out of order") << "Repayment list (%4) for an amount of %1 in %2 year(s) with an interest rate of %3%"
                                      << QStringList{"1,000.00", "1", "12", "Monthly"}
                                      << "Repayment list (Monthly) for an amount of 1,000.00 in 1 year(s) with an interest rate of 12%";
        QTest::newRow("value holding a placeholder") << "%1 and %2" << QStringList{"%2", "x"} << "%2 and x";
        QTest::newRow("second occurrence stays") << "%1 %1" << QStringList{"a"} << "a %1";
        QTest::newRow("missing placeholder") << "no value" << QStringList{"a"} << "no value";
    }
    void fill()
    {
        QFETCH(QString, templ);
        QFETCH(QStringList, values);
        QFETCH(QString, expected);
        QString out;
        switch (values.size()) {
        case 1: out = texts::fill(templ, {values[0]}); break;
        case 2: out = texts::fill(templ, {values[0], values[1]}); break;
        default: out = texts::fill(templ, {values[0], values[1], values[2], values[3]}); break;
        }
        QCOMPARE(out, expected);
    }
};

VIMBREL_TEST_MAIN(TestFill)
#include "tst_fill.moc"
