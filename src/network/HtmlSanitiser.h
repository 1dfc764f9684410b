#pragma once
// HTML from the maker's web server (pages, the licence, knowledge-base articles) rewritten as a small, bounded
// subset before QTextDocument reads it.
//
//   const QString shown = htmlsanitiser::sanitise(serverHtml);   // pure; safe on any thread
//   document->setHtml(shown);
//
// The server's HTML is read by libxml2's HTML parser, and the tree it builds is written out anew: every tag and
// attribute in the result is one this rewriter wrote, and all text is escaped. Tags left open nest the rest of the
// page inside them, however deep, and it is read on to its end; should the parser stop early all the same (memory
// running out), the page is shown up to there and ends in an ellipsis, as a page cut by the bounds below. What is kept:
// - block elements: p, div, h1-h6, pre, blockquote, ul, ol, li, dl, dt, dd, hr, br and simple tables (table, tr,
//   td, th); sectioning and other block containers (section, article, header, center, search, ...) become div, dir
//   and menu ul, listing, xmp and textarea pre;
// - inline elements: a, b, strong, i, em, dfn, u, ins, s, strike, del, code, tt, kbd, samp, var, sub, sup, small,
//   big, cite; a quotation (q) as its content between quotation marks (single ones inside another); an inline
//   element with a dir, and bdi, as its content in a direction isolate (of its dir, else of its content's first
//   strong character), and bdo as its content in an override of its dir (else of the direction around it) inside an
//   isolate, as a browser's default style has them. An isolate is written before the element's first content in
//   each block where its own inline content stands (after a block inside it too) and ended where the element ends,
//   across its line breaks; a block inside it takes its direction as its base direction, without the override.
//   Those marks are written for the view alone (see withLayoutMarked), as a browser's copy holds none of them. A
//   mark whose look a browser's default style passes on to all it holds (bold, italic, underlined, struck, fixed
//   pitch, small and big) reaches every block it wraps and the text after them: as inline elements hold no blocks
//   here, it is written where its content comes, again inside each block and after it, once for each look (by the
//   outermost mark that gives it), so that what is written again stays within a few elements a block;
// - of an element's inline style (tree::InlineStyle), what carries meaning: a line through or under its text, bold
//   (600 and up, bold, bolder) and italic (italic, oblique), written as s, u, b and i around what it holds and reaching
//   its blocks as a mark does (and taking away the tag's own look where it says so: del styled text-decoration: none);
//   display: none, which hides the element as the hidden attribute does, and visibility: hidden or collapse, which
//   hides what it holds but what a descendant makes visible again (a table's rows and cells keep their places,
//   empty). Other styles are not read;
// - in place of what the view does not draw, the text a browser without pictures or scripts shows there, as text of
//   the page: a picture's alt text; a select's chosen option (the last marked selected, else the first not disabled;
//   of a select of several choices, those marked selected, one after another); an input's value (text of every
//   kind) or a button's label ("Submit", "Reset" by default); a checkbox or radio button as a box or circle ticked or
//   not (U+2611/U+2610, U+25C9/U+25CB); a textarea's text with its lines; an inline frame's title (what it holds is
//   not shown); a video's or audio's fallback content, as a browser that plays nothing shows it. A hidden input, a
//   password and a file picker, slider or colour show nothing. A browser draws each control in a box of its own, so
//   a control's text (a button's, an input's, a select's, and a frame's title) is set apart by a space from a word
//   before or after it, not from the punctuation that closes it, an opening bracket or a currency sign;
// - the direction a dir attribute (on any element, bdo's included) sets for what it holds, as the base direction (dir)
//   of the paragraphs and headings written, and of a div written around text that stands straight in a block that holds
//   blocks (an item, a cell), as QTextDocument's reader would give a direction written on such a block to the block
//   after it too; a table in a right-to-left direction stands at the right (align), and its cells' text takes that
//   direction, but QTextDocument lays its columns out left to right whatever the direction;
// - attributes: href on a (http, https or a relative address, as the view opens no other; at most kMaxHrefChars), name
//   on a and id (short names of letters, digits and . _ : -), align (center stands for align=center), valign, a cell's
//   colspan (over the columns in which cells of its table start, as a browser gives no room to the others, and up to
//   what its row has left) and rowspan (see below), a list's type, and a table's border as on or off. A link around
//   blocks links its text inside each of them, as long as the addresses written again for that stay within
//   kMaxRelinkChars on the page.
// Cells that stand in no row (in the table or a row group) share one, as a browser reads them, up to the next row or
// the group's end. A table is written in the order a browser draws it, whatever the order of its parts in the page:
// its captions centred above it, its first head (thead) before its other rows and its first foot (tfoot) after them;
// other parts stay in place (a table whose parts libxml2 nests otherwise than a browser, a body inside its foot, keeps
// the page's order).
// Its cells take the places the HTML standard's table model gives them, where QTextDocument places them too: a cell
// that spans rows takes its column in each (in their middle, as a browser's default style sets it, where the page gives
// no valign), and the cells after it in those rows stand further right. A span reaches the end of its row group at most
// (rowspan 0 reaches it; the groups are thead, tbody, tfoot and the rows between them), and no further than the rows
// written of a table cut at a bound; where a later cell's columns meet it (the standard lets them overlap, QTextTable
// cannot), it ends in the row above that cell, so both show their text (tables: HtmlTables.h).
// Each tag is one QTextDocument's reader draws as a browser's default style draws the element (Qt 6.4 shows del, ins,
// strike, q, dir and search as plain text, and h6 as body text): del and strike are written as s, ins as u, dfn as i, h6
// as h5 (bold, smaller than body text), and a list inside another list is bulleted with circles, deeper with squares.
// An ordered list that QTextDocument would number otherwise than a browser (one with a start other than 1, reversed,
// with an item's value or type, or longer than kMaxListItems) is written without numbers of its own (type none), and
// each of its items starts with the number a browser gives it (in its type's letters or numerals, decimal outside their
// range), a no-break space after it, written for the view alone (see withLayoutMarked; lists: HtmlLists.h).
// Every other element is dropped and keeps its text; script, style, head, title, embedded objects, a select's options
// but the chosen ones, elements marked hidden (or styled display: none) and all comments and processing instructions
// go with their content. No image, style sheet, style or title attribute, colour or length ever reaches the document,
// so it asks for no resource and shows no tooltip. A figure that starts a line is written after a word joiner, as the
// layout would break the line after its first digit ("1," over "234.56") where a browser keeps it whole.
//
// What is kept is bounded where QTextDocument's work grows: nesting depth, tables inside tables (four deep: a table
// deeper still shows each of its cells on a line of its own, and the layout budget holds what the levels cost), cells
// in all (counted as QTextDocument makes them: every row of a table has as many columns as its widest row) and in one row (columns
// spanned counted, and those a span from the rows above takes before its last cell), items of one list, inline
// elements in one block, blocks, combining marks on one character,
// characters without a place to break a line (a zero width space is put after kMaxRunChars of them), and the shaping
// the layout pays for. The layout shapes a block's text in runs, and starts a new one wherever the script, the
// direction (an explicit embedding, override or isolate control included), the font or the format changes and at
// each tab (a space between two characters of a script the view's font lacks, Han apart, is drawn in their fallback
// font and changes nothing); each such place counts one run, each picture kPictureCost runs (a character drawn from a
// colour font, with the pictures and joiners just before it: the font decodes it, some 0.2 ms, and the window paints
// it, some 0.35 ms), unless the same picture was met before on the page and is the first of its block and of its
// table row (a bullet, a mark in a column: its decoding is kept, and a page can hold few such on one screen), which
// costs what a change of font does; and each level of tables around them doubles that. Which font draws a character
// is the caller's to say (Fonts: the machine's fonts as the view's fallback would pick them); without it, every
// character counts as drawn by the view's font, none as a picture. A page past the block, cell or shaping
// bound is shown up to it, where it ends in an ellipsis ("…"); the rest is not shown. The count is a cheap first cut, not the page's bound: the layout
// has more cases than it follows (neutrals between numbers after right-to-left text, characters found far down
// the fonts' fallback or in none), so the page view lays the result out and cuts it further by the time that takes
// (pagelayout::boundedPage, with Parsed below). Structure the HTML reader of QTextDocument would have to guess
// at is written out plainly: a list item is always inside a list, a cell inside a row inside a table, inline
// elements never hold blocks, and characters that QTextDocument reads as structure
// (paragraph and frame marks, object replacement) or that are no characters never appear in text.
//
// The parse of a hostile page can take seconds (libxml2 compares each attribute of a tag with every earlier one, and
// an end tag with every element open), so callers with a window run this off the window thread.

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <limits>

