// The worst replies each reader takes, at its ceiling, from the local HTTPS test server into the real windows
// (What's New, licence, the knowledge base's list and article), offscreen unless a platform is chosen. A page's
// content is read up to pagecontent::kMaxContent, its attribute values apart, and its bytes go up to the
// reader's ceiling: each page body below holds the worst content found of its kind, as much as the bound reads, after
// a picture inline that brings the reply to its ceiling; beside them, pages whose bytes are attribute values of other
// kinds (one huge value, values holding markup, a value left open, a tag of many attributes with values, a link of
// megabytes), plain text to the ceiling, and a reply past its ceiling, which shows cut. For
// each body it prints how long the window went without answering (the longest gap between the ticks of a 10
// ms timer on the window thread, from the request until the window has been idle for a second), the same
// after the window is activated again, the peak memory of the case above that of an ordinary page, and the
// memory still held after the window has closed, against before it opened, as the program leaves it. Pages of
// emoji, of the characters only the installed colour font draws (read from the fonts), of changing scripts and of
// other breaks of a shaping run (tabs, direction controls), and the pages built from what the machine's fonts are
// (characters no installed font has, one character from each place of the view's fallback list, four such
// characters in many formats) and numbers between neutrals after right-to-left text, are then resized to 600 x
// 500 and to a page 896 wide, scrolled to the end and all selected, and the longest gap of those is printed below
// their row. Below that, for each page: the most processor time the window thread spent in one of those steps
// (showing, showing again, resizing, scrolling, selecting), beside what the rewriting thread measured the page shown
// to cost (in milliseconds and in layouts of the yardstick), all it spent on the page, and the time from the request
// to the page shown, and the layouts it made; then, for each page, the window thread's processor time and the peak
// memory of Select All, Copy and every format of the copy read as a paste target reads it. A row passes within 1 s
// (of stall, of the window thread's processor time and of the copy), 100 MB, 10 MB and 50 MB for the copy. Then the time from the quit command to the end of the
// process, with rewrites of the slowest page running and waiting, and while the slowest page to lay out is shown
// (each within 1 s). Last, what honest pages and pictures cost: version notes as a maker writes them
// (testsupport::honestNotes) of ten sizes up to the reader's cap in the What's New window at its size, each whole
// or cut (a page passes whole), how long the window went without answering and how long after the request it
// showed (and for a cut page, the layouts that cut it); a plain reply of 1,889 different pictures of the colour font (emoji, skin tones, flags) with the window
// maximised as it arrives, and how long the window went without answering; and the time a second What's New window
// waits for a one-line page while the first's 250 KB of pictures is measured (each within 1 s).
// Pages whose reading once cost the square of their depth or of a tag's attributes (readingBodies()) are shown as the
// others are, and then what reading their content costs the rewriting thread, in milliseconds and in yardsticks,
// beside what honest notes of as many characters cost it, read, and read and laid out (within twice that); --reading
// prints those figures alone, showing only the ordinary pages, for the view's settings.
// Run: build-release/bench/bench_worstreplies [--only TEXT | --quit | --honest | --paint | --behind | --reading]...
//      [--repeat N]
// With --keep DIR the bodies are shown --repeat times and each page shown is written to DIR; --judge DIR later (on a
// quiet machine, say) measures each page of DIR as the view lays it out, the least of three layouts against the least
// of three of the yardstick, and prints the most of them in yardsticks.
// With a desktop's fonts: scripts/desktop-fonts build-release -- build-release/bench/bench_worstreplies
#include "app/Main.h"
#include "network/HtmlSanitiser.h"
#include "network/Network.h"
#include "network/PageContent.h"
#include "platform/FontCoverage.h"
#include "ui/PageLayout.h"
#include "ui/PageView.h"
#include "FontProbe.h"
#include "support/ColourFont.h"
#include "support/Dlg_Tickets.h"
#include "support/HonestNotes.h"
#include "support/KnowledgeBaseReply.h"
#include "support/TestHttpsServer.h"
#include "ui/MenuItem.h"
#include "updates/Dlg_LicenseAgreement.h"
#include "updates/Dlg_VersionHistory.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontInfo>
#include <QHelpEvent>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QScreen>
#include <QSet>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <stop_token>
#include <thread>

#include <ctime>

