// Server HTML as QTextDocument builds it after the rewrite: an ordinary page keeps its look; hostile pages (deep or
// nested tables, markup that readers disagree on, images and tooltips, huge lengths, elements that are not shown,
// long lists and runs, characters that QTextDocument reads as structure) come out within the bounds; links keep
// only safe addresses; cells stand in the columns the HTML standard's table model gives them, row spans counted;
// every element kept looks as a browser's default style draws it, and what stands for a picture or a form control
// shows in its place.

#include "network/HtmlReading.h"
#include "network/HtmlSanitiser.h"
#include "support/DocumentShape.h"
#include "support/HonestNotes.h"
#include "support/TestMain.h"

#include <QGlyphRun>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>
#include <QRegularExpression>
#include <QSet>
#include <QTextTable>

#include <libxml/xmlerror.h>
#include <libxml/xmlmemory.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct Built {
    testsupport::TableShape tables;
    int images = 0;
    int tooltips = 0;
    qreal largestLength = 0; // margins, indents, padding and spacing
};

Built inspect(QTextDocument& document)
{
    Built built;
    built.tables = testsupport::tableShape(document);
    built.largestLength = built.tables.largestLength;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        built.largestLength =
            std::max({built.largestLength, format.topMargin(), format.bottomMargin(), format.leftMargin(),
                      format.rightMargin(), format.textIndent(), format.lineHeight()});
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat chars = it.fragment().charFormat();
            built.images += chars.isImageFormat() ? 1 : 0;
            built.tooltips += chars.toolTip().isEmpty() ? 0 : 1;
        }
    }
    return built;
}

// A colour font (font 1 of the view's fallback) for the regional indicators, the keycap mark and U+1F300 to
// U+1FBFF: each of them drawn as a picture.
class PictureFont : public htmlsanitiser::Fonts {
public:
    Drawn drawn(char32_t c, bool) const override
    {
        const bool picture = (c >= 0x1F1E6 && c <= 0x1F1FF) || c == 0x20E3 || (c >= 0x1F300 && c <= 0x1FBFF);
        return picture ? Drawn{1, true} : Drawn{0, false};
    }
};

// A desktop's fonts as fontconfig sorts them for its text font: the text font draws Latin, Greek, Cyrillic, digits and
// the common punctuation and spaces; each other script comes from a fallback font of its own (CJK punctuation and
// full-width forms from the CJK font), emoji from a colour font, as pictures.
class DesktopFonts : public htmlsanitiser::Fonts {
public:
    Drawn drawn(char32_t c, bool) const override
    {
        const auto in = [c](char32_t first, char32_t last) { return c >= first && c <= last; };
        if (in(0x1F300, 0x1FAFF) || in(0x2600, 0x27BF) || c == 0xFE0F)
            return Drawn{9, true};
        if (in(0x0590, 0x05FF))
            return Drawn{1, false};
        if (in(0x0600, 0x06FF))
            return Drawn{2, false};
        if (in(0x0900, 0x097F))
            return Drawn{3, false};
        if (in(0x0E00, 0x0E7F))
            return Drawn{4, false};
        if (in(0x1100, 0x11FF) || in(0xAC00, 0xD7AF))
            return Drawn{5, false};
        if (in(0x3000, 0x30FF) || in(0x4E00, 0x9FFF) || in(0xFF00, 0xFFEF))
            return Drawn{6, false};
        return Drawn{0, false};
    }
};

// A fixed-pitch font that lacks the letter b, which comes from a fallback font (font 1); the view's own font draws
// every letter.
class FixedPitchLacksB : public htmlsanitiser::Fonts {
public:
    Drawn drawn(char32_t c, bool fixedPitch) const override { return Drawn{fixedPitch && c == u'b' ? 1 : 0, false}; }
};

// count different pictures from U+1F400 on, written one after the other.
QString differentPictures(int count)
{
    QString pictures;
    for (char32_t c = 0x1F400; c < char32_t(0x1F400 + count); ++c)
        pictures += QString::fromUcs4(&c, 1);
    return pictures;
}

int countDifferentPictures(const QString& text)
{
    const QList<uint> characters = text.toUcs4();
    return int(std::count_if(characters.begin(), characters.end(),
                             [](uint c) { return c >= 0x1F400 && c <= 0x1FBFF; }));
}

// How deep the rewritten page nests its elements: all but br and hr have an end tag, and text holds no "<".
int depthOf(const QString& shown)
{
    int depth = 0;
    int deepest = 0;
    for (qsizetype at = shown.indexOf(u'<'); at >= 0; at = shown.indexOf(u'<', at + 1)) {
        const QStringView tag = QStringView(shown).mid(at + 1, 3);
        if (tag.startsWith(u'/'))
            --depth;
        else if (tag != u"br>" && tag != u"hr>")
            deepest = std::max(deepest, ++depth);
    }
    return deepest;
}

// The lines a document shows, "|" between them, each numbered list item after its number (as QTextDocument draws it
// or the rewriter writes it); the word joiners written before figures left out.
QString shownLines(const QTextDocument& document)
{
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString line = block.text().remove(QChar(0x2060)).replace(QChar(0x00A0), u' ');
        const QTextList* list = block.textList();
        if (list && list->format().style() <= QTextListFormat::ListDecimal &&
            list->format().style() >= QTextListFormat::ListUpperRoman)
            line.prepend(list->itemText(block) + u' ');
        if (!line.trimmed().isEmpty())
            lines.append(line.trimmed());
    }
    return lines.join(u'|');
}

// The lines the rewritten page shows, as above.
QString shownLines(const QString& html)
{
    QTextDocument document;
    document.setHtml(htmlsanitiser::sanitise(html));
    return shownLines(document);
}

// The grid of each table of a document, in the order they start, " ; " between them: its rows " / " apart, its
// columns "|" apart, each slot holding the text of the cell that starts there ("(table)" for a table in it), "^" where
// a cell from a row above spans it and "<" where a cell to its left does.
QString gridsOf(QTextDocument& document)
{
    QStringList grids;
    std::vector<QTextFrame*> frames{document.rootFrame()};
    std::vector<QTextTable*> tables;
    while (!frames.empty()) {
        QTextFrame* frame = frames.back();
        frames.pop_back();
        if (auto* table = qobject_cast<QTextTable*>(frame))
            tables.push_back(table);
        const QList<QTextFrame*> children = frame->childFrames();
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            frames.push_back(*child);
    }
    for (QTextTable* table : tables) {
        QStringList rows;
        for (int row = 0; row < table->rows(); ++row) {
            QStringList cells;
            for (int column = 0; column < table->columns(); ++column) {
                const QTextTableCell cell = table->cellAt(row, column);
                if (cell.row() != row) {
                    cells << QStringLiteral("^");
                } else if (cell.column() != column) {
                    cells << QStringLiteral("<");
                } else {
                    QStringList text;
                    for (auto it = cell.begin(); !it.atEnd(); ++it)
                        text << (it.currentFrame() ? QStringLiteral("(table)") : it.currentBlock().text());
                    cells << text.join(QString()).remove(QChar(0x2060));
                }
            }
            rows << cells.join(u'|');
        }
        grids << rows.join(QStringLiteral(" / "));
    }
    return grids.join(QStringLiteral(" ; "));
}

// Lays the page out as the view would, rewritten, at a width of 800.
void layOut(QTextDocument& document, const QString& html)
{
    document.setHtml(htmlsanitiser::sanitise(html));
    document.setTextWidth(800);
    (void)document.size(); // laid out
}

// The lines of a document laid out at a width as they read on screen, left to right (each character where its glyph
// stands; line separators and format characters left out), " / " between them, and "(rtl)" after each of a block
// whose base direction is right to left.
QString visualLines(const QString& html)
{
    QTextDocument document;
    layOut(document, html);
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            std::vector<std::pair<qreal, QChar>> placed;
            for (int at = line.textStart(); at < line.textStart() + line.textLength(); ++at) {
                const QChar c = text[at];
                if (c == QChar::LineSeparator || c.category() == QChar::Other_Format)
                    continue;
                const QList<QGlyphRun> runs = layout->glyphRuns(at, 1);
                if (!runs.isEmpty() && !runs.first().positions().isEmpty())
                    placed.emplace_back(runs.first().positions().first().x(), c);
            }
            std::stable_sort(placed.begin(), placed.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            QString shown;
            for (const auto& [x, c] : placed)
                shown += c;
            shown = shown.trimmed();
            if (!shown.isEmpty())
                lines << shown + (block.textDirection() == Qt::RightToLeft ? u" (rtl)"_s : QString());
        }
    }
    return lines.join(u" / "_s);
}

QString deepTables(int levels)
{
    return QStringLiteral("<table><tr><td>").repeated(levels);
}

// libxml2's allocations with one of them failing, as when memory runs out: the n-th from now on (the first is 0).
// Only new blocks fail, never a block grown: libxml2 2.9 reads freed memory after a failed growth of its input.
class FailingXmlAllocation {
public:
    explicit FailingXmlAllocation(int n)
    {
        s_failed = false;
        s_left = n;
    }
    ~FailingXmlAllocation() { disarm(); }
    FailingXmlAllocation(const FailingXmlAllocation&) = delete;
    FailingXmlAllocation& operator=(const FailingXmlAllocation&) = delete;

    void disarm() { s_left = -1; }
    bool failed() const { return s_failed; }

    // Before libxml2 allocates anything through its own functions (they are the C library's, as these are).
    static void install()
    {
        xmlMemSetup(&free, &allocate, &realloc, &duplicate);
        xmlSetGenericErrorFunc(nullptr, &quiet); // what it says of the memory it lacked
    }

private:
    static bool granted()
    {
        if (s_left < 0 || s_left-- > 0)
            return true;
        s_failed = true;
        return false;
    }
    static void* allocate(size_t size) { return granted() ? malloc(size) : nullptr; }
    static char* duplicate(const char* text) { return granted() ? strdup(text) : nullptr; }
    static void quiet(void*, const char*, ...) {}

    inline static int s_left = -1;
    inline static bool s_failed = false;
};


// How QTextDocument draws the word "word" of a page after the rewrite, in words of a browser's default style: block
// (it stands apart from the x before it and the y after it) or inline, bold, italic, mono, struck, underlined, raised,
// lowered, larger, smaller, centred, its list marker, the quotation marks around it, reversed (drawn right to left),
// a line break before it, a rule.
QString lookOfWord(const QString& html)
{
    QTextDocument document;
    layOut(document, html);
    QStringList look;
    const QTextCursor found = document.find(u"word"_s);
    if (found.isNull())
        return u"not shown"_s;
    const QTextBlock block = found.block();
    const QString text = block.text();
    QTextCursor at(&document);
    at.setPosition(found.selectionStart() + 1);
    const QTextCharFormat chars = at.charFormat();
    look += text.contains(u'x') || text.contains(u'y') ? u"inline"_s : u"block"_s;
    if (chars.fontWeight() >= QFont::Bold)
        look += u"bold"_s;
    if (chars.fontItalic())
        look += u"italic"_s;
    if (chars.fontFixedPitch() || chars.fontFamilies().toStringList().contains(u"monospace"_s))
        look += u"mono"_s;
    if (chars.fontStrikeOut())
        look += u"struck"_s;
    if (chars.fontUnderline())
        look += u"underlined"_s;
    if (chars.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        look += u"raised"_s;
    if (chars.verticalAlignment() == QTextCharFormat::AlignSubScript)
        look += u"lowered"_s;
    const int size = chars.intProperty(QTextFormat::FontSizeAdjustment);
    if (size != 0)
        look += size > 0 ? u"larger"_s : u"smaller"_s;
    if (block.blockFormat().alignment() & Qt::AlignHCenter)
        look += u"centred"_s;
    if (const QTextList* list = block.textList()) {
        switch (list->format().style()) {
        case QTextListFormat::ListDisc: look += u"list disc"_s; break;
        case QTextListFormat::ListCircle: look += u"list circle"_s; break;
        case QTextListFormat::ListSquare: look += u"list square"_s; break;
        case QTextListFormat::ListStyleUndefined: // numbered by the writer, at the start of the item
            look += "list "_L1 + text.left(text.indexOf(QChar(0x00A0)));
            break;
        default: look += "list "_L1 + list->itemText(block); break;
        }
    }
    const qsizetype word = found.selectionStart() - block.position();
    const QChar before = word > 0 ? text.at(word - 1) : QChar();
    const QChar after = word + 4 < text.size() ? text.at(word + 4) : QChar();
    if (before == u'\u201C' && after == u'\u201D')
        look += u"quoted"_s;
    if (before == u'\u2018' && after == u'\u2019')
        look += u"quoted inner"_s;
    if (before == QChar::LineSeparator)
        look += u"break"_s;
    const QTextLine line = block.layout()->lineForTextPosition(int(word));
    if (line.isValid() && line.cursorToX(int(word) + 1) > line.cursorToX(int(word) + 3))
        look += u"reversed"_s;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
        if (b.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth))
            look += u"rule"_s;
    return look.join(u' ');
}

} // namespace

