#include "network/PageContent.h"

#include <algorithm>

namespace pagecontent {

namespace {

bool isAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// A place in text to end the page at: never between the halves of a character, nor inside a reference, which
// would read as text.
qsizetype textCut(QStringView html, qsizetype at)
{
    if (at > 0 && html[at].isLowSurrogate() && html[at - 1].isHighSurrogate())
        --at;
    constexpr qsizetype kLongestReference = 40;
    for (qsizetype from = at - 1; from >= 0 && at - from <= kLongestReference; --from) {
        const char16_t c = html[from].unicode();
        if (c == u'&')
            return from;
        if (!isAsciiLetter(c) && !(c >= u'0' && c <= u'9') && c != u'#')
            break;
    }
    return at;
}

} // namespace

qsizetype contentEnd(QStringView html, qsizetype maxContent)
{
    const qsizetype size = html.size();
    qsizetype content = 0;
    qsizetype at = 0;
    while (at < size) {
        if (html[at] != u'<' || at + 1 >= size || !isAsciiLetter(html[at + 1].unicode())) {
            if (content == maxContent)
                return textCut(html, at);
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
            if (++values > kFreeValues || html.sliced(start, end - start).contains(u'<'))
                counted += end - start;
        }
        if (at < size) {
            ++counted;
            ++at;
        }
        if (counted > maxContent - content)
            return tag;
        content += counted;
    }
    return size;
}

} // namespace pagecontent