namespace {

using testsupport::ServerRoute;

constexpr qint64 kStallLimitMs = 1000;
constexpr double kPeakLimitMb = 100;
constexpr double kKeptLimitMb = 10;
constexpr double kCopyLimitMb = 50; // what reading a copy of the whole page may take beside it
constexpr int kPageWidth = 896; // the page view's width in the web-page windows

enum class Window { WhatsNew, Licence, List, Article };

struct Case {
    const char* name;
    Window window;
    QByteArray body; // the page's HTML, the list, or the article's HTML (sent in Base64 in its record)
    bool resize = false; // then resized to 600 x 500, scrolled to the end and all selected once shown
    bool plain = false;     // a page window's reply is text/plain instead of HTML
    bool maximised = false; // a page window is maximised as soon as it has asked for its page
    // The page's content alone (no picture before it), whose reading is measured beside honest notes of as many
    // characters (printReadingCost()); empty for the others.
    QByteArray reading = {};
};

// VmRSS or VmHWM of this process in MB.
double statusMb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Starts a new peak (VmHWM) from the memory held now.
void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

QByteArray filled(QByteArray head, const QByteArray& piece, qint64 size, const QByteArray& tail = {})
{
    while (head.size() + piece.size() + tail.size() <= size)
        head += piece;
    return head + tail;
}

// Ordinary version notes of the given size.
QByteArray ordinaryPage(qint64 size)
{
    QByteArray html = "<html><head><meta charset=\"utf-8\"></head><body>";
    for (int i = 0; html.size() < size - 1000; ++i) {
        html +=
            "<h2>Version 2." + QByteArray::number(i / 10) + "." + QByteArray::number(i % 10) + "</h2><ul>";
        for (int j = 0; j < 5; ++j)
            html += "<li>Fixed the rounding of the last payment in schedule " + QByteArray::number(j) +
                    " and made the export of long loans faster for everyone.</li>";
        html += "</ul>";
    }
    return html + "</body></html>";
}

// A picture inline before body, of as many bytes as make the reply size bytes long.
QByteArray withPicture(const QByteArray& body, qint64 size)
{
    const QByteArray head = "<img src=\"data:image/png;base64,";
    const qint64 fill = size - body.size() - head.size() - 2;
    return fill > 0 ? head + QByteArray(fill, 'A') + "\">" + body : body;
}

// A tag of as many attributes as the content bound reads, the first pagecontent::kFreeValues with values that bring
// it to size bytes.
QByteArray attributesWithValues(qint64 size)
{
    const QByteArray value((size - pagecontent::kMaxContent) / pagecontent::kFreeValues, 'v');
    QByteArray html = "<p";
    html.reserve(size);
    for (int i = 0; i < pagecontent::kFreeValues; ++i)
        html += " v" + QByteArray::number(i) + "=\"" + value + "\"";
    for (int i = 0; html.size() - pagecontent::kFreeValues * value.size() < pagecontent::kMaxContent - 64; ++i)
        html += " a" + QByteArray::number(i, 36);
    return html + ">x</p>";
}

// Every character the installed colour font draws and the view's font does not, once each.
QByteArray colourFontCharacters()
{
    static const QByteArray characters = testsupport::colourFontOnlyCharacters(QApplication::font()).toUtf8();
    return characters;
}

// Text the layout shapes in many runs: emoji and the other characters of the colour font drawn one picture at a
// time, changes of script and direction, tabs and direction controls; each body as large as the reply allows.
QList<std::pair<const char*, QByteArray>> shapingBodies(qint64 size)
{
    const QByteArray tables = "<table border=1><tr><td><table border=1><tr><td>";
    const QByteArray plainTables = "<table><tr><td><table><tr><td>";
    return {
        {"colour-font characters", filled("<p>", colourFontCharacters(), size)},
        {"colour font in tables", filled(tables, colourFontCharacters(), size)},
        {"tab, a in pre, tables", filled(plainTables + "<pre>", "\ta", size)},
        {"tab, Arabic, pre, tables", filled(plainTables + "<pre>", "\t\xD8\xA8", size)},
        {"tabs in pre, tables", filled(plainTables + "<pre>", "\t", size)},
        {"isolates in tables", filled(plainTables, "a\xE2\x81\xA7" "b\xE2\x81\xA9", size)},
        {"indicators in tables", filled(tables, "\xF0\x9F\x87\xBA ", size)},
        {"regional indicators", filled("<p>", "\xF0\x9F\x87\xBA ", size)},
        {"flag pairs", filled("<p>", "\xF0\x9F\x87\xBA\xF0\x9F\x87\xB8 ", size)},
        {"emoji joined by ZWJ",
         filled("<p>", "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7 ", size)},
        {"keycaps", filled("<p>", "1\xEF\xB8\x8F\xE2\x83\xA3 ", size)},
        {"skin tones", filled("<p>", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD ", size)},
        {"tag-sequence flags",
         filled("<p>", "\xF0\x9F\x8F\xB4\xF3\xA0\x81\xA7\xF3\xA0\x81\xA2\xF3\xA0\x81\xB3"
                       "\xF3\xA0\x81\xA3\xF3\xA0\x81\xB4\xF3\xA0\x81\xBF ", size)},
        {"Latin, Hebrew, tables", filled(plainTables, "a\xD7\x90 ", size)},
        {"Latin, Arabic", filled("<p>", "a\xD8\xA8", size)},
        {"five scripts", filled("<p>", "a\xD7\x90\xD8\xA8\xE0\xA4\x95\xE4\xB8\x80 ", size)},
        {"five scripts, tables", filled(plainTables, "a\xD7\x90\xD8\xA8\xE0\xA4\x95\xE4\xB8\x80 ", size)},
    };
}

// Characters no installed font has and the first character each place of the view's fallback list draws, read
// from the fonts; with them, pages of characters the layout searches the whole fallback for.
const QList<char32_t>& withoutFont()
{
    static const QList<char32_t> characters = fontprobe::withoutFont();
    return characters;
}

// Two characters no font has: the letter (or other graphic character) and the unassigned code point of
// withoutFont() that come last. Text of them alone is one run of one script, in which every character is looked
// for through the whole fallback list, the costliest such page found.
QList<char32_t> noFontPair()
{
    QList<char32_t> pair;
    for (const bool assigned : {true, false})
        for (qsizetype i = withoutFont().size() - 1; i >= 0; --i)
            if ((QChar::category(withoutFont()[i]) != QChar::Other_NotAssigned) == assigned) {
                pair.append(withoutFont()[i]);
                break;
            }
    return pair;
}

const QList<fontprobe::Place>& fallbackPlaces()
{
    static const QList<fontprobe::Place> places = fontprobe::fallbackPlaces(QApplication::font());
    return places;
}

QList<char32_t> placeCharacters()
{
    QList<char32_t> characters;
    for (const fontprobe::Place& place : fallbackPlaces())
        characters.append(place.character);
    return characters;
}

// Four characters the layout looks far for (the two of noFontPair(), the characters of the last two places of the
// fallback), in each of 216 formats: each format falls back through fonts of its own.
QByteArray formatsPage()
{
    const QList<char32_t> places = placeCharacters();
    const QList<char32_t> far = noFontPair() + places.mid(std::max<qsizetype>(0, places.size() - 2));
    const QByteArray four = fontprobe::text(far).toUtf8();
    using Tags = std::array<std::pair<QByteArray, QByteArray>, 3>; // none, or an element's start and end tags
    const Tags vertical{{{"", ""}, {"<sub>", "</sub>"}, {"<sup>", "</sup>"}}};
    const Tags size{{{"", ""}, {"<small>", "</small>"}, {"<big>", "</big>"}}};
    const Tags kind{{{"", ""}, {"<code>", "</code>"}, {"<a href=\"https://example.com/\">", "</a>"}}};
    const Tags style{{{"<b>", "</b>"}, {"<i>", "</i>"}, {"<u>", "</u>"}}};
    QByteArray html;
    // A paragraph for each of bold, italic and underlined on or off, so that no block holds more inline elements
    // than the rewriter keeps.
    for (int styles = 0; styles < 8; ++styles) {
        QByteArray open;
        QByteArray close;
        for (int i = 0; i < 3; ++i)
            if (styles & (1 << i)) {
                open += style[i].first;
                close.prepend(style[i].second);
            }
        html += "<p>";
        for (const auto& [v, vEnd] : vertical)
            for (const auto& [s, sEnd] : size)
                for (const auto& [k, kEnd] : kind)
                    html += open + v + s + k + four + kEnd + sEnd + vEnd + close + " ";
        html += "</p>";
    }
    return html;
}

// Pages whose cost the machine's fonts decide, and numbers between neutrals after right-to-left text (a digit after
// Arabic takes a level of its own and each space between numbers another, so every character starts a run), in a
// paragraph and in two nested tables, as large as the reply allows.
QList<std::pair<const char*, QByteArray>> desktopBodies(qint64 size)
{
    const QByteArray tables = "<table border=1><tr><td><table border=1><tr><td>";
    const QByteArray none = fontprobe::text(noFontPair()).toUtf8();
    const QByteArray places = fontprobe::text(placeCharacters()).toUtf8();
    const QByteArray arabic = "\xD8\xA8";
    const QByteArray hebrew = "\xD7\x90";
    return {
        {"no font's, paragraph", filled("<p>", none, size)},
        {"no font's, tables", filled(tables, none, size)},
        {"fallbacks, paragraph", filled("<p>", places, size)},
        {"fallbacks, tables", filled(tables, places, size)},
        {"far fonts, 216 formats", formatsPage()},
        {"Arabic 1 1, paragraph", filled("<p>" + arabic, "1 ", size)},
        {"Arabic 1 1, tables", filled(tables + arabic, "1 ", size)},
        {"Arabic 1!1!, paragraph", filled("<p>" + arabic, "1!", size)},
        {"Arabic 1!1!, tables", filled(tables + arabic, "1!", size)},
        {"Hebrew 1 1, paragraph", filled("<p>" + hebrew, "1 ", size)},
        {"Hebrew 1 1, tables", filled(tables + hebrew, "1 ", size)},
    };
}

// Pages whose reading once cost the square of their depth, or more, each to the content bound: a drawing of
// groups nested thousands deep, drawings nested and then empty groups (the depth times the drawings, squared),
// rows of a formula nested thousands deep, an icon's drawing left open before lines of release notes in fonts of a
// size (a browser ends the drawing at the first such font), groups left open before empty comments (whose markup
// is read apart, where the tables around it were counted up the tree); and what the audit of the reading found
// libxml2 searches all open elements for at every tag: a body's start tag where one is open (and the same written
// "<body/>", or after a paragraph that it ends), end tags of elements a block holds open, end tags at the start of a
// drawing's script (whose text libxml2 reads on to its end tag after any other markup). The reading passes those
// over, "</doctype>" too. A tag of as many attributes as the content bound reads, which libxml2 compares pairwise, also
// where a browser reads no tag and libxml2 one. And empty comments alone, whose markup outside the page's root was
// once placed by a walk over the nodes after each. In a drawing or formula, xmps or templates left open, the text of
// each once searched to the page's end; marks that libxml2 ends at one long end tag, which it once looked back over
// for each.
QList<std::pair<const char*, QByteArray>> readingBodies(qint64 size)
{
    const QByteArray fontLine = "<font size=2>Fixed the rounding of the last payment.<br>";
    QByteArray attributes = "<p";
    for (int i = 0; attributes.size() < size - 16; ++i)
        attributes += " a" + QByteArray::number(i, 36);
    return {
        {"<svg> <g> groups", filled("<p>top</p><svg>", "<g>", size - 12) + "x<p>END</p>"},
        {"<svg>s, <p>, <g/>s", filled(QByteArray("<svg>").repeated(size / 2 / 5) + "<p></p>", "<g/>", size)},
        {"<math> <mrow>s", filled("<math>", "<mrow>", size)},
        {"icon left open, fonts", filled("<svg width=16 height=16><path d=\"M0 0\"/>", fontLine, size)},
        {"<g>s, <!-->-->s", filled(QByteArray("<g>").repeated(size / 2 / 3), "<!-->-->", size)},
        {"<b>s, <body>s", filled(QByteArray("<b>").repeated(size / 2 / 3), "<body>", size)},
        {"<b>s, <body/>s", filled(QByteArray("<b>").repeated(size / 2 / 3), "<body/>", size)},
        {"<div>s, <p><body>s", filled(QByteArray("<div>").repeated(size / 2 / 5), "<p><body>", size)},
        {"<i><div>s, </i>s", filled("<i>" + QByteArray("<div>").repeated(size / 2 / 5), "</i>", size)},
        {"<svg> script's </i>s",
         filled("<svg>" + QByteArray("<g>").repeated(size / 2 / 3) + "<script>", "</i>", size)},
        {"a tag's attributes", attributes + ">x</p>"},
        // The same tag where a browser reads none but libxml2 reads one: in an end tag's quoted value, after a "<?"
        // of no name, in a drawing's title.
        {"attributes in </x a=\">", "</x a=\">" + attributes + ">\">x"},
        {"attributes after <?", "<?\"" + attributes + ">x"},
        {"attributes in <svg><title>", "<svg><title>" + attributes + ">x"},
        {"<!-->-->s", filled("", "<!-->-->", size)},
        {"<div>s, </doctype>s", filled(QByteArray("<div>").repeated(size / 2 / 5), "</doctype>", size)},
        {"<svg>, <xmp>s", filled("<svg>", "<xmp>a", size)},
        {"<math>, <template>s", filled("<math>", "<template>a", size)},
        {"<b>s, a long </i>", filled("<i>", "<b>", size - 4100) + "z</i" + QByteArray(4000, ' ') + ">end"},
    };
}

QList<Case> cases()
{
    // Content as much as a page's is read; the bytes of a page and of an article's HTML as many as their replies take.
    const qint64 page = pagecontent::kMaxContent;
    const qint64 article = page;
    const qint64 pageBytes = network::kPageBodyBytes;
    const qint64 articleBytes = (Dlg_Tickets::kArticleReplyBytes - 64) / 4 * 3;
    const qint64 list = Dlg_Tickets::kArticleListBytes;
    const QByteArray paragraphs = filled("", "<p>x</p>", page);
    const QByteArray longWord = filled("<p>", "a", page);
    const QByteArray unclosed = filled("", "<ul><li>x", page);
    const QByteArray table = filled("<table>", "<tr><td>x</td><td>y</td></tr>", page, "</table>");
    const QByteArray wide = filled("<table><tr>", "<td>x</td>", page, "</tr></table>");
    const QByteArray lineBreaks = filled("<p>", "x<br>", page);
    const QByteArray longParagraphs =
        filled("", "<p>" + QByteArray("aaaaaaaaa ").repeated(1999) + "</p>", page);
    // As many blocks, cells and levels as the rewritten page may hold.
    const auto blocks = [](qint64 size) {
        return ("<p>" + QByteArray(size / htmlsanitiser::kMaxBlocks - 7, 'a') + "</p>")
            .repeated(htmlsanitiser::kMaxBlocks - 1);
    };
    const QByteArray cell = "<td>" + QByteArray(page / htmlsanitiser::kMaxCells - 10, 'a') + "</td>";
    const QByteArray cells = "<table>" + ("<tr>" + cell.repeated(8) + "</tr>").repeated(htmlsanitiser::kMaxCells / 8) +
                             "</table>";
    // The same grid, its first column a span of two rows on every other row.
    const QByteArray spannedCells =
        "<table>" +
        ("<tr><td rowspan=2>" + cell.mid(4) + cell.repeated(7) + "</tr><tr>" + cell.repeated(7) + "</tr>")
            .repeated(htmlsanitiser::kMaxCells / 16) +
        "</table>";
    // The same grid inside three layout tables of one cell each, as e-mails and portals nest a receipt: the table
    // levels the rewriter keeps, each of which doubles what its cells' shaping counts.
    const QByteArray fourDeep = QByteArray("<table border=1><tr><td>").repeated(3) + "<table border=1>" +
                                ("<tr>" + cell.repeated(8) + "</tr>").repeated((htmlsanitiser::kMaxCells - 3) / 8) +
                                "</table>";
    QByteArray deep;
    for (int i = 0; i < htmlsanitiser::kMaxDepth / 2; ++i)
        deep += "<ul><li>x";
    for (int i = 0; i < htmlsanitiser::kMaxDepth / 2; ++i)
        deep += "</li></ul>";
    const QByteArray deepLists = deep.repeated(htmlsanitiser::kMaxBlocks / htmlsanitiser::kMaxDepth);
    // Hostile pages, each the worst found of its kind: nesting that overflows a recursive layout, markup that
    // readers disagree on, local files and devices named as images and in a tooltip, huge lengths, elements the
    // layout does not show but reads, style sheets, many images, nested tables, a tag whose attributes the parser
    // compares pairwise, a long list, and combining marks on one letter.
    const QByteArray deepTables = filled("", "<table><tr><td>", page);
    const QByteArray tables20 = QByteArray("<table border=1 cellpadding=4><tr><td>x").repeated(20);
    const QByteArray tricks = filled("", "< table><table &amp<\"table\"><script/><table><table a=\">\">"
                                         "<script><p></script><table>", page);
    QByteArray localFiles;
    for (const char* name : {"/etc/hostname", "/dev/zero", "/dev/urandom", "/proc/self/environ",
                             "file:///etc/hostname", "data:image/png;base64,iVBORw0KGgo="})
        localFiles += "<img src=\"" + QByteArray(name) + "\"><p style=\"background-image:url(" + name + ")\">x";
    localFiles += "<p title=\"<img src=/dev/zero>\">rest the mouse here</p>";
    const QByteArray lengths = "<table cellpadding=2147483647 cellspacing=99999999 width=99999999><tr>"
                               "<td style=\"line-height:99999999px;margin:99999999px\">x</td></tr></table>"
                               "<p style=\"margin-left:99999999px;text-indent:99999999px\">y</p>";
    QByteArray rules = "<style>";
    for (int i = 0; rules.size() < page / 2; ++i)
        rules += "p.c" + QByteArray::number(i) + " b{color:red}";
    const QByteArray styleSheet = filled(rules + "</style>", "<p class=c1><b></b></p>", page);

    const QByteArray strayEndTags = QByteArray("<b>").repeated(page / 6) + filled("", "</i>", page - page / 6 * 3);

    QList<Case> all{
        {"ordinary page", Window::WhatsNew, ordinaryPage(page)},
        {"one long word", Window::WhatsNew, longWord},
        {"unclosed <ul><li>x", Window::WhatsNew, unclosed},
        {"one table, 2 columns", Window::WhatsNew, table},
        {"one table, 1 row", Window::WhatsNew, wide},
        {"<p>x</p> paragraphs", Window::WhatsNew, paragraphs},
        // Old content systems lay a whole page out in one table cell.
        {"paragraphs in one cell", Window::WhatsNew,
         filled("<table><tr><td>", "<p>Fixed the rounding of the last payment.</p>", page, "</td></tr></table>")},
        {"x<br> lines", Window::WhatsNew, lineBreaks},
        {"paragraphs of 20,000", Window::WhatsNew, longParagraphs},
        {"10,000 blocks", Window::WhatsNew, blocks(page)},
        {"8,000 table cells", Window::WhatsNew, cells},
        {"8,000 cells, row spans", Window::WhatsNew, spannedCells},
        {"8,000 cells, 4 deep", Window::WhatsNew, fourDeep},
        {"lists at depth bound", Window::WhatsNew, deepLists},
        {"tables 17,000 deep", Window::WhatsNew, deepTables},
        {"tables 20 deep", Window::WhatsNew, tables20},
        {"reader tricks", Window::WhatsNew, tricks},
        {"local files, tooltip", Window::WhatsNew, localFiles},
        {"huge lengths", Window::WhatsNew, lengths},
        {"<?a> 240 KB", Window::WhatsNew, filled("", "<?a>", 240 * 1024)},
        // Comments up to the content bound and a picture after them, which finding the bound must not read again
        // for every comment.
        {"comments, then picture", Window::WhatsNew, [&] {
             const QByteArray comments = filled("", "<!--a-->", page);
             return comments + withPicture("<p>x</p>", pageBytes - comments.size());
         }()},
        {"<script> and <b>", Window::WhatsNew, filled("<script>", "<b>", page)},
        {"style sheet rules", Window::WhatsNew, styleSheet},
        {"<img> 52,000", Window::WhatsNew, QByteArray("<img>").repeated(52000)},
        // Tags left open, which the parser keeps open however deep: an end tag of none of them is compared with every
        // one, the parser's slowest read after a tag's attributes; and honest pages written that way, read whole.
        {"<b> left open, stray </i>", Window::WhatsNew, strayEndTags, false, false, false, strayEndTags},
        {"<font> left open a paragraph", Window::WhatsNew,
         filled("", "<p><font face='Arial' size=2>Fixed the rounding of the last payment.", page)},
        {"<div> left open an entry", Window::WhatsNew,
         filled("", "<div>Fixed the rounding of the last payment.", page)},
        {"a list of <li>x", Window::WhatsNew, filled("<ol>", "<li>x", page)},
        {"combining marks", Window::WhatsNew, filled("<p>a", "\xcc\x81", page)},
        {"a link around blocks", Window::WhatsNew,
         "<a href=\"https://example.com/" + QByteArray(2000, 'a') + "\" name=n id=i>" +
             QByteArray("<p>x").repeated(htmlsanitiser::kMaxBlocks - 2)},
        // Many small inline elements: the most memory a page's layout takes, which closing the window gives back.
        {"bold runs", Window::WhatsNew, ("<p>" + QByteArray("<b>x</b>").repeated(500) + "</p>").repeated(65)},
        {"one long word", Window::Licence, longWord},
        {"one table, 2 columns", Window::Licence, table},
        {"paragraphs of 20,000", Window::Licence, longParagraphs},
        {"ordinary article", Window::Article, ordinaryPage(article)},
        {"one long word", Window::Article, filled("<p>", "a", article)},
        {"unclosed <ul><li>x", Window::Article, filled("", "<ul><li>x", article)},
        {"one table, 2 columns", Window::Article,
         filled("<table>", "<tr><td>x</td><td>y</td></tr>", article, "</table>")},
        {"paragraphs of 20,000", Window::Article,
         filled("", "<p>" + QByteArray("aaaaaaaaa ").repeated(1999) + "</p>", article)},
        {"10,000 blocks", Window::Article, blocks(article)},
        {"tables deep", Window::Article, filled("", "<table><tr><td>", article)},
        {"local files, tooltip", Window::Article, localFiles},
        {"attributes of a tag", Window::Article, [&] {
             QByteArray a = "<p";
             for (int i = 0; a.size() < article - 8; ++i)
                 a += " a" + QByteArray::number(i, 36);
             return a + ">x</p>";
         }()},
        {"ordinary list", Window::List,
         filled("", "17\t\t3\tHow to use the schedule of a loan window\t1\n", list)},
        {"x lines", Window::List, filled("", "x\n", list)},
        {"empty rows", Window::List, filled("", "\t\t\t\t\n", list)},
        {"one title of 1 MB", Window::List, filled("1\t\t0\t", "a", list)},
        {"past the ceiling", Window::List,
         filled("", "17\t\t3\tHow to use the schedule of a loan window\t1\n", list * 2)},
    };
    for (const auto& [name, body] : readingBodies(page))
        all.append({name, Window::WhatsNew, body, false, false, false, body});
    for (const auto& [name, body] : shapingBodies(page))
        all.append({name, Window::WhatsNew, body, true});
    // One symbol that only the colour emoji font draws (a cloud with lightning and rain), to the cap, in tables,
    // and fewer of it.
    const QByteArray symbol = "\xE2\x9B\x88";
    for (const auto& [name, body] :
         {std::pair{"U+26C8 to the cap", filled("<p>", symbol, page)},
          std::pair{"U+26C8 in tables", filled("<table border=1><tr><td><table border=1><tr><td>", symbol, page)},
          std::pair{"20,000 U+26C8", "<p>" + symbol.repeated(20000)},
          std::pair{"2,000 U+26C8", "<p>" + symbol.repeated(2000)}})
        all.append({name, Window::WhatsNew, body, true});
    for (const auto& [name, body] : desktopBodies(page))
        all.append({name, Window::WhatsNew, body, true});
    // Each page and article to its reply's ceiling, with a picture inline before its content.
    for (Case& c : all) {
        if (QByteArray(c.name).startsWith("ordinary") || c.window == Window::List)
            continue;
        c.body = withPicture(c.body, c.window == Window::Article ? articleBytes : pageBytes);
    }
    // Pages whose bytes are attribute values of other kinds, plain text, and replies past the ceiling.
    QByteArray link = "<a href=\"https://example.com/";
    link = filled(link, "&amp;", pageBytes - 8) + "\">x</a>";
    const QList<Case> bytes{
        {"notes, 3 pictures", Window::WhatsNew,
         withPicture(withPicture(withPicture(ordinaryPage(page), page + 300 * 1024), page + 600 * 1024),
                     page + 900 * 1024)},
        {"one picture inline", Window::WhatsNew, withPicture("<p>x</p>", pageBytes)},
        {"values holding <b>", Window::WhatsNew, filled("<p title=\"", "<b>", pageBytes - 8) + "\">x</p>"},
        {"a value left open", Window::WhatsNew, filled("<p>x</p><p title=\"", "a", pageBytes)},
        {"a link of 4 MB", Window::WhatsNew, link},
        {"align values of 1 KB", Window::WhatsNew,
         filled("", "<p align=\"" + QByteArray(1000, 'c') + "\">x</p>", pageBytes)},
        {"attributes with values", Window::WhatsNew, attributesWithValues(pageBytes)},
        {"past the ceiling", Window::WhatsNew, ordinaryPage(pageBytes * 2)},
        {"plain, one line", Window::WhatsNew, filled("", "a", pageBytes), false, true},
        {"plain, x lines", Window::WhatsNew, filled("", "x\n", pageBytes), false, true},
        {"plain, past the ceiling", Window::WhatsNew, filled("", "x\n", pageBytes * 2), false, true},
        {"one picture inline", Window::Article, withPicture("<p>x</p>", articleBytes)},
        {"attributes with values", Window::Article, attributesWithValues(articleBytes)},
        {"past the ceiling", Window::Article, ordinaryPage(articleBytes * 2)},
    };
    return all + bytes;
}

const char* windowName(Window window)
{
    switch (window) {
    case Window::WhatsNew:
        return "What's New";
    case Window::Licence:
        return "licence";
    case Window::List:
        return "article list";
    case Window::Article:
        return "article";
    }
    return "";
}

// Runs the event loop until done() holds and the window thread has then been idle (no gap over 50 ms) for
// quietMs, or until the time limit; answers the longest gap between two ticks of a 10 ms timer, -1 when done()
// never held.
// The processor time of this thread, in nanoseconds.
qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// The processor time of the window thread, in milliseconds.
qint64 windowCpuMs()
{
    return threadCpuNs() / 1'000'000;
}

// The most processor time the window thread spent in one longestStall() since this was last reset.
qint64 g_mostWindowCpuMs = 0;

qint64 longestStall(const std::function<bool()>& done, int limitMs = 120000, int quietMs = 1000)
{
    const qint64 cpuAtStart = windowCpuMs();
    const auto countCpu = qScopeGuard(
        [cpuAtStart] { g_mostWindowCpuMs = std::max(g_mostWindowCpuMs, windowCpuMs() - cpuAtStart); });
    QElapsedTimer clock;
    clock.start();
    QElapsedTimer sinceTick;
    sinceTick.start();
    qint64 longest = 0;
    qint64 quietSince = -1;
    bool finished = false;
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        const qint64 gap = sinceTick.restart();
        longest = std::max(longest, gap);
        if (!finished && done()) {
            finished = true;
            quietSince = clock.elapsed();
        }
        if (finished && gap > 50)
            quietSince = clock.elapsed();
        if ((finished && clock.elapsed() - quietSince >= quietMs) || clock.elapsed() > limitMs)
            loop.quit();
    });
    tick.start(10);
    loop.exec();
    return finished ? longest : -1;
}

// Runs deferred deletions and whatever the program does once a window has gone. Freed memory is not given back
// here: what the readings count is what the program leaves held, the C library's reserve included.
void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
}

