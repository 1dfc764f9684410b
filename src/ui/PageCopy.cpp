#include "ui/PageCopy.h"

#include "network/HtmlSanitiser.h"
#include "ui/PageLayout.h"

#include <QHash>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <atomic>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

std::atomic<int> g_made{0};

// The characters QTextDocument marks a frame's (a table's) start and end with.
constexpr char16_t kFrameStart = 0xFDD0;
constexpr char16_t kFrameEnd = 0xFDD1;

// The plain text of a selection, from the document's characters, as a browser writes a page's text (the HTML
// standard's rendered text): every character once, each table's cells once, a line per block and per table row.
class PlainText {
public:
    PlainText(const QTextDocument& document, bool numbers)
        : m_document(document), m_raw(document.toRawText()), m_numbers(numbers)
    {
    }

    QString of(const QTextCursor& selection)
    {
        if (selection.hasComplexSelection()) {
            // Cells of one table: a table of them, as Qt's own copy makes.
            int row = 0;
            int rows = 0;
            int column = 0;
            int columns = 0;
            selection.selectedTableCells(&row, &rows, &column, &columns);
            if (const QTextTable* table = selection.currentTable()) {
                findTables(*table, 0, int(m_raw.size()));
                writeOutermost(*table, row, rows, column, columns, 0, int(m_raw.size()));
            }
            return m_out;
        }
        // QTextCursor holds a selection that leaves a cell whole tables, so this is either the text of one cell or
        // runs of text and whole tables.
        const int from = std::clamp(selection.selectionStart(), 0, int(m_raw.size()));
        const int to = std::clamp(selection.selectionEnd(), from, int(m_raw.size()));
        findTables(*m_document.rootFrame(), from, to);
        write(from, to, false);
        return m_out;
    }

private:
    // Each table that the range holds whole, by the place of its frame's start, and those inside them.
    void findTables(const QTextFrame& frame, int from, int to)
    {
        const QList<QTextFrame*> children = frame.childFrames();
        for (const QTextFrame* child : children) {
            const int start = child->firstPosition() - 1;
            if (child->lastPosition() < from || start >= to)
                continue;
            const auto* table = qobject_cast<const QTextTable*>(child);
            if (table && start >= from && child->lastPosition() < to)
                m_tables.insert(start, table);
            findTables(*child, from, to);
        }
    }

    // The characters from..to. Outside tables they are Qt's plain text, a line per block (an empty block an empty
    // line). In a cell, the blocks' ends and a table's edges are line breaks that fall together where they meet, and
    // none is written where a line starts already or before the row's own end; a line break in the text (<br>) is a
    // line of its own.
    void write(int from, int to, bool inCell)
    {
        for (int at = from; at < to; ++at) {
            const char16_t c = m_raw[at].unicode();
            if (c == kFrameStart) {
                if (const QTextTable* table = m_tables.value(at)) {
                    if (inCell) {
                        // Its first row starts a line even when it is empty, as every row is a line.
                        breakLine();
                        flush();
                        writeRows(*table, 0, table->rows(), 0, table->columns(), from, to);
                        breakLine();
                    } else {
                        writeOutermost(*table, 0, table->rows(), 0, table->columns(), from, to);
                    }
                    at = table->lastPosition(); // its end of frame, written
                    continue;
                }
            }
            switch (c) {
            case kFrameStart:
            case kFrameEnd:
            case QChar::ParagraphSeparator:
                if (inCell)
                    breakLine();
                else
                    newLine();
                break;
            case QChar::LineSeparator:
                flush();
                newLine();
                break;
            case htmlsanitiser::kLayoutMark:
                break;
            case htmlsanitiser::kNumberMark:
                if (m_numbers) {
                    // The rewriter's number for the view: the numerals and point before the mark.
                    while (m_out.size() > m_lineStart && htmlsanitiser::isListNumberCharacter(m_out.back()))
                        m_out.chop(1);
                    break;
                }
                put(c);
                break;
            case QChar::Nbsp:
                put(u' ');
                break;
            case u'\t':
                // A tab separates a row's cells: one in a cell's text would move the figures after it a column on.
                put(inCell ? u' ' : u'\t');
                break;
            default:
                put(c);
            }
        }
    }

    // A table outside any other: on lines of its own, with no empty line before or after it (a browser writes a
    // table as a block, whose line breaks fall together with those of the blocks around it).
    void writeOutermost(const QTextTable& table, int row, int rows, int column, int columns, int from, int to)
    {
        if (!m_out.isEmpty() && m_out.back() != u'\n')
            newLine();
        writeRows(table, row, rows, column, columns, from, to);
        m_pending.clear();
        m_tableEnded = true;
    }

