#pragma once
// A server's page read into a tree as a browser without scripts reads its bytes (the HTML standard's tokenizer and
// tree construction), by libxml2's HTML parser with the corrections that bring its reading there. The rewriter
// (HtmlSanitiser.h) writes the tree out.

#include <QStringView>

struct _xmlDoc;

namespace htmlsanitiser {

// The page's tree, to be freed with xmlFreeDoc (null when the page held nothing, or when not even that could be
// read). readToEnd becomes false when the parser stopped before the page's end (memory running out): the tree then
// holds what was read up to there.
_xmlDoc* readPage(QStringView html, bool& readToEnd);

} // namespace htmlsanitiser
