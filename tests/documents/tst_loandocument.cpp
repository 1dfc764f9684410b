/*
 * Tests the loan document writer and reader. Writing a LoanDocument into a buffer must give
 * tab-separated "key\tvalue" lines in a fixed order, each ending with the platform's line end.
 * Reading bytes must give LoanDocumentValues in which a field is set only when a line for it was
 * accepted. The helpers turn a document into bytes, bytes into values and values into one
 * describing string, so each case compares a single string. Cases cover round trips, field texts
 * holding TAB or line breaks, locale number forms, tolerant parsing, values outside the popups,
 * hostile or huge input, chunk boundaries and failing devices.
 */
#include "support/TestMain.h"

#include "app/NumberFormat.h"
#include "documents/LoanDocument.h"

#include <QBuffer>

#include <cmath>

using documents::LoanDocument;
using documents::LoanDocumentValues;

namespace {

// The line end the writer must produce: CR LF on Windows, LF elsewhere. Expected written bytes are
// joined with it, while the reading tables use plain LF through lines().
const QByteArray kNl =
#ifdef Q_OS_WIN
    "\r\n";
#else
    "\n";
#endif

// Writes into an in-memory buffer opened for writing, so a failed write can only come from the
// writer; qFatal then stops the whole run instead of comparing against partial bytes.
QByteArray written(const LoanDocument& document)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!documents::writeLoanDocument(buffer, document))
        qFatal("writing into a buffer failed");
    return buffer.data();
}

// Wraps the bytes in a buffer opened read-only, so each read starts at offset zero of exactly
// these bytes.
LoanDocumentValues read(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return documents::readLoanDocument(buffer);
}

// Joins lines with LF, the form the reading tables are written in.
QByteArray lines(const QList<QByteArray>& list)
{
    QByteArray out;
    for (const QByteArray& line : list)
        out += line + '\n';
    return out;
}

// The values a read gave, one "name=value" per value taken, for readable comparisons.
QString describe(const LoanDocumentValues& v)
{
    // Fields are listed in a fixed order, so equal values always give equal strings. Version, left
    // and top are plain numbers shown only when nonzero, so a read zero cannot be told from an
    // absent one.
    QStringList out;
    if (!v.readOk)
        out << "unreadable";
    if (v.fileVersion != 0)
        out << QStringLiteral("version=%1").arg(v.fileVersion);
    if (v.windowMaximized)
        out << QStringLiteral("maximized=%1").arg(*v.windowMaximized);
    if (v.windowWidth)
        out << QStringLiteral("width=%1").arg(*v.windowWidth);
    if (v.windowHeight)
        out << QStringLiteral("height=%1").arg(*v.windowHeight);
    if (v.windowLeft != 0)
        out << QStringLiteral("left=%1").arg(v.windowLeft);
    if (v.windowTop != 0)
        out << QStringLiteral("top=%1").arg(v.windowTop);
    // The 'g' format with 17 digits shows a double exactly, while trailing zeros vanish: 250000.0
    // prints as "250000", and 4.125 prints as "4.125".
    if (v.amount)
        out << QStringLiteral("amount=%1").arg(*v.amount, 0, 'g', 17);
    if (v.interest)
        out << QStringLiteral("interest=%1").arg(*v.interest, 0, 'g', 17);
    if (v.interestType)
        out << QStringLiteral("type=%1").arg(*v.interestType);
    if (v.years)
        out << QStringLiteral("years=%1").arg(*v.years, 0, 'g', 17);
    if (v.timesYear)
        out << QStringLiteral("times=%1").arg(*v.timesYear);
    if (v.compounding)
        out << QStringLiteral("compounding=%1").arg(*v.compounding);
    // Brackets make an empty text visible as "day=[]" rather than vanishing into the separators.
    if (v.startDay)
        out << QStringLiteral("day=[%1]").arg(*v.startDay);
    if (v.startMonth)
        out << QStringLiteral("month=%1").arg(*v.startMonth);
    if (v.startYear)
        out << QStringLiteral("year=[%1]").arg(*v.startYear);
    return out.join(u' ');
}

