#pragma once
// A page's tables as the rewriter (HtmlSanitiser.cpp) writes them: where each cell stands in its table's grid, the
// columns and rows it spans, and the order in which a table's parts are written.

#include "network/HtmlTree.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <limits>
#include <utility>
#include <vector>

namespace htmlsanitiser::tables {

// The row spans of the HTML standard: 65534 rows at most, 0 to the end of the row group.
inline constexpr int kMaxRowSpan = 65534;
inline constexpr int kToGroupEnd = std::numeric_limits<int>::max();

// The columns a cell asks to span.
int colspanOf(const xmlNode* cell);
// The rows a cell asks to span, as a browser reads rowspan: kToGroupEnd for 0, 1 without a number or for a negative
// one.
int rowspanOf(const xmlNode* cell);

// The slots a table's cells take, row by row, as the HTML standard's table model places them: a cell takes the first
// column from its row's place on that no row span from the rows above takes, and a row span reaches down to the end of
// its row group at most. Where a cell's columns meet a row span from above (the standard lets the two overlap, a
// QTextTable cannot), that span ends in the row above the cell, so that both show their text. The writer and its
// look ahead place a table's cells with it alike, so that what the writer writes is the grid QTextDocument makes.
class SlotGrid {
public:
    struct Span {
        int row = 0;
        int column = 0;
        int columns = 1;
        int end = 0; // the row after its last
    };

    void startRow() { ++m_row; }
    // The first column at or after from that no row span from above takes in the current row.
    int freeColumn(int from) const
    {
        int column = from;
        while (column < int(m_end.size()) && m_end[std::size_t(column)] > m_row)
            column += m_spans[std::size_t(m_by[std::size_t(column)])].columns -
                      (column - m_spans[std::size_t(m_by[std::size_t(column)])].column);
        return column;
    }
    // A cell placed in the current row at column (a free one), over columns and rows (kToGroupEnd: to the group's end).
    // Answers its place among the group's spans, or -1 where it spans one row.
    int place(int column, int columns, int rows)
    {
        const std::size_t last = std::size_t(column + columns);
        if (m_end.size() < last) {
            m_end.resize(last, 0);
            m_by.resize(last, -1);
        }
        for (std::size_t at = std::size_t(column); at < last; ++at)
            if (m_end[at] > m_row)
                endAbove(m_by[at]);
        if (rows <= 1)
            return -1;
        const int end = rows == kToGroupEnd || rows > kToGroupEnd - m_row ? kToGroupEnd : m_row + rows;
        m_spans.push_back({m_row, column, columns, end});
        const int index = int(m_spans.size()) - 1;
        for (std::size_t at = std::size_t(column); at < last; ++at) {
            m_end[at] = end;
            m_by[at] = index;
        }
        return index;
    }
    // Ends the row group at the last row started: the spans that reach past it end there. Answers the group's spans.
    // Only the columns the group's spans took are cleared: a table of a thousand columns may end a group at every
    // few tags.
    std::vector<Span> endGroup()
    {
        for (Span& span : m_spans) {
            span.end = std::min(span.end, m_row + 1);
            for (int at = span.column; at < span.column + span.columns; ++at) {
                m_end[std::size_t(at)] = 0;
                m_by[std::size_t(at)] = -1;
            }
        }
        return std::exchange(m_spans, {});
    }

private:
    // The span ends in the row above the current one.
    void endAbove(int index)
    {
        Span& span = m_spans[std::size_t(index)];
        span.end = m_row;
        for (int at = span.column; at < span.column + span.columns; ++at)
            m_end[std::size_t(at)] = m_row;
    }

