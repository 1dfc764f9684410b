/*
 * Finds the first installed family whose raw font carries a colour table, once per process, and
 * answers questions about it. It reports which characters it covers and which of those a text font
 * lacks. It also reports whether a single laid-out line draws a character or sequence from it, by
 * comparing the family of the line's glyph run with the colour font's family.
 */
#include "support/ColourFont.h"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

namespace testsupport {
namespace {

// A font that carries colour: bitmaps (CBLC locates them, or sbix), layers (COLR) or pictures (SVG).
bool isColour(const QRawFont& font) {
    // An empty table means the font lacks it; any one of the four is enough.
    for (const char* table : {"CBLC", "sbix", "COLR", "SVG "})
        if (!font.fontTable(table).isEmpty())
            return true;
    return false;
}

// The installed colour font; not valid when there is none.
const QRawFont& colourFont() {
    static const QRawFont colour = [] {
        for (const QString& family : QFontDatabase::families()) {
            const QRawFont raw = QRawFont::fromFont(QFont(family));
            // The family-name check skips families that resolve to some other, substituted font.
            if (raw.isValid() && raw.familyName() == family && isColour(raw))
                return raw;
        }
        return QRawFont();
    }();
    return colour;
}

// The glyphs the layout draws text with, alone in a line in font.
QList<QGlyphRun> glyphRuns(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    return layout.glyphRuns();
}

} // namespace

QString colourFontFamily() {
    return colourFont().isValid() ? colourFont().familyName() : QString();
}

QString colourFontCharacters() {
    const QRawFont& colour = colourFont();
    QString characters;
    if (!colour.isValid())
        return characters;
    // Surrogates D800 to DFFF are not characters on their own and are skipped; every other code
    // point is tested, so the walk is slow.
    for (char32_t c = 1; c <= 0x10FFFF; ++c)
        if (!(c >= 0xD800 && c <= 0xDFFF) && colour.supportsCharacter(c))
            characters += QString::fromUcs4(&c, 1);
    return characters;
}

QString colourFontOnlyCharacters(const QFont& font) {
    const QRawFont text = QRawFont::fromFont(font);
    QString characters;
    for (const char32_t c : colourFontCharacters().toUcs4())
        if (!text.supportsCharacter(c))
            characters += QString::fromUcs4(&c, 1);
    return characters;
}

bool drawnAsPicture(char32_t c, const QFont& font) {
    const QList<QGlyphRun> runs = glyphRuns(QString::fromUcs4(&c, 1), font);
    return colourFont().isValid() && !runs.isEmpty() &&
           runs.first().rawFont().familyName() == colourFont().familyName();
}

std::optional<quint32> pictureGlyph(const QString& text, const QFont& font) {
    const QList<QGlyphRun> runs = glyphRuns(text, font);
    // A sequence counts only when the layout makes it one run of one glyph, as a flag's two
    // letters shaped into one picture; two glyphs or another font give nullopt.
    if (colourFont().isValid() && runs.size() == 1 && runs.first().glyphIndexes().size() == 1 &&
        runs.first().rawFont().familyName() == colourFont().familyName())
        return runs.first().glyphIndexes().first();
    return std::nullopt;
}

} // namespace testsupport
