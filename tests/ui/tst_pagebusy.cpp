// A busy moment only makes a layout dearer: a page is judged by its least cost against the yardstick's least, and
// ordinary and honest pages show whole while every core is busy with other work, for what a page may cost is judged
// against an ordinary page laid out in the same moment.

#include "ui/PageLayout.h"
#include "ui/PageView.h"
#include "support/HonestNotes.h"
#include "support/PageCost.h"
#include "support/PageTests.h"
#include "support/TestMain.h"
#include "support/TimeLimits.h"

#include <QSignalSpy>
#include <QThread>

#include <algorithm>
#include <array>
#include <memory>

using testsupport::BusyCores;
using testsupport::layoutYardsticks;
using testsupport::pageWaitMs;
using testsupport::rewriteWork;
using testsupport::wholeText;

namespace {

// A version-history page as most makers write it (headings, lists, a table, links, a hundred emoji, some 20 KB):
// the first emoji (U+1F389) twenty times.
QString ordinaryPage()
{
    const QStringList emoji{QString::fromUtf16(u"\U0001F389"), QString::fromUtf16(u"\U0001F41B"),
                            QString::fromUtf16(u"\u2728"), QString::fromUtf16(u"\U0001F680"),
                            QString::fromUtf16(u"\u2705")};
    QString html = QStringLiteral("<html><head><title>What's new</title></head><body><h1>What's new</h1>");
    int pictures = 0;
    for (int version = 0; pictures < 100; ++version) {
        html += QStringLiteral("<h2>Version 2.%1 %2</h2><p>Released in <b>March</b>; see the "
                               "<a href=\"https://example.com/notes/%1\">full notes</a>.</p><ul>")
                    .arg(version)
                    .arg(emoji.at(pictures++ % emoji.size()));
        for (int item = 0; item < 4; ++item)
            html += QStringLiteral("<li>%1 Fixed the rounding of the <i>last payment</i> when a schedule has "
                                   "%2 periods, and made the export of long loans to a spreadsheet faster "
                                   "for everyone who prints them.</li>")
                        .arg(emoji.at(pictures++ % emoji.size()))
                        .arg(item + 2);
        html += QStringLiteral("</ul><p>The schedule now starts on the day the loan is paid out, and the "
                               "summary shows the interest of the first year beside the total.</p>");
        if (version == 2)
            html += QStringLiteral("<table border=1><tr><th>Payments<th>A year<tr><td>Weekly<td>52"
                                   "<tr><td>Monthly<td>12</table>");
    }
    return html + QStringLiteral("</body></html>");
}

} // namespace

class TestPageBusy : public testsupport::PageServerTest {
    Q_OBJECT

private slots:
    // A busy moment makes a layout dearer, never cheaper: a page is judged by its least cost against the yardstick's
    // least, each seen more than once. The measuring thread's clock reads what each row says, whatever the machine:
    // the yardstick 10 ms times how busy the moment of each of its layouts was, the page so many budgets of the quiet
    // yardstick at each of its looks (a part of it in proportion). A page three times over the budget is cut though
    // the yardstick's first layout read a moment ten times busier; a page at a tenth of the budget shows whole
    // though its first look read it twice over; and a page nearly twice over is cut though its first look read it
    // under the budget, against a yardstick whose layouts before it all read a moment three times busier.
    void aBusyMomentIsLookedAtAgain_data()
    {
        QTest::addColumn<QList<double>>("yardstick"); // how busy each layout of it reads, the last for all after
        QTest::addColumn<QList<double>>("looks");     // each layout of the page, in budgets, the last for all after
        QTest::addColumn<bool>("cut");
        QTest::newRow("the yardstick's first layout") << QList<double>{10, 1} << QList<double>{3} << true;
        QTest::newRow("the page's first look") << QList<double>{1} << QList<double>{2, 0.1} << false;
        QTest::newRow("the yardstick through the page's first look")
            << QList<double>{3, 3, 3, 1} << QList<double>{1.8} << true;
    }
    void aBusyMomentIsLookedAtAgain()
    {
        QFETCH(QList<double>, yardstick);
        QFETCH(QList<double>, looks);
        QFETCH(bool, cut);
        // Small enough to be laid out whole at its first look, without parts of it before.
        const QString html = QStringLiteral("<p>A line of the page.</p>").repeated(30);
        PageView view;
        const QString whole = wholeText(html, view.font());
        PageView::setLayoutBudget(pagelayout::kBudget);
        auto layouts = std::make_shared<std::array<qsizetype, 2>>(); // of the yardstick, of the page
        pagelayout::setClock([=](const pagelayout::Layout& measured, qsizetype total) {
            const QList<double>& readings = measured.yardstick ? yardstick : looks;
            qsizetype& seen = (*layouts)[measured.yardstick ? 0 : 1];
            const double reading = readings.at(std::min(seen++, readings.size() - 1));
            constexpr double kYardstickNs = 10e6;
            if (measured.yardstick)
                return qint64(reading * kYardstickNs);
            return qint64(reading * pagelayout::kBudget * kYardstickNs * double(measured.kept) / double(total));
        });
        QSignalSpy complete(&view, &PageView::documentComplete);
        view.showHtml(html, page(QStringLiteral("/costly")));
        QVERIFY(complete.wait(pageWaitMs(rewriteWork(1), view)));
        const QString shown = view.toPlainText();
        if (cut) {
            QVERIFY(shown.trimmed().endsWith(u'\u2026'));
            QVERIFY2(shown.size() < whole.size(), qPrintable(shown));
        } else {
            QCOMPARE(shown, whole);
        }
    }

