// The knowledge base's replies without a window: list lines into rows, flags and media kinds, and the
// article's HTML out of its Base64 field.

#include "support/KnowledgeBaseReply.h"
#include "support/TestMain.h"

using support::KnowledgeBaseArticle;
using Rows = QList<KnowledgeBaseArticle>;
// Registering the article type lets the data columns below carry it inside Rows, a list of
// articles that QCOMPARE checks value by value.
Q_DECLARE_METATYPE(KnowledgeBaseArticle)

class TestKnowledgeBaseReply : public QObject {
    Q_OBJECT
private slots:
    // Fields are split on tabs: the first field becomes the id, the second is skipped, and the
    // third to fifth fill the other three members. So "17\t\t3\tPrinting\t2" gives {"17", "3",
    // "Printing", "2"}.
    void listReply_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<Rows>("rows");
        const KnowledgeBaseArticle printing{"17", "3", "Printing", "2"};
        QTest::newRow("one line") << "17\t\t3\tPrinting\t2" << Rows{printing};
        const KnowledgeBaseArticle empty{};
        // In a whole reply, the text after the last LF still counts as a line, so a final LF adds
        // one empty row.
        QTest::newRow("final LF gives an empty row") << "17\t\t3\tPrinting\t2\n" << Rows{printing, empty};
        // The text before the LF and the text after it are both empty, so one LF gives two empty
        // rows.
        QTest::newRow("a lone LF") << "\n" << Rows{empty, empty};
        // Lines are split on LF alone, so each CR stays at the end of whatever field ends its
        // line.
        QTest::newRow("CR LF: the CR stays in the last field")
            << "17\t\t3\tPrinting\t2\r\n4\tx\t0\tSetup\t1\r\n"
            << Rows{{"17", "3", "Printing", "2\r"}, {"4", "0", "Setup", "1\r"}, empty};
        QTest::newRow("CR after the title") << "5\t\t1\tT\r\n" << Rows{{"5", "1", "T\r", ""}, empty};
        QTest::newRow("CR inside a line stays") << "5\t\t1\tA\rB\t0" << Rows{{"5", "1", "A\rB", "0"}};
        // A "\r\n" line is not empty: its CR becomes the id of a row of its own.
        QTest::newRow("empty lines are rows")
            << "\n\n1\t\t0\tA\t0\n\r\n\n2\t\t1\tB\t1\n\n"
            << Rows{empty, empty, {"1", "0", "A", "0"}, {"\r", "", "", ""}, empty, {"2", "1", "B", "1"},
                    empty, empty};
        QTest::newRow("fields after the fifth ignored") << "9\ta\t4\tT\t1\textra\tmore" << Rows{{"9", "4", "T", "1"}};
        // Fields the line lacks stay empty strings.
        QTest::newRow("short line") << "12\t\t2" << Rows{{"12", "2", "", ""}};
        QTest::newRow("line of blanks is a row") << " " << Rows{{" ", "", "", ""}};
        // An empty reply gives no rows at all. A single LF, in contrast, gives two.
        QTest::newRow("empty reply") << "" << Rows{};
        const QString face = QStringLiteral(u"\U0001F600");
        // The title keeps at most 256 UTF-16 units, and anything longer is cut to that length.
        QTest::newRow("title of 256")
            << "1\t\t0\t" + QString(256, u'a') + "\t1" << Rows{{"1", "0", QString(256, u'a'), "1"}};
        QTest::newRow("title of 257 cut")
            << "1\t\t0\t" + QString(257, u'a') + "\t1" << Rows{{"1", "0", QString(256, u'a'), "1"}};
        // This title has no tab after it, so it runs to the end of the reply and the flag field
        // stays empty.
        QTest::newRow("a megabyte of title")
            << "1\t\t0\t" + QString(1 << 20, u'a') << Rows{{"1", "0", QString(256, u'a'), ""}};
        // The face takes two UTF-16 units, at 256 and 257. Cutting at 256 would leave half a pair,
        // so the title stops at 255 units, while the fifth field is still read.
        QTest::newRow("cut before a pair of surrogates")
            << "1\t\t0\t" + QString(255, u'a') + face + "\t1" << Rows{{"1", "0", QString(255, u'a'), "1"}};
        // A page with no tabs still parses: each of its three lines becomes a row with only an id.
        QTest::newRow("error page lines") << "<html>\n<body>Not Found</body>\n</html>"
                                          << Rows{{"<html>", "", "", ""},
                                                  {"<body>Not Found</body>", "", "", ""},
                                                  {"</html>", "", "", ""}};
    }
    void listReply()
    {
        QFETCH(QString, content);
        QFETCH(Rows, rows);
        // Without the second argument, the reply is read as whole.
        QCOMPARE(support::KnowledgeBase_ParseList(content), rows);
    }

    // A list cut at its ceiling: the text after its last LF is a line cut short, which gives no row; the
    // lines before it are read as in a whole reply.
    void cutListKeepsItsWholeLines_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<Rows>("rows");
        const KnowledgeBaseArticle a{"1", "0", "A", "0"};
        const KnowledgeBaseArticle empty{};
        QTest::newRow("cut inside the second line") << "1\t\t0\tA\t0\n2\t\t1\tB" << Rows{a};
        QTest::newRow("cut inside the second field") << "1\t\t0\tA\t0\n2" << Rows{a};
        // This is unlike a whole reply (the second row at 22): once cut, the empty text after the
        // final LF gives no row.
        QTest::newRow("cut right after an LF") << "1\t\t0\tA\t0\n" << Rows{a};
        // Only the text after the last LF is dropped, so an empty line before it is still a row.
        QTest::newRow("cut after an empty line") << "1\t\t0\tA\t0\n\n" << Rows{a, empty};
        QTest::newRow("an empty line, then the cut") << "\n2\t\t1\tB\t1" << Rows{empty};
        // A character cut at the ceiling reads as U+FFFD at the very end, in the line dropped.
        QTest::newRow("cut within a character")
            << QStringLiteral(u"1\t\t0\tA\t0\n2\t\t3\tCaf\uFFFD") << Rows{a};
        // The trailing "\r" has no LF after it, so the second line is dropped, while the first
        // keeps its CR in the last field.
        QTest::newRow("cut between CR and LF") << "1\t\t0\tA\t0\r\n2\t\t1\tB\t1\r" << Rows{{"1", "0", "A", "0\r"}};
        // With no LF, the only line is the cut one, so no rows are left.
        QTest::newRow("cut inside the first line") << "1\t\t0\tA\t0" << Rows{};
        QTest::newRow("empty") << "" << Rows{};
    }
    void cutListKeepsItsWholeLines()
    {
        QFETCH(QString, content);
        QFETCH(Rows, rows);
        QCOMPARE(support::KnowledgeBase_ParseList(content, true), rows);
    }

    // The list takes its first 10,000 rows, empty lines counted like any other, a cut list too.
    void listTakesTenThousandRowsAtMost_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("cut");
        QTest::addColumn<QString>("lastId");
        QTest::addColumn<int>("count");
        QString lines;
        // Each line ends in LF, so read whole the text holds 10,002 lines, the last of them empty.
        for (int i = 1; i <= 10001; ++i)
            lines += QString::number(i) + QStringLiteral("\t\t0\tT\t0\n");
        QTest::newRow("10,001 articles") << lines << false << QStringLiteral("10000") << 10000;
        // The text is cut just before article 10,001, which leaves 10,000 lines and a trailing
        // empty one. The cap still ends the list on article 10,000.
        QTest::newRow("10,000 articles")
            << lines.left(lines.lastIndexOf(QStringLiteral("10001\t"))) << false << "10000" << 10000;
        // Each article is followed by a line "\r" and an empty line: row 10,000 is article 3,334.
        QTest::newRow("empty lines between")
            << QString(lines).replace(u'\n', QStringLiteral("\n\r\n\n")) << false << "3334" << 10000;
        // 524,288 lines of "x" make a megabyte of UTF-16 text, yet only the first 10,000 rows are
        // kept.
        QTest::newRow("a megabyte of x lines") << QStringLiteral("x\n").repeated(512 * 1024) << false << "x"
                                               << 10000;
        // The partial last line is dropped, and the cap has already stopped the list at article
        // 10,000.
        QTest::newRow("10,001 articles, cut in the next") << lines + "10002\t\t0" << true << "10000" << 10000;
    }
    void listTakesTenThousandRowsAtMost()
    {
        QFETCH(QString, content);
        QFETCH(bool, cut);
        QFETCH(QString, lastId);
        QFETCH(int, count);
        const Rows rows = support::KnowledgeBase_ParseList(content, cut);
        QCOMPARE(rows.size(), count);
        // Every row above gives at least one row, so taking the last one is valid.
        QCOMPARE(rows.constLast().id, lastId);
    }

    // Only the exact codes "0" to "4" give a flag. A leading zero or a trailing blank gives a null
    // string, the same as an unknown code.
    void flags_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("flag");
        QTest::newRow("0 United States") << "0" << QStringLiteral(u"\U0001F1FA\U0001F1F8");
        QTest::newRow("1 Spain") << "1" << QStringLiteral(u"\U0001F1EA\U0001F1F8");
        QTest::newRow("2 France") << "2" << QStringLiteral(u"\U0001F1EB\U0001F1F7");
        QTest::newRow("3 Germany") << "3" << QStringLiteral(u"\U0001F1E9\U0001F1EA");
        QTest::newRow("4 Italy") << "4" << QStringLiteral(u"\U0001F1EE\U0001F1F9");
        QTest::newRow("5") << "5" << QString();
        QTest::newRow("empty") << "" << QString();
        QTest::newRow("03") << "03" << QString();
        QTest::newRow("3 with blank") << "3 " << QString();
    }
    void flags()
    {
        QFETCH(QString, code);
        QFETCH(QString, flag);
        QCOMPARE(support::KnowledgeBase_Flag(code), flag);
    }

    // The match is exact, so a "1\r" left in the last field of a CR LF line (see the list rows)
    // gives None.
    void mediaKinds()
    {
        using M = support::KnowledgeBaseMedia;
        QCOMPARE(support::KnowledgeBase_Media("1"), M::Screenshot);
        QCOMPARE(support::KnowledgeBase_Media("2"), M::Video);
        for (const char* other : {"0", "3", "", "1\r", " 2", "12"})
            QCOMPARE(support::KnowledgeBase_Media(QString::fromLatin1(other)), M::None);
    }

    // The fifth field is Base64 of UTF-8 HTML. A reply without that field gives a null string.
    void articleHtml_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("cut"); // the reply is only the start of a longer one
        QTest::addColumn<QString>("html");
        // "<p>Caf\u00e9</p>" in UTF-8 is 3C 70 3E 43 61 66 C3 A9 3C 2F 70 3E.
        const QString cafe = QStringLiteral(u"<p>Caf\u00e9</p>");
        QTest::newRow("fifth field") << "17\tx\t3\tPrinting\tPHA+Q2Fmw6k8L3A+" << false << cafe;
        QTest::newRow("trailing LF") << "17\tx\t3\tPrinting\tPHA+Q2Fmw6k8L3A+\n" << false << cafe;
        // In a whole reply, a trailing CR or LF does not spoil the decoding of the last field.
        QTest::newRow("trailing CR LF") << "17\tx\t3\tPrinting\tPHA+Q2Fmw6k8L3A+\r\n" << false << cafe;
        // The other fields can be empty; only the fifth is decoded.
        QTest::newRow("sixth field ignored") << "1\t\t\t\tPHA+Q2Fmw6k8L3A+\tZZZZ" << false << cafe;
        QTest::newRow("four fields") << "17\tx\t3\tPrinting" << false << QString();
        QTest::newRow("empty") << "" << false << QString();
        // "ab<p>Caf\u00e9</p>" in Base64 is YWI8 cD5D YWbD qTwv cD4=: "ab<", "p>C", "af" C3, A9 "</", "p>".
        QTest::newRow("cut within a group") << "1\t\t\t\tYWI8cD5DYW" << true << QStringLiteral("ab<p>C");
        // The last full group ends with C3, the first byte of a two-byte character with no second
        // byte. That byte is dropped, so the text stops at "Caf".
        QTest::newRow("cut within a character")
            << "1\t\t\t\tYWI8cD5DYWbD" << true << QStringLiteral("ab<p>Caf");
        // The trailing "qT" is an incomplete group and is dropped, so the result matches the row
        // above.
        QTest::newRow("cut within a character and a group")
            << "1\t\t\t\tYWI8cD5DYWbDqT" << true << QStringLiteral("ab<p>Caf");
        // "<p>\U0001F600" in Base64 is PHA+ 8J+Y gA==: "<p>", F0 9F 98, 80.
        QTest::newRow("cut after three bytes of four")
            << "1\t\t\t\tPHA+8J+Y" << true << QStringLiteral("<p>");
        // The closing CR follows a complete padded group, so the whole article decodes in full.
        QTest::newRow("cut after the article")
            << "1\t\t\t\tYWI8cD5DYWbDqTwvcD4=\r" << true << QStringLiteral(u"ab<p>Caf\u00e9</p>");
    }
    void articleHtml()
    {
        QFETCH(QString, content);
        QFETCH(bool, cut);
        QFETCH(QString, html);
        // The cut flag is passed through, so only cut replies drop an incomplete group or
        // character at the end.
        QCOMPARE(support::KnowledgeBase_ArticleHtml(content, cut), html);
    }
};

VIMBREL_TEST_MAIN(TestKnowledgeBaseReply)
#include "tst_knowledgebasereply.moc"
