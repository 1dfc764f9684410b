#include "network/HtmlSanitiser.h"

#include "network/HtmlLists.h"
#include "network/HtmlReading.h"
#include "network/HtmlTables.h"
#include "network/HtmlTree.h"
#include "network/PageContent.h"

#include <QHash>
#include <QSet>
#include <QUrl>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

using namespace Qt::StringLiterals;

namespace htmlsanitiser {
namespace {

using namespace tree;
using tables::kMaxRowSpan;

// The elements written out: tags QTextDocument's reader knows, each drawn as a browser's default style draws the
// elements written as it (Qt 6.4 shows del, ins, strike, q, dir and search as plain text, and h6 as body text).
enum class Out {
    P, H1, H2, H3, H4, H5, Pre, Dt,               // blocks of inline content only
    Div, Blockquote, Li, Dd, Td, Th,              // blocks that hold blocks
    Ul, Ol, Dl, Table, Tr,                        // blocks whose children are particular blocks
    A, B, Strong, I, Em, U, S, Code, Tt, Kbd, Samp, Var, Sub, Sup, Small, Big, Cite, // inline
    Br, Hr,                                       // empty
};

constexpr std::array kOutNames{"p",     "h1",  "h2",  "h3",     "h4",  "h5",  "pre",  "dt",    "div",
                               "blockquote", "li", "dd", "td",   "th",  "ul",  "ol",   "dl",    "table",
                               "tr",    "a",   "b",   "strong", "i",   "em",  "u",    "s",     "code",
                               "tt",    "kbd", "samp", "var",   "sub", "sup", "small", "big",  "cite",
                               "br",    "hr"};
static_assert(kOutNames.size() == std::size_t(Out::Hr) + 1);

bool isLeafBlock(Out tag) { return tag <= Out::Dt; }
bool isInline(Out tag) { return tag >= Out::A && tag <= Out::Cite; }
bool isItem(Out tag)
{
    return tag == Out::Li || tag == Out::Dt || tag == Out::Dd || tag == Out::Tr || tag == Out::Td || tag == Out::Th;
}
bool holdsOnlyItems(Out tag)
{
    return tag == Out::Ul || tag == Out::Ol || tag == Out::Dl || tag == Out::Table || tag == Out::Tr;
}

// The looks of text that a browser's default style gives an inline element and passes on to all it holds, blocks
// included: its font's weight, style, family (fixed pitch) and size are inherited, and its lines are drawn across
// every descendant.
enum class Look { Bold, Italic, Underline, Strike, Mono, Small, Big };
constexpr std::size_t kLooks = std::size_t(Look::Big) + 1;

std::optional<Look> lookOf(Out tag)
{
    switch (tag) {
    case Out::B:
    case Out::Strong: return Look::Bold;
    case Out::I:
    case Out::Em:
    case Out::Cite:
    case Out::Var: return Look::Italic;
    case Out::U: return Look::Underline;
    case Out::S: return Look::Strike;
    case Out::Code:
    case Out::Tt:
    case Out::Kbd:
    case Out::Samp: return Look::Mono;
    case Out::Small: return Look::Small;
    case Out::Big: return Look::Big;
    default: return std::nullopt;
    }
}

// The tag a look is written as where an inline style gives it.
Out tagOf(Look look)
{
    switch (look) {
    case Look::Bold: return Out::B;
    case Look::Italic: return Out::I;
    case Look::Underline: return Out::U;
    case Look::Strike: return Out::S;
    case Look::Mono: return Out::Code;
    case Look::Small: return Out::Small;
    case Look::Big: return Out::Big;
    }
    return Out::B;
}

// The looks an element gives what it holds, as bits by Look: its tag's own, unless its inline style takes it away
// (font-weight: normal on b, text-decoration: none on del), and those its inline style adds.
quint8 looksOf(std::optional<Look> own, const InlineStyle& style)
{
    const auto bit = [](Look look) { return quint8(1U << unsigned(look)); };
    quint8 looks = own ? bit(*own) : 0;
    const quint8 lines = style.lines.value_or(0);
    if ((own == Look::Bold && style.bold == false) || (own == Look::Italic && style.italic == false) ||
        (own == Look::Underline && style.lines && !(lines & InlineStyle::Underline)) ||
        (own == Look::Strike && style.lines && !(lines & InlineStyle::LineThrough)))
        looks = 0;
    if (style.bold == true)
        looks |= bit(Look::Bold);
    if (style.italic == true)
        looks |= bit(Look::Italic);
    if (lines & InlineStyle::Underline)
        looks |= bit(Look::Underline);
    if (lines & InlineStyle::LineThrough)
        looks |= bit(Look::Strike);
    return looks;
}

// What becomes of an element of the server's page (see tree::Kind), and the tag it is written as.
struct Rule {
    std::string_view name;
    Kind kind;
    Out out = Out::Div;
};

// Sorted by name for a binary search. Elements not listed are unwrapped: dropped, their content kept. That is how a
// browser without scripts shows an object, applet, picture or image map it does not draw (their fallback content) and
// noscript. libxml2 reads HTML 4, where embed, source, track and wbr are not empty: what follows them until an end tag
// comes as their content, which a browser shows after them. It puts into a head what a browser shows in the body
// (noscript's content, what has no place in a head), and a frameset in a page's body is ignored by a browser.
constexpr std::array kRules = std::to_array<Rule>({
    {"a", Kind::Keep, Out::A},
    {"address", Kind::Keep, Out::Div},
    {"article", Kind::Keep, Out::Div},
    {"aside", Kind::Keep, Out::Div},
    {"audio", Kind::Unwrap}, // a browser that plays nothing shows its fallback content (what follows its sources)
    {"b", Kind::Keep, Out::B},
    {"bdi", Kind::Bdo}, // an isolate, of the direction its content starts with unless it has a dir
    {"bdo", Kind::Bdo},
    {"big", Kind::Keep, Out::Big},
    {"blockquote", Kind::Keep, Out::Blockquote},
    {"br", Kind::Keep, Out::Br},
    {"canvas", Kind::Unwrap}, // a browser without scripts shows its fallback content, such as a chart in words
    {"caption", Kind::Keep, Out::Div},
    {"center", Kind::Keep, Out::Div},
    {"cite", Kind::Keep, Out::Cite},
    {"code", Kind::Keep, Out::Code},
    {"datalist", Kind::Drop},
    {"dd", Kind::Keep, Out::Dd},
    {"del", Kind::Keep, Out::S},
    {"details", Kind::Keep, Out::Div},
    {"dfn", Kind::Keep, Out::I},
    {"dialog", Kind::Keep, Out::Div}, // shown only when open (isHidden)
    {"dir", Kind::Keep, Out::Ul},
    {"div", Kind::Keep, Out::Div},
    {"dl", Kind::Keep, Out::Dl},
    {"dt", Kind::Keep, Out::Dt},
    {"em", Kind::Keep, Out::Em},
    {"fieldset", Kind::Keep, Out::Div},
    {"figcaption", Kind::Keep, Out::Div},
    {"figure", Kind::Keep, Out::Div},
    {"footer", Kind::Keep, Out::Div},
    {"form", Kind::Keep, Out::Div},
    {"h1", Kind::Keep, Out::H1},
    {"h2", Kind::Keep, Out::H2},
    {"h3", Kind::Keep, Out::H3},
    {"h4", Kind::Keep, Out::H4},
    {"h5", Kind::Keep, Out::H5},
    {"h6", Kind::Keep, Out::H5}, // bold and smaller than body text, as h5
    {"header", Kind::Keep, Out::Div},
    {"hgroup", Kind::Keep, Out::Div},
    {"hr", Kind::Keep, Out::Hr},
    {"i", Kind::Keep, Out::I},
    {"iframe", Kind::Stand}, // its title; what it holds is not shown
    {"img", Kind::Stand},
    {"input", Kind::Stand},
    {"ins", Kind::Keep, Out::U},
    {"kbd", Kind::Keep, Out::Kbd},
    {"legend", Kind::Keep, Out::Div},
    {"li", Kind::Keep, Out::Li},
    {"listing", Kind::Keep, Out::Pre},
    {"main", Kind::Keep, Out::Div},
    {"math", Kind::Foreign},
    {"menu", Kind::Keep, Out::Ul},
    {"nav", Kind::Keep, Out::Div},
    {"noembed", Kind::Drop},
    {"noframes", Kind::Drop},
    {"ol", Kind::Keep, Out::Ol},
    {"p", Kind::Keep, Out::P},
    {"plaintext", Kind::Keep, Out::Pre},
    {"pre", Kind::Keep, Out::Pre},
    {"q", Kind::Quote},
    {"s", Kind::Keep, Out::S},
    {"samp", Kind::Keep, Out::Samp},
    {"script", Kind::Drop},
    {"search", Kind::Keep, Out::Div},
    {"section", Kind::Keep, Out::Div},
    {"select", Kind::Stand},
    {"small", Kind::Keep, Out::Small},
    {"strike", Kind::Keep, Out::S},
    {"strong", Kind::Keep, Out::Strong},
    {"style", Kind::Drop},
    {"sub", Kind::Keep, Out::Sub},
    {"summary", Kind::Keep, Out::Div},
    {"sup", Kind::Keep, Out::Sup},
    {"svg", Kind::Foreign},
    {"table", Kind::Keep, Out::Table},
    {"td", Kind::Keep, Out::Td},
    {"template", Kind::Drop},
    {"textarea", Kind::Keep, Out::Pre}, // its text with its lines, in the fixed-pitch font, as a browser shows it
    {"th", Kind::Keep, Out::Th},
    {"title", Kind::Drop},
    {"tr", Kind::Keep, Out::Tr},
    {"tt", Kind::Keep, Out::Tt},
    {"u", Kind::Keep, Out::U},
    {"ul", Kind::Keep, Out::Ul},
    {"var", Kind::Keep, Out::Var},
    {"video", Kind::Unwrap}, // as audio
    {"xmp", Kind::Keep, Out::Pre},
});

constexpr bool rulesSorted()
{
    for (std::size_t i = 1; i < kRules.size(); ++i)
        if (!(kRules[i - 1].name < kRules[i].name))
            return false;
    return true;
}
static_assert(rulesSorted());

Rule ruleFor(const xmlChar* name)
{
    const std::string_view key(reinterpret_cast<const char*>(name));
    const auto found = std::lower_bound(kRules.begin(), kRules.end(), key,
                                        [](const Rule& rule, std::string_view k) { return rule.name < k; });
    if (found != kRules.end() && found->name == key)
        return *found;
    return Rule{key, Kind::Unwrap};
}

} // namespace

Kind tree::kindOf(const xmlNode* element)
{
    return ruleFor(element->name).kind;
}

namespace {

bool isName(const QString& value)
{
    if (value.isEmpty() || value.size() > kMaxNameChars)
        return false;
    return std::all_of(value.begin(), value.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.' ||
               c == u'_' || c == u':' || c == u'-';
    });
}

// A link's address, when it leads to a web page (the view opens nothing else); written fully encoded.
std::optional<QString> safeHref(const QString& value)
{
    if (value.isEmpty() || value.size() > kMaxHrefChars)
        return std::nullopt;
    const auto isBlankOrControl = [](QChar c) { return c.unicode() <= 0x20 || c.unicode() == 0x7F; };
    if (std::any_of(value.begin(), value.end(), isBlankOrControl))
        return std::nullopt;
    const QUrl url(value, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (!scheme.isEmpty() && scheme != "http"_L1 && scheme != "https"_L1)
        return std::nullopt;
    QString encoded = url.toString(QUrl::FullyEncoded);
    if (encoded.size() > kMaxHrefChars)
        return std::nullopt;
    return encoded;
}

void appendEscaped(QString& out, QStringView text, bool inAttribute)
{
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&': out += "&amp;"_L1; break;
        case u'<': out += "&lt;"_L1; break;
        case u'>': out += "&gt;"_L1; break;
        case u'"':
            if (inAttribute) {
                out += "&quot;"_L1;
                break;
            }
            [[fallthrough]];
        default: out += c;
        }
    }
}