// The mouse resting on the page: the view is asked for its tooltip at a few places.
void restMouse(PageView* view)
{
    for (const QPoint at : {QPoint(20, 10), QPoint(60, 30), view->viewport()->rect().center()}) {
        QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(view->viewport(), &help);
    }
    QCoreApplication::processEvents();
}

struct Outcome {
    qint64 stallMs = -1;
    qint64 againMs = -1; // after a second activation; -1 for the knowledge base
    qint64 copyMs = -1;   // Select All, Copy and every format of the copy read: the window thread's processor time
    double copyMb = 0;    // the peak memory of that above what was held before it
    qint64 resizeMs = -1; // resizing the window to 600 x 500, scrolling to the end, selecting all: the longest
    double peakMb = 0;
    double keptMb = 0;
    QString shownAs;
    qint64 completeMs = -1; // from a page window's request to its page shown (documentComplete)
    qint64 windowCpuMs = -1; // the window thread's processor time in its costliest step (showing, again, resizing...)
    pagelayout::Measured measured; // what the last page measured cost the rewriting thread
    QString text;           // the text shown
    QFont font;             // the view's
    pagelayout::Settings settings; // how the view lays its page out
    QSize windowSize;
};

Dlg_VersionHistory* newWhatsNew()
{
    return new Dlg_VersionHistory(QStringLiteral("What's new?"), QStringLiteral("2"), QString(),
                                  QStringLiteral("2.9.2"));
}

