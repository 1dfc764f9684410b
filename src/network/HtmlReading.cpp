#include "network/HtmlReading.h"

#include "network/HtmlTree.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QSet>
#include <QString>

#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace htmlsanitiser {
namespace {

// A C1 control as a browser reads a character reference to it ("&#x80;" is "€"): as the Windows-1252 character of
// that byte, where there is one, in UTF-8.
QByteArray fromC1(unsigned char c)
{
    static constexpr std::array<char16_t, 32> kWindows1252{
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    const QChar character(kWindows1252[c - 0x80]);
    return QStringView(&character, 1).toUtf8();
}

// XML_PARSE_HUGE lifts the parser's limit of 256 elements open at once, at which it would stop reading the page
// without a word: hand-written pages leave inline tags open (a <font> at the start of every paragraph), and libxml2
// keeps each open, nesting the rest of the page ever deeper, where a browser reads on. The tree is walked without
// recursion and the writer keeps kMaxDepth levels, so depth costs a node's memory and no stack. The searches libxml2
// makes over all it holds open (an end tag that ends nothing, a second body) are passed over before it makes them,
// and a tag's attributes that nothing reads are left out before it compares them pairwise, so a tag costs the same at
// any depth.
// HTML_PARSE_RECOVER keeps a name that is no XML name ("<m:->") from turning off the handlers, after which libxml2
// would read the rest of the page without telling its text.
const int kParseOptions = HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET | HTML_PARSE_IGNORE_ENC |
                          HTML_PARSE_RECOVER | XML_PARSE_HUGE;

// Offsets into one string rather than pointers: a table of pointers would be relocated, all of it, at every start of
// the program, where this one is read from the file only when a page is.
struct CharacterReference {
    std::uint16_t at; // of the name in kReferenceText, its characters right after it
    std::uint8_t nameLength;
    std::uint8_t charactersLength;

    std::string_view name() const;
    std::string_view characters() const;
};
#include "network/CharacterReferences.inc"
std::string_view CharacterReference::name() const { return std::string_view(kReferenceText + at, nameLength); }
std::string_view CharacterReference::characters() const
{
    return std::string_view(kReferenceText + at + nameLength, charactersLength);
}
static_assert(kCharacterReferences[std::size(kCharacterReferences) - 1].at +
                  kCharacterReferences[std::size(kCharacterReferences) - 1].nameLength +
                  kCharacterReferences[std::size(kCharacterReferences) - 1].charactersLength ==
              sizeof(kReferenceText) - 1);

// What the reference of that name (its semicolon included, if any) stands for, if it is one.
std::optional<std::string_view> referenceCharacters(std::string_view name)
{
    const auto found = std::lower_bound(std::begin(kCharacterReferences), std::end(kCharacterReferences), name,
                                        [](const CharacterReference& r, std::string_view k) { return r.name() < k; });
    if (found == std::end(kCharacterReferences) || found->name() != name)
        return std::nullopt;
    return found->characters();
}
constexpr std::ptrdiff_t kMaxReferenceName = 32;
constexpr std::ptrdiff_t kMaxName = 1000; // of a name libxml2 reads
// What a NUL of the page is read as: a noncharacter, which the rewriter drops from text as a browser drops a NUL,
// and which stands for the replacement character in attributes.
constexpr char kNulMark[] = "\xEF\xB7\x90";

// White space as the HTML standard's tokenizer reads it between a tag's name and attributes.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Whether libxml2 reads c as part of a tag's or attribute's name (HTML 4's name characters, in ASCII).
bool isLibxmlNameCharacter(unsigned char c)
{
    return std::isalnum(c) != 0 || c == ':' || c == '-' || c == '_' || c == '.';
}

// The character a number reference stands for, in UTF-8, as a browser decodes it: the number of no character (0, a
// surrogate, past the last) is the replacement character.
QByteArray numberedCharacter(char32_t value)
{
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        value = 0xFFFD;
    return QString::fromUcs4(&value, 1).toUtf8();
}

// Whether an element of that name is a heading (h1 to h6).
bool isHeading(std::string_view name)
{
    return name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6';
}

// Whether libxml2, reading HTML 4, ends an element of that name at the start tag of a block a browser holds in it (a
// paragraph, an item, a form, a table, a fieldset, a list): a heading, preformatted text, an address or a list.
bool endedAtBlocksItHolds(std::string_view name)
{
    return isHeading(name) || name == "pre" || name == "listing" || name == "address" || name == "ul" ||
           name == "ol" || name == "dl" || name == "menu" || name == "dir";
}

// What the reading needs to know of an element by its name (as libxml2 gives it, in lower case), found once a tag.
enum Trait : std::uint32_t {
    kEndsForeign = 1 << 0,  // its start tag ends a drawing or formula it stands in, to a browser
    kRawText = 1 << 1,      // it holds text up to its end tag to a browser, markup included (a template, hidden)
    kSvgHtmlPart = 1 << 2,  // of a drawing, a part a browser reads HTML in
    kMathText = 1 << 3,     // of a formula, its text, where a browser reads HTML
    kMathGlyph = 1 << 4,    // in a formula's text, the formula's still
    kLibxmlText = 1 << 5,   // libxml2 reads what it holds as its text, up to its end tag
    kEndedByBody = 1 << 6,  // libxml2 ends it at a body's start tag
    kDocumentPart = 1 << 7, // html, head, body, whose end tags libxml2 lets go by when it left a start tag out
    kFormatting = 1 << 8,   // a mark a browser keeps active past the elements that end it (see Reading::Active)
    kMarker = 1 << 9,       // in a table (or anywhere, but for cells and captions): the marks active around it do not
                            // reach into it, and those it ended stay in it
    kTablePart = 1 << 10,   // of a table's structure: the marks active around it do not reach into it
    kReopensNot = 1 << 11,  // a browser opens the marks active again for what follows its start tag, not at it
    kEndsInScope = 1 << 12, // its end tag ends it where it is in scope to a browser (see Reading::endInScope())
    kScope = 1 << 13,       // an element of HTML that bounds the scope of those inside it
    kEndsParagraph = 1 << 14, // its start tag ends a paragraph in scope to a browser (see Reading::endBefore())
    kSpecial = 1 << 15,       // of the standard's special category, which a mark's end tag does not end
    kEndsInTable = 1 << 16,   // in a table, outside its cells, its start tag ends what stands above the table's
                              // structure to a browser (see Reading::endInTable())
};
constexpr int kDefaultPriority = 100;

struct Traits {
    std::uint32_t flags = 0;
    std::int16_t endPriority = kDefaultPriority; // libxml2's (see Reading::push())
};

Traits traitsOf(std::string_view name)
{
    static const std::unordered_map<std::string_view, Traits> table = [] {
        std::unordered_map<std::string_view, Traits> traits;
        const auto add = [&traits](std::string_view names, std::uint32_t flag) {
            for (std::size_t at = 0; at < names.size();) {
                const std::size_t end = std::min(names.find(' ', at), names.size());
                traits[names.substr(at, end - at)].flags |= flag;
                at = end + 1;
            }
        };
        add("b big blockquote body br center code dd div dl dt em embed h1 h2 h3 h4 h5 h6 head hr i img li listing "
            "menu meta nobr ol p pre ruby s small span strong strike sub sup table tt u ul var",
            kEndsForeign);
        add("script style title textarea xmp iframe noembed noframes plaintext template", kRawText);
        add("foreignobject desc title", kSvgHtmlPart);
        add("mi mo mn ms mtext", kMathText);
        add("mglyph malignmark", kMathGlyph);
        add("script style", kLibxmlText);
        add("head link p style title", kEndedByBody);
        add("html head body", kDocumentPart);
        add("a b big code em font i nobr s small strike strong tt u", kFormatting);
        add("applet caption marquee object td template th", kMarker);
        add("table thead tbody tfoot tr", kTablePart);
        add("address article aside blockquote button center dd details dialog dir div dl dt fieldset figcaption "
            "figure footer h1 h2 h3 h4 h5 h6 header hgroup li listing main menu nav ol p pre search section summary ul",
            kEndsInScope);
        add("applet caption html marquee object table td template th", kScope);
        add("address article aside blockquote center dd details dialog dir div dl dt fieldset figcaption figure "
            "footer form h1 h2 h3 h4 h5 h6 header hgroup hr li listing main menu nav ol p plaintext pre search section "
            "summary ul xmp",
            kEndsParagraph);
        add("address applet area article aside base basefont bgsound blockquote body br button caption center col "
            "colgroup dd details dialog dir div dl dt embed fieldset figcaption figure footer form frame frameset h1 "
            "h2 h3 h4 h5 h6 head header hgroup hr html iframe img input keygen li link listing main marquee menu meta "
            "nav noembed noframes noscript object ol p param plaintext pre script search section select source style "
            "summary table tbody td template textarea tfoot th thead title tr track ul wbr xmp",
            kSpecial);
        add("caption col colgroup tbody td tfoot th thead tr", kEndsInTable);
        add("address article aside base basefont bgsound blockquote body caption center col colgroup dd details "
            "dialog dir div dl dt fieldset figcaption figure footer form frame frameset h1 h2 h3 h4 h5 h6 head header "
            "hgroup hr html iframe li link listing main menu meta nav noembed noframes ol p param plaintext pre rb rp "
            "rt rtc script search section source style summary table tbody td template textarea tfoot th thead title "
            "tr track ul",
            kReopensNot);
        for (const auto& [names, priority] : {std::pair<std::string_view, std::int16_t>{"div", 150}, {"td th", 160},
                                              {"tr", 170}, {"thead tbody tfoot", 180}, {"table", 190},
                                              {"head body", 200}, {"html", 220}})
            for (std::size_t at = 0; at < names.size();) {
                const std::size_t end = std::min(names.find(' ', at), names.size());
                traits[names.substr(at, end - at)].endPriority = priority;
                at = end + 1;
            }
        return traits;
    }();
    const auto found = table.find(name);
    return found == table.end() ? Traits{} : found->second;
}

// "</" and then no letter opens a comment to a browser, up to the next ">" ("</ p>", "</>"), where libxml2 drops the
// "</" and reads on. Written "<!" (not "<!--"), it is read as any other markup declaration libxml2 does not know.
void declareBogusEndTag(xmlChar* at, std::ptrdiff_t available)
{
    if (available < 3 || at[0] != '<' || at[1] != '/' || std::isalpha(at[2]) != 0)
        return;
    at[1] = '!';
    if (at[2] == '-')
        at[2] = ' '; // not a comment's "<!--"
}

// Text read with its character references as the standard's tokenizer reads them (a textarea's, an option's, an
// attribute's value in inAttribute): the longest name of the table, and in an attribute no name without its semicolon
// before "=" or a letter or digit; numbers as a browser decodes them.
QByteArray decodedText(QByteArrayView raw, bool inAttribute)
{
    QByteArray out;
    out.reserve(raw.size());
    for (qsizetype at = 0; at < raw.size();) {
        const qsizetype amp = raw.indexOf('&', at);
        out += raw.sliced(at, (amp < 0 ? raw.size() : amp) - at);
        if (amp < 0)
            break;
        at = amp + 1;
        if (at < raw.size() && raw[at] == '#') {
            qsizetype p = at + 1;
            const bool hex = p < raw.size() && (raw[p] == 'x' || raw[p] == 'X');
            p += hex ? 1 : 0;
            const qsizetype digits = p;
            char32_t value = 0;
            const auto isDigit = [hex](char c) {
                return (hex ? std::isxdigit((unsigned char)c) : std::isdigit((unsigned char)c)) != 0;
            };
            for (; p < raw.size() && isDigit(raw[p]); ++p) {
                const int digit = raw[p] <= '9' ? raw[p] - '0' : (raw[p] | 0x20) - 'a' + 10;
                value = std::min<char32_t>(value * (hex ? 16 : 10) + char32_t(digit), 0x110000);
            }
            if (p == digits) {
                out += '&';
                continue;
            }
            at = p < raw.size() && raw[p] == ';' ? p + 1 : p;
            if (value >= 0x80 && value <= 0x9F) {
                out += fromC1((unsigned char)value);
                continue;
            }
            out += numberedCharacter(value);
            continue;
        }
        qsizetype end = at;
        while (end < raw.size() && end - at < kMaxReferenceName && std::isalnum((unsigned char)raw[end]) != 0)
            ++end;
        if (end < raw.size() && raw[end] == ';')
            ++end;
        bool decoded = false;
        for (qsizetype length = end - at; length > 0 && !decoded; --length) {
            const std::string_view key(raw.data() + at, std::size_t(length));
            const std::optional<std::string_view> characters = referenceCharacters(key);
            if (!characters)
                continue;
            const qsizetype after = at + length;
            if (inAttribute && key.back() != ';' && after < raw.size() &&
                (raw[after] == '=' || std::isalnum((unsigned char)raw[after]) != 0))
                break;
            out.append(characters->data(), qsizetype(characters->size()));
            at = after;
            decoded = true;
        }
        if (!decoded)
            out += '&';
    }
    return out;
}

// The attributes of a start tag's bytes (from its name on, up to its ">"): each name, lower case, and its value.
// Where the attribute that starts at at (neither a blank nor "/") stands in tag, as the standard's tokenizer reads it:
// its name runs to a blank, "/", ">" or "=" (but for its first character), its value to a blank or ">", or, quoted,
// to its quote.
struct AttributeSpan {
    qsizetype nameEnd = 0;
    qsizetype value = -1;   // where its value starts (past a quote), -1: it has none
    qsizetype valueEnd = 0; // where its value ends (at its closing quote)
    qsizetype end = 0;      // just past it
};
AttributeSpan attributeAt(QByteArrayView tag, qsizetype at)
{
    AttributeSpan span;
    for (++at; at < tag.size() && !isBlank(tag[at]) && tag[at] != '/' && tag[at] != '>' && tag[at] != '=';)
        ++at;
    span.nameEnd = span.end = at;
    qsizetype eq = at;
    while (eq < tag.size() && isBlank(tag[eq]))
        ++eq;
    if (eq >= tag.size() || tag[eq] != '=')
        return span;
    for (at = eq + 1; at < tag.size() && isBlank(tag[at]);)
        ++at;
    if (at < tag.size() && (tag[at] == '"' || tag[at] == '\'')) {
        const qsizetype close = tag.indexOf(tag[at], at + 1);
        span.value = at + 1;
        span.valueEnd = close < 0 ? tag.size() : close;
        span.end = close < 0 ? tag.size() : close + 1;
    } else {
        span.value = at;
        while (at < tag.size() && !isBlank(tag[at]) && tag[at] != '>')
            ++at;
        span.valueEnd = span.end = at;
    }
    return span;
}

std::vector<std::pair<QByteArray, QByteArray>> tagAttributes(QByteArrayView tag)
{
    std::vector<std::pair<QByteArray, QByteArray>> attributes;
    qsizetype at = 1;
    while (at < tag.size() && !isBlank(tag[at]) && tag[at] != '/' && tag[at] != '>')
        ++at; // the name
    while (at < tag.size() && tag[at] != '>') {
        if (isBlank(tag[at]) || tag[at] == '/') {
            ++at;
            continue;
        }
        const AttributeSpan span = attributeAt(tag, at);
        attributes.emplace_back(tag.sliced(at, span.nameEnd - at).toByteArray().toLower(),
                                span.value < 0 ? QByteArray()
                                               : decodedText(tag.sliced(span.value, span.valueEnd - span.value), true));
        at = span.end;
    }
    return attributes;
}

// White space collapsed and trimmed, as an option's label is shown.
QByteArray collapsed(QByteArrayView text)
{
    QByteArray out;
    bool space = false;
    for (const char c : text) {
        if (isBlank(c)) {
            space = !out.isEmpty();
            continue;
        }
        if (std::exchange(space, false))
            out += ' ';
        out += c;
    }
    return out;
}

// Where a start tag of this name ends at "/" or ">".
bool isTagEnd(QByteArrayView rest, qsizetype at)
{
    return at >= rest.size() || isBlank(rest[at]) || rest[at] == '/' || rest[at] == '>';
}
// Whether rest holds, at at, "<" (with end: "</") and then the name and the end of the tag's name.
bool tagAt(QByteArrayView rest, qsizetype at, std::string_view name, bool end)
{
    const qsizetype from = at + (end ? 2 : 1);
    if (from + qsizetype(name.size()) > rest.size() || rest[at] != '<' || (end && rest[at + 1] != '/'))
        return false;
    return rest.sliced(from, qsizetype(name.size())).compare(QByteArrayView(name.data(), qsizetype(name.size())),
                                                             Qt::CaseInsensitive) == 0 &&
           isTagEnd(rest, from + qsizetype(name.size()));
}

// Where a script ends to a browser: at "</script", but for one written inside "<!--" and "-->" in the script (an
// old way to hide it), where a "<script" opens a nested one, which its own "</script" ends.
qsizetype scriptEnd(QByteArrayView rest)
{
    enum { Data, Escaped, DoubleEscaped } state = Data;
    for (qsizetype at = 0; at < rest.size(); ++at) {
        if (rest[at] != '<' && rest[at] != '-')
            continue;
        if (state != Data && rest.sliced(at).startsWith("-->")) {
            state = Data;
        } else if (state == Data && rest.sliced(at).startsWith("<!--")) {
            state = Escaped;
            at += 1; // its dashes may begin a "-->"
        } else if (state == Escaped && tagAt(rest, at, "script", false)) {
            state = DoubleEscaped;
        } else if (tagAt(rest, at, "script", true)) {
            if (state != DoubleEscaped)
                return at;
            state = Escaped;
        }
    }
    return rest.size();
}

// Where the first "</script" at or after from stands in rest; -1: nowhere.
qsizetype scriptEndTag(QByteArrayView rest, qsizetype from)
{
    qsizetype end = rest.indexOf("</", from);
    while (end >= 0 && !tagAt(rest, end, "script", true))
        end = rest.indexOf("</", end + 2);
    return end;
}
// Whether a start or end tag begins at at ("<" or "</" and a letter).
bool isTagStart(QByteArrayView rest, qsizetype at)
{
    const qsizetype name = at + 1 < rest.size() && rest[at + 1] == '/' ? at + 2 : at + 1;
    return name < rest.size() && std::isalpha((unsigned char)rest[name]) != 0;
}
// Just past the ">" that ends the tag beginning at at, as the standard's tokenizer reads it: its name runs to a
// blank, "/" or ">", and a quoted value to its closing quote, ">" and "<" included.
qsizetype markupEnd(QByteArrayView rest, qsizetype at)
{
    qsizetype i = at + 1;
    while (i < rest.size() && !isBlank(rest[i]) && rest[i] != '>' && (rest[i] != '/' || i == at + 1))
        ++i;
    while (i < rest.size() && rest[i] != '>') {
        if (rest[i++] != '=')
            continue;
        while (i < rest.size() && isBlank(rest[i]))
            ++i;
        if (i < rest.size() && (rest[i] == '"' || rest[i] == '\'')) {
            const qsizetype close = rest.indexOf(rest[i], i + 1);
            if (close < 0)
                return rest.size();
            i = close + 1;
        }
    }
    return std::min(i + 1, rest.size());
}

// Just past the end of the comment that starts ("<!--") at at, as the standard's tokenizer reads it: "<!-->" and
// "<!--->" are whole, others end at "-->" or "--!>"; one left open, at the end of text.
qsizetype commentEnd(QByteArrayView text, qsizetype at)
{
    const QByteArrayView rest = text.sliced(at + 4);
    if (rest.startsWith('>'))
        return at + 5;
    if (rest.startsWith("->"))
        return at + 6;
    const qsizetype dashes = rest.indexOf("-->");
    const qsizetype bang = rest.indexOf("--!>");
    if (dashes < 0 && bang < 0)
        return text.size();
    return at + 4 + (bang < 0 || (dashes >= 0 && dashes < bang) ? dashes + 3 : bang + 4);
}

// Where a select whose content starts rest ends to a browser: at the start of another select (whose tag it takes), an
// input, a textarea, and, in a table (inTable), of a cell, row or table; past comments and scripts.
qsizetype selectEnd(QByteArrayView rest, bool inTable)
{
    // Whether a tag of one of names starts at at.
    const auto tagOf = [&](qsizetype at, std::string_view names, bool endTag) {
        for (std::size_t from = 0; from < names.size();) {
            const std::size_t to = std::min(names.find(' ', from), names.size());
            if (tagAt(rest, at, names.substr(from, to - from), endTag))
                return true;
            from = to + 1;
        }
        return false;
    };
    constexpr std::string_view kTableParts = "caption table tbody tfoot thead tr td th";
    qsizetype end = rest.size();
    for (qsizetype at = rest.indexOf('<'); at >= 0 && at < end; at = rest.indexOf('<', at + 1)) {
        if (rest.sliced(at).startsWith("<!--")) {
            const qsizetype comment = rest.indexOf("-->", at + 2); // "<!-->" is a whole comment
            if (comment < 0)
                break;
            at = comment + 2;
        } else if (tagAt(rest, at, "script", false)) {
            const qsizetype script = scriptEndTag(rest, at + 1);
            if (script < 0)
                break;
            at = script + 1;
        } else if (tagAt(rest, at, "select", false)) {
            // A select in a select ends it, and is no select of its own.
            end = markupEnd(rest, at);
        } else if (tagAt(rest, at, "select", true) || tagOf(at, "input keygen textarea", false) ||
                   (inTable && (tagOf(at, kTableParts, false) || tagOf(at, kTableParts, true)))) {
            end = at;
        } else if (isTagStart(rest, at)) {
            at = markupEnd(rest, at) - 1; // a "<" in its name or quoted values starts no tag
        }
    }
    return end;
}

// Where a template ends to a browser: at the end tag of its own, past the templates inside it.
qsizetype templateEnd(QByteArrayView rest)
{
    int depth = 0;
    for (qsizetype at = rest.indexOf('<'); at >= 0; at = rest.indexOf('<', at + 1)) {
        if (tagAt(rest, at, "template", false))
            ++depth;
        else if (tagAt(rest, at, "template", true) && depth-- == 0)
            return at;
    }
    return rest.size();
}

// Where the text of an element that holds text up to its end tag ends to a browser (rest: from its start tag's ">"
// on): a script's, a template's, plaintext's at the end, another's at its end tag; -1: of none such.
qsizetype rawTextEnd(QByteArrayView element, QByteArrayView rest)
{
    if (element.compare("script", Qt::CaseInsensitive) == 0)
        return scriptEnd(rest);
    if (element.compare("template", Qt::CaseInsensitive) == 0)
        return templateEnd(rest);
    if (element.compare("plaintext", Qt::CaseInsensitive) == 0)
        return rest.size();
    for (const std::string_view raw : {"style", "textarea", "title", "xmp", "iframe", "noembed", "noframes"})
        if (element.compare(QByteArrayView(raw.data(), qsizetype(raw.size())), Qt::CaseInsensitive) == 0) {
            for (qsizetype end = rest.indexOf("</"); end >= 0; end = rest.indexOf("</", end + 2))
                if (tagAt(rest, end, raw, true))
                    return end;
            return rest.size();
        }
    return -1;
}

// rawTextEnd() over one page's bytes, answered from what an earlier search found where that holds. In a drawing or
// formula the text of a textarea, an xmp or a template is markup, mended as libxml2 reads each start tag: without
// this, a page of thousands of them left open would search the rest of the page for every one.
class RawTextEnds {
public:
    qsizetype find(QByteArrayView element, QByteArrayView rest)
    {
        const char* const at = rest.data();
        const char* const end = rest.data() + rest.size();
        const bool nested = element.compare("template", Qt::CaseInsensitive) == 0;
        if (nested) {
            // One found in a template's search, up to its own end tag.
            const auto known = m_templates.find(at);
            if (known != m_templates.end() && known->second.bytesEnd == end)
                return known->second.end - at;
        } else if (element.compare("script", Qt::CaseInsensitive) != 0) {
            // Up to the first end tag of its name: the same for every start after the search's and before that tag.
            for (const Found& found : m_found)
                if (found.bytesEnd == end && found.from <= at && at <= found.end &&
                    element.compare(found.element, Qt::CaseInsensitive) == 0 &&
                    (found.end == end || tagAt(rest, found.end - at, found.element.data(), true)))
                    return found.end - at;
        }
        const qsizetype length = nested ? templateEnd(rest) : rawTextEnd(element, rest);
        if (length >= 0 && !nested && element.compare("script", Qt::CaseInsensitive) != 0) {
            const QByteArray name = element.toByteArray().toLower();
            const auto same = std::find_if(m_found.begin(), m_found.end(),
                                           [&](const Found& found) { return found.element == name; });
            const Found found{name, at, at + length, end};
            if (same == m_found.end())
                m_found.push_back(found);
            else
                *same = found;
        }
        return length;
    }

private:
    // Where a template ends to a browser, as templateEnd() finds it, and where each template inside it ends too.
    qsizetype templateEnd(QByteArrayView rest)
    {
        const char* const end = rest.data() + rest.size();
        std::vector<const char*> open; // the text of each template open inside, from its start tag's ">"
        for (qsizetype at = rest.indexOf('<'); at >= 0; at = rest.indexOf('<', at + 1)) {
            if (tagAt(rest, at, "template", false)) {
                // Known only where its start tag holds no "<": a search from its text would not see that one.
                const qsizetype text = markupEnd(rest, at);
                const qsizetype inside = rest.sliced(at + 1, text - at - 1).indexOf('<');
                open.push_back(inside < 0 ? rest.data() + text : nullptr);
            } else if (tagAt(rest, at, "template", true)) {
                if (open.empty())
                    return at;
                if (open.back() != nullptr)
                    m_templates[open.back()] = {rest.data() + at, end};
                open.pop_back();
            }
        }
        for (const char* const text : open)
            if (text != nullptr)
                m_templates[text] = {end, end};
        return rest.size();
    }

    struct Found {
        QByteArray element;   // in lower case
        const char* from;     // where the search started
        const char* end;      // its end tag, or the bytes' end
        const char* bytesEnd; // of the bytes searched
    };
    std::vector<Found> m_found; // the last search of each element's name
    struct Ended {
        const char* end;
        const char* bytesEnd;
    };
    std::unordered_map<const char*, Ended> m_templates;
};

// What a browser reads on past the end of markup, that start tags in markup opened: a select, or an element holding
// text up to its end tag (a script, style, textarea, template and the like), whose name is given (empty: none), the
// rest of markup its content; and tables, of which those left open are counted.
struct LeftOpen {
    QByteArrayView element;
    int tables = 0;
};
LeftOpen leftOpen(QByteArrayView markup, bool inTable)
{
    LeftOpen open;
    for (qsizetype at = markup.indexOf('<'); at >= 0 && at < markup.size(); at = markup.indexOf('<', at)) {
        const char next = at + 1 < markup.size() ? markup[at + 1] : '\0';
        if (markup.sliced(at).startsWith("<!--")) {
            at = commentEnd(markup, at);
        } else if (next == '!' || next == '?' || (next == '/' && !isTagStart(markup, at))) {
            const qsizetype end = markup.indexOf('>', at + 1);
            at = end < 0 ? markup.size() : end + 1;
        } else if (next == '/') {
            if (open.tables > 0 && tagAt(markup, at, "table", true))
                --open.tables;
            at = markupEnd(markup, at);
        } else if (std::isalpha((unsigned char)next) == 0) {
            ++at;
        } else {
            qsizetype name = at + 1;
            while (!isTagEnd(markup, name))
                ++name;
            const QByteArrayView element = markup.sliced(at + 1, name - at - 1);
            if (element.compare("table", Qt::CaseInsensitive) == 0)
                ++open.tables;
            at = markupEnd(markup, at);
            const QByteArrayView rest = markup.sliced(at);
            const qsizetype end = element.compare("select", Qt::CaseInsensitive) == 0
                                      ? selectEnd(rest, inTable || open.tables > 0)
                                      : rawTextEnd(element, rest);
            if (end >= rest.size()) {
                open.element = element;
                return open;
            }
            at += std::max<qsizetype>(end, 0);
        }
    }
    return open;
}

// Just past the end tag that ends the tables open at the start of text, from on (the text of scripts and the like
// passed over); the end of text when they never end.
qsizetype tablesEnd(QByteArrayView text, qsizetype from, int tables)
{
    for (qsizetype at = text.indexOf('<', from); at >= 0; at = text.indexOf('<', at)) {
        if (text.sliced(at).startsWith("<!--")) {
            at = commentEnd(text, at);
        } else if (tagAt(text, at, "table", true)) {
            at = markupEnd(text, at);
            if (--tables == 0)
                return at;
        } else if (isTagStart(text, at)) {
            const bool start = text[at + 1] != '/';
            qsizetype name = at + 1;
            while (!isTagEnd(text, name))
                ++name;
            const QByteArrayView element = text.sliced(at + 1, name - at - 1);
            tables += start && element.compare("table", Qt::CaseInsensitive) == 0 ? 1 : 0;
            at = markupEnd(text, at);
            if (start)
                at += std::max<qsizetype>(rawTextEnd(element, text.sliced(at)), 0);
        } else {
            ++at;
        }
    }
    return text.size();
}

// The attributes any part of the program reads of the page's tree (the rewriter, its tables and lists, and this
// reading), in order.
constexpr std::array<std::string_view, 27> kAttributesRead{
    "align", "alt",   "border", "checked",  "color",    "colspan", "dir",   "disabled", "encoding",
    "face",  "hidden", "href",  "id",       "label",    "multiple", "name", "open",     "reversed",
    "rowspan", "selected", "size", "start", "style",    "title",    "type", "valign",   "value"};
static_assert(std::is_sorted(kAttributesRead.begin(), kAttributesRead.end()));
// Attributes of a tag libxml2 is given whatever their names (see mendStartTags()).
constexpr int kMaxAttributes = 32;
constexpr qsizetype kMaxAttributeName = 100; // of a name libxml2 reads whole

// Whether libxml2 reads name, as a browser reads an attribute's name, as that name: it reads one up to the first
// character no name of HTML 4 holds, and at most kMaxAttributeName of them; what follows, it reads as other
// attributes.
bool libxmlReadsName(QByteArrayView name)
{
    if (name.isEmpty() || name.size() > kMaxAttributeName ||
        !(std::isalpha((unsigned char)name[0]) != 0 || name[0] == '_' || name[0] == ':' || name[0] == '.'))
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) { return isLibxmlNameCharacter((unsigned char)c); });
}