    int m_row = -1;
    std::vector<int> m_end; // of each column: the row after the last that a row span takes
    std::vector<int> m_by;  // of each column: the span that takes it
    std::vector<Span> m_spans; // of the current row group
};

// The columns and rows each spanning cell of a table may take, as its table gives them room: read ahead once, when the
// table opens (lookAhead), as far as the rows that fill the cell bound (the writer writes no more of them). A cell not
// named keeps its own spans.
struct CellSpans {
    QHash<const xmlNode*, int> columns;
    QHash<const xmlNode*, int> rows;
};
// inForeign: the table stands in a drawing or formula. pace (when given) counts the walk over its rows, which ends
// where pace says so.
void lookAhead(const xmlNode* table, bool inForeign, CellSpans& spans, tree::Pace* pace = nullptr);

// The grids of the tables being written, innermost last: where QTextDocument places each cell, and where the writer
// wrote the rows each row span asks for. A span is written before the writer knows where its table ends (a cut, rows
// the look ahead did not see), so one written longer than its table's rows turned out is corrected once the page is
// written, in one pass over it.
class WrittenTables {
public:
    void openTable() { m_grids.emplace_back(); }
    // Its spans end with the rows written, however the table ends: at its end or at a cut.
    void closeTable()
    {
        endRowGroup();
        m_grids.pop_back();
    }
    void startRow() { m_grids.back().model.startRow(); }
    // The first column at or after from that no row span from above takes in the innermost table's current row.
    int freeColumn(int from) const { return m_grids.back().model.freeColumn(from); }
    // A cell of the innermost table placed at column over columns, rows rows down (its rowspan's digits written at
    // digitsAt, as long as rows is more than one).
    void place(int column, int columns, int rows, qsizetype digitsAt);
    // The spans of the innermost table's row group end with its rows written.
    void endRowGroup();
    // The page written, each row span that reached past its rows written as long as they are.
    QString corrected(QString page);

private:
    struct Written {
        qsizetype at = 0; // of the digits
        int digits = 0;
        int rows = 0;
    };
    struct Grid {
        SlotGrid model;
        std::vector<Written> written; // by the span's place in the row group
    };
    std::vector<Grid> m_grids;
    std::vector<Written> m_corrections; // the rows each span should have been written with
};

// The order in which the page's nodes are written: the page's own, but that a table is drawn as a browser draws it
// whatever the order of its parts in the page: its captions above it, its first head (thead) first and its first foot
// (tfoot) last, where pages written for HTML 4 put the foot before the body. Its other parts stay in place. A caption
// or head that libxml2 leaves inside a row or cell counts as well: a browser's parser ends the cell and row there.
// Where libxml2 nests in such a part what a browser's parser would end it at (rows in a caption, a body in a foot,
// behind markup it cannot place), the part holds more than a browser draws there: the table keeps the page's order.
class Order {
public:
    // pace (when given) counts the walks over a table's parts, which end where pace says so.
    explicit Order(tree::Pace* pace = nullptr) : m_pace(pace) {}

    // The node to write where the walk comes to node: a table's first caption before the table.
    const xmlNode* arrive(const xmlNode* node);
    // The first of node's children to write, in a browser's order.
    const xmlNode* firstChild(const xmlNode* node);
    const xmlNode* next(const xmlNode* node) const;
    const xmlNode* parent(const xmlNode* node) const { return m_parent.value(node, node->parent); }
    bool isCaption(const xmlNode* node) const { return m_captions.contains(node); }

private:
    // node, or the first sibling after it that is not written elsewhere.
    const xmlNode* shown(const xmlNode* node) const;

    tree::Pace* m_pace;
    QSet<const xmlNode*> m_arrived;  // tables whose captions are written before them
    QSet<const xmlNode*> m_moved;    // parts of tables written elsewhere than in the page's order
    QSet<const xmlNode*> m_captions; // of them, captions written before their tables
    QHash<const xmlNode*, std::pair<const xmlNode*, const xmlNode*>> m_parts; // a table's head and foot moved
    QHash<const xmlNode*, const xmlNode*> m_next;   // where it differs from the page's order
    QHash<const xmlNode*, const xmlNode*> m_parent; // where it differs from the page's: of the parts moved
};

} // namespace htmlsanitiser::tables
