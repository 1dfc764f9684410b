#pragma once
// What the rewriter's parts (the walk in HtmlSanitiser.cpp, tables in HtmlTables.cpp, lists in HtmlLists.cpp) read
// alike of the tree libxml2 builds of a page: an element's kind, its attributes and whether a browser shows it.

#include <QString>

#include <libxml/tree.h>

#include <functional>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string_view>

namespace htmlsanitiser::tree {

// What becomes of an element of the server's page. Foreign: a drawing or formula (svg, math), unwrapped as well.
// A browser draws their text (labels, the formula), and ends them where the page goes on in ordinary markup, often
// at an end tag that libxml2, which reads HTML 4, ignores without a trace in its tree: so their text is shown, but for
// the parts that no browser shows (a drawing's title, description and metadata, a formula's annotations).
// Quote: written as its content between quotation marks; Bdo: its content in a direction isolate (bdi), and in the
// direction its dir attribute sets, whatever the direction of its characters (bdo). Both marks are for the view
// alone: a browser's copy holds neither.
// Stand: what is not drawn (a picture, a form control), written as the text a browser that draws no picture and
// runs no scripts shows in its place.
enum class Kind { Keep, Unwrap, Drop, Foreign, Quote, Bdo, Stand };

// An element's kind by the rewriter's rules (HtmlSanitiser.cpp); an element they do not name is unwrapped.
Kind kindOf(const xmlNode* element);

// The most bytes of an attribute's value read where it is a keyword, a number, a name or an address: a longer one
// counts as none. No such value is worth reading whole past that (a page's pictures inline are far longer, and
// attribute values count nothing of the page's content bound), and reading it would cost the write as much.
inline constexpr std::size_t kMaxAttributeBytes = 16 * 1024;

// The value of an attribute (names compared without case), if the element has it and it is at most maxBytes long.
std::optional<QString> attribute(const xmlNode* node, const char* name,
                                 std::size_t maxBytes = kMaxAttributeBytes);
// The text of an attribute the page shows (alt, value, title), read whole: the content bound counts it.
inline std::optional<QString> shownAttribute(const xmlNode* node, const char* name)
{
    return attribute(node, name, std::numeric_limits<std::size_t>::max());
}
// Whether the element has the attribute, whatever its value.
bool hasAttribute(const xmlNode* node, const char* name);

// Whether value is one of allowed.
bool isOneOf(const QString& value, std::initializer_list<QLatin1StringView> allowed, Qt::CaseSensitivity cs);

// Whether the element's name is one of names (libxml2 gives HTML names in lower case).
bool named(const xmlNode* node, std::initializer_list<std::string_view> names);

// An integer attribute as a browser reads it (leading white space, a sign, digits, anything after them ignored);
// nothing when it holds no number or one past 32 bits, which a browser ignores as well.
std::optional<qint64> integerAttribute(const xmlNode* node, const char* name);

// The work of a walk over the page, counted so that the caller's stop is asked now and then as it goes: once every
// kUnitsPerAsk units (a node visited costs kNodeUnits, a character of text one), never per character. Once stop answers
// true, the walk ends where it stands.
class Pace {
public:
    static constexpr qsizetype kUnitsPerAsk = 1024;
    static constexpr qsizetype kNodeUnits = 8;

    explicit Pace(const std::function<bool()>* stop = nullptr) : m_stop(stop && *stop ? stop : nullptr) {}
    // Counts units of work; answers whether the walk is to end.
    bool spend(qsizetype units)
    {
        if (m_stopped || !m_stop)
            return m_stopped;
        m_units += units;
        if (m_units >= kUnitsPerAsk) {
            m_units = 0;
            m_stopped = (*m_stop)();
        }
        return m_stopped;
    }
    bool stopped() const { return m_stopped; }

private:
    const std::function<bool()>* m_stop;
    qsizetype m_units = 0;
    bool m_stopped = false;
};

// What an element's style attribute says of what the view draws: its text bold, italic, underlined or struck, or
// not drawn. Each is unset where the attribute says nothing of it (or nothing valid); a global keyword (inherit,
// initial, unset) counts as not bold, italic or lined, as the element then takes its parent's look or none.
struct InlineStyle {
    enum Line : quint8 { Underline = 1, LineThrough = 2 };
    std::optional<bool> bold;      // font-weight (or the font shorthand): 600 and up, bold or bolder
    std::optional<bool> italic;    // font-style (or the font shorthand): italic or oblique
    std::optional<quint8> lines;   // text-decoration-line (or the text-decoration shorthand), of Line
    std::optional<bool> displayNone;
    std::optional<bool> visible;   // visibility: visible, or hidden and collapse
};

// The declarations of a style attribute as CSS reads them where it matters here: names and keywords without case,
// several declarations, the last one of a property winning unless an earlier one is !important, comments, and
// declarations that are not valid skipped. declarations ends at its first NUL; pace (when given) counts the characters
// read.
InlineStyle readStyle(const char* declarations, Pace* pace = nullptr);
// The style attribute of an HTML element as readStyle reads it; nothing set when it has none.
InlineStyle styleOf(const xmlNode* element, Pace* pace = nullptr);

// What a browser does not draw, with all it holds: an element with the hidden attribute, or styled display: none. A
// browser's style sheet gives the attribute that meaning on HTML elements alone, so in a drawing or formula it counts
// only on the markup at which a browser ends them (see Kind::Foreign); their styles are not read. An element that HTML
// reads as empty holds nothing, where libxml2, which reads HTML 4, gives it what follows as its content: that stays.
bool isHidden(const xmlNode* node, Kind kind, bool inForeign, Pace* pace = nullptr);
// The element's style where a browser draws it (as isHidden reads it), so that a caller who reads the style for more
// reads it once; nothing where it is not drawn. Its style is read only where its markup alone does not say whether it
// is drawn: elsewhere (an element HTML reads as empty, a drawing or formula and most of what they hold) nothing is set.
std::optional<InlineStyle> drawnStyle(const xmlNode* node, Kind kind, bool inForeign, Pace* pace = nullptr);

// Calls visit for each element below root in tree order, going into those for which it answers true; no recursion,
// however deep the tree. pace (when given) counts each node, and the walk ends once it says so.
template <typename Visit>
void forEachElement(const xmlNode* root, Visit visit, Pace* pace = nullptr)
{
    const xmlNode* node = root->children;
    while (node != nullptr) {
        if (pace && pace->spend(Pace::kNodeUnits))
            return;
        if (node->type == XML_ELEMENT_NODE && visit(node) && node->children != nullptr) {
            node = node->children;
            continue;
        }
        while (node != root && node->next == nullptr)
            node = node->parent;
        node = node == root ? nullptr : node->next;
    }
}

} // namespace htmlsanitiser::tree