// Mends, in the bytes libxml2 is to read, the attributes of the start tag whose name ends at from (see
// mendStartTags()); answers where the tag ends: just past its ">", or the bytes' end. names: room for those kept.
qsizetype mendAttributes(char* bytes, qsizetype size, qsizetype from, std::vector<QByteArray>& names)
{
    names.clear();
    for (qsizetype at = from; at < size;) {
        const char c = bytes[at];
        if (c == '>')
            return at + 1;
        if (c == '/' && at + 1 < size && bytes[at + 1] == '>')
            return at + 2;
        if (isBlank(c) || c == '/') {
            // A "/" not before ">" parts attributes as a blank does, where libxml2 would read it and what follows
            // up to the next blank as an attribute of no name.
            bytes[at++] = ' ';
            continue;
        }
        const qsizetype start = at;
        const AttributeSpan span = attributeAt(QByteArrayView(bytes, size), at);
        at = span.end;
        const QByteArray name = QByteArray(bytes + start, span.nameEnd - start).toLower();
        const bool read = std::binary_search(kAttributesRead.begin(), kAttributesRead.end(),
                                             std::string_view(name.constData(), std::size_t(name.size())));
        if (!libxmlReadsName(name) || std::find(names.begin(), names.end(), name) != names.end() ||
            (names.size() >= std::size_t(kMaxAttributes) && !read))
            std::memset(bytes + start, ' ', std::size_t(at - start));
        else
            names.push_back(name);
    }
    return size;
}

