// The schedule list's model under QAbstractItemModelTester: filling, appending, sorting, removing, headings, and
// what printing and the exports read from a list in its display order.

#include "support/TestMain.h"

#include "loan/ScheduleModel.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <cmath>
#include <limits>

using loan::ScheduleModel;
using loan::ScheduleRow;

namespace {

const QLocale kUS(QLocale::English, QLocale::UnitedStates);

loan::ScheduleCellFormat usFormat()
{
    return loan::ScheduleCellFormat(QStringLiteral("-###,###,##0.00"), kUS);
}

// A year of monthly payments from 15 November 2024.
std::vector<ScheduleRow> yearOfPayments()
{
    return loan::generateSchedule(888.49, 12, QDate(2024, 11, 15), 10000, 0.01, 12);
}

QStringList column(const ScheduleModel& model, int c)
{
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        out << model.index(row, c).data().toString();
    return out;
}

} // namespace

class TestScheduleModel : public QObject {
    Q_OBJECT
private slots:
    void modelChecks()
    {
        ScheduleModel model;
        // The tester lives until the end of the function, so every change below is checked against
        // the model rules and any breach fails this test through QtTest.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QTableView view;
        view.setModel(&model);
        // Sorting is enabled while the model is still empty, so the view's own first sort runs on
        // no rows.
        view.setSortingEnabled(true);

        model.setRows(yearOfPayments(), usFormat());
        QCOMPARE(model.rowCount(), 12);
        QCOMPARE(model.columnCount(), 7);
        // Column 2 holds an amount, and its text is expected to align right and centre vertically.
        QCOMPARE(model.index(0, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
                 Qt::AlignRight | Qt::AlignVCenter);

        // The selection stays on its row through a sort.
        view.selectRow(3);
        // The payment number is kept rather than the position, because the sorts move row 3
        // elsewhere while the selection should follow it.
        const qint64 selectedNumber = model.row(3).number;
        // Each column is sorted both ways, so the selection has to survive many layout changes,
        // ending in ascending order on the last column.
        for (int c = 0; c < loan::kScheduleColumnCount; ++c) {
            model.sort(c, Qt::DescendingOrder);
            model.sort(c, Qt::AscendingOrder);
        }
        const QModelIndexList selected = view.selectionModel()->selectedRows();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(model.row(selected.first().row()).number, selectedNumber);

        // Row 0 is whatever row shows first after the sorts; renumbering it to 13 makes the
        // appended copy distinct.
        ScheduleRow extra = model.row(0);
        extra.number = 13;
        model.appendRow(extra, usFormat());
        QCOMPARE(model.rowCount(), 13);
        // This removes display rows 2, 3 and 4, taking 13 rows down to 10.
        QVERIFY(model.removeRows(2, 3));
        // Rows 9 to 13 run past the 10 that remain, so the call fails and removes nothing; the
        // count stays 10.
        QVERIFY(!model.removeRows(9, 5));
        QCOMPARE(model.rowCount(), 10);
        QVERIFY(model.setHeaderData(0, Qt::Horizontal, QStringLiteral("#/10")));
        // With seven columns the valid sections are 0 to 6, so section 7 is refused.
        QVERIFY(!model.setHeaderData(7, Qt::Horizontal, QStringLiteral("x")));
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("#/10"));
        model.clear();
        QCOMPARE(model.rowCount(), 0);
        // Clearing drops the rows but keeps a heading set earlier.
        QCOMPARE(model.heading(0), QStringLiteral("#/10"));
        // Sorting an empty model has to pass the tester without error.
        model.sort(1);
    }

