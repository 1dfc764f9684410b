#include "network/HtmlReading.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>
#include <libxml/parser.h>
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
// recursion and the writer keeps kMaxDepth levels, so depth costs a node's memory and no stack; what a deep page costs
// the parse grows with its depth times its end tags, bounded by the content bound (PageContent.h) like a tag's many
// attributes.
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

// The character a number reference stands for, in UTF-8, as a browser decodes it: the number of no character (0, a
// surrogate, past the last) is the replacement character.
QByteArray numberedCharacter(char32_t value)
{
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        value = 0xFFFD;
    return QString::fromUcs4(&value, 1).toUtf8();
}

// Whether name is one of names, given apart by blanks (a literal, where an array of them would cost the program's
// start a relocation each).
bool listed(std::string_view names, std::string_view name)
{
    for (std::size_t at = 0; at < names.size();) {
        const std::size_t end = std::min(names.find(' ', at), names.size());
        if (names.substr(at, end - at) == name)
            return true;
        at = end + 1;
    }
    return false;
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
        const qsizetype name = at;
        for (++at; at < tag.size() && !isBlank(tag[at]) && tag[at] != '/' && tag[at] != '>' && tag[at] != '='; ++at) {
        }
        const qsizetype nameEnd = at;
        QByteArray value;
        qsizetype eq = at;
        while (eq < tag.size() && isBlank(tag[eq]))
            ++eq;
        if (eq < tag.size() && tag[eq] == '=') {
            at = eq + 1;
            while (at < tag.size() && isBlank(tag[at]))
                ++at;
            if (at < tag.size() && (tag[at] == '"' || tag[at] == '\'')) {
                const qsizetype close = tag.indexOf(tag[at], at + 1);
                const qsizetype end = close < 0 ? tag.size() : close;
                value = decodedText(tag.sliced(at + 1, end - at - 1), true);
                at = end + 1;
            } else {
                const qsizetype from = at;
                while (at < tag.size() && !isBlank(tag[at]) && tag[at] != '>')
                    ++at;
                value = decodedText(tag.sliced(from, at - from), true);
            }
        }
        attributes.emplace_back(tag.sliced(name, nameEnd - name).toByteArray().toLower(), std::move(value));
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

// libxml2 2.9 reads HTML 4, and where the HTML standard's tokenizer reads the same bytes otherwise, a page would show
// markup a browser hides, or lose text a browser shows. libxml2 tells each thing it reads to its handlers, where it
// stands in the bytes then; wrapped around its own tree-building handlers, these put the reading right as it goes.
class Reading {
public:
    // The markup a browser reads after "<!-->" or "<!--->", with the comment that libxml2 read instead.
    struct HiddenMarkup {
        xmlNode* comment;
        QByteArray markup;
    };

    // bytes: what the parser is given to read; tables: those open around it (markup read apart from its page).
    Reading(htmlParserCtxtPtr context, QByteArrayView bytes, int tables)
        : m_context(context), m_bytes(bytes), m_sax(*context->sax), m_outer(t_reading),
          m_outerError(xmlStructuredError), m_outerErrorContext(xmlStructuredErrorContext), m_tables(tables)
    {
        t_reading = this;
        // What libxml2 drops with no more than an error (an end tag it ignores, a number reference it cannot
        // decode) is put right where it reports it.
        xmlSetStructuredErrorFunc(nullptr, [](void*, xmlErrorPtr error) {
            if (t_reading && error)
                t_reading->error(*error);
        });
        xmlSAXHandler& sax = *context->sax;
        sax.characters = [](void*, const xmlChar* text, int length) {
            t_reading->characters(text, length);
            t_reading->seen();
            t_reading->seenLastCharacter(text, length);
        };
        sax.comment = &Reading::comment;
        sax.startElement = [](void* ctx, const xmlChar* name, const xmlChar** attributes) {
            Reading& reading = *t_reading;
            reading.startElement(ctx, name, attributes);
            reading.seen();
            // Its ">" (or "/>"), where libxml2 stands, is read too.
            const xmlParserInputPtr input = reading.m_context->input;
            if (input && input->cur && input->cur < input->end) {
                const int close = *input->cur == '>' ? 1 : *input->cur == '/' && input->cur[1] == '>' ? 2 : 0;
                reading.seenUpTo(input->cur + close);
            }
        };
        sax.endElement = [](void* ctx, const xmlChar* name) {
            Reading& reading = *t_reading;
            if (const xmlNode* node = reading.m_context->node) { // the element ended, as the tree has it
                if (isForeign(node->name))
                    --reading.m_foreign;
                else if (isTable(node->name))
                    --reading.m_tables;
            }
            reading.m_sax.endElement(ctx, name);
            // Elements closed at the page's end are not read there: the place of the last thing read stays.
            const xmlParserInputPtr input = reading.m_context->input;
            if (input && input->cur < input->end) {
                reading.m_lastNode = reading.m_context->node;
                reading.endBogusEndTag();
            }
        };
        sax.cdataBlock = [](void* ctx, const xmlChar* text, int length) {
            t_reading->m_sax.cdataBlock(ctx, text, length);
            t_reading->seen();
        };
        sax.ignorableWhitespace = [](void* ctx, const xmlChar* text, int length) {
            t_reading->m_sax.ignorableWhitespace(ctx, text, length);
            t_reading->seen();
        };
        sax.processingInstruction = [](void* ctx, const xmlChar* target, const xmlChar* data) {
            t_reading->m_sax.processingInstruction(ctx, target, data);
            t_reading->seen();
        };
        sax.internalSubset = [](void* ctx, const xmlChar* name, const xmlChar* externalId, const xmlChar* systemId) {
            t_reading->m_sax.internalSubset(ctx, name, externalId, systemId);
            t_reading->endDoctype();
            t_reading->seen();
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
    // The element what it read next would have stood in (none before the first).
    xmlNode* lastNode() const { return m_lastNode; }

private:
    void characters(const xmlChar* text, int length)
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
                    return;
            }
        }
        if (length == 1 && text[0] == '&' && reading.decodeReference())
            return;
        if (reading.redecodeReference(text, length))
            return;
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
            input->cur = close ? close : input->end;
            seenUpTo(close ? close + 1 : input->end);
        } else {
            reading.addText(text, length);
            // A "<" that is no tag is told where libxml2 stands on it. What follows may be "</" and no letter
            // ("<</<!--x>"), which the reading puts right only after what libxml2 read next.
            if (length == 1 && text[0] == '<' && input->cur < input->end && *input->cur == '<') {
                seenUpTo(input->cur + 1);
                if (writable())
                    declareBogusEndTag(const_cast<xmlChar*>(input->cur) + 1, input->end - (input->cur + 1));
            }
        }
    }

    void addText(const xmlChar* text, int length)
    {
        if (!m_context->node) {
            // Text before the page's first element, which libxml2's tree builder has no place for yet.
            m_text.append(reinterpret_cast<const char*>(text), length);
            return;
        }
        flushText();
        m_sax.characters(m_context, text, length);
    }

    static void comment(void* ctx, const xmlChar* value)
    {
        Reading& reading = *t_reading;
        reading.m_sax.comment(ctx, value);
        reading.seen();
        // "<!-->" and "<!--->" are whole, empty comments to the standard, where libxml2 reads on to the next "-->":
        // what it read is markup a browser shows, that "-->" as text included.
        const std::string_view text(reinterpret_cast<const char*>(value));
        const std::size_t skip = text.starts_with('>') ? 1 : text.starts_with("->") ? 2 : 0;
        if (skip == 0)
            return;
        const htmlParserCtxtPtr context = reading.m_context;
        xmlNode* const comment = context->node ? context->node->last : context->myDoc ? context->myDoc->last : nullptr;
        if (!comment || comment->type != XML_COMMENT_NODE)
            return;
        const xmlParserInputPtr input = context->input;
        const bool bang = input->cur - input->base >= 4 && std::memcmp(input->cur - 4, "--!>", 4) == 0;
        QByteArray markup(text.data() + skip, qsizetype(text.size() - skip));
        markup += bang ? "--!>" : "-->";
        reading.m_hidden.push_back(HiddenMarkup{comment, std::move(markup)});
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

    static bool isForeign(const xmlChar* name)
    {
        return xmlStrEqual(name, BAD_CAST "svg") || xmlStrEqual(name, BAD_CAST "math");
    }
    // What makes a select inside it end at the next cell, row or table (a cell outside a table is no cell to a
    // browser).
    static bool isTable(const xmlChar* name) { return xmlStrEqual(name, BAD_CAST "table"); }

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
        const QByteArray tagName = std::exchange(m_tagName, QByteArray());
        const xmlChar* element = name;
        if (!tagName.isEmpty()) {
            // libxml2 reads on in the element as in one it does not know (not as a script's or style's text).
            element = xmlDictLookup(m_context->dict, reinterpret_cast<const xmlChar*>(tagName.constData()),
                                    int(tagName.size()));
            if (!element)
                element = name;
            else if (m_context->nameNr > 0 && m_context->nameTab[m_context->nameNr - 1] == m_context->name &&
                     xmlStrEqual(m_context->name, name))
                m_context->name = m_context->nameTab[m_context->nameNr - 1] = element;
        }
        m_sax.startElement(ctx, element, attributes);
        if (isForeign(element)) {
            ++m_foreign;
        } else if (isTable(element)) {
            ++m_tables;
            inForeign();
        } else if (!inForeign() && tagName.isEmpty()) { // in a drawing or formula, these are elements as any other
            readRawText(name);
            if (xmlStrEqual(name, BAD_CAST "select"))
                endSelect();
        }
    }

    // Whether the element started last stands in a drawing or formula to a browser. A browser ends them at many
    // elements of HTML that libxml2 nests in them (those ended are kept in m_endedForeign), and reads HTML in some of
    // their parts.
    bool inForeign()
    {
        if (m_foreign <= 0 || !m_context->node)
            return false;
        constexpr std::string_view kBreakOut =
            "b big blockquote body br center code dd div dl dt em embed h1 h2 h3 h4 h5 h6 head hr i img li listing "
            "menu meta nobr ol p pre ruby s small span strong strike sub sup table tt u ul var";
        constexpr std::string_view kHtmlParts = "foreignObject desc title mi mo mn ms mtext";
        const auto named = [](const xmlNode* n, std::string_view names) {
            return listed(names, std::string_view(reinterpret_cast<const char*>(n->name)));
        };
        const auto isRoot = [this](const xmlNode* n) {
            return isForeign(n->name) && std::find(m_endedForeign.begin(), m_endedForeign.end(), n) == m_endedForeign.end();
        };
        const xmlNode* const parent = m_context->node->parent;
        const xmlNode* root = nullptr;
        for (const xmlNode* n = parent; n && n->type == XML_ELEMENT_NODE && !root; n = n->parent) {
            if (named(n, kBreakOut) || named(n, kHtmlParts))
                return false;
            if (isRoot(n))
                root = n;
        }
        if (!root || !named(m_context->node, kBreakOut))
            return root != nullptr;
        // This element ends the drawings and formulas it stands in.
        for (const xmlNode* n = parent; n && n->type == XML_ELEMENT_NODE; n = n->parent) {
            if (named(n, kBreakOut) || named(n, kHtmlParts))
                break;
            if (isRoot(n))
                m_endedForeign.push_back(n);
        }
        return false;
    }

    // Where a start tag of this name ends at "/" or ">".
    static bool isTagEnd(QByteArrayView rest, qsizetype at)
    {
        return at >= rest.size() || isBlank(rest[at]) || rest[at] == '/' || rest[at] == '>';
    }
    // Whether rest holds, at at, "<" (with end: "</") and then the name and the end of the tag's name.
    static bool tagAt(QByteArrayView rest, qsizetype at, std::string_view name, bool end)
    {
        const qsizetype from = at + (end ? 2 : 1);
        if (from + qsizetype(name.size()) > rest.size() || rest[at] != '<' || (end && rest[at + 1] != '/'))
            return false;
        return rest.sliced(from, qsizetype(name.size())).compare(QByteArrayView(name.data(), qsizetype(name.size())),
                                                                 Qt::CaseInsensitive) == 0 &&
               isTagEnd(rest, from + qsizetype(name.size()));
    }

    // Script, style, title, textarea and the like hold text to a browser, markup included, up to their end tag
    // (plaintext to the page's end); libxml2 reads markup in most of them, and ends a script at any "</" and a
    // letter. A template's content is never shown, up to its own end tag however the markup in it is closed; libxml2
    // ends it with the element around it. Called where libxml2 stands on the start tag's ">" (or "/>", which a browser
    // takes for ">" here).
    void readRawText(const xmlChar* name)
    {
        const std::string_view element(reinterpret_cast<const char*>(name));
        if (!listed("script style title textarea xmp iframe noembed noframes plaintext template", element) ||
            !writable())
            return;
        const xmlParserInputPtr input = m_context->input;
        const qsizetype close = *input->cur == '>' ? 1 : input->cur[0] == '/' && input->cur[1] == '>' ? 2 : 0;
        if (close == 0)
            return;
        const QByteArrayView rest(input->cur + close, input->end - (input->cur + close));
        qsizetype length = rest.size();
        if (element == "script") {
            length = scriptEnd(rest);
        } else if (element == "template") {
            length = templateEnd(rest);
        } else if (element != "plaintext") {
            for (qsizetype at = rest.indexOf("</"); at >= 0; at = rest.indexOf("</", at + 2))
                if (tagAt(rest, at, element, true)) {
                    length = at;
                    break;
                }
        }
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

    // Where a template ends to a browser: at the end tag of its own, past the templates inside it.
    static qsizetype templateEnd(QByteArrayView rest)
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

    // Where a script ends to a browser: at "</script", but for one written inside "<!--" and "-->" in the script (an
    // old way to hide it), where a "<script" opens a nested one, which its own "</script" ends.
    static qsizetype scriptEnd(QByteArrayView rest)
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

    // A browser ends a select at the start of another select, an input, a textarea, and (in a table) of the next
    // cell, row or table; libxml2 holds all that follows in it. Everything up to there is the select's, which no
    // view shows: libxml2 steps over it, ending the select as if it were written "<select/>".
    void endSelect()
    {
        const xmlParserInputPtr input = m_context->input;
        if (!writable() || *input->cur != '>')
            return;
        const QByteArrayView rest(input->cur + 1, input->end - (input->cur + 1));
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
            } else if (tagAt(rest, at, "select", true) ||
                       tagOf(at, "input keygen textarea", false) ||
                       (m_tables > 0 && (tagOf(at, kTableParts, false) || tagOf(at, kTableParts, true)))) {
                end = at;
            } else if (isTagStart(rest, at)) {
                at = markupEnd(rest, at) - 1; // a "<" in its name or quoted values starts no tag
            }
        }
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

    // Where the first "</script" at or after from stands in rest; -1: nowhere.
    static qsizetype scriptEndTag(QByteArrayView rest, qsizetype from)
    {
        qsizetype end = rest.indexOf("</", from);
        while (end >= 0 && !tagAt(rest, end, "script", true))
            end = rest.indexOf("</", end + 2);
        return end;
    }
    // Whether a start or end tag begins at at ("<" or "</" and a letter).
    static bool isTagStart(QByteArrayView rest, qsizetype at)
    {
        const qsizetype name = at + 1 < rest.size() && rest[at + 1] == '/' ? at + 2 : at + 1;
        return name < rest.size() && std::isalpha((unsigned char)rest[name]) != 0;
    }
    // Just past the ">" that ends the tag beginning at at, as the standard's tokenizer reads it: its name runs to a
    // blank, "/" or ">", and a quoted value to its closing quote, ">" and "<" included.
    static qsizetype markupEnd(QByteArrayView rest, qsizetype at)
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
            // "</br>" is a line break to a browser, and "</p>" with no paragraph open an empty paragraph.
            if (xmlStrEqual(BAD_CAST error.str1, BAD_CAST "br") || xmlStrEqual(BAD_CAST error.str1, BAD_CAST "p"))
                emptyElement(BAD_CAST error.str1);
            endBogusEndTag();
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
        while (start > input->base && input->cur - start < kMaxName &&
               (std::isalnum(start[-1]) != 0 || start[-1] == ':' || start[-1] == '_' || start[-1] == '.' ||
                start[-1] == '-'))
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
        m_tagName.clear();
        endBogusEndTag();
    }

    static thread_local Reading* t_reading;
    const htmlParserCtxtPtr m_context;
    const QByteArrayView m_bytes;
    const xmlSAXHandler m_sax; // libxml2's own
    Reading* const m_outer;
    const xmlStructuredErrorFunc m_outerError;
    void* const m_outerErrorContext;
    int m_foreign = 0;    // drawings and formulas open
    std::vector<const xmlNode*> m_endedForeign; // of those, the ones a browser has ended
    int m_tables;         // tables open
    QByteArray m_tagName; // of the tag libxml2 reads now, as a browser reads it
    qsizetype m_lastSeen = 0;
    xmlNode* m_lastNode = nullptr;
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
// parent): its content as it stands in a <div> of its own, so that text is not set in a paragraph of its own.
bool insertMarkup(xmlDocPtr doc, const QByteArray& markup, int level, xmlNode* at, xmlNode* parent);

