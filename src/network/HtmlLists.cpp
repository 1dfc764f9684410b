#include "network/HtmlLists.h"

#include "network/HtmlSanitiser.h"

#include <array>
#include <string_view>
#include <utility>

using namespace Qt::StringLiterals;

namespace htmlsanitiser::lists {

using namespace tree;

QString Numbering::next(const xmlNode* item)
{
    if (const auto value = integerAttribute(item, "value"))
        number = *value;
    const QString shown = listNumber(number, numeralsOf(item).value_or(type));
    number += step;
    return shown;
}

Numbering numberingOf(const xmlNode* list, bool inForeign, bool invisible, Pace* pace)
{
    Numbering numbering;
    numbering.type = numeralsOf(list).value_or(u'1');
    const auto start = integerAttribute(list, "start");
    const bool reversed = hasAttribute(list, "reversed");
    int items = 0;
    bool valued = false;
    bool unseen = false; // an item, or some of what it holds, may be invisible
    forEachElement(list, [&](const xmlNode* inner) {
        const Kind kind = kindOf(inner);
        if (kind == Kind::Drop || named(inner, {"ol", "ul", "menu", "dir"}))
            return false;
        // Its style read once, for whether it is drawn and whether visible.
        const std::optional<InlineStyle> style = drawnStyle(inner, kind, inForeign, pace);
        if (!style)
            return false;
        if (named(inner, {"li"})) {
            ++items;
            // An item's own type numbers it in other letters or numerals than the list's, which QTextDocument ignores.
            valued = valued || integerAttribute(inner, "value").has_value() || numeralsOf(inner);
        }
        // Any visibility in the list, on an item, around it or in it: an item in an invisible block is invisible with
        // its number, and one whose content is all invisible would be written empty, which QTextDocument drops.
        unseen = unseen || invisible || style->visible.has_value();
        return true;
    }, pace);
    if ((start && *start != 1) || reversed || valued || unseen || items > kMaxListItems) {
        numbering.step = reversed ? -1 : 1;
        numbering.number = start ? *start : reversed ? items : 1;
    }
    return numbering;
}

std::optional<char16_t> numeralsOf(const xmlNode* element)
{
    const auto type = attribute(element, "type");
    if (type && isOneOf(*type, {"1"_L1, "a"_L1, "A"_L1, "i"_L1, "I"_L1}, Qt::CaseSensitive))
        return type->at(0).unicode();
    return std::nullopt;
}

QString listNumber(qint64 number, char16_t type)
{
    QString shown;
    if ((type == u'a' || type == u'A') && number >= 1) {
        for (qint64 n = number; n > 0; n = (n - 1) / 26)
            shown.prepend(QChar(char16_t(type + (n - 1) % 26)));
    } else if ((type == u'i' || type == u'I') && number >= 1 && number <= 3999) {
        static constexpr std::array<std::pair<int, std::string_view>, 13> kNumerals{{
            {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
            {40, "xl"}, {10, "x"}, {9, "ix"}, {5, "v"}, {4, "iv"}, {1, "i"}}};
        qint64 n = number;
        for (const auto& [value, letters] : kNumerals)
            for (; n >= value; n -= value)
                shown += QLatin1StringView(letters.data(), qsizetype(letters.size()));
        if (type == u'I')
            shown = shown.toUpper();
    } else {
        shown = QString::number(number);
    }
    return shown + u'.';
}

} // namespace htmlsanitiser::lists
