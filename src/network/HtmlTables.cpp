#include "network/HtmlTables.h"

#include "network/HtmlSanitiser.h"

#include <algorithm>

namespace htmlsanitiser::tables {

using namespace tree;

int colspanOf(const xmlNode* cell)
{
    const auto colspan = attribute(cell, "colspan");
    return colspan ? std::clamp(colspan->toInt(), 1, kMaxRowCells) : 1;
}

int rowspanOf(const xmlNode* cell)
{
    const auto rowspan = integerAttribute(cell, "rowspan");
    if (!rowspan || *rowspan < 0)
        return 1;
    return *rowspan == 0 ? kToGroupEnd : int(std::min<qint64>(*rowspan, kMaxRowSpan));
}

// A browser gives no room to a column in which no cell starts: a heading that spans "all" columns of a table of two
// spans two. So a cell spans only the columns in which a cell of its table starts, as far as its own span reaches. The
// table's rows are read ahead once, when it opens, each cell where the table model places it (SlotGrid), with the
// rows it spans in its row group; what the writer then places elsewhere keeps its own spans, which the row and the
// rows written bound as any other.
void lookAhead(const xmlNode* table, bool inForeign, CellSpans& into, Pace* pace)
{
    struct Spanning {
        const xmlNode* cell;
        int first;
        int end;
    };
    std::vector<bool> starts(std::size_t(kMaxRowCells), false); // the columns in which a cell starts
    std::vector<Spanning> spanning;
    std::vector<const xmlNode*> rowSpanning; // of the row group, by its place among the group's spans
    SlotGrid model;
    const auto endGroup = [&] {
        const std::vector<SlotGrid::Span> spans = model.endGroup();
        for (std::size_t i = 0; i < spans.size(); ++i)
            into.rows.insert(rowSpanning[i], spans[i].end - spans[i].row);
        rowSpanning.clear();
    };
    // The grid's slots so far, every row as wide as the widest: past the cell bound no row is written.
    qint64 rows = 0;
    int widest = 0;
    // Rows and cells stand in the table and the row, or in elements that are unwrapped (thead, tbody, ...).
    const auto within = [inForeign, pace](const xmlNode* node) {
        const Kind kind = kindOf(node);
        return kind == Kind::Unwrap && !isHidden(node, kind, inForeign, pace);
    };
    const auto shown = [inForeign, pace](const xmlNode* node) {
        return !isHidden(node, kindOf(node), inForeign, pace);
    };
    const auto isGroup = [](const xmlNode* node) { return named(node, {"thead", "tbody", "tfoot"}); };
    int column = 0;
    // A cell in the current row, at the first free column from where the row has come to.
    const auto place = [&](const xmlNode* cell) {
        if (column >= kMaxRowCells || !shown(cell))
            return;
        column = model.freeColumn(column);
        if (column >= kMaxRowCells)
            return;
        const int span = std::min(colspanOf(cell), kMaxRowCells - column);
        starts[std::size_t(column)] = true;
        if (span > 1)
            spanning.push_back({cell, column, column + span});
        if (model.place(column, span, rowspanOf(cell)) >= 0)
            rowSpanning.push_back(cell);
        column += span;
        widest = std::max(widest, column);
    };
    const auto cells = [&](const xmlNode* row) {
        model.startRow();
        ++rows;
        column = 0;
        forEachElement(row, [&](const xmlNode* cell) {
            if (column >= kMaxRowCells)
                return false;
            if (!named(cell, {"td", "th"}))
                return within(cell);
            place(cell);
            return false;
        }, pace);
    };
    // Cells that stand in no row share one, as the writer writes them: from the first such cell to the next row or the
    // group's end.
    bool inLooseRow = false;
    // The walk of forEachElement, told also where it leaves a row group: the writer ends the group there as well.
    const xmlNode* node = table->children;
    while (node != nullptr && rows * widest <= kMaxCells) {
        if (pace && pace->spend(Pace::kNodeUnits))
            return;
        bool into = false;
        if (node->type == XML_ELEMENT_NODE) {
            if (named(node, {"tr"})) {
                inLooseRow = false;
                if (shown(node))
                    cells(node);
            } else if (named(node, {"td", "th"})) {
                if (!std::exchange(inLooseRow, true)) {
                    model.startRow();
                    ++rows;
                    column = 0;
                }
                place(node);
            } else if (within(node)) {
                into = true;
                if (isGroup(node)) {
                    endGroup();
                    inLooseRow = false;
                }
            }
        }
        if (into && node->children != nullptr) {
            node = node->children;
            continue;
        }
        while (node != table && node->next == nullptr) {
            node = node->parent;
            if (node != table && isGroup(node)) {
                endGroup();
                inLooseRow = false;
            }
        }
        node = node == table ? nullptr : node->next;
    }
    endGroup();
    if (spanning.empty())
        return;
    // The columns a cell starts in before each column, so that a span's are counted at once; no span reaches past the
    // widest row.
    std::vector<int> before(std::size_t(widest) + 1, 0);
    for (std::size_t column = 0; column < std::size_t(widest); ++column)
        before[column + 1] = before[column] + (starts[column] ? 1 : 0);
    for (const Spanning& s : spanning)
        into.columns.insert(s.cell, before[std::size_t(s.end)] - before[std::size_t(s.first)]);
}

void WrittenTables::place(int column, int columns, int rows, qsizetype digitsAt)
{
    Grid& grid = m_grids.back();
    if (grid.model.place(column, columns, rows) >= 0)
        grid.written.push_back({digitsAt, int(QString::number(rows).size()), rows});
}

void WrittenTables::endRowGroup()
{
    Grid& grid = m_grids.back();
    const std::vector<SlotGrid::Span> spans = grid.model.endGroup();
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const Written& written = grid.written[i];
        const int rows = spans[i].end - spans[i].row;
        if (rows < written.rows)
            m_corrections.push_back({written.at, written.digits, rows});
    }
    grid.written.clear();
}

