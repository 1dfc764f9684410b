/*
 * Checks the built-in English text catalogue: entry count, naming, per-module counts, exact texts,
 * allowed non-ASCII characters and placeholder digits. kAccessors is expanded from
 * TextCatalogue.def, one entry per VIMBREL_TEXT line. The tests match it against
 * texts::catalogue() index by index, so both must list entries in the same order. Each test starts
 * with the translation source reset so that accessors are compared against English, and the Qt
 * translator source is put back after the last test.
 */
#include "support/TestMain.h"
#include "texts/Texts.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace {

// Pairs a 'module.constant' name with its accessor, so a text can be fetched and matched to its
// catalogue entry by position.
struct Accessor {
    const char* fullName;
    QString (*get)(const QString&);
};

// The english argument of each VIMBREL_TEXT line is dropped here; the English text is taken from
// the catalogue instead.
const Accessor kAccessors[] = {
#define VIMBREL_TEXT(module, constant, english) {#module "." #constant, &texts::module::constant},
#include "texts/TextCatalogue.def"
#undef VIMBREL_TEXT
};

QString fullName(const texts::Entry& e)
{
    return QString::fromLatin1(e.module) + u'.' + QString::fromLatin1(e.constant);
}

// The placeholder digits of a text in the order they occur ("%" followed by a digit).
QString placeholders(const QString& text)
{
    QString digits;
    // The loop stops one short of the end so text[i + 1] stays in range, which means a trailing
    // '%', as in '... rate of %3%', is skipped. Only one digit after '%' is read, giving '4123'
    // for the repayment comment.
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        if (text[i] == u'%' && text[i + 1].isDigit())
            digits += text[i + 1];
    return digits;
}

} // namespace

class TestCatalogue : public QObject {
    Q_OBJECT
private slots:
    void init() { texts::setTranslationSource({}); }
    void cleanupTestCase() { texts::setTranslationSource(texts::qtTranslatorSource()); }

    void namesAreUniqueAndWellFormed()
    {
        const auto all = texts::catalogue();
        // 169 is also the sum of the eleven module counts in moduleSizes_data, so every entry
        // belongs to one of those modules.
        QCOMPARE(all.size(), std::size_t(169));
        // Constants start with 'k' followed by a capital letter or a digit.
        static const QRegularExpression constantForm(QStringLiteral("^k[A-Z0-9][A-Za-z0-9_]*$"));
        QSet<QString> seen;
        for (const auto& e : all) {
            const QString name = fullName(e);
            QVERIFY2(constantForm.match(QLatin1String(e.constant)).hasMatch(), qPrintable(name));
            QVERIFY2(!seen.contains(name), qPrintable(name));
            seen.insert(name);
        }
    }