// libxml2 reads an attribute's name up to the first character no name of HTML 4 holds (and kMaxAttributeName at
// most), and what follows as more attributes: "s#yle=\"x : Hidden\"" as s, then what follows the next blank (":"
// and "hidden"), which hides the element. And it compares each attribute of a tag with every one before it, so that
// one tag of forty thousand takes it seconds, with nothing told in between that could stop it. So before libxml2
// reads a page, each start tag of it (as the standard's tokenizer finds them: not in a comment, nor in a script's,
// style's, textarea's or title's text) is mended in the bytes libxml2 is given: blanked out are an attribute whose
// name libxml2 would not read as a browser does, one whose name an earlier one of the tag has (the first counts, to a
// browser and to libxml2), and, past the first kMaxAttributes of the tag, one whose name nothing reads. libxml2 then
// holds the attributes a browser reads, but for those no part of the program reads, and never one the page does not
// have.
void mendStartTags(char* const bytes, const qsizetype size, RawTextEnds* ends = nullptr)
{
    const QByteArrayView view(bytes, size);
    std::vector<QByteArray> names;
    for (qsizetype at = view.indexOf('<'); at >= 0 && at < size; at = view.indexOf('<', at)) {
        const char next = at + 1 < size ? bytes[at + 1] : '\0';
        if (view.sliced(at).startsWith("<!--")) {
            at = commentEnd(view, at);
        } else if (next == '?' && !(at + 2 < size && (std::isalpha((unsigned char)bytes[at + 2]) != 0 ||
                                                      bytes[at + 2] == '_' || bytes[at + 2] == ':' ||
                                                      (unsigned char)bytes[at + 2] >= 0x80))) {
            at += 2; // no processing instruction to libxml2, which reads on after "<?"
        } else if (next == '!' || next == '?' || (next == '/' && !isTagStart(view, at))) {
            const qsizetype end = view.indexOf('>', at + 1); // a comment to a browser
            at = end < 0 ? size : end + 1;
        } else if (next == '/') {
            const qsizetype end = view.indexOf('>', at + 2); // libxml2 ends an end tag at its first ">"
            at = end < 0 ? size : end + 1;
        } else if (std::isalpha((unsigned char)next) != 0) {
            qsizetype name = at + 1;
            while (!isTagEnd(view, name))
                ++name;
            const QByteArrayView element = view.sliced(at + 1, name - at - 1);
            at = mendAttributes(bytes, size, name, names);
            // The text these hold, up to their end tag, has no tags.
            const qsizetype text = ends ? ends->find(element, view.sliced(at)) : rawTextEnd(element, view.sliced(at));
            at += std::max<qsizetype>(text, 0);
        } else {
            ++at;
        }
    }
}

// Asks a reading's stop now and then: once every kAskEvery things libxml2 tells (a tag, a text, a comment, an error),
// each of which costs the same at any depth, so that little work goes by between two asks, and asking costs next to
// nothing beside the reading. Once it answers true, it is not asked again.
class Stop {
public:
    explicit Stop(const std::function<bool()>& ask) : m_ask(ask) {}
    Stop(const Stop&) = delete;
    Stop& operator=(const Stop&) = delete;

    // Whether the reading is to end, asking now and then: after things told, each of which costs about the same, or
    // weighs as many of them.
    bool due(unsigned weight = 1)
    {
        m_told += weight;
        if (m_told < kAskEvery)
            return m_stopped;
        m_told = 0;
        return asked();
    }
    // Whether the reading is to end, asking now.
    bool asked()
    {
        if (!m_stopped && m_ask && m_ask())
            m_stopped = true;
        return m_stopped;
    }
    bool stopped() const { return m_stopped; }

private:
    static constexpr unsigned kAskEvery = 256;
    const std::function<bool()>& m_ask;
    unsigned m_told = 0;
    bool m_stopped = false;
};

// libxml2 2.9 reads HTML 4, and where the HTML standard's tokenizer reads the same bytes otherwise, a page would show
// markup a browser hides, or lose text a browser shows. libxml2 tells each thing it reads to its handlers, where it
// stands in the bytes then; wrapped around its own tree-building handlers, these put the reading right as it goes.
class Reading {
public:
    // The markup a browser reads after "<!-->" or "<!--->", with the comment that libxml2 read instead, and the tables
    // open around it.
    struct HiddenMarkup {
        xmlNode* comment;
        QByteArray markup;
        int tables;
    };

    // bytes: what the parser is given to read; tables: those open around it (markup read apart from its page); stop:
    // asked now and then, which halts the parser once it answers true.
    Reading(htmlParserCtxtPtr context, QByteArrayView bytes, int tables, Stop& stop)
        : m_context(context), m_bytes(bytes), m_sax(*context->sax), m_outer(t_reading),
          m_outerError(xmlStructuredError), m_outerErrorContext(xmlStructuredErrorContext), m_stop(stop),
          m_tablesAround(tables)
    {
        m_outranking.fill(-1);
        m_lastTables = tables;
        t_reading = this;
        // What libxml2 drops with no more than an error (an end tag it ignores, a number reference it cannot
        // decode) is put right where it reports it.
        xmlSetStructuredErrorFunc(nullptr, [](void*, xmlErrorPtr error) {
            if (t_reading && error) {
                t_reading->error(*error);
                // libxml2 says an end tag ends nothing once it has searched all the elements open for it (at the
                // start of a drawing's script, where the reading does not pass it over): as much work as a tag
                // of every kSearchedPerTold of them.
                const bool searched = error->code == XML_ERR_TAG_NAME_MISMATCH && error->message &&
                                      std::string_view(error->message).starts_with("Unexpected end tag");
                t_reading->told(searched ? 1 + unsigned(t_reading->m_context->nameNr) / kSearchedPerTold : 1);
            }
        });
        xmlSAXHandler& sax = *context->sax;
        sax.characters = [](void*, const xmlChar* text, int length) {
            Reading& reading = *t_reading;
            if (reading.m_halted)
                return;
            reading.toldOther();
            const xmlChar* const next = reading.characters(text, length);
            reading.seen();
            reading.seenLastCharacter(text, length);
            reading.passOver(next);
            reading.told();
        };
        sax.comment = &Reading::comment;
        sax.startElement = [](void* ctx, const xmlChar* name, const xmlChar** attributes) {
            Reading& reading = *t_reading;
            if (reading.m_halted) {
                reading.m_sax.startElement(ctx, name, attributes);
                return;
            }
            reading.toldOther();
            reading.startElement(ctx, name, attributes);
            reading.seen();
            // Its ">" (or "/>"), where libxml2 stands, is read too.
            const xmlParserInputPtr input = reading.m_context->input;
            if (input && input->cur && input->cur < input->end) {
                const int close = *input->cur == '>' ? 1 : *input->cur == '/' && input->cur[1] == '>' ? 2 : 0;
                reading.seenUpTo(input->cur + close);
                // The elements libxml2 adds (html, head, body, a paragraph around text) have names of its own, not of
                // the page's; it adds them before it reads the tag's attributes.
                if (xmlDictOwns(reading.m_context->dict, name) == 1) {
                    // One that libxml2 ends right away (written "<x/>", or empty in HTML 4) is still open here:
                    // what follows is looked at once it has ended.
                    if (close == 2 || reading.endsAtOnce())
                        reading.m_endsAtOnce = reading.m_context->nameNr;
                    else if (close == 1)
                        reading.passOver(input->cur + 1);
                }
            }
            reading.told();
        };
        sax.endElement = [](void* ctx, const xmlChar* name) {
            Reading& reading = *t_reading;
            if (reading.m_halted) {
                reading.m_sax.endElement(ctx, name);
                return;
            }
            // The element ended is the last libxml2 holds open.
            const int count = reading.m_context->nameNr;
            reading.keepStep(count);
            reading.ending(name);
            reading.blockEnding(name);
            reading.keepStep(count - 1);
            reading.m_sax.endElement(ctx, name);
            // Elements closed at the page's end are not read there: the place of the last thing read stays.
            const xmlParserInputPtr input = reading.m_context->input;
            if (input && input->cur < input->end) {
                reading.m_lastNode = reading.m_context->node;
                reading.m_lastTables = reading.tablesOpen();
                reading.endBogusEndTag();
                // Once libxml2 has ended all that an end tag or a tag it ends at once ends, it reads on where it
                // stands; while it ends others on the way, what they leave open is not yet known.
                const bool last =
                    std::exchange(reading.m_endsAtOnce, -1) == count ||
                    (!reading.m_closing.isEmpty() && xmlStrEqual(name, BAD_CAST reading.m_closing.constData()));
                if (last && input->cur > input->base && input->cur[-1] == '>') {
                    reading.m_closing.clear();
                    reading.passOver(input->cur, count - 1 + reading.reopenBlocks(count));
                } else if (reading.offsetOf(input->cur) == reading.m_nextAt) {
                    // Ended by the tag libxml2 is about to read (a paragraph by a body), which may be passed over
                    // once libxml2 has ended all that it ends.
                    reading.passOver(input->cur, count - 1);
                }
            }
            reading.told();
        };
        sax.cdataBlock = [](void* ctx, const xmlChar* text, int length) {
            if (t_reading->m_halted)
                return;
            t_reading->toldOther();
            t_reading->m_sax.cdataBlock(ctx, text, length);
            t_reading->seen();
            t_reading->told();
        };
        sax.ignorableWhitespace = [](void* ctx, const xmlChar* text, int length) {
            if (t_reading->m_halted)
                return;
            t_reading->toldOther();
            t_reading->m_sax.ignorableWhitespace(ctx, text, length);
            t_reading->seen();
            t_reading->told();
        };
        sax.processingInstruction = [](void* ctx, const xmlChar* target, const xmlChar* data) {
            if (t_reading->m_halted)
                return;
            t_reading->toldOther();
            t_reading->m_sax.processingInstruction(ctx, target, data);
            t_reading->seen();
            t_reading->passOver(t_reading->m_context->input->cur);
            t_reading->told();
        };
        sax.internalSubset = [](void* ctx, const xmlChar* name, const xmlChar* externalId, const xmlChar* systemId) {
            if (t_reading->m_halted)
                return;
            t_reading->toldOther();
            t_reading->m_sax.internalSubset(ctx, name, externalId, systemId);
            t_reading->endDoctype();
            t_reading->seen();
            t_reading->told();
        };
    }
    ~Reading()
    {
        t_reading = m_outer;
        xmlSetStructuredErrorFunc(m_outerErrorContext, m_outerError);
    }
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;

    const std::vector<HiddenMarkup>& hiddenMarkup() const { return m_hidden; }
    // Text before the first element when no text came after it.
    const QByteArray& textLeft() const { return m_text; }
    // Where the parser stood at the last thing it read and told (elements it closes at the page's end are not such):
    // everything before it has been read.
    qsizetype lastSeen() const { return m_lastSeen; }
    // The element what it read next would have stood in (none before the first), and the tables open around it.
    xmlNode* lastNode() const { return m_lastNode; }
    int lastTables() const { return m_lastTables; }

private:
    // Answers where libxml2 reads next.
    const xmlChar* characters(const xmlChar* text, int length)
    {
        Reading& reading = *this;
        xmlParserInputPtr input = reading.m_context->input;
        if (!reading.m_decodedName.isEmpty()) {
            // The name of a reference just decoded, which libxml2 tells as text next.
            const QByteArray name = std::exchange(reading.m_decodedName, QByteArray());
            if (QByteArrayView(text, length).startsWith(name)) {
                text += name.size();
                length -= int(name.size());
                if (length == 0)
                    return input->cur;
            }
        }
        if (length == 1 && text[0] == '&' && reading.decodeReference())
            return input->cur;
        if (reading.redecodeReference(text, length))
            return input->cur;
        const xmlChar* const start = input->cur - length;
        if (length == 2 && text[0] == 0xC2 && text[1] >= 0x80 && text[1] <= 0x9F && start >= input->base &&
            std::memcmp(start, text, std::size_t(length)) != 0) {
            // A reference to a C1 control, which libxml2 decodes as the control ("&#x80;").
            const QByteArray character = fromC1(text[1]);
            reading.addText(reinterpret_cast<const xmlChar*>(character.constData()), int(character.size()));
        } else if (length == 1 && text[0] == '<' && input->cur < input->end && input->cur[0] == '<' && input->cur[1] == '!') {
            // A "<" that libxml2 keeps as text where "<!" opens neither a comment nor a doctype (a word processor's
            // "<![if !supportLists]>"): the standard reads a comment up to the next ">". libxml2 steps over the
            // character it stands on next, here that ">" (or the end).
            const auto* from = input->cur + 2;
            const auto* close = static_cast<const xmlChar*>(std::memchr(from, '>', std::size_t(input->end - from)));
            // Markup that the reading wrote so (see passOver()) ends where libxml2 would have passed over it,
            // and what it makes of the page is made there.
            const bool ours = m_passedOver.at == offsetOf(input->cur);
            if (ours)
                close = input->base + (m_passedOver.end - qsizetype(input->consumed));
            input->cur = close ? close : input->end;
            seenUpTo(close ? close + 1 : input->end);
            if (ours)
                passedOver(std::exchange(m_passedOver, PassedOver{}));
            return close ? close + 1 : input->end;
        } else {
            reading.addText(text, length);
            // A "<" that is no tag is told where libxml2 stands on it. What follows may be "</" and no letter
            // ("<</<!--x>"), which the reading puts right only after what libxml2 read next.
            if (length == 1 && text[0] == '<' && input->cur < input->end && *input->cur == '<') {
                seenUpTo(input->cur + 1);
                if (writable())
                    declareBogusEndTag(const_cast<xmlChar*>(input->cur) + 1, input->end - (input->cur + 1));
                // (Whether an end tag that follows is read as one, or as this "<" and text, as after a doctype, is
                // not known here.)
                return input->cur[1] == '/' ? nullptr : input->cur + 1;
            }
        }
        return input->cur;
    }

    void addText(const xmlChar* text, int length)
    {
        if (!m_context->node) {
            // Text before the page's first element, which libxml2's tree builder has no place for yet.
            m_text.append(reinterpret_cast<const char*>(text), length);
            return;
        }
        flushText();
        // Most text stands where no mark is to be opened again: it is searched for a character that is no blank only
        // where one is.
        if (reopensActive() && std::any_of(text, text + length, [](xmlChar c) { return !isBlank(char(c)); }))
            reopenActive();
        m_sax.characters(m_context, text, length);
    }

    static void comment(void* ctx, const xmlChar* value)
    {
        Reading& reading = *t_reading;
        if (reading.m_halted)
            return;
        reading.toldOther();
        reading.m_sax.comment(ctx, value);
        reading.seen();
        reading.hideMarkup(value);
        reading.passOver(reading.m_context->input->cur);
        reading.told();
    }

