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