struct _xmlDoc;

namespace htmlsanitiser {

// The counts of cells and shaping stop only what no honest page up to the reader's cap comes near (articles and notes
// in any script, with lists, tables, links and a picture a line, count under half the runs and two thirds of the
// cells); a hostile page at either costs some 4 to 24 layouts of the page layout's yardstick, which then judges it.
inline constexpr int kMaxDepth = 24;        // elements open at once, implied list items and cells included
inline constexpr int kMaxTableDepth = 4;    // tables inside tables, four deep
inline constexpr int kMaxCells = 8000;      // table cells of the whole page, each row as wide as its table
inline constexpr int kMaxRowCells = 1000;   // columns of one row; a row cut there ends its last cell in an ellipsis
inline constexpr int kMaxBlocks = 10000;    // blocks, line breaks and lines of preformatted text
inline constexpr int kMaxListItems = 1000;  // items of one list; a longer one goes on as a new list, numbered on
inline constexpr int kMaxInlines = 500;     // inline elements within one block
inline constexpr int kMaxIsolates = 16;     // direction isolates (bdo, bdi, dir on inline elements) open at once
inline constexpr int kMaxRunChars = 1000;   // characters without a place to break the line
inline constexpr int kMaxMarks = 30;        // combining marks on one character
inline constexpr int kMaxShaping = 80000;   // runs of text shaped apart, weighted by table level (see above)
inline constexpr int kPictureCost = 160;    // runs a picture new on the page costs
inline constexpr int kMaxHrefChars = 2048;  // characters of a link's address
inline constexpr int kMaxNameChars = 64;    // characters of an anchor's name
inline constexpr int kMaxRelinkChars = 64 * 1024; // characters of addresses written again in blocks a link spans

// Which of the machine's fonts draws a character, for the shaping bound.
class Fonts {
public:
    struct Drawn {
        int font = 0;         // its place in the view's fallback (0: the view's own font, also when none has it)
        bool picture = false; // drawn from a colour font, as a picture
    };
    virtual ~Fonts() = default;
    // For text in the view's font, or in its fixed-pitch font (pre, code and the like). Called from any thread.
    virtual Drawn drawn(char32_t c, bool fixedPitch) const = 0;
};

inline constexpr qsizetype kWholePage = std::numeric_limits<qsizetype>::max();

// A page read once and written out as the bounded subset as often as a caller asks, each time keeping at most a
// given allowance of its content: each element and each character of text written counts one, and what would come
// after the allowance is not shown, as past the bounds above (the page ends in an ellipsis). A caller cuts a page this way until its layout fits
// the time it may take (the page view); the parse, which may take seconds, is not repeated.
// Only the page's content up to pagecontent::kMaxContent characters is read (PageContent.h: attribute values, such
// as inline pictures, do not count); a page that goes past it ends in an ellipsis there.
class Parsed {
public:
    // whole: false when html is only the start of a longer page (a reply cut at its ceiling), which then ends in an
    // ellipsis. stop (when given) is asked now and then while the page is read and written, from the thread doing it
    // (a write asks it at its start and then every so many nodes, characters and bytes of styles it goes through, its
    // walks over tables and lists included: tree::Pace, some tens of microseconds of work apart): once it answers
    // true, that work ends where it stands and stopped() tells so; what it gave is no page to show (write() gives an
    // empty string).
    explicit Parsed(QStringView html, bool whole = true, std::function<bool()> stop = {});
    ~Parsed();
    Parsed(const Parsed&) = delete;
    Parsed& operator=(const Parsed&) = delete;

