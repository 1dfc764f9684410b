/*
 * Tests the export writers: delimited text, the ".xls" spreadsheet text, the HTML repayment page
 * and the repayment-list summary line. Each writer writes into an in-memory buffer through
 * capture(), and the bytes are compared with expected lines, each ending in the platform's native
 * line end. Several tests build their expectations from other helpers: the spreadsheet text is
 * checked against the tab-delimited form, and the HTML cells against htmlCellLine(). One test
 * replaces the translation source, and cleanup() puts the Qt translator back after every test
 * function, so no test sees another's template.
 */
#include "support/TestMain.h"

#include "output/ExportHtml.h"
#include "output/ExportText.h"
#include "output/RepaymentSummary.h"
#include "texts/Texts.h"

#include <QBuffer>

using output::ExportHeadings;
using output::ExportRow;
using output::ExportRows;

namespace {

// Every expected line, the last included, ends with this native line end, so expectations are
// built with it rather than with a bare "\n".
const QByteArray kNl(output::kNativeLineEnd);

// Puts kNl after each line, the last one included, so a list of three lines yields three line ends
// and an empty list yields an empty array.
QByteArray joinLines(const QList<QByteArray>& lines)
{
    QByteArray out;
    for (const QByteArray& line : lines)
        out += line + kNl;
    return out;
}

// Seven cells per row, one for each heading of textExportHeadings(); the numbers are already
// formatted text, so the writers only quote and join them.
const ExportRows kRows = {
    {"1", "1/31/25", "1,234.56", "812.50", "2,047.06", "248,765.44", "39.69 %"},
    {"2", "2/28/25", "1,238.57", "808.49", "2,047.06", "247,526.87", "39.49 %"},
};

// Texts that a careless writer would let break the file's structure.
const ExportRows kAwkwardRows = {
    {"3", "say \"hi\"", "\"", "a\tb", "x,y", "", "<&>"},
};

// The writer returns false when a write fails; a write into a fresh in-memory buffer is not
// expected to fail, so that case stops the whole run instead of yielding a misleading comparison.
template <typename Write>
QByteArray capture(Write write)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!write(buffer))
        qFatal("writing into a buffer failed");
    return buffer.data();
}

// Wraps writeDelimitedText so each test needs to give only the headings, the rows and the
// delimiter.
QByteArray delimited(const ExportHeadings& headings, const ExportRows& rows, QChar delimiter)
{
    return capture([&](QIODevice& d) { return output::writeDelimitedText(d, headings, rows, delimiter); });
}

// The font face list the HTML writer puts on every heading and cell, repeated here so the expected
// lines match byte for byte.
const QByteArray kFace = "Helvetica, Geneva, Arial, SunSans-Regular, sans-serif";

// The expected form of one body cell: right-aligned, font size -1, the text inserted exactly as
// given, so the caller must pass it already escaped.
QByteArray htmlCellLine(const QByteArray& text)
{
    return "<td width=\"50\"><div align=\"right\"><font size=\"-1\" face=\"" + kFace + "\">" + text
         + "</font></div></td>";
}

// Like htmlCellLine, but with the column's own width, the heading colour and the text in bold.
QByteArray htmlHeadingLine(const QByteArray& width, const QByteArray& text)
{
    return "<td width=\"" + width + "\"><div align=\"right\"><font size=\"-1\" color=\"#0059a5\" face=\"" + kFace
         + "\"><b>" + text + "</b></font></div></td>";
}

} // namespace

class TestExport : public QObject {
    Q_OBJECT
private slots:
    // Runs after each test function; summaryLineFromTranslatedTemplate swaps in its own template,
    // and without this the later tests would read it.
    void cleanup() { texts::setTranslationSource(texts::qtTranslatorSource()); }

