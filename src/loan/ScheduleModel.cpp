/*
 * Keeps the schedule's rows in display order behind a table view and turns each row into cell text
 * on demand through the stored format. setRows replaces everything and is the only call that
 * attaches loan inputs, and every path that leaves the model empty drops them. Sorting reorders
 * m_rows itself and remaps the view's persistent indexes, so rows, cells and displayCells follow
 * the sorted order. The free functions read a list through this model when it has one, or else
 * through its plain display texts.
 */
#include "loan/ScheduleModel.h"

#include <QDate>
#include <QTableView>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace loan {

namespace {

double share(const ScheduleRow& row)
{
    // As the cell shows it: a row that repays nothing has no interest in it either.
    return row.repayment != 0 ? row.interest / row.repayment : 0.0;
}

// Column 1 (the date) and any column past 6 give 0; compareValues and data() deal with the date
// before they call this.
double numberValue(const ScheduleRow& row, int column)
{
    switch (column) {
    case 0: return static_cast<double>(row.number);
    case 2: return row.principal;
    case 3: return row.interest;
    case 4: return row.repayment;
    case 5: return row.balance;
    case 6: return share(row);
    default: return 0;
    }
}

// Uses only operator<, so it serves QDate, bool and double alike.
template <class T> int threeWay(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

// This format only serves an empty model; setRows and the first appendRows into an empty model
// replace it.
ScheduleModel::ScheduleModel(QObject* parent)
    : QAbstractTableModel(parent), m_format(QStringLiteral("-###,###,##0.00"), QLocale())
{
}

ScheduleModel* ScheduleModel::of(const QTableView* list)
{
    return list ? qobject_cast<ScheduleModel*>(list->model()) : nullptr;
}

void ScheduleModel::setRows(std::vector<ScheduleRow> rows, const ScheduleCellFormat& format,
                            std::optional<ScheduleInputs> inputs)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_format = format;
    // Inputs that describe no rows are dropped, so inputs() is empty whenever the model is.
    m_inputs = m_rows.empty() ? std::nullopt : std::move(inputs);
    endResetModel();
}

void ScheduleModel::appendRows(const std::vector<ScheduleRow>& rows, const ScheduleCellFormat& format)
{
    if (rows.empty())
        return;
    const int at = static_cast<int>(m_rows.size());
    // Only the first rows put into an empty model set the format. Rows appended after that are
    // shown with the format already held, whatever format is passed.
    if (at == 0) {
        m_format = format;
        m_inputs.reset();
    }
    beginInsertRows(QModelIndex(), at, at + static_cast<int>(rows.size()) - 1);
    m_rows.insert(m_rows.end(), rows.begin(), rows.end());
    endInsertRows();
}

void ScheduleModel::clear()
{
    // The inputs are dropped even when there are no rows, but a reset is only signalled when rows
    // actually go.
    m_inputs.reset();
    if (m_rows.empty())
        return;
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void ScheduleModel::setHeading(int column, const QString& text)
{
    setHeaderData(column, Qt::Horizontal, text);
}

QString ScheduleModel::heading(int column) const
{
    if (column < 0 || column >= kScheduleColumnCount)
        return QString();
    return m_headings[static_cast<std::size_t>(column)];
}

ScheduleCells ScheduleModel::headings() const
{
    return m_headings;
}

QString ScheduleModel::cell(int displayRow, int column) const
{
    return m_format.cell(row(displayRow), column);
}

ScheduleCells ScheduleModel::cells(int displayRow) const
{
    return m_format.cells(row(displayRow));
}

QList<ScheduleCells> ScheduleModel::displayCells() const
{
    QList<ScheduleCells> out;
    out.reserve(static_cast<qsizetype>(m_rows.size()));
    for (const ScheduleRow& r : m_rows)
        out.append(m_format.cells(r));
    return out;
}

std::function<ScheduleCells(int displayRow)> ScheduleModel::cellMaker() const
{
    return [rows = m_rows, format = m_format](int displayRow) {
        // Reads from the copies taken when it was made, so later sorts or resets do not change its
        // output. A row past the copied count makes at() throw.
        return format.cells(rows.at(static_cast<std::size_t>(displayRow)));
    };
}

int ScheduleModel::compareValues(const ScheduleRow& a, const ScheduleRow& b, int column)
{
    if (column == 1) {
        // An invalid date sorts before any valid one.
        if (a.date.isValid() != b.date.isValid())
            return a.date.isValid() ? 1 : -1;
        return threeWay(a.date, b.date);
    }
    const double x = numberValue(a, column);
    const double y = numberValue(b, column);
    // A NaN maps to false and a number to true, so NaN comes first. For example, x NaN and y 3
    // gives threeWay(false, true) = -1, and two NaNs compare equal.
    if (std::isnan(x) || std::isnan(y))
        return threeWay(!std::isnan(x), !std::isnan(y));
    return threeWay(x, y);
}

int ScheduleModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ScheduleModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kScheduleColumnCount;
}

QVariant ScheduleModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return cell(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    case ValueRole:
        if (index.column() == 1)
            return row(index.row()).date;
        return numberValue(row(index.row()), index.column());
    default:
        return {};
    }
}

