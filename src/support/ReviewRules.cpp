/*
 * Holds the review rules that need no window: the launch counts that invite a review, a character
 * count by graphemes, and the counter's markup in the font-element form that HtmlMarkupLabel
 * reads.
 */
#include "support/ReviewRules.h"

#include <QTextBoundaryFinder>

namespace support {

namespace {

QString fontElement(const char* colour, const QString& text) {
    return QStringLiteral("<font color=\"") + QLatin1String(colour) +
           QStringLiteral("\" face=\"Arial, Helvetica, Verdana\" size=\"11\">") + text +
           QStringLiteral("</font>");
}

} // namespace

bool isReviewDue(qint64 launchCount, bool reviewed) {
    if (reviewed)
        return false;
    // Example: 15, 25, 50 and 0 are due, 40 is not; -50 is due too, since -50 % 25 is 0.
    return launchCount == 15 || launchCount % 25 == 0;
}

qint64 characterCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qint64 count = 0;
    // Each step moves to the next grapheme boundary and the starting position is never counted, so
    // one grapheme gives 1.
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

QString characterCounterMarkup(qint64 remaining, const QString& counterTemplate) {
    const QString placeholder = QStringLiteral("%1");
    const qsizetype first = counterTemplate.indexOf(placeholder);
    QString leading = counterTemplate;
    QString trailing;
    if (first >= 0) {
        leading = counterTemplate.left(first);
        const qsizetype from = first + placeholder.size();
        const qsizetype second = counterTemplate.indexOf(placeholder, from);
        // Example: "Left: %1 of %1" gives the leading text "Left: " and the trailing text " of ".
        // With no "%1" the whole template is the leading text and the trailing text is empty.
        trailing = counterTemplate.mid(from, second < 0 ? -1 : second - from);
    }
    return fontElement("#717980", leading) +
           fontElement(remaining > 0 ? "#003DB8" : "#C83400", QString::number(remaining)) +
           fontElement("#717980", trailing);
}

} // namespace support