    // "<!-->" and "<!--->" are whole, empty comments to the standard, where libxml2 reads on to the next "-->": what
    // it read is markup a browser shows, that "-->" as text included.
    void hideMarkup(const xmlChar* value)
    {
        std::string_view text(reinterpret_cast<const char*>(value));
        if (!text.starts_with('>') && !text.starts_with("->"))
            return;
        xmlNode* const comment =
            m_context->node ? m_context->node->last : m_context->myDoc ? m_context->myDoc->last : nullptr;
        if (!comment || comment->type != XML_COMMENT_NODE)
            return;
        const xmlParserInputPtr input = m_context->input;
        const bool bang = input->cur - input->base >= 4 && std::memcmp(input->cur - 4, "--!>", 4) == 0;
        // libxml2 leaves out of a comment's text the controls XML does not allow, which a browser reads: the text is
        // the page's, found before the comment's end by what libxml2 kept of it.
        const xmlChar* const end = input->cur - (bang ? 4 : 3);
        const xmlChar* start = end;
        std::size_t kept = text.size();
        const auto dropped = [](xmlChar c) { return c < 0x20 && c != '\t' && c != '\n' && c != '\r'; };
        while (start > input->base && (kept > 0 || dropped(start[-1]))) {
            if (kept > 0 && start[-1] == xmlChar(text[kept - 1]))
                --kept;
            else if (!dropped(start[-1]))
                break;
            --start;
        }
        if (kept == 0 && start - input->base >= 4 && std::memcmp(start - 4, "<!--", 4) == 0)
            text = std::string_view(reinterpret_cast<const char*>(start), std::size_t(end - start));
        const std::size_t skip = text.starts_with('>') ? 1 : text.starts_with("->") ? 2 : 0;
        if (skip == 0)
            return;
        QByteArray markup(text.data() + skip, qsizetype(text.size() - skip));
        markup += bang ? "--!>" : "-->";
        keepStep(m_context->nameNr);
        // A select, script, textarea or the like that the markup opens and leaves open goes on past libxml2's "-->"
        // to a browser, up to its own end: that much of the page is the markup's too, and libxml2 reads on after it.
        // So do the tables it leaves open, in which a select ends at a cell.
        const LeftOpen open = leftOpen(markup, tablesOpen() > 0);
        if ((!open.element.isEmpty() || open.tables > 0) && input->cur < input->end) {
            const QByteArrayView after(input->cur, input->end - input->cur);
            qsizetype end = 0;
            if (open.element.compare("select", Qt::CaseInsensitive) == 0)
                end = selectEnd(after, tablesOpen() > 0 || open.tables > 0);
            else if (!open.element.isEmpty())
                end = std::max<qsizetype>(rawTextEnd(open.element, after), 0);
            if (open.tables > 0)
                end = tablesEnd(after, end, open.tables);
            markup += after.first(end);
            input->cur += end;
            seenUpTo(input->cur);
        }
        m_hidden.push_back(HiddenMarkup{comment, std::move(markup), tablesOpen()});
    }

    // libxml2 knows the references of HTML 4 with their semicolon; a name it does not know, it tells as "&" and then
    // the name as text. A browser decodes every name of the standard's table, and the legacy ones without their
    // semicolon, taking the longest name that the text starts with ("&notit" is "¬it", "&copy 2024" is "© 2024").
    bool decodeReference()
    {
        const xmlParserInputPtr input = m_context->input;
        // libxml2 stands after the name, before a semicolon it did not take; or, at the page's end, right after the
        // "&", and tells the name with the text after it next.
        // The name libxml2 read may go on past the standard's, with characters such as ":" and "-".
        const xmlChar* amp = input->cur;
        while (amp > input->base && amp[-1] != '&' && input->cur - amp < kMaxName && amp[-1] > ' ' &&
               amp[-1] != '<' && amp[-1] != '>' && amp[-1] != ';')
            --amp;
        if (amp == input->base || amp[-1] != '&' || std::isalpha(*amp) == 0)
            return false;
        const bool before = amp == input->cur;
        const xmlChar* end = amp;
        while (end < input->end && end - amp < kMaxReferenceName && std::isalnum(*end) != 0 && (before || end < input->cur))
            ++end;
        const std::string_view name(reinterpret_cast<const char*>(amp),
                                    std::size_t(end - amp) + (end < input->end && *end == ';' ? 1 : 0));
        for (std::size_t length = name.size(); length > 0; --length) {
            const std::string_view key = name.substr(0, length);
            const std::optional<std::string_view> characters = referenceCharacters(key);
            if (!characters)
                continue;
            reopenActive();
            m_sax.characters(m_context, reinterpret_cast<const xmlChar*>(characters->data()), int(characters->size()));
            if (before) {
                m_decodedName = QByteArray(key.data(), qsizetype(length));
                return true;
            }
            const std::size_t named = std::size_t(input->cur - amp);
            if (length < named) // the rest of the name is text
                m_sax.characters(m_context, amp + length, int(named - length));
            m_decodedName = QByteArray(reinterpret_cast<const char*>(amp), qsizetype(named));
            if (length > named)
                ++input->cur; // the semicolon
            return true;
        }
        return false;
    }

    // libxml2 decodes the names of HTML 4 itself, where it stands right after the semicolon; two of them (&lang; and
    // &rang;) as other characters than a browser does. What a browser reads instead, if the text told is such.
    bool redecodeReference(const xmlChar* text, int length)
    {
        const xmlParserInputPtr input = m_context->input;
        const xmlChar* amp = input->cur - 1;
        // (A "<" told as text where libxml2 stands on it comes after no reference.)
        if (amp <= input->base || *amp != ';' ||
            (input->end - input->cur >= length && std::memcmp(input->cur, text, std::size_t(length)) == 0))
            return false;
        while (amp > input->base && amp[-1] != '&' && input->cur - amp < kMaxReferenceName && std::isalnum(amp[-1]) != 0)
            --amp;
        if (amp == input->base || amp[-1] != '&')
            return false;
        const std::optional<std::string_view> characters =
            referenceCharacters(std::string_view(reinterpret_cast<const char*>(amp), std::size_t(input->cur - amp)));
        if (!characters || *characters == std::string_view(reinterpret_cast<const char*>(text), std::size_t(length)))
            return false;
        addText(reinterpret_cast<const xmlChar*>(characters->data()), int(characters->size()));
        seen();
        return true;
    }

    // Text before the first element, put before the next text libxml2 reads (in the paragraph it opens for that).
    void flushText()
    {
        if (m_text.isEmpty())
            return;
        m_sax.characters(m_context, reinterpret_cast<const xmlChar*>(m_text.constData()), int(m_text.size()));
        m_text.clear();
    }

    // Corrections that write into the page are made in libxml2's copy of it (never in the caller's bytes).
    bool writable() const
    {
        const xmlParserInputPtr input = m_context->input;
        return input && input->cur && input->cur < input->end &&
               (input->base < reinterpret_cast<const xmlChar*>(m_bytes.data()) ||
                input->base >= reinterpret_cast<const xmlChar*>(m_bytes.data() + m_bytes.size()));
    }

    void startElement(void* ctx, const xmlChar* name, const xmlChar** attributes)
    {
        // A NUL in an attribute's value is the replacement character to a browser.
        std::vector<QByteArray> values;
        std::vector<const xmlChar*> replaced;
        for (const xmlChar** a = attributes; a && a[0]; a += 2) {
            if (!a[1] || !std::strstr(reinterpret_cast<const char*>(a[1]), kNulMark))
                continue;
            replaced.assign(attributes, a);
            std::size_t count = 0;
            for (const xmlChar** b = a; b[0]; b += 2)
                ++count;
            values.reserve(count);
            for (const xmlChar** b = a; b[0]; b += 2) {
                QByteArray value(b[1] ? reinterpret_cast<const char*>(b[1]) : "");
                values.push_back(value.replace(kNulMark, "\xEF\xBF\xBD"));
                replaced.push_back(b[0]);
                replaced.push_back(b[1] ? reinterpret_cast<const xmlChar*>(values.back().constData()) : nullptr);
            }
            replaced.push_back(nullptr);
            replaced.push_back(nullptr);
            attributes = replaced.data();
            break;
        }
        // libxml2 reads a tag's name up to the first character no name of HTML 4 holds, a browser up to a blank,
        // "/" or ">": what the browser reads is some element it does not know, and it shows what that holds.
        // The name read is this tag's only where it goes on from libxml2's by the one character renameTag() took:
        // libxml2 lets a misplaced html, head or body tag go by without starting it, and the name read of it is no
        // later tag's (a title after "<htmlÿ>" in the body is a title still).
        const QByteArray tagName = std::exchange(m_tagName, QByteArray());
        const auto libxmlsName = QByteArrayView(reinterpret_cast<const char*>(name));
        const xmlChar* element = name;
        if (tagName.size() == libxmlsName.size() + 1 && tagName.startsWith(libxmlsName)) {
            // libxml2 reads on in the element as in one it does not know (not as a script's or style's text).
            element = xmlDictLookup(m_context->dict, reinterpret_cast<const xmlChar*>(tagName.constData()),
                                    int(tagName.size()));
            if (!element)
                element = name;
            else if (m_context->nameNr > 0 && m_context->nameTab[m_context->nameNr - 1] == m_context->name &&
                     xmlStrEqual(m_context->name, name))
                m_context->name = m_context->nameTab[m_context->nameNr - 1] = element;
        }
        const std::string_view browserName(reinterpret_cast<const char*>(element));
        const Traits traits = traitsOf(browserName);
        beforeElement(browserName, traits, attributes);
        m_sax.startElement(ctx, element, attributes);
        // libxml2 has put the element on its stack of names.
        const int count = m_context->nameNr;
        if (count <= 0)
            return;
        keepStep(count - 1);
        const Content around = m_open.empty() ? Content::Html : m_open.back().content;
        Content content = Content::Html;
        bool html = true; // an element of HTML to a browser
        if (readsHtml(around, browserName, traits)) {
            content = browserName == "svg" ? Content::Svg : browserName == "math" ? Content::MathMl : Content::Html;
        } else if (endsForeign(browserName, traits, attributes)) {
            breakOut();
        } else {
            html = false;
            content = foreignContent(around, browserName, traits, attributes);
        }
        const xmlChar* const held = m_context->nameTab[count - 1];
        push(held, held == element ? traits : traitsOf(reinterpret_cast<const char*>(held)), content,
             browserName == "table");
        // In a drawing or formula, these are elements as any other.
        if (html && tagName.isEmpty() && (traits.flags & kRawText) != 0)
            readRawText(name);
        else if (html && tagName.isEmpty() && browserName == "select")
            endSelect();
        else if (!html && tagName.isEmpty() && (traits.flags & kRawText) != 0)
            mendForeignText(browserName, traits);
    }

    // In a drawing or formula, libxml2 reads as markup what mendStartTags() took for the text of a title, textarea
    // and the like (of a script, what follows its first end tag): the start tags there are mended now.
    void mendForeignText(std::string_view element, Traits traits)
    {
        const xmlParserInputPtr input = m_context->input;
        if (!writable())
            return;
        const qsizetype close = *input->cur == '>' ? 1 : input->cur[0] == '/' && input->cur[1] == '>' ? 2 : 0;
        if (close == 0)
            return;
        auto* const text = const_cast<xmlChar*>(input->cur) + close;
        const QByteArrayView rest(text, input->end - text);
        const qsizetype end = m_rawTextEnds.find(QByteArrayView(element.data(), qsizetype(element.size())), rest);
        qsizetype from = 0;
        if ((traits.flags & kLibxmlText) != 0 && close == 1) // (one written "<x/>" libxml2 has ended)
            from = element == "script" ? scriptEndTag(rest, 0) : end;
        if (from < 0 || from >= end)
            return;
        mendStartTags(reinterpret_cast<char*>(text) + from, end - from, &m_rawTextEnds);
    }

    // How a browser reads the start tags in an element: as HTML, or as the elements of a drawing (SVG) or formula
    // (MathML). In some parts of these, it reads HTML again: a formula's text (mi, mo, mn, ms, mtext), where
    // mglyph and malignmark stay the formula's; and a drawing's foreignObject, desc and title, and a formula's
    // annotation of HTML (annotation-xml, of an HTML encoding), where everything is. In another annotation, an svg
    // starts a drawing.
    enum class Content : std::uint8_t { Html, Svg, MathMl, MathText, HtmlPart, Annotation };

    static bool isForeign(Content content)
    {
        return content == Content::Svg || content == Content::MathMl || content == Content::Annotation;
    }

    static bool readsHtml(Content around, std::string_view name, Traits traits)
    {
        switch (around) {
        case Content::Html:
        case Content::HtmlPart:
            return true;
        case Content::MathText:
            return (traits.flags & kMathGlyph) == 0;
        case Content::Annotation:
            return name == "svg";
        case Content::Svg:
        case Content::MathMl:
            break;
        }
        return false;
    }

    // Whether a start tag ends the drawings and formulas it stands in to a browser (the HTML standard's rules for
    // foreign content), which libxml2 holds open around the rest of the page: elements of HTML, and a font of
    // colour, face or size, written in the markup a drawing or formula was left open before.
    static bool endsForeign(std::string_view name, Traits traits, const xmlChar** attributes)
    {
        if ((traits.flags & kEndsForeign) != 0)
            return true;
        if (name != "font")
            return false;
        for (const xmlChar** a = attributes; a && a[0]; a += 2)
            if (xmlStrEqual(a[0], BAD_CAST "color") || xmlStrEqual(a[0], BAD_CAST "face") ||
                xmlStrEqual(a[0], BAD_CAST "size"))
                return true;
        return false;
    }

    // How a browser reads the start tags in an element of a drawing or formula, started where around holds.
    static Content foreignContent(Content around, std::string_view name, Traits traits, const xmlChar** attributes)
    {
        if (around == Content::Svg)
            return (traits.flags & kSvgHtmlPart) != 0 ? Content::HtmlPart : Content::Svg;
        if ((traits.flags & kMathText) != 0)
            return Content::MathText;
        if (name != "annotation-xml")
            return Content::MathMl;
        for (const xmlChar** a = attributes; a && a[0]; a += 2)
            if (xmlStrEqual(a[0], BAD_CAST "encoding") && a[1] &&
                (xmlStrcasecmp(a[1], BAD_CAST "text/html") == 0 ||
                 xmlStrcasecmp(a[1], BAD_CAST "application/xhtml+xml") == 0))
                return Content::HtmlPart;
        return Content::Annotation;
    }

    // A browser ends the drawings and formulas that the element started last stands in, up to the nearest element
    // of HTML or HTML part of one, where libxml2 holds them open: what they hold from now on is read as what that
    // one holds. Each element is ended once, so this costs the same at any depth.
    void breakOut()
    {
        const std::size_t from = foreignFrom();
        const Content content = from > 0 ? m_open[from - 1].content : Content::Html;
        for (std::size_t i = from; i < m_open.size(); ++i)
            m_open[i].content = content;
    }

    // libxml2's priorities of end tags: one ends the elements above the topmost of its name only if none of them has
    // a higher priority than its own (Traits::endPriority).
    static constexpr std::array<int, 7> kPriorities{100, 150, 160, 170, 180, 190, 200};

    // What a tag needs to know of an element libxml2 holds open, kept with the element as a browser's tree builder
    // keeps its stack, so that a tag costs the same at any depth: each element's is found from the one around it,
    // never by walking up the tree.
    struct Open {
        std::string_view name; // as libxml2 holds it
        Content content;       // of the start tags in it (of one a browser has ended, those of the one it went back to)
        int tables;            // open around what it holds, itself included
        int sameName;          // the element of the same name open below it, -1: none
        std::uint32_t flags;   // its Traits'
        bool outranks;         // whether its end tag's priority is above the default
        bool endsMarks;        // whether the marks it ended end with it (a marker of the standard's)
        std::uint32_t order;   // of the page's start tags, its (of a mark opened again, that of the one it stands for)
        std::size_t reopenFrom; // the marks of m_active from this one on are opened again in it (reopenActive())
        int scope;              // the element that bounds the scope of what it holds, at or below it; -1: none
        const xmlNode* node;    // in libxml2's tree
        int tableContext;       // the part of a table's structure (table, row group, row) or cell around it, at or
                                // below it, that is nearest; -1: none
    };

    // Puts an element that libxml2 has put on its stack of names on this one. order: of a mark opened again, that of
    // the one it stands for.
    void push(const xmlChar* name, Traits traits, Content content, bool table, std::uint32_t order = 0)
    {
        const std::string_view n(reinterpret_cast<const char*>(name));
        const int at = int(m_open.size());
        const auto [entry, added] = m_topmost.try_emplace(n, at);
        const int below = added ? -1 : std::exchange(entry->second, at);
        const int priority = traits.endPriority;
        // A cell or caption is a marker, and bounds a scope, and a row or row group is of a table's structure, in a
        // table only; a browser ignores their start tags elsewhere.
        const bool ignored = tablesOpen() == 0 && (n == "td" || n == "th" || n == "caption" ||
                                                   (n != "table" && (traits.flags & kTablePart) != 0));
        const bool marker = (traits.flags & kMarker) != 0 && !ignored;
        const bool tablePart = (traits.flags & kTablePart) != 0 && !ignored;
        const std::size_t reopenFrom = marker || tablePart ? m_active.size()
                                       : m_open.empty()    ? 0
                                                           : m_open.back().reopenFrom;
        // A drawing's or formula's parts a browser reads HTML in bound a scope too.
        const bool scope = ((traits.flags & kScope) != 0 && !ignored) || content == Content::HtmlPart ||
                           content == Content::MathText || content == Content::Annotation;
        m_open.push_back(Open{n, content, tablesOpen() + (table ? 1 : 0), below, traits.flags,
                              priority > kDefaultPriority, marker, order != 0 ? order : ++m_order, reopenFrom,
                              scope ? at : m_open.empty() ? -1 : m_open.back().scope, m_context->node,
                              tablePart || (marker && n != "template" && n != "object" && n != "applet" &&
                                            n != "marquee")
                                  ? at
                              : m_open.empty() ? -1
                                               : m_open.back().tableContext});
        if (priority > kDefaultPriority) {
            m_outranked.push_back(m_outranking);
            for (std::size_t i = 0; i < kPriorities.size(); ++i)
                if (kPriorities[i] < priority)
                    m_outranking[i] = at;
        }
    }

