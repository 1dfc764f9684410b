/*
 * Tests the numfmt number routines: generateNumberFormat builds a display pattern from grouping,
 * decimals and currency-symbol settings, format renders a double under such a pattern and a
 * locale, and readLocaleNumber, parseLeadingNumber and Number_ParseText turn text back into
 * numbers. Each slot ending in _data declares columns and adds named rows; Qt Test then runs the
 * slot of the same name once per row, fetching the columns in the same order and types. The
 * round-trip slots tie format and readLocaleNumber together, so a change to either side's handling
 * of marks shows up there. defaultLocaleMarks changes the process-wide default locale and sets it
 * back before comparing.
 */
#include "app/NumberFormat.h"
#include "support/TestMain.h"

#include <cmath>
#include <limits>

namespace {
// The pattern generateNumberFormat returns for its defaults (grouping 1, decimals 2, no symbol),
// as the "defaults" row checks; the leading "-" places the minus sign, though rows with "0.00#"
// show negatives get one without it.
const QString kAmount = QStringLiteral("-###,###,##0.00");
// A percent pattern: format multiplies by 100, so 0.0294 shows "2.94 %"; with only '#' in the
// integer places a zero integer part shows no digit, giving ".50 %" for 0.005.
const QString kShare = QStringLiteral("###,###,###.00 %");
// Two fixed decimals and an optional third: 1234567.891 shows "1,234,567.891" and 0.5 shows
// "0.50".
const QString kField = QStringLiteral("###,###,###,##0.00#");
const QString kPayment = QStringLiteral("###,###,###,##0.00");
const QString kEditing = QStringLiteral("0.00#");
// No-break space and narrow no-break space, used to build texts with the group marks fr_FR and
// similar locales use.
const QString kNbsp = QStringLiteral("\u00a0");
const QString kNarrowNbsp = QStringLiteral("\u202f");
} // namespace

// Qt Test object whose private slots are the test functions; Qt calls each X_data slot before X
// and runs X once per row.
class TestNumberFormat : public QObject {
    Q_OBJECT
private slots:
    void generateNumberFormat_data()
    {
        // The integer settings are qint64 so rows can pass values far outside int, such as
        // 2000000000 or the most negative qint64.
        QTest::addColumn<qint64>("grouping");
        QTest::addColumn<qint64>("decimals");
        QTest::addColumn<qint64>("showSymbol");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<qint64>("position");
        QTest::addColumn<QString>("expected");
        // The expected pattern is decoded from UTF-8 so the euro sign and the symbol outside the
        // BMP reach the comparison intact.
        auto row = [](const char* name, qint64 g, qint64 d, qint64 s, const QString& sym, qint64 p,
                      const char* exp) {
            QTest::newRow(name) << g << d << s << sym << p << QString::fromUtf8(exp);
        };
        row("defaults", 1, 2, 0, {}, 0, "-###,###,##0.00");
        row("no grouping, no decimals", 0, 0, 0, {}, 0, "-########0");
        row("three decimals", 1, 3, 0, {}, 0, "-###,###,##0.000");
        // Each symbol character is prefixed by a backslash so the pattern prints it literally;
        // position 0 puts it before the digits.
        row("symbol before", 1, 2, 1, "$", 0, "-\\$###,###,##0.00");
        // Position 1 puts an escaped space and then the escaped symbol after the decimals.
        row("symbol after", 1, 2, 1, "€", 1, "-###,###,##0.00\\ \\€");
        row("long symbol before", 1, 0, 1, "US$", 0, "-\\U\\S\\$###,###,##0");
        row("showing on, no symbol", 1, 2, 1, {}, 0, "-###,###,##0.00");
        row("symbol not shown", 1, 2, 0, "$", 0, "-###,###,##0.00");
        // Any position other than 0 or 1 leaves the symbol out entirely.
        row("position 2", 1, 2, 1, "$", 2, "-###,###,##0.00");
        // Only the value 1 turns grouping and the symbol on; 2 turns both off, so the pattern has
        // neither commas nor "$".
        row("only 1 switches on", 2, 2, 2, "$", 0, "-########0.00");
        // Decimals are clamped to 0..9: -1 and the most negative qint64 give none, and 10, 12 and
        // 2000000000 all give nine.
        row("negative decimals", 1, -1, 0, {}, 0, "-###,###,##0");
        row("decimals clamped to 9", 1, 10, 0, {}, 0, "-###,###,##0.000000000");
        row("twelve decimals, as a preferences file may hold", 1, 12, 0, {}, 0, "-###,###,##0.000000000");
        row("hand-edited huge decimals", 1, 2000000000, 0, {}, 0, "-###,###,##0.000000000");
        row("most negative decimals", 1, std::numeric_limits<qint64>::min(), 0, {}, 0, "-###,###,##0");
        // A character outside the BMP is two UTF-16 units, yet it gets one backslash before the
        // whole pair, not one per unit.
        row("symbol outside the BMP", 1, 2, 1, "\U0001D538", 0, "-\\\U0001D538###,###,##0.00");
        // Pattern characters in the symbol are escaped too, and a backslash in it becomes two.
        row("symbol of pattern characters", 1, 2, 1, "#0.,-\\", 1, "-###,###,##0.00\\ \\#\\0\\.\\,\\-\\\\");
    }
    void generateNumberFormat()
    {
        QFETCH(qint64, grouping);
        QFETCH(qint64, decimals);
        QFETCH(qint64, showSymbol);
        QFETCH(QString, symbol);
        QFETCH(qint64, position);
        QFETCH(QString, expected);
        QCOMPARE(numfmt::generateNumberFormat(grouping, decimals, showSymbol, symbol, position), expected);
    }

