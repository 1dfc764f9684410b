// The loan window's computation: reading the inputs, solving, writing the fields, the schedule and the summary
// back, and the status line.

#include "ui/Dlg_Loan.h"

#include "app/Main.h"
#include "app/RuntimeFault.h"
#include "app/Seams.h"
#include "loan/LoanComputation.h"
#include "loan/ScheduleModel.h"
#include "texts/Texts.h"
#include "ui/Canvas.h"
#include "ui/Pictures.h"
#include "ui/ProgressWheel.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSet>
#include <QTableView>

#include <algorithm>
#include <limits>

namespace {

namespace ML = texts::Multilingua;

// Windows whose Compute is running. Nothing inside Compute runs the event loop, so only a handler called from
// within it could start another; that one is refused.
QSet<const Dlg_Loan*>& runningComputations()
{
    static QSet<const Dlg_Loan*> running;
    return running;
}

class RunningComputation {
public:
    explicit RunningComputation(const Dlg_Loan* window) : m_window(window)
    {
        m_entered = !runningComputations().contains(window);
        if (m_entered)
            runningComputations().insert(window);
    }
    ~RunningComputation()
    {
        if (m_entered)
            runningComputations().remove(m_window);
    }
    RunningComputation(const RunningComputation&) = delete;
    RunningComputation& operator=(const RunningComputation&) = delete;
    bool entered() const { return m_entered; }

private:
    const Dlg_Loan* m_window;
    bool m_entered = false;
};

// Hides the busy wheel however the computation ends.
class WheelShown {
public:
    explicit WheelShown(ProgressWheel* wheel) : m_wheel(wheel) { m_wheel->setVisible(true); }
    ~WheelShown()
    {
        if (m_wheel)
            m_wheel->setVisible(false);
    }
    WheelShown(const WheelShown&) = delete;
    WheelShown& operator=(const WheelShown&) = delete;

private:
    QPointer<ProgressWheel> m_wheel;
};

// Paints the given controls now, in one pass over their common parent where they share one, so that the status
// shows while the computation runs without letting any pending event run.
void paintNow(std::initializer_list<QWidget*> controls)
{
    QWidget* area = nullptr;
    QRegion region;
    for (QWidget* w : controls) {
        if (!area)
            area = w->parentWidget();
        if (area && w->parentWidget() == area)
            region += w->geometry();
        else
            w->repaint();
    }
    if (area && !region.isEmpty())
        area->repaint(region);
}

QString amountPattern()
{
    const Main* app = App();
    if (app && !app->Prefs_NumberFormatStr.isEmpty())
        return app->Prefs_NumberFormatStr;
    return loan::ComputationInput().amountPattern;
}

loan::ScheduleModel& scheduleModel(const Dlg_Loan& window)
{
    loan::ScheduleModel* model = loan::ScheduleModel::of(window.LB_Payments());
    if (!model)
        throw RuntimeFault(FaultKind::NilObject);
    return *model;
}

// Summary value cells go into the rows the window's opening made; rows it has not made yet are added.
void writeSummary(QTableView* list, const std::array<loan::SummaryCell, 6>& cells)
{
    QAbstractItemModel* model = list->model();
    if (!model)
        throw RuntimeFault(FaultKind::NilObject);
    constexpr int kRows = 3;
    if (model->rowCount() < kRows)
        model->insertRows(model->rowCount(), kRows - model->rowCount());
    for (const loan::SummaryCell& cell : cells)
        model->setData(model->index(cell.row, cell.column), cell.text, Qt::DisplayRole);
}

} // namespace