// Shows a page window, which asks for its page; shownMs (when -1) receives the time from then to the page shown.
void showAndAsk(Dlg_WebPage* page, qint64& shownMs)
{
    QElapsedTimer asked;
    asked.start();
    QObject::connect(page->HTML_Viewer(), &PageView::documentComplete, page, [asked, &shownMs] {
        if (shownMs < 0)
            shownMs = asked.elapsed();
    });
    page->Show();            // its activation asks for the page
    page->Event_Activated(); // the offscreen platform may not activate it
}

Outcome run(testsupport::TestHttpsServer& server, const Case& c)
{
    server.clearRoutes();
    const QString kbPath = QString::fromLatin1(support::kKnowledgeBasePath);
    settle();
    const double before = statusMb("VmRSS:");
    resetPeak();
    Outcome outcome;
    QPointer<QWidget> window;
    PageView* view = nullptr;
    g_mostWindowCpuMs = 0;
    if (c.window == Window::WhatsNew || c.window == Window::Licence) {
        const ServerRoute route{
            .headers = {{"Content-Type", c.plain ? "text/plain; charset=utf-8" : "text/html; charset=utf-8"}},
            .body = c.body};
        server.setRoute(QStringLiteral("/store/getnews.php"), route);
        server.setRoute(QStringLiteral("/site/support/us/common/license_agreement.php"), route);
        Dlg_WebPage* page = nullptr;
        if (c.window == Window::WhatsNew)
            page = newWhatsNew();
        else
            page = new Dlg_LicenseAgreement(QStringLiteral("License Agreement"), QStringLiteral("2"));
        window = page;
        view = page->HTML_Viewer();
        bool complete = false;
        QObject::connect(view, &PageView::documentComplete, page, [&] { complete = true; });
        showAndAsk(page, outcome.completeMs);
        if (c.maximised)
            page->showMaximized();
        outcome.stallMs = longestStall([&] { return complete; });
        restMouse(view);
        complete = false;
        page->Event_Activated(); // the user comes back to the window
        outcome.againMs = longestStall([&] { return complete; });
    } else {
        Dlg_Tickets* tickets = Dlg_Tickets::ImplicitInstance();
        window = tickets;
        view = tickets->HTMLViewer_Ticket();
        if (c.window == Window::List) {
            server.setRoute(kbPath, ServerRoute{.body = c.body});
            tickets->show();
            outcome.stallMs = longestStall([&] { return !tickets->Progress_Bar()->isVisible(); });
            outcome.shownAs = QString::number(tickets->LB_KnowledgeBase()->model()->rowCount()) + " rows";
        } else {
            server.queueRoute(kbPath, ServerRoute{.body = "1\t\t0\tArticle\t0"});
            server.queueRoute(kbPath, ServerRoute{.body = "1\t\t0\tArticle\t" + c.body.toBase64()});
            tickets->show();
            longestStall([&] { return tickets->LB_KnowledgeBase()->model()->rowCount() == 1; });
            tickets->LB_KnowledgeBase()->selectRow(0);
            outcome.stallMs =
                longestStall([&] { return !tickets->Progress_Bar()->isVisible() && !view->isLoading(); });
            restMouse(view);
        }
    }
    if (c.resize && window) {
        window->resize(600, 500);
        outcome.resizeMs = longestStall([] { return true; });
        // Then as wide as the page is in the web-page windows.
        window->resize(window->width() + kPageWidth - view->width(), window->height());
        outcome.resizeMs = std::max(outcome.resizeMs, longestStall([] { return true; }));
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        outcome.resizeMs = std::max(outcome.resizeMs, longestStall([] { return true; }));
        view->selectAll();
        outcome.resizeMs = std::max(outcome.resizeMs, longestStall([] { return true; }));
    }
    outcome.windowCpuMs = g_mostWindowCpuMs;
    double peakMb = 0;
    if (window && c.window != Window::List) {
        // Select All and Copy, and every format the copy offers read as a paste target reads it, as at a paste.
        peakMb = statusMb("VmHWM:");
        const double held = statusMb("VmRSS:");
        resetPeak();
        const qint64 cpu = windowCpuMs();
        view->selectAll();
        view->copy();
        const QMimeData* copy = QGuiApplication::clipboard()->mimeData();
        for (const QString& format : copy ? copy->formats() : QStringList())
            copy->data(format);
        outcome.copyMs = windowCpuMs() - cpu;
        outcome.copyMb = statusMb("VmHWM:") - held;
        QGuiApplication::clipboard()->clear();
    }
    outcome.measured = pagelayout::lastMeasured();
    if (window && outcome.shownAs.isEmpty())
        outcome.shownAs = QString::number(view->document()->blockCount()) + " blocks";
    if (window) {
        outcome.text = view->toPlainText();
        outcome.font = view->font();
        outcome.settings = view->layoutSettings();
        outcome.windowSize = window->size();
    }
    outcome.peakMb = std::max(peakMb, statusMb("VmHWM:"));
    if (window)
        window->close();
    settle();
    outcome.keptMb = statusMb("VmRSS:") - before;
    return outcome;
}