// A link's address as written (` href="..."`); empty when it leads nowhere safe.
QString hrefAttribute(const xmlNode* node)
{
    QString out;
    if (const auto href = attribute(node, "href"))
        if (const auto safe = safeHref(*href)) {
            out = " href=\""_L1;
            appendEscaped(out, *safe, true);
            out += u'"';
        }
    return out;
}

// A part of a drawing (inMath false) or formula that a browser does not show.
bool isUnshownPart(const xmlNode* node, bool inMath)
{
    return inMath ? named(node, {"annotation", "annotation-xml"}) : named(node, {"desc", "metadata"});
}

// The text a browser that draws no pictures and runs no scripts shows in place of a picture or form control: a
// picture's alt text, a select's chosen option (which the reading gives it as its text, see HtmlReading.cpp), an
// input's value or a button's label, a ticked or unticked box; in place of an inline frame, which the view does not
// load, its title. A hidden input and a password show nothing.
QString standsFor(const xmlNode* node)
{
    if (named(node, {"img"}))
        return shownAttribute(node, "alt").value_or(QString());
    if (named(node, {"iframe"}))
        return shownAttribute(node, "title").value_or(QString());
    if (named(node, {"select"})) {
        QString chosen;
        for (const xmlNode* child = node->children; child != nullptr; child = child->next)
            if (child->type == XML_TEXT_NODE)
                chosen += QString::fromUtf8(reinterpret_cast<const char*>(child->content));
        return chosen;
    }
    const QString type = attribute(node, "type").value_or(QString()).toLower();
    const bool checked = hasAttribute(node, "checked");
    if (type == "checkbox"_L1)
        return checked ? u"\u2611"_s : u"\u2610"_s; // ballot box with check, ballot box
    if (type == "radio"_L1)
        return checked ? u"\u25C9"_s : u"\u25CB"_s; // fisheye, white circle
    if (type == "submit"_L1)
        return shownAttribute(node, "value").value_or(u"Submit"_s);
    if (type == "reset"_L1)
        return shownAttribute(node, "value").value_or(u"Reset"_s);
    if (type == "image"_L1)
        return shownAttribute(node, "alt").value_or(QString());
    // What shows no text of the page: a hidden input, a password's dots, a file picker, a slider, a colour.
    if (isOneOf(type, {"hidden"_L1, "password"_L1, "file"_L1, "range"_L1, "color"_L1}, Qt::CaseSensitive))
        return QString();
    return shownAttribute(node, "value").value_or(QString()); // text of every kind, and a button's own label
}

// Characters of text: what each one is to the rewriter.
enum class CharClass { Drop, Space, LineEnd, Text, BreakAfter };