void Dlg_Loan::Compute(bool silent)
{
    const RunningComputation running(this);
    if (!running.entered())
        return;

    QTableView* schedule = LB_Payments();
    loan::ScheduleModel& rows = scheduleModel(*this);
    rows.clear();
    // The rows come back in payment order; the heading's sort mark says so.
    schedule->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);

    Interface_ShowStatus(ML::kStatus_Calculating(), false);
    const WheelShown wheel(ProgressWheel1());
    paintNow({CV_Status(), ST_Status(), ProgressWheel1()});

    const Main* app = App();
    const QWidget* edited = app ? app->FocusedControl.data() : nullptr;
    loan::EditedField editing = loan::EditedField::None;
    if (edited && edited == ImportePlazoField())
        editing = loan::EditedField::Payment;
    else if (edited && edited == AnosField())
        editing = loan::EditedField::Years;
    else if (edited && edited == ImportePrestadoField())
        editing = loan::EditedField::Amount;
    else if (edited && edited == InteresField())
        editing = loan::EditedField::Rate;
    else if (edited && edited == ED_StartDay())
        editing = loan::EditedField::StartDay;
    else if (edited && edited == ED_StartYear())
        editing = loan::EditedField::StartYear;

    loan::ComputationInput input;
    input.amountText = ImportePrestadoField()->text();
    input.yearsText = AnosField()->text();
    input.rateText = InteresField()->text();
    input.paymentText = ImportePlazoField()->text();
    input.interestTypeRow = Popup_InterestType()->currentIndex();
    input.termsYear = TermsYear;
    input.compounding = Compounding;
    // The timing popup is hidden and stays on "Ending".
    input.timing = loan::kTimingEnding;
    input.startDayText = ED_StartDay()->text();
    input.startMonthRow = Popup_StartMonth()->currentIndex();
    input.startYearText = ED_StartYear()->text();
    input.editing = editing;
    input.silent = silent;
    input.locale = QLocale();
    input.amountPattern = amountPattern();

    loan::ComputationResult result = loan::computeLoan(input);

    if (result.yearsFieldText)
        NumberField_SetText(AnosField(), *result.yearsFieldText);
    if (result.paymentFieldText)
        NumberField_SetText(ImportePlazoField(), *result.paymentFieldText);

    if (!result.ok) {
        // A silent run (a document being opened) says nothing of the missing data: "Calculating..." stays.
        if (result.statusText)
            Interface_ShowStatus(*result.statusText, result.statusAlert);
        return;
    }

    // The outputs describe these rows by the loan as it was computed, also once the fields are changed.
    rows.setRows(std::move(result.rows), result.cellFormat, shownLoan());
    // The list lays out the new rows later and would keep the old scroll position: a new schedule starts at its
    // first payment.
    schedule->scrollToTop();
    writeSummary(LB_Results(), result.summary);
    rows.setHeading(0, result.scheduleHeading);
    Interface_ShowStatus(result.statusText.value_or(ML::kStatus_Done()), false);
    QTableView* summary = LB_Results();
    summary->setFocus(Qt::OtherFocusReason);
    summary->scrollToTop();
}

loan::ScheduleInputs Dlg_Loan::shownLoan() const
{
    return {ImportePrestadoField()->text(), AnosField()->text(), InteresField()->text(),
            Popup_Period()->currentText(), Popup_InterestType()->currentText()};
}

bool Dlg_Loan::_ComputeCompute_Action()
{
    Compute(false);
    return false;
}

void Dlg_Loan::Interface_ShowStatus(const QString& text, bool error)
{
    if (error)
        seams::beep();
    CV_Status()->setBackdrop(error ? pictures::IconAlert() : pictures::IconNote());
    ST_Status()->setText(text);
}

void Dlg_Loan::ShowList(bool show)
{
    // The minimum height the window had before the list was cut off, restored when it shows again.
    static const char* const kFullMinimum = "vimbrel_fullMinimumHeight";
    if (show) {
        const QVariant minimum = property(kFullMinimum);
        if (minimum.isValid()) {
            setMinimumHeight(minimum.toInt());
            setProperty(kFullMinimum, QVariant());
        }
        resize(width(), static_cast<int>(std::clamp<qint64>(FullHeight, 0, std::numeric_limits<int>::max())));
        return;
    }
    const int top = qMax(0, LB_Payments()->mapTo(this, QPoint(0, 0)).y() - 1);
    if (minimumHeight() > top) {
        if (!property(kFullMinimum).isValid())
            setProperty(kFullMinimum, minimumHeight());
        setMinimumHeight(top);
    }
    resize(width(), top);
}

qint64 Dlg_Loan::Loan_getTerms(double amount, double periodicRate, double payment, qint64 timing)
{
    return loan::Loan_getTerms(amount, periodicRate, payment, timing);
}

double Dlg_Loan::Loan_GetTerm(double amount, double periodicRate, qint64 payments, qint64 timing)
{
    return loan::Loan_GetTerm(amount, periodicRate, payments, timing);
}

void Dlg_Loan::Repayment_GenerateList(double payment, qint64 payments, const QDate& start, double amount,
                                      double periodicRate)
{
    loan::ScheduleModel& model = scheduleModel(*this);
    std::vector<loan::ScheduleRow> rows =
        loan::generateSchedule(payment, payments, start, amount, periodicRate, TermsYear);
    // Numbered on from the rows already in the list.
    const qint64 first = model.rowCount();
    for (loan::ScheduleRow& row : rows)
        row.number += first;
    model.appendRows(rows, loan::ScheduleCellFormat(amountPattern(), QLocale()));
}

void Dlg_Loan::Repayment_AddToList(const QDate& date, double principal, double interest, double repayment,
                                   double balance)
{
    loan::ScheduleModel& model = scheduleModel(*this);
    loan::ScheduleRow row;
    row.number = model.rowCount() + 1;
    row.date = date;
    row.principal = principal;
    row.interest = interest;
    row.repayment = repayment;
    row.balance = balance;
    model.appendRow(row, loan::ScheduleCellFormat(amountPattern(), QLocale()));
}
