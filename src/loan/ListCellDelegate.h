#pragma once
// Draws the cells of the loan window's lists: each column's own alignment (left, centre, right, or on the
// decimal mark at an offset from the column's right edge), and the window's cell painting handlers for the list
// (background first, then the text colour or the whole text), as the window's event hub has them bound. A text
// too wide for its cell is drawn in a smaller size of the font, or cut with a visible mark (FigureFit.h), never
// clipped into another figure.

#include <QFont>
#include <QPointer>
#include <QStyledItemDelegate>

#include <vector>

class QTableView;
namespace layout {
class EventHub;
}

namespace loan {

class ListCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum class Alignment { Default, Left, Center, Right, Decimal };

    // Parented to the list; the hub is asked for the list's paint handlers at every cell.
    ListCellDelegate(QTableView* list, layout::EventHub* hub);

    void setColumnAlignment(int column, Alignment alignment);
    Alignment columnAlignment(int column) const;
    // Pixels from the column's right edge to the decimal mark (negative: inward), for decimal alignment.
    void setColumnAlignmentOffset(int column, int offset);
    int columnAlignmentOffset(int column) const;

    // Left edge of a text aligned on its decimal mark (the text's end when it has none) at markX.
    static int decimalTextLeft(const QString& text, QChar decimalMark, const QFontMetrics& metrics, int markX);

    // How a cell's text is drawn in a cell `width` wide that keeps `margin` free on each side: the font, the text
    // shown (whole, or its start and the cut mark) and its left edge. `alignment` is the item's own, for
    // columns of the default alignment.
    struct CellText {
        QFont font;
        QString shown;
        int x = 0;
    };
    CellText cellText(int column, const QString& text, const QFont& font, int width, int margin,
                      Qt::Alignment alignment, Qt::LayoutDirection direction) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The delegate of a list, or nullptr.
    static ListCellDelegate* of(const QTableView* list);

private:
    struct Column {
        Alignment alignment = Alignment::Default;
        int offset = 0;
    };
    Column& column(int c);
    Column columnAt(int c) const;

    QTableView* m_list;
    QPointer<layout::EventHub> m_hub;
    std::vector<Column> m_columns;
};

} // namespace loan
