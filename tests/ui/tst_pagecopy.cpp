// What a copy from the page view holds and what reading it costs: the formats a paste target uses, the text the page
// shows without the characters the rewriter adds for the layout alone (the page's own are kept), for a selection
// of any part of the page, and a copy read whole at about what showing the page costs, however its paragraphs stand.

#include "network/HtmlSanitiser.h"
#include "ui/PageLayout.h"
#include "ui/PageView.h"
#include "support/PageTests.h"
#include "support/TestMain.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTextCursor>

#include <algorithm>
#include <ctime>
#include <limits>

using testsupport::shown;

namespace {

const QUrl kPage(QStringLiteral("https://example.invalid/notes"));

qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Every format the copy on the clipboard offers, read as a paste target reads it.
qsizetype readEveryFormat()
{
    const QMimeData* copy = QGuiApplication::clipboard()->mimeData();
    qsizetype bytes = 0;
    for (const QString& format : copy->formats())
        bytes += copy->data(format).size();
    return bytes;
}

} // namespace

class TestPageCopy : public testsupport::PageServerTest {
    Q_OBJECT

private slots:

    // The page's text as it shows, from the selection's first character to its last (both given as the text they
    // start with; empty: the whole page).
    void aCopyHoldsWhatThePageShows_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("copied");
        const QString a(u'a');
        const QString joiner(QChar(0x2060));
        const QString space(QChar(0x200B));
        QTest::newRow("figures that start cells and lines")
            << QStringLiteral("<table><tr><td>1,234.11<td>2.5</table><p>9.5% of 12.5<br>3:30 pm")
            << QString() << QString() << QStringLiteral("\n1,234.11\n2.5\n\n9.5% of 12.5\n3:30 pm");
        // A selection from one cell into the next holds both cells whole, as the view shows it.
        QTest::newRow("cells of a row") << QStringLiteral("<table><tr><td>1,234.11<td>2.5<td>7.25<td>1.5</table>")
                                        << QStringLiteral("2.5") << QStringLiteral("7.25") << QStringLiteral("\n2.5\n7.25\n");
        QTest::newRow("from a figure on") << QStringLiteral("<p>Total<p>1,234.11 due<p>2.5 paid")
                                          << QStringLiteral("1,234") << QString()
                                          << QStringLiteral("1,234.11 due\n2.5 paid");
        QTest::newRow("a long word") << "<p>" + a.repeated(2500) << QString() << QString() << a.repeated(2500);
        QTest::newRow("the page's own joiners and zero width spaces")
            << QStringLiteral("<p>&#x2060;1,5 and x&#x200B;y<p>9.5%&#x2060;of<p>") + a.repeated(1500) + space +
                   a.repeated(1500)
            << QString() << QString()
            << joiner + "1,5 and x" + space + "y\n9.5%" + joiner + "of\n" + a.repeated(1500) + space +
                   a.repeated(1500);
        QTest::newRow("plain references in the page") << QStringLiteral("<p>&#49;&#x2C;5 &amp;#x2060; &#35;1")
                                                      << QString() << QString() << QStringLiteral("1,5 &#x2060; #1");
    }
    void aCopyHoldsWhatThePageShows()
    {
        QFETCH(QString, html);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, copied);
        PageView view;
        view.resize(600, 400);
        QVERIFY(shown(view, html, kPage));
        QTextCursor selection(view.document());
        if (from.isEmpty()) {
            selection.select(QTextCursor::Document);
        } else {
            // The view's own text holds the layout's characters: the selection is found in it.
            const QTextCursor start = view.document()->find(from);
            QVERIFY(!start.isNull());
            selection.setPosition(start.selectionStart());
            if (to.isEmpty()) {
                selection.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            } else {
                const QTextCursor end = view.document()->find(to, start);
                QVERIFY(!end.isNull());
                selection.setPosition(end.selectionStart(), QTextCursor::KeepAnchor);
            }
        }
        view.setTextCursor(selection);
        view.copy();

        const QMimeData* copy = QGuiApplication::clipboard()->mimeData();
        QVERIFY(copy);
        QCOMPARE(copy->text(), copied);
        QCOMPARE(copy->formats(), QStringList({QStringLiteral("text/plain"), QStringLiteral("text/html")}));
        QCOMPARE(QString::fromUtf8(copy->data(QStringLiteral("text/plain"))), copied);
        // The HTML holds the same text: read back, it is what was copied.
        QTextDocument pasted;
        pasted.setHtml(copy->html());
        QCOMPARE(pasted.toPlainText(), copied);
    }

    void aPlainTextPageIsCopiedAsItShows()
    {
        m_server.setRoute(QStringLiteral("/t"),
                          testsupport::ServerRoute{.headers = {{"Content-Type", "text/plain; charset=utf-8"}},
                                                   .body = "<b>1,234.11</b>\n\xe2\x81\xa0" "2.5"});
        PageView view;
        QSignalSpy complete(&view, &PageView::documentComplete);
        view.loadUrl(page(QStringLiteral("/t")));
        QVERIFY(complete.wait(testsupport::kReplyWaitMs));
        view.selectAll();
        view.copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromUtf16(u"<b>1,234.11</b>\n\u20602.5"));
    }

    // Old content systems lay a whole page out in one table cell. Reading every format of a copy of all of it costs
    // about what building the page's document costs, measured the same way now: the least of a few of each, on the
    // window thread, where both are paid.
    void readingACopyCostsWhatShowingThePageCosts()
    {
        QString html = QStringLiteral("<table><tr><td>");
        for (int note = 1; note <= 5000; ++note)
            html += QStringLiteral("<p>Note %1: the rate is fixed for the loan's whole term.</p>").arg(note);
        html += QStringLiteral("</td></tr></table>");
        PageView view;
        view.resize(800, 600);
        QVERIFY(shown(view, html, kPage, testsupport::kReplyWaitMs * 4));
        const QString page = htmlsanitiser::sanitise(html);

        qint64 building = std::numeric_limits<qint64>::max();
        qint64 reading = std::numeric_limits<qint64>::max();
        for (int round = 0; round < 3; ++round) {
            qint64 start = threadCpuNs();
            {
                pagelayout::PageDocument document;
                document.setHtml(page);
                QVERIFY(document.characterCount() > 5000);
            }
            building = std::min(building, threadCpuNs() - start);
            start = threadCpuNs();
            view.selectAll();
            view.copy();
            QVERIFY(readEveryFormat() > 5000);
            reading = std::min(reading, threadCpuNs() - start);
            QGuiApplication::clipboard()->clear();
        }
        QVERIFY2(reading <= 8 * building,
                 qPrintable(QStringLiteral("copy %1 ms, page %2 ms").arg(reading / 1e6).arg(building / 1e6)));
    }
};

VIMBREL_TEST_MAIN(TestPageCopy)
#include "tst_pagecopy.moc"