class TestHtmlSanitiser : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { FailingXmlAllocation::install(); }

    void anOrdinaryPageKeepsItsLook()
    {
        QTextDocument document;
        document.setHtml(htmlsanitiser::sanitise(
            u"<html><head><title>News</title><style>p { color: red }</style></head><body>"
            "<h1>Version 2.9</h1><ul><li>Faster export<li>Fixed &amp; tested</ul>"
            "<p>Thanks, <b>all</b> <a href=\"https://example.com/notes?a=1&amp;b=2\">more</a>.</p>"
            "<table border=1><tr><th>Old<th>New<tr><td>1<td>2</table><pre>a\n  b</pre></body></html>"));

        QTextBlock block = document.begin();
        QCOMPARE(block.text(), QStringLiteral("Version 2.9"));
        QCOMPARE(block.blockFormat().headingLevel(), 1);
        block = block.next();
        QVERIFY(block.textList());
        QCOMPARE(block.textList()->count(), 2);
        QCOMPARE(block.text(), QStringLiteral("Faster export"));
        QCOMPARE(block.next().text(), QStringLiteral("Fixed & tested"));
        block = block.next().next();
        QCOMPARE(block.text(), QStringLiteral("Thanks, all more."));
        bool bold = false;
        QString href;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().text() == QLatin1String("all"))
                bold = it.fragment().charFormat().fontWeight() == QFont::Bold;
            if (it.fragment().text() == QLatin1String("more"))
                href = it.fragment().charFormat().anchorHref();
        }
        QVERIFY(bold);
        QCOMPARE(href, QStringLiteral("https://example.com/notes?a=1&b=2"));

        auto* table = qobject_cast<QTextTable*>(document.rootFrame()->childFrames().value(0));
        QVERIFY(table);
        QCOMPARE(table->rows(), 2);
        QCOMPARE(table->columns(), 2);
        QCOMPARE(table->cellAt(0, 1).firstCursorPosition().block().text(), QStringLiteral("New"));
        QCOMPARE(table->cellAt(1, 0).firstCursorPosition().block().text(), QStringLiteral("1"));
        QVERIFY(table->format().border() > 0);
        QVERIFY(document.toPlainText().endsWith(QStringLiteral("a\n  b")));
        QVERIFY(!document.toPlainText().contains(QStringLiteral("News")));
    }

    // Each row held a page that crashed, froze or read local files when QTextDocument read it directly.
    void hostilePagesStayWithinBounds_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("shows"); // text the page still shows
        // Each trick before tables deep enough to overflow a recursive layout, shallow enough for libxml2 to read
        // what follows them.
        const QString deep = deepTables(80);
        QTest::newRow("tables 3,000 deep") << deepTables(3000) + "x" << QString();
        QTest::newRow("tables 20 deep") << QStringLiteral("<table><tr><td>x").repeated(20) << QStringLiteral("x");
        QTest::newRow("blank after <") << "< table>" + deep + "y" << QStringLiteral("y");
        QTest::newRow("tag after an unfinished entity") << "<p>&amp" + deep + "y" << QStringLiteral("y");
        QTest::newRow("quoted tag name") << "<\"table\">" + deep + "y" << QStringLiteral("y");
        QTest::newRow("self-closed script") << "<script/>" + deep + "y" << QString();
        QTest::newRow("> in a quoted attribute") << "<p a=\">\">" + deep + "y" << QStringLiteral("y");
        QTest::newRow("p inside script") << "<script><p></script>" + deep + "y" << QStringLiteral("y");
        QTest::newRow("local files as images")
            << QStringLiteral("<img src=\"/etc/hostname\"><img src=\"file:///dev/zero\">"
                              "<img src=\"/proc/self/environ\"><p style=\"background-image:url(/dev/zero)\">after</p>")
            << QStringLiteral("after");
        QTest::newRow("tooltip with an image of a device")
            << QStringLiteral("<p title=\"<img src=/dev/zero>\">rest here</p>") << QStringLiteral("rest here");
        QTest::newRow("huge lengths")
            << QStringLiteral("<table cellpadding=2147483647 cellspacing=99999999 width=99999999><tr>"
                              "<td style=\"line-height:99999999px;margin:99999999px\">x</td></tr></table>"
                              "<p style=\"margin-left:99999999px;text-indent:99999999px\">y</p>")
            << QStringLiteral("y");
        QTest::newRow("processing instructions") << QStringLiteral("<?a>").repeated(20000) + "<p>after"
                                                 << QStringLiteral("after");
        QTest::newRow("script, then many <b>") << "<script>" + QStringLiteral("<b>").repeated(20000) << QString();
        QString rules;
        for (int i = 0; i < 2000; ++i)
            rules += "p.c" + QString::number(i) + " b{color:red}";
        QTest::newRow("style sheet") << "<style>" + rules + "</style>" + QStringLiteral("<p class=c1><b>z</b></p>")
                                     << QStringLiteral("z");
        QTest::newRow("many images") << QStringLiteral("<img>").repeated(52000) + "end" << QStringLiteral("end");
        QTest::newRow("8,001 cells")
            << "<table>" + QString("<tr>" + QStringLiteral("<td>c").repeated(20)).repeated(401)
            << QStringLiteral("c");
        QTest::newRow("cells of one wide row") << "<table><tr>" + QStringLiteral("<td>w").repeated(500)
                                               << QStringLiteral("w");
        QTest::newRow("cells of a row past its bound") << "<table><tr>" + QStringLiteral("<td>w").repeated(1200)
                                                       << QStringLiteral("w\u2026");
        QTest::newRow("one row spanning 32 columns, many narrow ones")
            << "<table><tr><td colspan=32>w" + QStringLiteral("<tr><td>n").repeated(3900) << QStringLiteral("n");
        QTest::newRow("one wide row, many narrow ones")
            << "<table><tr>" + QStringLiteral("<td>w").repeated(32) + QStringLiteral("<tr><td>n").repeated(3900)
            << QStringLiteral("n");
        // Each row's cell stands right of the spans from the rows above: the grid grows with the square of the rows.
        QTest::newRow("a staircase of row spans") << "<table>" + QStringLiteral("<tr><td rowspan=0>s").repeated(200)
                                                  << QStringLiteral("s");
        QTest::newRow("row spans push a row past its bound")
            << "<table><tr>" + QStringLiteral("<td rowspan=2>w").repeated(999) + "<tr><td>a<td>b"
            << QStringLiteral("a\u2026");
        QTest::newRow("12,000 line breaks") << QStringLiteral("x<br>").repeated(12000) << QStringLiteral("x");
        QTest::newRow("12,000 paragraphs") << QStringLiteral("<p>x").repeated(12000) << QStringLiteral("x");
        QTest::newRow("lists 100 deep") << QStringLiteral("<ul><li>x").repeated(100) << QStringLiteral("x");
        QTest::newRow("a list at the depth bound") << QStringLiteral("<div>").repeated(23) + "<ul>x"
                                                   << QStringLiteral("x");
        QTest::newRow("a row at the depth bound") << QStringLiteral("<div>").repeated(22) + "<table><tr>y"
                                                  << QStringLiteral("y");
    }
    void hostilePagesStayWithinBounds()
    {
        QFETCH(QString, html);
        QFETCH(QString, shows);
        const QString shown = htmlsanitiser::sanitise(html);
        QVERIFY(depthOf(shown) <= htmlsanitiser::kMaxDepth);
        QTextDocument document;
        document.setHtml(shown);
        document.setTextWidth(896);
        const Built built = inspect(document);
        QVERIFY(built.tables.depth <= htmlsanitiser::kMaxTableDepth);
        QVERIFY(built.tables.cells <= htmlsanitiser::kMaxCells);
        for (const QTextFrame* frame : document.rootFrame()->childFrames())
            if (auto* table = qobject_cast<const QTextTable*>(frame))
                QVERIFY(table->columns() <= htmlsanitiser::kMaxRowCells);
        // A table is one of the rewriter's blocks and brings an empty block after it.
        QVERIFY(document.blockCount() <= 2 * htmlsanitiser::kMaxBlocks + 1);
        QVERIFY(document.toPlainText().count(QChar::LineSeparator) <= htmlsanitiser::kMaxBlocks);
        QCOMPARE(built.images, 0);
        QCOMPARE(built.tooltips, 0);
        QVERIFY2(built.largestLength < 100, qPrintable(QString::number(built.largestLength)));
        if (!shows.isEmpty())
            QVERIFY(document.toPlainText().contains(shows));
    }

    void textIsShownAsText_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("shown");
        const QString a(u'a');
        const QString zwsp(QChar(0x200B));
        QTest::newRow("escaped markup") << QStringLiteral("&lt;b&gt;not bold&lt;/b&gt;")
                                        << QStringLiteral("<b>not bold</b>");
        QTest::newRow("paragraph and line marks are spaces")
            << QString::fromUtf16(u"a\u2029b&#x2029;c\u2028d\re") << QStringLiteral("a b c d e");
        QTest::newRow("no characters, object marks and controls go")
            << QStringLiteral("x&#xFDD0;&#xFFFC;&#xFFFF;y\u0001z") << QStringLiteral("xyz");
        QTest::newRow("30 combining marks on a letter") << a + QString(40, QChar(0x0301))
                                                        << a + QString(30, QChar(0x0301));
        QTest::newRow("source lines are one paragraph") << QStringLiteral("<p>one\ntwo\n\n three</p><p>four")
                                                        << QStringLiteral("one two three\nfour");
        QTest::newRow("a word of 2,500 letters can break")
            << "<p>" + a.repeated(2500) << a.repeated(1000) + zwsp + a.repeated(1000) + zwsp + a.repeated(500);
        QTest::newRow("across inline elements too")
            << "<p>" + a.repeated(600) + "<b>" + a.repeated(600) + "</b>"
            << a.repeated(1000) + zwsp + a.repeated(200);
        // The layout would break a line after the first digit of a figure that starts it.
        QTest::newRow("a figure that starts a line is joined")
            << QStringLiteral("<p>1,234.56 and 9.5<br>9.5% of 12.5<p>1/2 and 10x36")
            << QString::fromUtf16(u"\u20601,234.56 and 9.5\n\u20609.5% of 12.5\n\u20601/2 and 10x36");
        QTest::newRow("ideographs break anywhere") << QString(2500, QChar(0x4E00)) << QString(2500, QChar(0x4E00));
        QTest::newRow("a preformatted line of 2,500 is cut")
            << "<pre>" + a.repeated(2500) + "</pre>"
            << a.repeated(1000) + "\n" + a.repeated(1000) + "\n" + a.repeated(500);
        QTest::newRow("lines of preformatted text") << QStringLiteral("<pre>a\r\n  b\rc</pre>")
                                                    << QStringLiteral("a\n  b\nc");
        QTest::newRow("items stand in their list") << QStringLiteral("<li>loose<ul>text<li>item</ul>")
                                                   << QStringLiteral("loose\ntext\nitem");
        QTest::newRow("cells stand in their row") << QStringLiteral("<td>loose<table>text<td>cell</table>")
                                                  << QStringLiteral("loose\ntext\ncell\n");
        QTest::newRow("blocks end inline elements") << QStringLiteral("<b>a<div>b</div>c</b>")
                                                    << QStringLiteral("a\nb\nc");
        QTest::newRow("pretty-printed source of 10,500 lines")
            << "<div>\n" + QStringLiteral("  <p>\n    line\n  </p>\n").repeated(3500) + "</div>"
            << QStringLiteral("line\n").repeated(3499) + "line";
        // The marks written for the view take no line of their own and keep the spaces around them one; an override
        // goes on after a block inside it, not into the block.
        QTest::newRow("an override around a block, and spaces inside one")
            << QStringLiteral("<div>a<bdo dir=rtl><p>inner</p>after</bdo></div><p>x <bdo dir=rtl> <b>abc</b> </bdo> y")
            << QString::fromUtf16(u"a\ninner\n\u2067\u202Eafter\u202C\u2069\nx \u2067\u202Eabc\u202C\u2069 y");
        // A paragraph's start tag ends the paragraph around the override, and the override with it.
        QTest::newRow("an override in a paragraph a block ends")
            << QStringLiteral("<p>a<bdo dir=rtl><p>inner</p>after</bdo>")
            << QStringLiteral("a\ninner\nafter");
        QTest::newRow("quotation marks beside spaces")
            << QStringLiteral("<p>He said <q> pay <q>now</q> </q>.")
            << QString::fromUtf16(u"He said \u201C pay \u2018now\u2019 \u201D.");
    }
    void textIsShownAsText()
    {
        QFETCH(QString, html);
        QFETCH(QString, shown);
        QTextDocument document;
        document.setHtml(htmlsanitiser::sanitise(html));
        QCOMPARE(document.toPlainText(), shown);
    }

    void linksKeepOnlySafeAddresses_data()
    {
        QTest::addColumn<QString>("href");
        QTest::addColumn<QString>("kept");
        QTest::newRow("https") << QStringLiteral("https://example.com/a?b=1")
                                << QStringLiteral("https://example.com/a?b=1");
        QTest::newRow("http") << QStringLiteral("HTTP://example.com/") << QStringLiteral("http://example.com/");
        QTest::newRow("mailto, which the view does not open") << QStringLiteral("mailto:help@example.com")
                                                               << QString();
        QTest::newRow("relative") << QStringLiteral("/store/notes.php#v2") << QStringLiteral("/store/notes.php#v2");
        QTest::newRow("anchor") << QStringLiteral("#v2") << QStringLiteral("#v2");
        QTest::newRow("blanks around") << QStringLiteral("  https://example.com/  ")
                                << QStringLiteral("https://example.com/");
        QTest::newRow("javascript") << QStringLiteral("javascript:alert(1)") << QString();
        QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << QString();
        QTest::newRow("data") << QStringLiteral("data:text/html,x") << QString();
        QTest::newRow("a blank inside") << QStringLiteral("java script:x") << QString();
        QTest::newRow("a control inside") << QStringLiteral("java\tscript:x") << QString();
        QTest::newRow("2,049 characters") << "https://e.x/" + QString(2049 - 12, u'a') << QString();
        QTest::newRow("2,048 characters") << "https://e.x/" + QString(2048 - 12, u'a')
                                          << "https://e.x/" + QString(2048 - 12, u'a');
    }
    void linksKeepOnlySafeAddresses()
    {
        QFETCH(QString, href);
        QFETCH(QString, kept);
        QString quoted = href;
        quoted.replace(u'&', QLatin1String("&amp;")).replace(u'"', QLatin1String("&quot;"));
        QTextDocument document;
        document.setHtml(htmlsanitiser::sanitise(QString("<p>go <a href=\"" + quoted + "\">there</a></p>")));
        QCOMPARE(document.toPlainText(), QStringLiteral("go there"));
        QString anchor;
        for (auto it = document.begin().begin(); !it.atEnd(); ++it)
            if (it.fragment().text() == QLatin1String("there"))
                anchor = it.fragment().charFormat().anchorHref();
        QCOMPARE(anchor, kept);
    }

    // An element's id marks its place for a link to it, on an element that gives a look as on any other: where its
    // look is written first, or as itself where an element around it gives that look already. The id stands once.
    void anIdOnAMarkIsKept_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("written"); // what the rewritten page holds
        QTest::newRow("bold") << u"<p><a href=\"#k\">go</a> <b id=\"k\">Key</b>"_s << u"<b id=\"k\">Key</b>"_s;
        QTest::newRow("code") << u"<p><code id=\"k\">Key</code>"_s << u"<code id=\"k\">Key</code>"_s;
        QTest::newRow("inside a mark of the same look")
            << u"<p><b>A <strong id=\"k\">Key</strong></b>"_s << u"<b>A <strong id=\"k\">Key</strong></b>"_s;
        QTest::newRow("around blocks, once")
            << u"<i id=\"k\"><div>Key</div><div>Two</div></i>"_s
            << u"<div><i id=\"k\">Key</i></div><div><i>Two</i></div>"_s;
    }
    void anIdOnAMarkIsKept()
    {
        QFETCH(QString, html);
        QFETCH(QString, written);
        const QString rewritten = htmlsanitiser::sanitise(html);
        QVERIFY2(rewritten.contains(written), qPrintable(rewritten));
        QTextDocument document;
        document.setHtml(rewritten);
        // QTextDocument names the anchor on the first character after it: what a link to it scrolls to.
        QStringList anchored;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().anchorNames().contains(u"k"_s))
                    anchored << block.text().mid(it.fragment().position() - block.position(), 3);
        QCOMPARE(anchored, QStringList{u"Key"_s});
    }

    void linksAroundBlocksLinkTheirText_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a block, then text") << QStringLiteral("<a href=\"https://x/\"><div>card</div>after</a>")
                                            << QStringLiteral("card\nafter");
        QTest::newRow("bold text in a paragraph, a list")
            << QStringLiteral("<a href=\"https://x/\">see <p><b>bold</b> text</p><ul><li>item</ul></a>")
            << QStringLiteral("see\nbold text\nitem");
        QTest::newRow("a heading in a quote")
            << QStringLiteral("<a href=\"https://x/\"><blockquote><h3>quote</h3></blockquote></a>")
            << QStringLiteral("quote");
    }
    void linksAroundBlocksLinkTheirText()
    {
        QFETCH(QString, html);
        QFETCH(QString, shown);
        QTextDocument document;
        document.setHtml(htmlsanitiser::sanitise(QString(html + "<p>unlinked</p>")));
        QCOMPARE(document.toPlainText(), shown + "\nunlinked");
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (!it.fragment().text().trimmed().isEmpty())
                    QCOMPARE(it.fragment().charFormat().anchorHref(),
                             block.text() == QLatin1String("unlinked") ? QString() : QStringLiteral("https://x/"));
    }

    void alignmentIsKept_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<int>("alignment"); // of the block holding "x"
        QTest::newRow("center") << QStringLiteral("<center>x</center>") << int(Qt::AlignHCenter);
        QTest::newRow("center around a paragraph") << QStringLiteral("<center><p>x</p></center>")
                                                   << int(Qt::AlignHCenter);
        QTest::newRow("heading") << QStringLiteral("<h2 align=right>x</h2>") << int(Qt::AlignRight);
        QTest::newRow("paragraph") << QStringLiteral("<p align=JUSTIFY>x</p>") << int(Qt::AlignJustify);
        QTest::newRow("cell") << QStringLiteral("<table><tr><td align=center>x</table>") << int(Qt::AlignHCenter);
        QTest::newRow("unknown value") << QStringLiteral("<p align=middle>x</p>") << int(Qt::AlignLeft);
    }
    void alignmentIsKept()
    {
        QFETCH(QString, html);
        QFETCH(int, alignment);
        QTextDocument document;
        document.setHtml(htmlsanitiser::sanitise(html));
        QTextBlock block = document.begin();
        while (block.isValid() && block.text() != QLatin1String("x"))
            block = block.next();
        QVERIFY(block.isValid());
        const Qt::Alignment horizontal = Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify;
        QCOMPARE(int(block.blockFormat().alignment() & horizontal), alignment);
    }

    // A cell spans the columns in which a cell of its table starts, as far as its span reaches: a browser gives no room
    // to the others.
    void cellsKeepTheirColumnSpan_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<int>("span");    // of the first cell
        QTest::addColumn<int>("columns"); // of the table
        QTest::addColumn<int>("rows");    // of the table
        QTest::addColumn<QString>("text"); // of the table's first row, its cells apart
        const QString narrow = "<tr>" + QStringLiteral("<td>n").repeated(1000);
        QTest::newRow("two") << QStringLiteral("<table><tr><td colspan=2>wide<tr><td>a<td>b</table>") << 2 << 2 << 2
                             << QStringLiteral("wide");
        QTest::newRow("past the row bound") << "<table><tr><td colspan=1200>wide" + narrow + "</table>" << 1000
                                            << 1000 << 2 << QStringLiteral("wide");
        // A row cut at its bound keeps its columns; its last cell shows the cut.
        QTest::newRow("what the row has left, then a cut")
            << "<table><tr><td colspan=997>a<th colspan=5>b<td>c" + narrow + "</table>" << 997 << 1000 << 2
            << QStringLiteral("a|b\u2026");
        QTest::newRow("not a number") << QStringLiteral("<table><tr><td colspan=x>a<td>b</table>") << 1 << 2 << 1
                                      << QStringLiteral("a|b");
        QTest::newRow("a heading across all columns")
            << "<table width=100%><tr><td colspan=100><h2>Version history</h2></td></tr>" +
                   QStringLiteral("<tr><td>3.1<td>Fixed the rounding.</tr>").repeated(120) + "</table>"
            << 2 << 2 << 121 << QStringLiteral("Version history");
        QTest::newRow("columns in which no cell starts")
            << QStringLiteral("<table><tr><td colspan=3>a<td>b<tr><td>c<td colspan=4>d</table>") << 2 << 3 << 2
            << QStringLiteral("a|b");
        QTest::newRow("three years by month")
            << "<table>" + ("<tr><th>Year" + QStringLiteral("<td>12.50").repeated(36)).repeated(180) + "</table>" << 1
            << 37 << 180 << "Year" + QStringLiteral("|12.50").repeated(36);
    }
    void cellsKeepTheirColumnSpan()
    {
        QFETCH(QString, html);
        QFETCH(int, span);
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(QString, text);
        QTextDocument document;
        document.setHtml(htmlsanitiser::sanitise(html));
        auto* table = qobject_cast<QTextTable*>(document.rootFrame()->childFrames().value(0));
        QVERIFY(table);
        QCOMPARE(table->cellAt(0, 0).columnSpan(), span);
        QCOMPARE(table->columns(), columns);
        QCOMPARE(table->rows(), rows);
        QStringList cells;
        for (int column = 0; column < table->columns(); column += table->cellAt(0, column).columnSpan()) {
            const QTextTableCell cell = table->cellAt(0, column);
            QString content;
            for (auto block = cell.begin(); !block.atEnd(); ++block)
                content += block.currentBlock().text();
            cells << content;
        }
        QCOMPARE(cells.join(u'|'), text);
    }

    // A cell that spans rows takes its column in each of them, as the HTML standard's table model places cells: the
    // cells after it in those rows stand in their own columns. A span ends with its row group (rowspan=0 reaches its
    // end), at the table's last row written, and in the row above a later cell that takes its columns; no span
    // makes rows the page does not have.
    void rowSpansKeepCellsInTheirColumns_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<int>("allowance"); // -1: the whole page
        QTest::addColumn<QString>("rowspans"); // written, in the page's order
        QTest::addColumn<QString>("grids"); // of each table in turn (see gridsOf)
        QTest::newRow("a schedule grouped by year")
            << QStringLiteral("<table border=1><tr><th>Year<th>Month<th>Payment<th>Balance"
                              "<tr><td rowspan=3>2027<td>January<td>1,234.56<td>98,765.44"
                              "<tr><td>February<td>1,234.57<td>97,530.87<tr><td>March<td>1,234.58<td>96,296.29"
                              "<tr><td rowspan=2>2028<td>January<td>1,234.59<td>95,061.70"
                              "<tr><td>February<td>1,234.60<td>93,827.10</table>")
            << -1 << QStringLiteral("3,2")
            << QStringLiteral("Year|Month|Payment|Balance / 2027|January|1,234.56|98,765.44 / "
                              "^|February|1,234.57|97,530.87 / ^|March|1,234.58|96,296.29 / "
                              "2028|January|1,234.59|95,061.70 / ^|February|1,234.60|93,827.10");
        QTest::newRow("zero: to the end of its group")
            << QStringLiteral("<table><tbody><tr><td rowspan=0>2027<td>Jan<tr><td>Feb<tr><td>Mar</tbody>"
                              "<tbody><tr><td>2028<td>Jan</tbody></table>")
            << -1 << QStringLiteral("3") << QStringLiteral("2027|Jan / ^|Feb / ^|Mar / 2028|Jan");
        // Cells with no row around them share one row, as a browser reads them, and the look ahead places them so.
        QTest::newRow("cells with no row around them")
            << QStringLiteral("<table border=1><td>Rate<td>4.1%</table>") << -1 << QString()
            << QStringLiteral("Rate|4.1%");
        QTest::newRow("cells with no row around them, then a row")
            << QStringLiteral("<table><tbody><td>a<td>b<tr><td>c<td>d</table>") << -1 << QString()
            << QStringLiteral("a|b / c|d");
        QTest::newRow("cells with no row around them in two bodies")
            << QStringLiteral("<table><tbody><td>a<td>b</tbody><tbody><td>c<td>d</table>") << -1 << QString()
            << QStringLiteral("a|b / c|d");
        QTest::newRow("a heading across the columns of cells with no row around them")
            << QStringLiteral("<table><td>a<td>b<td>c<tr><th colspan=9>All</table>") << -1 << QString()
            << QStringLiteral("a|b|c / All|<|<");
        QTest::newRow("a span among cells with no row around them")
            << QStringLiteral("<table><td rowspan=2>a<td>b<tr><td>c</table>") << -1 << QStringLiteral("2")
            << QStringLiteral("a|b / ^|c");
        QTest::newRow("to the end of its group, no row around it")
            << QStringLiteral("<table><tbody><td rowspan=0>2027<td>Jan</tbody><tbody><tr><td>2028<td>Feb</table>")
            << -1 << QString() << QStringLiteral("2027|Jan / 2028|Feb");
        QTest::newRow("past the last row")
            << QStringLiteral("<table><tr><td rowspan=5>Basic<td>4.10%<tr><td>4.20%</table>") << -1
            << QStringLiteral("2") << QStringLiteral("Basic|4.10% / ^|4.20%");
        QTest::newRow("past its head into the body")
            << QStringLiteral("<table><thead><tr><th rowspan=3>Plan<th>Rate<tr><th>Fee</thead>"
                              "<tbody><tr><td>Basic<td>4.1%<td>10</tbody></table>")
            << -1 << QStringLiteral("2") << QStringLiteral("Plan|Rate| / ^|Fee| / Basic|4.1%|10");
        // The foot is drawn last: the body's span reaches its own last row, not into the foot.
        QTest::newRow("to the end of a body before its foot")
            << QStringLiteral("<table><tfoot><tr><td>Total<td>2,469.13</tfoot><tbody><tr><td rowspan=0>2027"
                              "<td>1,234.56<tr><td>1,234.57</tbody></table>")
            << -1 << QStringLiteral("2") << QStringLiteral("2027|1,234.56 / ^|1,234.57 / Total|2,469.13");
        QTest::newRow("rows of two groups in the page's order")
            << QStringLiteral("<table><tr><td rowspan=4>a<td>b<tbody><tr><td>c<td>d</tbody><tr><td>e<td>f</table>")
            << -1 << QString() << QStringLiteral("a|b / c|d / e|f");
        QTest::newRow("with a column span")
            << QStringLiteral("<table><tr><td rowspan=2 colspan=2>a<td>b<tr><td>c<tr><td>d<td>e<td>f</table>") << -1
            << QStringLiteral("2") << QStringLiteral("a|<|b / ^|^|c / d|e|f");
        // The cells after a span stand one column further right: a heading across all columns spans all three.
        QTest::newRow("a heading across the columns it makes")
            << QStringLiteral("<table><tr><td rowspan=2>a<td>b<tr><td>c<td>d<tr><th colspan=9>All</table>") << -1
            << QStringLiteral("2") << QStringLiteral("a|b| / ^|c|d / All|<|<");
        QTest::newRow("a number as a browser reads it")
            << QStringLiteral("<table><tr><td rowspan=\" +2rows\">a<td>b<tr><td>c<tr><td rowspan=-3>d<td>e"
                              "<tr><td>f</table>")
            << -1 << QStringLiteral("2") << QStringLiteral("a|b / ^|c / d|e / f|");
        QTest::newRow("in a table in a cell, in a table whose cell spans")
            << QStringLiteral("<table><tr><td rowspan=2>2027<td><table><tr><td>a<td rowspan=2>b<tr><td>c</table>"
                              "<tr><td>Feb</table>")
            << -1 << QStringLiteral("2,2") << QStringLiteral("2027|(table) / ^|Feb ; a|b / c|^");
        // A later cell over a span's column: the span ends above it, and both cells show their text.
        QTest::newRow("overlapping spans")
            << QStringLiteral("<table><tr><td>x<td rowspan=3>a<tr><td colspan=2 rowspan=2>c<td>z<tr><td>w</table>")
            << -1 << QStringLiteral("2") << QStringLiteral("x|a| / c|<|z / ^|^|w");
        // Cut at its allowance (table, row, cell and 4 letters, cell and 3, row, cell and 2: 15), a table's spans end
        // with its rows written.
        QTest::newRow("a table cut")
            << QStringLiteral("<table><tr><td rowspan=3>2027<td>Jan<tr><td>Feb<tr><td>Mar</table>") << 15
            << QStringLiteral("2") << QString::fromUtf16(u"2027|Jan / ^|Fe\u2026");
        // Cut at the inner table's third row (17: the outer table's row, its cells and 2027, the inner table's two
        // rows), which ends in the outer cell.
        QTest::newRow("a table in a cut table")
            << QStringLiteral("<table><tr><td rowspan=4>2027<td><table><tr><td rowspan=0>a<td>b<tr><td>c<tr><td>d"
                              "</table><tr><td>e</table>")
            << 17 << QStringLiteral("1,2") << QString::fromUtf16(u"2027|(table)\u2026 ; a|b / ^|c");
    }
    void rowSpansKeepCellsInTheirColumns()
    {
        QFETCH(QString, html);
        QFETCH(int, allowance);
        QFETCH(QString, rowspans);
        QFETCH(QString, grids);
        const QString written =
            htmlsanitiser::Parsed(html).write(nullptr, allowance < 0 ? htmlsanitiser::kWholePage : allowance);
        QStringList spans;
        static const QRegularExpression rowspan(QStringLiteral("rowspan=\"(\\d+)\""));
        for (const QRegularExpressionMatch& match : rowspan.globalMatch(written))
            spans << match.captured(1);
        QCOMPARE(spans.join(u','), rowspans);
        QTextDocument document;
        document.setHtml(written);
        QCOMPARE(gridsOf(document), grids);
    }

    // HTML e-mails and older portals lay a page out in two tables and put the receipt or rate table inside them: up to
    // four tables deep each keeps its grid; a fifth shows each cell on a line of its own.
    void aDataTableFourTablesDeepKeepsItsGrid_data()
    {
        QTest::addColumn<int>("around"); // layout tables around the receipt
        QTest::addColumn<QString>("grids");
        const QString grid = QStringLiteral("Item|Qty|Price / Backup CD|2|$59.90");
        QTest::newRow("three deep") << 2 << "(table) ; (table) ; " + grid;
        QTest::newRow("four deep") << 3 << "(table) ; (table) ; (table) ; " + grid;
        QTest::newRow("five deep") << 4
                                   << QStringLiteral("(table) ; (table) ; (table) ; ItemQtyPriceBackup CD2$59.90");
    }
    void aDataTableFourTablesDeepKeepsItsGrid()
    {
        QFETCH(int, around);
        QFETCH(QString, grids);
        const QString receipt = QStringLiteral("<table border=1><tr><th>Item</th><th>Qty</th><th>Price</th></tr>"
                                               "<tr><td>Backup CD</td><td>2</td><td>$59.90</td></tr></table>");
        const QString html = QStringLiteral("<table><tr><td>").repeated(around) + receipt +
                             QStringLiteral("</td></tr></table>").repeated(around);
        QTextDocument document;
        document.setHtml(htmlsanitiser::sanitise(html));
        QCOMPARE(gridsOf(document), grids);
    }

    // In a right-to-left direction (the table's own, or one set around it) a table stands at the right and its cells'
    // text takes that direction, as a browser shows it; the block after it keeps its own. (QTextDocument lays a table's
    // columns out left to right whatever its direction: the first column stays leftmost.)
    void aRightToLeftTableStandsAtTheRight_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<bool>("afterRightToLeft");
        const QString table = QStringLiteral("<table border=1><tr><td>Rate<td>Fee</table>");
        QTest::newRow("its own") << QStringLiteral("<table border=1 dir=rtl><tr><td>Rate<td>Fee</table><p>after")
                                 << false;
        QTest::newRow("a div's") << "<div dir=rtl>" + table + "</div><p>after" << false;
        QTest::newRow("the page's") << "<html dir=RTL><body>" + table + "<p>after" << true;
    }
    void aRightToLeftTableStandsAtTheRight()
    {
        QFETCH(QString, html);
        QFETCH(bool, afterRightToLeft);
        QTextDocument document;
        layOut(document, html);
        auto* table = qobject_cast<QTextTable*>(document.rootFrame()->childFrames().value(0));
        QVERIFY(table);
        const QRectF placed = document.documentLayout()->frameBoundingRect(table);
        QVERIFY2(placed.left() > 400 && placed.right() > 790, qPrintable(QString::number(placed.left())));
        QCOMPARE(table->cellAt(0, 0).firstCursorPosition().block().textDirection(), Qt::RightToLeft);
        QCOMPARE(table->cellAt(0, 1).firstCursorPosition().block().textDirection(), Qt::RightToLeft);
        QCOMPARE(document.lastBlock().text(), u"after"_s);
        QCOMPARE(document.lastBlock().textDirection(), afterRightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    }

    // A table cut at the cell bound ends its spans at its last row written.
    void aSpanEndsWhereTheCellBoundCutsItsTable()
    {
        // Two columns: 4,000 rows fill the 8,000 cells.
        const QString html = "<table><tr><td rowspan=0>2027<td>1" + QStringLiteral("<tr><td>n").repeated(4100);
        const QString written = htmlsanitiser::sanitise(html);
        QCOMPARE(written.count(QStringLiteral("<tr>")), 4000);
        QVERIFY(written.contains(QStringLiteral("<td rowspan=\"4000\" valign=\"middle\">2027</td>")));
        QTextDocument document;
        document.setHtml(written);
        auto* table = qobject_cast<QTextTable*>(document.rootFrame()->childFrames().value(0));
        QVERIFY(table);
        QCOMPARE(table->rows(), 4000);
        QCOMPARE(table->columns(), 2);
        QCOMPARE(table->cellAt(3999, 0).row(), 0);
        QCOMPARE(table->cellAt(3999, 1).firstCursorPosition().block().text(), QStringLiteral("n"));
        QCOMPARE(document.lastBlock().text(), QString::fromUtf16(u"\u2026"));
    }

    // A picture new on the page costs the layout and the window a picture each (with the pictures and joiners just
    // before it: a flag, a skin tone, a joined sequence are pictures of their own), the same picture again a change
    // of font; each change of script or direction, each tab and direction control and the character after it a run
    // of its own; the page is shown up to 80,000 runs, a new picture counting 160, doubled by each table level.
    void shapingIsBounded_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("counted"); // a character of the page; none: the pictures from U+1F400 on
        QTest::addColumn<int>("shown");       // how often it is shown
        const QString flag = QString::fromUtf16(u"\U0001F1FA");
        const QString blackFlag = QString::fromUtf16(u"\U0001F3F4");
        const QString table = QStringLiteral("<table><tr><td>");
        QTest::newRow("200 different pictures in a table keep them all")
            << table + differentPictures(200) << QString() << 200;
        QTest::newRow("different pictures") << "<p>" + differentPictures(2000) << QString() << 500;
        QTest::newRow("in a table") << table + differentPictures(2000) << QString() << 250;
        QTest::newRow("in a table in a table") << table + table + differentPictures(2000) << QString() << 125;
        // In one block each costs 160, and the space after it 1.
        QTest::newRow("the same picture again and again") << "<p>" + QString(flag + ' ').repeated(15000) << flag
                                                          << 496;
        // The first costs 160, each one after it, alone in its block, nothing: the page stops at 10,000 blocks.
        QTest::newRow("the same picture, a block each") << QString("<p>" + flag + " x").repeated(15000) << flag
                                                        << 10000;
        // In a table each costs 320 but the first of a row, which costs nothing at its cell's start: 8 rows of 32,
        // and 2 more.
        QTest::newRow("the same picture, a cell each, 32 a row")
            << "<table>" + QString("<tr>" + QString("<td>" + flag).repeated(32)).repeated(100) << flag << 258;
        // Each after the black flag is new: 160.
        QString afterTheFlag;
        for (char32_t c = 0x1F400; c < 0x1F400 + 2000; ++c)
            afterTheFlag += "<p>" + blackFlag + QString::fromUcs4(&c, 1);
        QTest::newRow("a picture after another is one of its own") << afterTheFlag << QString() << 499;
        QTest::newRow("the same keycap again and again") << QString::fromUtf16(u"1\uFE0F\u20E3 ").repeated(2000)
                                                         << QString(QChar(0x20E3)) << 2000;
        QTest::newRow("the same flag of tag characters, a block each")
            << QString::fromUtf16(u"<p>\U0001F3F4\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F")
                   .repeated(2000)
            << blackFlag << 2000;
        QTest::newRow("Latin and Hebrew alternating")
            << "<p>a" + QString::fromUtf16(u"\u05D0a").repeated(50000) << QStringLiteral("a") << 40001;
        QTest::newRow("Hebrew and digits alternating")
            << "<p>" + QString::fromUtf16(u"\u05D01").repeated(50000) << QStringLiteral("1") << 40000;
        QTest::newRow("changes in new blocks start anew")
            << QString::fromUtf16(u"<p>\u05D0").repeated(15000) << QString(QChar(0x05D0)) << 10000;
        // Inside two tables a run counts 4: a tab and the letter after it 8, each of four controls and letters 4.
        QTest::newRow("tab and letter in pre in two tables")
            << table + table + "<pre>" + QStringLiteral("\ta").repeated(20000) << QStringLiteral("\t") << 10000;
        QTest::newRow("tabs in pre in two tables")
            << table + table + "<pre>" + QString(40000, u'\t') << QStringLiteral("\t") << 20000;
        QTest::newRow("tab and Arabic in pre in two tables")
            << table + table + "<pre>" + QString::fromUtf16(u"\t\u0628").repeated(20000) << QStringLiteral("\t")
            << 10000;
        QTest::newRow("isolates in two tables")
            << table + table + QString::fromUtf16(u"a\u2067b\u2069").repeated(20000) << QStringLiteral("b") << 5000;
        QTest::newRow("overrides") << "<p>" + QString::fromUtf16(u"a\u202Eb\u202C").repeated(40000)
                                   << QStringLiteral("b") << 20000;
    }
    void shapingIsBounded()
    {
        QFETCH(QString, html);
        QFETCH(QString, counted);
        QFETCH(int, shown);
        const PictureFont fonts;
        QTextDocument document;
        document.setHtml(htmlsanitiser::sanitise(html, &fonts));
        const QString text = document.toPlainText();
        QCOMPARE(counted.isEmpty() ? countDifferentPictures(text) : int(text.count(counted)), shown);
        // A page cut by the count ends in an ellipsis.
        const qsizetype inPage = counted.isEmpty() ? countDifferentPictures(html) : html.count(counted);
        QCOMPARE(text.trimmed().endsWith(u'\u2026'), shown < inPage);
    }

    // Text in the fixed-pitch font is counted in that font, in preformatted text and in the inline elements drawn in
    // it alike: there every letter b comes from a fallback font, so that each letter of "abab..." starts a run. The
    // first letter costs nothing, each one after it 1: 80,001 of 100,000 are shown.
    void fixedPitchTextIsShapedInItsFont_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<int>("shown");
        QTest::newRow("pre") << u"pre"_s << 80001;
        QTest::newRow("code") << u"code"_s << 80001;
        QTest::newRow("tt") << u"tt"_s << 80001;
        QTest::newRow("kbd") << u"kbd"_s << 80001;
        QTest::newRow("samp") << u"samp"_s << 80001;
        QTest::newRow("span, in the view's font") << u"span"_s << 100000;
    }
    void fixedPitchTextIsShapedInItsFont()
    {
        QFETCH(QString, tag);
        QFETCH(int, shown);
        const FixedPitchLacksB fonts;
        const QString html = "<p><" + tag + '>' + u"ab"_s.repeated(50000) + "</" + tag + '>';
        QTextDocument document;
        document.setHtml(htmlsanitiser::sanitise(html, &fonts));
        const QString text = document.toPlainText();
        QCOMPARE(int(text.count(u'a') + text.count(u'b')), shown);
        QCOMPARE(text.trimmed().endsWith(u'\u2026'), shown < 100000);
    }

    // The layout shapes a run of a script the view's font lacks in the fallback font it takes for the script, spaces
    // included; Han it finds character by character, and the space between comes from the view's font.
    void aSpaceBetweenWordsOfAFallbackFontIsShapedWithThem_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("counted");
        QTest::addColumn<int>("shown");
        const QString hangul = QString::fromUtf16(u"\uD55C");
        const QString han = QString::fromUtf16(u"\u65E5");
        QTest::newRow("Hangul words: one run") << "<p>" + QString(hangul + ' ').repeated(100000) << hangul << 100000;
        // The first costs nothing, each space and character after it 1: 40,000 after the first.
        QTest::newRow("Han words: a run a character and a space")
            << "<p>" + QString(han + ' ').repeated(50000) << han << 40001;
    }
    void aSpaceBetweenWordsOfAFallbackFontIsShapedWithThem()
    {
        QFETCH(QString, html);
        QFETCH(QString, counted);
        QFETCH(int, shown);
        const DesktopFonts fonts;
        QTextDocument document;
        document.setHtml(htmlsanitiser::sanitise(html, &fonts));
        QCOMPARE(int(document.toPlainText().count(counted)), shown);
    }

    // Plain text is counted as a page is, each line a block: the start of it within the bound, never half a
    // character.
    void plainTextShapingIsBounded_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kept"); // UTF-16 units
        const QString flag = QString::fromUtf16(u"\U0001F1FA");
        QTest::newRow("ordinary text") << QStringLiteral("Version 2\n\tFixed the rounding.\n") << 31;
        QTest::newRow("different pictures") << differentPictures(2000) << 1000;
        QString lines;
        for (char32_t c = 0x1F400; c < 0x1F400 + 2000; ++c)
            lines += QString::fromUcs4(&c, 1) + u'\n';
        QTest::newRow("different pictures, a line each") << lines << 500 * 3;
        // 496 pictures and the spaces after them, as in a page.
        QTest::newRow("the same picture again and again") << QString(flag + ' ').repeated(15000) << 496 * 3;
        QTest::newRow("the same picture, a line each") << QString(flag + '\n').repeated(15000) << 15000 * 3;
    }
    void plainTextShapingIsBounded()
    {
        QFETCH(QString, text);
        QFETCH(int, kept);
        const PictureFont fonts;
        QCOMPARE(htmlsanitiser::plainTextWithinShaping(text, &fonts), qsizetype(kept));
    }

    // The counts stop only what no honest page comes near: articles and version notes up to the reader's cap, in
    // scripts the text font lacks, with lists, tables, links and a picture a line, are shown whole.
    void honestPagesAreShownWhole_data()
    {
        using testsupport::ArticleLanguage;
        QTest::addColumn<QByteArray>("html");
        constexpr qint64 cap = 256 * 1024;
        QTest::newRow("Japanese article") << testsupport::honestArticle(ArticleLanguage::Japanese, cap);
        QTest::newRow("Arabic article, numbers in digits")
            << testsupport::honestArticle(ArticleLanguage::ArabicWithDigits, cap);
        QTest::newRow("Arabic article, numbers in words")
            << testsupport::honestArticle(ArticleLanguage::ArabicWithoutDigits, cap);
        QTest::newRow("Hindi article") << testsupport::honestArticle(ArticleLanguage::Hindi, cap);
        QTest::newRow("Chinese article") << testsupport::honestArticle(ArticleLanguage::Chinese, cap);
        QTest::newRow("Korean article") << testsupport::honestArticle(ArticleLanguage::Korean, cap);
        QTest::newRow("Hebrew article") << testsupport::honestArticle(ArticleLanguage::Hebrew, cap);
        QTest::newRow("Thai article") << testsupport::honestArticle(ArticleLanguage::Thai, cap);
        QTest::newRow("notes with a table a version") << testsupport::honestTabledNotes(cap);
        QTest::newRow("notes in ten languages") << testsupport::honestNotes(cap);
    }
    void honestPagesAreShownWhole()
    {
        QFETCH(QByteArray, html);
        const QString page = QString::fromUtf8(html);
        const DesktopFonts fonts;
        QTextDocument document;
        document.setHtml(htmlsanitiser::sanitise(page, &fonts));
        const QString text = document.toPlainText();
        QVERIFY(!text.contains(u'\u2026'));
        // It ends as the page does, and keeps every table cell.
        const QRegularExpression last(QStringLiteral("([^<>]+)(</[a-z0-9]+>)+\\s*$"));
        const QString end = last.match(page).captured(1);
        QVERIFY(!end.isEmpty());
        QVERIFY2(text.trimmed().endsWith(end), qPrintable(text.right(200)));
        QCOMPARE(testsupport::tableShape(document).cells,
                 int(page.count(QStringLiteral("<td")) + page.count(QStringLiteral("<th"))));
    }

    // Pages that leave tags open, which libxml2 keeps open and nests the rest of the page in, are read to their end
    // as a browser reads them: every paragraph, item and entry on a line of its own, and the page's last paragraph.
    void tagsLeftOpenAreReadToTheEnd_data()
    {
        QTest::addColumn<QString>("each");  // written for every entry, %1 its number
        QTest::addColumn<int>("entries");
        QTest::addColumn<bool>("lines");    // each entry on lines of its own; else all in one paragraph
        QTest::addColumn<QString>("list");  // the list that holds the entries, if any
        QTest::addColumn<bool>("flat");     // every entry starts where the first does, as a browser shows them
        QTest::newRow("400 paragraphs, each opening a <font>")
            << QStringLiteral("<p><font face='Arial' size=2>Version 2.%1: the rounding mended.") << 400 << true
            << QString() << true;
        QTest::newRow("300 items, each opening <b><i>") << QStringLiteral("<li><b><i>Item %1") << 300 << true
                                                        << QStringLiteral("ul") << true;
        QTest::newRow("300 items, each opening a <div>") << QStringLiteral("<li><div>Item %1") << 300 << true
                                                         << QStringLiteral("ul") << true;
        QTest::newRow("100 terms, each meaning opening a <b>") << QStringLiteral("<dt>Term %1<dd><b>Meaning %1")
                                                                << 100 << true << QStringLiteral("dl") << true;
        QTest::newRow("400 entries, each opening a <div>") << QStringLiteral("<div>Entry %1") << 400 << true
                                                           << QString() << true;
        QTest::newRow("40 quoted paragraphs, each opening a <blockquote>")
            << QStringLiteral("<blockquote><p>Paragraph %1") << 40 << true << QString() << false;
        QTest::newRow("300 paragraphs, each opening a <span>") << QStringLiteral("<p><span>Paragraph %1") << 300
                                                               << true << QString() << true;
        QTest::newRow("300 nested <b> around a word each") << QStringLiteral("<b>w%1 ") << 300 << false
                                                           << QString() << true;
        // Past the depth bound the text after a rule stays.
        QTest::newRow("40 versions, each opening a <div> with a rule")
            << QStringLiteral("<div class=entry><b>Version 3.%1</b> (1 May) The rounding mended.<hr>Known: issue %1.")
            << 40 << true << QString() << true;
        QTest::newRow("40 versions, each opening a <blockquote> with a rule")
            << QStringLiteral("<blockquote><b>Version 3.%1</b> (1 May) The rounding mended.<hr>Known: issue %1.")
            << 40 << true << QString() << false;
        QTest::newRow("lists 40 deep, each item with a rule")
            << QStringLiteral("<ul><li>Item %1<hr>Note %1.") << 40 << true << QString() << false;
        QTest::newRow("tables 40 deep, each cell with a rule")
            << QStringLiteral("<table><tr><td>Cell %1<hr>Note %1.") << 40 << true << QString() << false;
    }
    void tagsLeftOpenAreReadToTheEnd()
    {
        QFETCH(QString, each);
        QFETCH(int, entries);
        QFETCH(bool, lines);
        QFETCH(QString, list);
        QFETCH(bool, flat);
        QString html;
        QStringList texts;
        for (int i = 1; i <= entries; ++i) {
            html += each.arg(i);
            QTextDocument entry;
            entry.setHtml(each.arg(i));
            texts << entry.toPlainText().trimmed().split(u'\n');
        }
        if (!list.isEmpty())
            html = "<" + list + ">" + html + "</" + list + ">";
        // Nested lists and tables are closed before the last paragraph, which would otherwise stand in them.
        for (const QString& element : {QStringLiteral("ul"), QStringLiteral("table")})
            if (each.startsWith("<" + element))
                html += QString("</" + element + ">").repeated(entries);
        html += QStringLiteral("<p>The last paragraph.</p>");
        QStringList expected = lines ? texts : QStringList{texts.join(u' ')};
        expected << QStringLiteral("The last paragraph.");

        QTextDocument document;
        document.setHtml(htmlsanitiser::sanitise(html));
        QStringList shown = document.toPlainText().split(u'\n');
        shown.removeAll(QString()); // the rules' lines
        expected.removeAll(QString());
        QCOMPARE(shown, expected);
        if (list == "ul"_L1) {
            const QTextList* items = document.begin().textList();
            QVERIFY(items);
            QCOMPARE(items->count(), entries);
        }
        if (flat) {
            // Where each kind of line starts (the lines alike but for their numbers): no entry stands inside the one
            // before it, as a staircase.
            QHash<QString, QSet<qreal>> starts;
            for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
                const QTextBlockFormat format = block.blockFormat();
                const int listIndent = block.textList() ? block.textList()->format().indent() : 0;
                starts[block.text().remove(QRegularExpression(QStringLiteral("[0-9]")))].insert(
                    format.leftMargin() + (format.indent() + listIndent) * document.indentWidth());
            }
            for (auto kind = starts.cbegin(); kind != starts.cend(); ++kind)
                QVERIFY2(kind.value().size() == 1, qPrintable(kind.key()));
        }
    }

    // What a browser without scripts shows of markup that libxml2, which reads HTML 4, reads otherwise: an element
    // with no end tag in HTML, a drawing or formula left open, an object's fallback, an empty comment, and the
    // comments a word processor writes around its list bullets. Lines are set apart by "|".
    void pagesShowWhatABrowserShows_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a video's embed in a help page")
            << QStringLiteral("<div><p>Watch the tour first.</p><embed src='tour.mp4' type='video/mp4' width=320 "
                              "height=240><p>Enter the amount.</p><p>Press Compute.</p></div><p>The end.")
            << QStringLiteral("Watch the tour first.|Enter the amount.|Press Compute.|The end.");
        QTest::newRow("an embed in a paragraph") << QStringLiteral("<p>Before <embed src=a.swf> after.</p><p>Next.")
                                                 << QStringLiteral("Before after.|Next.");
        QTest::newRow("an icon's svg left open")
            << QStringLiteral("<p>Click the <svg width=16 height=16><path d='M0 0h16v16z'/> button to compute."
                              "<p>The payment shows.<p>Save it.")
            << QStringLiteral("Click the button to compute.|The payment shows.|Save it.");
        // libxml2 keeps no trace of an end tag it ignores, where a browser may end the drawing, as here.
        QTest::newRow("an svg a browser ends at an end tag")
            << QStringLiteral("<p><b>Bold <i>both</b> <svg> italic</i> plain.<p>Next.")
            << QStringLiteral("Bold both italic plain.|Next.");
        QTest::newRow("a drawing's title, description and labels")
            << QStringLiteral("<svg><title>Gear</title><desc>Made with a drawing program.</desc><metadata>m"
                              "</metadata><text x=1 y=9>Balance</text></svg> over time.")
            << QStringLiteral("Balance over time.");
        QTest::newRow("an svg whose title holds paragraphs")
            << QStringLiteral("<svg><title><p>Icon</p></title></svg><p>After.") << QStringLiteral("After.");
        QTest::newRow("a formula left open")
            << QStringLiteral("<p>The rate <math><mi>r</mi><mo>=</mo><mn>5</mn><annotation>r=5</annotation> a "
                              "year.<p>Then the term.")
            << QStringLiteral("The rate r=5 a year.|Then the term.");
        QTest::newRow("a movie's object, its param and fallback")
            << QStringLiteral("<object data=tour.mp4><param name=autoplay value=false>Your viewer cannot play it."
                              "<p>Read on.")
            << QStringLiteral("Your viewer cannot play it.|Read on.");
        QTest::newRow("a picture's sources") << QStringLiteral("<picture><source srcset=a.webp><img src=a.png>"
                                                               "<p>The chart shows the balance.<p>Next.")
                                             << QStringLiteral("The chart shows the balance.|Next.");
        QTest::newRow("an image map")
            << QStringLiteral("<img usemap=#m><map name=m><area href=a.html shape=rect coords=0,0,1,1>Choose.<p>Next.")
            << QStringLiteral("Choose.|Next.");
        QTest::newRow("noscript left open") << QStringLiteral("<noscript><p>Without scripts.<p>Next.")
                                            << QStringLiteral("Without scripts.|Next.");
        QTest::newRow("an empty comment") << QStringLiteral("<p>One<!--> two <b>three</b> -->four<p>Five")
                                          << QStringLiteral("One two three -->four|Five");
        QTest::newRow("an empty comment of three dashes") << QStringLiteral("<p>One<!---> two --><p>Three")
                                                          << QStringLiteral("One two -->|Three");
        QTest::newRow("an empty comment, no --> after it") << QStringLiteral("<p>One<!--> two<p>Three")
                                                           << QStringLiteral("One two|Three");
        QTest::newRow("an empty comment after a paragraph, no --> after it")
            << QStringLiteral("<p>One</p><!--><p>Two<p>Three") << QStringLiteral("One|Two|Three");
        QTest::newRow("an empty comment in a script") << QStringLiteral("<p>One<script>x<!--> y") << QStringLiteral("One");
        QTest::newRow("an empty comment, no --> after it, a doctype and the page's end after it")
            << QStringLiteral("<p>a<!--><!DOCTYPE>b</html>c") << QStringLiteral("ab|c");
        QTest::newRow("an empty comment, nothing else") << QStringLiteral("<!-->Only this.")
                                                        << QStringLiteral("Only this.");
        QTest::newRow("a word processor's list") << QStringLiteral(
            "<p class=MsoListParagraph><![if !supportLists]><span>\u00B7<span>&nbsp;&nbsp; </span></span>"
            "<![endif]>Pay monthly.</p><p class=MsoListParagraph><![if !supportLists]>\u00B7 <![endif]>Pay weekly.")
                                                 << QStringLiteral("\u00B7   Pay monthly.|\u00B7 Pay weekly.");
        QTest::newRow("other markup declarations") << QStringLiteral("<p>a<![CDATA[b]]>c<!x>d<!y>")
                                                   << QStringLiteral("acd");
        QTest::newRow("character references a browser knows")
            << QStringLiteral("<p>&NotEqualTilde; &copy 2024 &notit; &ampx &lt;&gt &Amp; &foo; &#x93;Quick&#x94; "
                              "&#x80;5 &#x96; 4&#x89;")
            << QStringLiteral("\u2242\u0338 \u00A9 2024 \u00ACit; &x <> &Amp; &foo; \u201CQuick\u201D \u20AC5 "
                              "\u2013 4\u2030");
        QTest::newRow("a C1 control, and a reference to it") << QStringLiteral("<p>a\u0094b &#x94;")
                                                             << QStringLiteral("ab \u201D");
        QTest::newRow("number references with no digits") << QStringLiteral("<p>Item &# 5, &#x and &#xyz.")
                                                          << QStringLiteral("Item &# 5, &#x and &#xyz.");
        QTest::newRow("a reference, then a < at the page's end") << QStringLiteral("&lang; &amp;<")
                                                                 << QString::fromUtf16(u"\u27E8 &<");
        QTest::newRow("a reference at the page's end") << QStringLiteral("a &copy") << QStringLiteral("a \u00A9");
        QTest::newRow("noscript in the head")
            << QStringLiteral("<html><head><title>Help</title><noscript><p>Scripts are off.</p></noscript></head>"
                              "<body><p>Read on.")
            << QStringLiteral("Scripts are off.|Read on.");
        QTest::newRow("what has no place in a head") << QStringLiteral("<head><font>First</font></head><p>Then.")
                                                     << QStringLiteral("First|Then.");
        QTest::newRow("a frameset in the body") << QStringLiteral("<p>One<frameset>two<p>Three")
                                                << QStringLiteral("One|two|Three");
        QTest::newRow("xmp holds text") << QStringLiteral("<xmp><b>not bold</b> &amp;</XMP>after")
                                        << QStringLiteral("<b>not bold</b> &amp;|after");
        QTest::newRow("plaintext holds the rest") << QStringLiteral("<p>a<plaintext><b>x</b></plaintext>")
                                                  << QStringLiteral("a|<b>x</b></plaintext>");
        QTest::newRow("text before the first element") << QStringLiteral("< table>x")
                                                       << QStringLiteral("< table>x");
        QTest::newRow("a doctype whose quote is not closed")
            << QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN><p>Version 3.40</p><p>Fixed \"x\".")
            << QStringLiteral("Version 3.40|Fixed \"x\".");
        QTest::newRow("notes marked hidden")
            << QStringLiteral("<p>Fixed the rounding.<div hidden>internal build note 1</div><p>Faster export."
                              "<div hidden=hidden>internal build note 2</div>")
            << QStringLiteral("Fixed the rounding.|Faster export.");
        QTest::newRow("hidden words, rows and rules; an embed marked hidden")
            << QStringLiteral("<p>Rate <span HIDDEN>draft </span>5%<hr hidden><table><tr hidden><td>x<tr><td>y"
                              "</table><p>a<embed hidden src=a.swf>b")
            << QStringLiteral("Rate 5%|y|ab");
        QTest::newRow("a closed comment keeps its text hidden")
            << QStringLiteral("<p>a<!-- b <!-- c -->d<!--e--!>f") << QStringLiteral("adf");
        QTest::newRow("a line break and a paragraph's end with no paragraph open")
            << QStringLiteral("<ul><li>Rate 4.5%</br>Term 30 years</p>Version 4.0 is out.</ul>")
            << QStringLiteral("Rate 4.5%|Term 30 years|Version 4.0 is out.");
        QTest::newRow("a form feed between words") << QStringLiteral("<p>Rate\fTerm") << QStringLiteral("Rate Term");
        QTest::newRow("a NUL in text") << QString::fromUtf16(u"<p>Ra\0te", 9) << QStringLiteral("Rate");
        QTest::newRow("number references of no character")
            << QStringLiteral("<p>&#x; &#0; &#xD800; &#1114112; &#;")
            << QString::fromUtf16(u"&#x; \uFFFD \uFFFD \uFFFD &#;");
        QTest::newRow("number references with no digits before a tag and at the end")
            << QStringLiteral("<p>a&#<p>b &#x") << QStringLiteral("a&#|b &#x");
        QTest::newRow("an end tag with no name") << QStringLiteral("<p>a</ p>b</>c</<title>d")
                                                 << QStringLiteral("abcd");
        QTest::newRow("a script holding </ and a letter")
            << QStringLiteral("<p>a</p><script>if (i</n) i++;</script><p>c</p><style>p</b {}</style><p>d</p>")
            << QStringLiteral("a|c|d");
        QTest::newRow("a template left open") << QStringLiteral("<p>a<template>ce.</p>\n<dl><dt>T<dd>M</dl>")
                                              << QStringLiteral("a");
        QTest::newRow("a template in a template")
            << QStringLiteral("<p>b<template><template>x</template>y</p></template> c") << QStringLiteral("b c");
        QTest::newRow("a script hidden in a comment, writing a script")
            << QStringLiteral("<script><!--\ndocument.write('<script>x</script>');\n//--></script><p>after")
            << QStringLiteral("after");
        QTest::newRow("a select in a select") << QStringLiteral("<p>a<select><option>x<select> b")
                                              << QStringLiteral("a x b");
        QTest::newRow("a select holding an empty comment") << QStringLiteral("<p>a<select><!--><select> b")
                                                           << QStringLiteral("a b");
        QTest::newRow("a select after a cell outside any table") << QStringLiteral("<th>a<select><th><select> b")
                                                                 << QStringLiteral("a b");
        QTest::newRow("a select left open in a cell")
            << QStringLiteral("<table><tr><td>a<select><option>x</option><td>b tail</table>")
            << QStringLiteral("a x|b tail");
        QTest::newRow("a title left open before another") << QStringLiteral("<title>a<title>b</title><p>c</p>")
                                                          << QStringLiteral("c");
        QTest::newRow("a tag's name that is no XML name") << QStringLiteral("<p>a <m:-x>b</m:-x> c<p>d")
                                                          << QStringLiteral("a b c|d");
        QTest::newRow("an end tag with no name at the page's start") << QStringLiteral("</<select>b")
                                                                     << QStringLiteral("b");
        QTest::newRow("an end tag with no name after a <") << QStringLiteral("<p>a<</<!--p>-->after")
                                                           << QStringLiteral("a<-->after");
        QTest::newRow("an end tag with no name after an end tag") << QStringLiteral("<p>a</p></ p>b")
                                                                  << QStringLiteral("a|b");
        QTest::newRow("xmp in a formula is a part of it") << QStringLiteral("<p>r <math><xmp><mi>x</mi></xmp></math> end")
                                                          << QStringLiteral("r|x|end");
        QTest::newRow("a tag's name going on past a letter") << QStringLiteral("<title=\"x\">b<p>c")
                                                             << QStringLiteral("b|c");
        QTest::newRow("a style's name going on past a letter") << QStringLiteral("<style</p>b<p>c")
                                                               << QStringLiteral("b|c");
        // The view runs no scripts: it shows what a browser with scripts off shows.
        QTest::newRow("a chart's canvas shows its words")
            << QStringLiteral("<p>Payments:<canvas id=chart width=400 height=200><p>Payments fall from 1,200 to 0 "
                              "over 30 years.</p></canvas><p>Next.")
            << QStringLiteral("Payments:|Payments fall from 1,200 to 0 over 30 years.|Next.");
        QTest::newRow("a figure in a canvas within a line") << QStringLiteral("<p>Rate: <canvas>4.5 %</canvas> fixed")
                                                            << QStringLiteral("Rate: 4.5 % fixed");
        QTest::newRow("a consent box shown only when open")
            << QStringLiteral("<div>Rates<dialog id=consent><p>We use cookies.</p><button>OK</button></dialog>"
                              "<dialog open>Saved.</dialog></div><p>Next.")
            << QStringLiteral("Rates|Saved.|Next.");
        // The view cannot open a details, and draws ruby inline.
        QTest::newRow("a closed details, ruby's parentheses, a meter's and a progress bar's text")
            << QStringLiteral("<details><summary>More</summary><p>Folded part.</p></details><p><ruby>\u6F22<rp>(</rp>"
                              "<rt>kan</rt><rp>)</rp></ruby> <meter value=0.6>60%</meter> <progress value=3 max=4>3 "
                              "of 4</progress>")
            << QStringLiteral("More|Folded part.|\u6F22(kan) 60% 3 of 4");
        // After "<!-->" libxml2 reads the rest apart from the page; there too the select ends at the next cell.
        QTest::newRow("a select after an empty comment in a cell")
            << QStringLiteral("<table><tr><td>a<!--><select><td>b</table><p>after") << QStringLiteral("a|b|after");
        // A block that a style makes invisible still stands where it is: what a descendant makes visible again is on
        // a line of its own, and so is the text after it.
        QTest::newRow("a hidden block around visible text")
            << QStringLiteral("x<div style=\"visibility:hidden\"><span style=\"visibility:visible\">b</span></div>y")
            << QStringLiteral("x|b|y");
    }
    void pagesShowWhatABrowserShows()
    {
        QFETCH(QString, html);
        QFETCH(QString, shown);
        QTextDocument document;
        document.setHtml(htmlsanitiser::sanitise(html));
        QStringList lines = document.toPlainText().split(u'\n');
        lines.removeAll(QString());
        QCOMPARE(lines.join(u'|'), shown);
    }

    // A parse that stops before the page's end (here memory running out at one allocation after another) shows the
    // page up to where it stopped, ending in an ellipsis as a cut page does; never a shorter page as if it were whole.
    void aPageThatStopsTheParserEndsInAnEllipsis()
    {
        QString html;
        for (int i = 1; i <= 40; ++i)
            html += QStringLiteral("<p>Paragraph %1</p>").arg(i);
        const QString whole = htmlsanitiser::sanitise(html);
        QVERIFY(whole.endsWith(QStringLiteral("<p>Paragraph 40</p>")));
        QTextDocument wholeDocument;
        wholeDocument.setHtml(whole);
        const QString wholeText = wholeDocument.toPlainText();
        int cut = 0;
        QString longest; // of the texts shown up to a stop
        for (int failing = 0;; ++failing) {
            FailingXmlAllocation failure(failing);
            const htmlsanitiser::Parsed parsed(html);
            const bool failed = failure.failed();
            failure.disarm();
            if (!failed)
                break; // the parse needs no more allocations than this
            const QString shown = parsed.write();
            if (shown == whole)
                continue; // one that libxml2 does without
            ++cut;
            QTextDocument document;
            document.setHtml(shown);
            QString text = document.toPlainText();
            QVERIFY2(text.endsWith(u'\u2026'), qPrintable(QString::number(failing) + ": " + shown));
            text.chop(1);
            QVERIFY2(wholeText.startsWith(text.trimmed()), qPrintable(shown));
            if (text.size() > longest.size())
                longest = text;
        }
        QVERIFY(cut > 40); // at each paragraph's allocations at least
        // What was read before the stop is shown: a stop late in the page keeps the paragraphs before it.
        QVERIFY2(longest.contains(QStringLiteral("Paragraph 39")), qPrintable(longest));
    }

    // The last net: where libxml2 read on to a page's end without telling what followed the last thing it told, the
    // page ends in an ellipsis there when a browser shows text in what follows; blanks, controls, comments and tags
    // show none.
    void whatLibxmlReadOnWithoutTellingEndsThePage_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("lastSeen"); // where the last thing told ended
        QTest::addColumn<bool>("toldAll");
        QTest::newRow("all told") << QByteArray("<p>Rates</p>") << 12 << true;
        QTest::newRow("tags, blanks and a comment after") << QByteArray("<p>Rates</p>\n<!-- x --></body>\r\n") << 12
                                                         << true;
        QTest::newRow("a NUL and a control after") << QByteArray("<p>a\xEF\xB7\x90\x01") << 4 << true;
        QTest::newRow("a comment left open") << QByteArray("<p>a<!-- b") << 4 << true;
        QTest::newRow("a tag left open") << QByteArray("<p>a<b c=d") << 4 << true;
        QTest::newRow("a paragraph after") << QByteArray("<p>Rates</p><p>Terms") << 12 << false;
        QTest::newRow("a word after a comment") << QByteArray("<p>a<!-- x -->b") << 4 << false;
        QTest::newRow("a < that is text") << QByteArray("<p>a< b") << 4 << false;
    }
    void whatLibxmlReadOnWithoutTellingEndsThePage()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, lastSeen);
        QFETCH(bool, toldAll);
        QCOMPARE(htmlsanitiser::toldAllShown(bytes, lastSeen), toldAll);
    }

    // The net in a page: a start tag libxml2 drops without a word (a second <body>, two pages joined) leaves a "</"
    // right after it as libxml2 reads it, and with "<!--" next it reads the rest of the page as a comment, where a
    // browser ends that comment at the next ">" and shows what follows. The page ends in an ellipsis after what was
    // told; where a browser shows nothing more, or the comment is closed, it ends as it is. Lines are set apart by "|".
    void aPageLibxmlReadsOnWithoutTellingEndsInAnEllipsis_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a paragraph after the comment's >")
            << QStringLiteral("<p>Rates fall.</p>\n<body></<!-- footer>\n<p>Terms apply.</p>")
            << QStringLiteral("Rates fall.|\u2026");
        QTest::newRow("the > of the next tag ends the comment")
            << QStringLiteral("<p>Rates fall.</p>\n<body></<!-- footer\n<p>Terms apply.</p>")
            << QStringLiteral("Rates fall.|\u2026");
        QTest::newRow("nothing after the comment's >")
            << QStringLiteral("<p>Rates fall.</p>\n<body></<!-- footer>\n") << QStringLiteral("Rates fall.");
        QTest::newRow("the comment closed")
            << QStringLiteral("<p>Rates fall.</p>\n<body></<!-- footer -->\n<p>Terms apply.</p>")
            << QStringLiteral("Rates fall.|Terms apply.");
    }
    void aPageLibxmlReadsOnWithoutTellingEndsInAnEllipsis()
    {
        QFETCH(QString, html);
        QFETCH(QString, shown);
        QTextDocument document;
        document.setHtml(htmlsanitiser::sanitise(html));
        QStringList lines = document.toPlainText().split(u'\n');
        lines.removeAll(QString());
        QCOMPARE(lines.join(u'|'), shown);
    }

    // QTextDocument's work for a list grows with the square of its items: a long list goes on as new lists.
    void longListsGoOnAsNewLists()
    {
        QTextDocument document;
        const QString items = QStringLiteral("<li>x").repeated(2500);
        document.setHtml(htmlsanitiser::sanitise(QString("<ol>" + items + "</ol>")));
        QCOMPARE(document.blockCount(), 2500);
        QList<QTextList*> lists;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            QVERIFY(block.textList());
            if (!lists.contains(block.textList()))
                lists.append(block.textList());
        }
        QCOMPARE(lists.size(), 3);
        QCOMPARE(lists.at(0)->count(), 1000);
        QCOMPARE(lists.at(2)->count(), 500);
        // Numbered on across the lists, as one.
        QCOMPARE(shownLines(document).split(u'|').mid(998, 4).join(u'|'),
                 QStringLiteral("999. x|1000. x|1001. x|1002. x"));
        QCOMPARE(document.lastBlock().text(), QStringLiteral("2500.\u00A0x"));
    }

    // A browser draws a table's first head first and its first foot last, wherever the page puts them (HTML 4 put
    // the foot before the body), and its caption centred above it; other parts stay where they are.
    void tablePartsShowInABrowsersOrder_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("shown");
        QTest::newRow("totals before the body")
            << QStringLiteral("<table><thead><tr><th>Month<th>Paid</thead><tfoot><tr><td>Total<td>12,345.67</tfoot>"
                              "<tbody><tr><td>Jan<td>6,000.00<tr><td>Feb<td>6,345.67</tbody></table><p>After")
            << QStringLiteral("Month|Paid|Jan|6,000.00|Feb|6,345.67|Total|12,345.67|After");
        QTest::newRow("parts with no end tags")
            << QStringLiteral("<table><thead><tr><th>Month<tfoot><tr><td>Total<tbody><tr><td>Jan</table>")
            << QStringLiteral("Month|Jan|Total");
        QTest::newRow("the head after the body")
            << QStringLiteral("<table><tbody><tr><td>Jan</tbody><thead><tr><th>Month</thead></table>")
            << QStringLiteral("Month|Jan");
        QTest::newRow("a second foot stays in place")
            << QStringLiteral("<table><tfoot><tr><td>F1</tfoot><tfoot><tr><td>F2</tfoot><tbody><tr><td>B</tbody>"
                              "</table>")
            << QStringLiteral("F2|B|F1");
        QTest::newRow("a hidden foot is none")
            << QStringLiteral("<table><tfoot hidden><tr><td>F1</tfoot><tfoot><tr><td>F2</tfoot><tr><td>B</table>")
            << QStringLiteral("B|F2");
        QTest::newRow("a caption after the rows")
            << QStringLiteral("<p>Before<table><tr><td>Jan</tr><caption>Payments</caption></table>")
            << QStringLiteral("Before|Payments|Jan");
        QTest::newRow("a caption after a cell left open")
            << QStringLiteral("<table><tr><td>Jan<caption>Payments</caption><tr><td>Feb</table>")
            << QStringLiteral("Payments|Jan|Feb");
        QTest::newRow("a head after a cell left open")
            << QStringLiteral("<table><tr><td>Jan<thead><tr><th>Month</table>") << QStringLiteral("Month|Jan");
        QTest::newRow("a foot in a table in a cell")
            << QStringLiteral("<table><tr><td>Out<td><table><tfoot><tr><td>T</tfoot><tbody><tr><td>r</table>"
                              "</table>")
            << QStringLiteral("Out|r|T");
    }
    void tablePartsShowInABrowsersOrder()
    {
        QFETCH(QString, html);
        QFETCH(QString, shown);
        QCOMPARE(shownLines(html), shown);
    }

    void aCaptionStandsCentredAboveItsTable_data()
    {
        QTest::addColumn<QString>("html");
        QTest::newRow("in the table") << QStringLiteral("<table border=1><caption>Payments</caption><tr><td>Jan<td>100"
                                                        "</table>");
        QTest::newRow("in a cell left open")
            << QStringLiteral("<table border=1><tr><td>Jan<td>100<caption>Payments</caption></table>");
    }
    void aCaptionStandsCentredAboveItsTable()
    {
        QFETCH(QString, html);
        QTextDocument document;
        document.setHtml(htmlsanitiser::sanitise(html));
        const QTextBlock caption = document.begin();
        QCOMPARE(caption.text(), QStringLiteral("Payments"));
        QCOMPARE(caption.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QTextCursor cursor(caption);
        QVERIFY(!cursor.currentTable());
        cursor = QTextCursor(caption.next());
        QVERIFY(cursor.currentTable());
        QCOMPARE(cursor.currentTable()->columns(), 2);
    }

    // A numbered list shows the numbers a browser shows: from its start, down when reversed, from an item's value on,
    // in the type's letters or numerals (decimal where they have none), and on past the rewriter's bound on items.
    void listsAreNumberedAsABrowserNumbersThem_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("shown");
        QTest::newRow("steps around a command")
            << QStringLiteral("<ol><li>Download</li><li>Unpack</li></ol><pre>tar xf loan.tgz</pre>"
                              "<ol start=\"3\"><li>Start the program</li><li>Enter the amount</li></ol>")
            << QStringLiteral("1. Download|2. Unpack|tar xf loan.tgz|3. Start the program|4. Enter the amount");
        QTest::newRow("a start with spaces, a sign and more after it")
            << QStringLiteral("<ol start=\" +12th\"><li>a<li>b</ol>") << QStringLiteral("12. a|13. b");
        QTest::newRow("a start that is no number") << QStringLiteral("<ol start=x><li>a<li>b</ol>")
                                                   << QStringLiteral("1. a|2. b");
        QTest::newRow("a negative start") << QStringLiteral("<ol start=-2><li>a<li>b<li>c<li>d</ol>")
                                          << QStringLiteral("-2. a|-1. b|0. c|1. d");
        QTest::newRow("the largest start") << QStringLiteral("<ol start=2147483647><li>a</ol>")
                                           << QStringLiteral("2147483647. a");
        QTest::newRow("the smallest start") << QStringLiteral("<ol start=-2147483648><li>a</ol>")
                                            << QStringLiteral("-2147483648. a");
        QTest::newRow("a start past 32 bits") << QStringLiteral("<ol start=2147483648><li>a<li>b</ol>")
                                              << QStringLiteral("1. a|2. b");
        QTest::newRow("an item's value") << QStringLiteral("<ol><li>a<li value=7>b<li>c</ol>")
                                         << QStringLiteral("1. a|7. b|8. c");
        QTest::newRow("reversed") << QStringLiteral("<ol reversed><li>a<li>b<li>c</ol>")
                                  << QStringLiteral("3. a|2. b|1. c");
        QTest::newRow("reversed from a start") << QStringLiteral("<ol reversed start=10><li>a<li>b</ol>")
                                               << QStringLiteral("10. a|9. b");
        QTest::newRow("reversed with a value") << QStringLiteral("<ol reversed><li>a<li value=10>b<li>c</ol>")
                                               << QStringLiteral("3. a|10. b|9. c");
        QTest::newRow("reversed, its items in a nested list not counted")
            << QStringLiteral("<ol reversed><li>a<ol><li>x<li>y</ol><li>b</ol>")
            << QStringLiteral("2. a|1. x|2. y|1. b");
        QTest::newRow("letters past z") << QStringLiteral("<ol type=a start=26><li>a<li>b<li>c</ol>")
                                        << QStringLiteral("z. a|aa. b|ab. c");
        QTest::newRow("capitals past ZZ") << QStringLiteral("<ol type=A start=702><li>a<li>b</ol>")
                                          << QStringLiteral("ZZ. a|AAA. b");
        QTest::newRow("letters from 0") << QStringLiteral("<ol type=a start=0><li>a<li>b</ol>")
                                        << QStringLiteral("0. a|a. b");
        QTest::newRow("numerals past 3999") << QStringLiteral("<ol type=i start=3998><li>a<li>b<li>c</ol>")
                                            << QStringLiteral("mmmcmxcviii. a|mmmcmxcix. b|4000. c");
        QTest::newRow("capital numerals") << QStringLiteral("<ol type=I start=14><li>a</ol>")
                                          << QStringLiteral("XIV. a");
        QTest::newRow("an item of paragraphs")
            << QStringLiteral("<ol start=2><li><p>Download</p><p>Unpack</p><li>Run</ol>")
            << QStringLiteral("2. Download|Unpack|3. Run");
        QTest::newRow("an empty item, an item holding a list")
            << QStringLiteral("<ol start=5><li><li><ul><li>x</ul><li>y</ol>") << QStringLiteral("5.|6.|x|7. y");
        QTest::newRow("text in the list is no item") << QStringLiteral("<ol start=2>Note<li>a</ol>")
                                                     << QStringLiteral("Note|2. a");
        // An item that a style makes invisible keeps its number, which is not shown, as its marker takes its style.
        QTest::newRow("an invisible item")
            << QStringLiteral("<ol><li>one<li style=\"visibility:hidden\">two<li>three</ol>")
            << QStringLiteral("1. one|3. three");
        QTest::newRow("an invisible item from a start")
            << QStringLiteral("<ol start=4><li>one<li style=\"visibility:hidden\">two<li>three</ol>")
            << QStringLiteral("4. one|6. three");
        QTest::newRow("items of an invisible list, one visible again")
            << QStringLiteral("<ol style=\"visibility:hidden\"><li>one<li style=\"visibility:visible\">two</ol>")
            << QStringLiteral("2. two");
        // An item is invisible in what a style makes invisible around it, inside its list, as well.
        QTest::newRow("an item in an invisible block of its list")
            << QStringLiteral("<ol><li>one</li><div style=\"visibility:hidden\"><li>two</li></div><li>three</ol>")
            << QStringLiteral("1. one|3. three");
        // An item whose content alone is invisible shows its number, on a line of its own.
        QTest::newRow("an item of invisible content")
            << QStringLiteral("<ol><li>one<li><span style=\"visibility:hidden\">two</span><li>three</ol>")
            << QStringLiteral("1. one|2.|3. three");
    }
    void listsAreNumberedAsABrowserNumbersThem()
    {
        QFETCH(QString, html);
        QFETCH(QString, shown);
        QCOMPARE(shownLines(html), shown);
    }

    // A number is the list's, not its item's: it takes none of the format of the item's first words.
    void aNumberStandsOutsideTheItemsFormat()
    {
        QTextDocument document;
        document.setHtml(htmlsanitiser::sanitise(u"<ol start=3><li><a href=\"https://example.com/\"><b>Get</b></a> it"));
        const QTextBlock block = document.begin();
        QCOMPARE(block.text(), QStringLiteral("3.\u00A0Get it"));
        const QTextCharFormat number = block.begin().fragment().charFormat();
        QCOMPARE(block.begin().fragment().text(), QStringLiteral("3.\u00A0"));
        QVERIFY(number.anchorHref().isEmpty());
        QCOMPARE(number.fontWeight(), int(QFont::Normal));
    }

    // A page written within an allowance keeps its first elements and characters, each of them counting one, and
    // closes what it opened: the page cut short is as well formed as a whole one, and ends in an ellipsis where it
    // stops (after a table or list, in a paragraph of its own).
    void anAllowanceKeepsTheStartOfThePage_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<int>("allowance");
        QTest::addColumn<QString>("written");
        QTest::addColumn<int>("kept");
        const QString two = QStringLiteral("<p>abc<p>def");
        QTest::newRow("nothing") << two << 0 << QStringLiteral("<p>\u2026</p>") << 0;
        QTest::newRow("the first paragraph") << two << 4 << QStringLiteral("<p>abc</p><p>\u2026</p>") << 4;
        QTest::newRow("into the second") << two << 6 << QStringLiteral("<p>abc</p><p>d\u2026</p>") << 6;
        QTest::newRow("more than the page") << two << 100 << QStringLiteral("<p>abc</p><p>def</p>") << 8;
        QTest::newRow("all of the page") << two << 8 << QStringLiteral("<p>abc</p><p>def</p>") << 8;
        QTest::newRow("in bold text") << QStringLiteral("<p>a<b>bc</b>d") << 4
                                      << QStringLiteral("<p>a<b>b\u2026</b></p>") << 4;
        QTest::newRow("in a list") << QStringLiteral("<ul><li>one<li>two</ul>") << 6
                                   << QStringLiteral("<ul><li>one</li><li>\u2026</li></ul>") << 6;
        QTest::newRow("in a table") << QStringLiteral("<table><tr><td>a<td>b</table>") << 4
                                    << QStringLiteral("<table><tr><td>a</td></tr></table><p>\u2026</p>") << 4;
        QTest::newRow("in a table in a quote")
            << QStringLiteral("<blockquote><table><tr><td>a<td>b</table></blockquote>") << 5
            << QStringLiteral("<blockquote><table><tr><td>a</td></tr></table>\u2026</blockquote>") << 5;
        QTest::newRow("in a table whose foot comes first")
            << QStringLiteral("<table><tfoot><tr><td>T</tfoot><tbody><tr><td>a<td>b</table>") << 6
            << QStringLiteral("<table><tr><td>a</td><td>b</td></tr></table><p>\u2026</p>") << 6;
        QTest::newRow("at a list's number")
            << QStringLiteral("<ol start=3><li>one<li>two</ol>") << 10
            << QStringLiteral("<ol type=\"none\"><li>&#x33;&#x2e;&#xa0;one</li><li>\u2026</li></ol>") << 10;
        // The isolate and override of a bdo count as its characters do.
        QTest::newRow("in an override") << QStringLiteral("<p>x<bdo dir=rtl>ab</bdo>y") << 5
                                        << QStringLiteral("<p>x&#x2067;&#x202e;a\u2026</p>") << 5;
        QTest::newRow("in preformatted lines") << QStringLiteral("<pre>ab\ncd</pre>") << 4
                                               << QStringLiteral("<pre>ab\n\u2026</pre>") << 4;
    }
    void anAllowanceKeepsTheStartOfThePage()
    {
        QFETCH(QString, html);
        QFETCH(int, allowance);
        QFETCH(QString, written);
        QFETCH(int, kept);
        const htmlsanitiser::Parsed parsed(html);
        qsizetype keptNow = -1;
        QCOMPARE(parsed.write(nullptr, allowance, &keptNow), written);
        QCOMPARE(keptNow, qsizetype(kept));
    }

    // The writing asks its stop as it goes (every so many nodes and characters, in the walks over a table's rows, a
    // list's items and a long style too), and ends where it stands once stop answers true: what it gave is then no
    // page to show. A write asks it once at its start, then once for each 1,024 units of work: a node 8, a character
    // of text 1, 8 bytes of a style 1.
    void aWriteStopsWhereItIsAsked_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<int>("asks"); // a whole write asks at least this often
        // 9,000 paragraphs: each a p and its text (16) and 20 letters, 324,000 units, 316 asks.
        QTest::newRow("paragraphs") << u"<p>abcdefghijklmnopqrst"_s.repeated(9000) << 300;
        // Its parts (a row, its cell and its text: 24 each, 468 asks), its rows read ahead (a row and its cell: 16
        // each, 312 asks) and 8,000 rows written (some 195 asks).
        QTest::newRow("a table of 20,000 rows") << "<table>" + u"<tr><td>a"_s.repeated(20000) << 700;
        // Its items read ahead to count them (an item and its text: 16 each, 312 asks) and 10,000 written (some 166).
        QTest::newRow("a list of 20,000 items from 3") << "<ol start=3>" + u"<li>a"_s.repeated(20000) << 400;
        // Its style read once, for whether hidden and what it looks like: 2,000,000 bytes, 244 asks.
        QTest::newRow("a style of 2,000,000 characters")
            << "<p style=\"color: red; " + QString(2000000, u'x') + "\">a" << 200;
        QTest::newRow("a text of 200,000 characters") << "<p>" + QString(200000, u'a') << 150;
    }
    void aWriteStopsWhereItIsAsked()
    {
        QFETCH(QString, html);
        QFETCH(int, asks);
        int calls = 0;
        int stopAt = -1; // the call that answers true; -1: none
        bool writing = false; // the reading asks it too
        const auto stop = [&] { return writing && ++calls == stopAt; };
        const htmlsanitiser::Parsed whole(html, true, stop);
        writing = true;
        QVERIFY(!whole.write().isEmpty());
        QVERIFY(!whole.stopped());
        QVERIFY2(calls >= asks, qPrintable(QString::number(calls)));

        writing = false;
        calls = 0;
        stopAt = 5;
        const htmlsanitiser::Parsed stopped(html, true, stop);
        writing = true;
        QCOMPARE(stopped.write(), QString());
        QVERIFY(stopped.stopped());
        QCOMPARE(calls, 5);
        QCOMPARE(stopped.write(), QString()); // and asks no more
        QCOMPARE(calls, 5);
    }

    // A link around blocks is written again in each block, with its address alone: its name marks one place. The
    // addresses written again come to at most 64 Ki characters on a page; the text of blocks past that is shown
    // unlinked, so that a long address around thousands of blocks does not make the page many times its size.
    // Every element the rewriter keeps looks as the HTML standard's rendering section (a browser's default style
    // sheet) draws it, in tags QTextDocument's reader knows; what it cannot draw the README names.
    void keptElementsLookAsABrowserDrawsThem_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("look");
        QSet<QString> elements;
        const auto row = [&elements](const char* element, const QString& html, const char* look) {
            elements.insert(QString::fromLatin1(element));
            QTest::newRow(qPrintable(QString::fromLatin1(element) + u' ' + html))
                << QString::fromLatin1(element) << html << QString::fromLatin1(look);
        };
        const auto in = [&row](const char* element, const char* look) {
            const QString name = QString::fromLatin1(element);
            row(element, "x <" + name + ">word</" + name + "> y", look);
        };
        in("a", "inline"); // without an address, no link
        row("a", u"x <a href=\"https://e.x/\">word</a> y"_s, "inline underlined");
        in("address", "block"); // italic in a browser: the README names it
        for (const char* block : {"article", "aside", "blockquote", "details", "div", "fieldset", "figcaption",
                                  "figure", "footer", "form", "header", "hgroup", "legend", "main", "nav", "p",
                                  "search", "section", "summary"})
            in(block, "block");
        row("dialog", u"x <dialog open>word</dialog> y"_s, "block");
        for (const char* bold : {"b", "strong"})
            in(bold, "inline bold");
        for (const char* italic : {"cite", "dfn", "em", "i", "var"})
            in(italic, "inline italic");
        for (const char* mono : {"code", "kbd", "samp", "tt"})
            in(mono, "inline mono");
        for (const char* struck : {"del", "s", "strike"})
            in(struck, "inline struck");
        for (const char* underlined : {"ins", "u"})
            in(underlined, "inline underlined");
        in("sub", "inline lowered"); // the layout draws raised and lowered text smaller itself
        in("sup", "inline raised");
        in("big", "inline larger");
        in("small", "inline smaller");
        in("q", "inline quoted");
        row("q", u"x <q>a <q>word</q> b</q> y"_s, "inline quoted inner");
        row("bdo", u"x <bdo dir=rtl>word</bdo> y"_s, "inline reversed");
        row("bdo", u"x <bdo dir=ltr>word</bdo> y"_s, "inline");
        row("bdi", u"x <bdi>word</bdi> y"_s, "inline");
        row("br", u"x<br>word y"_s, "inline break");
        row("hr", u"x<hr>word"_s, "block rule");
        for (const char* heading : {"h1", "h2", "h3"})
            in(heading, "block bold larger");
        in("h4", "block bold");
        for (const char* heading : {"h5", "h6"})
            in(heading, "block bold smaller");
        in("center", "block centred");
        for (const char* pre : {"listing", "pre", "xmp"})
            in(pre, "block mono");
        row("plaintext", u"x <plaintext>word"_s, "block mono");
        row("li", u"x <ul><li>word</ul> y"_s, "block list disc");
        row("li", u"x <ol><li type=a>word</ol> y"_s, "block list a.");
        row("ol", u"x <ol><li>word</ol> y"_s, "block list 1.");
        for (const char* bulleted : {"dir", "menu", "ul"}) {
            const QString name = QString::fromLatin1(bulleted);
            row(bulleted, "x <" + name + "><li>word</" + name + "> y", "block list disc");
        }
        row("ul", u"x <ul><li>a<ul><li>word</ul></ul> y"_s, "block list circle");
        row("dl", u"x <dl><dt>word</dl> y"_s, "block");
        row("dt", u"x <dl><dt>word</dl> y"_s, "block");
        row("dd", u"x <dl><dd>word</dl> y"_s, "block");
        row("table", u"x <table><tr><td>word</table> y"_s, "block");
        row("tr", u"x <table><tr><td>word</tr></table> y"_s, "block");
        row("td", u"x <table><tr><td>word</table> y"_s, "block");
        row("th", u"x <table><tr><th>word</table> y"_s, "block bold centred");
        row("caption", u"x <table><caption>word</caption><tr><td>c</table> y"_s, "block centred");
        // What stands for a picture or a control is text; a textarea's is preformatted.
        row("img", u"x <img alt=word> y"_s, "inline");
        row("input", u"x <input value=word> y"_s, "inline");
        row("iframe", u"x <iframe title=word></iframe> y"_s, "inline");
        row("select", u"x <select><option>word</select> y"_s, "inline");
        row("textarea", u"x <textarea>word</textarea> y"_s, "block mono");
        // An element the rewriter keeps without a row above fails here.
        QStringList names(elements.begin(), elements.end());
        names.sort();
        QTest::newRow("every kept element has a row") << QString() << names.join(u' ') << QString();
    }
    void keptElementsLookAsABrowserDrawsThem()
    {
        QFETCH(QString, element);
        QFETCH(QString, html);
        QFETCH(QString, look);
        if (element.isEmpty()) {
            QStringList kept = htmlsanitiser::keptElements();
            kept.sort();
            QCOMPARE(kept.join(u' '), html);
            return;
        }
        QCOMPARE(lookOfWord(html), look);
    }

    // A mark's look reaches every block it wraps, and the text after them, as a browser passes it on to all the mark
    // holds: each mark is written again inside each block (libxml2 ends b, i, u, s, strike, tt, big and small at a <p>,
    // as HTML 4 had it, so these wrap other blocks here).
    void marksReachEveryBlockTheyWrap_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("look"); // see lookOfWord
        QTest::newRow("del around a paragraph") << u"<p>x</p><del><p>word</p></del>"_s << u"block struck"_s;
        QTest::newRow("ins around a paragraph") << u"<ins><p>word</p></ins>"_s << u"block underlined"_s;
        QTest::newRow("del around a list item")
            << u"<ul><li>x</li><del><li>word</li></del></ul>"_s << u"block struck list disc"_s;
        QTest::newRow("del around a definition list")
            << u"<del><dl><dt>a<dd>word</dl></del>"_s << u"block struck"_s;
        QTest::newRow("del around a heading") << u"<del><h2>word</h2></del>"_s << u"block bold struck larger"_s;
        QTest::newRow("strike around a div") << u"<strike><div>word</div></strike>"_s << u"block struck"_s;
        QTest::newRow("s around a quotation") << u"<s><blockquote>word</blockquote></s>"_s << u"block struck"_s;
        QTest::newRow("u around a list item")
            << u"<ul><u><li>word</li></u></ul>"_s << u"block underlined list disc"_s;
        QTest::newRow("strong around a paragraph") << u"<strong><p>word</p></strong>"_s << u"block bold"_s;
        QTest::newRow("b around a div") << u"<b><div>word</div></b>"_s << u"block bold"_s;
        QTest::newRow("em around a paragraph") << u"<em><p>word</p></em>"_s << u"block italic"_s;
        QTest::newRow("cite around a paragraph") << u"<cite><p>word</p></cite>"_s << u"block italic"_s;
        QTest::newRow("code around a paragraph") << u"<code><p>word</p></code>"_s << u"block mono"_s;
        QTest::newRow("kbd around a cell") << u"<kbd><table><tr><td>word</table></kbd>"_s << u"block mono"_s;
        QTest::newRow("small around a div") << u"<small><div>word</div></small>"_s << u"block smaller"_s;
        QTest::newRow("big around a div") << u"<big><div>word</div></big>"_s << u"block larger"_s;
        QTest::newRow("the text after the block") << u"<del><p>a</p>word y</del>"_s << u"inline struck"_s;
        QTest::newRow("the text after a block in a block")
            << u"<ins><div><p>a</p></div>word y</ins>"_s << u"inline underlined"_s;
        QTest::newRow("marks around marks") << u"<em><strong><del><p>word</p></del></strong></em>"_s
                                            << u"block bold italic struck"_s;
        QTest::newRow("a mark in a link around blocks")
            << u"<a href=\"https://e.x/\"><del><p>a</p><p>word</p></del></a>"_s << u"block struck underlined"_s;
        QTest::newRow("not past its end") << u"<del><p>a</p></del>x word"_s << u"inline"_s;
        QTest::newRow("not past its end, a block in it") << u"<del><p>a</p>x</del><p>word"_s << u"block"_s;
    }
    void marksReachEveryBlockTheyWrap()
    {
        QFETCH(QString, html);
        QFETCH(QString, look);
        QCOMPARE(lookOfWord(html), look);
    }

    // A mark is written where content comes, once for each look (the outermost mark of it), inside each block and
    // after it: no empty elements, no paragraph made for a mark alone.
    void marksAreWrittenAgainOnceInEachBlock_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("written");
        QTest::newRow("a paragraph after a paragraph")
            << u"<p>a</p><del><p>b</p></del>"_s << u"<p>a</p><p><s>b</s></p>"_s;
        QTest::newRow("a list item") << u"<ul><li>a</li><del><li>b</li></del></ul>"_s
                                     << u"<ul><li>a</li><li><s>b</s></li></ul>"_s;
        QTest::newRow("each look once, in the order entered")
            << u"<em><i><strong><b><div><p>a</div></b></strong></i></em>"_s
            << u"<div><p><em><strong>a</strong></em></p></div>"_s;
        QTest::newRow("inside and after")
            << u"<p>x</p><del>a<p>b</p>c</del>"_s << u"<p>x</p><p><s>a</s></p><p><s>b</s></p><p><s>c</s></p>"_s;
        QTest::newRow("an inline style on a block") << u"<p style=\"font-weight: bold\">a <i>b</i></p>"_s
                                                    << u"<p><b>a <i>b</i></b></p>"_s;
    }
    void marksAreWrittenAgainOnceInEachBlock()
    {
        QFETCH(QString, html);
        QFETCH(QString, written);
        QCOMPARE(htmlsanitiser::sanitise(html), written);
    }

    // What is written again stays bounded by the blocks the page holds: a thousand marks around ten thousand
    // paragraphs write each look once in each of them.
    void marksAroundManyBlocksAreBounded()
    {
        QString marks;
        for (int i = 0; i < 1000; ++i)
            marks += QStringList{u"<em>"_s, u"<strong>"_s, u"<del>"_s, u"<ins>"_s, u"<code>"_s, u"<cite>"_s,
                                 u"<span style=\"font-weight: 700\">"_s}[i % 7];
        const QString rewritten = htmlsanitiser::sanitise(marks + u"<p>x"_s.repeated(10000));
        // Each paragraph: <p><em><strong><s><u><code>x</code></u></s></strong></em></p>, 61 characters.
        QCOMPARE(rewritten.size(), 61 * 10000);
        QTextDocument document;
        document.setHtml(rewritten);
        QCOMPARE(document.blockCount(), 10000);
        const QTextCharFormat last = QTextCursor(document.lastBlock()).charFormat();
        QCOMPARE(last.fontWeight(), int(QFont::Bold));
        QVERIFY(last.fontItalic());
        QVERIFY(last.fontStrikeOut());
        QVERIFY(last.fontUnderline());
        QVERIFY(last.fontFixedPitch() || last.fontFamilies().toStringList().contains(u"monospace"_s));
    }

    // An inline style that carries meaning is read as CSS reads it: a line through or under the text, bold and italic,
    // on any element, and text a style does not draw. Other styles are not read.
    void inlineStylesThatCarryMeaningAreRead_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("look"); // see lookOfWord
        const auto styled = [](const char* style) {
            return u"x <span style=\""_s + QString::fromUtf8(style) + u"\">word</span> y"_s;
        };
        QTest::newRow("struck") << styled("text-decoration: line-through") << u"inline struck"_s;
        QTest::newRow("struck, the line's own property")
            << styled("text-decoration-line: line-through") << u"inline struck"_s;
        QTest::newRow("underlined, with a colour and style") << styled("text-decoration: underline dotted red")
                                                            << u"inline underlined"_s;
        QTest::newRow("both lines") << styled("text-decoration: underline line-through")
                                    << u"inline struck underlined"_s;
        QTest::newRow("names and keywords in any case")
            << styled("TEXT-Decoration: Line-Through; Font-Weight: BOLD") << u"inline bold struck"_s;
        QTest::newRow("weight 600") << styled("font-weight: 600") << u"inline bold"_s;
        QTest::newRow("weight 500") << styled("font-weight: 500") << u"inline"_s;
        QTest::newRow("bolder") << styled("font-weight:bolder") << u"inline bold"_s;
        QTest::newRow("italic") << styled("font-style: italic") << u"inline italic"_s;
        QTest::newRow("oblique at an angle") << styled("font-style: oblique 12deg") << u"inline italic"_s;
        QTest::newRow("the font shorthand") << styled("font: italic bold 12px/1.4 Arial, sans-serif")
                                            << u"inline bold italic"_s;
        QTest::newRow("the font shorthand without a weight")
            << styled("font-weight: bold; font: 12px Arial") << u"inline"_s;
        QTest::newRow("the last declaration wins") << styled("font-weight: bold; font-weight: normal")
                                                   << u"inline"_s;
        QTest::newRow("unless an earlier one is important")
            << styled("font-weight: bold ! IMPORTANT; font-weight: normal") << u"inline bold"_s;
        QTest::newRow("a comment") << styled("/* font-weight: bold; */ color: red") << u"inline"_s;
        QTest::newRow("a comment in a declaration") << styled("font-weight:/* heavy */bold") << u"inline bold"_s;
        QTest::newRow("junk skipped") << styled("font-weight bold; color:; font-style: italic; x: y")
                                      << u"inline italic"_s;
        QTest::newRow("a value not valid") << styled("font-weight: heavy; text-decoration-line: red")
                                           << u"inline"_s;
        QTest::newRow("a semicolon in a string") << styled("font-family: 'a;font-weight:bold'") << u"inline"_s;
        QTest::newRow("other styles unread") << styled("color: red; font-size: 40px; vertical-align: sub")
                                             << u"inline"_s;
        QTest::newRow("on a paragraph") << u"<p style=\"text-decoration: line-through\">word"_s
                                        << u"block struck"_s;
        QTest::newRow("on a cell") << u"<table><tr><td style=\"font-style: italic\">word</table>"_s
                                   << u"block italic"_s;
        QTest::newRow("on a font element") << u"x <font style=\"text-decoration:underline\">word</font> y"_s
                                           << u"inline underlined"_s;
        QTest::newRow("on a block around blocks")
            << u"<div style=\"text-decoration: line-through\"><p>a</p>word y</div>"_s << u"inline struck"_s;
        // A style replaces the look the tag's own style gives it.
        QTest::newRow("b, not bold") << u"x <b style=\"font-weight: normal\">word</b> y"_s << u"inline"_s;
        QTest::newRow("del, not struck")
            << u"x <del style=\"text-decoration: none\">word</del> y"_s << u"inline"_s;
        QTest::newRow("s, underlined") << u"x <s style=\"text-decoration: underline\">word</s> y"_s
                                       << u"inline underlined"_s;
        // What a style does not draw is not shown, unless a descendant makes it visible again.
        QTest::newRow("display none") << styled("display:none") << u"not shown"_s;
        QTest::newRow("display none, important, in capitals") << styled("DISPLAY : NONE !important")
                                                              << u"not shown"_s;
        QTest::newRow("display none, then inline") << styled("display: none; display: inline") << u"inline"_s;
        QTest::newRow("display none in a comment") << styled("/* display: none */") << u"inline"_s;
        QTest::newRow("visibility hidden") << styled("visibility: hidden") << u"not shown"_s;
        QTest::newRow("visibility collapse") << styled("visibility: collapse") << u"not shown"_s;
        QTest::newRow("visible again")
            << u"<div style=\"visibility: hidden\">a <span style=\"visibility: visible\">word</span></div>"_s
            << u"block"_s;
        QTest::newRow("an item visible again in an invisible list")
            << u"<ul style=\"visibility: hidden\"><li style=\"visibility: visible\">word</ul>"_s
            << u"block list disc"_s;
        QTest::newRow("not visible again under display none")
            << u"<div style=\"display: none\">a <span style=\"visibility: visible\">word</span></div>"_s
            << u"not shown"_s;
        QTest::newRow("an e-mail's preheader")
            << u"<div style=\"display:none;font-size:1px;max-height:0;overflow:hidden\">word</div>x"_s
            << u"not shown"_s;
        // An element HTML reads as empty holds nothing, where libxml2 gives it what follows: its style is not that of
        // what follows.
        QTest::newRow("an invisible embed") << u"x <embed style=\"visibility: hidden\">word y"_s << u"inline"_s;
        QTest::newRow("a bold line break chance") << u"x <wbr style=\"font-weight: bold\">word y"_s << u"inline"_s;
        QTest::newRow("an italic track") << u"x <track style=\"font-style: italic\">word y"_s << u"inline"_s;
    }
    void inlineStylesThatCarryMeaningAreRead()
    {
        QFETCH(QString, html);
        QFETCH(QString, look);
        QCOMPARE(lookOfWord(html), look);
    }

    // A cell that a style makes invisible keeps its place, empty, so that the cells after it stay in their columns.
    void anInvisibleCellKeepsItsPlace()
    {
        QTextDocument document;
        document.setHtml(htmlsanitiser::sanitise(
            u"<table><tr><td>Rate<td style=\"visibility: hidden\">secret<td>4.1%</table>"_s));
        QCOMPARE(gridsOf(document), u"Rate||4.1%"_s);
    }

    // A bdo isolates its run and reverses it alone, across its line breaks, and after a block inside it; a block inside
    // it takes its direction as its base direction, not the override. An inline element with a dir, and a bdi,
    // isolate theirs: the figures after them keep their place.
    void directionIsolatesReadAsABrowserShowsThem_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("lines"); // see visualLines
        QTest::newRow("a line break in an override")
            << u"<h1>ROW <bdo dir=rtl>ABC<br>DEF</bdo> TOTAL 1234 DUE</h1>"_s << u"ROW CBA / FED TOTAL 1234 DUE"_s;
        QTest::newRow("an override isolated from the figures after it")
            << u"<p>Second: <bdo dir=rtl>xyz</bdo> 5678 after</p>"_s << u"Second: zyx 5678 after"_s;
        QTest::newRow("a block in an override")
            << u"<div>a <bdo dir=rtl>ABC<p>in it</p>GHI</bdo> z</div>"_s << u"a CBA / in it (rtl) / IHG z"_s;
        QTest::newRow("an override a paragraph ends")
            << u"<p>a <bdo dir=rtl>ABC<p>in it</p>GHI</bdo> z"_s << u"a CBA / in it / GHI z"_s;
        QTest::newRow("an override in an override")
            << u"<p><bdo dir=rtl>ab <bdo dir=ltr>cd</bdo> ef</bdo></p>"_s << u"fe cd ba"_s;
        QTest::newRow("a bdo without a dir, in a left-to-right page")
            << u"<p>a <bdo>\u05D0\u05D1</bdo> b</p>"_s << u"a \u05D0\u05D1 b"_s;
        QTest::newRow("an inline element with a dir")
            << u"<p>Total: <span dir=rtl>\u05D0\u05D1\u05D2</span> 5678</p>"_s
            << u"Total: \u05D2\u05D1\u05D0 5678"_s;
        QTest::newRow("a bdi") << u"<p>User <bdi>\u05D0\u05D1\u05D2</bdi> 5 posts</p>"_s
                               << u"User \u05D2\u05D1\u05D0 5 posts"_s;
        QTest::newRow("a page's direction") << u"<html dir=rtl><p>Hello world<ul><li>one</ul>"_s
                                            << u"Hello world (rtl) / one (rtl)"_s;
        QTest::newRow("a block's direction, and after it")
            << u"<div dir=rtl><ul><li>one<li>two</ul></div><p>x"_s << u"one (rtl) / two (rtl) / x"_s;
    }
    void directionIsolatesReadAsABrowserShowsThem()
    {
        QFETCH(QString, html);
        QFETCH(QString, lines);
        QCOMPARE(visualLines(html), lines);
        // The controls are written for the view alone: a copy holds none of them.
        QTextDocument copy;
        copy.setHtml(htmlsanitiser::withLayoutMarked(htmlsanitiser::sanitise(html)));
        const QString text = copy.toPlainText();
        QVERIFY2(std::none_of(text.begin(), text.end(),
                              [](QChar c) { return c.unicode() >= 0x202A && c.unicode() <= 0x2069; }),
                 qPrintable(text));
    }

    // A browser that draws no picture shows its alt text, and one without scripts shows what a form control holds;
    // the view draws neither, so that text stands in their place, as text of the page that a copy keeps.
    void whatStandsForPicturesAndControlsShows_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("shown"); // the document's plain text
        QTest::newRow("a picture's alt text") << u"The chart <img alt=\"interest falls from 5.1% to 4.2%\"> shows it."_s
                                              << u"The chart interest falls from 5.1% to 4.2% shows it."_s;
        QTest::newRow("a picture without alt, or an empty one") << u"a <img src=x.png> <img alt=\"\"> b"_s << u"a b"_s;
        QTest::newRow("the option marked selected last")
            << u"Set the frequency to <select><option>Weekly<option selected>Monthly</select>."_s
            << u"Set the frequency to Monthly."_s;
        QTest::newRow("two marked selected")
            << u"<select><option selected>Weekly<option selected>Monthly<option>Yearly</select>"_s << u"Monthly"_s;
        QTest::newRow("none marked: the first not disabled")
            << u"<select><option disabled>Choose<optgroup label=g><option>Weekly</optgroup></select>"_s
            << u"Weekly"_s;
        QTest::newRow("an option's label, references, markup and scripts in it")
            << u"<select><option label=\"Every month\">Monthly<option selected> Fish &amp;\n<b>Chips</b>"
               "<script>x()</script></select> <select><option selected label=\"\">Fish</select>"_s
            << u"Fish & Chips Fish"_s;
        QTest::newRow("several choices: those marked selected")
            << u"<select multiple><option selected>Visa<option>Cash<option selected>Transfer</select>"_s
            << u"Visa, Transfer"_s;
        QTest::newRow("a select ended by the next cell")
            << u"<table><tr><td><select><option>One<td>Two</table>"_s
            << u"\nOne\nTwo\n"_s; // a table's cells, lines apart
        QTest::newRow("values of text, of a number, of a date")
            << u"Rate <input value=\"4.25\">% from <input type=date value=2027-01-15> by <input type=Email "
               "value=a@b.c>"_s
            << u"Rate 4.25% from 2027-01-15 by a@b.c"_s;
        QTest::newRow("buttons' labels")
            << u"<input type=submit> <input type=reset> <input type=submit value=\"Send ticket\"> "
               "<input type=button value=Calculate> <input type=image alt=Go src=go.png>"_s
            << u"Submit Reset Send ticket Calculate Go"_s;
        QTest::newRow("a box ticked by a long value")
            << "<input type=checkbox checked=\"" + QString(20000, u'x') + "\">" << u"\u2611"_s;
        QTest::newRow("boxes ticked or not")
            << u"<input type=checkbox checked> Remember <input type=checkbox> Share "
               "<input type=radio checked> Monthly <input type=radio> Weekly"_s
            << u"\u2611 Remember \u2610 Share \u25C9 Monthly \u25CB Weekly"_s;
        QTest::newRow("a textarea's lines, its first line feed not its own")
            << u"<p>Key:<textarea name=k>\nABCD-1234 &amp;\n  EFGH-5678</textarea>after"_s
            << u"Key:\nABCD-1234 &\n  EFGH-5678\nafter"_s;
        // A browser draws each control in a box of its own: its text never joins the words around it, but stands close
        // to the punctuation that closes them, to an opening bracket and a currency sign.
        QTest::newRow("a button's label and the next word")
            << u"<p><button>Apply now</button><a href=\"https://e.x/\">More options</a>"_s
            << u"Apply now More options"_s;
        QTest::newRow("two selects")
            << u"<select><option>English (US)</select><select><option>Espa\u00F1ol</select>"_s
            << u"English (US) Espa\u00F1ol"_s;
        QTest::newRow("a word, a value, a word") << u"Pay<input value=100>monthly<input type=submit value=Go>now"_s
                                                 << u"Pay 100 monthly Go now"_s;
        QTest::newRow("punctuation around values")
            << u"Rate (<input value=4.25>%), fee $<input value=10>. \u201C<button>OK</button>\u201D"_s
            << u"Rate (4.25%), fee $10. \u201COK\u201D"_s;
        QTest::newRow("a button of words and marks")
            << u"<p>x<button><b>Send</b> <i>now</i></button>y"_s << u"x Send now y"_s;
        // An inline frame, which the view does not load, shows its title; a player that plays nothing, its fallback
        // content (libxml2 holds what follows a source or track in it).
        QTest::newRow("an inline frame's title")
            << u"<p>Watch<iframe title=\"Tutorial: early repayments\" src=t.html>frames</iframe>below."
               "<iframe></iframe>"_s
            << u"Watch Tutorial: early repayments below."_s;
        QTest::newRow("a video's fallback")
            << u"<p>Watch the tutorial below.</p><video controls><source src=t.mp4 type=video/mp4>"
               "<track src=t.vtt>"
               "Download <a href=t.mp4>the video</a>.</video><p>Next."_s
            << u"Watch the tutorial below.\nDownload the video.\nNext."_s;
        QTest::newRow("an audio's fallback")
            << u"<p>Listen: <audio src=a.mp3>your viewer plays no audio, <a href=a.mp3>download it</a></audio>"_s
            << u"Listen: your viewer plays no audio, download it"_s;
        QTest::newRow("hidden inputs and passwords")
            << u"a<input type=hidden value=secret><input type=password value=hunter2><input hidden value=x>"
               "<textarea hidden>t</textarea>b"_s
            << u"ab"_s;
    }
    void whatStandsForPicturesAndControlsShows()
    {
        QFETCH(QString, html);
        QFETCH(QString, shown);
        const QString rewritten = htmlsanitiser::sanitise(html);
        QTextDocument document;
        document.setHtml(rewritten);
        QCOMPARE(document.toPlainText(), shown);
        // Page text, which a copy keeps: none of it written for the view alone.
        QVERIFY2(!htmlsanitiser::withLayoutMarked(rewritten).contains(QChar(htmlsanitiser::kLayoutMark)),
                 qPrintable(rewritten));
        QCOMPARE(inspect(document).images, 0);
    }
    void aLinkAroundManyBlocksIsBounded_data()
    {
        QTest::addColumn<QString>("href");      // as the page has it
        QTest::addColumn<int>("paragraphs");    // inside the link
        QTest::addColumn<int>("linked");        // paragraphs whose text is linked
        // ` href="https://x/"` is 18 characters: 1,000 of them stay within 65,536.
        QTest::newRow("a short address") << QStringLiteral("https://x/") << 1000 << 1000;
        // ` href="https://example.com/` and 996 letters and `"` are 1,024 characters: 64 of them.
        QTest::newRow("a long address")
            << QString("https://example.com/" + QString(996, u'a')) << 9990 << 64;
        // ` href="https://example.com/?`, 199 ampersands written as `&amp;` and `"` are 1,024 characters.
        QTest::newRow("an address of ampersands")
            << QString("https://example.com/?" + QString(199, u'&').replace("&", "&amp;")) << 9990 << 64;
    }
    void aLinkAroundManyBlocksIsBounded()
    {
        QFETCH(QString, href);
        QFETCH(int, paragraphs);
        QFETCH(int, linked);
        const QString rewritten = htmlsanitiser::sanitise(QString("<a href=\"" + href + "\" name=top id=card>" +
                                                                  QStringLiteral("<p>x").repeated(paragraphs)));
        QVERIFY2(rewritten.size() < 256 * 1024, qPrintable(QString::number(rewritten.size())));
        QTextDocument document;
        document.setHtml(rewritten);
        QCOMPARE(document.blockCount(), paragraphs);
        int linkedBlocks = 0;
        int named = 0;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            QCOMPARE(block.text(), QStringLiteral("x"));
            const QTextCharFormat format = block.begin().fragment().charFormat();
            linkedBlocks += format.anchorHref().isEmpty() ? 0 : 1;
            named += format.anchorNames().isEmpty() ? 0 : 1;
        }
        QCOMPARE(linkedBlocks, linked);
        QCOMPARE(named, 1);
    }
};

VIMBREL_TEST_MAIN(TestHtmlSanitiser)
#include "tst_htmlsanitiser.moc"