// windowMaximized is left unset here; each test that writes this document chooses it itself.
LoanDocument sampleDocument()
{
    LoanDocument d;
    d.windowWidth = 612;
    d.windowHeight = 529;
    d.windowLeft = -40;
    d.windowTop = 88;
    d.amount = QStringLiteral("250,000.00");
    d.interest = QStringLiteral("4.125");
    d.interestType = 1;
    d.years = QStringLiteral("30.00");
    d.timesYear = 24;
    d.compounding = 365;
    d.startDay = QStringLiteral("15");
    d.startMonth = 11;
    d.startYear = QStringLiteral("2031");
    return d;
}

// The exact lines expected from sampleDocument with a restored window, in writer order, 15 in all.
// Field texts appear as stored, for example "250,000.00" with its grouping comma.
const QList<QByteArray> kSampleLines = {
    "FileVersion\t2",        "WindowMaximized\t0",     "WindowWidth\t612",     "WindowHeight\t529",
    "WindowLeft\t-40",       "WindowTop\t88",          "Loan_Amount\t250,000.00", "Loan_Interest\t4.125",
    "Loan_InterestType\t1",  "Loan_Years\t30.00",      "Loan_TimesYear\t24",   "Loan_Compounding\t365",
    "Loan_Start_Day\t15",    "Loan_Start_Month\t11",   "Loan_Start_Year\t2031",
};

// What describe gives for those lines read back: the text "250,000.00" reads as 250000 and "30.00"
// reads as 30.
const QString kSampleDescription = QStringLiteral(
    "version=2 maximized=0 width=612 height=529 left=-40 top=88 amount=250000 interest=4.125 type=1 years=30 "
    "times=24 compounding=365 day=[15] month=11 year=[2031]");

// Every value a read answers is one the window can apply as it is.
void verifySane(const LoanDocumentValues& v)
{
    // Sizes must lie in 0..kMaxWindowCoordinate and positions within plus or minus that bound,
    // whatever the input held.
    for (const auto& size : {v.windowWidth, v.windowHeight}) {
        if (size)
            QVERIFY(*size >= 0 && *size <= documents::kMaxWindowCoordinate);
    }
    QVERIFY(std::abs(v.windowLeft) <= documents::kMaxWindowCoordinate);
    QVERIFY(std::abs(v.windowTop) <= documents::kMaxWindowCoordinate);
    for (const auto& number : {v.amount, v.interest, v.years}) {
        if (number)
            QVERIFY(std::isfinite(*number));
    }
    if (v.interestType)
        QVERIFY(*v.interestType >= 0 && *v.interestType <= 2);
    // The month is checked in 0..11, zero-based, and the interest type in 0..2.
    if (v.startMonth)
        QVERIFY(*v.startMonth >= 0 && *v.startMonth <= 11);
    // The rows of the times-per-year popup. Compounding accepts these rows plus 365.
    static const QList<qint64> kTimes = {52, 26, 24, 13, 12, 6, 4, 3, 2, 1};
    if (v.timesYear)
        QVERIFY(kTimes.contains(*v.timesYear));
    if (v.compounding)
        QVERIFY(kTimes.contains(*v.compounding) || *v.compounding == 365);
}

// A device that delivers some bytes and then fails.
class FailingDevice : public QIODevice {
public:
    // Opens itself on construction, so the reader gets a device that is already readable. Being
    // sequential, it offers no size and no seeking.
    FailingDevice() { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }

protected:
    // The first call hands out at most maxSize bytes of a partial document; every later call
    // returns -1. The reader therefore sees real data and then an error, and must report readOk
    // false.
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (m_delivered)
            return -1;
        m_delivered = true;
        const QByteArray first = "FileVersion\t2\nLoan_Amount\t1";
        const qint64 n = qMin<qint64>(maxSize, first.size());
        memcpy(data, first.constData(), size_t(n));
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    bool m_delivered = false;
};

} // namespace

class TestLoanDocument : public QObject {
    Q_OBJECT
private slots:
    // The maximized row sets the flag line to 1 and drops indexes 2 to 5 (width, height, left,
    // top), leaving 11 lines.
    void writesLinesInOrder_data()
    {
        QTest::addColumn<bool>("maximized");
        QTest::addColumn<QList<QByteArray>>("expected");
        QTest::newRow("restored window: 15 lines") << false << kSampleLines;
        QList<QByteArray> maximized = kSampleLines;
        maximized[1] = "WindowMaximized\t1";
        maximized.remove(2, 4);
        QTest::newRow("maximized window: 11 lines, no bounds") << true << maximized;
    }
    void writesLinesInOrder()
    {
        QFETCH(bool, maximized);
        QFETCH(QList<QByteArray>, expected);
        LoanDocument document = sampleDocument();
        document.windowMaximized = maximized;
        // Every line, the last one included, must end with kNl.
        QCOMPARE(written(document), expected.join(kNl) + kNl);
    }