// The time from quitting to the end of the process. The bench runs itself again as the program runs (its own
// process with its QApplication and Main), opens What's New kQuitWindows times with one page, gives the quit
// command while that page is being worked on and ends as the program's main() does. The figure runs from the
// command to the end of the process as this one sees it. Two pages: the slowest to rewrite (a tag of many
// attributes), the quit given once every page has arrived, so that one rewrite runs and the others wait; and the
// slowest to lay out (kSlowestLayout), the quit given as a key press would come while the window thread is busy
// with the pages (from another thread, once that thread has not answered for 100 ms), or else while a page is
// rewritten after another was shown, or else once every page is shown.
constexpr int kQuitWindows = 5;
constexpr qint64 kQuitLimitMs = 1000;
constexpr char kSlowestRewrite[] = "attributes with values";
constexpr char kSlowestLayout[] = "Arabic 1 1, tables";
constexpr char kQuitChild[] = "--quit-child";
constexpr char kQuitOnly[] = "--quit"; // the quit figures alone
constexpr char kOnly[] = "--only";     // some bodies alone

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The program as the bench runs it, once its QApplication exists: Main with a preferences folder of its own (the
// knowledge base saves the preferences when it closes) and the local HTTPS test server as the maker's.
struct Program {
    Program()
    {
        application->Prefs_AppVersion = QStringLiteral("2.9.2");
        application->Folder_Prefs = preferences.path();
        server.use();
    }

    std::unique_ptr<Main> application{App_Bootstrap()};
    QTemporaryDir preferences;
    testsupport::TestHttpsServer server;
};

// argv[2] names the page.
int quitChild(int argc, char** argv)
{
    const QByteArray bodyName = argc > 2 ? QByteArray(argv[2]) : QByteArray(kSlowestRewrite);
    const bool whileRewriting = bodyName == kSlowestRewrite;
    const QString path = QStringLiteral("/store/getnews.php");
    int code = 0;
    {
        QApplication app(argc, argv);
        Program program;
        testsupport::TestHttpsServer& server = program.server;
        QByteArray body;
        for (const Case& c : cases())
            if (c.window == Window::WhatsNew && c.name == bodyName)
                body = c.body;
        server.setRoute(path,
                        ServerRoute{.headers = {{"Content-Type", "text/html; charset=utf-8"}}, .body = body});
        QList<QPointer<Dlg_VersionHistory>> windows;
        int shown = 0;
        for (int i = 0; i < kQuitWindows; ++i) {
            auto* page = newWhatsNew();
            QObject::connect(page->HTML_Viewer(), &PageView::documentComplete, page, [&shown] { ++shown; });
            page->Show();
            page->Event_Activated(); // the offscreen platform may not activate it
            windows.append(page);
        }
        QuitMenuItem quit;
        std::atomic<bool> given{false};
        // Prints the moment of the command, once.
        const auto give = [&given](const char* when) {
            if (given.exchange(true))
                return false;
            std::printf("quit at %lld %s\n", static_cast<long long>(nowNs()), when);
            std::fflush(stdout);
            return true;
        };
        std::atomic<qint64> answered{nowNs()};
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &app, [&] {
            answered = nowNs();
            // Every page is in once no window has a request left.
            for (const QPointer<Dlg_VersionHistory>& page : std::as_const(windows))
                if (!page || !page->HTML_Viewer()->findChildren<network::Reply*>().isEmpty())
                    return;
            const char* when = nullptr;
            if (whileRewriting)
                when = PageView::rewriteRunning() ? "while a page is rewritten" : nullptr;
            else if (shown > 0 && PageView::rewriteRunning())
                when = "while a page is rewritten, another shown";
            else if (shown >= kQuitWindows)
                when = "once every page was shown";
            if (when && give(when)) {
                poll.stop();
                quit.menuItemSelected();
            }
        });
        poll.start(10);
        // A key press waits in the queue while the window thread is busy.
        std::jthread busy([&](std::stop_token stop) {
            while (!whileRewriting && !stop.stop_requested() && !given) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                if (server.requestCount(path) >= kQuitWindows && nowNs() - answered > 100'000'000 &&
                    give("while the window thread is busy with the pages"))
                    QMetaObject::invokeMethod(&app, [&quit] { quit.menuItemSelected(); }, Qt::QueuedConnection);
            }
        });
        code = app.exec();
        given = true; // no command once the program has ended
        // As the program does: before the application goes, since a page being measured uses Qt's fonts.
        PageView::exitNowIfRewriting(code);
    }
    return code;
}

struct QuitTime {
    qint64 ms = -1; // from the quit command to the end of the process; -1 when it did not end within 2 minutes
    QString when;   // what the program was doing when the command came
};

QuitTime quitTime(const char* body)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(kQuitChild), QString::fromUtf8(body)});
    QuitTime time;
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        return time;
    }
    const qint64 end = nowNs();
    for (const QByteArray& line : child.readAllStandardOutput().split('\n'))
        if (line.startsWith("quit at ")) {
            const QList<QByteArray> words = line.mid(8).split(' ');
            time.ms = (end - words.value(0).toLongLong()) / 1000000;
            time.when = QString::fromUtf8(line.mid(8 + words.value(0).size() + 1));
        }
    return time;
}

// A page's reading may cost that many times what honest notes of as many characters cost.
constexpr double kReadingLimit = 2;


// Honest version notes (testsupport::honestNotes, which are sized in bytes) of as many characters as given, give or
// take a list item's.
QByteArray honestNotesOfCharacters(qsizetype characters)
{
    static std::map<qsizetype, QByteArray> made;
    QByteArray& notes = made[characters];
    for (qint64 bytes = characters; notes.isEmpty() || QString::fromUtf8(notes).size() < characters - 512;) {
        notes = testsupport::honestNotes(bytes);
        bytes += std::max<qint64>(characters - QString::fromUtf8(notes).size(), 1024);
    }
    return notes;
}

