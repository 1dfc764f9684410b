#pragma once
// The average rating of all users as the server reports it ("4.46;1234": average, ";", number of reviews) and
// the two texts the review window shows for it. Star texts are five characters, filled stars first.

#include <QString>
#include <QtGlobal>

#include <optional>

namespace support {

struct RatingSummary {
    double average = 0; // not below 0 when count is not 0
    qint64 count = 0;   // within -kMaxReviewCount..kMaxReviewCount
};

// Reads the reply: field 1 is the average, field 2 the count with any fraction dropped; a missing field or
// one that does not begin with a number is 0, fields after the second are ignored. Counts beyond
// kMaxReviewCount either way are taken as that bound. None when there are reviews and the average is
// negative: the star bands start at 0.
std::optional<RatingSummary> parseRatingSummary(const QString& reply);
constexpr qint64 kMaxReviewCount = 999'999'999'999;

// "★★★☆☆" for 3; filled is taken into 0..5.
QString starText(qint64 filled);

// Filled stars for an average, by the bands "up to 1.49", "up to 2.49", ... "above 4.49" on the unrounded
// value.
qint64 starsForAverage(double average);

// "4.5 ★★★★☆" (average to one decimal, then its stars), or "☆☆☆☆☆" when there are no reviews.
QString ratingText(const RatingSummary& summary);
// "1 review", "1,234 reviews" or "No Reviews", from the catalogue.
QString reviewCountText(const RatingSummary& summary);

} // namespace support