    // A page whose every part reads far over the budget (the fonts its first characters load, say) costs the worker
    // one layout: no second look and no cut, which would each cost as much, before its ellipsis shows.
    void aPageFarOverTheBudgetIsLaidOutOnce()
    {
        const QString html = QStringLiteral("<p>A line of the page.</p>").repeated(400);
        PageView view;
        PageView::setLayoutBudget(pagelayout::kBudget);
        // The whole reads 100 budgets of a yardstick that reads 10 ms, a part of it in proportion: its smallest part
        // (a sixteenth) over six.
        pagelayout::setClock([](const pagelayout::Layout& measured, qsizetype total) {
            constexpr double kYardstickNs = 10e6;
            if (measured.yardstick)
                return qint64(kYardstickNs);
            return qint64(100 * pagelayout::kBudget * kYardstickNs * double(measured.kept) / double(total));
        });
        QSignalSpy complete(&view, &PageView::documentComplete);
        view.showHtml(html, page(QStringLiteral("/dear")));
        QVERIFY(complete.wait(pageWaitMs(rewriteWork(1), view)));
        QCOMPARE(view.toPlainText().trimmed(), QStringLiteral("\u2026"));
        QCOMPARE(pagelayout::lastMeasured().layouts, 1);
    }

    // An ordinary version-history page within the usual budget, and honest version notes (headings, links, an emoji
    // on every change, tables, and sections in nine other languages, three of them right to left) given five times
    // what they cost on the machine as it is (the sanitizers make some work dearer than the ordinary page), show
    // whole, ending as the page ends, while every core is busy with other work: the layout is timed by the
    // processor time of the thread that does it, not by the clock, and what a page may cost is judged against an
    // ordinary page laid out in the same moment.
    void aPageShowsWholeWhileEveryCoreIsBusy_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<int>("bytes");     // the page is larger
        QTest::addColumn<int>("pictures");  // U+1F389 shown so many times (-1: not counted)
        QTest::addColumn<int>("rounds");    // of the layouts that measure what the page costs
        QTest::addColumn<double>("budget"); // in what the page costs; never below the usual one
        QTest::newRow("an ordinary page") << ordinaryPage() << 19 * 1024 << 20 << 1 << 0.0;
        // Short of their size by less than one list item or table row.
        QTest::newRow("honest notes, 56 KB")
            << QString::fromUtf8(testsupport::honestNotes(56 * 1024)) << 55 * 1024 << -1 << 2 << 5.0;
        QTest::newRow("honest notes, 124 KB")
            << QString::fromUtf8(testsupport::honestNotes(124 * 1024)) << 123 * 1024 << -1 << 2 << 5.0;
    }
    void aPageShowsWholeWhileEveryCoreIsBusy()
    {
        QFETCH(QString, html);
        QFETCH(int, bytes);
        QFETCH(int, pictures);
        QFETCH(int, rounds);
        QFETCH(double, budget);
        QVERIFY(html.toUtf8().size() > bytes);
        PageView view;
        view.resize(900, 443);
        const QString whole = wholeText(html, view.font());
        QVERIFY(!whole.trimmed().endsWith(u'\u2026')); // the rewriter's count keeps it all
        if (pictures >= 0)
            QCOMPARE(whole.count(QString::fromUtf16(u"\U0001F389")), pictures);
        const double cost = layoutYardsticks(html, false, view, rounds);
        PageView::setLayoutBudget(std::max(pagelayout::kBudget, budget * cost));
        // Every core busy: a thread gets a share of a core, and the wait is as many times longer.
        const int wait = pageWaitMs(rewriteWork(cost), view) * QThread::idealThreadCount();
        const BusyCores busy;
        QSignalSpy complete(&view, &PageView::documentComplete);
        view.showHtml(html, page(QStringLiteral("/news")));
        QVERIFY(complete.wait(wait));
        QCOMPARE(view.toPlainText(), whole);
    }
};

VIMBREL_TEST_MAIN(TestPageBusy)
#include "tst_pagebusy.moc"
