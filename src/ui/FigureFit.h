#pragma once
// Figures shown in fields, labels and list cells too narrow for them must never read as another figure: a
// line edit scrolls to its end ("2,068,023.49" for 632,068,023.49), a clipped cell loses its end
// ("000,000,000.00" or "632,068,02") and a right-aligned label its start ("23,456,789,012,345 reviews"). A
// figure that does not fit is shown in a smaller size of its font; one that does not fit even at the smallest
// readable size is shown from its start with a visible cut mark at its end.

#include <QFont>
#include <QString>

#include <functional>
#include <optional>

class QFontMetrics;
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

// The start of text and the cut mark, as much of it as `width` pixels hold in a font of these metrics.
QString cutToFit(const QString& text, const QFontMetrics& metrics, int width);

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