    void roundTrip_data()
    {
        QTest::addColumn<bool>("maximized");
        QTest::addColumn<QString>("expected");
        QTest::newRow("restored") << false << kSampleDescription;
        // A maximized window writes no bounds, so its description has no width, height, left or
        // top.
        QTest::newRow("maximized") << true
                                   << QStringLiteral("version=2 maximized=1 amount=250000 interest=4.125 type=1 "
                                                     "years=30 times=24 compounding=365 day=[15] month=11 "
                                                     "year=[2031]");
    }
    void roundTrip()
    {
        QFETCH(bool, maximized);
        QFETCH(QString, expected);
        LoanDocument document = sampleDocument();
        document.windowMaximized = maximized;
        QCOMPARE(describe(read(written(document))), expected);
    }

    // A TAB would cut the value, a line break would end it: either is written as a blank.
    void fieldBreaksWrittenAsBlanks()
    {
        LoanDocument document = sampleDocument();
        document.startDay = QStringLiteral("1\t5");
        // Each CR and each LF becomes its own blank, so the CR LF in "20\r\n31" yields two blanks:
        // "20  31 x y".
        document.startYear = QStringLiteral("20\r\n31\rx\ny");
        document.amount = QStringLiteral("1\t000");
        const QByteArray bytes = written(document);
        QVERIFY(bytes.contains("Loan_Start_Day\t1 5" + kNl));
        QVERIFY(bytes.contains("Loan_Start_Year\t20  31 x y" + kNl));
        // One TAB per written line, the key separator, proves no TAB survived inside a value.
        QCOMPARE(bytes.count('\t'), 15);
        const LoanDocumentValues values = read(bytes);
        QCOMPARE(*values.startDay, QStringLiteral("1 5"));
        QCOMPARE(*values.startYear, QStringLiteral("20  31 x y"));
        // The blank left in "1 000" does not stop the amount reading as 1000.
        QCOMPARE(*values.amount, 1000.0);
    }

    void unicodeFieldTextsRoundTrip()
    {
        LoanDocument document = sampleDocument();
        document.startDay = QStringLiteral("ｌ５ é 😀");
        const QByteArray bytes = written(document);
        // No UTF-8 byte order mark may start the output. A reader that compares the first key
        // whole would otherwise lose the version line.
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
        QCOMPARE(*read(bytes).startDay, document.startDay);
        // A field that starts with U+FEFF keeps it: it is the text typed, not a byte order mark.
        document.startDay = QStringLiteral(u"\uFEFF15");
        document.startYear = QStringLiteral(u"\uFEFF\uFEFF2030");
        const LoanDocumentValues again = read(written(document));
        QCOMPARE(*again.startDay, document.startDay);
        QCOMPARE(*again.startYear, document.startYear);
    }

