#pragma once
// A server's page read into a tree as a browser without scripts reads its bytes (the HTML standard's tokenizer and
// tree construction), by libxml2's HTML parser with the corrections that bring its reading there. The rewriter
// (HtmlSanitiser.h) writes the tree out.

#include <QByteArrayView>
#include <QStringView>

#include <functional>

struct _xmlDoc;

namespace htmlsanitiser {

// The page's tree, to be freed with xmlFreeDoc (null when the page held nothing, or when not even that could be
// read). readToEnd becomes false when the parser stopped before the page's end (memory running out): the tree then
// holds what was read up to there. stop (when given) is asked now and then as the page is read, and once it answers
// true the reading ends there, readToEnd false: work that no window wants any more is given up.
_xmlDoc* readPage(QStringView html, bool& readToEnd, const std::function<bool()>& stop = {});

// Whether libxml2, having read a page's bytes (UTF-8) to their end, told all of it that a browser shows, when the last
// thing it told ended at lastSeen: not when a browser shows text in what follows (anything but blanks, controls,
// NULs, comments and tags), which libxml2 then read on without telling. readPage() then clears readToEnd, so that the
// page ends in an ellipsis where libxml2 told the last thing, as a cut page does.
bool toldAllShown(QByteArrayView bytes, qsizetype lastSeen);

} // namespace htmlsanitiser
