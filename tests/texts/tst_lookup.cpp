/*
 * Checks how catalogue accessors find their texts. A table built from the catalogue's definition
 * file pairs each accessor with its "Module.constant" name and its English text, so every accessor
 * can be run. A translation source is asked with that name and a language, and an empty answer
 * falls back to English. With the Qt translator source, a translator installed in the application
 * answers with the module as context and the constant as source text. cleanup restores that Qt
 * source after each test.
 */
#include "support/TestMain.h"
#include "texts/Texts.h"

#include <QCoreApplication>
#include <QHash>
#include <QTranslator>

namespace {

struct Accessor {
    const char* fullName;
    const char* english;
    QString (*get)(const QString&);
};

// Each VIMBREL_TEXT line of the definition file becomes one entry. The stringized module and
// constant are joined with a dot into a full name such as "Multilingua.kAmountLabel".
const Accessor kAccessors[] = {
#define VIMBREL_TEXT(module, constant, english) {#module "." #constant, english, &texts::module::constant},
#include "texts/TextCatalogue.def"
#undef VIMBREL_TEXT
};

// A translator answering from a table keyed by "context/source text", as a loaded .qm file would.
class TableTranslator : public QTranslator {
public:
    explicit TableTranslator(QHash<QString, QString> table) : m_table(std::move(table)) {}
    bool isEmpty() const override { return m_table.isEmpty(); }
    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        // Keys join context and source text with "/", as in "Version/kLanguageCode". A missing key
        // gives an empty string, and the accessor then keeps its English text.
        return m_table.value(QString::fromUtf8(context) + u'/' + QString::fromUtf8(sourceText));
    }

private:
    QHash<QString, QString> m_table;
};

} // namespace

class TestLookup : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { texts::setTranslationSource(texts::qtTranslatorSource()); }

    void everyAccessorAsksForItsFullName()
    {
        QStringList languages;
        // Answering with the name in angle brackets shows both which name was asked for and that
        // the answer is used as it stands. Each call also records its language.
        texts::setTranslationSource([&](const QString& name, const QString& language) {
            languages << language;
            return u'<' + name + u'>';
        });
        for (const auto& a : kAccessors)
            QCOMPARE(a.get({}), u'<' + QLatin1String(a.fullName) + u'>');
        // There must be exactly one call per accessor, each with the empty language the accessor
        // was given.
        QCOMPARE(languages.size(), qsizetype(std::size(kAccessors)));
        QVERIFY(std::all_of(languages.cbegin(), languages.cend(), [](const QString& l) { return l.isEmpty(); }));

        languages.clear();
        // A language passed to an accessor reaches the source unchanged, in a single call.
        texts::Version::kLanguageCode(QStringLiteral("DE"));
        QCOMPARE(languages, QStringList{QStringLiteral("DE")});
    }

    void missingTranslationFallsBackToEnglish()
    {
        texts::setTranslationSource([](const QString& name, const QString&) {
            return name == u"Multilingua.kAmountLabel" ? QStringLiteral("Betrag:") : QString();
        });
        QCOMPARE(texts::Multilingua::kAmountLabel(), QStringLiteral("Betrag:"));
        for (const auto& a : kAccessors)
            if (QLatin1String(a.fullName) != u"Multilingua.kAmountLabel")
                QCOMPARE(a.get({}), QString::fromUtf8(a.english));
    }

    void lookupWithoutSourceAnswersTheDefault()
    {
        // With the empty source, lookup answers its default and accessors answer their English
        // text.
        texts::setTranslationSource({});
        QCOMPARE(texts::lookup(QStringLiteral("Nowhere.kNothing"), QStringLiteral("fallback")),
                 QStringLiteral("fallback"));
        QCOMPARE(texts::GenericStrings::kUntitled(), QStringLiteral("untitled"));
    }

    void installedTranslatorReplacesTexts()
    {
        TableTranslator translator({
            {QStringLiteral("Version/kLanguageCode"), QStringLiteral("DE")},
            {QStringLiteral("StandardMenus/kFileCloseMenu"), QStringLiteral("Schlie\u00dfen")},
            {QStringLiteral("kStandardButtons/kCloseBtn"), QStringLiteral("Zumachen")},
            {QStringLiteral("GenericStrings/kWriteReview"), QStringLiteral("Bewertung schreiben\n")},
        });
        QVERIFY(QCoreApplication::installTranslator(&translator));
        QCOMPARE(texts::Version::kLanguageCode(), QStringLiteral("DE"));
        // Equal English texts are separate keys and take their own translations.
        QCOMPARE(texts::StandardMenus::kFileCloseMenu(), QStringLiteral("Schlie\u00dfen"));
        QCOMPARE(texts::kStandardButtons::kCloseBtn(), QStringLiteral("Zumachen"));
        QCOMPARE(texts::GenericStrings::kWriteReview(), QStringLiteral("Bewertung schreiben\n"));
        // Untranslated names keep their English text, never the constant name.
        QCOMPARE(texts::Version::kAppDocTypeDisplayName(), QStringLiteral("Vimbrel Documents"));
        QCOMPARE(texts::Dates::kMonthMay(), QStringLiteral("May"));

        // The translator lives on the stack, so it is removed before the test returns. After that,
        // the English texts come back.
        QVERIFY(QCoreApplication::removeTranslator(&translator));
        QCOMPARE(texts::Version::kLanguageCode(), QStringLiteral("US"));
        QCOMPARE(texts::StandardMenus::kFileCloseMenu(), QStringLiteral("Close"));
    }
};

VIMBREL_TEST_MAIN(TestLookup)
#include "tst_lookup.moc"
