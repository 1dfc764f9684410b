#pragma once
// The installed colour font, read through the font library (fontconfig, as Qt uses it): the characters it
// draws that a text font does not have, and whether the layout draws a character from it. For tests and
// benchmarks of what a page of such characters costs the layout; nothing here is a list of code points.

#include <QFont>
#include <QString>

namespace testsupport {

// Every character the installed colour font has and font has not, once each in code point order; empty when
// no colour font is installed.
QString colourFontOnlyCharacters(const QFont& font);

// Whether the layout draws c, alone in a line of text in font, from a colour font.
bool drawnAsPicture(char32_t c, const QFont& font);

} // namespace testsupport