const int kMaxMarkupLevels = 8; // markup hidden in markup hidden: a comment's markup holds no whole "<!-->"

// tables: open around what bytes hold (markup read apart from its page), where a select ends at a cell.
xmlDocPtr read(const QByteArray& bytes, int level, bool& readToEnd, int tables = 0)
{
    const std::unique_ptr<htmlParserCtxt, void (*)(htmlParserCtxtPtr)> context(htmlNewParserCtxt(),
                                                                                &htmlFreeParserCtxt);
    if (!context || !context->sax) {
        readToEnd = false;
        return nullptr;
    }
    std::optional<Reading> reading(std::in_place, context.get(), QByteArrayView(bytes), tables);
    xmlDocPtr doc = htmlCtxtReadMemory(context.get(), bytes.constData(),
                                       int(std::min<qsizetype>(bytes.size(), INT_MAX)), nullptr, "UTF-8",
                                       kParseOptions);
    // A parser that stops (memory ran out, a limit of its own) halts with its handlers off, or leaves input unread.
    const xmlParserInput* input = context->input;
    readToEnd = context->disableSAX == 0 && input && input->cur && input->cur >= input->end && bytes.size() <= INT_MAX;
    const std::vector<Reading::HiddenMarkup> hidden = reading->hiddenMarkup();
    const qsizetype lastSeen = reading->lastSeen();
    xmlNode* const lastNode = reading->lastNode();
    const QByteArray textLeft = reading->textLeft();
    reading.reset();
    if (!textLeft.isEmpty()) {
        if (!doc)
            doc = htmlNewDocNoDtD(nullptr, nullptr);
        xmlNode* const body = doc ? bodyOf(doc) : nullptr;
        xmlNode* const text = body ? xmlNewDocTextLen(doc, reinterpret_cast<const xmlChar*>(textLeft.constData()),
                                                      int(textLeft.size()))
                                   : nullptr;
        if (!text || !xmlAddChild(body, text)) {
            xmlFreeNode(text);
            readToEnd = false;
        }
    }
    if (!doc)
        return doc;
    for (const Reading::HiddenMarkup& h : hidden) {
        if (!insertMarkup(doc, h.markup, level, h.comment, nullptr))
            readToEnd = false;
        xmlUnlinkNode(h.comment);
        xmlFreeNode(h.comment);
    }
    // "<!-->" with no "-->" after it: libxml2 read the rest of the page as an unfinished comment, and told nothing.
    // The rest goes where the comment stands, in the element libxml2 read the last thing in.
    const qsizetype open = bytes.indexOf("<!--", lastSeen);
    const QByteArrayView after = open >= 0 ? QByteArrayView(bytes).sliced(open + 4) : QByteArrayView();
    const qsizetype skip = after.startsWith('>') ? 1 : after.startsWith("->") ? 2 : 0;
    if (readToEnd && skip > 0 && !after.contains("-->") && !after.contains("--!>"))
        readToEnd = insertMarkup(doc, after.sliced(skip).toByteArray(), level, nullptr,
                                 lastNode && lastNode->type == XML_ELEMENT_NODE ? lastNode : bodyOf(doc));
    // Anything else libxml2 read on to the end without telling it, where a browser shows text: the page ends
    // where libxml2 told the last thing, as a cut page does.
    else if (readToEnd && !toldAllShown(bytes, lastSeen))
        readToEnd = false;
    return doc;
}

bool insertMarkup(xmlDocPtr doc, const QByteArray& markup, int level, xmlNode* at, xmlNode* parent)
{
    if (level >= kMaxMarkupLevels || (!at && !parent))
        return false;
    // Read where it stands: in the tables around that place.
    int tables = 0;
    for (const xmlNode* n = at ? at->parent : parent; n && n->type == XML_ELEMENT_NODE; n = n->parent)
        tables += xmlStrEqual(n->name, BAD_CAST "table") ? 1 : 0;
    bool readToEnd = true;
    const std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> part(read("<div>" + markup, level + 1, readToEnd, tables),
                                                            &xmlFreeDoc);
    xmlNode* const root = part ? xmlDocGetRootElement(part.get()) : nullptr;
    if (!root)
        return false;
    const auto insert = [&](xmlNode* node) {
        xmlNode* copy = xmlDocCopyNode(node, doc, 1);
        if (!copy)
            return false;
        if ((at ? xmlAddPrevSibling(at, copy) : xmlAddChild(parent, copy)) == nullptr) {
            xmlFreeNode(copy);
            return false;
        }
        return true;
    };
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
    if (stop && stop()) {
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
    return read(bytes, 0, readToEnd);
}

} // namespace htmlsanitiser