    void delimitedText_data()
    {
        QTest::addColumn<QChar>("delimiter");
        QTest::addColumn<ExportRows>("rows");
        QTest::addColumn<QList<QByteArray>>("expected");

        // With a comma, headings stay bare while each cell is quoted and followed by the
        // delimiter, so every row ends with a trailing comma and a heading line does not.
        QTest::newRow("comma") << QChar(u',') << kRows
                               << QList<QByteArray>{
                                      "N#,Date,Principal,Interest,Repayment,Balance,Interest",
                                      R"("1","1/31/25","1,234.56","812.50","2,047.06","248,765.44","39.69 %",)",
                                      R"("2","2/28/25","1,238.57","808.49","2,047.06","247,526.87","39.49 %",)"};
        QTest::newRow("semicolon") << QChar(u';') << kRows
                                   << QList<QByteArray>{
                                          "N#;Date;Principal;Interest;Repayment;Balance;Interest",
                                          R"("1";"1/31/25";"1,234.56";"812.50";"2,047.06";"248,765.44";"39.69 %";)",
                                          R"("2";"2/28/25";"1,238.57";"808.49";"2,047.06";"247,526.87";"39.49 %";)"};
        QTest::newRow("colon") << QChar(u':') << kRows
                               << QList<QByteArray>{
                                      "N#:Date:Principal:Interest:Repayment:Balance:Interest",
                                      R"("1":"1/31/25":"1,234.56":"812.50":"2,047.06":"248,765.44":"39.69 %":)",
                                      R"("2":"2/28/25":"1,238.57":"808.49":"2,047.06":"247,526.87":"39.49 %":)"};
        // The tab form quotes nothing, yet it keeps the trailing delimiter after the last cell.
        QTest::newRow("tab") << QChar(u'\t') << kRows
                             << QList<QByteArray>{
                                    "N#\tDate\tPrincipal\tInterest\tRepayment\tBalance\tInterest",
                                    "1\t1/31/25\t1,234.56\t812.50\t2,047.06\t248,765.44\t39.69 %\t",
                                    "2\t2/28/25\t1,238.57\t808.49\t2,047.06\t247,526.87\t39.49 %\t"};
        // With no rows, only the heading line is written, with its line end.
        QTest::newRow("comma, empty list")
            << QChar(u',') << ExportRows{}
            << QList<QByteArray>{"N#,Date,Principal,Interest,Repayment,Balance,Interest"};
        QTest::newRow("tab, empty list")
            << QChar(u'\t') << ExportRows{}
            << QList<QByteArray>{"N#\tDate\tPrincipal\tInterest\tRepayment\tBalance\tInterest"};
        // Quotes inside a cell are doubled: say "hi" becomes "say ""hi""", a lone quote becomes
        // four quotes, and an empty cell becomes two.
        QTest::newRow("comma: quotes doubled")
            << QChar(u',') << kAwkwardRows
            << QList<QByteArray>{"N#,Date,Principal,Interest,Repayment,Balance,Interest",
                                 "\"3\",\"say \"\"hi\"\"\",\"\"\"\",\"a\tb\",\"x,y\",\"\",\"<&>\","};
        // Since the tab form has no quoting, a TAB inside a cell would start a new column, so it
        // is written as a blank ("a b"), while quotes pass through untouched.
        QTest::newRow("tab: a TAB in a cell becomes a blank")
            << QChar(u'\t') << kAwkwardRows
            << QList<QByteArray>{"N#\tDate\tPrincipal\tInterest\tRepayment\tBalance\tInterest",
                                 "3\tsay \"hi\"\t\"\ta b\tx,y\t\t<&>\t"};
    }
    void delimitedText()
    {
        QFETCH(QChar, delimiter);
        QFETCH(ExportRows, rows);
        QFETCH(QList<QByteArray>, expected);
        QCOMPARE(delimited(output::textExportHeadings(), rows, delimiter), joinLines(expected));
    }

    // The ".xls" text is the tab-separated form, quotes never added.
    void spreadsheetTextIsTheTabForm()
    {
        // Two plain rows plus the awkward row give three data rows.
        const ExportRows rows = kRows + kAwkwardRows;
        const QByteArray sheet = capture([&](QIODevice& d) {
            return output::writeSpreadsheetText(d, output::textExportHeadings(), rows);
        });
        QCOMPARE(sheet, delimited(output::textExportHeadings(), rows, u'\t'));
        QVERIFY(sheet.startsWith("N#\tDate\t"));
        // Six TABs separate the seven headings, and each of the three rows holds seven, its
        // trailing one included: 6 + 21 = 27; the awkward row's own TAB was turned into a blank,
        // so it adds none.
        QCOMPARE(sheet.count('\t'), 6 + 7 * 3);
    }

    // A heading in the user's language that holds the delimiter, a quote or a TAB is still written as it is.
    void headingsNeverQuoted_data()
    {
        QTest::addColumn<QChar>("delimiter");
        QTest::addColumn<QByteArray>("expectedHeadingLine");
        // The comma inside "Datum, Tag" is left unquoted, which gives this line eight
        // comma-separated parts for seven headings.
        QTest::newRow("comma") << QChar(u',') << QByteArray("Nr.,Datum, Tag,Soll \"A\",Zins\tx,R,B,Z");
        // In the tab form the TAB inside "Zins\tx" is written as it stands, not as the blank that
        // a cell's TAB would become.
        QTest::newRow("tab") << QChar(u'\t') << QByteArray("Nr.\tDatum, Tag\tSoll \"A\"\tZins\tx\tR\tB\tZ");
    }
    void headingsNeverQuoted()
    {
        QFETCH(QChar, delimiter);
        QFETCH(QByteArray, expectedHeadingLine);
        const ExportHeadings headings = {"Nr.", "Datum, Tag", "Soll \"A\"", "Zins\tx", "R", "B", "Z"};
        QCOMPARE(delimited(headings, {}, delimiter), expectedHeadingLine + kNl);
    }

