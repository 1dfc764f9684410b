#pragma once
// Figures shown in fields, labels and list cells too narrow for them must never read as another figure: a
// line edit scrolls to its end ("2,068,023.49" for 632,068,023.49), a clipped cell loses its end
// ("000,000,000.00" or "632,068,02") and a right-aligned label its start ("23,456,789,012,345 reviews"). A
// figure that does not fit is shown in a smaller size of its font; one that does not fit even at the smallest
// readable size is shown from its start with a visible cut mark at its end.

#include <QFont>
#include <QString>

#include <QtGlobal>

#include <functional>
#include <optional>

class QFontMetrics;
class QFontMetricsF;
class QLabel;
class QLineEdit;

namespace figures {

// Below this a figure is no longer read reliably.
constexpr qreal kSmallestPointSize = 6;
constexpr int kSmallestPixelSize = 8;

// The font itself when `fits` holds for it, else the largest smaller size of it, down to the smallest
// readable one, for which it holds; nothing when it holds for none.
std::optional<QFont> shrinkToFit(const QFont& font, const std::function<bool(const QFontMetrics&)>& fits);

// The smallest readable size of a font.
QFont smallest(const QFont& font);

// The cut mark that ends a figure shown in part.
QString cutMark();

// The width of a text in some font. Every measurement the fitting below makes goes through one of these. A text
// may be far longer than any width can show (a currency symbol of any length): the fitting measures only starts
// or ends of it not much longer than what the width holds, and finds a cut in a number of measurements that
// grows with the logarithm of the text's length.
using Measure = std::function<qreal(const QString&)>;
Measure measureWith(const QFontMetrics& metrics);
Measure measureWith(const QFontMetricsF& metrics);

// What the fitting has measured since the program started: how many texts, and how many characters in all.
struct Measured {
    qint64 texts = 0;
    qint64 characters = 0;
};
Measured measured();

// The width of text when it is at most `width`, else nothing; and whether it is.
std::optional<qreal> widthWithin(const QString& text, const Measure& measure, qreal width);
bool fitsWithin(const QString& text, const Measure& measure, qreal width);

// A start (or end) of text at least `width` wide, or all of it when it is narrower, with its width: what a
// line drawn from its start (or ending at its end) shows of it within `width`. The first length measured is
// `firstLength` characters (about what the width holds, a little more); the length then grows by what the
// widths measured say, so that a few measurements of not much more than the width holds find it.
struct Covering {
    QString text;
    qreal width = 0;
};
// The shortest end of text at least `width` wide (the longest end within it and the character before that), or
// all of it when it is narrower: in a number of measurements that grows with the logarithm of its length.
Covering shortestEndCovering(const QString& text, const Measure& measure, qreal width);
Covering startCovering(const QString& text, const Measure& measure, qreal width, qsizetype firstLength);
Covering endCovering(const QString& text, const Measure& measure, qreal width, qsizetype firstLength);

// The start of text and the cut mark, as much of it as `width` pixels hold in a font of these metrics.
QString cutToFit(const QString& text, const QFontMetrics& metrics, int width);
QString cutToFit(const QString& text, const Measure& measure, qreal width);

// How one line of text is shown in `width` pixels: whole, in the font or the largest smaller size that holds
// it, else in the smallest readable size from its start with the cut mark.
struct Fitted {
    QFont font;
    QString shown;
};
Fitted fitLine(const QString& text, const QFont& font, int width);

// From now on the field shows its text whole, in a smaller size of its font where needed, or from its start
// with the cut mark at the end when it is not being edited. The font the field has (or is given later) is the
// size it returns to.
void keepWhole(QLineEdit* field);

// From now on the label (one line of plain text, no frame) shows its text as fitLine() has it for the room
// inside its margins; its text and font stay as they are set.
void keepWhole(QLabel* label);

// What a label shows of its text, as it is drawn now.
Fitted shownIn(const QLabel* label);

} // namespace figures
