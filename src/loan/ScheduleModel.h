#pragma once
// The repayment schedule as the loan window's schedule list shows it. The model keeps each row's values and the
// format of the computation that made them, and makes the seven cell texts when the view (or a reader) asks.
// Sorting compares the values, never the texts, and reorders the rows themselves: the row order is the display
// order, which is what printing and the exports read through scheduleDisplayCells().

#include "loan/LoanEngine.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QTableView;

namespace loan {

inline constexpr int kScheduleColumnCount = ScheduleCellFormat::kColumnCount;
using ScheduleCells = std::array<QString, kScheduleColumnCount>;

// The loan as the computation that made the rows read it from the window: the texts of the amount, years and
// rate fields and of the selected payment frequency and interest type. The outputs describe the rows with these,
// whatever the fields hold now.
struct ScheduleInputs {
    QString amountText;
    QString yearsText;
    QString rateText;
    QString frequencyText;
    QString interestTypeText;
};

class ScheduleModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The value behind a cell: a double (number, amounts, share) or a QDate (column 1).
    static constexpr int ValueRole = Qt::UserRole;

    // Compares the rows at two display positions in a column: result -1, 0 or 1; false when it declines (the
    // model then compares the values itself).
    using Comparator = std::function<bool(qint64 row1, qint64 row2, qint64 column, qint64& result)>;

    explicit ScheduleModel(QObject* parent = nullptr);

    // Replaces every row; the texts are made with format. inputs describes the loan the rows were computed from.
    void setRows(std::vector<ScheduleRow> rows, const ScheduleCellFormat& format,
                 std::optional<ScheduleInputs> inputs = std::nullopt);
    // Appends rows at the end; an empty model takes format for the rows that follow (and describes no loan).
    void appendRows(const std::vector<ScheduleRow>& rows, const ScheduleCellFormat& format);
    void appendRow(const ScheduleRow& row, const ScheduleCellFormat& format) { appendRows({row}, format); }
    // Removes every row, and with them the loan they describe; the headings stay.
    void clear();

    // The loan the rows were computed from; nothing while the model holds no computed rows.
    const std::optional<ScheduleInputs>& inputs() const { return m_inputs; }

    void setHeading(int column, const QString& text);
    QString heading(int column) const;
    ScheduleCells headings() const;

    // Rows in display order.
    const ScheduleRow& row(int displayRow) const { return m_rows.at(static_cast<std::size_t>(displayRow)); }
    const std::vector<ScheduleRow>& rows() const { return m_rows; }
    QString cell(int displayRow, int column) const;
    ScheduleCells cells(int displayRow) const;
    QList<ScheduleCells> displayCells() const;
    // The rows' seven cell texts made one row at a time, from a copy of the rows as they are now.
    std::function<ScheduleCells(int displayRow)> cellMaker() const;

    // -1, 0 or 1 as the first row's value in the column is below, equal to or above the second's. Dates compare
    // by calendar day (an invalid date comes first), the other columns as numbers (NaN comes first).
    static int compareValues(const ScheduleRow& a, const ScheduleRow& b, int column);
    // The comparison the list uses while it sorts (the window's row comparison).
    void setComparator(Comparator comparator) { m_comparator = std::move(comparator); }

    // The schedule model of a list, or nullptr.
    static ScheduleModel* of(const QTableView* list);

    // QAbstractItemModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    // Stable: rows that compare equal keep their order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    std::vector<ScheduleRow> m_rows;
    ScheduleCellFormat m_format;
    ScheduleCells m_headings;
    std::optional<ScheduleInputs> m_inputs;
    Comparator m_comparator;
};

// What printing and the exports read from a schedule list: its headings and every row's seven cell texts in the
// order the list shows them. Any model of seven columns will do; its display texts are read as they stand.
ScheduleCells scheduleHeadings(const QTableView* list);
QList<ScheduleCells> scheduleDisplayCells(const QTableView* list);

} // namespace loan