    void htmlPage()
    {
        const ExportHeadings headings = {"#/2", "Date", "Principal", "Interest", "Repayment", "Balance", "Interest"};
        // The second row carries markup characters and quotes, to check that cells are escaped.
        const ExportRows rows = {kRows[0], {"2", "2/28/25", "<b>", "a & b", "\"q\"", "0.00", "0.00 %"}};
        const QByteArray page = capture([&](QIODevice& d) {
            // The title and the subtitle carry &, <, > and quotes, as well as é, which must come
            // out as the UTF-8 bytes C3 A9.
            return output::writeHtmlPage(d, QStringLiteral("Haus & <Hof> é"), QStringLiteral("Sum \"1\" < 2"),
                                         headings, rows);
        });

        QList<QByteArray> expected = {
            "<html>",
            "<head>",
            "<meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\">",
            "<meta name=\"generator\" content=\"Vimbrel\">",
            "<title>Haus &amp; &lt;Hof&gt; \xC3\xA9</title>",
            "</head>",
            "<body bgcolor=\"#ffffff\">",
            "<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\">",
            "<tr><td colspan=\"7\" bgcolor=\"#0059a5\" width=\"680\"><b><font size=\"+3\" color=\"white\" face=\""
                + kFace + "\">\xC2\xA0Haus &amp; &lt;Hof&gt; \xC3\xA9</font></b></td></tr>",
            "<tr><td colspan=\"7\" width=\"680\"><b><font size=\"-1\" color=\"#666666\" face=\"" + kFace
                + "\">Sum &quot;1&quot; &lt; 2</font></b></td></tr>",
            "<tr height=\"20\"><td colspan=\"7\" width=\"680\" height=\"20\"></td></tr>",
            "<tr>",
            htmlHeadingLine("50", "#/2"),
            htmlHeadingLine("80", "Date"),
            htmlHeadingLine("110", "Principal"),
            htmlHeadingLine("110", "Interest"),
            htmlHeadingLine("110", "Repayment"),
            htmlHeadingLine("110", "Balance"),
            htmlHeadingLine("110", "Interest"),
            "</tr>",
            "<tr><td colspan=\"7\" width=\"680\"><hr align=\"left\" noshade size=\"1\" width=\"100%\"></td></tr>",
            "<tr bgcolor=\"#edf3fe\" height=\"18\">",
            htmlCellLine("1"),
            htmlCellLine("1/31/25"),
            htmlCellLine("1,234.56"),
            htmlCellLine("812.50"),
            htmlCellLine("2,047.06"),
            htmlCellLine("248,765.44"),
            htmlCellLine("39.69 %"),
            "</tr>",
            "<tr height=\"18\">",
            htmlCellLine("2"),
            htmlCellLine("2/28/25"),
            htmlCellLine("&lt;b&gt;"),
            htmlCellLine("a &amp; b"),
            htmlCellLine("&quot;q&quot;"),
            htmlCellLine("0.00"),
            htmlCellLine("0.00 %"),
            "</tr>",
            "</table>",
            "</body>",
            "</html>",
        };
        QCOMPARE(page, joinLines(expected));
    }

    void htmlLineCountAndTint_data()
    {
        QTest::addColumn<int>("rowCount");
        for (int n : {0, 1, 2, 5})
            QTest::addRow("%d rows", n) << n;
    }
    void htmlLineCountAndTint()
    {
        QFETCH(int, rowCount);
        ExportRows rows;
        for (int r = 0; r < rowCount; ++r)
            rows.append({QString::number(r + 1), "d", "p", "i", "r", "b", "s"});
        const QByteArray page = capture([&](QIODevice& d) {
            return output::writeHtmlPage(d, "T", "S", output::textExportHeadings(), rows);
        });
        QVERIFY(page.endsWith("</html>" + kNl));
        // 24 fixed lines (head, banner, subtitle, spacer, heading row of 9 lines, rule, closing
        // tags) plus 9 per row (open, 7 cells, close); 5 rows give 24 + 45 = 69.
        QCOMPARE(page.count(kNl), 24 + 9 * rowCount);
        // The 1st, 3rd, 5th… rows are tinted: 5 rows give (5 + 1) / 2 = 3 tinted and 5 / 2 = 2
        // plain, and 0 rows give none of either.
        QCOMPARE(page.count("<tr bgcolor=\"#edf3fe\" height=\"18\">"), (rowCount + 1) / 2);
        QCOMPARE(page.count("<tr height=\"18\">"), rowCount / 2);
        QVERIFY(!page.contains(kNl + kNl));
        if (rowCount > 0)
            QVERIFY(page.contains("#edf3fe\" height=\"18\">" + kNl + htmlCellLine("1") + kNl));
    }