QVariant ScheduleModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= kScheduleColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
        return m_headings[static_cast<std::size_t>(section)];
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    default:
        return {};
    }
}

bool ScheduleModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    if (orientation != Qt::Horizontal || section < 0 || section >= kScheduleColumnCount ||
        (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    QString& text = m_headings[static_cast<std::size_t>(section)];
    const QString next = value.toString();
    // The signal goes out only on a real change, but an unchanged text still counts as accepted.
    if (text != next) {
        text = next;
        emit headerDataChanged(Qt::Horizontal, section, section);
    }
    return true;
}

bool ScheduleModel::removeRows(int row, int count, const QModelIndex& parent)
{
    // A range past the end is refused as a whole, not clipped. A count of 0 inside the range
    // succeeds without any signal.
    if (parent.isValid() || row < 0 || count < 0 || row + count > rowCount())
        return false;
    if (count == 0)
        return true;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    m_rows.erase(m_rows.begin() + row, m_rows.begin() + row + count);
    if (m_rows.empty())
        m_inputs.reset();
    endRemoveRows();
    return true;
}

void ScheduleModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= kScheduleColumnCount || m_rows.size() < 2)
        return;
    const QList<QPersistentModelIndex> parents;
    emit layoutAboutToBeChanged(parents, QAbstractItemModel::VerticalSortHint);

    // Positions are compared as they stand before the sort, so the comparator sees a fixed list throughout.
    std::vector<int> positions(m_rows.size());
    std::iota(positions.begin(), positions.end(), 0);
    // The comparator gets the rows' indexes from before the sort, since m_rows is only replaced
    // afterwards. When it declines, or none is set, compareValues decides.
    const auto compare = [&](int a, int b) {
        qint64 result = 0;
        if (!(m_comparator && m_comparator(a, b, column, result)))
            result = compareValues(m_rows[static_cast<std::size_t>(a)], m_rows[static_cast<std::size_t>(b)],
                                   column);
        // Descending order asks for result > 0 instead of reversing the ascending order, so rows
        // that compare equal keep their order in both directions.
        return order == Qt::AscendingOrder ? result < 0 : result > 0;
    };
    std::stable_sort(positions.begin(), positions.end(), compare);

    std::vector<ScheduleRow> sorted;
    sorted.reserve(m_rows.size());
    // newPosition maps each old index to its new one. Values 5, 3, 5 sorted ascending give
    // positions 1, 0, 2, and newPosition is then 1, 0, 2 as well.
    std::vector<int> newPosition(m_rows.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        sorted.push_back(m_rows[static_cast<std::size_t>(positions[i])]);
        newPosition[static_cast<std::size_t>(positions[i])] = static_cast<int>(i);
    }
    m_rows = std::move(sorted);

    // Persistent indexes still point at pre-sort rows, so each one is moved to its row's new
    // position, which keeps the view's selection on the same schedule rows.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before)
        after.append(this->index(newPosition[static_cast<std::size_t>(index.row())], index.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged(parents, QAbstractItemModel::VerticalSortHint);
}

ScheduleCells scheduleHeadings(const QTableView* list)
{
    ScheduleCells out;
    if (const ScheduleModel* model = ScheduleModel::of(list))
        return model->headings();
    // Another model gives up to seven header texts; any column it lacks stays an empty string.
    if (const QAbstractItemModel* model = list ? list->model() : nullptr)
        for (int c = 0; c < kScheduleColumnCount && c < model->columnCount(); ++c)
            out[static_cast<std::size_t>(c)] = model->headerData(c, Qt::Horizontal).toString();
    return out;
}

QList<ScheduleCells> scheduleDisplayCells(const QTableView* list)
{
    if (const ScheduleModel* model = ScheduleModel::of(list))
        return model->displayCells();
    QList<ScheduleCells> out;
    const QAbstractItemModel* model = list ? list->model() : nullptr;
    if (!model)
        return out;
    const int rows = model->rowCount();
    // Only the first seven columns are read, and a narrower model leaves the rest of each row's
    // cells empty.
    const int columns = std::min(model->columnCount(), kScheduleColumnCount);
    out.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        ScheduleCells cells;
        for (int c = 0; c < columns; ++c)
            cells[static_cast<std::size_t>(c)] = model->index(r, c).data().toString();
        out.append(cells);
    }
    return out;
}

} // namespace loan