    // The rows of a table from row to row + rows, each a line: the cells in it from column to column + columns,
    // with a tab before each but the first. A cell is written where it starts, or where the cells selected start;
    // a place it spans into is an empty field. Empty fields at a row's end are left out.
    void writeRows(const QTextTable& table, int row, int rows, int column, int columns, int from, int to)
    {
        for (int r = row; r < row + rows; ++r) {
            if (r > row) {
                // The row's line break stands for any pending at its end, and its empty fields go.
                m_pending.clear();
                newLine();
            }
            for (int c = column; c < column + columns; ++c) {
                if (c > column)
                    m_pending += u'\t';
                const QTextTableCell cell = table.cellAt(r, c);
                if (!cell.isValid() || std::max(cell.row(), row) != r || std::max(cell.column(), column) != c)
                    continue;
                write(std::max(cell.firstPosition(), from), std::min(cell.lastPosition(), to), true);
            }
        }
        while (m_pending.endsWith(u'\t'))
            m_pending.chop(1);
    }

    // A line break in a cell, written before the next character if any comes; line breaks in a row fall together.
    void breakLine()
    {
        if (!m_pending.endsWith(u'\n'))
            m_pending += u'\n';
    }

    // Writes the tabs and line break pending; a line break at the start of the copy or of a line is one already.
    void flush()
    {
        if (m_pending.isEmpty())
            return;
        const bool atLineStart = m_out.isEmpty() || m_out.back() == u'\n';
        m_out += QStringView(m_pending).sliced(atLineStart && m_pending.front() == u'\n' ? 1 : 0);
        m_pending.clear();
        m_lineStart = m_out.size();
    }

    void newLine()
    {
        m_tableEnded = false; // the line break that ends its last row
        m_out += u'\n';
        m_lineStart = m_out.size();
    }

    void put(char16_t c)
    {
        if (m_tableEnded)
            newLine();
        flush();
        m_out += QChar(c);
    }

    const QTextDocument& m_document;
    const QString m_raw; // the document's characters, each at its place
    const bool m_numbers;
    QHash<int, const QTextTable*> m_tables;
    QString m_out;
    QString m_pending;           // tabs and line breaks written before the next character, if one comes
    bool m_tableEnded = false;   // the last thing written is a table outside any other, its last row not yet ended
    qsizetype m_lineStart = 0;   // where the text after the last tab or line break starts in m_out
};

// Qt's reader pays for each item of a list with a pass over the items before it, so a list of n items costs it n²/2
// steps: the rewriter's lists of kMaxListItems cost the copy's document what they cost the view's, and copying the
// selection into a fragment the same again. A list in which Qt draws no numbers (bulleted, or numbered by the
// rewriter in its items' text) reads the same as lists of some kListPart items one after another, at a tenth of
// that: its characters, blocks and markers are the same, and its parts are joined without the margins a list has
// above and below, so the HTML shows the same. A list Qt numbers is left whole, as a new one would count from 1.
constexpr int kListPart = 100;

// A tag of the page as the rewriter writes it, where every "<" starts a tag and every ">" ends one (its text and
// attribute values escape both).
struct Tag {
    enum Kind { ListStart, ListEnd, ItemStart, ItemEnd, Other };
    Kind kind = Other;
    qsizetype start = -1; // of its "<"
    qsizetype end = -1;   // after its ">"
    QStringView name;
};

class Tags {
public:
    explicit Tags(QStringView page) : m_page(page) {}

    // The next tag, or none (start < 0).
    Tag next()
    {
        Tag tag;
        const qsizetype start = m_page.indexOf(u'<', m_at);
        const qsizetype close = start < 0 ? -1 : m_page.indexOf(u'>', start);
        if (close < 0)
            return tag;
        tag.start = start;
        tag.end = close + 1;
        m_at = tag.end;
        const bool isEnd = m_page[start + 1] == u'/';
        qsizetype at = start + 1 + isEnd;
        while (at < close && m_page[at].isLetterOrNumber())
            ++at;
        tag.name = m_page.sliced(start + 1 + isEnd, at - start - 1 - isEnd);
        if (tag.name == u"ol" || tag.name == u"ul")
            tag.kind = isEnd ? Tag::ListEnd : Tag::ListStart;
        else if (tag.name == u"li")
            tag.kind = isEnd ? Tag::ItemEnd : Tag::ItemStart;
        return tag;
    }

private:
    QStringView m_page;
    qsizetype m_at = 0;
};