    void format_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        // Patterns are built through generateNumberFormat so these rows check its output and
        // format together.
        const QString dollarBefore = numfmt::generateNumberFormat(1, 2, 1, "$", 0);
        const QString euroAfter = numfmt::generateNumberFormat(1, 2, 1, "€", 1);
        const QString plain = numfmt::generateNumberFormat(0, 0, 0, {}, 0);
        auto row = [](const char* name, double v, const QString& pattern, const char* locale,
                      const QString& exp) {
            QTest::newRow(name) << v << pattern << QString::fromLatin1(locale) << exp;
        };
        // The amount patterns.
        row("symbol before", 1234.5, dollarBefore, "en_US", "$1,234.50");
        // The minus sign comes before the symbol because the pattern starts with "-".
        row("symbol before, negative", -1234.5, dollarBefore, "en_US", "-$1,234.50");
        row("symbol before, below one", 0.5, dollarBefore, "en_US", "$0.50");
        row("symbol after", 1234.5, euroAfter, "en_US", "1,234.50 €");
        // The escaped "#0." prints literally before the number: 5 becomes "#0." followed by
        // "5.00".
        row("symbol of pattern characters", 5, numfmt::generateNumberFormat(1, 2, 1, "#0.", 0), "en_US",
            "#0.5.00");
        row("twelve decimals show nine", 1234.5, numfmt::generateNumberFormat(1, 12, 0, {}, 0), "en_US",
            "1,234.500000000");
        // With no decimals 1234.5 rounds away from zero to 1235, and -1234.5 to -1235.
        row("no grouping, whole number", 1234.5, plain, "en_US", "1235");
        row("no grouping, negative half", -1234.5, plain, "en_US", "-1235");
        row("zero", 0, kAmount, "en_US", "0.00");
        // Halves round away from zero, judged on the decimal the value is written as.
        row("1.005", 1.005, kAmount, "en_US", "1.01");
        row("0.125", 0.125, kAmount, "en_US", "0.13");
        row("-0.125", -0.125, kAmount, "en_US", "-0.13");
        row("2.675", 2.675, kAmount, "en_US", "2.68");
        // Digits past the half are honoured: 1.0049999 stays below the half and rounds down.
        row("1.0049999", 1.0049999, kAmount, "en_US", "1.00");
        // Rounding carries through every nine and adds a group: 999999.995 becomes 1,000,000.00.
        row("carry through nines", 999999.995, kAmount, "en_US", "1,000,000.00");
        row("half to a whole number", 0.5, "0", "en_US", "1");
        // Never "-0.00".
        row("negative rounding to zero", -0.004, kAmount, "en_US", "0.00");
        row("negative zero", -0.0, kAmount, "en_US", "0.00");
        row("negative zero, no minus in pattern", -0.0004, "0.00#", "en_US", "0.00");
        // In percent form -0.00001 becomes -0.001, which rounds to zero and so shows ".00 %"
        // without a sign.
        row("negative rounding to zero percent", -0.00001, kShare, "en_US", ".00 %");
        // The smallest subnormal magnitude, still shown as an unsigned zero.
        row("negative tiny", -5e-324, kAmount, "en_US", "0.00");
        // More integer digits than places: all shown, grouping continued.
        row("beyond nine places", 1234567890123.456, kAmount, "en_US", "1,234,567,890,123.46");
        row("beyond nine places, negative", -1234567890123.456, kAmount, "en_US", "-1,234,567,890,123.46");
        row("beyond nine places, no grouping", 1e12, plain, "en_US", "1000000000000");
        row("1e20", 1e20, kAmount, "en_US", "100,000,000,000,000,000,000.00");
        // Digits beyond those that identify the double show as zeros.
        row("largest double", std::numeric_limits<double>::max(), plain, "en_US",
            "17976931348623157" + QString(292, u'0'));
        // Non-finite values show one fixed text, whatever the pattern.
        row("infinity", std::numeric_limits<double>::infinity(), kAmount, "en_US", numfmt::nonFiniteText());
        row("minus infinity", -std::numeric_limits<double>::infinity(), dollarBefore, "en_US",
            numfmt::nonFiniteText());
        row("nan", std::numeric_limits<double>::quiet_NaN(), kShare, "en_US", numfmt::nonFiniteText());
        // Percentages.
        row("share", 0.0294, kShare, "en_US", "2.94 %");
        row("half percent, no leading digit", 0.005, kShare, "en_US", ".50 %");
        row("zero share", 0, kShare, "en_US", ".00 %");
        row("share above a thousand percent", 12.3456, kShare, "en_US", "1,234.56 %");
        // Without grouping in the pattern, 12.3456 as a percent shows all of 1234.56.
        row("summary interest", 0.5, "##.00 %", "en_US", "50.00 %");
        row("summary interest beyond places", 12.3456, "##.00 %", "en_US", "1234.56 %");
        row("monthly interest", 12.3456, "###,###.00 %", "en_US", "1,234.56 %");
        // 0.000125 as a percent is 0.0125; its third decimal is 2, so it rounds down to ".01 %".
        row("percent half", 0.000125, "##.00 %", "en_US", ".01 %");
        // Entry field forms.
        row("editing form, two decimals", 1.5, "0.00#", "en_US", "1.50");
        row("editing form, third decimal", 1.234, "0.00#", "en_US", "1.234");
        // The optional third place rounds half away from zero: 1.2345 becomes 1.235.
        row("editing form, rounded third", 1.2345, "0.00#", "en_US", "1.235");
        // 1.2304 rounds to 1.230, and the optional third zero is dropped, leaving "1.23".
        row("editing form, third rounds away", 1.2304, "0.00#", "en_US", "1.23");
        row("editing form, negative", -5, "0.00#", "en_US", "-5.00");
        row("display form", 1234567.891, kField, "en_US", "1,234,567.891");
        row("display form, small", 0.5, kField, "en_US", "0.50");
        row("payment form", 1234.565, "###,###,###,##0.00", "en_US", "1,234.57");
        // Counts and the rating.
        row("terms", 4680, "###,###", "en_US", "4,680");
        row("terms, small", 360, "###,###", "en_US", "360");
        row("row count", 1234567, "###,###,###,###", "en_US", "1,234,567");
        // A zero under places that are all '#' shows nothing at all.
        row("zero under all-optional places", 0, "###,###", "en_US", "");
        row("row count beyond places", 1234567890123456.0, "###,###,###,###", "en_US",
            "1,234,567,890,123,456");
        row("rating", 4.46, "#.0", "en_US", "4.5");
        row("rating half", 4.45, "#.0", "en_US", "4.5");
        row("rating whole", 5, "#.0", "en_US", "5.0");
        // 0.04 rounds to 0.0; the '#' integer place drops the zero, leaving ".0".
        row("rating below one", 0.04, "#.0", "en_US", ".0");
        // Fixed-width digits.
        row("year", 2026, "0000", "en_US", "2026");
        // Each '0' place is filled, padding 26 to "0026".
        row("short year", 26, "0000", "en_US", "0026");
        row("month", 3, "00", "en_US", "03");
        // Marks of other locales.
        row("de_DE amount", 1234567.5, kAmount, "de_DE", "1.234.567,50");
        row("de_DE negative", -1234.5, kAmount, "de_DE", "-1.234,50");
        row("de_DE decimal mark", 0, "0.0", "de_DE", "0,0");
        row("de_DE share", 0.005, kShare, "de_DE", ",50 %");
        // fr_FR groups with a narrow no-break space and keeps the pattern's ordinary space before
        // the euro sign.
        row("fr_FR amount", 1234567.5, kAmount, "fr_FR", "1" + kNarrowNbsp + "234" + kNarrowNbsp + "567,50");
        row("fr_FR euro after", -1234.5, euroAfter, "fr_FR", "-1" + kNarrowNbsp + "234,50 €");
        row("fr_FR share", 0.0294, kShare, "fr_FR", "2,94 %");
    }
    void format()
    {
        QFETCH(double, value);
        QFETCH(QString, pattern);
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        QCOMPARE(numfmt::format(value, pattern, QLocale(locale)), expected);
    }

    void nonFiniteText()
    {
        // The fixed text must be non-empty and free of "inf" and "nan" in any case.
        const QString text = numfmt::nonFiniteText();
        QVERIFY(!text.isEmpty());
        QVERIFY(!text.contains("inf", Qt::CaseInsensitive));
        QVERIFY(!text.contains("nan", Qt::CaseInsensitive));
    }

    void defaultLocaleMarks()
    {
        // Without a locale argument the user's locale gives the marks; changing it takes effect at once.
        QCOMPARE(numfmt::format(1234.5, kAmount), QStringLiteral("1,234.50"));
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QString german = numfmt::format(1234.5, kAmount);
        // The default is restored before comparing because a failing QCOMPARE returns from the
        // slot and would otherwise leave German marks for later slots.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(german, QStringLiteral("1.234,50"));
    }

    // What a field shows, in its editing and its display form, must read back as the same number in the user's
    // own settings.
    void fieldRoundTrip_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("form");
        QTest::addColumn<double>("value");
        // Six locales, two forms and three values give 36 rows, each named after all three.
        for (const char* name : {"en_US", "de_DE", "fr_FR", "sv_SE", "de_CH", "hi_IN"}) {
            const QString locale = QString::fromLatin1(name);
            for (const QString& form : {kField, kEditing})
                for (double v : {-1234567.891, 0.5, 98765432109.125})
                    QTest::addRow("%s %s %g", qPrintable(locale), qPrintable(form), v) << locale << form << v;
        }
    }
    void fieldRoundTrip()
    {
        QFETCH(QString, locale);
        QFETCH(QString, form);
        QFETCH(double, value);
        const QLocale l(locale);
        const QString shown = numfmt::format(value, form, l);
        // The comparison is exact, so every value has at most three decimals, which both forms
        // show in full.
        QCOMPARE(numfmt::readLocaleNumber(shown, l), std::optional<double>(value));
    }

    // Every locale Qt knows reads back what the number fields show in it.
    void everyLocaleReadsItsFieldForms()
    {
        QStringList failures;
        const QList<QLocale> all =
            QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
        // Guards against an empty locale list letting the loops pass without checking anything.
        QVERIFY(all.size() > 100);
        for (const QLocale& l : all)
            for (const QString& form : {kField, kEditing, kPayment})
                for (double v : {-1234567.891, -0.5, 0.0, 1000.0, 98765432109.125}) {
                    const QString shown = numfmt::format(v, form, l);
                    const std::optional<double> back = numfmt::readLocaleNumber(shown, l);
                    // The reformatted text is compared rather than the value, because kPayment
                    // rounds -1234567.891 to two decimals and the exact value cannot come back.
                    if (!back || numfmt::format(*back, form, l) != shown)
                        failures << l.name() + QStringLiteral(": ") + shown;
                }
        // Failures are collected instead of stopping at the first, and the message lists at most
        // twenty of them.
        QVERIFY2(failures.isEmpty(), qPrintable(failures.mid(0, 20).join(QStringLiteral("; "))));
    }

    void parseText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        // Number_ParseText guesses the marks itself: with both present the earlier one groups, and
        // a lone comma or point is the decimal mark.
        QTest::newRow("point decimal, comma groups") << "1,234.56" << 1234.56;
        QTest::newRow("comma decimal, point groups") << "1.234,56" << 1234.56;
        QTest::newRow("two comma groups") << "1,234,567.89" << 1234567.89;
        QTest::newRow("two point groups") << "1.234.567,89" << 1234567.89;
        QTest::newRow("comma decimal") << "12,5" << 12.5;
        QTest::newRow("lone comma is decimal") << "1,234" << 1.234;
        // After a comma taken as the decimal mark, a second comma ends the number, so only 1.234
        // is read.
        QTest::newRow("second comma stops") << "1,234,567" << 1.234;
        QTest::newRow("lone point") << "1.234" << 1.234;
        // Blanks, a plus sign and no-break, narrow and thin spaces between digits are skipped, as
        // are apostrophes.
        QTest::newRow("blanks and plus") << " +1 500,25 " << 1500.25;
        QTest::newRow("negative") << "-250.5" << -250.5;
        // Text without a number reads as 0.
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("no number") << "abc" << 0.0;
        QTest::newRow("old-file mark") << QString::fromUtf8("1Ê234,5") << 1234.5;
        QTest::newRow("no-break space") << "1" + kNbsp + "234" + kNbsp + "567,89" << 1234567.89;
        QTest::newRow("narrow no-break space") << "123" + kNarrowNbsp + "456,00" << 123456.0;
        QTest::newRow("thin space") << QString::fromUtf8("1\u2009234.5") << 1234.5;
        QTest::newRow("apostrophe") << "1'234'567.89" << 1234567.89;
        QTest::newRow("right single quote") << QString::fromUtf8("1\u2019234,5") << 1234.5;
        // Field texts as fr_FR, de_CH and de_DE show them.
        QTest::newRow("fr_FR field text") << "-1" + kNarrowNbsp + "234" + kNarrowNbsp + "567,891" << -1234567.891;
        QTest::newRow("de_CH field text") << QString::fromUtf8("1\u2019234\u2019567.891") << 1234567.891;
        QTest::newRow("de_DE field text") << "1.234.567,891" << 1234567.891;
    }
    void parseText()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        QCOMPARE(Number_ParseText(text), expected);
    }

    void parseLeadingNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        // parseLeadingNumber reads an optional sign, ASCII digits and one point from the start and
        // stops at the first other character; exponents, hex, inf, nan, commas and non-ASCII
        // digits are not read.
        QTest::newRow("decimal") << "2.9" << 2.9;
        QTest::newRow("negative") << "-1.5" << -1.5;
        QTest::newRow("plus") << "+3" << 3.0;
        QTest::newRow("trailing text") << "12abc" << 12.0;
        QTest::newRow("no integer digits") << ".5" << 0.5;
        QTest::newRow("negative, no integer digits") << "-.5" << -0.5;
        QTest::newRow("point without decimals") << "5." << 5.0;
        QTest::newRow("second point stops") << "1.2.3" << 1.2;
        QTest::newRow("no exponent") << "1e5" << 1.0;
        QTest::newRow("no hex") << "0x1A" << 0.0;
        QTest::newRow("inf is no number") << "inf" << 0.0;
        QTest::newRow("nan is no number") << "nan" << 0.0;
        QTest::newRow("infinity is no number") << "-Infinity" << 0.0;
        QTest::newRow("sign only") << "-" << 0.0;
        QTest::newRow("point only") << "." << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("leading blanks") << "  7" << 7.0;
        QTest::newRow("comma is no decimal mark") << "3,5" << 3.0;
        QTest::newRow("non-ASCII digits") << QString::fromUtf8("\u0663") << 0.0;
        // The long text must round to the same double as "0.1", so the digits are converted with
        // correct rounding, not summed place by place.
        QTest::newRow("long decimals, correctly rounded") << "0.1000000000000000055511151231257827" << 0.1;
        // Four hundred nines overflow to infinity, while a digit four hundred places after the
        // point underflows to zero.
        QTest::newRow("too large") << QString(400, u'9') << std::numeric_limits<double>::infinity();
        QTest::newRow("too small") << "0." + QString(400, u'0') + "1" << 0.0;
    }
    void parseLeadingNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        QCOMPARE(numfmt::parseLeadingNumber(text), expected);
    }

    // A number field's text: the locale's own marks in their places, a sign, surrounding blanks. Text with a digit
    // that the locale cannot read as one number is unreadable (nothing); text without a digit reads as 0.
    void readLocaleNumber_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<double>>("expected");
        // An empty optional marks unreadable text, as opposed to text without digits, which reads
        // as 0.
        const std::optional<double> unreadable;
        auto row = [](const char* locale, const QString& text, std::optional<double> expected) {
            QTest::addRow("%s \"%s\"", locale, qPrintable(text)) << QString::fromLatin1(locale) << text << expected;
        };
        // en_US: "," groups, "." separates the decimals.
        row("en_US", "1,000,000.5", 1000000.5);
        row("en_US", "1,234.568", 1234.568);
        row("en_US", "1234.00", 1234.0);
        row("en_US", "-1,234.5", -1234.5);
        row("en_US", "+12", 12.0);
        // The Unicode minus sign is accepted like a hyphen, and leading and trailing blanks,
        // no-break spaces included, are ignored.
        row("en_US", QStringLiteral("\u2212") + "5", -5.0);
        row("en_US", " 12.5 ", 12.5);
        row("en_US", kNbsp + "12.5" + kNbsp, 12.5);
        row("en_US", "12.", 12.0);
        row("en_US", ".5", 0.5);
        row("en_US", "250000", 250000.0);
        // Any other character beside a digit, such as a currency sign, code or percent, makes the
        // text unreadable.
        row("en_US", "$250,000", unreadable);
        row("en_US", "$1,000,000", unreadable);
        row("en_US", "250000 EUR", unreadable);
        row("en_US", "1,000,000 USD", unreadable);
        // A space is not the en_US group mark, so it splits the digits into two numbers.
        row("en_US", "250 000", unreadable);
        // A comma not followed by exactly three digits cannot be a group mark, and en_US never
        // takes it as a decimal mark.
        row("en_US", "6,5", unreadable);
        row("en_US", "1,2345", unreadable);
        row("en_US", ",500", unreadable);
        row("en_US", "1,234,5", unreadable);
        row("en_US", "1,5.25", unreadable);
        row("en_US", "250,000,00", unreadable);
        row("en_US", "1,000,5", unreadable);
        row("en_US", "1,00,000", unreadable);
        row("en_US", "1.234,56", unreadable);
        row("en_US", "1.234.567", unreadable);
        row("en_US", "5.5 %", unreadable);
        row("en_US", "12abc", unreadable);
        // Exponent forms and digits that overflow are unreadable here, unlike parseLeadingNumber,
        // which returns infinity.
        row("en_US", "1e999", unreadable);
        row("en_US", QString(400, u'9'), unreadable);
        row("en_US", QStringLiteral("\u0663"), unreadable);
        // Text with no digit at all reads as 0, even "inf", "nan" or a lone sign.
        row("en_US", "", 0.0);
        row("en_US", "abc", 0.0);
        row("en_US", "inf", 0.0);
        row("en_US", "nan", 0.0);
        row("en_US", "-", 0.0);
        row("en_US", "$", 0.0);
        // de_DE: "." groups, "," separates the decimals.
        row("de_DE", "1.000.000,5", 1000000.5);
        row("de_DE", "200.000,50", 200000.5);
        row("de_DE", "1234,5", 1234.5);
        // In de_DE "1,234" is a decimal number, the reverse of en_US.
        row("de_DE", "1,234", 1.234);
        row("de_DE", "-2,50", -2.5);
        row("de_DE", "6.5", unreadable);
        row("de_DE", "1.2345", unreadable);
        row("de_DE", "250.000.00", unreadable);
        row("de_DE", "1,234.56", unreadable);
        row("de_DE", "1,5,0", unreadable);
        row("de_DE", "1 234,5", unreadable);
        row("de_DE", QString::fromUtf8("250.000 €"), unreadable);
        // fr_FR: a narrow no-break space groups, and any blank that looks like it; "," separates the decimals.
        row("fr_FR", "1" + kNarrowNbsp + "234" + kNarrowNbsp + "567,891", 1234567.891);
        row("fr_FR", "-1" + kNarrowNbsp + "234,5", -1234.5);
        row("fr_FR", "1 000 000,5", 1000000.5);
        row("fr_FR", "1" + kNbsp + "234,5", 1234.5);
        row("fr_FR", "250 000", 250000.0);
        row("fr_FR", "6.5", unreadable);
        row("fr_FR", "1,234.56", unreadable);
        row("fr_FR", "1.234,56", unreadable);
        // A group of two digits, or a group after the decimal mark, makes fr_FR text unreadable.
        row("fr_FR", "1 23,5", unreadable);
        row("fr_FR", "1 234,5 000", unreadable);
        row("fr_FR", QString::fromUtf8("250 000 €"), unreadable);
        // Other marks: an apostrophe, grouping in twos above the thousands, a no-break space and a minus sign.
        row("de_CH", "1'234.5", 1234.5);
        row("de_CH", QString::fromUtf8("1\u2019234.5"), 1234.5);
        row("de_CH", "6'5", unreadable);
        // hi_IN accepts groups of two above the thousands as well as the plain groups of three.
        row("hi_IN", "12,34,567.5", 1234567.5);
        row("hi_IN", "1,234,567.5", 1234567.5);
        row("hi_IN", "6,5", unreadable);
        // sv_SE reads the Unicode minus with a no-break space, and a hyphen with a plain space.
        row("sv_SE", QStringLiteral("\u2212") + "1" + kNbsp + "234,5", -1234.5);
        row("sv_SE", "-1 234,5", -1234.5);
    }
    void readLocaleNumber()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(std::optional<double>, expected);
        QCOMPARE(numfmt::readLocaleNumber(text, QLocale(locale)), expected);
    }
};

VIMBREL_TEST_MAIN(TestNumberFormat)
#include "tst_numberformat.moc"
