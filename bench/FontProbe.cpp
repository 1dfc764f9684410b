/*
 * Finds, through fontconfig, which characters no installed font covers and which character each
 * fallback family is first to add. withoutFont merges the charsets of every listed font into one
 * union, then scans code points from 0x20 to 0x10FFFF and keeps those missing from it: one graphic
 * character per script and one unassigned code point per plane 0 to 3. fallbackPlaces walks the
 * families of platform::regularFallback in order, subtracts what the families before already
 * cover, and takes the first graphic character of what remains. The CharSet alias ties each
 * charset to FcCharSetDestroy.
 */
#include "FontProbe.h"

#include "platform/FontCoverage.h"

#include <QSet>

#include <fontconfig/fontconfig.h>

#include <memory>

namespace fontprobe {
namespace {

using CharSet = std::unique_ptr<FcCharSet, decltype(&FcCharSetDestroy)>;

CharSet emptySet()
{
    return CharSet(FcCharSetCreate(), &FcCharSetDestroy);
}

// Spaces, separators, marks, controls, format characters, surrogates, private use and unassigned
// code points all fall to the default and count as not graphic.
bool graphic(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
    case QChar::Symbol_Math:
    case QChar::Symbol_Currency:
    case QChar::Symbol_Modifier:
    case QChar::Symbol_Other:
        return true;
    default:
        return false;
    }
}

// The first graphic character of characters, 0 when it has none.
char32_t firstGraphic(const FcCharSet* characters)
{
    // One page is FC_CHARSET_MAP_SIZE 32-bit words; bit b of word w stands for base + w * 32 + b,
    // so with base 0x100, word 2 and bit 5 the code point is 0x145.
    FcChar32 map[FC_CHARSET_MAP_SIZE];
    FcChar32 next = 0;
    for (FcChar32 base = FcCharSetFirstPage(characters, map, &next); base != FC_CHARSET_DONE;
         base = FcCharSetNextPage(characters, map, &next))
        for (int word = 0; word < FC_CHARSET_MAP_SIZE; ++word)
            for (int bit = 0; bit < 32; ++bit)
                if (map[word] & (FcChar32(1) << bit)) {
                    const char32_t c = base + FcChar32(word) * 32 + FcChar32(bit);
                    if (graphic(c))
                        return c;
                }
    // 0 is a control character and never graphic, so a returned 0 always means none was found.
    return 0;
}

} // namespace

QList<char32_t> withoutFont()
{
    CharSet any = emptySet();
    FcPattern* everything = FcPatternCreate();
    FcObjectSet* charsets = FcObjectSetBuild(FC_CHARSET, nullptr);
    // The empty pattern matches every font, and the object set asks for the charset property
    // alone; fonts may be null.
    FcFontSet* fonts = FcFontList(nullptr, everything, charsets);
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcCharSet* characters = nullptr;
        if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &characters) == FcResultMatch)
            FcCharSetMerge(any.get(), characters, nullptr);
    }
    if (fonts)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(charsets);
    FcPatternDestroy(everything);

    QList<char32_t> characters;
    QSet<int> scripts;
    // One flag per plane, indexed by c >> 16: 0x30000 >> 16 is 3.
    bool unassignedTaken[4] = {};
    // Starting at 0x20 skips the C0 controls.
    for (char32_t c = 0x20; c <= 0x10FFFF; ++c) {
        if (FcCharSetHasChar(any.get(), c))
            continue;
        if (graphic(c)) {
            // The scan runs upward, so each script keeps its lowest uncovered graphic character.
            if (!scripts.contains(QChar::script(c))) {
                scripts.insert(QChar::script(c));
                characters.append(c);
            }
        } else if (QChar::category(c) == QChar::Other_NotAssigned && !QChar::isNonCharacter(c) && c < 0x40000 &&
                   !unassignedTaken[c >> 16]) {
            // Noncharacters such as U+FFFE were excluded in the condition above.
            unassignedTaken[c >> 16] = true;
            characters.append(c);
        }
    }
    return characters;
}

QList<Place> fallbackPlaces(const QFont& font)
{
    QList<Place> places;
    CharSet drawn = emptySet(); // by the families before
    // The view's own fallback list, as the page view counts by it.
    for (const auto& [family, characters] : platform::regularFallback(font)) {
        // Wrapping characters here destroys it at the end of this pass.
        const CharSet owned(characters, &FcCharSetDestroy);
        // FcCharSetSubtract returns a new set, which may be null, hence the check below.
        const CharSet added(FcCharSetSubtract(characters, drawn.get()), &FcCharSetDestroy);
        if (const char32_t c = added ? firstGraphic(added.get()) : 0)
            places.append({family, c});
        // Merging only after the subtraction compares the next family with all families before it:
        // if A draws Latin and B draws Latin and Greek, B's place is a Greek character.
        FcCharSetMerge(drawn.get(), characters, nullptr);
    }
    return places;
}

QString text(const QList<char32_t>& characters)
{
    return QString::fromUcs4(characters.constData(), characters.size());
}

// With most 2 and {0x41, 0x30000, 0x1FFFD} this gives "U+0041 U+30000 and 1 more"; the field width
// of 4 pads short code points with zeros.
QString codePoints(const QList<char32_t>& characters, int most)
{
    QStringList shown;
    for (qsizetype i = 0; i < characters.size() && i < most; ++i)
        shown.append(QStringLiteral("U+%1").arg(uint(characters[i]), 4, 16, QLatin1Char('0')).toUpper());
    if (characters.size() > most)
        shown.append(QStringLiteral("and %1 more").arg(characters.size() - most));
    return shown.join(QLatin1Char(' '));
}

} // namespace fontprobe
