// The loan window at work, offscreen through its real widgets: typing a loan and computing it from the toolbar,
// the shortcut and the menu command; the term solved for a payment being typed; incomplete inputs; the status
// painted during the computation; the sorted schedule and the painting of its rows.

#include "support/TestMain.h"

#include "app/Main.h"
#include "app/PrefsRecord.h"
#include "app/Seams.h"
#include "loan/LoanComputation.h"
#include "loan/LoanTables.h"
#include "loan/ScheduleModel.h"
#include "texts/Texts.h"
#include "ui/Canvas.h"
#include "ui/Dlg_Loan.h"
#include "ui/Pictures.h"
#include "ui/ProgressWheel.h"
#include "ui/ToolbarItem.h"
#include "ui/Toolbar_Main.h"

#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <memory>

namespace ML = texts::Multilingua;

namespace {

// A window that can show what it paints and what it shows on its status line.
class ObservedLoan : public Dlg_Loan {
public:
    QStringList statuses;
    bool computeAgainOnCalculating = false;

    void Interface_ShowStatus(const QString& text, bool error) override
    {
        statuses << text;
        Dlg_Loan::Interface_ShowStatus(text, error);
        if (computeAgainOnCalculating && text == ML::kStatus_Calculating())
            Compute(false);
    }
};

// The application object with the preferences a first run has, and one shown, active loan window.
struct Session {
    std::unique_ptr<Main> app;
    QPointer<ObservedLoan> window;
    int beeps = 0;

    explicit Session(const QLocale& locale = QLocale(QLocale::English, QLocale::UnitedStates),
                     const QString& currencySymbol = QString())
    {
        QLocale::setDefault(locale);
        seams::current().beep = [this] { ++beeps; };
        app.reset(App_Bootstrap());
        prefs::applyLoadDefaults(*app);
        if (!currencySymbol.isEmpty()) {
            app->Prefs_Numbers_DisplayCurrencySymbol = 1;
            app->Prefs_Numbers_CurrencySymbol = currencySymbol;
        }
        window = new ObservedLoan;
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
    }
    ~Session()
    {
        delete window.data();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    Dlg_Loan& w() { return *window; }

    // Focuses a field as the Tab key does and types into it (its focus handler selects the old text first).
    void type(QLineEdit* field, const QString& text)
    {
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(field, text);
    }

    // A loan starting on 15 November 2024, so that its schedule crosses year ends.
    void enterLoan(const QString& amount, const QString& years, const QString& rate, int interestType)
    {
        w().ED_StartDay()->setText(QStringLiteral("15"));
        w().Popup_StartMonth()->setCurrentIndex(10);
        w().ED_StartYear()->setText(QStringLiteral("2024"));
        w().Popup_InterestType()->setCurrentIndex(interestType);
        type(w().ImportePrestadoField(), amount);
        type(w().AnosField(), years);
        type(w().InteresField(), rate);
    }

    void pressToolbar(const char* name)
    {
        Toolbar_Main* toolbar = w().ToolbarMain();
        for (ToolbarItem* item : toolbar->items())
            if (item->objectName() == QLatin1String(name)) {
                QWidget* button = toolbar->widgetForAction(item);
                QVERIFY(button);
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        QFAIL(name);
    }

    loan::ScheduleModel& schedule() { return *loan::ScheduleModel::of(w().LB_Payments()); }

    QString summary(int row, int column) const
    {
        return window->LB_Results()->model()->index(row, column).data().toString();
    }
};

enum class Command { Toolbar, Shortcut, MenuCommand };

template <class T> bool ordered(Qt::SortOrder order, const T& before, const T& after)
{
    return order == Qt::AscendingOrder ? !(after < before) : !(before < after);
}

} // namespace

Q_DECLARE_METATYPE(Command)

class TestLoanWindowCompute : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        pictures::setFolder(QStringLiteral(VIMBREL_BINARY_DIR "/Vimbrel Resources"));
        QVERIFY(pictures::IconNote());
        QVERIFY(pictures::IconAlert());
    }
    void init() { testsupport::resetFixture(); }