    // Takes the elements libxml2 has ended off this stack, down to count of them. libxml2 ends some without a word
    // (a tag left without its ">"); the next thing it tells finds them gone from its own stack.
    void keepStep(int count)
    {
        while (int(m_open.size()) > std::max(count, 0)) {
            const Open& open = m_open.back();
            if (open.sameName < 0)
                m_topmost.erase(open.name);
            else
                m_topmost[open.name] = open.sameName;
            if (open.outranks) {
                m_outranking = m_outranked.back();
                m_outranked.pop_back();
            }
            if (open.endsMarks)
                m_active.resize(std::min(m_active.size(), open.reopenFrom));
            m_open.pop_back();
        }
    }

    // The tables open around what libxml2 reads now, as this stack has it.
    int tablesOpen() const { return m_open.empty() ? m_tablesAround : m_open.back().tables; }

    // Of the elements open of that name, the topmost's place on this stack; -1: none is open.
    int topmost(std::string_view name) const
    {
        const auto found = m_topmost.find(name);
        return found == m_topmost.end() ? -1 : found->second;
    }

    // Where the drawings and formulas open last, up to the nearest element of HTML or HTML part of one, start on this
    // stack (its size: none is open last).
    std::size_t foreignFrom() const
    {
        std::size_t from = m_open.size();
        while (from > 0 && isForeign(m_open[from - 1].content))
            --from;
        return from;
    }

    // A mark (b, i, s, u, tt, small, big, font, a and the like) that libxml2 ended where a browser keeps it active: at
    // a start tag that libxml2, reading HTML 4, ends it at ("<b><p>" ends the b), or at the end of an element around it
    // ("<p><b>x</p>"). A browser opens an equal element again where the page goes on, before text or an inline
    // element, and so the reading does (reopenActive()): what the mark wraps as a browser reads it stands in it, or
    // in its copy. It holds what the view reads of the mark (whether it is hidden, its style's meaning, its direction,
    // a link's address, a font's look), so that a copy costs little however long the page's attributes.
    struct Active {
        const xmlChar* name; // as libxml2 holds it
        std::uint32_t order; // of its start tag among the page's
        std::vector<std::pair<QByteArray, QByteArray>> attributes;
        QByteArray key; // its name and attributes: equal marks, equal keys
    };

    // Whether libxml2 ends the mark it holds open last at a tag of the page's that a browser does not end it at.
    // libxml2 ends it so (through its own handler) at the end tag of its name it has read last, standing right after
    // that tag's ">"; one end tag ends one element, and another libxml2 ends where it stands is ended by a start tag.
    bool endsBrowserKeeps(const xmlChar* name)
    {
        const xmlParserInputPtr input = m_context->input;
        if (!input || !input->cur || !input->base || input->cur >= input->end)
            return false; // the page's end, where nothing comes after it
        const xmlChar* const cur = input->cur;
        const qsizetype at = offsetOf(cur);
        if (cur <= input->base || cur[-1] != '>' || at == m_ownEndTagAt)
            return true;
        // libxml2 ends all the marks it ends here at once: the names of the end tags before it are found once.
        if (at != m_endTagsAt) {
            m_endTagsAt = at;
            m_endTagNames.clear();
            for (const xmlChar* p = cur - 2; p > input->base && cur - p < kMaxTagLookBack && *p != '>'; --p) {
                if (*p != '/' || p[-1] != '<')
                    continue;
                const xmlChar* end = p + 1;
                while (end < cur - 1 && isLibxmlNameCharacter(*end))
                    ++end;
                if (end > p + 1)
                    m_endTagNames.insert(QByteArray(reinterpret_cast<const char*>(p + 1), end - p - 1).toLower());
            }
        }
        if (!m_endTagNames.contains(QByteArray(reinterpret_cast<const char*>(name)).toLower()))
            return true;
        m_ownEndTagAt = at;
        return false;
    }

    // libxml2 is about to end the element it holds open last (of that name): a mark it ends where a browser keeps it
    // active is kept (see Active).
    void ending(const xmlChar* name)
    {
        if (m_open.empty() || m_open.size() != std::size_t(m_context->nameNr))
            return;
        const Open& open = m_open.back();
        const xmlNode* const node = m_context->node;
        if ((open.flags & kFormatting) == 0 || !node || node->type != XML_ELEMENT_NODE || !xmlStrEqual(node->name, name) ||
            !endsBrowserKeeps(name))
            return;
        Active active{reinterpret_cast<const xmlChar*>(open.name.data()), open.order, activeAttributes(node), {}};
        active.key = QByteArray(open.name.data(), qsizetype(open.name.size()));
        for (const auto& [attribute, value] : active.attributes)
            active.key += '\0' + attribute + '=' + value;
        // Of equal marks, the one the page opened last stays (a browser keeps three; their look is one's).
        const auto from = m_active.begin() + std::ptrdiff_t(open.reopenFrom);
        const auto equal = std::find_if(from, m_active.end(), [&](const Active& a) { return a.key == active.key; });
        if (equal != m_active.end()) {
            if (equal->order > active.order)
                return;
            m_active.erase(equal);
        }
        const auto at = std::upper_bound(from, m_active.end(), active.order,
                                         [](std::uint32_t order, const Active& a) { return order < a.order; });
        m_active.insert(at, std::move(active));
        if (m_active.size() - open.reopenFrom > kMaxActive)
            m_active.erase(m_active.begin() + std::ptrdiff_t(open.reopenFrom));
    }

    // What the view reads of a mark, for its copies: whether it is hidden, what its style means (written anew, in a
    // few words), its direction, a link's address (within kMaxReopenedHrefBytes of the page's copies in all) and a
    // font's colour, face and size.
    std::vector<std::pair<QByteArray, QByteArray>> activeAttributes(const xmlNode* node)
    {
        std::vector<std::pair<QByteArray, QByteArray>> out;
        QByteArray dir, href, color, face, size;
        bool hidden = false, opened = false, styled = false;
        for (const xmlAttr* a = node->properties; a; a = a->next) {
            const std::string_view name(reinterpret_cast<const char*>(a->name));
            const auto value = [a](qsizetype most) {
                xmlChar* content = xmlNodeGetContent(reinterpret_cast<const xmlNode*>(a));
                QByteArray text(content ? reinterpret_cast<const char*>(content) : "");
                xmlFree(content);
                return text.size() <= most ? text : QByteArray();
            };
            hidden = hidden || name == "hidden";
            opened = opened || name == "open";
            styled = styled || name == "style";
            if (name == "dir" && dir.isEmpty())
                dir = value(8);
            else if (name == "href" && href.isEmpty() && xmlStrEqual(node->name, BAD_CAST "a"))
                href = value(kMaxReopenedHrefBytes - m_reopenedHrefBytes);
            else if (xmlStrEqual(node->name, BAD_CAST "font") && (name == "color" || name == "face" || name == "size"))
                (name == "color" ? color : name == "face" ? face : size) = value(64);
        }
        if (hidden)
            out.emplace_back("hidden", "");
        if (opened)
            out.emplace_back("open", "");
        if (!dir.isEmpty())
            out.emplace_back("dir", dir);
        if (styled) {
            const tree::InlineStyle style = tree::styleOf(node);
            QByteArray declarations;
            if (style.bold)
                declarations += *style.bold ? "font-weight:bold;" : "font-weight:normal;";
            if (style.italic)
                declarations += *style.italic ? "font-style:italic;" : "font-style:normal;";
            if (style.lines) {
                const bool under = (*style.lines & tree::InlineStyle::Underline) != 0;
                const bool through = (*style.lines & tree::InlineStyle::LineThrough) != 0;
                declarations += !under && !through ? "text-decoration-line:none;"
                                : under && through ? "text-decoration-line:underline line-through;"
                                : under            ? "text-decoration-line:underline;"
                                                   : "text-decoration-line:line-through;";
            }
            if (style.displayNone)
                declarations += *style.displayNone ? "display:none;" : "display:inline;";
            if (style.visible)
                declarations += *style.visible ? "visibility:visible;" : "visibility:hidden;";
            if (!declarations.isEmpty())
                out.emplace_back("style", declarations);
        }
        if (!href.isEmpty()) {
            m_reopenedHrefBytes += href.size();
            out.emplace_back("href", href);
        }
        for (const auto& [name, value] : {std::pair<const char*, const QByteArray&>{"color", color}, {"face", face},
                                         {"size", size}})
            if (!value.isEmpty())
                out.emplace_back(name, value);
        return out;
    }

    // Whether there are marks still active to open again where libxml2 is to put what comes next (reopenActive()).
    bool reopensActive() const
    {
        if (m_halted || m_open.empty() || m_open.size() != std::size_t(m_context->nameNr))
            return false;
        const Open& top = m_open.back();
        return top.reopenFrom < m_active.size() && top.content == Content::Html && (top.flags & kRawText) == 0;
    }

    // Opens the marks still active where libxml2 is to put what comes next (text, or an inline element), as a browser
    // opens them again: a copy of each, in the order the page opened them, inside the element libxml2 holds open last,
    // on libxml2's stack of names and this one. Not in a drawing or formula, nor in a script's or style's text.
    void reopenActive()
    {
        if (!reopensActive())
            return;
        const std::size_t from = m_open.back().reopenFrom;
        std::vector<Active> reopened(std::make_move_iterator(m_active.begin() + std::ptrdiff_t(from)),
                                     std::make_move_iterator(m_active.end()));
        m_active.resize(from);
        for (const Active& mark : reopened)
            if (!openCopy(mark, mark.order))
                return;
    }

    // What a browser does at a start tag before it puts the element in its tree, where libxml2 has put the element
    // on its stack of names, and not yet in its tree: below the element on that stack, the drawings and formulas
    // that the element ends are ended (endForeign()), then a paragraph or button that it ends (endBefore()), and
    // the marks still active are opened again (reopenBefore()).
    void beforeElement(std::string_view name, Traits traits, const xmlChar** attributes)
    {
        const int count = m_context->nameNr;
        if (count <= 1)
            return;
        keepStep(count - 1);
        if (m_open.size() != std::size_t(count - 1))
            return;
        const xmlChar* const held = m_context->nameTab[count - 1];
        m_context->nameNr = count - 1;
        m_context->name = m_context->nameTab[count - 2];
        if (!readsHtml(m_open.back().content, name, traits) && endsForeign(name, traits, attributes))
            endForeign();
        reopenEndedBlock(name);
        endInTable(traits);
        endBefore(name, traits);
        endHeading(name);
        reopenBefore(name, traits);
        pushName(held);
    }

    // libxml2, reading HTML 4, ends a heading (or preformatted text, an address, a list) at the start tag of a
    // paragraph, an item, a form, a table or a fieldset, where a browser holds these in it: a "</h1>" further on then
    // ends nothing to libxml2, where to a browser it ends all that the heading holds, a dialog not open among them,
    // which would hide the rest of the page. libxml2 is about to end the element it holds open last: one it ends so
    // is kept, with the name of the start tag it ends it at, to be opened again around that tag's element
    // (reopenEndedBlock()). libxml2 then stands on that tag's "<", and not on one right after an end tag, whose
    // elements it may be ending.
    void blockEnding(const xmlChar* name)
    {
        m_endedBlock = {};
        const xmlParserInputPtr input = m_context->input;
        xmlNode* const node = m_context->node;
        if (!m_closing.isEmpty() || m_open.empty() || m_open.size() != std::size_t(m_context->nameNr) ||
            m_open.back().content != Content::Html || !endedAtBlocksItHolds(reinterpret_cast<const char*>(name)) ||
            !node ||
            node->type != XML_ELEMENT_NODE || !xmlStrEqual(node->name, name) || !input || !input->cur ||
            input->cur <= input->base || input->end - input->cur < 2 || input->cur[0] != '<' ||
            std::isalpha(input->cur[1]) == 0)
            return;
        // Where libxml2 ends several elements at one tag, whether an end tag comes right before it is found once.
        if (const qsizetype at = offsetOf(input->cur); at != m_afterEndTagAt) {
            const QByteArrayView before(
                input->cur - std::min<std::ptrdiff_t>(input->cur - input->base, kMaxTagLookBack), input->cur);
            m_afterEndTagAt = at;
            m_afterEndTag =
                before.endsWith('>') && before.sliced(std::max<qsizetype>(before.lastIndexOf('<'), 0)).startsWith("</");
        }
        if (m_afterEndTag)
            return;
        const QByteArrayView rest(input->cur, input->end - input->cur);
        qsizetype length = 1;
        while (length < rest.size() && length <= kMaxName && !isTagEnd(rest, length))
            ++length;
        m_endedBlock = {node, rest.sliced(1, length - 1).toByteArray().toLower()};
    }
    // Opens the block libxml2 ended at the start tag of element again, the same element of its tree, where libxml2
    // ended nothing else after it: the element goes into it, as a browser puts it there (but a heading's start tag
    // ends a heading to a browser too).
    void reopenEndedBlock(std::string_view element)
    {
        const auto [block, tag] = std::exchange(m_endedBlock, {});
        if (!block || tag != QByteArrayView(element.data(), qsizetype(element.size())) ||
            (isHeading(element) && isHeading(reinterpret_cast<const char*>(block->name))) || !m_context->node ||
            block->parent != m_context->node || m_context->node->last != block || !pushName(block->name))
            return;
        if (nodePush(m_context, block) < 0) {
            m_halted = true;
            xmlStopParser(m_context);
            return;
        }
        push(block->name, traitsOf(reinterpret_cast<const char*>(block->name)), Content::Html, false);
    }

    // A browser ends a heading at another heading's start tag where it is the element open last (once a paragraph in
    // it has ended); libxml2 holds the one inside the other, which a heading marked hidden then hides.
    void endHeading(std::string_view element)
    {
        if (isHeading(element) && !m_open.empty() && isHeading(m_open.back().name) &&
            m_open.back().content == Content::Html && m_context->nameNr == int(m_open.size()))
            endCurrent();
    }

    // A browser ends the drawings and formulas that an element of HTML stands in (up to the nearest element of HTML,
    // or part of a drawing or formula that holds HTML), where libxml2 holds them open: they are ended, so that what
    // follows stands where a browser puts it, not in a part of a drawing the view does not show (a script, a template,
    // a title). Each element is ended once, so this costs the same at any depth.
    void endForeign()
    {
        endDownTo(int(foreignFrom()));
        breakOut(); // where libxml2's stack was not this one's
    }

    // In a table, outside its cells, a browser puts an element that is not of the table's structure before the table,
    // and ends it at the next cell, row or row group of the table; libxml2 puts the cell in it. A dialog there, not
    // open, then hides the cell. So the elements above the table's structure are ended before such a start tag.
    void endInTable(Traits traits)
    {
        if (m_open.empty() || (traits.flags & kEndsInTable) == 0)
            return;
        const int at = m_open.back().tableContext;
        if (at < 0 || (m_open[std::size_t(at)].flags & kTablePart) == 0)
            return;
        endDownTo(at + 1);
    }

