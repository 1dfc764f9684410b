#pragma once
// How much of a page's HTML is read. What a page costs its reader grows with what it holds (tags, attribute names,
// text, comments), not with the bytes of its attribute values: an inline picture (a "data:" address of hundreds of
// KB) costs the parse a copy and nothing more. So a page is read up to a bound on its content, however large its
// pictures; what lies past that bound is not read, and the page ends there as a cut page does.
//
//   const qsizetype end = pagecontent::contentEnd(utf8Html);   // utf8Html.size() when all of it is within
//
// The bytes of a quoted or unquoted attribute value of a start tag do not count, unless the value holds a "<": what
// a reader might take for markup always counts.

#include <QByteArrayView>

namespace pagecontent {

// Bytes of content a page may hold: as much as a whole page could before its pictures were set apart.
inline constexpr qsizetype kMaxContentBytes = 256 * 1024;

// The length of the start of html (UTF-8) whose content stays within maxContent bytes: html.size() when all of it
// does, else a place before the start tag that goes past it, or within text at the start of a character (and before
// a character reference the bound would cut).
qsizetype contentEnd(QByteArrayView html, qsizetype maxContent = kMaxContentBytes);

} // namespace pagecontent
