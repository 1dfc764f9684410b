// The loan window's two result lists: the summary's column alignment, the schedule's model, headings, row
// comparison and cell painting.

#include "ui/Dlg_Loan.h"

#include "app/RuntimeFault.h"
#include "loan/ListCellDelegate.h"
#include "loan/ScheduleModel.h"
#include "texts/Texts.h"
#include "ui/EventHub.h"
#include "ui/LayoutBuilder.h"
#include "ui/SharedHandlers.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPaintDevice>
#include <QPainter>
#include <QPointer>
#include <QTableView>

#include <limits>

namespace {

using Align = loan::ListCellDelegate::Alignment;

// Reuses the list's delegate when it is already a ListCellDelegate and otherwise installs a new
// one parented to the list, so both Opening handlers and any repeated call work on one delegate
// and keep the column settings made before.
loan::ListCellDelegate* cellDelegate(QTableView* list, layout::EventHub* hub)
{
    if (loan::ListCellDelegate* existing = loan::ListCellDelegate::of(list))
        return existing;
    auto* delegate = new loan::ListCellDelegate(list, hub);
    list->setItemDelegate(delegate);
    return delegate;
}

} // namespace

void Dlg_Loan::LB_Results_Opening(QTableView* list)
{
    // Summary layout: the label columns 0 and 2 stand right-aligned, and the figure columns 1 and
    // 3 line up on their decimal mark 30 pixels in from the column's right edge.
    loan::ListCellDelegate* cells = cellDelegate(list, m_events);
    cells->setColumnAlignment(0, Align::Right);
    cells->setColumnAlignment(2, Align::Right);
    cells->setColumnAlignment(1, Align::Decimal);
    cells->setColumnAlignment(3, Align::Decimal);
    cells->setColumnAlignmentOffset(1, -30);
    cells->setColumnAlignmentOffset(3, -30);
}

void Dlg_Loan::LB_Payments_Opening(QTableView* list)
{
    auto* model = new loan::ScheduleModel(list);
    QAbstractItemModel* previous = list->model();
    // setModel does not delete the old selection model, so it is taken before the swap and deleted
    // after it; the old model is deleted only when the list is its parent, so a model owned
    // elsewhere survives.
    QItemSelectionModel* previousSelection = list->selectionModel();
    list->setModel(model);
    delete previousSelection;
    if (previous && previous->parent() == list)
        delete previous;
    // The hub is held through a QPointer: once it is destroyed the comparator returns false
    // without calling it.
    model->setComparator([hub = QPointer<layout::EventHub>(m_events), list](qint64 row1, qint64 row2,
                                                                            qint64 column, qint64& result) {
        return hub && hub->rowComparison(list, row1, row2, column, result);
    });

    loan::ListCellDelegate* cells = cellDelegate(list, m_events);
    for (int column = 0; column < loan::kScheduleColumnCount; ++column)
        cells->setColumnAlignment(column, Align::Right);

    namespace ML = texts::Multilingua;
    // One heading per schedule column, in column order; the interest heading appears twice, and
    // the array's size must stay equal to kScheduleColumnCount.
    const QString headings[loan::kScheduleColumnCount] = {
        QStringLiteral("#/#"), texts::Dates::kDate(), ML::kAmortization(), ML::kInterest(),
        ML::kRepayment(),      ML::kBalance(),        ML::kInterest()};
    for (int column = 0; column < loan::kScheduleColumnCount; ++column)
        model->setHeading(column, headings[column]);

    // A click on a heading sorts by that column; the rows start in payment order under column 0's mark.
    QHeaderView* header = list->horizontalHeader();
    // The indicator is set before sorting is enabled, because enabling sorting sorts at once by
    // the indicator's column and order.
    header->setSortIndicator(0, Qt::AscendingOrder);
    list->setSortingEnabled(true);
    layout::applyColumnWidths(list);
}

bool Dlg_Loan::LB_Payments_RowComparison(QTableView* list, qint64 row1, qint64 row2, qint64 column,
                                         qint64& result)
{
    // A missing model or a row outside the model is thrown as a fault rather than answered with
    // false; true tells the caller that result holds the order.
    const loan::ScheduleModel* model = loan::ScheduleModel::of(list);
    if (!model)
        throw RuntimeFault(FaultKind::NilObject);
    const qint64 rows = model->rowCount();
    if (row1 < 0 || row1 >= rows || row2 < 0 || row2 >= rows)
        throw RuntimeFault(FaultKind::OutOfBounds);
    // The values behind the cells, so that no currency symbol, grouping or date form can upset the order.
    result = loan::ScheduleModel::compareValues(model->row(static_cast<int>(row1)),
                                                model->row(static_cast<int>(row2)), static_cast<int>(column));
    return true;
}

bool Dlg_Loan::LB_Payments_PaintCellText(QTableView* list, QPainter& g, qint64 row, qint64, qint64, qint64)
{
    // The delegate has already set its own pen; this one replaces it and false lets the delegate
    // draw the text with it.
    g.setPen(shared::stripedRowTextColour(list, row));
    return false;
}

bool Dlg_Loan::LB_Payments_PaintCellBackground(QTableView* list, QPainter& g, qint64 row, qint64)
{
    // Whatever this returns decides whether the delegate still draws the style's default panel
    // under the cell.
    return shared::paintStripedRowBackground(list, g, row);
}
