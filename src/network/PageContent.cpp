#include "network/PageContent.h"

#include <algorithm>
#include <cstring>

namespace pagecontent {

namespace {

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool holdsMarkup(QByteArrayView value)
{
    return !value.isEmpty() && std::memchr(value.data(), '<', std::size_t(value.size())) != nullptr;
}

// A place in text to end the page at: never inside a character, nor inside a reference, which would read as text.
qsizetype textCut(QByteArrayView html, qsizetype at)
{
    while (at > 0 && (static_cast<unsigned char>(html[at]) & 0xC0) == 0x80)
        --at;
    constexpr qsizetype kLongestReference = 40;
    for (qsizetype from = at - 1; from >= 0 && at - from <= kLongestReference; --from) {
        const char c = html[from];
        if (c == '&')
            return from;
        if (!isAsciiLetter(c) && !(c >= '0' && c <= '9') && c != '#')
            break;
    }
    return at;
}

} // namespace

qsizetype contentEnd(QByteArrayView html, qsizetype maxContent)
{
    const qsizetype size = html.size();
    qsizetype content = 0;
    qsizetype at = 0;
    while (at < size) {
        if (html[at] != '<' || at + 1 >= size || !isAsciiLetter(html[at + 1])) {
            if (content == maxContent)
                return textCut(html, at);
            ++content;
            ++at;
            continue;
        }
        // A start tag: everything in it counts but its attribute values.
        const qsizetype tag = at;
        qsizetype counted = 1;
        ++at;
        while (at < size && html[at] != '>') {
            if (html[at] != '=') {
                ++counted;
                ++at;
                continue;
            }
            ++counted;
            ++at;
            while (at < size && isBlank(html[at])) {
                ++counted;
                ++at;
            }
            if (at >= size)
                break;
            qsizetype start = at;
            qsizetype end = at;
            if (html[at] == '"' || html[at] == '\'') {
                ++start;
                end = html.indexOf(html[at], start);
                if (end < 0)
                    end = size;
                counted += end < size ? 2 : 1;
                at = std::min(end + 1, size);
            } else {
                while (end < size && !isBlank(html[end]) && html[end] != '>')
                    ++end;
                at = end;
            }
            if (holdsMarkup(html.sliced(start, end - start)))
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