    // A browser ends a paragraph at the start tag of a block, and a button at a button's, where it is in scope (for a
    // paragraph, no button between); libxml2 ends it only where it is the last element open, and holds it open
    // around the rest where an inline element stands open in it: a hidden paragraph, or a button in a dialog not
    // open, then hides what follows. Each element is ended once, so this costs the elements ended.
    void endBefore(std::string_view name, Traits traits)
    {
        const bool button = name == "button";
        if ((button || (traits.flags & kEndsParagraph) != 0) && !m_open.empty() &&
            m_open.back().content == Content::Html)
            endInScope(button ? "button" : "p");
    }

    // Before an inline element the marks still active are opened again, as a browser opens them before it (a link
    // before a link ends the link active first).
    void reopenBefore(std::string_view name, Traits traits)
    {
        if (m_active.empty() || m_open.empty() || m_open.back().content != Content::Html ||
            (traits.flags & kReopensNot) != 0)
            return;
        if (name == "a")
            dropActive(name);
        reopenActive();
    }

    // Opens a copy of an element (a mark or a block) in the element libxml2 holds open last, on libxml2's stack of
    // names and this one; order: of a mark, that of the one it stands for (0: a new one's). False where memory ran
    // out, and libxml2 stopped.
    bool openCopy(const Active& element, std::uint32_t order)
    {
        std::vector<const xmlChar*> attributes;
        for (const auto& [name, value] : element.attributes) {
            attributes.push_back(reinterpret_cast<const xmlChar*>(name.constData()));
            attributes.push_back(reinterpret_cast<const xmlChar*>(value.constData()));
        }
        attributes.push_back(nullptr);
        attributes.push_back(nullptr);
        if (!pushName(element.name))
            return false;
        m_sax.startElement(m_context, element.name, attributes.data());
        push(element.name, traitsOf(reinterpret_cast<const char*>(element.name)), Content::Html, false, order);
        return true;
    }

    // An end tag of a mark that no element open holds: a browser ends the mark of its name last active (as the
    // standard's adoption agency does when the mark is no longer open).
    void dropActive(std::string_view name)
    {
        const std::size_t from = m_open.empty() ? 0 : m_open.back().reopenFrom;
        for (std::size_t i = m_active.size(); i-- > from;)
            if (name == reinterpret_cast<const char*>(m_active[i].name)) {
                m_active.erase(m_active.begin() + std::ptrdiff_t(i));
                return;
            }
    }

    // A mark's end tag ends the blocks inside it (the standard's special elements: a dialog, a section, an item) to
    // libxml2, where a browser keeps them open and moves them out of the mark (the standard's adoption agency): what
    // follows stands in the innermost of them, no longer in the mark. Where one of them hides what it holds (a dialog
    // not open, one marked hidden), libxml2 would show what follows: copies of the blocks are opened again where
    // libxml2 has ended them, of what hides (hidden, open, the style's meaning) and their direction, so that what
    // follows is hidden as to a browser. The others, whose copies would only set what follows apart, are not.
    void keepHidingBlocks(std::string_view name)
    {
        m_hidingBlocks.clear();
        const int mark = topmost(name);
        if (mark < 0 || (traitsOf(name).flags & kFormatting) == 0)
            return;
        const auto block = [](const Open& open) {
            return (open.flags & kSpecial) != 0 && open.content == Content::Html && open.node &&
                   open.node->type == XML_ELEMENT_NODE;
        };
        // Most blocks a mark ends hide nothing ("<b><p>"): their markup answers first, and a style is read only where
        // it does not; no copies are made unless one hides.
        const std::size_t from = std::size_t(mark) + 1;
        const auto hides = [&block](const Open& open) {
            return block(open) && tree::isHidden(open.node, tree::kindOf(open.node), false);
        };
        if (std::none_of(m_open.begin() + std::ptrdiff_t(from), m_open.end(), hides))
            return;
        for (std::size_t i = from; i < m_open.size(); ++i)
            if (block(m_open[i]))
                m_hidingBlocks.push_back(Active{reinterpret_cast<const xmlChar*>(m_open[i].name.data()),
                                                m_open[i].order, activeAttributes(m_open[i].node), {}});
    }
    // Called where libxml2 has ended the mark in its tree, its name still the last of the count on its stack of names
    // (libxml2 takes it off next): the copies are put below it on that stack. Answers how many.
    int reopenBlocks(int count)
    {
        const std::vector<Active> blocks = std::exchange(m_hidingBlocks, {});
        if (blocks.empty() || count < 2 || m_context->nameNr != count || m_open.size() != std::size_t(count - 1))
            return 0;
        const xmlChar* const mark = m_context->nameTab[count - 1];
        m_context->nameNr = count - 1;
        m_context->name = m_context->nameTab[count - 2];
        int opened = 0;
        for (const Active& block : blocks) {
            if (!openCopy(block, 0))
                break;
            ++opened;
        }
        pushName(mark);
        return opened;
    }

    // Puts name on libxml2's stack of names, as libxml2 puts a start tag's; false (and libxml2 stopped) when memory ran
    // out.
    bool pushName(const xmlChar* name)
    {
        if (m_context->nameNr >= m_context->nameMax) {
            const int most = std::max(m_context->nameMax, 5) * 2;
            auto* const grown = static_cast<const xmlChar**>(
                xmlRealloc(const_cast<xmlChar**>(m_context->nameTab), std::size_t(most) * sizeof(xmlChar*)));
            if (!grown) {
                m_halted = true;
                xmlStopParser(m_context);
                return false;
            }
            m_context->nameTab = grown;
            m_context->nameMax = most;
        }
        m_context->nameTab[m_context->nameNr++] = name;
        m_context->name = name;
        return true;
    }

    // Whether libxml2 ends the element it has just started as soon as it has read its ">": an empty one of HTML 4.
    bool endsAtOnce() const
    {
        const htmlElemDesc* const info = m_context->name ? htmlTagLookup(m_context->name) : nullptr;
        return info && info->empty;
    }

    // What libxml2 reads next, at at, where it is a tag it would spend a walk over the elements open on and do nothing
    // more with, is passed over (passOverEndTag(), passOverBody()). open: how many elements libxml2 holds open when it
    // reads there (it may be ending one now).
    void passOver(const xmlChar* at, int open = -1)
    {
        const xmlParserInputPtr input = m_context->input;
        if (!at || !writable() || at < input->cur || at >= input->end)
            return;
        m_nextAt = offsetOf(at);
        if (open < 0)
            open = m_context->nameNr;
        keepStep(open);
        // Only where this stack is libxml2's, as it always is.
        if (int(m_open.size()) != open || open > m_context->nameNr)
            return;
        if (at[0] != '<')
            return;
        // In a script or style, libxml2 reads everything as its text up to "</script" or "</style", but the end tags
        // it stands on at the start of that text or after another end tag, which may end the script.
        if (!m_open.empty() && (m_open.back().flags & kLibxmlText) != 0) {
            if (at == input->cur || (at == input->cur + 1 && *input->cur == '>'))
                passOverEndTagsInText(at);
            return;
        }
        passOverEndTag(at);
        passOverBody(at);
    }

    // Markup the reading wrote as "<!" so that libxml2 passes over it (see passOver()).
    struct PassedOver {
        qsizetype at = -1;  // where it starts in the page
        qsizetype end = -1; // its ">"
        QByteArray name;    // an end tag's, as libxml2 reads it; none: a body's start tag
        bool open = false;  // whether an element of the end tag's name is open; of a body, whether written "/>"
    };

    // What libxml2 makes of the end tag at at, where it reads next.
    struct EndTag {
        enum { Other, Ends, EndsNone } kind = Other; // Other: no end tag, or one libxml2 does more with (see below)
        bool open = false;                          // of one that ends none, whether an element of its name is open
        std::array<char, 100> held{};               // its name as libxml2 reads it (to a character no name of HTML 4
        std::size_t length = 0;                     // holds, at most 100 of them), lower case
        bool libxmlsName = true;                    // whether a browser reads the same name

        std::string_view name() const { return std::string_view(held.data(), length); }
    };
    // The name of the end tag at at as a browser reads it, lower case (up to kMaxName characters of it).
    static QByteArray browsersName(const EndTag& tag, const xmlChar* at, const xmlChar* end)
    {
        if (tag.libxmlsName)
            return QByteArray(tag.name().data(), qsizetype(tag.length));
        const QByteArrayView rest(at + 2, std::min<std::ptrdiff_t>(end - (at + 2), kMaxName));
        qsizetype length = 0;
        while (!isTagEnd(rest, length))
            ++length;
        return rest.first(length).toByteArray().toLower();
    }
    // Whether the end tag at at ends an element (of its name, and those above it), or none: none of its name is open,
    // or an element of a higher priority stands above the topmost of its name, and libxml2's search of all the
    // elements open for it is all it does. libxml2 lets the end tags of an html, head or body it left out of the tree
    // go by, counting them; and "</doctype" is one: those are neither.
    EndTag endTagAt(const xmlChar* at) const
    {
        EndTag tag;
        const xmlParserInputPtr input = m_context->input;
        if (input->end - at < 3 || at[0] != '<' || at[1] != '/' || std::isalpha(at[2]) == 0)
            return tag;
        for (const xmlChar* c = at + 2; c < input->end && tag.length < tag.held.size() && isLibxmlNameCharacter(*c);
             ++c)
            tag.held[tag.length++] = char(std::tolower(*c));
        const std::string_view name = tag.name();
        // A browser reads a name up to a blank, "/" or ">": one that goes on past what libxml2 reads ("</dialog<>",
        // "</p\v>") is no element's that libxml2 holds, and a browser ignores it.
        const xmlChar* const after = at + 2 + tag.length;
        if (after < input->end && !isBlank(char(*after)) && *after != '/' && *after != '>') {
            tag.kind = EndTag::EndsNone;
            tag.libxmlsName = false;
            return tag;
        }
        const Traits traits = traitsOf(name);
        if (m_context->depth > 0 && (traits.flags & kDocumentPart) != 0)
            return tag;
        const int top = topmost(name);
        if (top >= 0) {
            if (reinterpret_cast<const char*>(m_context->nameTab[top]) != m_open[std::size_t(top)].name.data())
                return tag;
            const auto level = std::find(kPriorities.begin(), kPriorities.end(), traits.endPriority);
            if (level == kPriorities.end() || m_outranking[std::size_t(level - kPriorities.begin())] < top) {
                tag.kind = EndTag::Ends;
                return tag;
            }
        }
        tag.kind = EndTag::EndsNone;
        tag.open = top >= 0;
        return tag;
    }

    // libxml2 looks for an end tag's element among all those open, from the top; for one it does not end (see
    // endTagAt()) that search is all it does, of thousands of elements at a depth of thousands. Such an end tag, where
    // libxml2 reads next, is written "<!" instead of "</": libxml2 reads it as markup it does not know, which
    // characters() passes over up to the next ">", where libxml2 would have passed over the end tag; and what the end
    // tag makes of the page is made there (endTagOfNone()). The end tag of an element it does end costs its search no
    // more than the elements it ends.
    void passOverEndTag(const xmlChar* at)
    {
        const xmlParserInputPtr input = m_context->input;
        const EndTag tag = endTagAt(at);
        const QByteArray name = browsersName(tag, at, input->end);
        if (tag.kind == EndTag::Ends) {
            m_closing = name; // it ends the element
            keepHidingBlocks(tag.name());
        }
        if (tag.kind != EndTag::EndsNone)
            return;
        const auto* close = static_cast<const xmlChar*>(std::memchr(at + 2, '>', std::size_t(input->end - (at + 2))));
        const_cast<xmlChar*>(at)[1] = '!';
        if (xmlStrncasecmp(at + 2, BAD_CAST "doctype", 7) == 0)
            const_cast<xmlChar*>(at)[2] = ' '; // not a doctype's "<!doctype"
        m_passedOver = PassedOver{offsetOf(at), offsetOf(close ? close : input->end), name, tag.open};
    }

    // In a drawing or formula, a script or style holds markup to a browser, and an end tag that ends none of the
    // elements open, to a browser as to libxml2, is dropped. libxml2 reads either as its text up to its own end tag,
    // but for end tags at the start of that text or right after another end tag, which it searches all open elements
    // for: those that end none (but for "</p>" and "</br>", which end the drawing, see endTagOfNone()) are passed over
    // at once, libxml2 set to read on after them. What follows is read as it was: the text of the script, or the end
    // tag after them.
    void passOverEndTagsInText(const xmlChar* at)
    {
        const xmlParserInputPtr input = m_context->input;
        const xmlChar* end = at;
        for (EndTag tag = endTagAt(end);
             tag.kind == EndTag::EndsNone && (!tag.libxmlsName || (tag.name() != "p" && tag.name() != "br")) &&
             !m_halted;
             tag = endTagAt(end)) {
            const auto* close = static_cast<const xmlChar*>(std::memchr(end + 2, '>', std::size_t(input->end - (end + 2))));
            if (!close)
                break;
            endTagOfNone(browsersName(tag, end, input->end), tag.open);
            end = close + 1;
            told();
        }
        if (end == at)
            return;
        // libxml2 stands on the ">" of the script's start tag, which it steps over next, or right after an end tag.
        if (input->cur == at) {
            input->cur = end;
        } else {
            const_cast<xmlChar*>(end)[-1] = '>';
            input->cur = end - 1;
        }
        seenUpTo(end);
    }

    // libxml2 looks for a body among all the elements open at each <body> tag, which it leaves out of the tree where
    // one is. Where it would do no more (the tag's attributes end in ">", and it ends no element, the paragraph or
    // part of the head a body ends), the tag is written "<!" instead of "<b", and passed over as an end tag is; the
    // count of those left out, which lets their end tags go by, is counted here.
    void passOverBody(const xmlChar* at)
    {
        const xmlParserInputPtr input = m_context->input;
        if (input->end - at < 6 ||
            QByteArrayView(at + 1, 4).compare("body", Qt::CaseInsensitive) != 0 ||
            (!isBlank(char(at[5])) && at[5] != '>' && at[5] != '/'))
            return;
        if (m_open.empty() || (m_open.back().flags & kEndedByBody) != 0)
            return;
        bool selfClosing = false;
        const xmlChar* const close = startTagEnd(at + 5, selfClosing);
        if (!m_topmost.contains("body") || !close)
            return;
        const_cast<xmlChar*>(at)[1] = '!';
        m_passedOver = PassedOver{offsetOf(at), offsetOf(close), {}, selfClosing};
    }

    // The ">" of the start tag whose attributes libxml2 reads from p, passed over as libxml2 reads them (a quoted
    // value may hold ">"), and whether it is written "/>"; none at the page's end.
    const xmlChar* startTagEnd(const xmlChar* p, bool& selfClosing) const
    {
        const xmlChar* const end = m_context->input->end;
        const auto skipBlanks = [&] {
            while (p < end && isBlank(char(*p)))
                ++p;
        };
        skipBlanks();
        while (p < end && *p != '>' && !(*p == '/' && p + 1 < end && p[1] == '>')) {
            if (std::isalpha(*p) != 0 || *p == '_' || *p == ':' || *p == '.') {
                while (p < end && isLibxmlNameCharacter(*p))
                    ++p;
                skipBlanks();
                if (p < end && *p == '=') {
                    ++p;
                    skipBlanks();
                    if (p < end && (*p == '"' || *p == '\'')) {
                        const auto* quote =
                            static_cast<const xmlChar*>(std::memchr(p + 1, *p, std::size_t(end - p - 1)));
                        if (!quote)
                            return nullptr;
                        p = quote + 1;
                    } else {
                        while (p < end && *p != '>' && !isBlank(char(*p)))
                            ++p;
                    }
                }
            } else {
                while (p < end && !isBlank(char(*p)) && *p != '>' && !(*p == '/' && p + 1 < end && p[1] == '>'))
                    ++p;
            }
            skipBlanks();
        }
        selfClosing = p < end && *p == '/';
        return p < end ? p + (selfClosing ? 1 : 0) : nullptr;
    }

