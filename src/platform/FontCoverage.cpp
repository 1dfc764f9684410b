/*
 * Works out, for a font and the fixed-pitch font a document pairs with it, the fontconfig fallback
 * chain in four styles, keeping each family's character set and whether it is a colour font. The
 * constructor builds the eight chains once. of() keeps one instance per resolved family and font
 * key, under a mutex, for the program's life. drawn() looks a character up in these chains, and
 * the destructor releases the copied character sets.
 */
#include "platform/FontCoverage.h"

#include <QFont>
#include <QFontInfo>
#include <QMutex>
#include <QTextBlock>
#include <QTextDocument>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <map>
#include <memory>

namespace platform {
namespace {

// The family a font resolves to on this machine, without the foundry Qt adds to tell families apart.
QString resolvedFamily(const QFont& font) {
    const QString family = QFontInfo(font).family();
    // Cuts a name such as "Sans [abc]" back to "Sans"; a name without " [" is kept whole.
    const qsizetype foundry = family.indexOf(QLatin1String(" ["));
    return foundry < 0 ? family : family.left(foundry);
}

// The fonts that the layout falls back through for family in the given style, each family once in the order
// fontconfig sorts them by how well they match (as Qt's own fallback list is made).
std::vector<std::pair<QString, FcCharSet*>> fallbackOf(const QString& family, int weight, int slant,
                                                       std::vector<bool>& colour) {
    std::vector<std::pair<QString, FcCharSet*>> faces;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return faces;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.toUtf8().constData()));
    FcPatternAddInteger(pattern, FC_WEIGHT, weight);
    FcPatternAddInteger(pattern, FC_SLANT, slant);
    // Applies the configuration and the default values before sorting, so that an alias family
    // resolves to real fonts.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // FcFalse keeps every sorted font, not only those that add characters to the ones before.
    FcFontSet* sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    for (int i = 0; sorted && i < sorted->nfont; ++i) {
        FcChar8* name = nullptr;
        FcCharSet* characters = nullptr;
        FcBool isColour = FcFalse;
        if (FcPatternGetString(sorted->fonts[i], FC_FAMILY, 0, &name) != FcResultMatch ||
            FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &characters) != FcResultMatch)
            continue;
        // When the font states no colour value, isColour keeps FcFalse.
        FcPatternGetBool(sorted->fonts[i], FC_COLOR, 0, &isColour);
        const QString faceFamily = QString::fromUtf8(reinterpret_cast<const char*>(name));
        if (std::any_of(faces.begin(), faces.end(),
                        [&](const auto& face) { return face.first == faceFamily; }))
            continue; // Qt loads a family once, in the style asked for: its best match comes first
        // The copy takes a reference of its own, so the set outlives the sorted list destroyed
        // below; it must be released with FcCharSetDestroy.
        faces.emplace_back(faceFamily, FcCharSetCopy(characters));
        // colour runs parallel to faces: the same index describes the same face.
        colour.push_back(isColour != FcFalse);
    }
    if (sorted)
        FcFontSetDestroy(sorted);
    return faces;
}

// The font of preformatted text and code in a document whose text is in font.
QFont fixedPitchFont(const QFont& font) {
    QTextDocument document;
    document.setDefaultFont(font);
    document.setHtml(QStringLiteral("<pre>x</pre>"));
    // The first fragment of the first block carries the font the document gives to pre; resolve
    // fills what that format leaves unset from font.
    return document.begin().begin().fragment().charFormat().font().resolve(font);
}

} // namespace

FontCoverage::FontCoverage(const QFont& font) {
    // Index 0 is the text font and index 1 the fixed-pitch one, as drawn() picks them by
    // fixedPitch.
    const std::array<QString, 2> families{resolvedFamily(font), resolvedFamily(fixedPitchFont(font))};
    // Regular comes first: drawn() takes the font index from this style alone.
    constexpr std::array<std::pair<int, int>, 4> kStyles{{{FC_WEIGHT_REGULAR, FC_SLANT_ROMAN},
                                                          {FC_WEIGHT_BOLD, FC_SLANT_ROMAN},
                                                          {FC_WEIGHT_REGULAR, FC_SLANT_ITALIC},
                                                          {FC_WEIGHT_BOLD, FC_SLANT_ITALIC}}};
    for (std::size_t f = 0; f < families.size(); ++f) {
        for (std::size_t s = 0; s < kStyles.size(); ++s) {
            std::vector<bool> colour;
            const auto faces = fallbackOf(families[f], kStyles[s].first, kStyles[s].second, colour);
            for (std::size_t i = 0; i < faces.size(); ++i)
                m_fallbacks[f][s].push_back(Face{faces[i].second, colour[i]});
        }
    }
}

FontCoverage::~FontCoverage() {
    for (auto& styles : m_fallbacks)
        for (Fallback& fallback : styles)
            for (const Face& face : fallback)
                FcCharSetDestroy(face.characters);
}

const FontCoverage& FontCoverage::of(const QFont& font) {
    static QMutex lock;
    static std::map<QString, std::unique_ptr<FontCoverage>> made;
    const QMutexLocker locker(&lock);
    // The same family and key always find the instance already made.
    const QString key = QFontInfo(font).family() + QLatin1Char('\n') + font.key();
    // The first request for a key inserts an empty pointer, filled just below.
    std::unique_ptr<FontCoverage>& coverage = made[key];
    if (!coverage)
        coverage.reset(new FontCoverage(font));
    return *coverage;
}

htmlsanitiser::Fonts::Drawn FontCoverage::drawn(char32_t c, bool fixedPitch) const {
    const auto& styles = m_fallbacks[fixedPitch ? 1 : 0];
    const auto first = [c](const Fallback& fallback) -> const Face* {
        for (const Face& face : fallback)
            if (FcCharSetHasChar(face.characters, c))
                return &face;
        return nullptr;
    };
    Drawn drawn;
    const Fallback& regular = styles[0];
    if (const Face* face = first(regular)) {
        // The pointer difference is the face's position in the regular chain, e.g. 2 when the
        // third face is the first to hold c.
        drawn.font = int(face - regular.data());
        drawn.picture = face->colour;
    }
    // The other styles only decide the picture flag; the search ends at the first style whose
    // first covering face is a colour font.
    for (std::size_t s = 1; s < styles.size() && !drawn.picture; ++s)
        if (const Face* face = first(styles[s]))
            drawn.picture = face->colour;
    return drawn;
}

// Only the regular upright chain of the text font, not of the fixed-pitch one.
std::vector<std::pair<QString, _FcCharSet*>> regularFallback(const QFont& font)
{
    std::vector<bool> colour;
    return fallbackOf(resolvedFamily(font), FC_WEIGHT_REGULAR, FC_SLANT_ROMAN, colour);
}

} // namespace platform