CharClass classify(char32_t c)
{
    if (c == u' ' || c == u'\t')
        return CharClass::Space;
    // Line and paragraph ends of every kind: QTextDocument would make blocks of the last ones.
    if (c == u'\n' || c == u'\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 || c == 0x2029)
        return CharClass::LineEnd;
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
        return CharClass::Drop;
    // No characters (QTextDocument marks frames with some of them), and the object replacement character.
    if ((c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE || c == 0xFFFC)
        return CharClass::Drop;
    // Ideographic and syllabic scripts may break the line after any character.
    if ((c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
        (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF))
        return CharClass::BreakAfter;
    return CharClass::Text;
}

// A digit and the separator after it, where a figure goes on (1,234.56 9.5 1/2 12:30).
bool startsFigure(char32_t c, char16_t next)
{
    static constexpr std::u16string_view kSeparators = u",.:;/\u037E\u0589\u060C\u060D\u07F8\u2044\uFE10\uFE13\uFE14";
    return QChar::isDigit(c) && kSeparators.find(next) != std::u16string_view::npos;
}

// Explicit embedding, override and isolate controls: each changes the direction level, where the layout starts a new
// run.
bool isDirectionControl(char32_t c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// The direction an element's dir attribute sets: 'L' or 'R', 0 for auto (each paragraph's own, from its text);
// nothing where it sets none.
std::optional<char> directionOf(const xmlNode* node)
{
    const auto dir = attribute(node, "dir");
    if (!dir)
        return std::nullopt;
    if (dir->compare("ltr"_L1, Qt::CaseInsensitive) == 0)
        return 'L';
    if (dir->compare("rtl"_L1, Qt::CaseInsensitive) == 0)
        return 'R';
    if (dir->compare("auto"_L1, Qt::CaseInsensitive) == 0)
        return char(0);
    return std::nullopt;
}

class Writer {
public:
    // pace (when given) counts the work as it goes; once it says to stop, the writing ends where it stands.
    Writer(const Fonts* fonts, qsizetype allowance, Pace* pace = nullptr)
        : m_fonts(fonts), m_allowance(allowance), m_pace(pace)
    {
    }

    QString result()
    {
        while (!m_open.empty())
            closeTop();
        return m_tables.corrected(std::move(m_out));
    }
    bool stopped() const { return m_stopped; }
    qsizetype kept() const { return m_kept; }
    // The rest of the page is not shown; it ends in an ellipsis.
    void stop();

    // Plain text, counted as the view shapes it: each line a block of its own in the view's font. Answers whether
    // c is still within the shaping bound.
    bool shapePlain(char32_t c)
    {
        if (c == u'\n') {
            startShaping();
            return true;
        }
        return countShaping(c, false);
    }

    // Before an element's children; answers whether to visit them. Every call is followed by leave(). caption: the
    // node is a table's caption, written before the table.
    bool enter(const xmlNode* node, bool caption = false);
    void leave();
    void text(QStringView text);

private:
    struct Open {
        Out tag = Out::P;
        quint32 serial = 0;
        bool implied = false; // opened to hold content that stood directly in a list, table or row, or a div for text
                              // straight in a block that holds blocks (see placeContent)
        int children = 0;     // columns a row reaches (spans from above included), items of a list
        int rows = 0;         // of a table
        int columns = 0;      // of a table: as many as its widest row has cells
        QString attributes;   // of a list, for its continuation
        const xmlNode* node = nullptr; // of a list
        lists::Numbering numbering; // of an ordered list
        bool pictured = false; // of a row: one of its cells holds a picture met before
        bool cut = false;      // of a row: its cells past the bound are not shown, and it ends in an ellipsis
    };
    struct Entered {
        quint32 serial = 0; // of the element opened for it; 0: none
        bool spaceAfter = false;
        bool link = false; // a link whose text may stand in several blocks
        bool foreignRoot = false; // a drawing or formula
        bool rowGroup = false; // thead, tbody or tfoot
        bool quote = false;       // its closing quotation mark is written for the view after the content
        bool isolated = false;    // it set an isolate (m_isolates) around what it holds
        bool block = false;       // a block of the page (m_blocksIn)
        char setDirection = 0;    // m_setDirection and m_baseDirection before it
        char baseDirection = 0;
        bool control = false;     // a control, whose text the next word does not join
        bool visibility = false;  // it turns what is visible of what it holds (m_invisible) the other way
    };
    // A direction isolate (an inline element with a dir, bdi) or override (bdo, in an isolate) around what an element
    // holds: written, for the view alone, before its first content in each block where its own inline content stands
    // (not in the blocks inside it, which take its direction as their base direction), and ended where the element
    // ends in the block it was last written in; a block ends it anyway.
    struct Isolate {
        int blocksIn = 0;      // m_blocksIn where it stands
        char16_t start = 0;    // LRI, RLI or FSI
        char16_t override = 0; // LRO or RLO, or none
        qint64 block = -1;     // m_blockSerial where it was last written
    };
    // A look (see Look) that an element being written gives what it holds: written before the content placed inside
    // it, and again in each block that ended it (inline elements hold no blocks), once for each look, by the outermost
    // element that gives it.
    struct Carried {
        Look look = Look::Bold;
        Out tag = Out::B;
        std::size_t entered = 0; // its element's place in m_entered
        quint32 serial = 0;      // of the element last written for it
        QString attributes;      // its element's (an id), written where it is written first
    };

    Out top() const { return m_open.back().tag; }
    // A div opened for text straight in a block that holds blocks: a block of text, as a paragraph is.
    static bool isLeafDiv(const Open& open) { return open.implied && open.tag == Out::Div; }
    bool inside(Out tag) const { return m_openTags[std::size_t(tag)] > 0; }
    int count(Out tag) const { return m_openTags[std::size_t(tag)]; }

    quint32 open(Out tag, const QString& attributes = QString());
    void startShaping()
    {
        m_script = QChar::Script_Common;
        m_direction = 0;
        m_font = -1;
        m_newRun = false;
        m_picture = kPictureKeyBasis;
        m_pictured = false;
        m_afterPicture = false;
    }
    // A block is opened (afterBlock false) or closed: what comes next starts a block of text anew.
    void startBlock(bool afterBlock)
    {
        m_inlines = 0;
        m_run = 0;
        m_lineStart = true;
        m_pendingSpace = false;
        m_atBlockStart = true;
        m_afterBlock = afterBlock;
        ++m_blockSerial;
        m_isolatesDue = true;
        m_lastChar = u' ';
        m_apartAfter = false;
        startShaping();
    }
    bool countItem();
    void putNumber();
    void openImplied(Out tag);
    // What comes next is set apart from what came before by a space (unless at a block's start, or in preformatted
    // text, where spaces are the page's).
    void setApart() { m_pendingSpace = m_pendingSpace || (!m_atBlockStart && !inside(Out::Pre)); }
    // A control's text is set apart from a word before it: not from white space, an opening bracket or quotation
    // mark, or a currency sign, which stand close to it.
    void apartBefore()
    {
        const QChar::Category before = QChar::category(m_lastChar);
        if (!QChar::isSpace(m_lastChar) && before != QChar::Punctuation_Open &&
            before != QChar::Punctuation_InitialQuote && before != QChar::Symbol_Currency)
            setApart();
    }
    // After a control, the next character is set apart from it, unless it is white space or punctuation that closes
    // what stands before it (a full stop, a comma, a closing bracket, a per cent sign).
    void apartAfter(char32_t next)
    {
        if (!std::exchange(m_apartAfter, false))
            return;
        const QChar::Category category = QChar::category(next);
        if (category != QChar::Punctuation_Close && category != QChar::Punctuation_FinalQuote &&
            category != QChar::Punctuation_Other)
            m_pendingSpace = true;
    }
    void closeTop();
    void closeThrough(quint32 serial);
    bool countBlock();
    bool spend();
    bool startRow();
    bool countCell(int span = 1);
    void endRowGroup();
    bool widenRow(int columns);
    quint32 openInline(Out tag, const QString& attributes);
    void carry(quint8 looks, std::optional<Out> own, const QString& attributes);
    void reopenLooks();
    void reopenLink();
    void reopenIsolates();
    // Before content, where it is placed: the item's number, then the looks, link and isolates around it that the block
    // does not hold yet.
    void beforeContent()
    {
        putNumber();
        reopenLooks();
        reopenLink();
        reopenIsolates();
    }
    QString directionAttribute(char direction) const;
    bool placeContent(bool forInline = true);
    std::optional<Out> placeBlock(Out tag, int span);
    QString attributesOf(const xmlNode* node, Out tag, int span = 1, bool numbered = false, bool centred = false,
                         int rows = 1) const;
    Fonts::Drawn drawn(char32_t c, bool fixedPitch);
    bool countShaping(char32_t c, bool fixedPitch);
    bool spaceJoins(char32_t next, bool fixedPitch);
    void put(QStringView text);
    void putChar(char32_t c);
    // The space pending before what is written next; a line may break there.
    void putSpace()
    {
        m_out += u' ';
        m_lastChar = u' ';
        m_pendingSpace = false;
        m_run = 0;
    }
    bool fixedPitch() const;
    bool putMark(char16_t c);
    bool putControl(char16_t c);
    // A character the layout needs that the page does not hold (see withLayoutMarked).
    void putLayout(char16_t c)
    {
        m_out += "&#x"_L1;
        m_out += QString::number(c, 16);
        m_out += u';';
    }

    // The work goes on no further: stop answered true. Nothing more is written, not even an ellipsis.
    bool given(qsizetype units)
    {
        if (m_pace && m_pace->spend(units))
            m_stopped = true;
        return m_stopped;
    }

    const Fonts* m_fonts;
    const qsizetype m_allowance; // content the page may keep: elements and characters written
    Pace* m_pace;
    static constexpr int kTextUnits = 64;   // characters of text counted at once
    static constexpr int kFontUnits = 128;  // what asking the machine's fonts for a character costs
    int m_unspent = 0;                      // characters of text not counted yet
    qsizetype m_kept = 0;
    // What m_fonts answered, for the view's font and its fixed-pitch one: by plane, a table of each character's font
    // (plus one, 0 where not asked yet) and whether a picture (kPictureBit), made when the plane's first character is
    // asked for. A table costs no growing as a hash would, all at once, on a page of thousands of different characters.
    static constexpr quint16 kPictureBit = 0x8000;
    std::array<std::unique_ptr<quint16[]>, 2 * 17> m_drawn;
    QString m_out;
    std::vector<Open> m_open;
    std::array<int, kOutNames.size()> m_openTags{}; // elements of m_open by tag
    std::array<int, kLooks> m_openLooks{};          // elements of m_open by the look they give
    std::vector<Entered> m_entered;
    std::vector<Carried> m_carried; // in the order their elements were entered: at most one for each look
    quint8 m_carriedLooks = 0;      // the looks of m_carried, as bits
    bool m_looksDue = false;        // one of them may not be written where content comes next
    bool m_invisible = false;       // what is being written is not visible (visibility: hidden), nor written
    char m_setDirection = 0;  // set by the elements around ('L', 'R'), 0 where none sets one (or sets auto)
    char m_baseDirection = 0; // that of the innermost block around: the base direction of the text standing in it
    int m_blocksIn = 0;        // blocks of the page entered
    qint64 m_blockSerial = 0;  // blocks written opened and closed so far: a direction isolate ends with its block
    std::vector<Isolate> m_isolates; // innermost last, at most kMaxIsolates
    bool m_isolatesDue = false;      // one of them may not be written where content comes next
    quint32 m_serial = 0;
    int m_blocks = 0;
    int m_cells = 0; // of all tables' grids
    bool m_afterBlock = false; // the last thing written is the end of a block, or a rule
    bool m_rowFull = false;    // the last cell asked for was one past its row's bound
    int m_span = 1;            // columns of the last cell placed
    int m_column = 0;          // where the last cell placed starts in its row
    // Of each table open, innermost last: its cells' spans as its rows give them room (see tables::lookAhead), let go
    // with the table.
    std::vector<tables::CellSpans> m_spans;
    tables::WrittenTables m_tables; // of the tables open
    QString m_number;          // of the list item being written, until its content starts
    QString m_link;            // address of the link whose content is being written, as written; empty: none
    qsizetype m_relinked = 0;  // characters of addresses written again by reopenLink
    std::size_t m_linkEntered = 0; // its place in m_entered
    int m_inlines = 0;  // inline elements of the block written last
    int m_run = 0;      // characters since the last place to break a line
    int m_marks = 0;    // combining marks in a row
    int m_shaping = 0;  // what the layout pays for in shaping, weighted by table level (see countShaping)
    QChar::Script m_script = QChar::Script_Common; // of the last letter of the block, Common at its start
    char m_direction = 0; // of the block's last run: 'L', 'R' or 'N' (digits after right-to-left); 0 at its start
    int m_font = -1;        // the font of the block's last character (as Fonts::Drawn); -1 at its start
    bool m_newRun = false;  // the next character starts a run: after a change of format, a tab or a direction control
    bool m_inTags = false;  // the last character was a tag character (of an emoji flag)
    bool m_afterPicture = false; // the last character was a picture, a tag character or a joiner
    // The pictures and their joiners since the last other character, as a key (FNV-1a over the characters).
    static constexpr quint64 kPictureKeyBasis = 0xCBF29CE484222325ULL;
    static constexpr quint64 kPictureKeyPrime = 0x100000001B3ULL;
    quint64 m_picture = kPictureKeyBasis;
    QSet<quint64> m_pictures; // every such key met on the page: pictures decoded and drawn once already
    bool m_pictured = false;  // the block holds a picture met before
    bool m_atBlockStart = true;
    bool m_lineStart = true; // nothing written yet on the line: at a block's start or after a line break
    bool m_pendingSpace = false;
    bool m_spaceWritten = false; // the last character written is a space, before a direction control
    char32_t m_lastChar = u' ';  // the last character of text written in the block; a space at its start
    bool m_apartAfter = false;   // a control's text was written last: see apartAfter
    bool m_stopped = false;
    std::vector<bool> m_inMath; // for each drawing or formula open: whether a formula
    int m_quotes = 0;           // quotations open: the inner ones take single quotation marks
};

quint32 Writer::open(Out tag, const QString& attributes)
{
    m_out += u'<';
    m_out += QLatin1StringView(kOutNames[std::size_t(tag)]);
    m_out += attributes;
    m_out += u'>';
    if (tag == Out::Br || tag == Out::Hr) {
        m_run = 0;
        m_lineStart = true;
        m_pendingSpace = false;
        m_lastChar = u' ';
        m_apartAfter = false;
        m_atBlockStart = tag == Out::Hr;
        m_afterBlock = tag == Out::Hr;
        return 0;
    }
    Open entry;
    entry.tag = tag;
    entry.serial = ++m_serial;
    ++m_openTags[std::size_t(tag)];
    if (const auto look = lookOf(tag))
        ++m_openLooks[std::size_t(*look)];
    if (tag == Out::Ul || tag == Out::Ol || tag == Out::Dl)
        entry.attributes = attributes;
    m_open.push_back(std::move(entry));
    if (tag == Out::Table) {
        m_tables.openTable();
        m_spans.emplace_back();
    } else if (tag == Out::Tr)
        m_tables.startRow();
    if (!isInline(tag))
        startBlock(false);
    else
        m_newRun = true;
    return m_serial;
}

void Writer::openImplied(Out tag)
{
    open(tag, tag == Out::P || tag == Out::Div ? directionAttribute(m_baseDirection) : QString());
    m_open.back().implied = true;
}

// A block's base direction where the page sets one, as written: on paragraphs, headings and the divs opened for text
// (see placeContent), not on blocks that hold blocks, whose direction QTextDocument's reader passes on to the block
// after them.
QString Writer::directionAttribute(char direction) const
{
    return direction == 'R' ? u" dir=\"rtl\""_s : direction == 'L' ? u" dir=\"ltr\""_s : QString();
}

void Writer::closeTop()
{
    const Out tag = top();
    if (tag == Out::Li)
        putNumber(); // an item with no content shows its number all the same
    if (tag == Out::Table) {
        // Its spans end with the rows written, however the table ends: at its end or at a cut.
        m_tables.closeTable();
        m_spans.pop_back();
    }
    m_open.pop_back();
    --m_openTags[std::size_t(tag)];
    if (const auto look = lookOf(tag)) {
        --m_openLooks[std::size_t(*look)];
        m_looksDue = true;
    }
    m_out += "</"_L1;
    m_out += QLatin1StringView(kOutNames[std::size_t(tag)]);
    m_out += u'>';
    if (!isInline(tag))
        startBlock(true);
    else
        m_newRun = true;
}

void Writer::closeThrough(quint32 serial)
{
    const auto found =
        std::find_if(m_open.begin(), m_open.end(), [serial](const Open& o) { return o.serial == serial; });
    if (found == m_open.end())
        return; // closed already, by a block that could not stand inside it
    const std::size_t keep = std::size_t(found - m_open.begin());
    while (m_open.size() > keep)
        closeTop();
}

// The rest of the page is not shown. Where a page stops before its end, it ends in an ellipsis, so that no reader
// takes the rest for missing from the server: in the element being written, or after the lists and tables around it
// that hold no text of their own.
void Writer::stop()
{
    if (std::exchange(m_stopped, true))
        return;
    while (!m_open.empty() && top() >= Out::Ul && top() <= Out::Tr)
        closeTop();
    if (m_open.empty())
        m_out += u"<p>\u2026</p>";
    else
        m_out += u'\u2026';
}

// Counts an item of the list on top. QTextDocument's work for a list grows with the square of its items, so a
// long list goes on as a new list.
bool Writer::countItem()
{
    Open& list = m_open.back();
    if (++list.children <= kMaxListItems)
        return true;
    Open full = list;
    closeTop();
    if (!countBlock())
        return false;
    // QTextDocument would number the new list from 1: the writer goes on counting.
    if (full.tag == Out::Ol && !full.numbering.byWriter()) {
        full.numbering.step = 1;
        full.numbering.number = kMaxListItems + 1;
        full.attributes = attributesOf(full.node, Out::Ol, 1, true);
    }
    open(full.tag, full.attributes);
    Open& continued = m_open.back();
    continued.serial = full.serial;
    continued.children = 1;
    continued.node = full.node;
    continued.numbering = full.numbering;
    return true;
}

// The number of the list item being written, before its first content (in the item or in its first paragraph, as a
// browser shows it beside the first line), with a no-break space after it.
void Writer::putNumber()
{
    if (m_number.isEmpty() || m_stopped)
        return;
    const QString number = std::exchange(m_number, QString()) + QChar(0x00A0);
    // Counted whole before any of it is written: a cut shows no part of a number.
    for (const QChar c : number)
        if (!countShaping(c.unicode(), false) || !spend())
            return;
    for (const QChar c : number)
        putLayout(c.unicode());
    m_run += int(number.size());
    m_atBlockStart = false;
    m_lineStart = false;
}

bool Writer::countBlock()
{
    if (++m_blocks > kMaxBlocks)
        stop();
    return !m_stopped && spend();
}

// One more element or character kept; past the allowance the rest of the page is not shown.
bool Writer::spend()
{
    if (m_kept >= m_allowance)
        stop();
    else
        ++m_kept;
    return !m_stopped;
}

// A new row in the table on top. QTextDocument gives every row as many cells as the table's widest row has.
bool Writer::startRow()
{
    Open& table = m_open.back();
    ++table.rows;
    m_cells += table.columns;
    if (m_cells > kMaxCells)
        stop();
    return !m_stopped;
}

// A cell of span columns in the row on top (its table is below it), where QTextDocument places it: at the first column
// that no row span from the rows above takes. Its span is cut to what the row has left; a cell past the widest row
// widens every row of the table. The cells of a row past its bound (the columns it reaches, those of spans from above
// counted) are not shown: its last cell ends in an ellipsis, as any other cut does, and the row keeps its columns.
bool Writer::countCell(int span)
{
    const int column = m_tables.freeColumn(m_open.back().children);
    if (column >= kMaxRowCells) {
        m_rowFull = true;
        // Nothing but cells is written in a row, so the end of its last cell is the last thing written.
        if (!std::exchange(m_open.back().cut, true) && spend() &&
            (m_out.endsWith("</td>"_L1) || m_out.endsWith("</th>"_L1)))
            m_out.insert(m_out.size() - 5, u'\u2026');
        return false;
    }
    m_column = column;
    m_span = std::clamp(span, 1, kMaxRowCells - column);
    return widenRow(column + m_span - m_open.back().children);
}

// The row on top reaches columns further.
bool Writer::widenRow(int columns)
{
    Open& row = m_open.back();
    Open& table = m_open[m_open.size() - 2];
    row.children += columns;
    if (row.children > table.columns) {
        m_cells += (row.children - table.columns) * table.rows;
        table.columns = row.children;
    }
    if (m_cells > kMaxCells)
        stop();
    return !m_stopped;
}

// A thead, tbody or tfoot starts or ends: a row group of the table being written, when it stands in the table or its
// row, ends, and with it a row opened for cells that stood in no row. No span reaches from one group into another.
void Writer::endRowGroup()
{
    auto open = m_open.rbegin();
    while (open != m_open.rend() &&
           (open->tag == Out::Tr || (open->implied && (open->tag == Out::Td || open->tag == Out::Th))))
        ++open;
    if (open == m_open.rend() || open->tag != Out::Table)
        return;
    while (m_open.back().implied && top() != Out::Table)
        closeTop();
    m_tables.endRowGroup();
}

// Makes room for content: inside a list, a list item; inside a table or row, a cell; for text or an inline
// element after a block, a paragraph of its own.
bool Writer::placeContent(bool forInline)
{
    Out implied;
    switch (m_open.empty() ? Out::Div : top()) {
    case Out::Ul:
    case Out::Ol:
        implied = Out::Li;
        if (!countItem())
            return false;
        break;
    case Out::Dl:
        implied = Out::Dd;
        if (!countItem())
            return false;
        break;
    case Out::Table:
        if (m_open.size() + 2 > std::size_t(kMaxDepth) || !countBlock() || !startRow())
            return false;
        openImplied(Out::Tr);
        [[fallthrough]];
    case Out::Tr:
        if (!countCell())
            return false;
        implied = Out::Td;
        break;
    default:
        if (!forInline || (!m_open.empty() && (isInline(top()) || isLeafBlock(top()) || isLeafDiv(m_open.back()))))
            return true;
        // Text straight in a block that holds blocks (an item, a cell) takes the base direction set around it in a
        // div of its own: QTextDocument's reader would give the direction of a block that holds blocks to the block
        // after it as well. That div is no block of QTextDocument's, which makes one block of it and its item or cell.
        if (!m_afterBlock && m_baseDirection == 0)
            return true;
        // At the depth bound the text stands in the block on top, after the block or rule before it: the layout
        // goes, the text stays.
        if (m_open.size() + 1 > std::size_t(kMaxDepth))
            return true;
        if (!m_afterBlock) {
            if (!spend())
                return false;
            openImplied(Out::Div);
            return true;
        }
        implied = Out::P;
    }
    // Lists, tables and rows are opened only with room for their items and cells (see placeBlock).
    if (!countBlock())
        return false;
    openImplied(implied);
    return true;
}

// Where a block may stand, the tag it is written as; nothing when it cannot be written (its content is then
// written without it).
std::optional<Out> Writer::placeBlock(Out tag, int span)
{
    while (!m_open.empty() && isInline(top()))
        closeTop();
    while (!m_open.empty() && (isLeafBlock(top()) || isLeafDiv(m_open.back())))
        closeTop();
    // An item ends the item or cell opened for content before it; a cell ends no row opened for cells before it, as
    // cells with no row around them share one.
    while (isItem(tag) && !m_open.empty() && m_open.back().implied &&
           !((tag == Out::Td || tag == Out::Th) && top() == Out::Tr))
        closeTop();
    // And an item of a list ends the item of that list it stands in (with nothing but plain blocks between), as a
    // browser reads it: a page that leaves its items' bold or italic open nests each item in the one before.
    if (tag == Out::Li || tag == Out::Dt || tag == Out::Dd) {
        const Out item = tag == Out::Li ? Out::Li : Out::Dd;
        const auto open =
            std::find_if(m_open.rbegin(), m_open.rend(), [](const Open& o) { return o.tag != Out::Div; });
        if (open != m_open.rend() && open->tag == item)
            closeThrough(open->serial);
    }
    // A flag beside a plain value rather than std::optional: GCC 12 at -O2 takes the optional's value for
    // uninitialised once this is inlined.
    const bool hasParent = !m_open.empty();
    const Out parent = hasParent ? top() : Out::Div;
    const auto under = [&](std::initializer_list<Out> tags) {
        return hasParent && std::find(tags.begin(), tags.end(), parent) != tags.end();
    };
    // Items only within their lists, rows within tables, cells within rows; elsewhere they are plain blocks.
    if (tag == Out::Li && !under({Out::Ul, Out::Ol}))
        tag = Out::Div;
    else if (tag == Out::Dt && !under({Out::Dl}))
        tag = Out::P;
    else if (tag == Out::Dd && !under({Out::Dl}))
        tag = Out::Div;
    else if (tag == Out::Tr && !under({Out::Table}))
        tag = Out::Div;
    else if ((tag == Out::Td || tag == Out::Th) && !under({Out::Table, Out::Tr}))
        tag = Out::Div;
    if (tag == Out::Table && count(Out::Table) >= kMaxTableDepth)
        tag = Out::Div;

    if (!isItem(tag) && tag != Out::Hr && !placeContent(false))
        return std::nullopt;
    if ((tag == Out::Li || tag == Out::Dt || tag == Out::Dd) && !countItem())
        return std::nullopt;
    if (tag == Out::Tr && !startRow())
        return std::nullopt;
    if (tag == Out::Td || tag == Out::Th) {
        if (top() == Out::Table) {
            if (m_open.size() + 2 > std::size_t(kMaxDepth) || !countBlock() || !startRow())
                return std::nullopt;
            openImplied(Out::Tr);
        }
        if (!countCell(span))
            return std::nullopt;
    }
    if (tag == Out::Hr && hasParent && holdsOnlyItems(parent))
        return std::nullopt;
    // The levels the block needs: a list, table or row is opened only with room for an item or a cell (and a table's
    // row), so that text in it always finds its place.
    std::size_t levels = 1;
    if (tag == Out::Hr)
        levels = 0;
    else if (tag == Out::Table)
        levels = 3;
    else if (holdsOnlyItems(tag))
        levels = 2;
    // Past the depth bound a block stands beside the plain block it would stand in: a page that leaves a <div> open
    // at each entry shows every entry on a line of its own.
    while (!isItem(tag) && levels > 0 && m_open.size() + levels > std::size_t(kMaxDepth) &&
           (top() == Out::Div || top() == Out::Blockquote))
        closeTop();
    if (m_open.size() + levels > std::size_t(kMaxDepth) || !countBlock())
        return std::nullopt;
    return tag;
}

QString Writer::attributesOf(const xmlNode* node, Out tag, int span, bool numbered, bool centred, int rows) const
{
    QString out;
    const auto add = [&out](QLatin1StringView name, const QString& value) {
        out += u' ';
        out += name;
        out += "=\""_L1;
        appendEscaped(out, value, true);
        out += u'"';
    };
    if (tag == Out::A) {
        out += hrefAttribute(node);
        if (const auto name = attribute(node, "name"); name && isName(*name))
            add("name"_L1, *name);
    }
    if (const auto id = attribute(node, "id"); id && isName(*id))
        add("id"_L1, *id);
    // An inline element (each bold or italic word of a page among them) carries nothing more: no other attribute is
    // looked up for it.
    if (isInline(tag))
        return out;
    const bool cell = tag == Out::Td || tag == Out::Th;
    if (isLeafBlock(tag) || tag == Out::Div || cell) {
        const auto align = centred || named(node, {"center"}) ? std::optional<QString>(u"center"_s)
                                                             : attribute(node, "align");
        if (align && isOneOf(*align, {"left"_L1, "right"_L1, "center"_L1, "justify"_L1}, Qt::CaseInsensitive))
            add("align"_L1, align->toLower());
    }
    if (cell && span > 1)
        add("colspan"_L1, QString::number(span));
    if (cell && rows > 1)
        add("rowspan"_L1, QString::number(rows));
    if (const auto valign = cell ? attribute(node, "valign") : std::nullopt;
        valign && isOneOf(*valign, {"top"_L1, "middle"_L1, "bottom"_L1}, Qt::CaseInsensitive))
        add("valign"_L1, valign->toLower());
    else if (cell && rows > 1)
        add("valign"_L1, "middle"_L1); // a browser centres a cell in its rows, where QTextDocument sets it at the top
    if (tag == Out::Ol && numbered) {
        add("type"_L1, "none"_L1); // the writer numbers the items
    } else if (tag == Out::Ol) {
        if (const auto numerals = lists::numeralsOf(node))
            add("type"_L1, QString(QChar(*numerals)));
    }
    if (tag == Out::Ul) {
        if (const auto type = attribute(node, "type");
            type && isOneOf(*type, {"disc"_L1, "circle"_L1, "square"_L1}, Qt::CaseInsensitive))
            add("type"_L1, type->toLower());
        else if (const int lists = count(Out::Ul) + count(Out::Ol); lists > 0)
            add("type"_L1, lists == 1 ? "circle"_L1 : "square"_L1); // a browser's bullets inside other lists
    }
    if (isLeafBlock(tag))
        out += directionAttribute(m_setDirection);
    // A browser sets a table at the start of the line, on the right where the direction is right to left.
    if (tag == Out::Table && m_setDirection == 'R')
        add("align"_L1, "right"_L1);
    if (const auto border = tag == Out::Table ? attribute(node, "border") : std::nullopt;
        border && !border->isEmpty() &&
        std::any_of(border->begin(), border->end(), [](QChar c) { return c >= u'1' && c <= u'9'; }))
        add("border"_L1, "1"_L1);
    return out;
}

bool Writer::enter(const xmlNode* node, bool caption)
{
    m_entered.push_back(Entered{});
    m_entered.back().setDirection = m_setDirection;
    m_entered.back().baseDirection = m_baseDirection;
    const Rule rule = ruleFor(node->name);
    // Its style is read once, for whether it is drawn and what it gives what it holds: not at all where its markup
    // alone says whether it is drawn (an element HTML reads as empty gives what libxml2 nests in it nothing). A
    // drawing's or formula's styles are not read but for whether the markup at which a browser ends them is drawn
    // (see tree::drawnStyle).
    const bool inForeign = !m_inMath.empty();
    const std::optional<InlineStyle> drawn = drawnStyle(node, rule.kind, inForeign, m_pace);
    if (!drawn || given(0))
        return false;
    if (rule.kind == Kind::Foreign) {
        m_entered.back().foreignRoot = true;
        m_inMath.push_back(named(node, {"math"}));
        return true;
    }
    if (rule.kind == Kind::Drop || (inForeign && isUnshownPart(node, m_inMath.back())))
        return false;
    // What an inline style says: whether what the element holds is visible, and the looks it gives it. A drawing's or
    // formula's styles are not read.
    const InlineStyle style = inForeign ? InlineStyle{} : *drawn;
    if (style.visible && *style.visible == m_invisible) {
        m_entered.back().visibility = true;
        m_invisible = !m_invisible;
    }
    const std::optional<Out> own = rule.kind == Kind::Keep ? std::optional<Out>(rule.out) : std::nullopt;
    const std::optional<Look> ownLook = own ? lookOf(*own) : std::nullopt;
    const quint8 looks = looksOf(ownLook, style);
    // Its id marks its place: written with the first look it carries, or, where an element around it carries its
    // look already, on the element written itself.
    const QString ownAttributes = ownLook ? attributesOf(node, *own) : QString();
    const quint8 ownBit = ownLook ? quint8(1U << unsigned(*ownLook)) : 0;
    const bool writtenItself = !ownAttributes.isEmpty() && (looks & ownBit) && (m_carriedLooks & ownBit);
    carry(looks, own, writtenItself ? QString() : ownAttributes);
    // The direction its dir attribute sets for what it holds: the base direction of a block's text, and an isolate of
    // it around an inline element's text (in a bdo, an override too), as a browser's default style has it.
    const bool bdo = rule.kind == Kind::Bdo && named(node, {"bdo"});
    std::optional<char> direction = !inForeign ? directionOf(node) : std::nullopt;
    if (bdo && direction.value_or(0) == 0)
        direction = m_setDirection != 0 ? m_setDirection : 'L'; // an override of the direction around it
    else if (rule.kind == Kind::Bdo && !direction)
        direction = char(0); // a bdi: its content's own
    if (direction)
        m_setDirection = *direction;
    const bool block = (rule.kind == Kind::Keep && !isInline(rule.out)) ||
                       named(node, {"html", "body", "thead", "tbody", "tfoot"});
    if (block) {
        m_entered.back().block = true;
        ++m_blocksIn;
        m_baseDirection = m_setDirection;
        m_isolatesDue = true;
    } else if (direction && rule.kind != Kind::Stand && m_isolates.size() < std::size_t(kMaxIsolates)) {
        const char direction = m_setDirection;
        const char16_t start = direction == 'R' ? u'\u2067' : direction == 'L' ? u'\u2066' : u'\u2068'; // RLI LRI FSI
        const char16_t override = !bdo ? 0 : direction == 'R' ? u'\u202E' : u'\u202D';                // RLO LRO
        m_isolates.push_back({m_blocksIn, start, override});
        m_entered.back().isolated = true;
        m_isolatesDue = true;
    }
    if (m_invisible) {
        // Nothing of it is drawn but the descendants it makes visible again. A block keeps its place, empty where it
        // holds nothing visible, as a browser lays it out all the same: what follows stays on a line of its own, an
        // item keeps its number, a cell its column, and an item made visible again stays in its list. A line break or
        // rule is no such block.
        if (rule.kind == Kind::Stand)
            return false;
        if (!(block && rule.out != Out::Br && rule.out != Out::Hr) && rule.kind != Kind::Unwrap)
            return true;
    }
    if (rule.kind == Kind::Quote) {
        m_entered.back().quote = true;
        putMark(m_quotes++ % 2 == 0 ? u'\u201C' : u'\u2018');
        return !m_stopped;
    }
    if (rule.kind == Kind::Bdo)
        return true; // its isolate, above
    // A browser draws each control (and an inline frame) in a box of its own: its text never joins the words
    // around it.
    const bool control = named(node, {"button", "input", "select", "iframe"});
    if (rule.kind == Kind::Stand) {
        const QString shown = standsFor(node);
        if (!shown.isEmpty()) {
            if (control)
                apartBefore();
            text(shown);
            m_entered.back().control = control;
        }
        return false;
    }
    if (control) {
        apartBefore();
        m_entered.back().control = true;
    }
    if (rule.kind == Kind::Unwrap) {
        if (named(node, {"thead", "tbody", "tfoot"})) {
            endRowGroup();
            m_entered.back().rowGroup = true;
        }
        return true;
    }
    Out tag = rule.out;
    Entered& entered = m_entered.back();
    // An element that gives a look is written where content comes inside it (reopenLooks), once for each look.
    if (lookOf(tag) && !writtenItself)
        return true;
    if (isInline(tag)) {
        const bool nestedLink = tag == Out::A && (inside(Out::A) || !m_link.isEmpty());
        if (!placeContent())
            return false;
        beforeContent();
        if (nestedLink || m_inlines >= kMaxInlines || m_open.size() + 1 > std::size_t(kMaxDepth))
            return true;
        const QString attributes = ownLook ? ownAttributes : attributesOf(node, tag);
        if (tag == Out::A && attributes.isEmpty())
            return true; // a link that leads nowhere safe is its text
        if (!spend())
            return false;
        entered.serial = openInline(tag, attributes);
        if (tag == Out::A) {
            entered.link = true;
            m_link = hrefAttribute(node); // its name and id mark the place where it starts, once
            m_linkEntered = m_entered.size() - 1;
        }
        return true;
    }
    if (tag == Out::Br) {
        if (!placeContent())
            return false;
        putNumber();
        if (countBlock())
            open(Out::Br);
        return false;
    }
    m_rowFull = false;
    const bool cellTag = tag == Out::Td || tag == Out::Th;
    const int span = !cellTag           ? 1
                     : m_spans.empty() ? tables::colspanOf(node)
                                       : m_spans.back().columns.value(node, tables::colspanOf(node));
    const std::optional<Out> placed = placeBlock(tag, span);
    if (m_stopped)
        return false;
    if (!placed) {
        // A cell beyond its row's bound is not shown; any other block that cannot be written keeps its content,
        // set apart from what follows.
        if (m_rowFull)
            return false;
        m_entered.back().spaceAfter = true;
        setApart();
        return tag != Out::Hr;
    }
    const bool cell = *placed == Out::Td || *placed == Out::Th;
    const lists::Numbering numbering =
        *placed == Out::Ol ? lists::numberingOf(node, inForeign, m_invisible, m_pace) : lists::Numbering{};
    if (given(0))
        return false;
    // An item's number goes beside its first line: into its first paragraph or heading, else before the block.
    if (!(isLeafBlock(*placed) && *placed != Out::Pre && *placed != Out::Dt) && *placed != Out::Div) {
        putNumber();
        if (m_stopped)
            return false;
    }
    // A table's caption stands centred above it, as a browser draws it. A cell's rows are corrected where its table
    // turns out to have fewer (see tables::WrittenTables).
    int rows = 1;
    if (cell) {
        rows = m_spans.empty() ? tables::rowspanOf(node) : m_spans.back().rows.value(node, tables::rowspanOf(node));
        rows = std::min(rows, kMaxRowSpan);
    }
    const QString attributes = attributesOf(node, *placed, cell ? m_span : 1, numbering.byWriter(), caption, rows);
    const qsizetype tagAt = m_out.size();
    const quint32 serial = open(*placed, attributes);
    m_entered.back().serial = serial;
    if (cell) {
        const qsizetype rowspan = attributes.indexOf("rowspan=\""_L1);
        m_tables.place(m_column, m_span, rows, rowspan < 0 ? -1 : tagAt + 1 + 2 + rowspan + 9);
    }
    if (*placed == Out::Ol) {
        Open& list = m_open.back();
        list.node = node;
        list.numbering = numbering;
    } else if (*placed == Out::Li && m_open[m_open.size() - 2].numbering.byWriter()) {
        m_number = m_open[m_open.size() - 2].numbering.next(node);
        if (m_invisible)
            m_number.clear(); // its marker is as invisible as the item, which keeps its number all the same
    }
    if (*placed == Out::Table)
        tables::lookAhead(node, inForeign, m_spans.back(), m_pace);
    return *placed != Out::Hr;
}

quint32 Writer::openInline(Out tag, const QString& attributes)
{
    apartAfter(u'a'); // what the element holds is taken for a word
    // The space before an element stands outside it, as a link's underline would otherwise show.
    if (m_pendingSpace)
        putSpace();
    ++m_inlines;
    return open(tag, attributes);
}

void Writer::carry(quint8 looks, std::optional<Out> own, const QString& attributes)
{
    bool first = true;
    for (std::size_t at = 0; at < kLooks; ++at) {
        const quint8 bit = quint8(1U << at);
        if (!(looks & bit) || (m_carriedLooks & bit))
            continue;
        const Look look = Look(at);
        m_carried.push_back({look, own && lookOf(*own) == look ? *own : tagOf(look), m_entered.size() - 1, 0,
                             std::exchange(first, false) ? attributes : QString()});
        m_carriedLooks |= bit;
        m_looksDue = true;
    }
}

// Before content: each isolate around it that stands in the block it is written in, not yet written there, outermost
// first.
void Writer::reopenIsolates()
{
    if (!std::exchange(m_isolatesDue, false))
        return;
    for (Isolate& isolate : m_isolates) {
        if (isolate.blocksIn != m_blocksIn || isolate.block == m_blockSerial)
            continue;
        isolate.block = m_blockSerial;
        if (!putControl(isolate.start) || (isolate.override != 0 && !putControl(isolate.override)))
            return;
    }
}

// Before content: each look carried by the elements around it that no element open gives, in the order those
// elements were entered. A block inside them ends their elements (inline elements hold no blocks), so they are written
// again inside that block and after it, as a browser passes the look on to all they hold. Each look is written once
// a block, so what is written again stays within a few elements for each block the page holds.
void Writer::reopenLooks()
{
    if (!std::exchange(m_looksDue, false))
        return;
    for (Carried& carried : m_carried) {
        if (m_openLooks[std::size_t(carried.look)] > 0)
            continue;
        if (m_inlines >= kMaxInlines || m_open.size() + 1 > std::size_t(kMaxDepth) || !spend())
            return;
        carried.serial = openInline(carried.tag, std::exchange(carried.attributes, QString()));
    }
}

// A block inside a link ends the link's element, as inline elements hold no blocks; the link's text inside that
// block and after it is linked again. Each block would write the address anew, so a long address around thousands
// of blocks would make the page many times its size: past kMaxRelinkChars of addresses written again, the text of
// further blocks is shown unlinked.
void Writer::reopenLink()
{
    if (m_link.isEmpty() || inside(Out::A) || m_inlines >= kMaxInlines ||
        m_open.size() + 1 > std::size_t(kMaxDepth) || m_relinked + m_link.size() > kMaxRelinkChars || !spend())
        return;
    m_relinked += m_link.size();
    m_entered[m_linkEntered].serial = openInline(Out::A, m_link);
}

void Writer::leave()
{
    const Entered entered = m_entered.back();
    m_entered.pop_back();
    if (entered.visibility)
        m_invisible = !m_invisible;
    m_setDirection = entered.setDirection;
    m_baseDirection = entered.baseDirection;
    if (entered.block) {
        --m_blocksIn;
        m_isolatesDue = true;
    }
    if (entered.serial != 0)
        closeThrough(entered.serial);
    if (entered.link)
        m_link.clear();
    if (entered.spaceAfter)
        setApart();
    if (entered.control)
        m_apartAfter = !m_atBlockStart && !inside(Out::Pre);
    if (entered.foreignRoot)
        m_inMath.pop_back();
    if (entered.rowGroup)
        endRowGroup();
    if (entered.quote) {
        // Its closing mark, of the kind its opening one was: single inside another quotation.
        --m_quotes;
        if (!m_stopped)
            putMark(m_quotes % 2 == 0 ? u'\u201D' : u'\u2019');
    }
    if (entered.isolated) {
        const Isolate isolate = m_isolates.back();
        m_isolates.pop_back();
        // It ends where the element ends, in the block it was written in last (a block ends it anyway).
        if (isolate.block == m_blockSerial && !m_stopped && (isolate.override == 0 || putControl(u'\u202C')))
            putControl(u'\u2069');
    }
    // The looks it gave end with it.
    while (!m_carried.empty() && m_carried.back().entered == m_entered.size()) {
        if (m_carried.back().serial != 0)
            closeThrough(m_carried.back().serial);
        m_carriedLooks &= quint8(~(1U << unsigned(m_carried.back().look)));
        m_carried.pop_back();
    }
}

Fonts::Drawn Writer::drawn(char32_t c, bool fixedPitch)
{
    if (!m_fonts)
        return Fonts::Drawn{};
    if (c > 0x10FFFF)
        return Fonts::Drawn{};
    std::unique_ptr<quint16[]>& plane = m_drawn[std::size_t(c >> 16) * 2 + (fixedPitch ? 1 : 0)];
    if (!plane)
        plane = std::make_unique<quint16[]>(0x10000); // zeroed: nothing asked yet
    quint16& known = plane[c & 0xFFFF];
    if (known != 0)
        return Fonts::Drawn{(known & ~kPictureBit) - 1, (known & kPictureBit) != 0};
    // Asking the machine's fonts costs some microseconds, each character once.
    given(kFontUnits);
    const Fonts::Drawn font = m_fonts->drawn(c, fixedPitch);
    known = quint16(std::clamp(font.font + 1, 1, int(kPictureBit) - 1)) | (font.picture ? kPictureBit : 0);
    return font;
}

// Counts what shaping a character costs the layout. Text is shaped in runs: a run ends where the script, the
// direction, the font or the format changes, and around each tab and direction control. A picture (a character drawn
// from a colour font, or the tag characters that follow a flag) costs kPictureCost runs where it is new on the page or
// not the first picture of its block or table row. A table lays its cells out twice
// to find its columns, so each table level doubles the cost. Past kMaxShaping the rest of the page is not shown.
bool Writer::countShaping(char32_t c, bool fixedPitch)
{
    int cost = 0;
    const bool tag = c >= 0xE0020 && c <= 0xE007F;
    const Fonts::Drawn font = tag ? Fonts::Drawn{m_font, false} : drawn(c, fixedPitch);
    // A picture is decoded once for each different one, and the layout keeps it. So it costs kPictureCost where it is
    // new on the page, with the pictures and joiners it follows (flags, skin tones and joined sequences are pictures
    // of their own), and elsewhere no more than any other change of font, as long as it stands alone.
    const bool joiner = c == 0x200D || c == 0x20E3 || (c >= 0xFE00 && c <= 0xFE0F);
    m_picture = font.picture || tag || joiner ? (m_picture ^ c) * kPictureKeyPrime : kPictureKeyBasis;
    const bool picture = font.picture && !joiner;
    if (picture || (tag && !m_inTags)) {
        // Pictures side by side are painted each time the window shows them: one met before is cheap only as the
        // first picture of its block and of its table row (a bullet, a mark in a column), costly where they crowd.
        bool crowded = false;
        if (picture) {
            const auto row =
                std::find_if(m_open.rbegin(), m_open.rend(), [](const Open& o) { return o.tag == Out::Tr; });
            crowded = m_pictured || (row != m_open.rend() && row->pictured);
            m_pictured = true;
            if (row != m_open.rend())
                row->pictured = true;
        }
        if (!m_pictures.contains(m_picture) || crowded) {
            m_pictures.insert(m_picture);
            cost = kPictureCost;
        } else if (m_font >= 0 && (m_newRun || font.font != m_font)) {
            cost = 1;
        }
    } else {
        const bool started = m_font >= 0;
        if (m_newRun && started)
            cost = 1;
        if (font.font != m_font && started)
            cost = 1;
        const QChar::Script script = QChar::script(c);
        if (script > QChar::Script_Common && script != m_script) {
            if (m_script != QChar::Script_Common)
                cost = 1;
            m_script = script;
        }
        char direction = 0;
        switch (QChar::direction(c)) {
        case QChar::DirL: direction = 'L'; break;
        case QChar::DirR:
        case QChar::DirAL: direction = 'R'; break;
        case QChar::DirEN:
        case QChar::DirAN: direction = m_direction == 'R' || m_direction == 'N' ? 'N' : 'L'; break;
        default: break;
        }
        if (direction != 0 && direction != m_direction) {
            if (m_direction != 0)
                cost = 1;
            m_direction = direction;
        }
    }
    // A tab or a direction control is a run of its own, and the character after it starts another.
    const bool apart = c == u'\t' || isDirectionControl(c);
    if (apart)
        cost = std::max(cost, 1);
    m_newRun = apart;
    m_font = font.font;
    m_inTags = tag;
    m_afterPicture = font.picture || tag || joiner;
    if (cost == 0)
        return true;
    m_shaping += cost << count(Out::Table);
    if (m_shaping > kMaxShaping)
        stop();
    return !m_stopped;
}

// Whether a space between the last character and next is shaped in their run. The layout draws a run of a script
// that the view's font lacks in the fallback font it takes for the script, spaces included, so a space between two
// words of such a script starts no run. Han is the exception: the layout finds its characters in a fallback font one
// by one, and draws the space between them in the view's font.
bool Writer::spaceJoins(char32_t next, bool fixedPitch)
{
    if (m_font <= 0 || m_afterPicture || m_newRun)
        return false;
    const Fonts::Drawn font = drawn(next, fixedPitch);
    const QChar::Script script = QChar::script(next);
    return !font.picture && font.font == m_font && script == m_script && script > QChar::Script_Common &&
           script != QChar::Script_Han;
}

void Writer::put(QStringView text)
{
    m_spaceWritten = false;
    appendEscaped(m_out, text, false);
    m_atBlockStart = false;
    m_lineStart = false;
}

void Writer::putChar(char32_t c)
{
    m_lastChar = c;
    if (QChar::requiresSurrogates(c)) {
        const QChar units[2] = {QChar(QChar::highSurrogate(c)), QChar(QChar::lowSurrogate(c))};
        put(QStringView(units, 2));
    } else {
        const QChar unit{char16_t(c)};
        put(QStringView(&unit, 1));
    }
}

// The document sets preformatted text and code in its fixed-pitch font. Code's element is written only where its
// content comes (reopenLooks), after the text is counted: the look it carries counts as well.
bool Writer::fixedPitch() const
{
    return inside(Out::Pre) || (m_carriedLooks & (1U << unsigned(Look::Mono))) != 0;
}

// A character the view shows that the page does not hold (a quotation mark), where the content goes on; counted and
// bounded as the page's own.
bool Writer::putMark(char16_t c)
{
    apartAfter(c);
    if (!placeContent())
        return false;
    beforeContent();
    const bool fixed = fixedPitch();
    const bool spaceApart = m_pendingSpace && !spaceJoins(c, fixed);
    if ((spaceApart && !countShaping(u' ', fixed)) || !countShaping(c, fixed) || !spend())
        return false;
    if (m_pendingSpace)
        putSpace();
    if (++m_run > kMaxRunChars) {
        putLayout(0x200B);
        m_run = 1;
    }
    putLayout(c);
    m_lastChar = c;
    m_spaceWritten = false;
    m_atBlockStart = false;
    m_lineStart = false;
    return true;
}

// A direction control, written for the view alone where content is placed (see reopenIsolates); counted and bounded
// as the page's characters. It shows nothing, and the white space around it stays one space, outside the isolate:
// before its start, after its end.
bool Writer::putControl(char16_t c)
{
    const bool fixed = fixedPitch();
    const bool start = c != u'\u202C' && c != u'\u2069';
    const bool space = start && m_pendingSpace;
    if ((space && !countShaping(u' ', fixed)) || !countShaping(c, fixed) || !spend())
        return false;
    if (space) {
        putSpace();
        m_spaceWritten = true;
    }
    putLayout(c);
    return true;
}

void Writer::text(QStringView text)
{
    if (m_invisible)
        return;
    const bool pre = inside(Out::Pre);
    const bool fixedPitch = this->fixedPitch();
    bool placed = false;
    for (qsizetype i = 0; i < text.size() && !m_stopped; ++i) {
        // The characters are counted as the text goes, and stop asked every so many of them: never for each one.
        if (++m_unspent >= kTextUnits) {
            m_unspent = 0;
            if (given(kTextUnits))
                return;
        }
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()))
            c = QChar::surrogateToUcs4(char16_t(c), text[++i].unicode());
        else if (QChar::isSurrogate(c))
            continue;
        const CharClass kind = classify(c);
        if (kind == CharClass::Drop)
            continue;
        if (pre) {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                continue; // the line feed that follows ends the line
            const bool lineEnd = kind == CharClass::LineEnd;
            if (!lineEnd && !countShaping(c, fixedPitch))
                return;
            if (!lineEnd && ++m_run <= kMaxRunChars) {
                if (!placed && !(placed = placeContent()))
                    return;
                beforeContent();
                if (!spend())
                    return;
                putChar(c);
                continue;
            }
            // Preformatted lines do not wrap: one that goes on too long is cut.
            if (!countBlock())
                return;
            m_out += u'\n';
            m_run = lineEnd ? 0 : 1;
            if (!lineEnd && !spend())
                return;
            if (!lineEnd)
                putChar(c);
            continue;
        }
        if (kind == CharClass::Space || kind == CharClass::LineEnd) {
            m_pendingSpace = !m_atBlockStart && !m_spaceWritten;
            m_apartAfter = false;
            continue;
        }
        // At most kMaxMarks combining marks on one character, as in stream-safe text: past that they are
        // dropped, since their layout is costly and they show as one smudge.
        if (QChar::isMark(c)) {
            if (++m_marks > kMaxMarks)
                continue;
        } else {
            m_marks = 0;
        }
        apartAfter(c);
        if (!placed && !(placed = placeContent()))
            return;
        beforeContent();
        // The space before the character is drawn in a font too: unless it joins the run of the characters around
        // it, it is a run of its own.
        const bool spaceApart = m_pendingSpace && !spaceJoins(c, fixedPitch);
        if ((spaceApart && !countShaping(u' ', fixedPitch)) || !countShaping(c, fixedPitch) || !spend())
            return;
        if (m_pendingSpace)
            putSpace();
        if (++m_run > kMaxRunChars) {
            putLayout(0x200B);
            m_run = 1;
        }
        // The layout breaks a line after the first digit of a figure that starts the line ("1," over "234.56", "9."
        // over "5"), where a browser keeps the figure whole; a word joiner before the figure keeps it whole.
        if (m_lineStart && startsFigure(c, i + 1 < text.size() ? text[i + 1].unicode() : 0))
            putLayout(0x2060);
        putChar(c);
        if (kind == CharClass::BreakAfter)
            m_run = 0;
    }
}

} // namespace

Parsed::Parsed(QStringView html, bool whole, std::function<bool()> stop) : m_stop(std::move(stop))
{
    // The parse costs what the page holds, not the length of its pictures: past the content bound nothing is read.
    const qsizetype end = pagecontent::contentEnd(html, pagecontent::kMaxContent, whole);
    m_doc = readPage(html.first(end), m_readToEnd, [this] { return stopAsked(); });
    m_readToEnd = m_readToEnd && whole && end == html.size();
}

bool Parsed::stopAsked() const
{
    if (!m_stopped && m_stop && m_stop())
        m_stopped = true;
    return m_stopped;
}

Parsed::~Parsed()
{
    if (m_doc)
        xmlFreeDoc(m_doc);
}

QString Parsed::write(const Fonts* fonts, qsizetype allowance, qsizetype* kept) const
{
    if (kept)
        *kept = 0;
    if ((!m_doc && m_readToEnd) || stopAsked())
        return QString();
    // The tree is walked without recursion, however deep the page nests; stop is asked now and then as it goes (Pace),
    // in the walks of tables and lists too.
    Pace pace(&m_stop);
    Writer writer(fonts, allowance, &pace);
    tables::Order order(&pace);
    const xmlNode* node = m_doc ? m_doc->children : nullptr;
    while (node != nullptr && !writer.stopped() && !pace.spend(Pace::kNodeUnits)) {
        node = order.arrive(node);
        const xmlNode* child = nullptr;
        if (node->type == XML_ELEMENT_NODE && writer.enter(node, order.isCaption(node)))
            child = order.firstChild(node);
        else if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE)
            writer.text(QString::fromUtf8(reinterpret_cast<const char*>(node->content)));
        if (child != nullptr) {
            node = child;
            continue;
        }
        // Leave this node, and each parent whose last child it was (counted: a page may close thousands at once).
        while (node != nullptr && !pace.spend(1)) {
            if (node->type == XML_ELEMENT_NODE)
                writer.leave();
            if (const xmlNode* next = order.next(node)) {
                node = next;
                break;
            }
            node = order.parent(node);
            if (node == nullptr || node->type != XML_ELEMENT_NODE) {
                node = nullptr;
                break;
            }
        }
    }
    if (pace.stopped()) {
        m_stopped = true;
        return QString(); // no page to show
    }
    // What the parser did not read is not shown: the page ends where its reading stopped, as a cut page does.
    if (!m_readToEnd)
        writer.stop();
    if (kept)
        *kept = writer.kept();
    return writer.result();
}

