#pragma once
// A page's ordered lists as the rewriter (HtmlSanitiser.cpp) numbers them: QTextDocument numbers the items of an
// ordered list from 1 up, whatever the page says. Where a browser numbers them otherwise (from a start, down, from an
// item's value on, in an item's own type, or past kMaxListItems, where the list goes on as a new one) the writer
// numbers the list itself: QTextDocument shows no numbers in it, and each item starts with its number.

#include "network/HtmlTree.h"

#include <QString>

#include <optional>

namespace htmlsanitiser::lists {

// How the writer numbers an ordered list.
struct Numbering {
    int step = 0;         // 1 counting up, -1 down; 0: QTextDocument numbers the list
    qint64 number = 0;    // the next item's
    char16_t type = u'1'; // the numbers' kind (1 a A i I)

    bool byWriter() const { return step != 0; }
    // The number the item shows (its value, if it gives one, setting it), the count moved on to the next item.
    QString next(const xmlNode* item);
};

// How a browser numbers the list: only the items it owns count, not those of lists inside it. A list in which a style
// sets the visibility of anything (an item, a block around items, an item's content) is numbered by the writer too,
// which leaves an invisible item's number out (its marker is invisible with it) where QTextDocument would show it on
// an empty line, and keeps the number of an item whose content is invisible, where QTextDocument drops the item.
// inForeign: the list stands in a drawing or formula; invisible: what the list holds is not visible (visibility:
// hidden) but where a style in it makes it visible again. pace (when given) counts the walk over its items.
Numbering numberingOf(const xmlNode* list, bool inForeign, bool invisible, tree::Pace* pace = nullptr);

// The numerals or letters a list's or an item's type asks for (1 a A i I), if it asks.
std::optional<char16_t> numeralsOf(const xmlNode* element);

// A list's number as a browser shows it in the list's type: decimal, letters (after z come aa, ab, ...) or roman
// numerals up to 3999; letters and numerals fall back to decimal outside their range.
QString listNumber(qint64 number, char16_t type);

} // namespace htmlsanitiser::lists
