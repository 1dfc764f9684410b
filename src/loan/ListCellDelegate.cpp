#include "loan/ListCellDelegate.h"

#include "ui/EventHub.h"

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

ListCellDelegate::Column& ListCellDelegate::column(int c)
{
    if (static_cast<std::size_t>(c) >= m_columns.size())
        m_columns.resize(static_cast<std::size_t>(c) + 1);
    return m_columns[static_cast<std::size_t>(c)];
}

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
    qsizetype mark = text.indexOf(decimalMark);
    if (mark < 0)
        mark = text.size();
    return markX - metrics.horizontalAdvance(text.left(mark));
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
    if (!backgroundPainted) {
        QStyleOptionViewItem panel = opt;
        panel.text.clear();
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &panel, painter, opt.widget);
    }

    const QString text = opt.text;
    const QFontMetrics metrics(opt.font);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, opt.widget) + 1;
    // A row picture (the cell's decoration) stands at the cell's start at the list's icon size; the text
    // follows it.
    int textLeft = margin;
    if ((opt.features & QStyleOptionViewItem::HasDecoration) && !opt.icon.isNull()) {
        const QSize size = opt.decorationSize;
        inCell([&] {
            opt.icon.paint(painter, QRect(QPoint(margin, (local.height() - size.height()) / 2), size));
            return true;
        });
        textLeft += size.width() + margin;
    }
    const int available = qMax(0, local.width() - textLeft - margin);
    const Alignment alignment = columnAlignment(index.column());
    QString shown = text;
    int x = textLeft;
    if (alignment == Alignment::Decimal) {
        const QString mark = QLocale().decimalPoint();
        const int markX = local.width() + columnAlignmentOffset(index.column());
        x = qMax(textLeft, decimalTextLeft(text, mark.isEmpty() ? QChar(u'.') : mark.at(0), metrics, markX));
    } else {
        shown = metrics.elidedText(text, Qt::ElideRight, available);
        const int width = metrics.horizontalAdvance(shown);
        Qt::Alignment horizontal = opt.displayAlignment & Qt::AlignHorizontal_Mask;
        if (alignment == Alignment::Left)
            horizontal = Qt::AlignLeft;
        else if (alignment == Alignment::Center)
            horizontal = Qt::AlignHCenter;
        else if (alignment == Alignment::Right)
            horizontal = Qt::AlignRight;
        horizontal = QStyle::visualAlignment(opt.direction, horizontal) & Qt::AlignHorizontal_Mask;
        if (horizontal & Qt::AlignRight)
            x = textLeft + available - width;
        else if (horizontal & Qt::AlignHCenter)
            x = textLeft + (available - width) / 2;
    }
    const int baseline = (local.height() - metrics.height()) / 2 + metrics.ascent();

    inCell([&] {
        const bool selected = opt.state & QStyle::State_Selected;
        painter->setFont(opt.font);
        painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        if (m_hub && m_hub->paintCellText(m_list, *painter, row, col, x, baseline))
            return true;
        painter->drawText(QPoint(x, baseline), shown);
        return true;
    });
}

} // namespace loan
