/*
 * Checks texts::fill, which puts up to four values into their numbered placeholders in a single
 * pass over a template. The data-driven case compares edge cases with literal results. Two cases
 * run catalogue texts through a replaceable translation source. The last compares fill with the
 * sequential replaceInTurn over every catalogue entry. cleanup puts the Qt translator source back
 * after each test, so a source set by one test never reaches the next.
 */
#include "support/TestMain.h"
#include "texts/Texts.h"

namespace {

// Turns the list into a braced list of the same length for fill. From four values on, the default
// case passes only the first four, so a fifth value would be dropped.
QString fillWith(const QString& templ, const QStringList& values)
{
    switch (values.size()) {
    case 0: return texts::fill(templ, {});
    case 1: return texts::fill(templ, {values[0]});
    case 2: return texts::fill(templ, {values[0], values[1]});
    case 3: return texts::fill(templ, {values[0], values[1], values[2]});
    default: return texts::fill(templ, {values[0], values[1], values[2], values[3]});
    }
}

// Replacing each placeholder at its first occurrence, one after the other.
QString replaceInTurn(QString text, const QStringList& values)
{
    // Unlike fill, a value put in here is searched by later steps. With "%1 and %2" and {"%2",
    // "x"}, step one gives "%2 and %2" and step two gives "x and %2", while fill gives "%2 and x".
    for (int i = 0; i < values.size(); ++i) {
        const QString placeholder = u'%' + QString::number(i + 1);
        const qsizetype at = text.indexOf(placeholder);
        if (at >= 0)
            text.replace(at, placeholder.size(), values[i]);
    }
    return text;
}

} // namespace

class TestFill : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { texts::setTranslationSource(texts::qtTranslatorSource()); }

    void fill_data()
    {
        QTest::addColumn<QString>("templ");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("expected");
        // Placeholders take the value of their number, not of their position in the text: %4 comes
        // first yet takes the fourth value.
        QTest::newRow("out of order") << "Repayment list (%4) for an amount of %1 in %2 year(s) with an interest rate of %3%"
                                      << QStringList{"1,000.00", "1", "12", "Monthly"}
                                      << "Repayment list (Monthly) for an amount of 1,000.00 in 1 year(s) with an interest rate of 12%";
        QTest::newRow("value holding a placeholder") << "%1 and %2" << QStringList{"%2", "x"} << "%2 and x";
        // The "%2" put in for %1 is plain text by then, so it is never filled with the second
        // value.
        QTest::newRow("value holding a later placeholder, reversed") << "%2 then %1" << QStringList{"%2", "b"} << "b then %2";
        QTest::newRow("second occurrence stays") << "%1 %1" << QStringList{"a"} << "a %1";
        QTest::newRow("missing placeholder") << "no value" << QStringList{"a"} << "no value";
        QTest::newRow("placeholder without value stays") << "%1 of %2" << QStringList{"3"} << "3 of %2";
        // A percent sign counts only when a digit follows it, so "50%" and the trailing "%" stay
        // as they are.
        QTest::newRow("percent not before a digit") << "50% of %1%" << QStringList{"x"} << "50% of x%";
        QTest::newRow("empty value") << "[%1]" << QStringList{""} << "[]";
        QTest::newRow("empty template") << "" << QStringList{"a", "b"} << "";
    }
    void fill()
    {
        QFETCH(QString, templ);
        QFETCH(QStringList, values);
        QFETCH(QString, expected);
        QCOMPARE(fillWith(templ, values), expected);
    }

    void translatedTemplate_data()
    {
        QTest::addColumn<QString>("translation");
        QTest::addColumn<QString>("expected");
        QTest::newRow("%1 twice") << "%1-Hilfe (%1)" << "Vimbrel-Hilfe (%1)";
        QTest::newRow("without %1") << "Hilfe" << "Hilfe";
        QTest::newRow("%1 moved") << "Aide de %1" << "Aide de Vimbrel";
    }
    void translatedTemplate()
    {
        QFETCH(QString, translation);
        QFETCH(QString, expected);
        // Only the help menu entry gets the row's translation. The empty answer for every other
        // name leaves that text in English.
        texts::setTranslationSource([&](const QString& name, const QString&) {
            return name == u"StandardMenus.kHelpAppHelpMenu" ? translation : QString();
        });
        // The translated template is filled, not the English one: a second %1 stays, and a
        // template without %1 drops the value.
        QCOMPARE(texts::fill(texts::StandardMenus::kHelpAppHelpMenu(), {QStringLiteral("Vimbrel")}), expected);
    }

    void repaymentListTitle()
    {
        // With an empty source both texts are their English catalogue texts, so the period comes
        // out as "Monthly".
        texts::setTranslationSource({});
        QCOMPARE(texts::fill(texts::Multilingua::kRepaymentListComment(),
                             {QStringLiteral("250,000.00"), QStringLiteral("30"), QStringLiteral("5"),
                              texts::Dates::kDatePeriod_Monthly()}),
                 QStringLiteral("Repayment list (Monthly) for an amount of 250,000.00 in 30 year(s) with an interest "
                                "rate of 5%"));
    }

    void matchesReplacementInTurnOverTheCatalogue()
    {
        // With values free of "%", one pass gives what replacing each placeholder in turn gives, and no
        // placeholder of an English text survives.
        const QStringList values{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};
        for (const auto& e : texts::catalogue()) {
            const QString templ = QString::fromUtf8(e.english);
            const QString filled = fillWith(templ, values);
            QCOMPARE(filled, replaceInTurn(templ, values));
            // Since fill replaces only a first occurrence, this passes only if no English text
            // repeats a placeholder from %1 to %4. The constant name labels a failure.
            for (const char* p : {"%1", "%2", "%3", "%4"})
                QVERIFY2(!filled.contains(QLatin1String(p)), e.constant);
        }
    }
};

VIMBREL_TEST_MAIN(TestFill)
#include "tst_fill.moc"