qsizetype plainTextWithinShaping(QStringView text, const Fonts* fonts)
{
    Writer writer(fonts, kWholePage);
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        const qsizetype start = i;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()))
            c = QChar::surrogateToUcs4(char16_t(c), text[++i].unicode());
        if (!writer.shapePlain(c))
            return start;
    }
    return text.size();
}

QString withLayoutMarked(QStringView written)
{
    // Text and attribute values are written with & escaped by name, so a numeric reference is the writer's own.
    QString marked;
    marked.reserve(written.size());
    qsizetype from = 0;
    for (qsizetype at = written.indexOf(u"&#"); at >= 0; at = written.indexOf(u"&#", from)) {
        const qsizetype end = written.indexOf(u';', at);
        if (end < 0)
            break;
        marked += written.mid(from, at - from);
        marked += QChar(kLayoutMark);
        from = end + 1;
    }
    marked += written.mid(from);
    return marked;
}

QString withNumbersMarked(QStringView written)
{
    QString marked;
    marked.reserve(written.size());
    const QString prefix = QStringLiteral(" style=\"-qt-list-number-prefix: '%1'\"").arg(QChar(kNumberedListMark));
    QString layout; // the characters of the references that follow one another at a place
    qsizetype from = 0;
    qsizetype at = written.indexOf(u'&');
    qsizetype tag = written.indexOf(u"<ol");
    while (at >= 0 || tag >= 0) {
        if (tag >= 0 && (at < 0 || tag < at)) {
            // A list the rewriter numbers is written as type none.
            const qsizetype end = written.indexOf(u'>', tag);
            if (end < 0)
                break;
            marked += written.mid(from, end - from);
            if (written.mid(tag, end - tag).contains(u" type=\"none\""))
                marked += prefix;
            from = end;
            tag = written.indexOf(u"<ol", from);
            if (at >= 0 && at < from)
                at = written.indexOf(u'&', from);
            continue;
        }
        marked += written.mid(from, at - from);
        from = at;
        // Text and attribute values are written with & escaped by name, so a numeric reference is the writer's own.
        layout.resize(0);
        while (written.mid(from).startsWith(u"&#x")) {
            const qsizetype end = written.indexOf(u';', from);
            if (end < 0)
                break;
            layout += QChar(char16_t(written.mid(from + 3, end - from - 3).toUInt(nullptr, 16)));
            from = end + 1;
        }
        if (layout.isEmpty()) {
            marked += u'&';
            ++from;
        }
        // An item's number: numerals or letters, a point and a no-break space.
        const qsizetype space = layout.indexOf(QChar(0x00A0));
        const qsizetype numerals =
            std::find_if_not(layout.cbegin(), layout.cend(), isListNumberCharacter) - layout.cbegin();
        qsizetype rest = 0;
        if (space >= 2 && numerals == space && layout[space - 1] == u'.') {
            marked += QStringView(layout).first(space);
            marked += QChar(kNumberMark);
            rest = space + 1;
        }
        marked += QString(layout.size() - rest, QChar(kLayoutMark));
        at = written.indexOf(u'&', from);
        if (tag >= 0 && tag < from)
            tag = written.indexOf(u"<ol", from);
    }
    marked += written.mid(from);
    return marked;
}

QStringList keptElements()
{
    QStringList names;
    for (const Rule& rule : kRules)
        if (rule.kind != Kind::Unwrap && rule.kind != Kind::Drop && rule.kind != Kind::Foreign)
            names += QString::fromLatin1(rule.name.data(), qsizetype(rule.name.size()));
    return names;
}

QString sanitise(QStringView html, const Fonts* fonts)
{
    return Parsed(html).write(fonts);
}

} // namespace htmlsanitiser