    // Equal values keep their order; numbers sort as numbers; the comparator sees positions as they stood.
    void sorting()
    {
        ScheduleModel model;
        QTableView view;
        view.setModel(&model);
        model.setRows(yearOfPayments(), usFormat());

        // The sort is stable: the smaller twelfth payment goes first and payments 1 to 11 keep
        // their order behind it.
        model.sort(4, Qt::AscendingOrder); // eleven equal payments and the smaller last one
        QCOMPARE(column(model, 0), (QStringList{"12", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}));
        // Numbers compare as numbers, so 12 comes before 11 and 10; a text sort would put "9"
        // first.
        model.sort(0, Qt::DescendingOrder);
        QCOMPARE(column(model, 0).first(3), (QStringList{"12", "11", "10"}));

        // A comparator that declines leaves the values to decide; one that answers is asked with display rows.
        QList<qint64> asked;
        // The comparator gets two row positions, the column and an out result; returning false
        // hands the pair back to the value comparison.
        model.setComparator([&](qint64 a, qint64 b, qint64 col, qint64& result) {
            asked << a << b;
            if (col != 1)
                return false;
            // model.row is only right here if the positions name the rows as they stood before
            // this sort began.
            result = ScheduleModel::compareValues(model.row(int(a)), model.row(int(b)), int(col));
            return true;
        });
        model.sort(1, Qt::AscendingOrder);
        QCOMPARE(column(model, 0), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}));
        // Every position the comparator was given lies within the 12 rows.
        QVERIFY(std::all_of(asked.begin(), asked.end(), [](qint64 r) { return r >= 0 && r < 12; }));
        // The comparator declines column 5, so balances decide: payment 12 has the lowest balance,
        // then 11.
        model.sort(5, Qt::AscendingOrder);
        QCOMPARE(column(model, 0).first(2), (QStringList{"12", "11"}));
    }

    // Each case gives a column, one value for the interest, the balance and the date of each row,
    // and the sign expected from compareValues.
    void compareValues_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<double>("first");
        QTest::addColumn<double>("second");
        QTest::addColumn<int>("expected");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("greater") << 3 << 10.0 << 9.0 << 1;
        QTest::newRow("equal") << 3 << 8.8 << 8.8 << 0;
        QTest::newRow("negative balance below zero") << 5 << -0.01 << 0.0 << -1;
        // A NaN sorts below every number, even -1e300.
        QTest::newRow("not a number first") << 3 << nan << -1e300 << -1;
        QTest::newRow("two not-numbers") << 3 << nan << nan << 0;
        // In column 1 a value of 0 stands for an invalid date, which sorts before a valid one.
        QTest::newRow("date: invalid first") << 1 << 0.0 << 1.0 << -1;
    }
    void compareValues()
    {
        QFETCH(int, column);
        QFETCH(double, first);
        QFETCH(double, second);
        QFETCH(int, expected);
        ScheduleRow a;
        ScheduleRow b;
        a.interest = first;
        b.interest = second;
        a.balance = first;
        b.balance = second;
        // A zero value gives an invalid QDate and any other value the same valid date, so two
        // nonzero values make the dates equal.
        a.date = first == 0 ? QDate() : QDate(2024, 1, 1);
        b.date = second == 0 ? QDate() : QDate(2024, 1, 1);
        QCOMPARE(ScheduleModel::compareValues(a, b, column), expected);
        // Swapping the arguments must flip the sign; for equal rows, -0 is still 0.
        QCOMPARE(ScheduleModel::compareValues(b, a, column), -expected);
    }

    // Printing and the exports read the headings and the cells in the order the list shows them.
    void displayCells()
    {
        QTableView list;
        // Parenting the model to the list lets the list delete it.
        auto* model = new ScheduleModel(&list);
        list.setModel(model);
        model->setRows(yearOfPayments(), usFormat());
        model->setHeading(0, QStringLiteral("#/12"));
        model->setHeading(1, QStringLiteral("Date"));
        // Sorting through the view calls the model's sort and also sets the header's sort
        // indicator.
        list.sortByColumn(0, Qt::DescendingOrder);

        // The cells are read through the view, so the first entry is payment 12 after the
        // descending sort.
        const QList<loan::ScheduleCells> cells = loan::scheduleDisplayCells(&list);
        QCOMPARE(cells.size(), 12);
        QCOMPARE(cells.first(), (loan::ScheduleCells{"12", kUS.toString(QDate(2025, 11, 15), QLocale::ShortFormat),
                                                     "879.67", "8.80", "888.47", "0.00", ".99 %"}));
        QCOMPARE(cells.last()[0], QStringLiteral("1"));
        QCOMPARE(loan::scheduleHeadings(&list)[0], QStringLiteral("#/12"));
        QCOMPARE(loan::scheduleHeadings(&list)[1], QStringLiteral("Date"));

        // Any seven-column model is read as it stands.
        QStandardItemModel plain(0, 7);
        // Only two of the seven cells are set, and the expected cells list just those two.
        plain.appendRow({new QStandardItem("2"), new QStandardItem("b")});
        plain.setHorizontalHeaderLabels({"#/1"});
        list.setModel(&plain);
        QCOMPARE(loan::scheduleDisplayCells(&list), (QList<loan::ScheduleCells>{{"2", "b"}}));
        QCOMPARE(loan::scheduleHeadings(&list)[0], QStringLiteral("#/1"));
        // A null view yields no cells.
        QCOMPARE(loan::scheduleDisplayCells(nullptr).size(), 0);
    }

    // The loan the rows were computed from stays with them through sorting and partial removal, and goes with
    // the last of them; rows that come from elsewhere describe no loan.
    void computedLoanGoesWithItsRows()
    {
        ScheduleModel model;
        const loan::ScheduleInputs computed{"10,000.00", "1.00", "12.00", "Monthly", "Compounded"};
        // Passing the inputs with the rows attaches them to the model.
        model.setRows(yearOfPayments(), usFormat(), computed);
        QVERIFY(model.inputs());
        QCOMPARE(model.inputs()->rateText, QStringLiteral("12.00"));
        model.sort(3, Qt::DescendingOrder);
        // After the sort, 11 rows are removed and one is left, so the inputs are kept.
        QVERIFY(model.removeRows(0, 11));
        QCOMPARE(model.inputs()->amountText, QStringLiteral("10,000.00"));
        // Removing the last row takes the inputs with it.
        QVERIFY(model.removeRows(0, 1));
        QVERIFY(!model.inputs());

        model.setRows(yearOfPayments(), usFormat(), computed);
        // Clearing drops the inputs along with the rows.
        model.clear();
        QVERIFY(!model.inputs());
        // Rows appended to an empty model without inputs describe no loan.
        model.appendRows(yearOfPayments(), usFormat());
        QVERIFY(!model.inputs());
        // An empty row list leaves no inputs, even though some are passed.
        model.setRows({}, usFormat(), computed);
        QVERIFY(!model.inputs());
    }
};

VIMBREL_TEST_MAIN(TestScheduleModel)
#include "tst_schedulemodel.moc"
