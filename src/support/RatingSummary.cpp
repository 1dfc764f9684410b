/*
 * Turns the server's rating line into a RatingSummary, then turns that summary into the star text
 * and the review-count text.
 */
#include "support/RatingSummary.h"

#include "app/NumberFormat.h"
#include "texts/Texts.h"

#include <QStringList>

#include <algorithm>
#include <limits>

namespace support {

RatingSummary parseRatingSummary(const QString& reply) {
    const QStringList fields = reply.split(QLatin1Char(';'));
    // An index past the last field gives an empty string, so a reply of "4.5" alone has an empty
    // count field.
    auto field = [&](qsizetype i) { return i < fields.size() ? fields.at(i) : QString(); };
    RatingSummary summary;
    // The leading number may hold any number of digits; only the conversion to a whole number needs a bound.
    summary.count = numfmt::clampedWhole(numfmt::parseLeadingNumber(field(1)),
                                         std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max())
                        .value_or(0);
    summary.average = numfmt::parseLeadingNumber(field(0));
    return summary;
}

QString starText(qint64 filled) {
    const qint64 n = std::clamp<qint64>(filled, 0, 5);
    // Filled stars (U+2605) come first, then hollow ones (U+2606) up to five: 7 gives five filled,
    // -2 gives five hollow.
    return QString(n, QChar(0x2605)) + QString(5 - n, QChar(0x2606));
}

qint64 starsForAverage(double average) {
    // The bands test the unrounded average, so 4.49 gives 4 stars and 4.495 gives 5; any average
    // up to 1.49, 0 and below included, gives 1.
    if (average <= 1.49)
        return 1;
    if (average <= 2.49)
        return 2;
    if (average <= 3.49)
        return 3;
    if (average <= 4.49)
        return 4;
    return 5;
}

std::optional<QString> ratingText(const RatingSummary& summary) {
    // With no reviews the result is five hollow stars whatever the average is, since the average
    // is not looked at.
    if (summary.count == 0)
        return starText(0);
    if (summary.average < 0.0)
        return std::nullopt;
    return numfmt::format(summary.average, QStringLiteral("#.0")) + QLatin1Char(' ') +
           starText(starsForAverage(summary.average));
}

QString reviewCountText(const RatingSummary& summary) {
    if (summary.count == 0)
        return texts::GenericStrings::kNoReviews();
    if (summary.count == 1)
        return texts::GenericStrings::kOneReview();
    // Counts of two or more, and negative counts, take the plural catalogue text with the count
    // grouped by the "###,###,###" pattern.
    return texts::fill(texts::GenericStrings::kReviews(),
                       {numfmt::format(double(summary.count), QStringLiteral("###,###,###"))});
}

} // namespace support
