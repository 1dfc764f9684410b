#include "ui/PageCopy.h"

#include "network/HtmlSanitiser.h"
#include "ui/PageLayout.h"

#include <QHash>
#include <QTextBlock>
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
    // line). In a cell, the blocks' ends and a nested table's edges are line breaks that fall together where they
    // meet, and none is written at the start of the copy or before the row's own end; a line break in the text
    // (<br>) is a line of its own.
    void write(int from, int to, bool inCell)
    {
        for (int at = from; at < to; ++at) {
            const char16_t c = m_raw[at].unicode();
            if (c == kFrameStart) {
                if (const QTextTable* table = m_tables.value(at)) {
                    if (inCell) {
                        breakLine();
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

    // A table outside any other: on lines of its own, as Qt's plain text puts a frame's start and end.
    void writeOutermost(const QTextTable& table, int row, int rows, int column, int columns, int from, int to)
    {
        newLine();
        writeRows(table, row, rows, column, columns, from, to);
        m_pending.clear();
        newLine();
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
        m_out += u'\n';
        m_lineStart = m_out.size();
    }

    void put(char16_t c)
    {
        flush();
        m_out += QChar(c);
    }

    const QTextDocument& m_document;
    const QString m_raw; // the document's characters, each at its place
    const bool m_numbers;
    QHash<int, const QTextTable*> m_tables;
    QString m_out;
    QString m_pending;           // tabs and line breaks written before the next character, if one comes
    qsizetype m_lineStart = 0;   // where the text after the last tab or line break starts in m_out
};

// Qt's reader gives the anchor names that stand just before a link's text (an id or name of the link, of the block it
// starts or of an <a name> before it) to its first character, and takes the mark of a link from the rest, which
// keeps the address: the view follows the link from any of it, but Qt's HTML writer, which reads the mark, writes a
// link around the first character alone. Each such run is made a link again, and no run keeps anchor names, which
// a copy has no use for.
void makeLinksWhole(QTextDocument& document)
{
    struct Run {
        int position;
        int length;
        QTextCharFormat format;
    };
    QList<Run> runs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format = fragment.charFormat();
            const bool link = !format.anchorHref().isEmpty();
            if (format.isAnchor() == link && !format.hasProperty(QTextFormat::AnchorName))
                continue;
            format.setAnchor(link);
            format.clearProperty(QTextFormat::AnchorName);
            runs.append({fragment.position(), fragment.length(), format});
        }
    }
    QTextCursor cursor(&document);
    for (const Run& run : std::as_const(runs)) {
        cursor.setPosition(run.position);
        cursor.setPosition(run.position + run.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(run.format);
    }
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
        document.setHtml(htmlsanitiser::withNumbersMarked(m_page));
    else
        document.setPlainText(m_page);
    m_page.clear();
    const int last = document.characterCount() - 1;
    QTextCursor selection(&document);
    selection.setPosition(std::clamp(m_start, 0, last));
    selection.setPosition(std::clamp(m_end, 0, last), QTextCursor::KeepAnchor);
    m_text = plainText(selection, m_html);
    if (m_html)
        makeLinksWhole(document);
    // Without the marks of a fragment's start and end, which Qt's own reader takes for the end of a list when they
    // stand in its first item, and which no paste target on Linux needs.
    m_htmlCopy = QTextDocumentFragment(selection)
                     .toHtml()
                     .remove(QChar(htmlsanitiser::kLayoutMark))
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
