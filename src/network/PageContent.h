#pragma once
// How much of a page's HTML is read. What a page costs its reader grows with what it holds (tags, attribute names,
// text, comments), not with the length of its attribute values: an inline picture (a "data:" address of hundreds of
// KB) costs the parse a copy and nothing more. So a page is read up to a bound on its content, however large its
// pictures; what lies past that bound is not read, and the page ends there as a cut page does.
//
//   const qsizetype end = pagecontent::contentEnd(html);   // html.size() when all of it is within the bound
//
// The characters of a quoted or unquoted attribute value of a start tag do not count, unless the value holds a "<"
// (what a reader might take for markup always counts), is one the page shows as text (alt, value and label: a
// picture's alt text, a control's value, an option's label) or comes after the first kFreeValues of its tag: an honest
// tag has a few, and the reading goes over every byte of a tag's attributes to read them as a browser does, so a tag
// of thousands is content like any other.

#include <QStringView>

namespace pagecontent {

// Characters (UTF-16 units) of content a page may hold: as many as a whole page of Latin text could before
// its pictures were set apart.
inline constexpr qsizetype kMaxContent = 256 * 1024;
// Attribute values of one tag that count nothing; an honest tag has a few.
inline constexpr int kFreeValues = 32;

// The length of the start of html whose content stays within maxContent characters: html.size() when all of
// it does, else a place before the start tag that goes past it, or within text, never inside a character, a
// character reference, an end tag, a comment or a doctype (a cut there goes before it; the text of a script,
// style, textarea and the like holds no markup).
// whole: false when html is only the start of a longer page (a reply cut at its ceiling); its end is then a cut too,
// and goes before a tag, comment, doctype or reference that the cut left unfinished, and before a last "<".
qsizetype contentEnd(QStringView html, qsizetype maxContent = kMaxContent, bool whole = true);

} // namespace pagecontent
