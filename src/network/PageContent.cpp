#include "network/PageContent.h"

#include <algorithm>

namespace pagecontent {

namespace {

bool isAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool isHexDigit(char16_t c)
{
    return isAsciiDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// A place in text to end the page at: never between the halves of a character, nor inside a reference, which
// would read as text ("&am", "&#12" of "&#1234;").
qsizetype textCut(QStringView html, qsizetype at)
{
    if (at > 0 && at < html.size() && html[at].isLowSurrogate() && html[at - 1].isHighSurrogate())
        --at;
    // The letters and digits before the place, and what stands before them.
    qsizetype from = at;
    while (from > 0 && (isAsciiLetter(html[from - 1].unicode()) || isAsciiDigit(html[from - 1].unicode())))
        --from;
    const QStringView name = html.sliced(from, at - from);
    constexpr qsizetype kLongestName = 40; // of a named reference
    if (from >= 1 && html[from - 1] == u'&' && name.size() <= kLongestName)
        return from - 1;
    if (from >= 2 && html[from - 1] == u'#' && html[from - 2] == u'&') {
        // A number: its digits, however many; or "x" and hex digits.
        const bool hex = !name.isEmpty() && (name[0] == u'x' || name[0] == u'X');
        const QStringView digits = hex ? name.sliced(1) : name;
        if (std::all_of(digits.begin(), digits.end(),
                        [hex](QChar c) { return hex ? isHexDigit(c.unicode()) : isAsciiDigit(c.unicode()); }))
            return from - 2;
    }
    return at;
}

// Where markup that opens at `at` with "</", "<!" or "<?" ends to a browser (just past it; the page's end when it
// is not closed, which *closed then says), or -1 when "<" opens no such markup there.
qsizetype markupEnd(QStringView html, qsizetype at, bool* closed)
{
    *closed = true;
    const QStringView rest = html.sliced(at);
    if (rest.size() < 2 || (rest[1] != u'/' && rest[1] != u'!' && rest[1] != u'?'))
        return -1;
    qsizetype end = -1;
    if (rest.startsWith(u"<!--")) {
        // "<!-->" and "<!--->" are whole comments; others end at "-->" or "--!>".
        if (rest.sliced(4).startsWith(u'>'))
            return at + 5;
        if (rest.sliced(4).startsWith(u"->"))
            return at + 6;
        // Each "--" is looked at once: searching the rest of the page for each closing form in turn would read
        // it to its end at every comment.
        for (qsizetype dashes = rest.indexOf(u"--", 4); dashes >= 0 && end < 0;
             dashes = rest.indexOf(u"--", dashes + 1)) {
            const QStringView after = rest.sliced(dashes + 2);
            if (after.startsWith(u'>'))
                end = dashes + 3;
            else if (after.startsWith(u"!>"))
                end = dashes + 4;
        }
    } else {
        // An end tag, a doctype or what a browser reads as a comment, up to the next ">".
        const qsizetype close = rest.indexOf(u'>', 2);
        if (close >= 0)
            end = close + 1;
    }
    *closed = end >= 0;
    return end < 0 ? html.size() : at + end;
}

// Whether html holds, at `at`, the end tag of the element `name`.
bool isEndTagOf(QStringView html, qsizetype at, QStringView name)
{
    const qsizetype after = at + 2 + name.size();
    return after <= html.size() && html.sliced(at).startsWith(u"</") &&
           html.sliced(at + 2, name.size()).compare(name, Qt::CaseInsensitive) == 0 &&
           (after == html.size() || isBlank(html[after].unicode()) || html[after] == u'/' || html[after] == u'>');
}

// Of the elements whose content a browser reads as text, up to their end tag (plaintext to the page's end), the
// name of the one a start tag of this name opens; empty for any other.
QStringView textElement(QStringView name)
{
    for (const QStringView element : {u"script", u"style", u"title", u"textarea", u"xmp", u"iframe", u"noembed",
                                       u"noframes", u"plaintext"})
        if (name.compare(element, Qt::CaseInsensitive) == 0)
            return element;
    return {};
}

// Whether the attribute whose value starts at valueStart in the start tag at tag is one a page shows as its text: a
// picture's alt text, a control's value, an option's label.
bool isShownValue(QStringView html, qsizetype tag, qsizetype valueStart)
{
    qsizetype at = html.lastIndexOf(u'=', valueStart - 1);
    while (at > tag && isBlank(html[at - 1].unicode()))
        --at;
    const qsizetype nameEnd = at;
    while (at > tag + 1 && !isBlank(html[at - 1].unicode()) && html[at - 1] != u'"' && html[at - 1] != u'\'' &&
           html[at - 1] != u'/')
        --at;
    const QStringView name = html.sliced(at, nameEnd - at);
    return name.compare(u"alt", Qt::CaseInsensitive) == 0 || name.compare(u"value", Qt::CaseInsensitive) == 0 ||
           name.compare(u"label", Qt::CaseInsensitive) == 0;
}

} // namespace

qsizetype contentEnd(QStringView html, qsizetype maxContent, bool whole)
{
    const qsizetype size = html.size();
    qsizetype content = 0;
    qsizetype at = 0;
    // The end tag, comment or doctype the walk stands in: a cut there goes before it. (Tags inside a comment count
    // as any others.)
    qsizetype markupStart = 0;
    qsizetype markupStop = 0;
    bool markupClosed = true;
    const auto cut = [&](qsizetype place) { return place > markupStart && place < markupStop ? markupStart : place; };
    // The element whose text the walk stands in, where "<" opens no markup until its end tag.
    QStringView text;
    while (at < size) {
        if (html[at] == u'<' && at >= markupStop) {
            if (!text.isEmpty() && text != u"plaintext" && isEndTagOf(html, at, text))
                text = {};
            if (text.isEmpty()) {
                if (const qsizetype end = markupEnd(html, at, &markupClosed); end > at) {
                    markupStart = at;
                    markupStop = end;
                }
            }
        }
        if (html[at] != u'<' || at + 1 >= size || !isAsciiLetter(html[at + 1].unicode())) {
            if (content == maxContent)
                return cut(textCut(html, at));
            ++content;
            ++at;
            continue;
        }
        // A start tag: everything in it counts but its attribute values.
        const qsizetype tag = at;
        qsizetype counted = 1;
        int values = 0;
        ++at;
        while (at < size && html[at] != u'>') {
            ++counted;
            if (html[at++] != u'=')
                continue;
            while (at < size && isBlank(html[at].unicode())) {
                ++counted;
                ++at;
            }
            if (at >= size)
                break;
            qsizetype start = at;
            qsizetype end = at;
            if (html[at] == u'"' || html[at] == u'\'') {
                ++start;
                end = html.indexOf(html[at], start);
                if (end < 0)
                    end = size;
                counted += end < size ? 2 : 1;
                at = std::min(end + 1, size);
            } else {
                while (end < size && !isBlank(html[end].unicode()) && html[end] != u'>')
                    ++end;
                at = end;
            }
            if (++values > kFreeValues || html.sliced(start, end - start).contains(u'<') ||
                isShownValue(html, tag, start))
                counted += end - start;
        }
        if (at < size) {
            ++counted;
            ++at;
        } else if (!whole) {
            return cut(tag); // a tag the cut left unfinished
        }
        if (counted > maxContent - content)
            return cut(tag);
        content += counted;
        if (text.isEmpty() && tag >= markupStop) {
            qsizetype nameEnd = tag + 1;
            while (nameEnd < size && !isBlank(html[nameEnd].unicode()) && html[nameEnd] != u'/' && html[nameEnd] != u'>')
                ++nameEnd;
            text = textElement(html.sliced(tag + 1, nameEnd - tag - 1));
        }
    }
    if (whole)
        return size;
    // The page's end is a cut as well: it goes before markup left unfinished, a reference cut short and a last "<",
    // which may have opened a tag.
    if (!markupClosed && markupStop == size)
        return markupStart;
    qsizetype end = textCut(html, size);
    if (text.isEmpty() && end > 0 && html[end - 1] == u'<')
        --end;
    return cut(end);
}

} // namespace pagecontent
