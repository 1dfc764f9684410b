/*
 * Paints each list cell in the cell's own coordinates, in three passes: the background from the
 * hub's handler or else the style's item panel, then the item's decoration, then the text. Where
 * the text goes comes from cellText, which applies the column's alignment and chooses a font size
 * through FigureFit. The hub's text handler may draw the text itself. Per-column alignment and
 * decimal offset live in a vector that grows only when a column is set. Unset columns read as
 * Default with offset 0.
 */
#include "loan/ListCellDelegate.h"

#include "ui/EventHub.h"
#include "ui/FigureFit.h"

#include <QApplication>
#include <QLocale>
#include <QPainter>
#include <QTableView>

namespace loan {

ListCellDelegate::ListCellDelegate(QTableView* list, layout::EventHub* hub)
    : QStyledItemDelegate(list), m_list(list), m_hub(hub)
{
}

ListCellDelegate* ListCellDelegate::of(const QTableView* list)
{
    return list ? qobject_cast<ListCellDelegate*>(list->itemDelegate()) : nullptr;
}

// Grows the vector up to column c, so any non-negative column can be set; the columns passed over
// keep Default and 0.
ListCellDelegate::Column& ListCellDelegate::column(int c)
{
    if (static_cast<std::size_t>(c) >= m_columns.size())
        m_columns.resize(static_cast<std::size_t>(c) + 1);
    return m_columns[static_cast<std::size_t>(c)];
}

// The const reader never grows the vector; a negative or unset column gives Default alignment and
// offset 0.
ListCellDelegate::Column ListCellDelegate::columnAt(int c) const
{
    return c >= 0 && static_cast<std::size_t>(c) < m_columns.size() ? m_columns[static_cast<std::size_t>(c)]
                                                                     : Column{};
}

void ListCellDelegate::setColumnAlignment(int c, Alignment alignment)
{
    if (c >= 0)
        column(c).alignment = alignment;
}

ListCellDelegate::Alignment ListCellDelegate::columnAlignment(int c) const
{
    return columnAt(c).alignment;
}

void ListCellDelegate::setColumnAlignmentOffset(int c, int offset)
{
    if (c >= 0)
        column(c).offset = offset;
}

int ListCellDelegate::columnAlignmentOffset(int c) const
{
    return columnAt(c).offset;
}

int ListCellDelegate::decimalTextLeft(const QString& text, QChar decimalMark, const QFontMetrics& metrics,
                                      int markX)
{
    // With '.' as mark, "1,234.50" gets markX minus the width of "1,234". Text with no mark is
    // measured whole, so it ends at markX.
    qsizetype mark = text.indexOf(decimalMark);
    if (mark < 0)
        mark = text.size();
    return markX - metrics.horizontalAdvance(text.left(mark));
}

ListCellDelegate::CellText ListCellDelegate::cellText(int column, const QString& text, const QFont& font, int width,
                                                      int margin, Qt::Alignment alignment,
                                                      Qt::LayoutDirection direction) const
{
    const int available = qMax(0, width - 2 * margin);
    const Alignment own = columnAlignment(column);
    const QString mark = QLocale().decimalPoint();
    const QChar decimalMark = mark.isEmpty() ? QChar(u'.') : mark.at(0);
    // markX is measured from the cell's left edge: a width of 200 with an offset of -30 puts the
    // mark at x 170.
    const int markX = width + columnAlignmentOffset(column);
    // The left edge of the whole text in a font of these metrics. A text on its decimal mark that would reach
    // past the cell's end (a percent sign after it) moves in as far as it must.
    const auto leftEdge = [&](const QFontMetrics& m) {
        if (own == Alignment::Decimal) {
            const int left = decimalTextLeft(text, decimalMark, m, markX);
            // Margin 3, width 100 (available 94), text 60 wide, mark-based left 50: min(50, 3 + 94
            // - 60 = 37) gives 37, so the text moves in to end at the margin. The outer qMax keeps
            // it from starting before the left margin.
            return qMax(margin, qMin(left, margin + available - m.horizontalAdvance(text)));
        }
        Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
        if (own == Alignment::Left)
            horizontal = Qt::AlignLeft;
        else if (own == Alignment::Center)
            horizontal = Qt::AlignHCenter;
        else if (own == Alignment::Right)
            horizontal = Qt::AlignRight;
        // visualAlignment swaps left and right in a right-to-left layout before the edge is worked
        // out.
        horizontal = QStyle::visualAlignment(direction, horizontal) & Qt::AlignHorizontal_Mask;
        const int used = m.horizontalAdvance(text);
        if (horizontal & Qt::AlignRight)
            return margin + available - used;
        if (horizontal & Qt::AlignHCenter)
            return margin + (available - used) / 2;
        return margin;
    };
    const std::optional<QFont> fitted =
        figures::shrinkToFit(font, [&](const QFontMetrics& m) {
            return figures::fitsWithin(text, figures::measureWith(m), available);
        });
    if (fitted)
        return {*fitted, text, leftEdge(QFontMetrics(*fitted))};
    // Not even the smallest size holds it: its start, and the mark that tells it goes on.
    const QFont small = figures::smallest(font);
    // Left edge at the margin whatever the column's alignment, since the cut text fills the
    // available width.
    return {small, figures::cutToFit(text, QFontMetrics(small), available), margin};
}

void ListCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QRect cell = opt.rect;
    const QRect local(QPoint(0, 0), cell.size());
    const qint64 row = index.row();
    const qint64 col = index.column();
    QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();

    // The handlers draw in the cell's own coordinates, from (0, 0).
    const auto inCell = [&](auto&& draw) {
        painter->save();
        painter->translate(cell.topLeft());
        painter->setClipRect(local);
        const bool done = draw();
        painter->restore();
        return done;
    };

    const bool backgroundPainted =
        inCell([&] { return m_hub && m_hub->paintCellBackground(m_list, *painter, row, col); });
    // Only a background handler that returns true replaces the style's panel; the panel is drawn
    // without text, which the last pass draws.
    if (!backgroundPainted) {
        QStyleOptionViewItem panel = opt;
        panel.text.clear();
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &panel, painter, opt.widget);
    }

    // One pixel more than the style's focus frame margin, kept free on both sides of the text.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, opt.widget) + 1;
    // A row picture (the cell's decoration) stands at the cell's start at the list's icon size; the text
    // follows it.
    int indent = 0;
    if ((opt.features & QStyleOptionViewItem::HasDecoration) && !opt.icon.isNull()) {
        const QSize size = opt.decorationSize;
        inCell([&] {
            opt.icon.paint(painter, QRect(QPoint(margin, (local.height() - size.height()) / 2), size));
            return true;
        });
        indent = size.width() + margin;
    }
    // The text is laid out in the width left after the decoration, then shifted right by that
    // indent.
    CellText placed = cellText(index.column(), opt.text, opt.font, local.width() - indent, margin,
                               opt.displayAlignment, opt.direction);
    placed.x += indent;
    const QFontMetrics metrics(placed.font);
    // Centres the font's height in the cell and draws on the baseline below that top.
    const int baseline = (local.height() - metrics.height()) / 2 + metrics.ascent();

    inCell([&] {
        const bool selected = opt.state & QStyle::State_Selected;
        painter->setFont(placed.font);
        // The default pen is set before the text handler runs, so a handler can change only the
        // colour and return false to leave the drawing here.
        painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        if (m_hub && m_hub->paintCellText(m_list, *painter, row, col, placed.x, baseline))
            return true;
        painter->drawText(QPoint(placed.x, baseline), placed.shown);
        return true;
    });
}

} // namespace loan