    // What markup the reading passed over makes of the page, where it stands: a body's start tag that libxml2 leaves
    // out of the tree is counted, as libxml2 counts it (a drawing or formula it stands in ends, as below).
    void passedOver(const PassedOver& markup)
    {
        if (!markup.name.isEmpty()) {
            endTagOfNone(markup.name, markup.open);
            return;
        }
        ++m_context->depth;
        leftOut("body");
        if (markup.open) {
            // libxml2 takes the "/>" of a body it leaves out for that of the element it stands in, and ends that.
            endCurrent();
            return;
        }
        // libxml2 tells nothing of a body it leaves out, so that "</" and no letter right after it stays as libxml2
        // reads it (see endBogusEndTag()); it stays so here too, and the page shows what it showed.
        m_leftOutBody = true;
    }

    // Ends the element libxml2 holds open last, as libxml2 ends one.
    void endCurrent()
    {
        const int count = m_context->nameNr;
        if (count <= 0)
            return;
        const xmlChar* const name = m_context->name;
        keepStep(count);
        ending(name);
        keepStep(count - 1);
        m_sax.endElement(m_context, name);
        m_context->nameTab[count - 1] = nullptr;
        m_context->nameNr = count - 1;
        m_context->name = count > 1 ? m_context->nameTab[count - 2] : nullptr;
        m_lastNode = m_context->node;
        m_lastTables = tablesOpen();
        endBogusEndTag();
    }

    // What an end tag that ends no element makes of the page, where it stands: "</br>" is a line break to a browser,
    // and "</p>" with no paragraph open an empty paragraph. In a drawing or formula, both end it first, as of the
    // standard's rules for foreign content; libxml2 ignores them there.
    void endTagOfNone(const QByteArray& name, bool open)
    {
        keepStep(m_context->nameNr);
        const std::string_view endName(name.constData(), std::size_t(name.size()));
        if (!open)
            dropActive(endName);
        // A heading's end tag ends a heading of any level to a browser, libxml2's one of its own.
        if ((open || isHeading(endName)) && endInScope(endName))
            return;
        if (name != "br" && name != "p")
            return;
        // (A drawing's script or style that libxml2 reads as text ends with the drawing, and libxml2 reads what
        // follows as markup again.)
        if (!m_open.empty() && isForeign(m_open.back().content))
            endForeign();
        if (!open) // (libxml2 lets one go by where an element of a higher priority holds its paragraph open)
            emptyElement(name == "br" ? BAD_CAST "br" : BAD_CAST "p");
    }

    // libxml2 ignores the end tag of a block (a dialog, a section, a list, a quotation) where a div holds it open, of
    // a higher priority than its own; a browser ends it, the div and all inside it, where it is in scope: no table,
    // cell or caption (nor object, template, or a part of a drawing or formula that holds HTML) stands between, and
    // for an item no list, for a paragraph no button; a heading's end tag ends the heading of any level open last.
    // Else what follows stays in it: hidden, with a dialog not open or what the page hides. Answers whether it ended
    // it. Each element is ended once, so this costs the elements ended.
    bool endInScope(std::string_view name)
    {
        int at = topmost(name);
        if (isHeading(name))
            for (const std::string_view heading : {"h1", "h2", "h3", "h4", "h5", "h6"})
                at = std::max(at, topmost(heading));
        if (at < 0 || (traitsOf(name).flags & kEndsInScope) == 0 || m_open.empty() ||
            m_open.size() != std::size_t(m_context->nameNr))
            return false;
        if (m_open.back().scope >= at || (name == "li" && std::max(topmost("ol"), topmost("ul")) > at) ||
            (name == "p" && topmost("button") > at))
            return false;
        endDownTo(at);
        return true;
    }

    // Ends the elements libxml2 holds open last, as libxml2 ends them, until size of them are left open (or libxml2
    // stops, or its stack is no longer this one).
    void endDownTo(int size)
    {
        while (int(m_open.size()) > size && !m_halted && m_context->nameNr == int(m_open.size()))
            endCurrent();
    }

    // A body or head start tag that libxml2 leaves out of the tree (one is open already, or the head is no longer
    // where it may stand) ends the drawings and formulas it stands in to a browser, as other elements of HTML do.
    void leftOut(std::string_view name)
    {
        keepStep(m_context->nameNr);
        if (!m_open.empty() && isForeign(m_open.back().content) && endsForeign(name, traitsOf(name), nullptr))
            endForeign();
    }

    // Where in the page libxml2's input stands at at.
    qsizetype offsetOf(const xmlChar* at) const
    {
        const xmlParserInputPtr input = m_context->input;
        return qsizetype(input->consumed) + (at - input->base);
    }

    // Asks the stop now and then; once it answers true, libxml2 stops where it stands, and its handlers do no more.
    void told(unsigned weight = 1)
    {
        if (!m_halted && m_stop.due(weight)) {
            m_halted = true;
            xmlStopParser(m_context);
        }
    }
    // What an end tag's element or an element ended at once (see the handlers) leaves for what follows is known only
    // once libxml2 has ended it, and no other thing is told before that.
    void toldOther()
    {
        m_closing.clear();
        m_endsAtOnce = -1;
    }

    // Script, style, title, textarea and the like hold text to a browser, markup included, up to their end tag
    // (plaintext to the page's end); libxml2 reads markup in most of them, and ends a script at any "</" and a
    // letter. A template's content is never shown, up to its own end tag however the markup in it is closed; libxml2
    // ends it with the element around it. Called where libxml2 stands on the start tag's ">" (or "/>", which a browser
    // takes for ">" here).
    void readRawText(const xmlChar* name)
    {
        const std::string_view element(reinterpret_cast<const char*>(name));
        if (!writable())
            return;
        const xmlParserInputPtr input = m_context->input;
        const qsizetype close = *input->cur == '>' ? 1 : input->cur[0] == '/' && input->cur[1] == '>' ? 2 : 0;
        if (close == 0)
            return;
        const QByteArrayView rest(input->cur + close, input->end - (input->cur + close));
        const qsizetype length = rawTextEnd(QByteArrayView(element.data(), qsizetype(element.size())), rest);
        if (length < close)
            return;
        if (element == "textarea" || element == "title") {
            // Their text holds character references; a textarea's first line feed is not its text.
            QByteArray text = decodedText(rest.first(length), false);
            if (element == "textarea")
                text.remove(0, text.startsWith("\r\n") ? 2 : text.startsWith('\n') || text.startsWith('\r') ? 1 : 0);
            if (!text.isEmpty())
                m_sax.characters(m_context, reinterpret_cast<const xmlChar*>(text.constData()), int(text.size()));
        } else {
            m_sax.characters(m_context, reinterpret_cast<const xmlChar*>(rest.data()), int(length));
        }
        // libxml2 steps over the ">" or "/>" it stands on next: the last bytes of the text, now read, become it.
        auto* last = const_cast<xmlChar*>(reinterpret_cast<const xmlChar*>(rest.data())) + length - close;
        std::memcpy(last, input->cur, std::size_t(close));
        input->cur = last;
        seenUpTo(rest.data() + length);
    }


    // A browser ends a select at the start of another select, an input, a textarea, and (in a table) of the next
    // cell, row or table; libxml2 holds all that follows in it. Everything up to there is the select's, which no
    // view shows: libxml2 steps over it, ending the select as if it were written "<select/>".
    void endSelect()
    {
        const xmlParserInputPtr input = m_context->input;
        if (!writable() || *input->cur != '>')
            return;
        const QByteArrayView rest(input->cur + 1, input->end - (input->cur + 1));
        const qsizetype end = selectEnd(rest, tablesOpen() > 0);
        // What a browser shows in the select stands in it as its text.
        const bool multiple = m_context->node && xmlHasProp(m_context->node, BAD_CAST "multiple");
        const QByteArray chosen = chosenOptions(rest.first(end), multiple);
        if (!chosen.isEmpty())
            m_sax.characters(m_context, reinterpret_cast<const xmlChar*>(chosen.constData()), int(chosen.size()));
        // libxml2 stands on the ">" it has read: the byte before it is read as well.
        auto* slash = const_cast<xmlChar*>(input->cur) + 1 + end - 2;
        slash[0] = '/';
        slash[1] = '>';
        input->cur = slash;
        seenUpTo(slash + 2);
    }

    // What a browser without scripts shows in a select holding content (the bytes up to its end): the label of its
    // chosen option, as the standard's selectedness sets it (the last marked selected, else the first not disabled);
    // of a select of several choices, those marked selected, one after another.
    static QByteArray chosenOptions(QByteArrayView content, bool multiple)
    {
        struct Option {
            QByteArray label; // its label attribute, if not empty, else its text
            QByteArray text;
            bool selected = false;
            bool disabled = false;
        };
        std::vector<Option> options;
        bool inOption = false;
        for (qsizetype at = 0; at < content.size();) {
            const qsizetype tag = content.indexOf('<', at);
            const qsizetype textEnd = tag < 0 ? content.size() : tag;
            if (inOption)
                options.back().text += content.sliced(at, textEnd - at);
            if (tag < 0)
                break;
            at = tag + 1;
            if (content.sliced(tag).startsWith("<!--")) {
                const qsizetype end = content.indexOf("-->", tag + 2);
                at = end < 0 ? content.size() : end + 3;
            } else if (tag + 1 < content.size() &&
                       (content[tag + 1] == '!' || content[tag + 1] == '?' ||
                        (content[tag + 1] == '/' && !isTagStart(content, tag)))) {
                const qsizetype end = content.indexOf('>', tag + 1); // a comment to the tokenizer
                at = end < 0 ? content.size() : end + 1;
            } else if (tagAt(content, tag, "script", false)) {
                const qsizetype end = scriptEndTag(content, tag + 1);
                const qsizetype close = end < 0 ? -1 : content.indexOf('>', end);
                at = close < 0 ? content.size() : close + 1;
            } else if (tagAt(content, tag, "option", false)) {
                const qsizetype close = markupEnd(content, tag);
                const qsizetype end = content[close - 1] == '>' ? close - 1 : content.size(); // its ">"
                Option option;
                for (const auto& [name, value] : tagAttributes(content.sliced(tag, end - tag))) {
                    option.selected = option.selected || name == "selected";
                    option.disabled = option.disabled || name == "disabled";
                    if (name == "label" && option.label.isEmpty())
                        option.label = collapsed(value);
                }
                options.push_back(std::move(option));
                inOption = true;
                at = end + 1;
            } else if (tagAt(content, tag, "option", true) || tagAt(content, tag, "optgroup", false) ||
                       tagAt(content, tag, "optgroup", true)) {
                inOption = false;
            } else if (isTagStart(content, tag)) {
                at = markupEnd(content, tag); // other markup a select ignores
            } else if (inOption) {
                options.back().text += '<';
            }
        }
        const auto labelOf = [](const Option& option) {
            return option.label.isEmpty() ? collapsed(decodedText(option.text, false)) : option.label;
        };
        QByteArray shown;
        if (multiple) {
            for (const Option& option : options)
                if (option.selected)
                    shown += (shown.isEmpty() ? "" : ", ") + labelOf(option);
            return shown;
        }
        const auto chosen = std::find_if(options.rbegin(), options.rend(), [](const Option& o) { return o.selected; });
        if (chosen != options.rend())
            return labelOf(*chosen);
        const auto first = std::find_if(options.begin(), options.end(), [](const Option& o) { return !o.disabled; });
        return first != options.end() ? labelOf(*first) : QByteArray();
    }

    // A doctype ends at its first ">" to a browser, in a quoted identifier too; libxml2 reads on to the quote's end.
    void endDoctype()
    {
        const xmlParserInputPtr input = m_context->input;
        const qsizetype at = qsizetype(input->consumed);
        const QByteArrayView read(input->base, input->cur - input->base); // what is still in libxml2's buffer
        qsizetype start = -1;
        for (qsizetype from = std::max<qsizetype>(m_lastSeen - at, 0); from < read.size(); ++from) {
            from = read.indexOf("<!", from);
            if (from < 0)
                break;
            if (read.sliced(from + 2).first(std::min<qsizetype>(7, read.size() - from - 2)).compare("doctype", Qt::CaseInsensitive) == 0) {
                start = from;
                break;
            }
        }
        const qsizetype end = start >= 0 ? read.indexOf('>', start) : -1;
        if (end >= 0 && end + 1 < read.size())
            input->cur = input->base + end + 1;
    }

    void error(const xmlError& error)
    {
        const xmlParserInputPtr input = m_context->input;
        if (error.domain != XML_FROM_HTML || !error.message || !input || !input->cur || !input->base ||
            m_context->disableSAX != 0)
            return;
        const std::string_view message(error.message);
        if (error.code == XML_ERR_TAG_NAME_MISMATCH && message.starts_with("Unexpected end tag") && error.str1) {
            endTagOfNone(QByteArray(reinterpret_cast<const char*>(error.str1)), false);
            endBogusEndTag();
        } else if (error.code == XML_HTML_STRUCURE_ERROR && error.str1 &&
                   (message.starts_with("htmlParseStartTag: misplaced <body>") ||
                    message.starts_with("htmlParseStartTag: misplaced <head>"))) {
            leftOut(reinterpret_cast<const char*>(error.str1));
        } else if (error.code == XML_ERR_INVALID_CHAR && message.starts_with("htmlParseCharRef")) {
            numberReference();
        }
        renameTag();
    }

    void emptyElement(const xmlChar* name)
    {
        if (!m_context->node)
            return;
        flushText();
        m_sax.startElement(m_context, name, nullptr);
        m_sax.endElement(m_context, name);
        seen();
    }

    // A number reference libxml2 read and dropped, where it stands right after it: with no digits, it is text to a
    // browser; the number of no character (0, a surrogate, past the last) is the replacement character; any other
    // (a control) is that character.
    void numberReference()
    {
        const xmlParserInputPtr input = m_context->input;
        const xmlChar* digits = input->cur;
        const bool semicolon = digits > input->base && digits[-1] == ';';
        const xmlChar* const digitsEnd = digits - (semicolon ? 1 : 0);
        digits = digitsEnd;
        while (digits > input->base && std::isxdigit(digits[-1]) != 0)
            --digits;
        const bool hex = digits - input->base >= 3 && (digits[-1] == 'x' || digits[-1] == 'X') && digits[-2] == '#';
        const xmlChar* const amp = digits - (hex ? 3 : 2);
        if (amp < input->base || amp[0] != '&' || amp[1] != '#' ||
            (!hex && std::any_of(digits, digitsEnd, [](xmlChar c) { return std::isdigit(c) == 0; })))
            return;
        // In a tag, an attribute's value: libxml2 drops it there, as it always did. (A tag found further back than
        // kMaxName is not looked for.)
        const xmlChar* from = input->base + std::max<qsizetype>(m_lastSeen - qsizetype(input->consumed), 0);
        from = std::max(from, amp - std::min<std::ptrdiff_t>(amp - input->base, kMaxName));
        for (const xmlChar* c = amp; c > from; --c)
            if (c[-1] == '>')
                break;
            else if (c[-1] == '<' && std::isalpha(c[0]) != 0)
                return;
        QByteArray text;
        if (digits == digitsEnd) {
            text = QByteArray(reinterpret_cast<const char*>(amp), digits - amp) + (semicolon ? ";" : "");
        } else {
            char32_t value = 0;
            for (const xmlChar* d = digits; d < digitsEnd && value <= 0x10FFFF; ++d)
                value = value * (hex ? 16 : 10) + char32_t(std::isdigit(*d) ? *d - '0' : (std::tolower(*d) - 'a' + 10));
            text = numberedCharacter(value);
        }
        addText(reinterpret_cast<const xmlChar*>(text.constData()), int(text.size()));
        seen();
    }

    // Where libxml2 stands right after the name of a tag ("<title" of "<title=x>") that goes on to a browser.
    void renameTag()
    {
        const xmlParserInputPtr input = m_context->input;
        const xmlChar* start = input->cur;
        while (start > input->base && input->cur - start < kMaxName && isLibxmlNameCharacter(start[-1]))
            --start;
        if (start == input->cur || start == input->base || start[-1] != '<' || std::isalpha(*start) == 0)
            return;
        const QByteArrayView rest(start, input->end - start);
        const qsizetype name = input->cur - start;
        if (isTagEnd(rest, name))
            return;
        // Enough of it to be a name no element has.
        qsizetype end = name;
        while (!isTagEnd(rest, end) && end <= name)
            ++end;
        m_tagName = rest.first(end).toByteArray().toLower().replace(kNulMark, "\xEF\xBF\xBD");
    }