// Whether a tag the rewriter writes stays within its block's text.
bool isInlineTag(QStringView name)
{
    static const QStringList inlines{u"a"_s,    u"b"_s,   u"strong"_s, u"i"_s,     u"em"_s,  u"u"_s,   u"s"_s,
                                     u"code"_s, u"tt"_s,  u"kbd"_s,    u"samp"_s,  u"var"_s, u"sub"_s, u"sup"_s,
                                     u"small"_s, u"big"_s, u"cite"_s,  u"span"_s,  u"font"_s, u"br"_s};
    return inlines.contains(name);
}

// The page (as withNumbersMarked writes it) without anchor names (the id and name attributes), which a copy has no
// use for. Qt's reader gives the names that stand just before a link's text (an id or name of the link, of the
// block it starts or of an <a name> before it) to its first character, and takes the mark of a link from the rest,
// which keeps the address: the view follows the link from any of it, but Qt's HTML writer, which reads the mark,
// would write a link around the first character alone. Names hold no characters, so the document read holds the
// same characters in the same places.
QString withoutAnchorNames(const QString& page)
{
    if (!page.contains(u" id=\"") && !page.contains(u" name=\""))
        return page;
    QString out;
    out.reserve(page.size());
    qsizetype from = 0;
    Tags tags(page);
    for (Tag tag = tags.next(); tag.start >= 0; tag = tags.next()) {
        const QStringView text = QStringView(page).sliced(tag.start, tag.end - tag.start);
        qsizetype at = 0;
        while (true) {
            // The first name left in the tag; attribute values escape their quotation marks, so the next one ends it.
            const qsizetype id = text.indexOf(u" id=\"", at);
            const qsizetype name = text.indexOf(u" name=\"", at);
            const qsizetype start = id < 0 || (name >= 0 && name < id) ? name : id;
            const qsizetype end = start < 0 ? -1 : text.indexOf(u'"', text.indexOf(u'"', start) + 1);
            if (end < 0)
                break;
            out += QStringView(page).sliced(from, tag.start + start - from);
            from = tag.start + end + 1;
            at = end + 1;
        }
    }
    out += QStringView(page).sliced(from);
    return out;
}

// The start tag of a list with the margins it has above or below set to none.
QString listStart(QStringView tag, bool above, bool below)
{
    const QString margins =
        QString(above ? u"margin-top:0px;"_s : QString()) + (below ? u"margin-bottom:0px;"_s : QString());
    const qsizetype style = tag.indexOf(u" style=\"");
    if (style >= 0)
        return tag.first(style + 8).toString() + margins + tag.sliced(style + 8).toString();
    return tag.chopped(1).toString() + u" style=\""_s + margins + u"\">"_s;
}

// The page (as withNumbersMarked writes it) with its long lists in parts, as above. A list is parted only before
// one of its items (one that follows the list's start or the end of an item, as the rewriter writes items) whose
// item before it holds nothing but text: Qt writes a paragraph or table in an item after the item's first block,
// out of the item, and would write it out of the list at the end of a part.
QString withListsInParts(const QString& page)
{
    if (page.count(u"<li") <= kListPart)
        return page;
    struct Edit {
        qsizetype at;
        qsizetype length; // of the page written over
        QString text;
    };
    struct List {
        QStringView name;
        QStringView start; // its start tag
        qsizetype startAt;
        bool partable; // whether Qt draws no numbers in it
        int items = 0; // in its part so far
        bool textOnly = true; // whether its item last started holds only text so far
        qsizetype lastPart = -1; // the edit that starts its last part
    };
    QList<Edit> edits;
    QList<List> open;
    Tags tags(page);
    Tag::Kind previous = Tag::Other;
    for (Tag tag = tags.next(); tag.start >= 0; tag = tags.next()) {
        const QStringView text = QStringView(page).sliced(tag.start, tag.end - tag.start);
        switch (tag.kind) {
        case Tag::ListStart:
            if (!open.isEmpty())
                open.last().textOnly = false;
            open.append({tag.name, text, tag.start, tag.name == u"ul" || text.contains(u" type=\"none\"")});
            break;
        case Tag::ListEnd:
            if (!open.isEmpty())
                open.removeLast();
            break;
        case Tag::ItemStart:
            if (!open.isEmpty() && (previous == Tag::ListStart || previous == Tag::ItemEnd)) {
                List& list = open.last();
                if (list.partable && list.items >= kListPart && list.textOnly) {
                    const QString end = u"</"_s + list.name.toString() + u'>';
                    if (list.lastPart < 0)
                        edits.append({list.startAt, list.start.size(), listStart(list.start, false, true)});
                    else
                        edits[list.lastPart].text = end + listStart(list.start, true, true);
                    list.lastPart = edits.size();
                    edits.append({tag.start, 0, end + listStart(list.start, true, false)});
                    list.items = 0;
                }
                ++list.items;
                list.textOnly = true;
                break;
            }
            [[fallthrough]];
        case Tag::Other:
            if (!open.isEmpty() && !isInlineTag(tag.name))
                open.last().textOnly = false;
            break;
        case Tag::ItemEnd:
            break;
        }
        previous = tag.kind;
    }
    if (edits.isEmpty())
        return page;
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.at < b.at; });
    QString out;
    out.reserve(page.size() + edits.size() * 64);
    qsizetype from = 0;
    for (const Edit& edit : std::as_const(edits)) {
        out += QStringView(page).sliced(from, edit.at - from);
        out += edit.text;
        from = edit.at + edit.length;
    }
    out += QStringView(page).sliced(from);
    return out;
}

