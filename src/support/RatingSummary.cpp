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
    // Kept within what the conversion to a whole number can hold; a count that large is no real count anyway.
    summary.count =
        numfmt::clampedWhole(numfmt::parseLeadingNumber(field(1)), -kMaxReviewCount, kMaxReviewCount)
            .value_or(0);
    summary.average = numfmt::parseLeadingNumber(field(0));
    // The star bands start at 0: a negative average (with reviews to show it for) has no stars, so such a
    // reply is no rating summary. With no reviews the average is not used.
    if (summary.count != 0 && summary.average < 0.0)
        return std::nullopt;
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
    if (summary.count == 0)
        return starText(0);
    return numfmt::format(summary.average, QStringLiteral("#.0")) + QLatin1Char(' ') +
           starText(starsForAverage(summary.average));
}

QString reviewCountText(const RatingSummary& summary) {
    if (summary.count == 0)
        return texts::GenericStrings::kNoReviews();
    if (summary.count == 1)
        return texts::GenericStrings::kOneReview();
    return texts::fill(texts::GenericStrings::kReviews(),
                       {numfmt::format(double(summary.count), QStringLiteral("###,###,###"))});
}

} // namespace support