// What reading a page costs the thread that rewrites it (htmlsanitiser::Parsed, which reads up to the content
// bound), beside what honest notes of as many characters cost it, their reading and the layout of their rewritten
// page, and the yardstick's layout, measured in turn the same way: the least of three, in processor time of this
// thread.
struct ReadingCost {
    qint64 pageNs = std::numeric_limits<qint64>::max();
    qint64 honestNs = std::numeric_limits<qint64>::max();
    qint64 honestLayoutNs = std::numeric_limits<qint64>::max();
    qint64 yardstickNs = std::numeric_limits<qint64>::max();
    qsizetype characters = 0;
};

ReadingCost readingCost(const QByteArray& page, const pagelayout::Settings& settings, const QFont& font)
{
    const QString html = QString::fromUtf8(page);
    const QString honest = QString::fromUtf8(honestNotesOfCharacters(html.size()));
    const htmlsanitiser::Fonts& fonts = platform::FontCoverage::of(font);
    const QString honestShown = htmlsanitiser::sanitise(honest, &fonts);
    const auto readNs = [](const QString& text) {
        const qint64 start = threadCpuNs();
        const htmlsanitiser::Parsed parsed(text);
        return threadCpuNs() - start;
    };
    ReadingCost cost;
    cost.characters = honest.size();
    for (int i = 0; i < 3; ++i) {
        cost.yardstickNs = std::min(cost.yardstickNs, pagelayout::yardstickCostNs(settings));
        cost.pageNs = std::min(cost.pageNs, readNs(html));
        cost.honestNs = std::min(cost.honestNs, readNs(honest));
        cost.honestLayoutNs = std::min(cost.honestLayoutNs, pagelayout::layoutCostNs(honestShown, settings, &fonts));
    }
    return cost;
}

// Prints what reading the page of c costs, in milliseconds and in yardsticks, beside what honest notes of as many
// characters cost, read and laid out; answers whether it is within kReadingLimit of that.
bool printReadingCost(const Case& c, const pagelayout::Settings& settings, const QFont& font)
{
    const ReadingCost r = readingCost(c.reading, settings, font);
    const double yardstick = double(std::max<qint64>(r.yardstickNs, 1));
    const qint64 honestShownNs = r.honestNs + r.honestLayoutNs;
    const double times = double(r.pageNs) / double(std::max<qint64>(honestShownNs, 1));
    const bool within = times <= kReadingLimit;
    std::printf("%-22s %-13s reading %.0f ms (%.2f yardsticks of %.1f ms); honest notes of %lld characters: "
                "reading %.0f ms (%.2f yardsticks; the page's %.1f times that), read and laid out %.0f ms "
                "(%.2f yardsticks; the page's reading %.2f times that)  %s\n",
                "", "", r.pageNs / 1e6, r.pageNs / yardstick, yardstick / 1e6, static_cast<long long>(r.characters),
                r.honestNs / 1e6, r.honestNs / yardstick, double(r.pageNs) / double(std::max<qint64>(r.honestNs, 1)),
                honestShownNs / 1e6, honestShownNs / yardstick, times,
                within ? "ok" : "FAIL");
    std::fflush(stdout);
    return within;
}

// Honest version notes of these sizes (KB), up to the reader's cap, each in the What's New window at its size.
constexpr std::array<int, 10> kHonestKb{20, 28, 39, 56, 70, 95, 124, 155, 200, 250};

// The layouts the rewriting thread made of the last page, in order, in milliseconds: "y" the yardstick's, and each
// part of the page as its units kept of the whole's.
QString layoutSteps(const pagelayout::Measured& m)
{
    QStringList steps;
    for (const pagelayout::Layout& step : m.steps)
        steps.append(step.yardstick ? QStringLiteral("y %1").arg(step.costNs / 1e6, 0, 'f', 0)
                                    : QStringLiteral("%1/%2 %3").arg(step.kept).arg(m.total).arg(
                                          step.costNs / 1e6, 0, 'f', 0));
    return steps.join(QStringLiteral(", "));
}

// The text a page shows when nothing of it is cut: rewritten as the view rewrites it, read into a document. Without
// fonts the rewriter's count of the shaping sees no pictures, so that first cut keeps the whole of honest notes.
QString documentText(const QByteArray& html, const htmlsanitiser::Fonts* fonts)
{
    QTextDocument document;
    document.setHtml(htmlsanitiser::sanitise(QString::fromUtf8(html), fonts));
    return document.toPlainText();
}

// Each size in each run: its bytes, the characters of the whole page, of what the rewriter's count keeps of it with
// this machine's fonts and of what the window shows, whole or cut, the longest the window went without answering,
// and the time from the request to the page shown. Then which sizes were cut in which runs; answers how many pages
// were cut.
int honestNotesRuns(testsupport::TestHttpsServer& server, int repeat)
{
    std::printf("%-7s %5s %8s %8s %8s %8s  %-5s %8s %10s\n", "honest", "KB", "bytes", "whole", "counted", "shown",
                "", "held ms", "shown ms");
    // Once before measuring, so that what the first window loads once (TLS, pictures) counts for no page.
    run(server, Case{"honest notes", Window::WhatsNew, testsupport::honestNotes(kHonestKb.front() * 1024)});
    std::map<int, QStringList> cutRuns; // by size
    int cuts = 0;
    for (int r = 1; r <= repeat; ++r)
        for (const int kb : kHonestKb) {
            const QByteArray html = testsupport::honestNotes(kb * 1024);
            const Outcome o = run(server, Case{"honest notes", Window::WhatsNew, html});
            const QString whole = documentText(html, nullptr);
            const qsizetype counted = documentText(html, &platform::FontCoverage::of(o.font)).size();
            const bool isWhole = o.text == whole;
            if (!isWhole) {
                ++cuts;
                cutRuns[kb].append(QString::number(r));
            }
            std::printf("run %-3d %5d %8lld %8lld %8lld %8lld  %-5s %8lld %10lld\n", r, kb,
                        static_cast<long long>(html.size()), static_cast<long long>(whole.size()),
                        static_cast<long long>(counted), static_cast<long long>(o.text.size()),
                        isWhole ? "WHOLE" : "CUT", o.stallMs, o.completeMs);
            if (!isWhole)
                std::printf("        layouts (ms): %s\n", qPrintable(layoutSteps(o.measured)));
            std::fflush(stdout);
        }
    if (cutRuns.empty()) {
        std::printf("honest notes: all whole in all runs\n");
    } else {
        QStringList sizes;
        for (const auto& [kb, runs] : cutRuns)
            sizes.append(QString::number(kb) + QStringLiteral(" KB") +
                         (repeat > 1 ? QStringLiteral(" in run%1 %2 of %3")
                                           .arg(runs.size() > 1 ? "s" : "", runs.join(QStringLiteral(", ")))
                                           .arg(repeat)
                                     : QString()));
        std::printf("honest notes cut: %s\n", qPrintable(sizes.join(QStringLiteral("; "))));
    }
    return cuts;
}

// The pictures of the installed colour font, each once, as it draws them itself: single characters (its symbols),
// flags (two regional indicators) and emoji with a skin tone, each drawn as a picture of its own. What the view
// draws of them depends on its fonts: a text font may draw some of the symbols itself.
struct Pictures {
    QStringList singles;
    QStringList flags;
    QStringList toned;
};

const Pictures& colourPictures()
{
    static const Pictures pictures = [] {
        Pictures found;
        const QFont colour(testsupport::colourFontFamily());
        QSet<quint32> glyphs;
        // Appends text to list when the font draws it as one picture that no earlier text has.
        const auto add = [&](QStringList& list, std::initializer_list<char32_t> characters) {
            const QString text = QString::fromUcs4(characters.begin(), qsizetype(characters.size()));
            const std::optional<quint32> glyph = testsupport::pictureGlyph(text, colour);
            if (!glyph || glyphs.contains(*glyph))
                return false;
            glyphs.insert(*glyph);
            list.append(text);
            return true;
        };
        constexpr char32_t kIndicatorA = 0x1F1E6;
        constexpr char32_t kIndicatorZ = 0x1F1FF;
        constexpr char32_t kLightTone = 0x1F3FB;
        constexpr char32_t kDarkTone = 0x1F3FF;
        for (const char32_t c : testsupport::colourFontCharacters().toUcs4())
            if (QChar::category(c) == QChar::Symbol_Other && (c < kIndicatorA || c > kIndicatorZ) &&
                add(found.singles, {c}))
                for (char32_t tone = kLightTone; tone <= kDarkTone; ++tone)
                    if (!add(found.toned, {c, tone}))
                        break;
        for (char32_t a = kIndicatorA; a <= kIndicatorZ; ++a)
            for (char32_t b = kIndicatorA; b <= kIndicatorZ; ++b)
                add(found.flags, {a, b});
        return found;
    }();
    return pictures;
}

constexpr int kPaintPictures = 1889;
constexpr int kPaintPerLine = 70;
constexpr qint64 kPaintBytes = 10 * 1024;

