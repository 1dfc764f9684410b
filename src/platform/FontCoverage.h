#pragma once
// Which of the machine's fonts draws each character of a page, as the page view's text layout will pick it:
// the first font of the view's fallback list that has the character, asked of fontconfig, which Qt asks for
// its own fallback. The page rewriter counts what the layout pays for by it (htmlsanitiser::Fonts): a change
// of font starts a new run of shaping, and a colour font draws each character as a picture.
//
//   const platform::FontCoverage& fonts = platform::FontCoverage::of(view->font());  // on the window thread
//   htmlsanitiser::sanitise(html, &fonts);                                           // on any thread
//
// Bold and italic text falls back through the fonts of its own style: a character counts as a picture when a
// colour font draws it in any style.

#include "network/HtmlSanitiser.h"

#include <QString>

#include <array>
#include <utility>
#include <vector>

class QFont;
struct _FcCharSet;

namespace platform {

class FontCoverage final : public htmlsanitiser::Fonts {
public:
    // For text in font and in the fixed-pitch font a document sets code in. One for each family, kept until
    // the program ends; the first call for a family must come from the window thread.
    static const FontCoverage& of(const QFont& font);

    Drawn drawn(char32_t c, bool fixedPitch) const override;

    FontCoverage(const FontCoverage&) = delete;
    FontCoverage& operator=(const FontCoverage&) = delete;
    ~FontCoverage() override;

private:
    explicit FontCoverage(const QFont& font);

    struct Face {
        _FcCharSet* characters;
        bool colour;
    };
    using Fallback = std::vector<Face>; // the first font that has a character draws it
    // For the view's font [0] and the fixed-pitch font [1]: regular, bold, italic, bold italic.
    std::array<std::array<Fallback, 4>, 2> m_fallbacks;
};

// The families the layout falls back through for font in its regular style, in fontconfig's order, each once,
// with the characters each has (the caller's to free with FcCharSetDestroy).
std::vector<std::pair<QString, _FcCharSet*>> regularFallback(const QFont& font);

} // namespace platform
