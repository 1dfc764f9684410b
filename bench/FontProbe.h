#pragma once
// What this machine's fonts make of a page, asked of the font library (fontconfig, which Qt's font fallback asks
// too): characters no installed font has, and one character from each place of a font's fallback list. The
// worst-replies benchmark builds pages of them, so that its pages fit whatever fonts the machine has.

#include <QFont>
#include <QList>
#include <QString>

namespace fontprobe {

// Characters no installed font has, in code point order: the first graphic character (letter, number,
// punctuation or symbol) of each script that no font draws, and the first unassigned code point (no
// noncharacter) of each of the planes 0 to 3.
QList<char32_t> withoutFont();

struct Place {
    QString family;
    char32_t character; // the first graphic character this family has and no family before it has
};

// The families the layout falls back through for font in its regular style (fontconfig's sort for its family,
// each family once, best match first), each with a character that it is the first to draw; families that add no
// graphic character are left out. The first place is the font's own family.
QList<Place> fallbackPlaces(const QFont& font);

// The characters as text.
QString text(const QList<char32_t>& characters);

// "U+30000 U+1FFFD ..." for at most `most` characters, then how many more.
QString codePoints(const QList<char32_t>& characters, int most);

} // namespace fontprobe
