#pragma once
// The rules of the review invitation that need no window: when it is due, the characters counted against the
// review text's allowance, and the counter's coloured markup.

#include <QString>
#include <QtGlobal>

namespace support {

// Characters the counter counts down from; the text itself is never cut at this length.
constexpr qint64 kReviewAllowance = 1024;

// Due at launch count 15 and at every count that 25 divides, the count read as stored (0 and below too), until
// a review has been accepted.
bool isReviewDue(qint64 launchCount, bool reviewed);

// Characters as the user sees them: an emoji or a letter with its accents counts once.
qint64 characterCount(const QString& text);

// Three font elements: the catalogue text before its first "%1" in grey, the remaining count in blue (above
// 0) or orange-red (0 or less), the text after the first "%1" (up to a second one) in grey. The pieces go in
// as they are.
QString characterCounterMarkup(qint64 remaining, const QString& counterTemplate);

} // namespace support