    void moduleSizes_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<int>("count");
        QTest::newRow("Multilingua") << "Multilingua" << 34;
        QTest::newRow("Version") << "Version" << 3;
        QTest::newRow("GenericErrors") << "GenericErrors" << 14;
        QTest::newRow("GenericStrings") << "GenericStrings" << 22;
        QTest::newRow("StandardMenus") << "StandardMenus" << 24;
        QTest::newRow("GenericMenus") << "GenericMenus" << 4;
        // Some module names themselves begin with 'k'; the rows use them as written.
        QTest::newRow("kGenericAlerts") << "kGenericAlerts" << 4;
        QTest::newRow("kStandardButtons") << "kStandardButtons" << 21;
        QTest::newRow("Dates") << "Dates" << 20;
        QTest::newRow("kNumbersPrefs") << "kNumbersPrefs" << 7;
        QTest::newRow("kCheckForUpdates") << "kCheckForUpdates" << 16;
    }
    void moduleSizes()
    {
        QFETCH(QString, module);
        QFETCH(int, count);
        int found = 0;
        for (const auto& e : texts::catalogue())
            found += QLatin1String(e.module) == module;
        QCOMPARE(found, count);
    }

    void accessorsReturnTheirEnglishText()
    {
        const auto all = texts::catalogue();
        QCOMPARE(std::size(kAccessors), all.size());
        for (std::size_t i = 0; i < all.size(); ++i) {
            // The same position must mean the same entry, which pins the order of kAccessors to
            // the catalogue's order.
            QCOMPARE(QLatin1String(kAccessors[i].fullName), fullName(all[i]));
            const QString text = kAccessors[i].get({});
            QCOMPARE(text, QString::fromUtf8(all[i].english));
            // The second call checks that the accessor returns the same text when called again.
            QCOMPARE(kAccessors[i].get({}), text);
        }
    }

    void textsHoldOnlyTheirAllowedSpecialCharacters()
    {
        // Characters outside printable ASCII, per text; every other text is plain printable ASCII.
        const QHash<QString, QString> allowed{
            {QStringLiteral("Version.kAppCopyright"), QStringLiteral(u"\u00A9\r")},
            {QStringLiteral("kGenericAlerts.kAlert_SaveChangesBeforeClosing_Explanation"), QStringLiteral(u"\u2019")},
            {QStringLiteral("GenericStrings.kWriteReview"), QStringLiteral("\n")},
        };
        for (const auto& e : texts::catalogue()) {
            const QString name = fullName(e);
            const QString text = QString::fromUtf8(e.english);
            // Length is counted in UTF-16 units, so the bounds 2 and 147 are in QChar units.
            QVERIFY2(text.size() >= 2 && text.size() <= 147, qPrintable(name));
            QString special;
            for (QChar c : text)
                if (c.unicode() < 0x20 || c.unicode() > 0x7E)
                    special += c;
            QVERIFY2(special == allowed.value(name), qPrintable(name));
        }
    }

    void exactTexts_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        QTest::newRow("kNum") << texts::Multilingua::kNum() << "N#";
        QTest::newRow("kLanguageCode") << texts::Version::kLanguageCode() << "US";
        QTest::newRow("kWriteReview ends in LF") << texts::GenericStrings::kWriteReview() << "Write a Review\n";
        QTest::newRow("U+2019 in don't save")
            << texts::kGenericAlerts::kAlert_SaveChangesBeforeClosing_Explanation()
            << QStringLiteral(u"If you don\u2019t save, your changes will be lost.");
        QTest::newRow("ASCII apostrophe in button") << texts::kStandardButtons::kDoNotSaveBtn() << "Don't Save";
        QTest::newRow("three full stops") << texts::StandardMenus::kFileSaveasMenu() << "Save As...";
        QTest::newRow("repayment list comment")
            << texts::Multilingua::kRepaymentListComment()
            << "Repayment list (%4) for an amount of %1 in %2 year(s) with an interest rate of %3%";
        QTest::newRow("principal under kAmortization") << texts::Multilingua::kAmortization() << "Principal";
        // Two keys that must share one English text, compared with each other rather than with a
        // literal.
        QTest::newRow("same text, separate keys") << texts::kStandardButtons::kCloseBtn()
                                                 << texts::StandardMenus::kFileCloseMenu();
    }
    void exactTexts()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    void copyrightIsTwoLinesJoinedByOneCarriageReturn()
    {
        const QString text = texts::Version::kAppCopyright();
        QVERIFY(text.startsWith(QChar(0x00A9)));
        // Splitting on CR must give exactly two non-blank lines, so there is a single CR and no LF
        // line break.
        const QStringList lines = text.split(u'\r');
        QCOMPARE(lines.size(), 2);
        QVERIFY(!lines[0].trimmed().isEmpty());
        QVERIFY(!lines[1].trimmed().isEmpty());
        QVERIFY(!text.contains(u'\n'));
    }

    void sixteenTextsHoldPlaceholders()
    {
        // Placeholder digits in the order they occur in the English text.
        const QHash<QString, QString> expected{
            {QStringLiteral("Multilingua.kRepaymentListComment"), QStringLiteral("4123")},
            {QStringLiteral("GenericErrors.kError_DirectoryHasWrongPrivileges"), QStringLiteral("1")},
            {QStringLiteral("GenericStrings.kCharactersRemaining"), QStringLiteral("1")},
            {QStringLiteral("GenericStrings.kReviews"), QStringLiteral("1")},
            {QStringLiteral("StandardMenus.kHelpAppHelpMenu"), QStringLiteral("1")},
            {QStringLiteral("StandardMenus.kHelpHomePageMenu"), QStringLiteral("1")},
            {QStringLiteral("StandardMenus.kAppleAboutMenu"), QStringLiteral("1")},
            {QStringLiteral("kGenericAlerts.kAlert_ResetPreferencesToFactoryDefault"), QStringLiteral("1")},
            {QStringLiteral("kCheckForUpdates.kFreeUpgradeAvailable"), QStringLiteral("12")},
            {QStringLiteral("kCheckForUpdates.kVersionUpToDate"), QStringLiteral("1")},
            {QStringLiteral("kCheckForUpdates.kErrorContactingServer"), QStringLiteral("1")},
            {QStringLiteral("kCheckForUpdates.kDownloadSuccessful"), QStringLiteral("1")},
            {QStringLiteral("kCheckForUpdates.kDownloadSuccessfulComment"), QStringLiteral("1")},
            {QStringLiteral("kCheckForUpdates.kUpdateTitle"), QStringLiteral("1")},
            {QStringLiteral("kCheckForUpdates.kVersionUpToDateCommentShort"), QStringLiteral("1")},
            {QStringLiteral("kCheckForUpdates.kCheckforUpdatesatLaunchMessage"), QStringLiteral("1")},
        };
        // Guards the hash itself, since a duplicate key would shrink it below 16.
        QCOMPARE(expected.size(), 16);
        int holding = 0;
        for (const auto& e : texts::catalogue()) {
            const QString name = fullName(e);
            const QString found = placeholders(QString::fromUtf8(e.english));
            QVERIFY2(found == expected.value(name), qPrintable(name + QStringLiteral(": ") + found));
            holding += !found.isEmpty();
        }
        // Each text's digits must equal its expected string, and a name absent from the hash must
        // have none. The count of 16 confirms that every expected name was found in the catalogue.
        QCOMPARE(holding, 16);
    }
};

VIMBREL_TEST_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
