#pragma once
// The installed colour font, read through the font library (fontconfig, as Qt uses it): the characters it
// draws that a text font does not have, and whether the layout draws a character from it. For tests and
// benchmarks of what a page of such characters costs the layout; nothing here is a list of code points.

#include <QFont>
#include <QString>

#include <optional>

namespace testsupport {

// The installed colour font's family; empty when no colour font is installed.
QString colourFontFamily();

// Every character the installed colour font has, once each in code point order; empty when no colour font is
// installed.
QString colourFontCharacters();

// Every character the installed colour font has and font has not, once each in code point order; empty when
// no colour font is installed.
QString colourFontOnlyCharacters(const QFont& font);

// Whether the layout draws c, alone in a line of text in font, from a colour font.
bool drawnAsPicture(char32_t c, const QFont& font);

// The colour font's glyph that the layout draws text (a sequence: an emoji with a skin tone, a flag's two letters)
// with, alone in a line of text in font, when it draws it as one picture; nullopt otherwise. Sequences the font
// has no picture of may share one (a flag of no country).
std::optional<quint32> pictureGlyph(const QString& text, const QFont& font);

} // namespace testsupport
