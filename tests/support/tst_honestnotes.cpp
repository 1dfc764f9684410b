#include "support/HonestNotes.h"
#include "support/TestMain.h"

#include <QRegularExpression>

class TestHonestNotes : public QObject {
    Q_OBJECT
private slots:
    void init() { testsupport::resetFixture(); }

    // The notes come as large as asked and no larger (a page past the reader's cap is not read at all), short of
    // it by less than one table row or list item with its tags, every element closed, the same on every call.
    void fitTheirSizeWithEveryElementClosed_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::newRow("2 KB") << qint64(2 * 1024);
        QTest::newRow("20 KB") << qint64(20 * 1024);
        QTest::newRow("56 KB") << qint64(56 * 1024);
        QTest::newRow("250 KB") << qint64(250 * 1024);
    }
    void fitTheirSizeWithEveryElementClosed()
    {
        QFETCH(qint64, bytes);
        const QByteArray notes = testsupport::honestNotes(bytes);
        QVERIFY2(notes.size() <= bytes && notes.size() > bytes - 600, qPrintable(QString::number(notes.size())));
        QVERIFY(notes.endsWith("</body></html>\n"));
        for (const char* element : {"ul", "li", "div", "table", "tr", "td", "h2", "h3", "a"})
            QCOMPARE(notes.count("<" + QByteArray(element) + ">") + notes.count("<" + QByteArray(element) + " "),
                     notes.count("</" + QByteArray(element) + ">"));
        QCOMPARE(testsupport::honestNotes(bytes), notes);
    }

    // The articles and the tabled notes are sized as the notes are (the longest piece of an article, a paragraph of
    // three Hindi sentences, is under 1,500 bytes), with every element closed.
    void articlesAndTabledNotesFitTheirSize_data()
    {
        using testsupport::ArticleLanguage;
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<qint64>("bytes");
        for (const qint64 bytes : {qint64(20 * 1024), qint64(256 * 1024)}) {
            const QByteArray size = QByteArray::number(bytes / 1024) + " KB";
            QTest::newRow("tabled notes, " + size) << testsupport::honestTabledNotes(bytes) << bytes;
            QTest::newRow("Japanese, " + size) << testsupport::honestArticle(ArticleLanguage::Japanese, bytes) << bytes;
            QTest::newRow("Arabic, " + size) << testsupport::honestArticle(ArticleLanguage::ArabicWithDigits, bytes)
                                             << bytes;
            QTest::newRow("Hindi, " + size) << testsupport::honestArticle(ArticleLanguage::Hindi, bytes) << bytes;
            QTest::newRow("Thai, " + size) << testsupport::honestArticle(ArticleLanguage::Thai, bytes) << bytes;
        }
    }
    void articlesAndTabledNotesFitTheirSize()
    {
        QFETCH(QByteArray, page);
        QFETCH(qint64, bytes);
        QVERIFY2(page.size() <= bytes && page.size() > bytes - 1500, qPrintable(QString::number(page.size())));
        QVERIFY(page.endsWith("</body></html>\n"));
        for (const char* element : {"ul", "li", "table", "tr", "td", "th", "h2", "p", "a"})
            QCOMPARE(page.count("<" + QByteArray(element) + ">") + page.count("<" + QByteArray(element) + " "),
                     page.count("</" + QByteArray(element) + ">"));
    }

    // Tabled notes: for each version a table of 7 rows and 3 columns, 248 versions in 250 KB.
    void tabledNotesHoldATableAVersion()
    {
        QByteArray notes = testsupport::honestTabledNotes(250 * 1024);
        notes.truncate(notes.lastIndexOf("<h2>")); // the versions that came whole
        const qsizetype tables = notes.count("<table");
        QVERIFY2(tables >= 248, qPrintable(QString::number(tables)));
        QCOMPARE(notes.count("<h2>"), tables);
        QCOMPARE(notes.count("<tr>"), 7 * tables);
        QCOMPARE(notes.count("<td>") + notes.count("<th>"), 21 * tables);
    }

    // An article: sections of a heading, paragraphs, a list whose items begin with an emoji, a table of 3 x 3 and a
    // link; Arabic with its numbers in digits or in words only.
    void articlesHoldWhatArticlesHold_data()
    {
        using testsupport::ArticleLanguage;
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("digits");
        QTest::newRow("Japanese") << int(ArticleLanguage::Japanese) << true;
        QTest::newRow("Arabic with digits") << int(ArticleLanguage::ArabicWithDigits) << true;
        QTest::newRow("Arabic without digits") << int(ArticleLanguage::ArabicWithoutDigits) << false;
        QTest::newRow("Hindi") << int(ArticleLanguage::Hindi) << true;
        QTest::newRow("Chinese") << int(ArticleLanguage::Chinese) << true;
        QTest::newRow("Korean") << int(ArticleLanguage::Korean) << true;
        QTest::newRow("Hebrew") << int(ArticleLanguage::Hebrew) << true;
        QTest::newRow("Thai") << int(ArticleLanguage::Thai) << true;
    }
    void articlesHoldWhatArticlesHold()
    {
        QFETCH(int, language);
        QFETCH(bool, digits);
        QString article =
            QString::fromUtf8(testsupport::honestArticle(testsupport::ArticleLanguage(language), 60 * 1024));
        article.truncate(article.lastIndexOf(QStringLiteral("<h2>"))); // the sections that came whole
        const qsizetype sections = article.count(QStringLiteral("<h2>"));
        QVERIFY(sections > 10);
        QCOMPARE(article.count(QStringLiteral("<table")), sections);
        QCOMPARE(article.count(QStringLiteral("<td>")) + article.count(QStringLiteral("<th>")), 9 * sections);
        QCOMPARE(article.count(QStringLiteral("<ul>")), sections);
        QCOMPARE(article.count(QStringLiteral("<a href=\"https://")), sections);
        QCOMPARE(article.count(QRegularExpression(QStringLiteral("<li>[\\x{1F4CC}\\x{1F4A1}\\x{2705}\\x{26A0}]"))),
                 4 * sections);
        QString text = article;
        text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
        QCOMPARE(text.contains(QRegularExpression(QStringLiteral("\\d"))), digits);
    }

    // What version notes hold: every version's changes in a list, each change led by one emoji; the other
    // languages, the right-to-left ones marked so; a table of five columns; links.
    void holdWhatVersionNotesHold()
    {
        const QString notes = QString::fromUtf8(testsupport::honestNotes(60 * 1024));
        for (const char* language : {"Deutsch", "Français", "Español", "日本語", "中文", "한국어", "Русский"})
            QVERIFY2(notes.contains(QStringLiteral("<h3>%1</h3>").arg(QString::fromUtf8(language))), language);
        QVERIFY(notes.contains(QStringLiteral("dir=\"rtl\"><h3>العربية</h3>")));
        QVERIFY(notes.contains(QStringLiteral("dir=\"rtl\"><h3>עברית</h3>")));
        QVERIFY(notes.contains(QStringLiteral("<h2>Version 4.1.2</h2>")));
        QVERIFY(notes.contains(QStringLiteral("<tr><th>Change</th><th>Area</th><th>Platforms</th><th>Ticket</th>"
                                              "<th>Status</th></tr>")));
        QVERIFY(notes.contains(QStringLiteral("<a href=\"https://tracker.example.com/issues/")));
        // Each item: an emoji (a picture character, with its variation selector if it has one), a space, a
        // sentence in which no other emoji comes.
        const QRegularExpression item(QStringLiteral("<li>(.+?)</li>"));
        qsizetype items = 0;
        for (const QRegularExpressionMatch& match : item.globalMatch(notes)) {
            const QString text = match.captured(1);
            const qsizetype space = text.indexOf(u' ');
            QVERIFY2(space >= 1 && space <= 3, qPrintable(text));
            QVERIFY2(text.at(0).isSurrogate() || text.at(0).unicode() >= 0x2300, qPrintable(text));
            QVERIFY2(!text.mid(space).contains(QRegularExpression(QStringLiteral("[\\x{1F300}-\\x{1FAFF}]"))),
                     qPrintable(text));
            ++items;
        }
        QVERIFY(items > 200);
    }
};

VIMBREL_TEST_MAIN(TestHonestNotes)
#include "tst_honestnotes.moc"