// Qt's HTML of a whole document as QTextDocumentFragment writes a fragment of all of it, without copying the
// document into one: the body without the document's font, which a paste target would take for all the text.
QString htmlOfAll(const QTextDocument& document)
{
    QString html = document.toHtml();
    const qsizetype body = html.indexOf(u"<body");
    const qsizetype end = body < 0 ? -1 : html.indexOf(u'>', body);
    if (end >= 0)
        html.replace(body, end - body, u"<body"_s);
    return html;
}

} // namespace

PageCopy::PageCopy(QString page, bool html, QFont font, int start, int end)
    : m_page(std::move(page)), m_html(html), m_font(std::move(font)), m_start(start), m_end(end)
{
}

QStringList PageCopy::formats() const
{
    return {u"text/plain"_s, u"text/html"_s};
}

bool PageCopy::hasFormat(const QString& mimeType) const
{
    return formats().contains(mimeType);
}

QString PageCopy::plainText(const QTextCursor& selection, bool numbers)
{
    if (!selection.document())
        return {};
    return PlainText(*selection.document(), numbers).of(selection);
}

int PageCopy::made()
{
    return g_made.load();
}

QVariant PageCopy::retrieveData(const QString& mimeType, QMetaType) const
{
    if (!hasFormat(mimeType))
        return {};
    if (!m_made)
        make();
    return mimeType == "text/plain"_L1 ? m_text : m_htmlCopy;
}

void PageCopy::make() const
{
    m_made = true;
    ++g_made;
    pagelayout::PageDocument document;
    document.setUndoRedoEnabled(false);
    document.setDefaultFont(m_font);
    if (m_html)
        document.setHtml(withListsInParts(withoutAnchorNames(htmlsanitiser::withNumbersMarked(m_page))));
    else
        document.setPlainText(m_page);
    m_page.clear();
    const int last = document.characterCount() - 1;
    QTextCursor selection(&document);
    selection.setPosition(std::clamp(m_start, 0, last));
    selection.setPosition(std::clamp(m_end, 0, last), QTextCursor::KeepAnchor);
    m_text = plainText(selection, m_html);
    // A fragment copies the selection into a document of its own, which costs about what reading the page did: a
    // selection of all of it is written from the document as it stands.
    const bool all = selection.selectionStart() == 0 && selection.selectionEnd() == last;
    m_htmlCopy = all ? htmlOfAll(document) : QTextDocumentFragment(selection).toHtml();
    // Without the marks of a fragment's start and end, which Qt's own reader takes for the end of a list when they
    // stand in its first item, and which no paste target on Linux needs.
    m_htmlCopy.remove(QChar(htmlsanitiser::kLayoutMark))
        .remove(u"<!--StartFragment-->"_s)
        .remove(u"<!--EndFragment-->"_s);
    if (m_html) {
        // The rewriter's numbers, without the markers of a list.
        m_htmlCopy.replace(QChar(htmlsanitiser::kNumberMark), QChar(QChar::Nbsp));
        m_htmlCopy.replace(u"-qt-list-number-prefix: '"_s + QChar(htmlsanitiser::kNumberedListMark) + u"';"_s,
                           u"list-style-type: none;"_s);
        m_htmlCopy.remove(QChar(htmlsanitiser::kNumberedListMark));
    }
}