// kPaintPictures different pictures in about kPaintBytes of text, kPaintPerLine a line: single ones, and flags and
// skin tones (in turn) as often as keeps the text near that size; fewer when the font has fewer.
QStringList paintPictures()
{
    const Pictures& p = colourPictures();
    QStringList pictures;
    const qint64 room = kPaintBytes - (kPaintPictures - 1) / kPaintPerLine; // for the pictures, less the line breaks
    qint64 bytes = 0;
    qsizetype single = 0;
    qsizetype flag = 0;
    qsizetype toned = 0;
    while (pictures.size() < kPaintPictures) {
        const qint64 left = kPaintPictures - pictures.size();
        const bool pairsLeft = flag < p.flags.size() || toned < p.toned.size();
        // A pair takes 8 bytes, a single picture 3 or 4.
        if (pairsLeft && (single >= p.singles.size() || room - bytes > 6 * left))
            pictures.append(toned >= p.toned.size() || (flag < p.flags.size() && flag <= toned) ? p.flags[flag++]
                                                                                              : p.toned[toned++]);
        else if (single < p.singles.size())
            pictures.append(p.singles[single++]);
        else
            break;
        bytes += pictures.last().toUtf8().size();
    }
    return pictures;
}

// The window held by the pictures of a plain reply, maximised as it arrives; answers how many runs held it past
// kStallLimitMs.
int paintRuns(testsupport::TestHttpsServer& server, int repeat)
{
    const QStringList pictures = paintPictures();
    if (pictures.isEmpty()) {
        std::printf("paint: no colour font is installed\n");
        return 0;
    }
    QByteArray body;
    for (qsizetype i = 0; i < pictures.size(); ++i)
        body += (i > 0 && i % kPaintPerLine == 0 ? "\n" : "") + pictures[i].toUtf8();
    const qsizetype inView = std::count_if(pictures.cbegin(), pictures.cend(), [](const QString& picture) {
        return testsupport::pictureGlyph(picture, QApplication::font()).has_value();
    });
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    std::printf("paint: %lld different pictures of the colour font (it has %lld alone, %lld flags, %lld with a skin "
                "tone), %d a line, %lld bytes of text/plain; %lld of them drawn as pictures in the view's font\n",
                static_cast<long long>(pictures.size()), static_cast<long long>(colourPictures().singles.size()),
                static_cast<long long>(colourPictures().flags.size()),
                static_cast<long long>(colourPictures().toned.size()), kPaintPerLine,
                static_cast<long long>(body.size()), static_cast<long long>(inView));
    int failures = 0;
    for (int r = 1; r <= repeat; ++r) {
        const Outcome o = run(server, Case{.name = "pictures", .window = Window::WhatsNew, .body = body,
                                           .plain = true, .maximised = true});
        const bool pass = o.stallMs >= 0 && o.stallMs <= kStallLimitMs;
        failures += pass ? 0 : 1;
        std::printf("paint run %d: window %d x %d, maximised on a %d x %d screen: held %lld ms, shown %lld ms after "
                    "the request  %s\n",
                    r, o.windowSize.width(), o.windowSize.height(), screen.width(), screen.height(), o.stallMs,
                    o.completeMs, pass ? "ok" : "FAIL");
        std::fflush(stdout);
    }
    return failures;
}

constexpr int kBehindLines = 1415;
constexpr qint64 kBehindBytes = 250 * 1024;
constexpr int kBehindAfterMs = 800;

// kBehindLines lines of the colour font's pictures, one after another and again, in about kBehindBytes.
QByteArray behindBody()
{
    const Pictures& p = colourPictures();
    const QStringList all = p.singles + p.flags + p.toned;
    QByteArray body;
    if (all.isEmpty())
        return body;
    qsizetype next = 0;
    for (int line = 0; line < kBehindLines; ++line) {
        const qint64 end = kBehindBytes * (line + 1) / kBehindLines - 1; // where the line's pictures end
        for (QByteArray picture = all[next % all.size()].toUtf8(); body.size() + picture.size() <= end;
             picture = all[++next % all.size()].toUtf8())
            body += picture;
        body += '\n';
    }
    return body;
}

// A What's New window shows a costly plain reply; kBehindAfterMs after its request a second one asks for a one-line
// page. Prints the time from the second request to the second page shown; answers how many runs took longer than
// kStallLimitMs.
int behindRuns(testsupport::TestHttpsServer& server, int repeat)
{
    const QString path = QStringLiteral("/store/getnews.php");
    const QByteArray costly = behindBody();
    if (costly.isEmpty()) {
        std::printf("behind: no colour font is installed\n");
        return 0;
    }
    std::printf("behind: %lld bytes of text/plain, %d lines of pictures, then a one-line page\n",
                static_cast<long long>(costly.size()), kBehindLines);
    int failures = 0;
    for (int r = 1; r <= repeat; ++r) {
        server.clearRoutes();
        settle();
        server.setRoute(path, ServerRoute{.headers = {{"Content-Type", "text/plain; charset=utf-8"}}, .body = costly});
        qint64 firstMs = -1;
        qint64 secondMs = -1;
        QElapsedTimer clock;
        clock.start();
        QPointer<Dlg_VersionHistory> first = newWhatsNew();
        showAndAsk(first, firstMs);
        // The second window's page comes once the first has all of its own.
        qint64 held = longestStall(
            [&] { return first->HTML_Viewer()->findChildren<network::Reply*>().isEmpty(); }, 120000, 0);
        server.setRoute(path, ServerRoute{.headers = {{"Content-Type", "text/html; charset=utf-8"}},
                                          .body = "<p>This version changes nothing you would notice.</p>"});
        held = std::max(held, longestStall([&] { return clock.elapsed() >= kBehindAfterMs; }, 120000, 0));
        const qint64 askedAt = clock.elapsed();
        QPointer<Dlg_VersionHistory> second = newWhatsNew();
        showAndAsk(second, secondMs);
        held = std::max(held, longestStall([&] { return firstMs >= 0 && secondMs >= 0; }));
        const bool pass = secondMs >= 0 && secondMs <= kStallLimitMs;
        failures += pass ? 0 : 1;
        std::printf("behind run %d: the second window, asked %lld ms after the first, showed its page %lld ms after "
                    "its request; the first showed its own after %lld ms; held %lld ms  %s\n",
                    r, askedAt, secondMs, firstMs, held, pass ? "ok" : "FAIL");
        std::fflush(stdout);
        for (const QPointer<Dlg_VersionHistory>& window : {first, second})
            if (window)
                window->close();
        settle();
    }
    return failures;
}

} // namespace

// What a run measures: everything unless a mode is chosen.
struct Modes {
    QString only;       // --only TEXT: the bodies whose name holds TEXT (and the ordinary page)
    bool quit = false;  // --quit: the quit figures
    bool honest = false;
    bool paint = false;
    bool behind = false;
    bool reading = false; // --reading: what the pages' reading costs alone, no window shown
    int repeat = 1;     // --repeat N: the honest notes, the pictures painted and the page behind, N times each;
                        // with --keep, the bodies too
    QString keep;       // --keep DIR: each page shown is written to DIR, to be judged later
    QString judge;      // --judge DIR: the pages of DIR measured, the least of three layouts each

    bool any() const { return !only.isEmpty() || quit || honest || paint || behind || reading || !judge.isEmpty(); }
    bool bodies() const { return !any() || !only.isEmpty() || reading; }
};

// The modes of the arguments; nullopt (after a message) for an argument it does not know.
std::optional<Modes> modes(int argc, char** argv)
{
    Modes m;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a = argv[i];
        if (a == kOnly && i + 1 < argc)
            m.only = QString::fromUtf8(argv[++i]);
        else if (a == "--keep" && i + 1 < argc)
            m.keep = QString::fromUtf8(argv[++i]);
        else if (a == "--judge" && i + 1 < argc)
            m.judge = QString::fromUtf8(argv[++i]);
        else if (a == kQuitOnly)
            m.quit = true;
        else if (a == "--honest")
            m.honest = true;
        else if (a == "--paint")
            m.paint = true;
        else if (a == "--behind")
            m.behind = true;
        else if (a == "--reading")
            m.reading = true;
        else if (a == "--repeat" && i + 1 < argc && QByteArray(argv[i + 1]).toInt() > 0)
            m.repeat = QByteArray(argv[++i]).toInt();
        else {
            std::fprintf(stderr,
                         "usage: %s [--only TEXT | --quit | --honest | --paint | --behind | --reading]... [--repeat N] "
                         "[--keep DIR]\n       %s --judge DIR\n",
                         argv[0], argv[0]);
            return std::nullopt;
        }
    }
    return m;
}

// Writes page (as shown) to dir, named by its number and body.
void keepPage(const QString& dir, int number, const char* name, const QString& page)
{
    QDir().mkpath(dir);
    QString file = QString::fromUtf8(name);
    file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
    QFile out(dir + QStringLiteral("/%1-%2.html").arg(number, 3, 10, QLatin1Char('0')).arg(file));
    if (!out.open(QIODevice::WriteOnly) || out.write(page.toUtf8()) < 0)
        std::fprintf(stderr, "could not write %s\n", qPrintable(out.fileName()));
}