    void paymentForYears_data()
    {
        QTest::addColumn<Command>("command");
        QTest::newRow("toolbar Compute") << Command::Toolbar;
        QTest::newRow("Ctrl+K") << Command::Shortcut;
        QTest::newRow("Compute menu item") << Command::MenuCommand;
    }
    void paymentForYears()
    {
        QFETCH(Command, command);
        Session s;
        s.enterLoan("10000", "1", "12", loan::Compounded);
        switch (command) {
        case Command::Toolbar: s.pressToolbar("ComputeButton"); break;
        case Command::Shortcut: QTest::keyClick(s.w().InteresField(), Qt::Key_K, Qt::ControlModifier); break;
        case Command::MenuCommand: QVERIFY(!s.w().handleMenuCommand(QStringLiteral("ComputeCompute"))); break;
        }

        QCOMPARE(s.w().ImportePlazoField()->text(), QStringLiteral("888.49"));
        QCOMPARE(s.schedule().rowCount(), 12);
        QCOMPARE(s.schedule().headerData(0, Qt::Horizontal).toString(), QStringLiteral("#/12"));
        // The totals count the last payment as it is (888.47).
        const QStringList values{s.summary(0, 1), s.summary(1, 1), s.summary(2, 1),
                                 s.summary(0, 3), s.summary(1, 3), s.summary(2, 3)};
        QCOMPARE(values, (QStringList{"888.49", "10,661.86", "12", "6.62 %", ".55 %", "661.86"}));
        QCOMPARE(s.summary(0, 0), ML::kRepaymentLabel());
        QCOMPARE(s.summary(2, 2), ML::kTotalInterestLabel());

        QCOMPARE(s.w().ST_Status()->text(), ML::kStatus_Done());
        QCOMPARE(s.w().CV_Status()->backdrop(), pictures::IconNote());
        QCOMPARE(s.beeps, 0);
        QVERIFY(!s.w().ProgressWheel1()->isVisible());
        QCOMPARE(QApplication::focusWidget(), s.w().LB_Results());
        QCOMPARE(App()->FocusedControl.data(), nullptr);
        const loan::ScheduleCells last = loan::scheduleDisplayCells(s.w().LB_Payments()).last();
        QCOMPARE(last[0], QStringLiteral("12"));
        QCOMPARE(last[1], QLocale().toString(QDate(2025, 11, 15), QLocale::ShortFormat));
        QCOMPARE(last[4], QStringLiteral("888.47"));
        // The seven columns fill the list's width, the last one included.
        QCOMPARE(s.w().LB_Payments()->horizontalHeader()->length(), s.w().LB_Payments()->viewport()->width());
    }

    // A payment still being typed wins over the years: the term is solved for it, and its last row repays the
    // rest.
    void termForPaymentBeingTyped()
    {
        Session s;
        s.enterLoan("200000", "10", "5", loan::Compounded);
        s.type(s.w().ImportePlazoField(), QStringLiteral("1200"));
        QCOMPARE(App()->FocusedControl.data(), s.w().ImportePlazoField());
        QTest::keyClick(s.w().ImportePlazoField(), Qt::Key_K, Qt::ControlModifier);

        QCOMPARE(s.schedule().rowCount(), 286);
        QCOMPARE(s.schedule().headerData(0, Qt::Horizontal).toString(), QStringLiteral("#/286"));
        // 286 / 12 = 23.8333..., as plain text.
        QCOMPARE(s.w().AnosField()->text(), QStringLiteral("23.8333"));
        QCOMPARE(s.w().ImportePlazoField()->text(), QStringLiteral("1,200.00"));
        QCOMPARE(s.summary(0, 1), QStringLiteral("1,200.00"));
        QCOMPARE(s.schedule().row(0).repayment, 1200.0);
        const loan::ScheduleRow& last = s.schedule().row(285);
        QVERIFY(last.repayment > 0 && last.repayment < 1200);
        QCOMPARE(last.balance, 0.0);
        // Focus went to the summary: the payment is no longer being edited.
        QCOMPARE(App()->FocusedControl.data(), nullptr);
    }

