// What a page may cost the window is measured by laying it out: pages the rewriter's count does not see through, as
// HTML or as plain text, are cut to what lays out within the budget and end in an ellipsis, on a machine of any speed.

#include "ui/PageLayout.h"
#include "ui/PageView.h"
#include "support/PageCost.h"
#include "support/PageTests.h"
#include "support/TestMain.h"
#include "support/TimeLimits.h"

#include <QSignalSpy>

using testsupport::layoutYardsticks;
using testsupport::pageWaitMs;
using testsupport::rewriteWork;
using testsupport::ServerRoute;
using testsupport::wholeText;

class TestPageCut : public testsupport::PageServerTest {
    Q_OBJECT

private slots:
    // What a page may cost the window is measured by laying it out, whatever its characters: pages whose layout the
    // rewriter's count does not see (numbers between neutrals after right-to-left text start a run at each
    // character; a character no font has is looked for down the whole fallback list), as HTML or as plain text, are
    // cut to what lays out within the budget, here a fifth of what the page costs as measured here, and end in an
    // ellipsis; given many times what they cost, the same pages show whole. The clock of the thread that measures
    // may run many times slower or faster (a slower or faster machine): the page is cut, or shown whole, all the
    // same, for the budget is counted in layouts of the yardstick, measured by that clock too.
    void aPageIsCutToWhatLaysOutWithinTheBudget_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<bool>("cut");
        QTest::addColumn<bool>("plain"); // sent as plain text
        QTest::addColumn<double>("rate"); // of the measuring thread's clock
        const QString tables = QStringLiteral("<table border=1><tr><td>").repeated(2);
        const QString arabic = QString::fromUtf16(u"\u0628") + QStringLiteral("1 ").repeated(5000);
        // In tables each character costs more: fewer of them.
        const QString arabicInTables = QString::fromUtf16(u"\u0628") + QStringLiteral("1 ").repeated(2500);
        const QString hebrew = QString::fromUtf16(u"\u05D0") + QStringLiteral("1!").repeated(2500);
        const QString noFont = QString::fromUtf16(u"\U00030000\U0001FFFD").repeated(8000);
        const QString arabicLines =
            QString(QString::fromUtf16(u"\u0628") + QStringLiteral("1 ").repeated(499) + u'\n').repeated(20);
        QTest::newRow("digits after Arabic") << "<p>" + arabic << true << false << 1.0;
        QTest::newRow("digits after Arabic in two tables") << tables + arabicInTables << true << false << 1.0;
        QTest::newRow("digits and ! after Hebrew in two tables") << tables + hebrew << true << false << 1.0;
        QTest::newRow("characters no font has in two tables") << tables + noFont << true << false << 1.0;
        QTest::newRow("plain text, digits after Arabic") << arabicLines << true << true << 1.0;
        QTest::newRow("digits after Arabic, given the time") << "<p>" + arabic << false << false << 1.0;
        QTest::newRow("no font, given the time") << tables + noFont << false << false << 1.0;
        QTest::newRow("plain text, given the time") << arabicLines << false << true << 1.0;
        QTest::newRow("cut, the clock 50 times slower") << "<p>" + arabic << true << false << 0.02;
        QTest::newRow("given the time, the clock 50 times faster") << "<p>" + arabic << false << false << 50.0;
    }
    void aPageIsCutToWhatLaysOutWithinTheBudget()
    {
        QFETCH(QString, html);
        QFETCH(bool, cut);
        QFETCH(bool, plain);
        QFETCH(double, rate);
        PageView view;
        const QString whole = plain ? PageView::boundedPlainText(html) : wholeText(html, view.font());
        QVERIFY(!whole.trimmed().endsWith(u'\u2026')); // the count keeps it all, or the lines of plain text
        const double cost = layoutYardsticks(html, plain, view, 3);
        const double budget = cut ? cost / 5 : cost * 20;
        qDebug("The page costs %.1f layouts of the yardstick; the budget is %.1f", cost, budget);
        PageView::setLayoutBudget(budget);
        const int wait = pageWaitMs(rewriteWork(cost, budget), view);
        pagelayout::setClock([rate](const pagelayout::Layout& measured, qsizetype) {
            return qint64(double(measured.costNs) * rate);
        });
        QSignalSpy complete(&view, &PageView::documentComplete);
        if (plain) {
            m_server.setRoute(QStringLiteral("/costly"), ServerRoute{.headers = {{"Content-Type", "text/plain"}},
                                                                     .body = html.toUtf8()});
            view.loadUrl(page(QStringLiteral("/costly")));
        } else {
            view.showHtml(html, page(QStringLiteral("/costly")));
        }
        QVERIFY(complete.wait(wait));
        if (!cut) {
            QCOMPARE(view.toPlainText(), whole);
            QCOMPARE(complete.size(), 1);
            return;
        }
        QString shown = view.toPlainText();
        // The start of the page, its tables closed, and an ellipsis where it stops.
        while (shown.endsWith(u'\n'))
            shown.chop(1);
        QVERIFY(shown.endsWith(u'\u2026'));
        shown.chop(1);
        while (shown.endsWith(u'\n'))
            shown.chop(1);
        QVERIFY(whole.startsWith(shown));
        QVERIFY2(shown.size() < whole.size() * 2 / 3, qPrintable(QString::number(shown.size())));
        QCOMPARE(complete.size(), 1);
    }

    // What a page holds is read up to 256 K characters of it, counting its tags, attribute names and text but not
    // its attribute values: past that the page ends in an ellipsis, before the tag that goes past it.
    void aPagePastTheContentBoundEndsThere_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("shown");
        // Each "<span a00 ... a99>" counts 406, with "x</span>" 414: after "<p>", 633 of them fit in 262144.
        QString names;
        for (int i = 0; i < 100; ++i)
            names += QStringLiteral(" a%1").arg(i, 2, 10, QLatin1Char('0'));
        const QString spans =
            QString(QStringLiteral("<span") + names + QStringLiteral(">x</span>")).repeated(700);
        QTest::newRow("many attribute names")
            << "<p>" + spans << QString(633, u'x') + QStringLiteral(u"\n\u2026");
        // "<!--", 262,119 x, "-->", "<p>" and "long schedules" count 262,143: the bound falls right after the "<"
        // of "</p>", which would show as text.
        QTest::newRow("the bound right after the < of an end tag")
            << "<!--" + QString(262119, u'x') + "--><p>long schedules</p><p>more</p>"
            << QStringLiteral(u"long schedules\n\u2026");
        QTest::newRow("script past the bound")
            << "<p>start</p><script>" + QString(300 * 1024, u'x') + "</script><p>end</p>"
            << QStringLiteral(u"start\n\u2026");
        const QString values =
            QString(QStringLiteral("<span title=\"") + QString(1000, u'a') + QStringLiteral("\">x</span>"))
                .repeated(700);
        QTest::newRow("700 KB of attribute values") << "<p>" + values << QString(700, u'x');
        // Past the first 32 values of a tag, values count: each "<span a00=\"v...\" ... a99=\"v...\">" of 100 values of
        // 100 counts 706 and 6800, with "x</span>" 7514: after "<p>", 34 of them fit.
        QString valued;
        for (int i = 0; i < 100; ++i)
            valued += QStringLiteral(" a%1=\"").arg(i, 2, 10, QLatin1Char('0')) + QString(100, u'v') + u'"';
        QTest::newRow("a tag of many attribute values")
            << "<p>" + QString(QStringLiteral("<span") + valued + QStringLiteral(">x</span>")).repeated(50)
            << QString(34, u'x') + QStringLiteral(u"\n\u2026");
    }
    void aPagePastTheContentBoundEndsThere()
    {
        QFETCH(QString, html);
        QFETCH(QString, shown);
        PageView view;
        QVERIFY(testsupport::shown(view, html, page(QStringLiteral("/long")), testsupport::kReplyWaitMs));
        QCOMPARE(view.toPlainText(), shown);
    }

};

VIMBREL_TEST_MAIN(TestPageCut)
#include "tst_pagecut.moc"