// Each page kept in dir, laid out as the What's New window's view lays it out: the least of three layouts against
// the least of three of the yardstick, measured in turn. Answers how many cost more than the budget.
int judgeKept(testsupport::TestHttpsServer& server, const QString& dir)
{
    const Outcome ordinary =
        run(server, Case{"ordinary page", Window::WhatsNew, ordinaryPage(pagecontent::kMaxContent)});
    const pagelayout::Settings& settings = ordinary.settings;
    const htmlsanitiser::Fonts& fonts = platform::FontCoverage::of(ordinary.font);
    const QStringList files = QDir(dir).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    double most = 0;
    int over = 0;
    for (const QString& name : files) {
        QFile in(dir + u'/' + name);
        if (!in.open(QIODevice::ReadOnly))
            continue;
        const QString page = QString::fromUtf8(in.readAll());
        qint64 pageNs = std::numeric_limits<qint64>::max();
        qint64 yardstickNs = std::numeric_limits<qint64>::max();
        for (int i = 0; i < 3; ++i) {
            yardstickNs = std::min(yardstickNs, pagelayout::yardstickCostNs(settings));
            pageNs = std::min(pageNs, pagelayout::layoutCostNs(page, settings, &fonts));
        }
        const double yardsticks = double(pageNs) / double(std::max<qint64>(yardstickNs, 1));
        most = std::max(most, yardsticks);
        over += yardsticks > pagelayout::kBudget ? 1 : 0;
        std::printf("%-40s %8lld chars %8.0f ms  yardstick %5.1f ms  %5.1f yardsticks%s\n", qPrintable(name),
                    static_cast<long long>(page.size()), pageNs / 1e6, yardstickNs / 1e6, yardsticks,
                    yardsticks > pagelayout::kBudget ? "  OVER" : "");
        std::fflush(stdout);
    }
    std::printf("%lld pages judged, the dearest %.1f yardsticks; %d over the budget of %.0f\n",
                static_cast<long long>(files.size()), most, over, pagelayout::kBudget);
    return over;
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 1 && qstrcmp(argv[1], kQuitChild) == 0)
        return quitChild(argc, argv);
    const std::optional<Modes> chosen = modes(argc, argv);
    if (!chosen)
        return 2;
    const Modes& m = *chosen;
    QApplication app(argc, argv);
    Program program;
    testsupport::TestHttpsServer& server = program.server;
    if (!m.judge.isEmpty())
        return judgeKept(server, m.judge) == 0 ? 0 : 1;

    std::printf("Caps: page %lld KB (content %lld KB), article %lld KB, article list %lld KB, %lld rows\n",
                network::kPageBodyBytes / 1024, pagecontent::kMaxContent / 1024,
                Dlg_Tickets::kArticleReplyBytes / 1024,
                Dlg_Tickets::kArticleListBytes / 1024, static_cast<long long>(support::kMaxArticleRows));
    if (m.bodies() || m.honest || m.paint || m.behind) {
        // What the pages built from the fonts hold on this machine (FONTCONFIG_FILE chooses other fonts).
        const QList<char32_t> places = placeCharacters();
        std::printf("Fonts: %s falls back through %lld families that add characters (the last draws %s); no "
                    "font has %s (%s)\n",
                    qPrintable(QFontInfo(QApplication::font()).family()), static_cast<long long>(places.size()),
                    qPrintable(fontprobe::codePoints(places.mid(places.size() - 1), 1)),
                    qPrintable(fontprobe::codePoints(noFontPair(), 2)),
                    qPrintable(fontprobe::codePoints(withoutFont(), 4)));
    }
    if (m.bodies())
        std::printf("%-22s %-13s %8s %-12s %9s %9s %10s %9s  %s\n", "body", "window", "KB", "shown as",
                    "stall ms", "again ms", "peak +MB", "kept MB", "verdict");
    QList<Case> all = m.bodies() ? cases() : QList<Case>();
    if (!m.only.isEmpty())
        all.removeIf([&](const Case& c) {
            return !QString::fromUtf8(c.name).contains(m.only) && !QByteArray(c.name).startsWith("ordinary page");
        });
    // Once before measuring, so that what the first window of a kind loads once (fonts, TLS, pictures) counts
    // for no body.
    pagelayout::Settings settings; // the What's New window's view's, for the readings' yardstick
    QFont font;                    // and its font
    for (const Case& c : all)
        if (QByteArray(c.name).startsWith("ordinary")) {
            const Outcome o = run(server, c);
            if (c.window == Window::WhatsNew) {
                settings = o.settings;
                font = o.font;
            }
        }
    // Pages to keep: the bodies shown --repeat times.
    pagelayout::keepShownPage(!m.keep.isEmpty());
    if (!m.keep.isEmpty())
        for (const QList<Case> once = all; all.size() < once.size() * m.repeat;)
            all += once;
    double ordinaryPeak = -1;
    int failures = 0;
    int kept = 0;
    for (const Case& c : all) {
        if (m.reading) {
            if (!c.reading.isEmpty()) {
                std::printf("%-22s %-13s %8lld\n", c.name, windowName(c.window),
                            static_cast<long long>(c.reading.size() / 1024));
                failures += printReadingCost(c, settings, font) ? 0 : 1;
            }
            continue;
        }
        const Outcome o = run(server, c);
        if (!m.keep.isEmpty() && c.window != Window::List && !o.measured.page.isEmpty())
            keepPage(m.keep, ++kept, c.name, o.measured.page);
        if (ordinaryPeak < 0)
            ordinaryPeak = o.peakMb;
        const double above = o.peakMb - ordinaryPeak;
        const bool pass = o.stallMs >= 0 && o.stallMs <= kStallLimitMs && o.againMs <= kStallLimitMs &&
                          o.windowCpuMs <= kStallLimitMs &&
                          o.resizeMs <= kStallLimitMs && o.copyMs <= kStallLimitMs && o.copyMb <= kCopyLimitMb &&
                          above <= kPeakLimitMb && o.keptMb <= kKeptLimitMb;
        failures += pass ? 0 : 1;
        std::printf("%-22s %-13s %8lld %-12s %9lld %9s %10.1f %9.1f  %s\n", c.name, windowName(c.window),
                    static_cast<long long>(c.body.size() / 1024), qPrintable(o.shownAs), o.stallMs,
                    o.againMs < 0 ? "-" : qPrintable(QString::number(o.againMs)), above, o.keptMb,
                    pass ? "ok" : "FAIL");
        if (o.resizeMs >= 0)
            std::printf("%-22s %-13s resized to 600 x 500 and 896 wide, scrolled, all selected: %lld ms\n", "",
                        "", o.resizeMs);
        if (o.copyMs >= 0)
            std::printf("%-22s %-13s all copied and every format read: %lld ms of the window thread, %.1f MB\n", "",
                        "", o.copyMs, o.copyMb);
        if (c.window != Window::List) {
            const pagelayout::Measured& m = o.measured;
            std::printf("%-22s %-13s window thread %lld ms of processor at most in a step; measured %.0f ms "
                        "(%.1f yardsticks of %.0f ms), the rewriting thread %.0f ms in %d layouts, shown %lld ms "
                        "after the request\n",
                        "", "", o.windowCpuMs, m.pageNs / 1e6,
                        double(m.pageNs) / double(std::max<qint64>(m.yardstickNs, 1)),
                        m.yardstickNs / 1e6, m.spentNs / 1e6, m.layouts, o.completeMs);
            std::printf("%-22s %-13s layouts (ms): %s\n", "", "", qPrintable(layoutSteps(m)));
        }
        std::fflush(stdout);
        if (!c.reading.isEmpty())
            failures += printReadingCost(c, settings, font) ? 0 : 1;
    }
    for (const char* body : {kSlowestRewrite, kSlowestLayout}) {
        if (m.any() && !m.quit)
            break;
        const QuitTime quit = quitTime(body);
        const bool quitPasses = quit.ms >= 0 && quit.ms <= kQuitLimitMs;
        failures += quitPasses ? 0 : 1;
        std::printf("Quit with %d windows of \"%s\", given %s: %lld ms from the command to the end of the process"
                    "  %s\n",
                    kQuitWindows, body, quit.when.isEmpty() ? "(never)" : qPrintable(quit.when),
                    static_cast<long long>(quit.ms), quitPasses ? "ok" : "FAIL");
    }
    if (!m.any() || m.honest)
        failures += honestNotesRuns(server, m.repeat);
    if (!m.any() || m.paint)
        failures += paintRuns(server, m.repeat);
    if (!m.any() || m.behind)
        failures += behindRuns(server, m.repeat);
    if (m.bodies() || m.quit)
        std::printf("%s\n", failures ? "Some went past their bounds: a body past 1 s, 100 MB or 10 MB kept, a page's "
                                       "reading past twice honest notes', honest notes cut, or the pictures, the page "
                                       "behind another or the quit past 1 s."
                                     : "Every body within bounds.");
    return failures ? 1 : 0;
}