QString WrittenTables::corrected(QString page)
{
    if (m_corrections.empty())
        return page;
    std::sort(m_corrections.begin(), m_corrections.end(),
              [](const Written& a, const Written& b) { return a.at < b.at; });
    QString out;
    out.reserve(page.size());
    qsizetype from = 0;
    for (const Written& correction : m_corrections) {
        out += QStringView(page).mid(from, correction.at - from);
        out += QString::number(correction.rows);
        from = correction.at + correction.digits;
    }
    out += QStringView(page).mid(from);
    return out;
}

namespace {

bool isElement(const xmlNode* node, std::string_view name)
{
    return node->type == XML_ELEMENT_NODE && named(node, {name});
}

// Calls visit for the elements of table in tree order, going into those for which it answers true, but not into
// tables inside it nor into what is not shown; pace (when given) counts each node.
template <typename Visit>
void forEachPart(const xmlNode* table, Visit visit, Pace* pace)
{
    forEachElement(table, [&](const xmlNode* part) {
        const Kind kind = kindOf(part);
        return visit(part) && !named(part, {"table"}) && kind != Kind::Drop && kind != Kind::Foreign;
    }, pace);
}

} // namespace

const xmlNode* Order::arrive(const xmlNode* node)
{
    // A table whose captions were written before it is come to again after them.
    if (!isElement(node, "table") || m_arrived.contains(node) || isHidden(node, Kind::Keep, false, m_pace))
        return node;
    std::vector<const xmlNode*> captions;
    const xmlNode* head = nullptr;
    const xmlNode* foot = nullptr;
    forEachPart(node, [&](const xmlNode* part) {
        if (isElement(part, "caption"))
            captions.push_back(part);
        else if (!head && isElement(part, "thead") && !isHidden(part, Kind::Unwrap, false, m_pace))
            head = part;
        else if (!foot && isElement(part, "tfoot") && !isHidden(part, Kind::Unwrap, false, m_pace))
            foot = part;
        else
            return true;
        return false;
    }, m_pace);
    const auto holdsOnly = [this](const xmlNode* part, std::initializer_list<std::string_view> ends) {
        bool clean = true;
        forEachPart(part, [&](const xmlNode* inner) {
            clean = clean && !(inner->type == XML_ELEMENT_NODE && named(inner, ends));
            return clean;
        }, m_pace);
        return clean;
    };
    bool clean = std::all_of(captions.begin(), captions.end(), [&](const xmlNode* caption) {
        return holdsOnly(caption, {"caption", "col", "colgroup", "tbody", "td", "tfoot", "th", "thead", "tr"});
    });
    for (const xmlNode* part : {head, foot})
        clean = clean && (!part || holdsOnly(part, {"caption", "tbody", "tfoot", "thead"}));
    if (!clean)
        return node;
    for (const xmlNode* part : {head, foot}) {
        if (part) {
            m_moved.insert(part);
            m_parent.insert(part, node);
        }
    }
    if (head || foot)
        m_parts.insert(node, {head, foot});
    if (captions.empty())
        return node;
    m_arrived.insert(node);
    for (std::size_t i = 0; i < captions.size(); ++i) {
        m_next.insert(captions[i], i + 1 < captions.size() ? captions[i + 1] : node);
        m_parent.insert(captions[i], node->parent);
        m_moved.insert(captions[i]);
        m_captions.insert(captions[i]);
    }
    return captions.front();
}

const xmlNode* Order::firstChild(const xmlNode* node)
{
    const xmlNode* first = shown(node->children);
    const auto parts = m_parts.constFind(node);
    if (parts == m_parts.cend())
        return first;
    // The head before the table's other parts, which follow one another as in the page, and the foot after them.
    const auto [head, foot] = *parts;
    if (foot) {
        const xmlNode* last = first;
        for (const xmlNode* child = first; child != nullptr; child = shown(child->next)) {
            last = child;
            if (m_pace && m_pace->spend(1))
                break;
        }
        if (last)
            m_next.insert(last, foot);
        m_next.insert(foot, nullptr);
        first = first ? first : foot;
    }
    if (!head)
        return first;
    m_next.insert(head, first);
    return head;
}

const xmlNode* Order::next(const xmlNode* node) const
{
    const auto found = m_next.constFind(node);
    return found != m_next.cend() ? *found : shown(node->next);
}

const xmlNode* Order::shown(const xmlNode* node) const
{
    while (node != nullptr && m_moved.contains(node))
        node = node->next;
    return node;
}

} // namespace htmlsanitiser::tables