    // The bounded subset with at most allowance of the content kept; kept (when given) receives how much was.
    // fonts (when given) must outlive the call.
    QString write(const Fonts* fonts = nullptr, qsizetype allowance = kWholePage, qsizetype* kept = nullptr) const;

    // Whether stop answered true, in the reading or in a write: the work was given up.
    bool stopped() const { return m_stopped; }

private:
    // Asks stop, and remembers a true answer.
    bool stopAsked() const;

    _xmlDoc* m_doc = nullptr;
    bool m_readToEnd = true; // false: the parser stopped before the page's end, which then ends in an ellipsis
    std::function<bool()> m_stop;
    mutable bool m_stopped = false;
};

// How much of the start of plain text (in UTF-16 units, never half a character) stays within the shaping bound
// above, each line counted as a block of the view's font.
qsizetype plainTextWithinShaping(QStringView text, const Fonts* fonts);

// Characters that the layout needs and the page does not hold (the word joiner before a figure, the zero width space in
// a long word, a list item's number, and any other the rewriter adds for the view alone) are written as numeric character references of
// characters of the Basic Multilingual Plane, and nothing else is: the page's own text is written as it is, its & < >
// escaped by name. A copy of what the page shows leaves them out, and keeps the page's own word joiners and zero
// width spaces.
inline constexpr char16_t kLayoutMark = 0xFDD2; // a noncharacter, which no page's text keeps
// The written page with each character added for the layout as kLayoutMark: read by QTextDocument, it holds the same
// characters in the same places as the written page, but for those.
QString withLayoutMarked(QStringView written);

// The written page for a copy of what it shows, which holds the list numbers the rewriter writes: as
// withLayoutMarked, but each such number stays the characters it shows ("3."), the no-break space after it written
// as kNumberMark, and each list the rewriter numbers carries kNumberedListMark as its number prefix
// (-qt-list-number-prefix), which QTextDocument keeps and writes out again in its HTML, and shows nowhere. Read by
// QTextDocument, it holds the same characters in the same places as the written page.
inline constexpr char16_t kNumberMark = 0xFDD3;
// Whether c may stand in such a number ("12.", "xiv.", "-3.", "ab."): numerals, letters, a minus and the point.
inline bool isListNumberCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || u == u'-' || u == u'.';
}
inline constexpr char16_t kNumberedListMark = 0xFDD4;
QString withNumbersMarked(QStringView written);

// The names of the page's elements that the rewriter writes in some form (as a tag of its own, or as the characters
// that stand for them), in no particular order; every other element is unwrapped or dropped.
QStringList keptElements();

// The page as the bounded subset above; fonts (when given) must outlive the call.
QString sanitise(QStringView html, const Fonts* fonts = nullptr);

} // namespace htmlsanitiser
