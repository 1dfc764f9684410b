#include "network/HtmlTree.h"

#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace htmlsanitiser::tree {

namespace {

// The element's first attribute of the name, compared without case (a browser keeps the first of a name); null where
// it has none.
const xmlAttr* findAttribute(const xmlNode* node, const char* name)
{
    for (const xmlAttr* a = node->properties; a != nullptr; a = a->next)
        if (xmlStrcasecmp(a->name, reinterpret_cast<const xmlChar*>(name)) == 0)
            return a;
    return nullptr;
}

} // namespace

std::optional<QString> attribute(const xmlNode* node, const char* name, std::size_t maxBytes)
{
    const xmlAttr* a = findAttribute(node, name);
    if (a == nullptr)
        return std::nullopt;
    // Measured where it stands, no further than the bound, before it is copied.
    if (a->children != nullptr && a->children->next == nullptr && a->children->type == XML_TEXT_NODE &&
        a->children->content != nullptr && maxBytes != std::numeric_limits<std::size_t>::max() &&
        strnlen(reinterpret_cast<const char*>(a->children->content), maxBytes + 1) > maxBytes)
        return std::nullopt;
    xmlChar* value = xmlNodeGetContent(reinterpret_cast<const xmlNode*>(a));
    const char* bytes = reinterpret_cast<const char*>(value);
    if (bytes != nullptr && maxBytes != std::numeric_limits<std::size_t>::max() &&
        strnlen(bytes, maxBytes + 1) > maxBytes) {
        xmlFree(value);
        return std::nullopt;
    }
    QString text = QString::fromUtf8(bytes).trimmed();
    xmlFree(value);
    return text;
}

bool hasAttribute(const xmlNode* node, const char* name)
{
    return findAttribute(node, name) != nullptr;
}

bool isOneOf(const QString& value, std::initializer_list<QLatin1StringView> allowed, Qt::CaseSensitivity cs)
{
    return std::any_of(allowed.begin(), allowed.end(),
                       [&](QLatin1StringView a) { return value.compare(a, cs) == 0; });
}

bool named(const xmlNode* node, std::initializer_list<std::string_view> names)
{
    const std::string_view name(reinterpret_cast<const char*>(node->name));
    return std::find(names.begin(), names.end(), name) != names.end();
}