    void failedWriteReported()
    {
        // A buffer opened read-only makes every write fail, so each writer must report false.
        QBuffer readOnly;
        readOnly.open(QIODevice::ReadOnly);
        const ExportHeadings headings = output::textExportHeadings();
        // The read-only warning is expected three times in all over the three calls below; a
        // listed message that never appears fails the test.
        for (int i = 0; i < 3; ++i)
            QTest::ignoreMessage(QtWarningMsg, "QIODevice::write (QBuffer): ReadOnly device");
        QVERIFY(!output::writeDelimitedText(readOnly, headings, kRows, u','));
        QVERIFY(!output::writeSpreadsheetText(readOnly, headings, kRows));
        QVERIFY(!output::writeHtmlPage(readOnly, "T", "S", headings, kRows));
    }

    void summaryLine_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("years");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("expected");
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        const QLocale de(QLocale::German, QLocale::Germany);
        const QLocale eg(QLocale::Arabic, QLocale::Egypt);
        // The amount follows the locale's marks; term and rate are written as plain numbers in every locale:
        // ASCII digits, a point as the decimal mark, no grouping.
        QTest::newRow("en_US") << us << "200,000.00" << "25.00" << "4.50"
                               << "Repayment list (Monthly) for an amount of 200,000.00 in 25 year(s) with an "
                                  "interest rate of 4.5% (nominal)";
        // "7,125" is read with the German decimal comma as 7.125 years, and "4,50" comes out as
        // 4.5, without its trailing zero.
        QTest::newRow("de_DE") << de << "200.000,00" << "7,125" << "4,50"
                               << "Repayment list (Monthly) for an amount of 200.000,00 in 7.125 year(s) with an "
                                  "interest rate of 4.5% (nominal)";
        // The amount keeps the Arabic group and decimal marks (U+066C, U+066B), while the rate 4٫5
        // is written as 4.5.
        QTest::newRow("ar_EG") << eg << QStringLiteral("200\u066c000\u066b00") << "30"
                               << QStringLiteral("4\u066b5")
                               << QStringLiteral("Repayment list (Monthly) for an amount of 200\u066c000\u066b00 "
                                                 "in 30 year(s) with an interest rate of 4.5% (nominal)");
        // "1,234.5" years is written as 1234.5, without grouping.
        QTest::newRow("thousands of years") << us << "1,000.00" << "1,234.5" << "0.25"
                                            << "Repayment list (Monthly) for an amount of 1,000.00 in 1234.5 "
                                               "year(s) with an interest rate of 0.25% (nominal)";
        // Text that is not a number counts as zero: the amount shows as 0.00 through the pattern,
        // the term as 0 and the rate as 0.
        QTest::newRow("not numbers") << us << "" << "abc" << "1x"
                                     << "Repayment list (Monthly) for an amount of 0.00 in 0 year(s) with an "
                                        "interest rate of 0% (nominal)";
    }
    void summaryLine()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, amount);
        QFETCH(QString, years);
        QFETCH(QString, rate);
        QFETCH(QString, expected);
        // The pattern formats the amount; the period is put in parentheses as it is given, while
        // the interest type is lowercased: "Nominal" becomes "(nominal)".
        QCOMPARE(output::repaymentListSummary(amount, years, rate, QStringLiteral("Monthly"),
                                              QStringLiteral("Nominal"), QStringLiteral("###,###,##0.00"), locale),
                 expected);
    }

    // Only the first occurrence of each placeholder is filled, values are not scanned again, and the interest
    // type closes the whole line.
    void summaryLineFromTranslatedTemplate()
    {
        // Only the summary key gets a template; %4 comes first and %1 and %2 each appear twice, to
        // test the order and the repeats.
        texts::setTranslationSource([](const QString& name, const QString&) {
            return name == QLatin1String("Multilingua.kRepaymentListComment")
                       ? QStringLiteral("%4 %1 %1 %2/%3 %2")
                       : QString();
        });
        // Traced: %4 takes the period "%1", the first %1 takes 1, %2 takes 2 and %3 takes 3; the
        // second %1 and %2 are left as they are, the inserted "%1" is not filled again, and "
        // (effective)" is added at the end.
        QCOMPARE(output::repaymentListSummary("1", "2", "3", "%1", "EFFECTIVE", "0", QLocale::c()),
                 QStringLiteral("%1 1 %1 2/3 %2 (effective)"));
    }
};

VIMBREL_TEST_MAIN(TestExport)
#include "tst_export.moc"