    // Incomplete inputs ask for the data with the alert; a silent run (a document being opened) says nothing
    // more and leaves "Calculating..." on the status line.
    void incompleteInputs_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::addColumn<bool>("alert");
        QTest::addColumn<QStringList>("statuses");
        QTest::newRow("command") << false << true
                                 << QStringList{ML::kStatus_Calculating(), ML::kStatus_PleaseEnterRequiredData()};
        QTest::newRow("document opening") << true << false << QStringList{ML::kStatus_Calculating()};
    }
    void incompleteInputs()
    {
        QFETCH(bool, silent);
        QFETCH(bool, alert);
        QFETCH(QStringList, statuses);
        Session s;
        s.enterLoan("10000", "1", "12", loan::Compounded);
        s.w().Compute(false);
        QCOMPARE(s.schedule().rowCount(), 12);

        s.w().ImportePrestadoField()->clear();
        s.beeps = 0;
        s.window->statuses.clear();
        s.w().Compute(silent);
        QCOMPARE(s.window->statuses, statuses);
        QCOMPARE(s.w().ST_Status()->text(), statuses.last());
        QCOMPARE(s.w().CV_Status()->backdrop(), alert ? pictures::IconAlert() : pictures::IconNote());
        QCOMPARE(s.beeps, alert ? 1 : 0);
        QCOMPARE(s.schedule().rowCount(), 0);
        QVERIFY(!s.w().ProgressWheel1()->isVisible());
    }

    // The schedule operation takes payment, count, start date, amount and periodic rate, in that order, and
    // appends the rows after those in the list.
    void generateListAppendsRows()
    {
        Session s;
        QCOMPARE(s.w().TermsYear, qint64(12));
        const auto row = [&s](int r) {
            const loan::ScheduleCells cells = s.schedule().cells(r);
            return QStringList(cells.begin(), cells.end());
        };
        s.w().Repayment_GenerateList(888.49, 12, QDate(2024, 1, 15), 10000, 0.01);
        QCOMPARE(s.schedule().rowCount(), 12);
        QCOMPARE(row(0), (QStringList{"1", "2/15/24", "788.49", "100.00", "888.49", "9,211.51", "11.26 %"}));
        QCOMPARE(row(11), (QStringList{"12", "1/15/25", "879.67", "8.80", "888.47", "0.00", ".99 %"}));
        s.w().Repayment_GenerateList(500, 2, QDate(2024, 1, 15), 1000, 0.01);
        QCOMPARE(s.schedule().rowCount(), 14);
        QCOMPARE(s.schedule().cells(13)[0], QStringLiteral("14"));
    }

    // A computation that fails its check writes no figure; the field that the one being edited cleared stays
    // empty.
    void failedComputationKeepsTypedFields_data()
    {
        QTest::addColumn<QString>("amount");  // put there without a key, as a drop does
        QTest::addColumn<QString>("edited");  // the field holding the focus at Ctrl+K
        QTest::addColumn<QString>("payment"); // as shown then: in its editing form while it has the focus
        QTest::addColumn<QStringList>("after");
        QTest::newRow("payment being edited") << "" << "payment" << "500" << QStringList{"", "", "12.00", "500"};
        QTest::newRow("years being edited") << "" << "years" << "500.00" << QStringList{"", "10.00", "12.00", ""};
        // An amount the locale cannot read is refused once the other field has been emptied.
        QTest::newRow("payment being edited, amount unreadable")
            << "$5" << "payment" << "500" << QStringList{"$5", "", "12.00", "500"};
        QTest::newRow("years being edited, amount unreadable")
            << "$5" << "years" << "500.00" << QStringList{"$5", "10.00", "12.00", ""};
    }
    void failedComputationKeepsTypedFields()
    {
        QFETCH(QString, amount);
        QFETCH(QString, edited);
        QFETCH(QString, payment);
        QFETCH(QStringList, after);
        Session s;
        s.enterLoan("10000", "10", "12", loan::Compounded);
        s.type(s.w().ImportePlazoField(), QStringLiteral("500"));
        QLineEdit* field = edited == QLatin1String("payment") ? s.w().ImportePlazoField() : s.w().AnosField();
        field->setFocus(Qt::TabFocusReason);
        s.w().ImportePrestadoField()->setText(amount);
        const auto fields = [&s] {
            return QStringList{s.w().ImportePrestadoField()->text(), s.w().AnosField()->text(),
                               s.w().InteresField()->text(), s.w().ImportePlazoField()->text()};
        };
        QCOMPARE(fields(), (QStringList{amount, "10.00", "12.00", payment}));

        QTest::keyClick(field, Qt::Key_K, Qt::ControlModifier);

        QCOMPARE(s.w().ST_Status()->text(), ML::kStatus_PleaseEnterRequiredData());
        QCOMPARE(s.schedule().rowCount(), 0);
        QCOMPARE(fields(), after);
    }

    // The status and the wheel are painted while the computation runs; no pending event runs inside it, and a
    // computation started from within a running one is refused.
    void noEventsAndNoReentry()
    {
        Session s;
        s.enterLoan("10000", "1", "12", loan::Compounded);
        QApplication::processEvents();

        struct PaintLog : QObject {
            QStringList texts;
            bool wheelPainted = false;
            bool eventFilter(QObject* o, QEvent* e) override
            {
                if (e->type() == QEvent::Paint) {
                    if (auto* label = qobject_cast<QLabel*>(o))
                        texts << label->text();
                    else
                        wheelPainted = true;
                }
                return false;
            }
        } log;
        s.w().ST_Status()->installEventFilter(&log);
        s.w().ProgressWheel1()->installEventFilter(&log);
        bool pendingRan = false;
        QTimer::singleShot(0, [&] { pendingRan = true; });

        s.window->computeAgainOnCalculating = true;
        s.w().Compute(false);
        QVERIFY(!pendingRan);
        QCOMPARE(log.texts, QStringList{ML::kStatus_Calculating()});
        QVERIFY(log.wheelPainted);
        // The nested run was refused: one computation, one schedule.
        QCOMPARE(s.window->statuses.count(ML::kStatus_Calculating()), 1);
        QCOMPARE(s.schedule().rowCount(), 12);
        QCOMPARE(s.w().ST_Status()->text(), ML::kStatus_Done());

        s.window->computeAgainOnCalculating = false;
        s.w().Compute(false);
        QCOMPARE(s.window->statuses.count(ML::kStatus_Calculating()), 2);
        s.w().ST_Status()->removeEventFilter(&log);
        s.w().ProgressWheel1()->removeEventFilter(&log);
        QTRY_VERIFY(pendingRan);
    }

    // Sorting by a heading orders the rows by their values, whatever the currency symbol and date form; sorting
    // by the number afterwards gives the payment order back.
    void sortByEachColumn_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<int>("column");
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        const QLocale de(QLocale::German, QLocale::Germany);
        for (int column = 0; column < loan::kScheduleColumnCount; ++column) {
            QTest::addRow("en_US, $, column %d", column) << us << QStringLiteral("$") << column;
            QTest::addRow("de_DE, EUR, column %d", column) << de << QStringLiteral("EUR") << column;
        }
    }
    void sortByEachColumn()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, currency);
        QFETCH(int, column);
        Session s(locale, currency);
        s.enterLoan("10000", "2", "12", loan::Compounded);
        s.w().Compute(false);
        QTableView* list = s.w().LB_Payments();
        loan::ScheduleModel& model = s.schedule();
        QCOMPARE(model.rowCount(), 24);
        QVERIFY(model.cell(0, 2).contains(currency));

        for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            list->sortByColumn(column, order);
            const QList<loan::ScheduleCells> shown = loan::scheduleDisplayCells(list);
            QSet<QString> numbers;
            for (int row = 0; row < model.rowCount(); ++row) {
                numbers << shown[row][0];
                QCOMPARE(shown[row], model.cells(row));
                if (row == 0)
                    continue;
                const QVariant before = model.index(row - 1, column).data(loan::ScheduleModel::ValueRole);
                const QVariant after = model.index(row, column).data(loan::ScheduleModel::ValueRole);
                const bool inOrder = column == 1 ? ordered(order, before.toDate(), after.toDate())
                                                 : ordered(order, before.toDouble(), after.toDouble());
                QVERIFY2(inOrder, qPrintable(QStringLiteral("rows %1 and %2: %3, %4")
                                                 .arg(row - 1)
                                                 .arg(row)
                                                 .arg(shown[row - 1][column], shown[row][column])));
            }
            QCOMPARE(numbers.size(), 24);
        }

        list->sortByColumn(0, Qt::AscendingOrder);
        for (int row = 0; row < model.rowCount(); ++row)
            QCOMPARE(model.row(row).number, qint64(row + 1));
    }

    // A click on a heading sorts; the next computation brings back the payment order under column 0's mark.
    void headingClickAndRecompute()
    {
        Session s;
        s.enterLoan("10000", "2", "12", loan::Compounded);
        s.w().Compute(false);
        QTableView* list = s.w().LB_Payments();
        QHeaderView* header = list->horizontalHeader();
        const QPoint section(header->sectionViewportPosition(3) + header->sectionSize(3) / 2,
                             header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, section);
        QCOMPARE(header->sortIndicatorSection(), 3);
        const bool ascending = header->sortIndicatorOrder() == Qt::AscendingOrder;
        // The interest falls over the loan: sorting it either way puts the first or the last payment on top.
        QCOMPARE(s.schedule().row(0).number, ascending ? qint64(24) : qint64(1));
        for (int row = 1; row < s.schedule().rowCount(); ++row) {
            const double before = s.schedule().row(row - 1).interest;
            const double after = s.schedule().row(row).interest;
            QVERIFY(ascending ? before <= after : before >= after);
        }

        s.w().Compute(false);
        QCOMPARE(header->sortIndicatorSection(), 0);
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
        for (int row = 0; row < s.schedule().rowCount(); ++row)
            QCOMPARE(s.schedule().row(row).number, qint64(row + 1));
    }

    // A new computation shows its schedule from the first payment, wherever the user had scrolled the last one.
    void recomputeShowsFirstPayment()
    {
        Session s;
        s.enterLoan("250000", "25", "5.5", loan::Nominal);
        s.pressToolbar("ComputeButton");
        QTableView* list = s.w().LB_Payments();
        QTRY_VERIFY(list->verticalScrollBar()->maximum() > 0); // the list has laid out its rows
        list->scrollToBottom();
        QVERIFY(list->verticalScrollBar()->value() > 0);

        s.type(s.w().AnosField(), QStringLiteral("20"));
        s.pressToolbar("ComputeButton");
        QCoreApplication::processEvents();
        QCOMPARE(s.schedule().rowCount(), 240);
        QCOMPARE(list->verticalScrollBar()->value(), 0);
        QCOMPARE(list->rowAt(0), 0);
    }

    void rowComparison_data()
    {
        QTest::addColumn<int>("row1");
        QTest::addColumn<int>("row2");
        QTest::addColumn<int>("column");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("number 10 after 9") << 9 << 8 << 0 << qint64(1);
        QTest::newRow("date across the year end") << 1 << 2 << 1 << qint64(-1);
        QTest::newRow("equal repayments") << 0 << 1 << 4 << qint64(0);
        QTest::newRow("interest falls") << 0 << 5 << 3 << qint64(1);
        QTest::newRow("balance falls") << 5 << 0 << 5 << qint64(-1);
        QTest::newRow("share falls") << 2 << 3 << 6 << qint64(1);
    }
    void rowComparison()
    {
        QFETCH(int, row1);
        QFETCH(int, row2);
        QFETCH(int, column);
        QFETCH(qint64, expected);
        Session s;
        s.enterLoan("10000", "1", "12", loan::Compounded);
        s.w().Compute(false);
        qint64 result = 99;
        QVERIFY(s.w().LB_Payments_RowComparison(s.w().LB_Payments(), row1, row2, column, result));
        QCOMPARE(result, expected);
    }

    // Rows alternate grey and white from the first; the selected row is blue with white text.
    void rowPainting()
    {
        Session s;
        s.enterLoan("10000", "1", "12", loan::Compounded);
        s.w().Compute(false);
        QTableView* list = s.w().LB_Payments();
        list->selectRow(2);
        const QImage shot = list->viewport()->grab().toImage();
        const auto colourAt = [&](int row) {
            const QRect cell = list->visualRect(list->model()->index(row, 5));
            return QColor(shot.pixel(cell.left() + 3, cell.center().y())).name();
        };
        QCOMPARE(colourAt(0), QStringLiteral("#f5f5f5"));
        QCOMPARE(colourAt(1), QStringLiteral("#ffffff"));
        QCOMPARE(colourAt(2), QStringLiteral("#2e8af7"));
        QCOMPARE(colourAt(3), QStringLiteral("#ffffff"));

        QImage cell(20, 10, QImage::Format_ARGB32);
        for (int row : {1, 2}) {
            QPainter g(&cell);
            QVERIFY(s.w().LB_Payments_PaintCellBackground(list, g, row, 0));
            QVERIFY(!s.w().LB_Payments_PaintCellText(list, g, row, 0, 0, 0));
            QCOMPARE(g.pen().color().name(), row == 2 ? QStringLiteral("#ffffff") : QStringLiteral("#000000"));
            g.end();
            QCOMPARE(QColor(cell.pixel(19, 9)).name(),
                     row == 2 ? QStringLiteral("#2e8af7") : QStringLiteral("#ffffff"));
        }
    }

    // ShowList cuts the schedule off below its top and gives the window its opening height back.
    void showList()
    {
        Session s;
        const int full = s.w().height();
        QCOMPARE(s.w().FullHeight, qint64(full));
        s.w().ShowList(false);
        QCOMPARE(s.w().height(), s.w().LB_Payments()->mapTo(&s.w(), QPoint(0, 0)).y() - 1);
        s.w().ShowList(true);
        QCOMPARE(s.w().height(), full);
    }
};

VIMBREL_TEST_MAIN(TestLoanWindowCompute)
#include "tst_loanwindow_compute.moc"
