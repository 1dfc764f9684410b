/*
 * Backs the named-text catalogue. Each VIMBREL_TEXT line in TextCatalogue.def is expanded twice:
 * once into an Entry of kEntries, and once into a function texts::Module::constant that calls
 * lookup with "Module.constant" and its English text. lookup asks the single TranslationSource
 * kept in a function-local static, and falls back to the English default when there is no source
 * or the source answers a null string. fill and wholeCharactersLength are standalone string
 * helpers.
 */
#include "texts/Texts.h"

#include <QCoreApplication>

#include <array>

namespace texts {

namespace {

QString translatorSource(const QString& fullName, const QString&)
{
    const qsizetype dot = fullName.indexOf(u'.');
    // A name without a dot, or one starting with it, has no context: the null answer sends lookup
    // to the English default.
    if (dot <= 0)
        return {};
    const QByteArray context = fullName.left(dot).toUtf8();
    const QByteArray key = fullName.mid(dot + 1).toUtf8();
    const QString translated = QCoreApplication::translate(context.constData(), key.constData());
    // translate() answers its source text when no translator knows the key.
    if (translated == QLatin1String(key))
        return {};
    return translated;
}

TranslationSource& source()
{
    // Created on first use, so setTranslationSource works even before any text has been looked up.
    static TranslationSource s = translatorSource;
    return s;
}

constexpr Entry kEntries[] = {
#define VIMBREL_TEXT(module, constant, english) {#module, #constant, english},
#include "texts/TextCatalogue.def"
#undef VIMBREL_TEXT
};

} // namespace

void setTranslationSource(TranslationSource s)
{
    source() = std::move(s);
}

TranslationSource qtTranslatorSource()
{
    return translatorSource;
}

QString lookup(const QString& fullName, const QString& englishDefault, const QString& language)
{
    if (const auto& s = source()) {
        QString translated = s(fullName, language);
        // Only a null answer means "none"; an empty but non-null answer is used as the
        // translation.
        if (!translated.isNull())
            return translated;
    }
    return englishDefault;
}

qsizetype wholeCharactersLength(QStringView text, qsizetype most)
{
    if (text.size() <= most)
        return text.size();
    // For "ab" followed by one two-unit character (size 4) and most 3, unit 2 is a high surrogate,
    // so 2 is returned and the pair is not split.
    return most > 0 && text.at(most - 1).isHighSurrogate() ? most - 1 : most;
}

QString fill(const QString& templateText, std::initializer_list<QString> values)
{
    // Where each placeholder first occurs in the template; -1 when it does not.
    std::array<qsizetype, 4> at{-1, -1, -1, -1};
    qsizetype n = 0;
    // Only the first four values count; n is how many placeholders are looked for. Extra values
    // are ignored.
    for (qsizetype i = 0; i < qsizetype(values.size()) && i < 4; ++i) {
        at[i] = templateText.indexOf(QLatin1Char('%') + QChar(char16_t(u'1' + i)));
        n = i + 1;
    }
    QString out;
    out.reserve(templateText.size() + 32);
    // For "%1 of %2" with {"3","5"}, at is {0,5}: pos 0 gives "3", pos 2 to 4 copy " of ", and pos
    // 5 gives "5". A second "%1" is copied as it stands.
    for (qsizetype pos = 0; pos < templateText.size();) {
        qsizetype which = -1;
        for (qsizetype i = 0; i < n; ++i)
            if (at[i] == pos)
                which = i;
        if (which >= 0) {
            out += values.begin()[which];
            pos += 2;
        } else {
            out += templateText[pos++];
        }
    }
    return out;
}

std::span<const Entry> catalogue()
{
    return kEntries;
}

// The second expansion of the catalogue defines one function per text, each building its full name
// from the macro arguments.
#define VIMBREL_TEXT(module, constant, english)                                                                \
    namespace module {                                                                                         \
    QString constant(const QString& language)                                                                  \
    {                                                                                                          \
        return lookup(QStringLiteral(#module "." #constant), QString::fromUtf8(english), language);           \
    }                                                                                                          \
    }
#include "texts/TextCatalogue.def"
#undef VIMBREL_TEXT

} // namespace texts
