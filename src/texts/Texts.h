#pragma once
// The catalogue of named texts: every user-visible text is looked up by its full name ("Module.kConstant")
// with its English text as the default, so an installed translation can replace it at run time.

#include <QString>
#include <QStringView>

#include <functional>
#include <initializer_list>
#include <span>

namespace texts {

struct Entry {
    const char* module;   // "Multilingua"
    const char* constant; // "kAmountLabel"
    const char* english;  // UTF-8 English default
};

// A translation source answers the text for a full name in a language (empty = the user's current language),
// or a null QString when it has none. Without a source every lookup answers its English default.
using TranslationSource = std::function<QString(const QString& fullName, const QString& language)>;

// Installs a translation source; an empty function removes it. The default source asks the application's
// installed QTranslators (context = module, source text = constant name).
void setTranslationSource(TranslationSource source);

// The default source: the application's installed QTranslators. It answers only for the current language.
TranslationSource qtTranslatorSource();

QString lookup(const QString& fullName, const QString& englishDefault, const QString& language = {});

// Fills "%1".."%4" (values[0] into "%1", ...): each placeholder's first occurrence in the template is replaced,
// in one pass over the template, so text inserted for one placeholder is never scanned for another.
QString fill(const QString& templateText, std::initializer_list<QString> values);

// How many of text's UTF-16 units to keep to cut it after at most `most` of them without cutting a character
// outside the Basic Multilingual Plane (two units) in two: all of it when it is short enough.
qsizetype wholeCharactersLength(QStringView text, qsizetype most);

// Every named text, in catalogue order (for tests and tools).
std::span<const Entry> catalogue();

#define VIMBREL_TEXT(module, constant, english)                                                                \
    namespace module {                                                                                         \
    QString constant(const QString& language = {});                                                            \
    }
#include "texts/TextCatalogue.def"
#undef VIMBREL_TEXT

} // namespace texts
