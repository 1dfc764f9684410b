#include "network/NetResult.h"

#include <QStringDecoder>

#include <unicode/ucsdet.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

namespace network {

QByteArray Result::header(const QByteArray& name) const
{
    for (const auto& pair : headers) {
        if (pair.first.compare(name, Qt::CaseInsensitive) == 0)
            return pair.second;
    }
    return QByteArray();
}

QByteArray Result::charset() const
{
    // Content-Type: text/html; charset="ISO-8859-1"
    const QList<QByteArray> parts = header("Content-Type").split(';');
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray part = parts.at(i).trimmed();
        const qsizetype eq = part.indexOf('=');
        if (eq < 0 || part.left(eq).trimmed().toLower() != "charset")
            continue;
        QByteArray value = part.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value.toLower();
    }
    return QByteArray();
}

QString Result::text() const
{
    return decodeText(body, charset());
}

namespace {

// Every label a browser takes for a page's character set, with the encoding it names; a label is matched
// after trimming ASCII blanks and lowering ASCII letters. iso-8859-1 and us-ascii name windows-1252 because
// pages so labelled are very often written in it, and a browser reads them that way.
struct Encoding {
    std::string_view name;
    std::string_view labels; // each followed by one blank
};
constexpr Encoding kEncodings[] = {
    {"utf-8", "unicode-1-1-utf-8 unicode11utf8 unicode20utf8 utf-8 utf8 x-unicode20utf8 "},
    {"ibm866", "866 cp866 csibm866 ibm866 "},
    {"iso-8859-2", "csisolatin2 iso-8859-2 iso-ir-101 iso8859-2 iso88592 iso_8859-2 iso_8859-2:1987 l2 "
                   "latin2 "},
    {"iso-8859-3", "csisolatin3 iso-8859-3 iso-ir-109 iso8859-3 iso88593 iso_8859-3 iso_8859-3:1988 l3 "
                   "latin3 "},
    {"iso-8859-4", "csisolatin4 iso-8859-4 iso-ir-110 iso8859-4 iso88594 iso_8859-4 iso_8859-4:1988 l4 "
                   "latin4 "},
    {"iso-8859-5", "csisolatincyrillic cyrillic iso-8859-5 iso-ir-144 iso8859-5 iso88595 iso_8859-5 "
                   "iso_8859-5:1988 "},
    {"iso-8859-6", "arabic asmo-708 csiso88596e csiso88596i csisolatinarabic ecma-114 iso-8859-6 "
                   "iso-8859-6-e iso-8859-6-i iso-ir-127 iso8859-6 iso88596 iso_8859-6 iso_8859-6:1987 "},
    {"iso-8859-7", "csisolatingreek ecma-118 elot_928 greek greek8 iso-8859-7 iso-ir-126 iso8859-7 "
                   "iso88597 iso_8859-7 iso_8859-7:1987 sun_eu_greek "},
    {"iso-8859-8", "csiso88598e csisolatinhebrew hebrew iso-8859-8 iso-8859-8-e iso-ir-138 iso8859-8 "
                   "iso88598 iso_8859-8 iso_8859-8:1988 visual "},
    {"iso-8859-8-i", "csiso88598i iso-8859-8-i logical "},
    {"iso-8859-10", "csisolatin6 iso-8859-10 iso-ir-157 iso8859-10 iso885910 l6 latin6 "},
    {"iso-8859-13", "iso-8859-13 iso8859-13 iso885913 "},
    {"iso-8859-14", "iso-8859-14 iso8859-14 iso885914 "},
    {"iso-8859-15", "csisolatin9 iso-8859-15 iso8859-15 iso885915 iso_8859-15 l9 "},
    {"iso-8859-16", "iso-8859-16 "},
    {"koi8-r", "cskoi8r koi koi8 koi8-r koi8_r "},
    {"koi8-u", "koi8-ru koi8-u "},
    {"macintosh", "csmacintosh mac macintosh x-mac-roman "},
    {"windows-874", "dos-874 iso-8859-11 iso8859-11 iso885911 tis-620 windows-874 "},
    {"windows-1250", "cp1250 windows-1250 x-cp1250 "},
    {"windows-1251", "cp1251 windows-1251 x-cp1251 "},
    {"windows-1252", "ansi_x3.4-1968 ascii cp1252 cp819 csisolatin1 ibm819 iso-8859-1 iso-ir-100 "
                     "iso8859-1 iso88591 iso_8859-1 iso_8859-1:1987 l1 latin1 us-ascii windows-1252 "
                     "x-cp1252 "},
    {"windows-1253", "cp1253 windows-1253 x-cp1253 "},
    {"windows-1254", "cp1254 csisolatin5 iso-8859-9 iso-ir-148 iso8859-9 iso88599 iso_8859-9 "
                     "iso_8859-9:1989 l5 latin5 windows-1254 x-cp1254 "},
    {"windows-1255", "cp1255 windows-1255 x-cp1255 "},
    {"windows-1256", "cp1256 windows-1256 x-cp1256 "},
    {"windows-1257", "cp1257 windows-1257 x-cp1257 "},
    {"windows-1258", "cp1258 windows-1258 x-cp1258 "},
    {"x-mac-cyrillic", "x-mac-cyrillic x-mac-ukrainian "},
    {"gbk", "chinese csgb2312 csiso58gb231280 gb2312 gb_2312 gb_2312-80 gbk iso-ir-58 x-gbk "},
    {"gb18030", "gb18030 "},
    {"big5", "big5 big5-hkscs cn-big5 csbig5 x-x-big5 "},
    {"euc-jp", "cseucpkdfmtjapanese euc-jp x-euc-jp "},
    {"iso-2022-jp", "csiso2022jp iso-2022-jp "},
    {"shift_jis", "csshiftjis ms932 ms_kanji shift-jis shift_jis sjis windows-31j x-sjis "},
    {"euc-kr", "cseuckr csksc56011987 euc-kr iso-ir-149 korean ks_c_5601-1987 ks_c_5601-1989 ksc5601 "
               "ksc_5601 windows-949 "},
    {"replacement", "csiso2022kr hz-gb-2312 iso-2022-cn iso-2022-cn-ext iso-2022-kr replacement "},
    {"utf-16be", "unicodefffe utf-16be "},
    {"utf-16le", "csunicode iso-10646-ucs-2 ucs-2 unicode unicodefeff utf-16 utf-16le "},
    {"x-user-defined", "x-user-defined "},
};

// The name this build's decoders know an encoding by, where it is not the encoding's own: a browser reads
// gbk as gb18030, big5 with the Hong Kong additions and euc-kr with the Korean Windows additions, and
// iso-8859-8-i differs from iso-8859-8 only in the direction its text is laid out.
constexpr std::pair<std::string_view, const char*> kDecoderNames[] = {
    {"gbk", "gb18030"},
    {"big5", "big5-hkscs"},
    {"euc-kr", "windows-949"},
    {"iso-8859-8-i", "iso-8859-8"},
};

// ISO-8859-16 from 0xA0 on; the bytes below are their own code points. The build's decoders lack it.
constexpr char16_t kIso8859_16[96] = {
    0x00a0, 0x0104, 0x0105, 0x0141, 0x20ac, 0x201e, 0x0160, 0x00a7, 0x0161, 0x00a9, 0x0218, 0x00ab,
    0x0179, 0x00ad, 0x017a, 0x017b, 0x00b0, 0x00b1, 0x010c, 0x0142, 0x017d, 0x201d, 0x00b6, 0x00b7,
    0x017e, 0x010d, 0x0219, 0x00bb, 0x0152, 0x0153, 0x0178, 0x017c, 0x00c0, 0x00c1, 0x00c2, 0x0102,
    0x00c4, 0x0106, 0x00c6, 0x00c7, 0x00c8, 0x00c9, 0x00ca, 0x00cb, 0x00cc, 0x00cd, 0x00ce, 0x00cf,
    0x0110, 0x0143, 0x00d2, 0x00d3, 0x00d4, 0x0150, 0x00d6, 0x015a, 0x0170, 0x00d9, 0x00da, 0x00db,
    0x00dc, 0x0118, 0x021a, 0x00df, 0x00e0, 0x00e1, 0x00e2, 0x0103, 0x00e4, 0x0107, 0x00e6, 0x00e7,
    0x00e8, 0x00e9, 0x00ea, 0x00eb, 0x00ec, 0x00ed, 0x00ee, 0x00ef, 0x0111, 0x0144, 0x00f2, 0x00f3,
    0x00f4, 0x0151, 0x00f6, 0x015b, 0x0171, 0x00f9, 0x00fa, 0x00fb, 0x00fc, 0x0119, 0x021b, 0x00ff,
};

// Bytes a page's meta tag is looked for in before it is parsed, as a browser does.
constexpr qsizetype kPrescanBytes = 1024;
// The most bytes the detector reads: enough text to tell encodings apart, and a bound on its work.
constexpr qsizetype kDetectBytes = 64 * 1024;
// How far, on the detector's scale of 0 to 100, an encoding must beat windows-1252 to be taken instead: by
// this lead, and twice its rating. On a short text the detector often rates a neighbour of windows-1252 a
// little higher, and is wrong.
constexpr int32_t kDetectLead = 20;

bool isAsciiBlank(char c)
{
    return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool isAsciiLetter(char c)
{
    const char lower = asciiLower(c);
    return lower >= 'a' && lower <= 'z';
}

bool startsWithLower(QByteArrayView bytes, QByteArrayView lowerPrefix)
{
    if (bytes.size() < lowerPrefix.size())
        return false;
    for (qsizetype i = 0; i < lowerPrefix.size(); ++i) {
        if (asciiLower(bytes[i]) != lowerPrefix[i])
            return false;
    }
    return true;
}

// The encoding a label names; empty for a label that names none.
std::string_view encodingForLabel(QByteArrayView label)
{
    while (!label.isEmpty() && isAsciiBlank(label.front()))
        label = label.sliced(1);
    while (!label.isEmpty() && isAsciiBlank(label.back()))
        label.chop(1);
    QByteArray lower(label.size(), Qt::Uninitialized);
    std::transform(label.begin(), label.end(), lower.begin(), asciiLower);
    if (lower.isEmpty() || lower.contains(' '))
        return {};
    lower += ' ';
    const std::string_view wanted(lower.constData(), size_t(lower.size()));
    for (const Encoding& encoding : kEncodings) {
        for (size_t at = 0; at < encoding.labels.size(); at = encoding.labels.find(' ', at) + 1) {
            if (encoding.labels.substr(at, wanted.size()) == wanted)
                return encoding.name;
        }
    }
    return {};
}

// The encoding named by a "charset=" in a meta tag's content, as "text/html; charset=windows-1252" has it.
std::string_view encodingInContent(QByteArrayView content)
{
    qsizetype at = 0;
    while (true) {
        const qsizetype found = content.indexOf("charset", at);
        if (found < 0)
            return {};
        qsizetype p = found + 7;
        while (p < content.size() && isAsciiBlank(content[p]))
            ++p;
        if (p >= content.size() || content[p] != '=') {
            at = p;
            continue;
        }
        ++p;
        while (p < content.size() && isAsciiBlank(content[p]))
            ++p;
        if (p >= content.size())
            return {};
        if (content[p] == '"' || content[p] == '\'') {
            const qsizetype close = content.indexOf(content[p], p + 1);
            return close < 0 ? std::string_view() : encodingForLabel(content.sliced(p + 1, close - p - 1));
        }
        qsizetype end = p;
        while (end < content.size() && !isAsciiBlank(content[end]) && content[end] != ';')
            ++end;
        return encodingForLabel(content.sliced(p, end - p));
    }
}

// Reads a page for the character set its meta tag declares, tag by tag: comments, other tags and their
// attributes are stepped over, so a charset in a comment or in another tag's attribute counts for nothing.
class MetaScan {
public:
    explicit MetaScan(QByteArrayView bytes)
        : m_bytes(bytes) {}

    // A browser's first look, before it parses anything: the encoding the first meta tag that declares one
    // names; empty when none does within the bytes read.
    std::string_view prescan()
    {
        while (m_at < m_bytes.size()) {
            const QByteArrayView rest = m_bytes.sliced(m_at);
            if (rest.startsWith("<!--")) {
                // The dashes that open the comment may close it too: "<!-->" is a whole comment.
                const qsizetype end = m_bytes.indexOf("-->", m_at + 2);
                if (end < 0)
                    return {};
                m_at = end + 2;
            } else if (startsWithLower(rest, "<meta") && rest.size() > 5
                       && (isAsciiBlank(rest[5]) || rest[5] == '/')) {
                m_at += 5;
                const std::string_view found = metaEncoding();
                if (m_ended)
                    return {};
                if (!found.empty())
                    return found;
            } else if (rest.size() > 2 && rest[0] == '<'
                       && (isAsciiLetter(rest[1]) || (rest[1] == '/' && isAsciiLetter(rest[2])))) {
                while (m_at < m_bytes.size() && !isAsciiBlank(m_bytes[m_at]) && m_bytes[m_at] != '>')
                    ++m_at;
                QByteArray name;
                QByteArray value;
                while (attribute(name, value)) {
                }
                if (m_ended)
                    return {};
            } else if (rest.startsWith("<!") || rest.startsWith("</") || rest.startsWith("<?")) {
                m_at = m_bytes.indexOf('>', m_at + 1);
                if (m_at < 0)
                    return {};
            }
            ++m_at;
        }
        return {};
    }

    // What the parser meets while it reads the page's head, when the first look found nothing: the first meta
    // tag that declares an encoding before the body starts. The text of a script, style or title is no
    // markup, and the head ends at other text or at a tag that has no place in it.
    std::string_view head()
    {
        bool afterHead = false;
        int templates = 0; // a template's content is not the body, whatever it holds
        while (m_at < m_bytes.size()) {
            const QByteArrayView rest = m_bytes.sliced(m_at);
            const bool startTag = rest.size() > 1 && rest[0] == '<' && isAsciiLetter(rest[1]);
            const bool endTag = rest.size() > 2 && rest.startsWith("</") && isAsciiLetter(rest[2]);
            if (rest.startsWith("<!--")) {
                if (!skipComment())
                    return {};
            } else if (!startTag && !endTag
                       && (rest.startsWith("<!") || rest.startsWith("<?") || rest.startsWith("</"))) {
                // A doctype, or markup the parser reads as a comment up to the next '>'.
                m_at = m_bytes.indexOf('>', m_at + 2);
                if (m_at < 0)
                    return {};
                ++m_at;
            } else if (endTag) {
                m_at += 2;
                const QByteArray name = tagName();
                if (!skipAttributes())
                    return {};
                if (name == "template" && templates > 0)
                    --templates;
                else if (templates == 0 && name == "head")
                    afterHead = true;
                else if (templates == 0 && (name == "body" || name == "html" || name == "br"))
                    return {};
            } else if (startTag) {
                ++m_at;
                const QByteArray name = tagName();
                if (name == "meta") {
                    const std::string_view found = metaEncoding();
                    if (m_ended)
                        return {};
                    if (!found.empty())
                        return found;
                    ++m_at;
                    continue;
                }
                if (!skipAttributes())
                    return {};
                static constexpr std::string_view kInHead[] = {"html",     "head",   "base",    "basefont",
                                                               "bgsound",  "link",   "style",   "title",
                                                               "noframes", "script", "template"};
                const std::string_view tag(name.constData(), size_t(name.size()));
                const auto among = [&tag](const auto& names) {
                    return std::find(std::begin(names), std::end(names), tag) != std::end(names);
                };
                if (!among(kInHead) && !(tag == "noscript" && !afterHead) && templates == 0)
                    return {};
                static constexpr std::string_view kText[] = {"style", "title",  "noframes", "textarea",
                                                             "xmp",   "iframe", "noembed"};
                if (tag == "template")
                    ++templates;
                else if (tag == "script" && !skipScript())
                    return {};
                else if (among(kText) && !skipText(tag))
                    return {};
            } else {
                if (!isAsciiBlank(rest[0]) && templates == 0)
                    return {};
                ++m_at;
            }
        }
        return {};
    }

private:
    // The name of the tag whose name starts here, lower case.
    QByteArray tagName()
    {
        QByteArray name;
        while (m_at < m_bytes.size() && !isAsciiBlank(m_bytes[m_at]) && m_bytes[m_at] != '/'
               && m_bytes[m_at] != '>')
            name += asciiLower(m_bytes[m_at++]);
        return name;
    }

    // Steps over the rest of a tag and its '>'; false when the bytes end first.
    bool skipAttributes()
    {
        QByteArray name;
        QByteArray value;
        while (attribute(name, value)) {
        }
        if (m_ended)
            return false;
        ++m_at;
        return true;
    }

    // Steps over the name if the bytes here are it, in any case, and it ends there as a tag's name does.
    bool atName(std::string_view name)
    {
        const QByteArrayView rest = m_bytes.sliced(m_at);
        if (rest.size() <= qsizetype(name.size())
            || !startsWithLower(rest, QByteArrayView(name.data(), qsizetype(name.size()))))
            return false;
        const char after = rest[qsizetype(name.size())];
        if (!isAsciiBlank(after) && after != '/' && after != '>')
            return false;
        m_at += qsizetype(name.size());
        return true;
    }

    // Steps over a comment: "-->" or "--!>" ends it, and so does a '>' straight after its "<!--" or "<!---".
    bool skipComment()
    {
        qsizetype at = m_at + 4;
        if (m_bytes.sliced(at).startsWith('>') || m_bytes.sliced(at).startsWith("->")) {
            m_at = m_bytes.indexOf('>', at) + 1;
            return true;
        }
        for (; (at = m_bytes.indexOf("--", at)) >= 0; ++at) {
            const QByteArrayView after = m_bytes.sliced(at + 2);
            if (after.startsWith('>') || after.startsWith("!>")) {
                m_at = m_bytes.indexOf('>', at) + 1;
                return true;
            }
        }
        return false;
    }

    // Steps over the text of an element that holds no markup, and over its end tag.
    bool skipText(std::string_view name)
    {
        for (qsizetype at = m_at; (at = m_bytes.indexOf("</", at)) >= 0; at += 2) {
            m_at = at + 2;
            if (atName(name))
                return skipAttributes();
        }
        return false;
    }

    // Steps over a script's text and its end tag. Between "<!--" and "-->" a "<script" opens a nested text
    // whose "</script>" does not end the script.
    bool skipScript()
    {
        enum class State { Text, Escaped, DoubleEscaped } state = State::Text;
        int dashes = 0;
        while (true) {
            if (state == State::Text)
                m_at = m_bytes.indexOf('<', m_at);
            if (m_at < 0 || m_at >= m_bytes.size())
                return false;
            const char c = m_bytes[m_at++];
            if (c == '-') {
                ++dashes;
                continue;
            }
            const bool closesComment = c == '>' && dashes >= 2;
            dashes = 0;
            if (closesComment)
                state = State::Text;
            if (c != '<')
                continue;
            if (m_bytes.sliced(m_at).startsWith('/')) {
                ++m_at;
                if (atName("script")) {
                    if (state != State::DoubleEscaped)
                        return skipAttributes();
                    state = State::Escaped;
                }
            } else if (state == State::Text && m_bytes.sliced(m_at).startsWith("!--")) {
                m_at += 3;
                state = State::Escaped;
                dashes = 2;
            } else if (state == State::Escaped && atName("script")) {
                state = State::DoubleEscaped;
            }
        }
    }

    // The meta tag's attributes: a charset attribute, or a content attribute's charset beside
    // http-equiv="content-type". The first of each name counts.
    std::string_view metaEncoding()
    {
        bool seenHttpEquiv = false;
        bool seenContent = false;
        bool seenCharset = false;
        bool gotPragma = false;
        std::optional<bool> needPragma;
        std::optional<std::string_view> charset; // empty when the label named no encoding
        QByteArray name;
        QByteArray value;
        while (attribute(name, value)) {
            if (name == "http-equiv" && !std::exchange(seenHttpEquiv, true)) {
                gotPragma = gotPragma || value == "content-type";
            } else if (name == "content" && !std::exchange(seenContent, true)) {
                const std::string_view inContent = encodingInContent(value);
                if (!inContent.empty() && !charset) {
                    charset = inContent;
                    needPragma = true;
                }
            } else if (name == "charset" && !std::exchange(seenCharset, true)) {
                charset = encodingForLabel(value);
                needPragma = false;
            }
        }
        if (m_ended || !needPragma || (*needPragma && !gotPragma) || !charset || charset->empty())
            return {};
        // A tag read as ASCII cannot truly declare UTF-16, and user-defined bytes are a script's, not a
        // page's.
        if (*charset == "utf-16le" || *charset == "utf-16be")
            return "utf-8";
        if (*charset == "x-user-defined")
            return "windows-1252";
        return *charset;
    }

    // The next attribute of a tag, its name and value lower case; false at the tag's end, or when the bytes
    // end before it does (then m_ended is set).
    bool attribute(QByteArray& name, QByteArray& value)
    {
        name.clear();
        value.clear();
        while (m_at < m_bytes.size() && (isAsciiBlank(m_bytes[m_at]) || m_bytes[m_at] == '/'))
            ++m_at;
        if (m_at >= m_bytes.size())
            return end();
        if (m_bytes[m_at] == '>')
            return false;
        for (;; ++m_at) {
            if (m_at >= m_bytes.size())
                return end();
            const char c = m_bytes[m_at];
            if (c == '=' && !name.isEmpty())
                break;
            if (isAsciiBlank(c)) {
                while (m_at < m_bytes.size() && isAsciiBlank(m_bytes[m_at]))
                    ++m_at;
                if (m_at >= m_bytes.size())
                    return end();
                if (m_bytes[m_at] != '=')
                    return true;
                break;
            }
            if (c == '/' || c == '>')
                return true;
            name += asciiLower(c);
        }
        ++m_at; // the '='
        while (m_at < m_bytes.size() && isAsciiBlank(m_bytes[m_at]))
            ++m_at;
        if (m_at >= m_bytes.size())
            return end();
        const char first = m_bytes[m_at];
        if (first == '"' || first == '\'') {
            for (++m_at; m_at < m_bytes.size(); ++m_at) {
                if (m_bytes[m_at] == first) {
                    ++m_at;
                    return true;
                }
                value += asciiLower(m_bytes[m_at]);
            }
            return end();
        }
        if (first == '>')
            return true;
        for (; m_at < m_bytes.size(); ++m_at) {
            const char c = m_bytes[m_at];
            if (isAsciiBlank(c) || c == '>')
                return true;
            value += asciiLower(c);
        }
        return end();
    }

    bool end()
    {
        m_ended = true;
        return false;
    }

    QByteArrayView m_bytes;
    qsizetype m_at = 0;
    bool m_ended = false;
};

QString decodeUtf(QStringConverter::Encoding encoding, QByteArrayView bytes, bool* valid = nullptr)
{
    // Qt shows each byte of a UTF-8 character cut short at the end as a replacement character; a browser shows one.
    if (const qsizetype tail = encoding == QStringConverter::Utf8 ? unfinishedUtf8Tail(bytes) : 0) {
        QString text = decodeUtf(encoding, bytes.first(bytes.size() - tail), valid);
        if (valid)
            *valid = false;
        return text + QChar::ReplacementCharacter;
    }
    // A BOM was taken off already: one more is text. Stateless: a character cut short at the end shows as one
    // replacement character, as in a browser, instead of waiting for bytes that never come.
    QStringDecoder decoder(encoding,
                           QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (valid)
        *valid = !decoder.hasError();
    return text;
}

// The bytes in an encoding of the table; nothing when this build has no decoder for it.
std::optional<QString> decodeAs(std::string_view encoding, QByteArrayView bytes)
{
    if (encoding == "utf-8")
        return decodeUtf(QStringConverter::Utf8, bytes);
    if (encoding == "utf-16le")
        return decodeUtf(QStringConverter::Utf16LE, bytes);
    if (encoding == "utf-16be")
        return decodeUtf(QStringConverter::Utf16BE, bytes);
    if (encoding == "replacement") {
        // These encodings can hide markup from a reader that does not know them; a browser shows the page as
        // one replacement character, so that what it shows is plainly not the page, and so does this.
        return bytes.isEmpty() ? QString() : QString(QChar::ReplacementCharacter);
    }
    if (encoding == "x-user-defined" || encoding == "iso-8859-16") {
        const bool userDefined = encoding == "x-user-defined";
        QString text(bytes.size(), Qt::Uninitialized);
        std::transform(bytes.begin(), bytes.end(), text.begin(), [userDefined](char c) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x80)
                return QChar(char16_t(byte));
            if (userDefined)
                return QChar(char16_t(0xf780 + byte - 0x80));
            return QChar(byte < 0xa0 ? char16_t(byte) : kIso8859_16[byte - 0xa0]);
        });
        return text;
    }
    const char* name = nullptr;
    for (const auto& [from, to] : kDecoderNames) {
        if (from == encoding)
            name = to;
    }
    const QByteArray ownName(encoding.data(), qsizetype(encoding.size()));
    QStringDecoder decoder(name ? name : ownName.constData());
    if (!decoder.isValid())
        return std::nullopt;
    QString text;
    if (encoding == "ibm866" || encoding == "shift_jis") {
        // The tables these two are read by swap three control codes round (0x1A, 0x1C and 0x7F); the bytes
        // are swapped the other way first, so that each comes out as itself. None of them is ever part of a
        // longer character.
        QByteArray swapped = bytes.toByteArray();
        for (char& c : swapped)
            c = c == '\x1a' ? '\x7f' : c == '\x1c' ? '\x1a' : c == '\x7f' ? '\x1c' : c;
        text = decoder.decode(swapped);
    } else {
        text = decoder.decode(bytes);
    }
    // A multi-byte decoder keeps a character cut short at the end back for bytes to come; a line end after it
    // makes it show as the replacement character a browser shows there.
    const QString tail = decoder.decode(QByteArrayView("\n", 1));
    if (tail != QStringView(u"\n"))
        text += tail.endsWith(u'\n') ? tail.chopped(1) : tail;
    // Some of these decoders mark a byte they cannot read with the control character SUB where a browser
    // shows the replacement character; a page that holds no SUB byte of its own gets the browser's.
    if (decoder.hasError() && !bytes.contains('\x1a'))
        text.replace(QChar(0x1a), QChar::ReplacementCharacter);
    return text;
}

// The encoding of the table that bytes with no label look written in, when the detector finds one clearly
// enough; empty when it does not. The detector reads from about the first byte outside ASCII on (from an even
// offset, so that UTF-16 keeps its pairs), with markup left out.
std::string_view detectEncoding(QByteArrayView bytes)
{
    const qsizetype from = std::find_if(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; })
                           - bytes.begin();
    const QByteArrayView sample = bytes.sliced(from - from % 2);
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UCharsetDetector, void (*)(UCharsetDetector*)> detector(ucsdet_open(&status),
                                                                                  ucsdet_close);
    ucsdet_enableInputFilter(detector.get(), true);
    ucsdet_setText(detector.get(), sample.data(), int32_t(std::min(sample.size(), kDetectBytes)), &status);
    int32_t count = 0;
    const UCharsetMatch** matches = ucsdet_detectAll(detector.get(), &count, &status);
    std::string_view best;
    int32_t bestConfidence = 0;
    int32_t fallbackConfidence = 0;
    for (int32_t i = 0; U_SUCCESS(status) && i < count; ++i) {
        const char* name = ucsdet_getName(matches[i], &status);
        const int32_t confidence = ucsdet_getConfidence(matches[i], &status);
        if (U_FAILURE(status))
            break;
        const std::string_view encoding = encodingForLabel(name);
        if (encoding == "windows-1252")
            fallbackConfidence = std::max(fallbackConfidence, confidence);
        // An encoding browsers refuse would show the page as nothing: a guess never names it.
        if (best.empty() && !encoding.empty() && encoding != "replacement") {
            best = encoding;
            bestConfidence = confidence;
        }
    }
    if (U_FAILURE(status) || bestConfidence < fallbackConfidence + kDetectLead
        || bestConfidence < 2 * fallbackConfidence)
        return {};
    return best;
}

} // namespace

