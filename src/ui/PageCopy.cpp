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

// The plain text of a selection, from the document's characters: every character once, each table's cells once.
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
                m_out += u'\n';
                writeTable(*table, row, rows, column, columns, 0, int(m_raw.size()));
                m_out += u'\n';
            }
            return m_out;
        }
        const int from = std::clamp(selection.selectionStart(), 0, int(m_raw.size()));
        const int to = std::clamp(selection.selectionEnd(), from, int(m_raw.size()));
        findTables(*m_document.rootFrame(), from, to);
        write(from, to, false);
        return m_out;
    }

private:
    // Each table that the range holds whole, by the place of its frame's start; those around it are looked into.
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
            else
                findTables(*child, from, to);
        }
    }

    // The characters from..to as Qt's plain text gives them, but for the tables found; in a cell, every line and
    // block end (a nested table's too) is a space between words.
    void write(int from, int to, bool inCell)
    {
        for (int at = from; at < to; ++at) {
            const char16_t c = m_raw[at].unicode();
            if (!inCell && c == kFrameStart) {
                if (const QTextTable* table = m_tables.value(at)) {
                    m_out += u'\n';
                    writeTable(*table, 0, table->rows(), 0, table->columns(), from, to);
                    m_out += u'\n';
                    at = table->lastPosition(); // its end of frame, written
                    continue;
                }
            }
            switch (c) {
            case kFrameStart:
            case kFrameEnd:
            case QChar::ParagraphSeparator:
            case QChar::LineSeparator:
                if (!inCell)
                    m_out += u'\n';
                else
                    m_break = m_out.size() > m_cellStart;
                break;
            case htmlsanitiser::kLayoutMark:
                break;
            case htmlsanitiser::kNumberMark:
                if (m_numbers) {
                    // The rewriter's number for the view: the numerals and point before the mark.
                    const qsizetype floor = inCell ? m_cellStart : 0;
                    while (m_out.size() > floor && htmlsanitiser::isListNumberCharacter(m_out.back()))
                        m_out.chop(1);
                    break;
                }
                put(c, inCell);
                break;
            case QChar::Nbsp:
                put(u' ', inCell);
                break;
            case u'\t':
                put(inCell ? u' ' : u'\t', inCell);
                break;
            default:
                put(c, inCell);
            }
        }
    }

    void put(char16_t c, bool inCell)
    {
        if (inCell && std::exchange(m_break, false))
            m_out += u' ';
        m_out += QChar(c);
    }

    // The rows of a table from row to row + rows, each a line: the cells in it from column to column + columns,
    // with a tab before each but the first. A cell is written where it starts, or where the cells selected start;
    // a place it spans into is an empty field.
    void writeTable(const QTextTable& table, int row, int rows, int column, int columns, int from, int to)
    {
        for (int r = row; r < row + rows; ++r) {
            if (r > row)
                m_out += u'\n';
            int tabs = 0; // written before the next field that holds text
            for (int c = column; c < column + columns; ++c) {
                if (c > column)
                    ++tabs;
                const QTextTableCell cell = table.cellAt(r, c);
                if (!cell.isValid() || std::max(cell.row(), row) != r || std::max(cell.column(), column) != c)
                    continue;
                const qsizetype field = m_out.size();
                for (int tab = 0; tab < tabs; ++tab)
                    m_out += u'\t';
                m_cellStart = m_out.size();
                m_break = false;
                write(std::max(cell.firstPosition(), from), std::min(cell.lastPosition(), to), true);
                if (m_out.size() == m_cellStart)
                    m_out.truncate(field);
                else
                    tabs = 0;
            }
        }
        m_cellStart = 0;
        m_break = false;
    }

    const QTextDocument& m_document;
    const QString m_raw; // the document's characters, each at its place
    const bool m_numbers;
    QHash<int, const QTextTable*> m_tables;
    QString m_out;
    qsizetype m_cellStart = 0; // where the text of the cell being written starts in m_out
    bool m_break = false;      // a line or block ends in the cell's text since its last character
};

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
