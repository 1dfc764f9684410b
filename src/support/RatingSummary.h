#pragma once
// The average rating of all users as the server reports it ("4.46;1234": average, ";", number of reviews) and
// the two texts the review window shows for it. Star texts are five characters, filled stars first.

#include <QString>
#include <QtGlobal>

#include <optional>

namespace support {

struct RatingSummary {
    double average = 0;
    qint64 count = 0;
};

// Reads the reply: field 1 is the average, field 2 the count with any fraction dropped; a missing field or
// one that does not begin with a number is 0, fields after the second are ignored. A count beyond what 64
// bits hold is taken as the nearest that they do.
RatingSummary parseRatingSummary(const QString& reply);

// "★★★☆☆" for 3; filled is taken into 0..5.
QString starText(qint64 filled);

// Filled stars for an average, by the bands "up to 1.49", "up to 2.49", ... "above 4.49" on the unrounded
// value.
qint64 starsForAverage(double average);

// "4.5 ★★★★☆" (average to one decimal, then its stars), or "☆☆☆☆☆" when there are no reviews. None for a
// negative average beside reviews: the star bands start at 0, so there is no rating to show.
std::optional<QString> ratingText(const RatingSummary& summary);
// "1 review", "1,234 reviews" or "No Reviews", from the catalogue.
QString reviewCountText(const RatingSummary& summary);

} // namespace support
