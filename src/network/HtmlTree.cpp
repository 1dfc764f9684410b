#include "network/HtmlTree.h"

#include <QtGlobal>

#include <algorithm>
#include <limits>

namespace htmlsanitiser::tree {

// The value of an attribute (names compared without case), if the element has it.
std::optional<QString> attribute(const xmlNode* node, const char* name)
{
    for (const xmlAttr* a = node->properties; a != nullptr; a = a->next) {
        if (xmlStrcasecmp(a->name, reinterpret_cast<const xmlChar*>(name)) != 0)
            continue;
        xmlChar* value = xmlNodeGetContent(reinterpret_cast<const xmlNode*>(a));
        QString text = QString::fromUtf8(reinterpret_cast<const char*>(value)).trimmed();
        xmlFree(value);
        return text;
    }
    return std::nullopt;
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

// What a browser does not draw, with all it holds: an element with the hidden attribute. A browser's style sheet gives
// the attribute that meaning on HTML elements alone, so in a drawing or formula it counts only on the markup at which a
// browser ends them (see Kind::Foreign). An element that HTML reads as empty holds nothing, where libxml2, which reads
// HTML 4, gives it what follows as its content: that stays.
bool isHidden(const xmlNode* node, Kind kind, bool inForeign)
{
    if (kind == Kind::Foreign || (inForeign && kind != Kind::Keep && !named(node, {"font", "nobr", "span"})))
        return false;
    if (named(node, {"bgsound", "embed", "keygen", "source", "track", "wbr"}))
        return false;
    // A dialog is drawn only when open, which without scripts only its open attribute makes it.
    if (!inForeign && named(node, {"dialog"}) && !xmlHasProp(node, reinterpret_cast<const xmlChar*>("open")))
        return true;
    for (const xmlAttr* a = node->properties; a != nullptr; a = a->next)
        if (xmlStrcasecmp(a->name, reinterpret_cast<const xmlChar*>("hidden")) == 0)
            return true;
    return false;
}

} // namespace htmlsanitiser::tree