    // declareBogusEndTag() where libxml2 stands after what it read last (on a start tag's ">").
    void endBogusEndTag()
    {
        if (!writable())
            return;
        const xmlParserInputPtr input = m_context->input;
        auto* at = const_cast<xmlChar*>(input->cur);
        if (at[0] == '/' && at + 1 < input->end && at[1] == '>')
            at += 2;
        else if (at[0] == '>')
            ++at;
        declareBogusEndTag(at, input->end - at);
    }

    // libxml2 tells a long text in parts, each where it stands on the last character of the part.
    void seenLastCharacter(const xmlChar* text, int length)
    {
        const xmlParserInputPtr input = m_context->input;
        if (!input || !input->cur || input->cur >= input->end || length <= 0)
            return;
        const xmlChar c = *input->cur;
        const int last = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        // (As much of the part as libxml2 still holds.)
        const std::ptrdiff_t held = std::min<std::ptrdiff_t>(length, input->cur + last - input->base);
        if (input->end - input->cur >= last && held >= last &&
            std::memcmp(input->cur + last - held, text + length - held, std::size_t(held)) == 0)
            seenUpTo(input->cur + last);
    }

    // What libxml2 is made to step over up to at has been read.
    void seenUpTo(const void* at)
    {
        const xmlParserInputPtr input = m_context->input;
        m_lastSeen = std::max(m_lastSeen, qsizetype(input->consumed) + (static_cast<const xmlChar*>(at) - input->base));
    }

    void seen()
    {
        const xmlParserInputPtr input = m_context->input;
        if (input && input->cur && input->base)
            m_lastSeen = std::max(m_lastSeen, qsizetype(input->consumed) + qsizetype(input->cur - input->base));
        m_lastNode = m_context->node;
        keepStep(m_context->nameNr);
        m_lastTables = tablesOpen();
        m_tagName.clear();
        m_endedBlock = {};
        if (!std::exchange(m_leftOutBody, false))
            endBogusEndTag();
    }

    static constexpr unsigned kSearchedPerTold = 64; // elements libxml2 compares in the time it tells a thing
    static constexpr std::size_t kMaxActive = 12;    // marks kept active past where libxml2 ended them
    static constexpr std::ptrdiff_t kMaxTagLookBack = 4096; // of an end tag, looked for before where libxml2 stands
    static constexpr qsizetype kMaxReopenedHrefBytes = 64 * 1024; // of the addresses of links opened again
    static thread_local Reading* t_reading;
    const htmlParserCtxtPtr m_context;
    const QByteArrayView m_bytes;
    const xmlSAXHandler m_sax; // libxml2's own
    Reading* const m_outer;
    const xmlStructuredErrorFunc m_outerError;
    void* const m_outerErrorContext;
    Stop& m_stop;
    RawTextEnds m_rawTextEnds;
    bool m_halted = false; // libxml2 was stopped
    std::vector<Open> m_open; // in step with libxml2's stack of the names of the elements it holds open
    std::vector<Active> m_active; // the marks a browser keeps active that libxml2 ended, in the order the page opened
    std::vector<Active> m_hidingBlocks; // blocks to open again once libxml2 has ended a mark (keepHidingBlocks())
    std::uint32_t m_order = 0;    // of the last start tag
    qsizetype m_ownEndTagAt = -1; // where the end tag that libxml2 ended a mark of its name at last ends
    qsizetype m_endTagsAt = -1;   // where libxml2 stood when the end tags' names just before it were found
    QSet<QByteArray> m_endTagNames; // in lower case
    qsizetype m_afterEndTagAt = -1; // where libxml2 stood when it was found whether an end tag comes right before it
    bool m_afterEndTag = false;
    qsizetype m_reopenedHrefBytes = 0;
    std::unordered_map<std::string_view, int> m_topmost; // of the elements of each name open, the topmost
    // For each priority of kPriorities, the topmost element open of a higher one, -1: none; and what each element
    // of a priority above the default replaced of them.
    std::array<int, kPriorities.size()> m_outranking{};
    std::vector<std::array<int, kPriorities.size()>> m_outranked;
    const int m_tablesAround; // open around what libxml2 reads
    QByteArray m_closing;     // the name of the element an end tag ends, until libxml2 has ended it
    int m_endsAtOnce = -1;    // the place of an element libxml2 ends as soon as it has started it, until then
    PassedOver m_passedOver;  // markup the reading wrote so that libxml2 passes over it, until it does
    bool m_leftOutBody = false; // a body's start tag was passed over last
    qsizetype m_nextAt = -1;    // where libxml2 was to read next when the reading last looked
    QByteArray m_tagName; // of the tag libxml2 reads now, as a browser reads it
    // A block libxml2 ended at a start tag, and that tag's name (blockEnding()), until its element starts.
    struct EndedBlock {
        xmlNode* node = nullptr;
        QByteArray before;
    } m_endedBlock;
    qsizetype m_lastSeen = 0;
    xmlNode* m_lastNode = nullptr;
    int m_lastTables = 0;
    std::vector<HiddenMarkup> m_hidden;
    QByteArray m_decodedName; // of the reference decodeReference() decoded last, until libxml2 tells it
    QByteArray m_text;        // text before the first element
};

thread_local Reading* Reading::t_reading = nullptr;

// The body of a page read (its root element when it has none, one made when the page held nothing else).
xmlNode* bodyOf(xmlDocPtr doc)
{
    xmlNode* root = xmlDocGetRootElement(doc);
    for (xmlNode* n = root ? root->children : nullptr; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE && xmlStrEqual(n->name, reinterpret_cast<const xmlChar*>("body")))
            return n;
    if (!root && (root = xmlNewDocNode(doc, nullptr, reinterpret_cast<const xmlChar*>("body"), nullptr)))
        xmlDocSetRootElement(doc, root);
    return root;
}

} // namespace

bool toldAllShown(QByteArrayView bytes, qsizetype lastSeen)
{
    const QByteArrayView rest = bytes.sliced(std::clamp<qsizetype>(lastSeen, 0, bytes.size()));
    for (qsizetype at = 0; at < rest.size();) {
        const auto c = static_cast<unsigned char>(rest[at]);
        if (c == '<' && rest.sliced(at).startsWith("<!--")) {
            const qsizetype end = rest.indexOf("-->", at + 4);
            if (end < 0)
                return true;
            at = end + 3;
        } else if (c == '<' && at + 1 < rest.size() &&
                   (std::isalpha(rest[at + 1]) != 0 || rest[at + 1] == '/' || rest[at + 1] == '!' || rest[at + 1] == '?')) {
            const qsizetype end = rest.indexOf('>', at);
            if (end < 0)
                return true;
            at = end + 1;
        } else if (c <= ' ' || c == 0x7F) {
            ++at;
        } else if (rest.sliced(at).startsWith(kNulMark)) {
            at += qsizetype(std::strlen(kNulMark));
        } else {
            return false;
        }
    }
    return true;
}

namespace {

// Reads markup a browser shows where libxml2 saw none, and puts it into doc before the node at (or at the end of
// parent), where tables are open around it: its content as it stands in a <div> of its own, so that text is not set in
// a paragraph of its own.
bool insertMarkup(xmlDocPtr doc, const QByteArray& markup, int level, xmlNode* at, xmlNode* parent, int tables,
                  Stop& stop);

const int kMaxMarkupLevels = 8; // markup hidden in markup hidden: a comment's markup holds no whole "<!-->"

// tables: open around what bytes hold (markup read apart from its page), where a select ends at a cell. Once stop
// answers true, the reading ends where it stands, readToEnd false.
xmlDocPtr read(QByteArray bytes, int level, bool& readToEnd, int tables, Stop& stop)
{
    mendStartTags(bytes.data(), bytes.size());
    const std::unique_ptr<htmlParserCtxt, void (*)(htmlParserCtxtPtr)> context(htmlNewParserCtxt(),
                                                                                &htmlFreeParserCtxt);
    if (!context || !context->sax) {
        readToEnd = false;
        return nullptr;
    }
    std::optional<Reading> reading(std::in_place, context.get(), QByteArrayView(bytes), tables, stop);
    xmlDocPtr doc = htmlCtxtReadMemory(context.get(), bytes.constData(),
                                       int(std::min<qsizetype>(bytes.size(), INT_MAX)), nullptr, "UTF-8",
                                       kParseOptions);
    // A parser that stops (memory ran out, a limit of its own, the stop) halts with its handlers off, or leaves input
    // unread.
    const xmlParserInput* input = context->input;
    readToEnd = context->disableSAX == 0 && input && input->cur && input->cur >= input->end && bytes.size() <= INT_MAX;
    const std::vector<Reading::HiddenMarkup> hidden = reading->hiddenMarkup();
    const qsizetype lastSeen = reading->lastSeen();
    xmlNode* const lastNode = reading->lastNode();
    const int lastTables = reading->lastTables();
    const QByteArray textLeft = reading->textLeft();
    reading.reset();
    // Text before the page's first element, and markup hidden in a comment outside its root element, are what a
    // browser reads into the body: at its start (in the page's order), or, after the root element, at its end.
    const bool outside = std::any_of(hidden.begin(), hidden.end(), [](const Reading::HiddenMarkup& h) {
        return !h.comment->parent || h.comment->parent->type != XML_ELEMENT_NODE;
    });
    if (!doc && !textLeft.isEmpty())
        doc = htmlNewDocNoDtD(nullptr, nullptr);
    xmlNode* const root = doc ? xmlDocGetRootElement(doc) : nullptr;
    xmlNode* const body = doc && (outside || !textLeft.isEmpty()) ? bodyOf(doc) : nullptr;
    xmlNode* const bodyStart = body ? body->children : nullptr;
    if (!textLeft.isEmpty()) {
        xmlNode* const text = body ? xmlNewDocTextLen(doc, reinterpret_cast<const xmlChar*>(textLeft.constData()),
                                                      int(textLeft.size()))
                                   : nullptr;
        if (!text || !(bodyStart ? xmlAddPrevSibling(bodyStart, text) : xmlAddChild(body, text))) {
            xmlFreeNode(text);
            readToEnd = false;
        }
    }
    if (!doc)
        return doc;
    // The comments outside the root element that stand before it, found in one walk.
    std::unordered_set<const xmlNode*> beforeRoot;
    if (body && root)
        for (const xmlNode* n = doc->children; n && n != root; n = n->next)
            beforeRoot.insert(n);
    for (const Reading::HiddenMarkup& h : hidden) {
        xmlNode* at = h.comment;
        xmlNode* parent = nullptr;
        if (body && (!h.comment->parent || h.comment->parent->type != XML_ELEMENT_NODE)) {
            at = beforeRoot.contains(h.comment) ? bodyStart : nullptr;
            parent = body;
        }
        if (stop.stopped() || !insertMarkup(doc, h.markup, level, at, parent, h.tables, stop))
            readToEnd = false;
        xmlUnlinkNode(h.comment);
        xmlFreeNode(h.comment);
    }
    if (!readToEnd || stop.asked()) {
        readToEnd = false;
        return doc;
    }
    // "<!-->" with no "-->" after it: libxml2 read the rest of the page as an unfinished comment, and told nothing.
    // The rest goes where the comment stands, in the element libxml2 read the last thing in.
    const qsizetype open = bytes.indexOf("<!--", lastSeen);
    const QByteArrayView after = open >= 0 ? QByteArrayView(bytes).sliced(open + 4) : QByteArrayView();
    const qsizetype skip = after.startsWith('>') ? 1 : after.startsWith("->") ? 2 : 0;
    const bool inElement = lastNode && lastNode->type == XML_ELEMENT_NODE;
    if (skip > 0 && !after.contains("-->") && !after.contains("--!>"))
        readToEnd = insertMarkup(doc, after.sliced(skip).toByteArray(), level, nullptr,
                                 inElement ? lastNode : bodyOf(doc), inElement ? lastTables : 0, stop);
    // Anything else libxml2 read on to the end without telling it, where a browser shows text: the page ends
    // where libxml2 told the last thing, as a cut page does.
    else if (!toldAllShown(bytes, lastSeen))
        readToEnd = false;
    return doc;
}

bool insertMarkup(xmlDocPtr doc, const QByteArray& markup, int level, xmlNode* at, xmlNode* parent, int tables,
                  Stop& stop)
{
    if (level >= kMaxMarkupLevels || (!at && !parent) || stop.asked())
        return false;
    const auto add = [&](xmlNode* node) {
        if (!node)
            return false;
        if ((at ? xmlAddPrevSibling(at, node) : xmlAddChild(parent, node)) == nullptr) {
            xmlFreeNode(node);
            return false;
        }
        return true;
    };
    // Markup of nothing but plain text (no tag, reference or character libxml2 drops or changes, such as the "-->"
    // after "<!-->") is read as that text: no parser is made for it.
    if (std::all_of(markup.cbegin(), markup.cend(), [](char c) {
            return (c >= ' ' && c <= '~' && c != '<' && c != '&') || c == '\t' || c == '\n';
        }))
        return markup.isEmpty() ||
               add(xmlNewDocTextLen(doc, reinterpret_cast<const xmlChar*>(markup.constData()), int(markup.size())));
    bool readToEnd = true;
    const std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> part(read("<div>" + markup, level + 1, readToEnd, tables, stop),
                                                            &xmlFreeDoc);
    xmlNode* const root = part ? xmlDocGetRootElement(part.get()) : nullptr;
    if (!root)
        return false;
    const auto insert = [&](xmlNode* node) { return add(xmlDocCopyNode(node, doc, 1)); };
    // The content of the head and the body, the wrapper's first, and what the markup put after the body by closing it.
    const auto isElement = [](const xmlNode* n, const char* name) {
        return n && n->type == XML_ELEMENT_NODE && xmlStrEqual(n->name, reinterpret_cast<const xmlChar*>(name));
    };
    // What follows an "</html>" in the markup, libxml2 reads into another root after it.
    for (xmlNode* top = root; top; top = top->next) {
        if (top != root && !isElement(top, "html")) {
            if (top->type != XML_DTD_NODE && !insert(top))
                return false;
            continue;
        }
        for (xmlNode* n = top->children; n; n = n->next) {
            if (!isElement(n, "head") && !isElement(n, "body")) {
                if (!insert(n))
                    return false;
                continue;
            }
            for (xmlNode* content = n->children; content; content = content->next) {
                const bool wrapper = top == root && content == n->children && isElement(n, "body") &&
                                     isElement(content, "div");
                for (xmlNode* c = wrapper ? content->children : content; c; c = wrapper ? c->next : nullptr)
                    if (!insert(c))
                        return false;
            }
        }
    }
    return readToEnd;
}

} // namespace

_xmlDoc* readPage(QStringView html, bool& readToEnd, const std::function<bool()>& stop)
{
    Stop stopping(stop);
    if (stopping.asked()) {
        readToEnd = false;
        return nullptr;
    }
    static std::once_flag initialised;
    std::call_once(initialised, [] { xmlInitParser(); });

    // The parser reads bytes; a NUL would end its reading early. A form feed is a blank to a browser, in tags as
    // between words, where libxml2 drops it.
    QByteArray bytes = html.toUtf8();
    bytes.replace(QByteArrayView("\0", 1), QByteArrayView(kNulMark)).replace('\f', ' ');
    // "</" and no letter at the page's start opens a comment to a browser, which libxml2 reads as it reads "<!" (the
    // reading puts that right after each thing it reads further on).
    const qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const qsizetype first = std::find_if(bytes.cbegin() + start, bytes.cend(), [](char c) {
                                return c != ' ' && c != '\t' && c != '\n' && c != '\r';
                            }) - bytes.cbegin();
    declareBogusEndTag(reinterpret_cast<xmlChar*>(bytes.data()) + first, bytes.size() - first);
    if (stopping.asked()) {
        readToEnd = false;
        return nullptr;
    }
    return read(std::move(bytes), 0, readToEnd, 0, stopping);
}

} // namespace htmlsanitiser
