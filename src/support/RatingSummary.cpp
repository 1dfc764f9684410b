#include "support/RatingSummary.h"

#include "app/NumberFormat.h"
#include "texts/Texts.h"

#include <QStringList>

#include <algorithm>

namespace support {

std::optional<RatingSummary> parseRatingSummary(const QString& reply) {
    const QStringList fields = reply.split(QLatin1Char(';'));
    auto field = [&](qsizetype i) { return i < fields.size() ? fields.at(i) : QString(); };
    RatingSummary summary;
    // Scores run from 1 to 5: an average outside 0 to 5 (or one too long to read) is no real average, and
    // shown it would claim more than five stars or run out of its label.
    const double average = numfmt::parseLeadingNumber(field(0));
    if (!(average >= 0.0 && average <= 5.0))
        return std::nullopt;
    summary.average = average;
    // A negative or absurd count must not show as "-3 reviews" nor overflow the conversion.
    summary.count =
        numfmt::clampedWhole(numfmt::parseLeadingNumber(field(1)), 0, kMaxReviewCount).value_or(0);
    return summary;
}

QString starText(qint64 filled) {
    const qint64 n = std::clamp<qint64>(filled, 0, 5);
    return QString(n, QChar(0x2605)) + QString(5 - n, QChar(0x2606));
}

qint64 starsForAverage(double average) {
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

QString ratingText(const RatingSummary& summary) {
    if (summary.count <= 0)
        return starText(0);
    return numfmt::format(summary.average, QStringLiteral("#.0")) + QLatin1Char(' ') +
           starText(starsForAverage(summary.average));
}

QString reviewCountText(const RatingSummary& summary) {
    if (summary.count <= 0)
        return texts::GenericStrings::kNoReviews();
    if (summary.count == 1)
        return texts::GenericStrings::kOneReview();
    return texts::fill(texts::GenericStrings::kReviews(),
                       {numfmt::format(double(summary.count), QStringLiteral("###,###,###"))});
}

} // namespace support