qsizetype unfinishedUtf8Tail(QByteArrayView bytes)
{
    for (qsizetype back = 1; back <= std::min<qsizetype>(3, bytes.size()); ++back) {
        const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if ((byte & 0xc0) == 0x80)
            continue; // a continuation byte: its lead is further back
        if (byte < 0xc2 || byte > 0xf4)
            return 0;
        const qsizetype length = byte >= 0xf0 ? 4 : byte >= 0xe0 ? 3 : 2;
        return length > back ? back : 0;
    }
    return 0;
}

QString decodeText(const QByteArray& bytes, const QByteArray& charset)
{
    // A byte order mark says more than any label, as in a browser.
    if (bytes.startsWith("\xef\xbb\xbf"))
        return decodeUtf(QStringConverter::Utf8, QByteArrayView(bytes).sliced(3));
    if (bytes.startsWith("\xfe\xff"))
        return decodeUtf(QStringConverter::Utf16BE, QByteArrayView(bytes).sliced(2));
    if (bytes.startsWith("\xff\xfe"))
        return decodeUtf(QStringConverter::Utf16LE, QByteArrayView(bytes).sliced(2));
    // The header's label, else a meta tag's: the one a browser finds before it parses, else the one its
    // parser meets in the head, which makes it read the page again in that encoding whatever it had guessed.
    // A label that names no encoding this build reads is passed over.
    const auto as = [&bytes](std::string_view encoding) {
        return encoding.empty() ? std::nullopt : decodeAs(encoding, bytes);
    };
    if (std::optional<QString> text = as(encodingForLabel(charset)))
        return *std::move(text);
    const QByteArrayView start = QByteArrayView(bytes).first(std::min(bytes.size(), kPrescanBytes));
    if (std::optional<QString> text = as(MetaScan(start).prescan()))
        return *std::move(text);
    if (std::optional<QString> text = as(MetaScan(bytes).head()))
        return *std::move(text);
    // With no label, what a browser guesses: UTF-8 for bytes that are valid UTF-8, else what they look like,
    // else windows-1252.
    // A character cut short at the very end (a reply cut at its ceiling) leaves the rest UTF-8 all the same.
    bool valid = false;
    decodeUtf(QStringConverter::Utf8, QByteArrayView(bytes).first(bytes.size() - unfinishedUtf8Tail(bytes)), &valid);
    if (valid)
        return decodeUtf(QStringConverter::Utf8, bytes);
    if (std::optional<QString> text = as(detectEncoding(bytes)))
        return *std::move(text);
    return as("windows-1252").value_or(decodeUtf(QStringConverter::Utf8, bytes));
}

} // namespace network