    // The amount, rate and years fields show their numbers with the user's marks; written as shown, they must
    // read back as the same number whatever the locale.
    void fieldNumbersReadBackUnderAnyLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<double>("value");
        // The locales differ in grouping and decimal marks, and some also in their digits. A
        // number written the way each of them shows it must still read back exactly.
        const QList<QLocale> locales = {QLocale(QLocale::English, QLocale::UnitedStates),
                                        QLocale(QLocale::German, QLocale::Germany),
                                        QLocale(QLocale::French, QLocale::France),
                                        QLocale(QLocale::German, QLocale::Switzerland),
                                        QLocale(QLocale::English, QLocale::India),
                                        QLocale(QLocale::Arabic, QLocale::Egypt),
                                        QLocale(QLocale::Persian, QLocale::Iran),
                                        QLocale(QLocale::Fulah, QLocale::AdlamScript, QLocale::Senegal),
                                        QLocale(QLocale::Spanish, QLocale::Spain)};
        for (const QLocale& locale : locales) {
            for (double value : {250000.0, 1234567.891, 7.125, 0.5}) {
                QTest::addRow("%s %g", qPrintable(locale.name()), value) << locale << value;
            }
        }
    }
    void fieldNumbersReadBackUnderAnyLocale()
    {
        QFETCH(QLocale, locale);
        QFETCH(double, value);
        LoanDocument document = sampleDocument();
        document.amount = numfmt::format(value, QStringLiteral("###,###,###,##0.00#"), locale);
        const LoanDocumentValues values = read(written(document));
        // When no amount is read, the written text is printed to show which form failed.
        QVERIFY2(values.amount, qPrintable(document.amount));
        QCOMPARE(*values.amount, value);
    }

    // A number field can hold a text the user pasted in, with the locale's grouping marks; it must be stored
    // so that it reads back as the number the user meant.
    void storedFieldTextReadsBackAsMeant_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("meant");
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        const QLocale de(QLocale::German, QLocale::Germany);
        // The same comma means grouping in en_US ("1,234" is 1234) but a decimal mark in de_DE
        // ("12,5" is 12.5). storedFieldText must settle this with the locale before the text is
        // written.
        QTest::newRow("en_US pasted grouping") << us << "1,234" << 1234.0;
        QTest::newRow("en_US two groups") << us << "1,234,567" << 1234567.0;
        QTest::newRow("en_US display form") << us << "1,234.50" << 1234.5;
        QTest::newRow("en_US editing form") << us << "1234.567" << 1234.567;
        QTest::newRow("de_DE pasted grouping") << de << "1.234" << 1234.0;
        QTest::newRow("de_DE display form") << de << "1.234,50" << 1234.5;
        QTest::newRow("de_DE decimal comma") << de << "12,5" << 12.5;
    }
    void storedFieldTextReadsBackAsMeant()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, shown);
        QFETCH(double, meant);
        LoanDocument document = sampleDocument();
        document.amount = documents::storedFieldText(shown, locale);
        const LoanDocumentValues values = read(written(document));
        QVERIFY2(values.amount, qPrintable(document.amount));
        QCOMPARE(*values.amount, meant);
    }
    void storedFieldTextKeepsWhatReadsBack()
    {
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        // Texts that are empty, hold no number, or already read back as meant are returned
        // unchanged.
        for (const QString& shown : {QString(), QStringLiteral("abc"), QStringLiteral("1,234.50"),
                                     QStringLiteral("0.00"), QStringLiteral("30")})
            QCOMPARE(documents::storedFieldText(shown, us), shown);
        // Text no figure can be told from is kept as shown, as text without a number is.
        const QLocale de(QLocale::German, QLocale::Germany);
        QCOMPARE(documents::storedFieldText(QStringLiteral("1,99949999958.2"), de), QStringLiteral("1,99949999958.2"));
    }

    void readerTolerance_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");

        // Reversing the lines and swapping two of them shows that line order does not matter to
        // the reader.
        QList<QByteArray> shuffled = kSampleLines;
        std::reverse(shuffled.begin(), shuffled.end());
        shuffled.swapItemsAt(3, 9);
        QTest::newRow("shuffled lines") << lines(shuffled) << kSampleDescription;
        QTest::newRow("CR LF line ends") << kSampleLines.join("\r\n") << kSampleDescription;
        // CR-only line ends, including a trailing CR, must still separate the lines.
        QTest::newRow("CR line ends") << kSampleLines.join('\r') + '\r' << kSampleDescription;
        // The first five lines end in CR LF, the fifth in a lone CR, and the rest in LF, all
        // within one document.
        QTest::newRow("mixed line ends")
            << kSampleLines.mid(0, 5).join("\r\n") + '\r' + kSampleLines.mid(5).join('\n') << kSampleDescription;
        // The key of the first line is compared whole, so a byte-order mark before it makes it unknown.
        QTest::newRow("byte-order mark") << "\xEF\xBB\xBF" + lines(kSampleLines)
                                         << kSampleDescription.mid(QStringLiteral("version=2 ").size());
        // Keys are compared exactly and by case: "Loan_Amount " with a blank, "loan_amount", and a
        // line starting with TAB are all ignored, as are Loan_Pane and blank lines. Only
        // "1,000.00" is taken.
        QTest::newRow("unknown keys, Loan_Pane and blank lines")
            << lines({"", "Loan_Pane\t3", "Loan_Amount\t1,000.00", "  ", "Colour\tred", "Loan_Amount \t5",
                      "loan_amount\t6", "\tLoan_Amount", "", "Loan_Pane"})
            << "amount=1000";
        QTest::newRow("duplicate keys: the last wins")
            << lines({"Loan_Amount\t1", "Loan_Years\t10", "Loan_Amount\t2", "Loan_Years\t20", "Loan_TimesYear\t4",
                      "Loan_TimesYear\t52"})
            << "amount=2 years=20 times=52";
        QTest::newRow("missing version") << lines(kSampleLines.mid(1))
                                         << kSampleDescription.mid(QStringLiteral("version=2 ").size());
        // An older version number is still read, with its other lines.
        QTest::newRow("old version") << lines({"FileVersion\t1", "WindowTop\t300"}) << "version=1 top=300";
        // A second TAB ends the value, so "\t\t2030" leaves the year as empty text.
        QTest::newRow("value ends at a second TAB")
            << lines({"Loan_Start_Day\t12\t34", "Loan_Amount\t5\t6", "Loan_Start_Year\t\t2030"})
            << "amount=5 day=[12] year=[]";
        // A key with no TAB reads as an empty value: numbers become 0 and texts become empty.
        QTest::newRow("line without TAB gives an empty value")
            << lines({"Loan_Amount", "Loan_InterestType", "Loan_Start_Day", "WindowMaximized"})
            << "maximized=0 amount=0 type=0 day=[]";
        // Whole-number fields keep the leading whole part: "700.9" gives 700, "-12.7" gives -12,
        // and "3x" gives 3.
        QTest::newRow("whole numbers are cut") << lines({"WindowWidth\t700.9", "WindowLeft\t-12.7",
                                                         "Loan_InterestType\t2.9", "Loan_Start_Month\t3x"})
                                               << "width=700 left=-12 type=2 month=3";
        // "1 " with a trailing blank is not exactly 1, so the window is not maximized.
        QTest::newRow("other than 1 is not maximized") << lines({"WindowMaximized\t1 ", "FileVersion\t2"})
                                                       << "version=2 maximized=0";
        // "250.000,00" holds both marks and reads as 250000, while a lone comma in "4,5" is taken
        // as the decimal mark.
        QTest::newRow("amount with either decimal mark")
            << lines({"Loan_Amount\t250.000,00", "Loan_Interest\t4,5", "Loan_Years\t7,125"})
            << "amount=250000 interest=4.5 years=7.125";
    }
    void readerTolerance()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QCOMPARE(describe(read(bytes)), expected);
    }

    // A value that no popup row stands for is not taken, so the window keeps its own choice and its popup
    // and the computation agree; an earlier acceptable line stays in force.
    void rejectsValuesOutsideThePopups_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("field");
        const struct {
            const char* key;
            const char* field;
            std::initializer_list<const char*> values;
        } cases[] = {
            {"Loan_TimesYear", "times", {"5", "0", "365", "-12", "4294967308"}},
            {"Loan_Compounding", "compounding", {"360", "0", "-1", "4294967308"}},
            {"Loan_InterestType", "type", {"3", "-1", "4294967296"}},
            {"Loan_Start_Month", "month", {"12", "-1", "4294967296"}},
        };
        for (const auto& c : cases) {
            for (const char* value : c.values)
                QTest::addRow("%s %s", c.key, value) << QByteArray(c.key) << QByteArray(value) << c.field;
        }
    }
    void rejectsValuesOutsideThePopups()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, value);
        QFETCH(QString, field);
        // Alone, the rejected value leaves the field unset, so the description is empty.
        QCOMPARE(describe(read(key + '\t' + value)), QString());
        // After an accepted 2 for the same key, the rejected value leaves that 2 in force instead
        // of clearing it.
        QCOMPARE(describe(read(key + "\t2\n" + key + '\t' + value)), field + "=2");
    }

    void popupValuesAccepted()
    {
        // Each of the ten popup rows is accepted for both fields. 365 is accepted only for
        // compounding; the rejection table refuses it for Loan_TimesYear.
        for (qint64 times : {52, 26, 24, 13, 12, 6, 4, 3, 2, 1}) {
            QCOMPARE(read("Loan_TimesYear\t" + QByteArray::number(times)).timesYear, times);
            QCOMPARE(read("Loan_Compounding\t" + QByteArray::number(times)).compounding, times);
        }
        QCOMPARE(read("Loan_Compounding\t365").compounding, 365);
    }

    void hostileDocuments_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // 400 nines exceed both integer and double range.
        const QByteArray nines(400, '9');
        QByteArray binary;
        // The formula gives the same 4096 bytes on every run, so a failure can be reproduced.
        for (int i = 0; i < 4096; ++i)
            binary += char((i * 7919 + 13) % 256);
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("one line end") << QByteArray("\n");
        QTest::newRow("binary") << binary;
        QTest::newRow("binary after keys") << "Loan_Amount\t\xFF\xFE\x00" + binary + "\nLoan_Start_Day\t\xC3\x28";
        QTest::newRow("1e300") << lines({"Loan_Amount\t1e300", "WindowWidth\t1e300", "WindowLeft\t-1e300",
                                         "Loan_TimesYear\t1e300", "Loan_InterestType\t1e300", "FileVersion\t1e300"});
        QTest::newRow("nan and inf") << lines({"Loan_Amount\tnan", "Loan_Years\tinf", "WindowWidth\tnan",
                                               "WindowTop\t-inf", "Loan_Compounding\tnan", "Loan_Start_Month\tinf"});
        QTest::newRow("400 digits") << lines({"Loan_Amount\t" + nines, "Loan_Interest\t-" + nines,
                                              "WindowHeight\t" + nines, "WindowLeft\t-" + nines,
                                              "Loan_TimesYear\t" + nines, "FileVersion\t" + nines});
        QTest::newRow("negative sizes") << lines({"WindowWidth\t-500", "WindowHeight\t-1"});
    }
    void hostileDocuments()
    {
        QFETCH(QByteArray, bytes);
        const LoanDocumentValues values = read(bytes);
        // Bad content never makes the read fail; only the device can. Every value that is taken
        // must still pass verifySane.
        QVERIFY(values.readOk);
        verifySane(values);
    }

    void hugeLineIsSkippedNotHeld()
    {
        QByteArray bytes = "Loan_Amount\t12\n";
        // A 3 MiB day value ends in CR, with the matching LF starting the next piece, so the CR LF
        // pair sits right after the huge run.
        bytes += "Loan_Start_Day\t" + QByteArray(3 << 20, '7') + "\r";
        bytes += "\nLoan_Years\t30\n";
        // 5 MiB of bytes with no TAB and no line end finish the document and must add nothing.
        bytes += QByteArray(5 << 20, 'x');
        const LoanDocumentValues values = read(bytes);
        QCOMPARE(values.amount, 12.0);
        QCOMPARE(values.years, 30.0);
        // The day text is kept to at most 1 << 20 characters, taken from its start. The years line
        // after it must still be read.
        QVERIFY(values.startDay->size() <= (1 << 20));
        QVERIFY(values.startDay->startsWith(QStringLiteral("7777")));
        verifySane(values);
    }

    // Lines and their CR LF ends may be split across the reader's chunks.
    void lineEndsAcrossChunks()
    {
        // After the 10-byte "Loan_Pane\t", a pad of 65526 puts the CR at offset 65536, and 65525
        // puts the CR at 65535 and the LF at 65536. The pair then meets or straddles a 64 KiB
        // boundary. The final line has no line end and must still be read.
        for (qsizetype pad : {65536 - 10, 65536 - 11, 65536 - 12, 65536 - 16}) {
            const QByteArray bytes = "Loan_Pane\t" + QByteArray(pad, 'p') + "\r\nLoan_Years\t25\r\nFileVersion\t2";
            QCOMPARE(describe(read(bytes)), QStringLiteral("version=2 years=25"));
        }
    }

    void unreadableDevice()
    {
        QBuffer closed;
        // A buffer that was never opened and a device that fails partway both give readOk false.
        QVERIFY(!documents::readLoanDocument(closed).readOk);
        FailingDevice failing;
        QVERIFY(!documents::readLoanDocument(failing).readOk);
    }

    void writeFailureReported()
    {
        QBuffer readOnly;
        readOnly.open(QIODevice::ReadOnly);
        // QBuffer warns when written while read-only; the warning is marked as expected, and the
        // writer must return false.
        QTest::ignoreMessage(QtWarningMsg, "QIODevice::write (QBuffer): ReadOnly device");
        QVERIFY(!documents::writeLoanDocument(readOnly, sampleDocument()));
    }
};

VIMBREL_TEST_MAIN(TestLoanDocument)
#include "tst_loandocument.moc"