// An integer attribute as a browser reads it (leading white space, a sign, digits, anything after them ignored);
// nothing when it holds no number or one past 32 bits, which a browser ignores as well.
std::optional<qint64> integerAttribute(const xmlNode* node, const char* name)
{
    const auto value = attribute(node, name);
    if (!value)
        return std::nullopt;
    qsizetype at = 0;
    const bool negative = at < value->size() && value->at(at) == u'-';
    if (at < value->size() && (value->at(at) == u'-' || value->at(at) == u'+'))
        ++at;
    qint64 number = 0;
    const qsizetype digits = at;
    for (; at < value->size() && value->at(at) >= u'0' && value->at(at) <= u'9'; ++at) {
        number = number * 10 + (value->at(at).unicode() - u'0');
        if (number > qint64(std::numeric_limits<qint32>::max()) + 1)
            return std::nullopt;
    }
    if (at == digits)
        return std::nullopt;
    number = negative ? -number : number;
    if (number > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return number;
}

namespace {

bool isCssSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

char lowered(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isCssSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isCssSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

std::vector<std::string_view> words(std::string_view value)
{
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while (at < value.size()) {
        while (at < value.size() && isCssSpace(value[at]))
            ++at;
        const std::size_t start = at;
        while (at < value.size() && !isCssSpace(value[at]))
            ++at;
        if (at > start)
            out.push_back(value.substr(start, at - start));
    }
    return out;
}

bool oneOf(std::string_view word, std::initializer_list<std::string_view> keywords)
{
    return std::find(keywords.begin(), keywords.end(), word) != keywords.end();
}

// The keywords every property takes, which make the element take its parent's value or the initial one.
bool isGlobal(std::string_view word)
{
    return oneOf(word, {"inherit", "initial", "unset", "revert", "revert-layer"});
}

// A CSS number without a unit (digits, at most one point, digits), if word is one.
std::optional<double> number(std::string_view word)
{
    if (word.empty() || word.size() > 16)
        return std::nullopt;
    double value = 0;
    double scale = 0;
    for (const char c : word) {
        if (c == '.' && scale == 0) {
            scale = 1;
        } else if (c >= '0' && c <= '9') {
            if (scale == 0) {
                value = value * 10 + (c - '0');
            } else {
                scale /= 10;
                value += (c - '0') * scale;
            }
        } else {
            return std::nullopt;
        }
    }
    return word == "." ? std::nullopt : std::optional<double>(value);
}

// A font-weight value as bold or not; nothing when it is none.
std::optional<bool> weightIsBold(std::string_view word)
{
    if (word == "bold" || word == "bolder")
        return true;
    if (word == "normal" || word == "lighter" || isGlobal(word))
        return false;
    if (const auto weight = number(word); weight && *weight >= 1 && *weight <= 1000)
        return *weight >= 600;
    return std::nullopt;
}

// A declared value, and whether it was marked !important: a later declaration of its property replaces it unless
// this one is important and that one is not.
template <typename T>
struct Declared {
    T value{};
    bool important = false;
    bool set = false;

    void declare(T v, bool isImportant)
    {
        if (set && important && !isImportant)
            return;
        value = v;
        important = isImportant;
        set = true;
    }
};

struct Declarations {
    Declared<bool> bold;
    Declared<bool> italic;
    Declared<quint8> lines;
    Declared<bool> displayNone;
    Declared<std::optional<bool>> visible;

    // One declaration, its name and value lowered and its comments read as spaces.
    void read(std::string_view declaration)
    {
        const std::size_t colon = declaration.find(':');
        if (colon == std::string_view::npos)
            return;
        const std::string_view name = trimmed(declaration.substr(0, colon));
        std::string_view value = trimmed(declaration.substr(colon + 1));
        bool important = false;
        if (const std::size_t bang = value.find('!'); bang != std::string_view::npos) {
            if (trimmed(value.substr(bang + 1)) != "important")
                return;
            important = true;
            value = trimmed(value.substr(0, bang));
        }
        const std::vector<std::string_view> w = words(value);
        if (w.empty())
            return;
        const bool global = w.size() == 1 && isGlobal(w[0]);
        if (name == "font-weight") {
            if (const auto bold = w.size() == 1 ? weightIsBold(w[0]) : std::nullopt)
                this->bold.declare(*bold, important);
        } else if (name == "font-style") {
            if (w[0] == "italic" || w[0] == "oblique")
                italic.declare(true, important);
            else if (w.size() == 1 && (w[0] == "normal" || global))
                italic.declare(false, important);
        } else if (name == "text-decoration-line" || name == "text-decoration") {
            // The shorthand takes colours, styles and thicknesses as well, and sets the line to none without one.
            const bool shorthand = name == "text-decoration";
            quint8 found = 0;
            for (const std::string_view word : w) {
                if (word == "underline")
                    found |= InlineStyle::Underline;
                else if (word == "line-through")
                    found |= InlineStyle::LineThrough;
                else if (!shorthand && !oneOf(word, {"overline", "blink", "spelling-error", "grammar-error"}) &&
                         !(word == "none" && w.size() == 1) && !global)
                    return;
            }
            lines.declare(found, important);
        } else if (name == "display") {
            displayNone.declare(w.size() == 1 && w[0] == "none", important);
        } else if (name == "visibility") {
            if (w.size() != 1)
                return;
            if (w[0] == "visible" || w[0] == "initial")
                visible.declare(true, important);
            else if (w[0] == "hidden" || w[0] == "collapse")
                visible.declare(false, important);
            else if (global)
                visible.declare(std::nullopt, important); // as its parent
        } else if (name == "font") {
            readFont(w, important);
        }
    }

    // The font shorthand sets the weight and style it names, and the others to normal: [style || variant || weight
    // || stretch] size[/line-height] family, or a system font's keyword.
    void readFont(const std::vector<std::string_view>& w, bool important)
    {
        if (w.size() == 1) {
            if (isGlobal(w[0]) ||
                oneOf(w[0], {"caption", "icon", "menu", "message-box", "small-caption", "status-bar"})) {
                bold.declare(false, important);
                italic.declare(false, important);
            }
            return;
        }
        bool isBold = false;
        bool isItalic = false;
        for (std::size_t i = 0; i < w.size(); ++i) {
            const std::string_view word = w[i];
            const bool size = (word.front() >= '0' && word.front() <= '9') || word.front() == '.'
                                  ? !number(word).has_value()
                                  : oneOf(word.substr(0, word.find('/')),
                                          {"xx-small", "x-small", "small", "medium", "large", "x-large", "xx-large",
                                           "xxx-large", "larger", "smaller"});
            if (size) {
                if (i + 1 == w.size())
                    return; // no family: not valid
                bold.declare(isBold, important);
                italic.declare(isItalic, important);
                return;
            }
            if (word == "italic" || word == "oblique") {
                isItalic = true;
                // An oblique's angle (14deg) is not the size.
                if (word == "oblique" && i + 1 < w.size() && w[i + 1].find("deg") != std::string_view::npos)
                    ++i;
            } else if (const auto weight = weightIsBold(word); weight && !isGlobal(word)) {
                isBold = isBold || *weight;
            } else if (!oneOf(word, {"normal", "small-caps", "ultra-condensed", "extra-condensed", "condensed",
                                     "semi-condensed", "semi-expanded", "expanded", "extra-expanded",
                                     "ultra-expanded"})) {
                return;
            }
        }
    }
};

} // namespace

InlineStyle readStyle(const char* text, Pace* pace)
{
    // A declaration of one of the properties read is short: of a longer one (a font's long list of families), its
    // start is read, where the font shorthand names its style and weight.
    constexpr std::size_t kMostRead = 1024;
    Declarations declarations;
    std::string declaration; // lowered, its comments as spaces
    char quote = 0;
    int nesting = 0; // of brackets, in which a semicolon ends nothing
    // Read where it stands, to its end: its length is not measured first, a style may be long.
    std::size_t nextAsk = 4096;
    bool inComment = false;
    for (std::size_t at = 0; text[at] != 0; ++at) {
        if (pace && at >= nextAsk) {
            nextAsk = at + 4096;
            if (pace->spend(512))
                break;
        }
        const char c = text[at];
        if (inComment) {
            if (c == '*' && text[at + 1] == '/') {
                inComment = false;
                ++at;
            }
            continue;
        }
        if (quote != 0) {
            if (c == quote || c == '\n')
                quote = 0;
            if (declaration.size() < kMostRead)
                declaration += c;
        } else if (c == '/' && text[at + 1] == '*') {
            inComment = true;
            ++at;
            if (declaration.size() < kMostRead)
                declaration += ' ';
        } else if (c == ';' && nesting == 0) {
            declarations.read(declaration);
            declaration.clear();
        } else {
            if (c == '"' || c == '\'')
                quote = c;
            else if (c == '(' || c == '[' || c == '{')
                ++nesting;
            else if ((c == ')' || c == ']' || c == '}') && nesting > 0)
                --nesting;
            if (declaration.size() < kMostRead)
                declaration += lowered(c);
        }
    }
    declarations.read(declaration);
    InlineStyle style;
    if (declarations.bold.set)
        style.bold = declarations.bold.value;
    if (declarations.italic.set)
        style.italic = declarations.italic.value;
    if (declarations.lines.set)
        style.lines = declarations.lines.value;
    if (declarations.displayNone.set)
        style.displayNone = declarations.displayNone.value;
    if (declarations.visible.set)
        style.visible = declarations.visible.value;
    return style;
}

InlineStyle styleOf(const xmlNode* element, Pace* pace)
{
    const xmlAttr* a = findAttribute(element, "style");
    if (a == nullptr)
        return InlineStyle{};
    // The value as libxml2 holds it, read where it stands: a style may be long.
    if (a->children != nullptr && a->children->next == nullptr && a->children->type == XML_TEXT_NODE &&
        a->children->content != nullptr)
        return readStyle(reinterpret_cast<const char*>(a->children->content), pace);
    xmlChar* value = xmlNodeGetContent(reinterpret_cast<const xmlNode*>(a));
    const InlineStyle style = readStyle(value ? reinterpret_cast<const char*>(value) : "", pace);
    xmlFree(value);
    return style;
}

namespace {

// Whether the element's markup alone hides it (true) or shows it (false), as isHidden reads it; nothing where its
// style says (display: none).
std::optional<bool> hiddenByMarkup(const xmlNode* node, Kind kind, bool inForeign)
{
    if (kind == Kind::Foreign || (inForeign && kind != Kind::Keep && !named(node, {"font", "nobr", "span"})))
        return false;
    if (named(node, {"bgsound", "embed", "keygen", "source", "track", "wbr"}))
        return false;
    // A dialog is drawn only when open, which without scripts only its open attribute makes it.
    if (!inForeign && named(node, {"dialog"}) && !xmlHasProp(node, reinterpret_cast<const xmlChar*>("open")))
        return true;
    if (hasAttribute(node, "hidden"))
        return true;
    return std::nullopt;
}

} // namespace

std::optional<InlineStyle> drawnStyle(const xmlNode* node, Kind kind, bool inForeign, Pace* pace)
{
    if (const auto hidden = hiddenByMarkup(node, kind, inForeign))
        return *hidden ? std::nullopt : std::optional<InlineStyle>(InlineStyle{});
    const InlineStyle style = styleOf(node, pace);
    if (style.displayNone.value_or(false))
        return std::nullopt;
    return style;
}

bool isHidden(const xmlNode* node, Kind kind, bool inForeign, Pace* pace)
{
    return !drawnStyle(node, kind, inForeign, pace);
}

} // namespace htmlsanitiser::tree
