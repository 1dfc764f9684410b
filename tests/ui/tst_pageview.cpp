// The page view against the local HTTPS test server: loading and decoding, a slow older reply never replacing
// a newer page, failed loads (also too large or too slow ones) leaving the page alone, the rewrite of HTML off
// the window thread, pages cut by the time their layout takes, rewrites no view wants never starting, nothing
// fetched or opened for a page, and where links go.

#include "network/HtmlSanitiser.h"
#include "network/Network.h"
#include "platform/FontCoverage.h"
#include "ui/PageLayout.h"
#include "ui/PageView.h"
#include "support/ColourFont.h"
#include "support/HonestNotes.h"
#include "support/PageCost.h"
#include "support/TestHttpsServer.h"
#include "support/TestMain.h"
#include "support/TimeLimits.h"

#include "app/Seams.h"

#include <QDeadlineTimer>
#include <QFutureWatcher>
#include <QHelpEvent>
#include <QMutex>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>
#include <QToolTip>

#include <algorithm>
#include <array>
#include <atomic>
#include <limits>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <sys/inotify.h>
#include <unistd.h>

using testsupport::layoutYardsticks;
using testsupport::pageWaitMs;
using testsupport::parseYardsticks;
using testsupport::rewriteWork;
using testsupport::ServerRoute;

namespace {

// Every core busy with other work for as long as it lives.
class BusyCores {
public:
    BusyCores()
    {
        for (int i = 0; i < QThread::idealThreadCount(); ++i)
            m_threads.emplace_back([this] {
                unsigned long long spin = 0;
                while (!m_stop.load(std::memory_order_relaxed))
                    spin = spin * 6364136223846793005ULL + 1;
                m_sink += spin;
            });
    }
    ~BusyCores()
    {
        m_stop = true;
        for (std::thread& thread : m_threads)
            thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<unsigned long long> m_sink{0};
    std::vector<std::thread> m_threads;
};

// The text a page shows when nothing of it is cut but what the rewriter's own bounds cut.
QString wholeText(const QString& html, const QFont& font)
{
    QTextDocument document;
    document.setHtml(htmlsanitiser::sanitise(html, &platform::FontCoverage::of(font)));
    return document.toPlainText();
}

} // namespace

class TestPageView : public QObject {
    Q_OBJECT

    testsupport::TestHttpsServer m_server;

    QUrl page(const QString& path) const { return network::serverUrl(path); }

    // The HTML of every rewrite that started. A page of "<p>held</p>" holds the rewriting thread until release(),
    // so that the pages after it wait.
    QMutex m_startedLock;
    QStringList m_started;
    QSemaphore m_gate;
    inline static const QString kHeld = QStringLiteral("<p>held</p>");

    QStringList started()
    {
        const QMutexLocker lock(&m_startedLock);
        return m_started;
    }
    void countRewrites(const QString& throwFor = QString())
    {
        PageView::setRewriteProbe([this, throwFor](const QString& html) {
            {
                const QMutexLocker lock(&m_startedLock);
                m_started.append(html);
            }
            if (html == kHeld)
                m_gate.acquire();
            if (!throwFor.isEmpty() && html == throwFor)
                throw std::bad_alloc();
        });
    }

    // Shows html and waits until it is on the page.
    [[nodiscard]] static bool shown(PageView& view, const QString& html, const QUrl& url,
                                    int wait = testsupport::kReplyWaitMs)
    {
        QSignalSpy complete(&view, &PageView::documentComplete);
        view.showHtml(html, url);
        return !complete.isEmpty() || complete.wait(wait);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.isListening());
    }
    void init()
    {
        testsupport::resetFixture();
        m_server.reset();
        m_started.clear();
    }
    // No rewrite of one test runs into the next.
    void cleanup()
    {
        m_gate.release(100);
        if (PageView::rewriteRunning()) {
            const PageView view;
            QTRY_VERIFY_WITH_TIMEOUT(!PageView::rewriteRunning(),
                                     pageWaitMs(rewriteWork(pagelayout::kBudget), view));
        }
        PageView::setRewriteProbe(nullptr);
        PageView::setLayoutBudget(0);
        pagelayout::setClockRate(nullptr);
        m_gate.tryAcquire(m_gate.available());
    }

    void showsAPageDecodedByItsCharset()
    {
        m_server.setRoute(QStringLiteral("/news.php"),
                           ServerRoute{.headers = {{"Content-Type", "text/html; charset=ISO-8859-1"}},
                                       .body = "<html><body><h1>Z\xfcrich</h1><p>two</p></body></html>"});
        PageView view;
        QSignalSpy complete(&view, &PageView::documentComplete);
        view.loadUrl(page(QStringLiteral("/news.php")));
        QVERIFY(view.isLoading());
        QVERIFY(complete.wait(testsupport::kReplyWaitMs));
        QCOMPARE(complete.at(0).at(0).toUrl(), page(QStringLiteral("/news.php")));
        QCOMPARE(view.toPlainText(), QStringLiteral("Zürich\ntwo"));
        QVERIFY(!view.isLoading());
    }

    void plainTextRepliesAreNotRichText()
    {
        m_server.setRoute(QStringLiteral("/t"), ServerRoute{.headers = {{"Content-Type", "text/plain"}},
                                                             .body = "<b>not bold</b>"});
        PageView view;
        QSignalSpy complete(&view, &PageView::documentComplete);
        view.loadUrl(page(QStringLiteral("/t")));
        QVERIFY(complete.wait(testsupport::kReplyWaitMs));
        QCOMPARE(view.toPlainText(), QStringLiteral("<b>not bold</b>"));
    }

    void aSlowOlderReplyNeverReplacesANewerPage()
    {
        m_server.queueRoute(QStringLiteral("/p"), ServerRoute{.body = "<p>old</p>", .delayMs = 400});
        m_server.queueRoute(QStringLiteral("/p"), ServerRoute{.body = "<p>new</p>"});
        PageView view;
        QSignalSpy complete(&view, &PageView::documentComplete);
        view.loadUrl(page(QStringLiteral("/p")));
        QTRY_COMPARE(m_server.requestCount(QStringLiteral("/p")), 1); // the slow reply is the first one
        view.loadUrl(page(QStringLiteral("/p")));
        QVERIFY(complete.wait(testsupport::kReplyWaitMs));
        QCOMPARE(view.toPlainText(), QStringLiteral("new"));
        QVERIFY(testsupport::waitPastServerDelay(m_server, 400)); // past the moment the slow reply is sent
        QCOMPARE(view.toPlainText(), QStringLiteral("new"));
        QCOMPARE(complete.size(), 1);
    }

    void failedLoadsLeaveThePageAlone_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("404") << QStringLiteral("404");
        QTest::newRow("500") << QStringLiteral("500");
        QTest::newRow("untrusted certificate") << QStringLiteral("untrusted");
        QTest::newRow("closed port") << QStringLiteral("closed");
        QTest::newRow("cut short") << QStringLiteral("cut");
        QTest::newRow("256 KB and one byte, announced") << QStringLiteral("huge");
        QTest::newRow("256 KB and one byte, chunked") << QStringLiteral("hugechunked");
        QTest::newRow("one byte a second") << QStringLiteral("drip");
    }
    void failedLoadsLeaveThePageAlone()
    {
        QFETCH(QString, where);
        m_server.setRoute(QStringLiteral("/404"), ServerRoute{.status = 404, .body = "<p>missing</p>"});
        m_server.setRoute(QStringLiteral("/500"), ServerRoute{.status = 500, .body = "<p>broken</p>"});
        m_server.setRoute(QStringLiteral("/cut"), ServerRoute{.body = "<p>0123456789</p>", .closeAfterBodyBytes = 6});
        m_server.setRoute(QStringLiteral("/ok"), ServerRoute{.body = "<p>fine</p>"});
        const QByteArray huge = "<p>huge</p>" + QByteArray(256 * 1024 - 11 + 1, ' ');
        m_server.setRoute(QStringLiteral("/huge"), ServerRoute{.body = huge, .pieceSize = 1 << 16});
        m_server.setRoute(QStringLiteral("/hugechunked"),
                          ServerRoute{.body = huge, .chunked = true, .pieceSize = 1 << 16});
        m_server.setRoute(QStringLiteral("/drip"),
                          ServerRoute{.body = "<p>0123456789</p>", .pieceSize = 1, .pauseMs = 1000});
        // A page has the 60 seconds of every other request, shortened here for the page that never ends.
        if (where == QLatin1String("drip"))
            testsupport::shortenTimeLimit(QStringLiteral("/drip"), 500);
        QUrl url = page(QLatin1Char('/') + where);
        if (where == QLatin1String("untrusted"))
            url = network::joinUrl(m_server.untrustedBaseUrl(), QStringLiteral("/ok"));
        else if (where == QLatin1String("closed"))
            url = network::joinUrl(testsupport::TestHttpsServer::closedPortBaseUrl(), QStringLiteral("/ok"));

        PageView view;
        QVERIFY(shown(view, QStringLiteral("<p>before</p>"), page(QStringLiteral("/start"))));
        QSignalSpy complete(&view, &PageView::documentComplete);
        view.loadUrl(url);
        QTRY_VERIFY_WITH_TIMEOUT(!view.isLoading(), testsupport::kReplyWaitMs);
        QCOMPARE(complete.size(), 0);
        QCOMPARE(view.toPlainText(), QStringLiteral("before"));
    }

    void aPageOfTheCeilingIsShown()
    {
        m_server.setRoute(QStringLiteral("/full"),
                          ServerRoute{.body = "<p>full</p><!--" + QByteArray(256 * 1024 - 18, ' ') + "-->",
                                      .chunked = true});
        PageView view;
        QSignalSpy complete(&view, &PageView::documentComplete);
        view.loadUrl(page(QStringLiteral("/full")));
        QVERIFY(complete.wait(testsupport::kReplyWaitMs));
        QCOMPARE(view.toPlainText(), QStringLiteral("full"));
    }

    // A page of the characters only the colour font draws (read from the installed fonts, not from a list), as
    // large as a reply may be, as HTML or as plain text: the layout decodes and the window paints a picture for each
    // different one, so the view shows at most 500 of them, 125 inside two tables, and ends in an ellipsis. Each is
    // counted as the layout draws it; the tag characters of a sequence make one picture.
    void aPageOfColourFontCharactersIsCut_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("most");
        QTest::addColumn<bool>("plain"); // sent as plain text
        QTest::newRow("in a paragraph") << QStringLiteral("<p>") << 500 << false;
        QTest::newRow("in two tables") << QStringLiteral("<table border=1><tr><td>").repeated(2) << 125 << false;
        QTest::newRow("as plain text") << QString() << 500 << true;
    }
    void aPageOfColourFontCharactersIsCut()
    {
        QFETCH(QString, start);
        QFETCH(int, most);
        QFETCH(bool, plain);
        PageView view;
        const QString characters = testsupport::colourFontOnlyCharacters(view.font());
        if (characters.isEmpty())
            QSKIP("No colour font is installed");
        // Four times as many pictures as are shown.
        const qsizetype repeats = 4 * most / characters.size() + 1;
        const QString body = start + characters.repeated(repeats);
        const int wait = pageWaitMs(rewriteWork(layoutYardsticks(body, plain, view, 1)), view);
        if (plain) {
            m_server.setRoute(QStringLiteral("/symbols"), ServerRoute{.headers = {{"Content-Type", "text/plain"}},
                                                                      .body = body.toUtf8()});
            QSignalSpy complete(&view, &PageView::documentComplete);
            view.loadUrl(page(QStringLiteral("/symbols")));
            QVERIFY(complete.wait(wait));
        } else {
            QVERIFY(shown(view, body, page(QStringLiteral("/symbols")), wait));
        }
        QVERIFY(view.toPlainText().trimmed().endsWith(u'\u2026'));
        QHash<char32_t, bool> picture;
        int pictures = 0;
        bool afterTag = false;
        for (const char32_t c : view.toPlainText().toUcs4()) {
            const bool tag = c >= 0xE0020 && c <= 0xE007F;
            const auto known = picture.constFind(c);
            const bool drawn = known != picture.cend()
                                   ? *known
                                   : *picture.insert(c, testsupport::drawnAsPicture(c, view.font()));
            pictures += drawn && !(tag && afterTag) ? 1 : 0;
            afterTag = tag;
        }
        QVERIFY2(pictures <= most, qPrintable(QString::number(pictures)));
        QVERIFY2(pictures > most / 2, qPrintable(QString::number(pictures)));
    }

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
        const QString arabic = QString::fromUtf16(u"\u0628") + QStringLiteral("1 ").repeated(10000);
        // In tables each character costs more: fewer of them.
        const QString arabicInTables = QString::fromUtf16(u"\u0628") + QStringLiteral("1 ").repeated(5000);
        const QString hebrew = QString::fromUtf16(u"\u05D0") + QStringLiteral("1!").repeated(5000);
        const QString noFont = QString::fromUtf16(u"\U00030000\U0001FFFD").repeated(16000);
        const QString arabicLines =
            QString(QString::fromUtf16(u"\u0628") + QStringLiteral("1 ").repeated(499) + u'\n').repeated(40);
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
        pagelayout::setClockRate([rate](bool) { return rate; });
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

    // A busy moment makes a layout dearer, never cheaper: a page is judged by its least cost against the yardstick's
    // least, each seen more than once. A page three times over the budget is cut though the yardstick's first layout
    // read a moment ten times busier; a page at a third of the budget shows whole though its own first layout read
    // such a moment.
    void aBusyMomentIsLookedAtAgain_data()
    {
        QTest::addColumn<bool>("yardstick"); // whose first layout reads the busy moment; else the page's
        QTest::addColumn<double>("share");   // of the budget the page costs
        QTest::newRow("the yardstick's first layout") << true << 3.0;
        QTest::newRow("the page's first layout") << false << 0.3;
    }
    void aBusyMomentIsLookedAtAgain()
    {
        QFETCH(bool, yardstick);
        QFETCH(double, share);
        const QString html = "<p>" + QString::fromUtf16(u"\u0628") + QStringLiteral("1 ").repeated(8000);
        PageView view;
        const QString whole = wholeText(html, view.font());
        const double cost = layoutYardsticks(html, false, view);
        PageView::setLayoutBudget(cost / share);
        const int wait = pageWaitMs(rewriteWork(cost, cost / share), view);
        auto layouts = std::make_shared<std::atomic<int>>(0);
        pagelayout::setClockRate([yardstick, layouts](bool ofYardstick) {
            return ofYardstick == yardstick && (*layouts)++ == 0 ? 10.0 : 1.0;
        });
        QSignalSpy complete(&view, &PageView::documentComplete);
        view.showHtml(html, page(QStringLiteral("/costly")));
        QVERIFY(complete.wait(wait));
        const QString shown = view.toPlainText();
        if (share > 1) {
            // Cut, not shown whole as the busy yardstick would let it: how much is kept depends on how alike the
            // page and the yardstick are slowed down on a machine busy with other work.
            QVERIFY(shown.trimmed().endsWith(u'\u2026'));
            QVERIFY2(shown.size() < whole.size() * 3 / 4, qPrintable(QString::number(shown.size())));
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
        const double cost = layoutYardsticks(html, false, view);
        PageView::setLayoutBudget(pagelayout::kBudget);
        const int wait = pageWaitMs(rewriteWork(cost, pagelayout::kBudget), view);
        // The whole reads 100 budgets, so its largest part (a quarter of it) 25 at least.
        const double rate = 100 * pagelayout::kBudget / cost;
        pagelayout::setClockRate([rate](bool ofYardstick) { return ofYardstick ? 1.0 : rate; });
        QSignalSpy complete(&view, &PageView::documentComplete);
        view.showHtml(html, page(QStringLiteral("/dear")));
        QVERIFY(complete.wait(wait));
        QCOMPARE(view.toPlainText().trimmed(), QStringLiteral("\u2026"));
        QCOMPARE(pagelayout::lastMeasured().layouts, 1);
    }

    // An ordinary version-history page (headings, lists, a table, links, a hundred emoji, some 20 KB) shows whole
    // while every core is busy with other work: the layout is timed by the processor time of the thread that does
    // it, not by the clock.
    void anOrdinaryPageShowsWholeWhileEveryCoreIsBusy()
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
        html += QStringLiteral("</body></html>");
        QVERIFY(html.toUtf8().size() > 19 * 1024);
        PageView view;
        view.resize(900, 443);
        const QString whole = wholeText(html, view.font());
        QCOMPARE(whole.count(emoji.at(0)), 20);
        // Every core busy: a thread gets a share of a core, and the wait is as many times longer.
        const int wait =
            pageWaitMs(rewriteWork(layoutYardsticks(html, false, view, 1)), view) * QThread::idealThreadCount();
        const BusyCores busy;
        QSignalSpy complete(&view, &PageView::documentComplete);
        view.showHtml(html, page(QStringLiteral("/news")));
        QVERIFY(complete.wait(wait));
        QCOMPARE(view.toPlainText(), whole);
    }

    // Honest version notes (headings, links, an emoji on every change, tables, and sections in nine other languages,
    // three of them right to left), given five times what they cost on the machine as it is
    // (the sanitizers make some work dearer than the ordinary page), show whole, ending as the page ends, while every
    // core is busy with other work: what a page may cost is judged against an ordinary page laid out in the same
    // moment.
    void honestNotesShowWholeWhileEveryCoreIsBusy_data()
    {
        QTest::addColumn<int>("kilobytes");
        QTest::newRow("56 KB") << 56;
        QTest::newRow("124 KB") << 124;
    }
    void honestNotesShowWholeWhileEveryCoreIsBusy()
    {
        QFETCH(int, kilobytes);
        const QString html = QString::fromUtf8(testsupport::honestNotes(kilobytes * 1024));
        PageView view;
        view.resize(900, 443);
        const QString whole = wholeText(html, view.font());
        QVERIFY(!whole.trimmed().endsWith(u'\u2026')); // the rewriter's count keeps it all
        const double cost = layoutYardsticks(html, false, view);
        PageView::setLayoutBudget(std::max(pagelayout::kBudget, 5 * cost));
        const int wait = pageWaitMs(rewriteWork(cost), view) * QThread::idealThreadCount();
        const BusyCores busy;
        QSignalSpy complete(&view, &PageView::documentComplete);
        view.showHtml(html, page(QStringLiteral("/news")));
        QVERIFY(complete.wait(wait));
        QCOMPARE(view.toPlainText(), whole);
    }

    // The server's HTML is rewritten off the window thread: showHtml() returns at once and the page shown stays
    // until the rewrite is done; a page whose parse takes long (a tag of many attributes) then shows.
    void htmlIsRewrittenOffTheWindowThread()
    {
        PageView view;
        QVERIFY(shown(view, QStringLiteral("<p>before</p>"), page(QStringLiteral("/a"))));
        QString slow = QStringLiteral("<p");
        for (int i = 0; slow.size() < 40 * 1024; ++i)
            slow += QStringLiteral(" a") + QString::number(i, 36);
        slow += QStringLiteral(">after</p><table><tr><td>x</table>");
        const int wait = pageWaitMs(rewriteWork(parseYardsticks(slow, view)), view);
        QSignalSpy complete(&view, &PageView::documentComplete);
        view.showHtml(slow, page(QStringLiteral("/b")));
        QVERIFY(view.isLoading());
        QCOMPARE(view.toPlainText(), QStringLiteral("before"));
        QVERIFY(complete.wait(wait));
        QVERIFY(!view.isLoading());
        QCOMPARE(view.toPlainText(), QStringLiteral("after\nx\n"));
        QCOMPARE(view.pageUrl(), page(QStringLiteral("/b")));
    }

    // A newer page, a load, or the view going away while a rewrite runs: the older page never shows. Pages are
    // rewritten one after the other, so a page shown last is rewritten after the pages dropped before it.
    void aRewriteUnderWayIsDropped()
    {
        m_server.setRoute(QStringLiteral("/p"), ServerRoute{.body = "<p>loaded</p>"});
        QString slow = QStringLiteral("<p");
        for (int i = 0; slow.size() < 40 * 1024; ++i)
            slow += QStringLiteral(" a") + QString::number(i, 36);
        slow += QStringLiteral(">old</p>");
        PageView view;
        // The old page's rewrite, which the new one may wait for.
        const int wait = pageWaitMs(rewriteWork(parseYardsticks(slow, view)), view);
        QSignalSpy complete(&view, &PageView::documentComplete);
        view.showHtml(slow, page(QStringLiteral("/old")));
        view.loadUrl(page(QStringLiteral("/p")));
        QVERIFY(complete.wait(wait));
        QCOMPARE(view.toPlainText(), QStringLiteral("loaded"));
        view.showHtml(slow, page(QStringLiteral("/old")));
        view.showHtml(QStringLiteral("<p>new</p>"), page(QStringLiteral("/new")));
        QTRY_COMPARE_WITH_TIMEOUT(view.toPlainText(), QStringLiteral("new"), wait);
        QCOMPARE(complete.size(), 2);

        auto* gone = new PageView;
        gone->showHtml(slow, page(QStringLiteral("/old")));
        delete gone;
        PageView after;
        QVERIFY(shown(after, QStringLiteral("<p>after</p>"), page(QStringLiteral("/after")), wait));
        QCoreApplication::processEvents();
        QCOMPARE(view.toPlainText(), QStringLiteral("new"));
        QCOMPARE(complete.size(), 2);
    }

    // A page that waits for the rewriting thread and is no longer wanted never starts: neither when its view
    // shows another page or loads anew, nor when it stops or goes away (as when its window closes).
    void aRewriteNoViewWantsNeverStarts_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("shown"); // what the view shows in the end
        QTest::newRow("another page") << QStringLiteral("show") << QStringLiteral("newer");
        QTest::newRow("a new load") << QStringLiteral("load") << QStringLiteral("loaded");
        QTest::newRow("stop") << QStringLiteral("stop") << QString();
        QTest::newRow("the view goes away") << QStringLiteral("delete") << QString();
    }
    void aRewriteNoViewWantsNeverStarts()
    {
        QFETCH(QString, how);
        QFETCH(QString, shown);
        m_server.setRoute(QStringLiteral("/p"), ServerRoute{.body = "<p>loaded</p>"});
        countRewrites();
        // Every thread that rewrites pages views want is held.
        std::array<PageView, PageView::kSideBySide> holders;
        for (PageView& holder : holders)
            holder.showHtml(kHeld, page(QStringLiteral("/held")));
        const QStringList held(PageView::kSideBySide, kHeld);
        QTRY_COMPARE(started(), held);

        auto view = std::make_unique<PageView>();
        QSignalSpy complete(view.get(), &PageView::documentComplete);
        view->showHtml(QStringLiteral("<p>dropped</p>"), page(QStringLiteral("/dropped")));
        QStringList expected = held + QStringList{QStringLiteral("<p>after</p>")};
        if (how == QLatin1String("show")) {
            view->showHtml(QStringLiteral("<p>newer</p>"), page(QStringLiteral("/newer")));
            expected.append(QStringLiteral("<p>newer</p>"));
        } else if (how == QLatin1String("load")) {
            view->loadUrl(page(QStringLiteral("/p")));
            expected.append(QStringLiteral("<p>loaded</p>"));
        } else if (how == QLatin1String("stop")) {
            view->stop();
        } else {
            view.reset();
        }
        // Pages are rewritten in turn: once this one shows, the dropped one's turn has passed.
        PageView after;
        after.showHtml(QStringLiteral("<p>after</p>"), page(QStringLiteral("/after")));
        m_gate.release(PageView::kSideBySide);
        QTRY_COMPARE_WITH_TIMEOUT(after.toPlainText(), QStringLiteral("after"), testsupport::kReplyWaitMs);
        if (!shown.isEmpty()) {
            QVERIFY(complete.size() == 1 || complete.wait(testsupport::kReplyWaitMs));
            QCOMPARE(view->toPlainText(), shown);
        } else if (view) {
            QVERIFY(!view->isLoading());
            QCOMPARE(view->toPlainText(), QString());
        }
        QStringList ran = started();
        ran.sort();
        expected.sort();
        QCOMPARE(ran, expected);
        QCOMPARE(complete.size(), shown.isEmpty() ? 0 : 1);
    }

    // The same page for a view whose rewrite of it is still running (shown again, the same reply to a window
    // asking for its page again, or back after another page was asked for meanwhile) starts no second rewrite;
    // the running one shows it, once.
    void theSamePageIsRewrittenOnce_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("shown again") << QStringLiteral("show");
        QTest::newRow("the same reply") << QStringLiteral("load");
        QTest::newRow("back after another page") << QStringLiteral("other");
    }
    void theSamePageIsRewrittenOnce()
    {
        QFETCH(QString, how);
        m_server.setRoute(QStringLiteral("/held"), ServerRoute{.body = kHeld.toUtf8()});
        countRewrites();
        PageView view;
        QSignalSpy complete(&view, &PageView::documentComplete);
        if (how == QLatin1String("load")) {
            view.loadUrl(page(QStringLiteral("/held")));
            QTRY_COMPARE_WITH_TIMEOUT(started(), QStringList{kHeld}, testsupport::kReplyWaitMs);
            view.loadUrl(page(QStringLiteral("/held")));
            const QList<network::Reply*> replies = view.findChildren<network::Reply*>();
            QVERIFY(!replies.isEmpty());
            QSignalSpy replied(replies.constLast(), &network::Reply::finished);
            QVERIFY(replied.wait(testsupport::kReplyWaitMs));
        } else {
            view.showHtml(kHeld, page(QStringLiteral("/held")));
            QTRY_COMPARE(started(), QStringList{kHeld});
            if (how == QLatin1String("other"))
                view.showHtml(QStringLiteral("<p>other</p>"), page(QStringLiteral("/other")));
            view.showHtml(kHeld, page(QStringLiteral("/held")));
        }
        QVERIFY(view.isLoading());
        m_gate.release();
        QVERIFY(complete.wait(testsupport::kReplyWaitMs));
        QCOMPARE(view.toPlainText(), QStringLiteral("held"));
        QCOMPARE(view.pageUrl(), page(QStringLiteral("/held")));
        QVERIFY(!view.isLoading());
        PageView after; // whatever was queued has had its turn once this one shows
        QVERIFY(shown(after, QStringLiteral("<p>after</p>"), page(QStringLiteral("/after"))));
        QCOMPARE(started().count(kHeld), 1);
        QCOMPARE(complete.size(), 1);
    }

    // A page one view waits for, however long its rewrite takes, keeps no other view waiting: the small page another
    // view asks for meanwhile shows while that rewrite still runs.
    void aPageDoesNotWaitForAnotherViewsPage()
    {
        countRewrites();
        PageView costly;
        costly.showHtml(kHeld, page(QStringLiteral("/held")));
        QTRY_COMPARE(started(), QStringList{kHeld});
        PageView view;
        QVERIFY(shown(view, QStringLiteral("<p>next</p>"), page(QStringLiteral("/next"))));
        QCOMPARE(view.toPlainText(), QStringLiteral("next"));
        QVERIFY(costly.isLoading());
        m_gate.release();
        QTRY_COMPARE_WITH_TIMEOUT(costly.toPlainText(), QStringLiteral("held"), testsupport::kReplyWaitMs);
    }

    // Pages whose rewrites end at once are shown one at a turn of the event loop: what came meanwhile (input, say) is
    // answered between one page's layout and the next, not after all of them.
    void pagesRewrittenAtOnceAreShownInTurn()
    {
        countRewrites();
        std::array<PageView, PageView::kSideBySide> views;
        QStringList order;
        for (PageView& view : views) {
            connect(&view, &PageView::documentComplete, this, [this, &order] {
                order.append(QStringLiteral("shown"));
                QMetaObject::invokeMethod(
                    this, [&order] { order.append(QStringLiteral("answered")); }, Qt::QueuedConnection);
            });
            view.showHtml(kHeld, page(QStringLiteral("/held")));
        }
        QTRY_COMPARE(started(), QStringList(PageView::kSideBySide, kHeld));
        m_gate.release(PageView::kSideBySide);
        // Every rewrite ends while the window thread is busy.
        const int wait = pageWaitMs(rewriteWork(1), views[0]);
        QDeadlineTimer deadline(wait);
        const auto finished = [&views] {
            return std::all_of(views.begin(), views.end(), [](const PageView& view) {
                const auto* watcher = view.findChild<QFutureWatcherBase*>();
                return watcher && static_cast<const QFutureWatcher<std::optional<QString>>*>(watcher)
                                      ->future()
                                      .isFinished();
            });
        };
        while (!finished() && !deadline.hasExpired())
            QThread::msleep(10);
        QThread::msleep(50);
        QTRY_COMPARE_WITH_TIMEOUT(order.size(), 2 * PageView::kSideBySide, wait);
        QStringList expected;
        for (int i = 0; i < PageView::kSideBySide; ++i)
            expected << QStringLiteral("shown") << QStringLiteral("answered");
        QCOMPARE(order, expected);
    }

    // A rewrite running when its view lets go of it cannot be stopped; the page a view asks for next does not wait
    // for it.
    void aWantedPageDoesNotWaitForOneNobodyWants()
    {
        countRewrites();
        PageView gone;
        gone.showHtml(kHeld, page(QStringLiteral("/held")));
        QTRY_COMPARE(started(), QStringList{kHeld});
        gone.stop();
        PageView view;
        QVERIFY(shown(view, QStringLiteral("<p>next</p>"), page(QStringLiteral("/next"))));
        QCOMPARE(view.toPlainText(), QStringLiteral("next"));
        QCOMPARE(started(), (QStringList{kHeld, QStringLiteral("<p>next</p>")}));
        m_gate.release();
        QTRY_VERIFY_WITH_TIMEOUT(!PageView::rewriteRunning(), testsupport::kReplyWaitMs);
        QCOMPARE(gone.toPlainText(), QString());
    }

    // Memory running out while a page is rewritten fails that page as a failed load does: the page shown stays,
    // nothing is reported, and the next page shows.
    void aRewriteOutOfMemoryFailsThatPage()
    {
        countRewrites(QStringLiteral("<p>hungry</p>"));
        PageView view;
        QVERIFY(shown(view, QStringLiteral("<p>before</p>"), page(QStringLiteral("/before"))));
        QSignalSpy complete(&view, &PageView::documentComplete);
        view.showHtml(QStringLiteral("<p>hungry</p>"), page(QStringLiteral("/hungry")));
        QTRY_VERIFY_WITH_TIMEOUT(!view.isLoading(), testsupport::kReplyWaitMs);
        QCOMPARE(view.toPlainText(), QStringLiteral("before"));
        QCOMPARE(view.pageUrl(), page(QStringLiteral("/before")));
        QCOMPARE(complete.size(), 0);
        QVERIFY(shown(view, QStringLiteral("<p>next</p>"), page(QStringLiteral("/next"))));
        QCOMPARE(view.toPlainText(), QStringLiteral("next"));
    }

    void plainTextIsCutIntoBoundedLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        const QString a(u'a');
        const QString face = QStringLiteral(u"😀");
        QTest::newRow("ordinary") << QStringLiteral("one\n\ntwo\n") << QStringLiteral("one\n\ntwo\n");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("line of 1,000") << a.repeated(1000) << a.repeated(1000);
        QTest::newRow("line of 2,001")
            << a.repeated(2001) << a.repeated(1000) + "\n" + a.repeated(1000) + "\na";
        QTest::newRow("a pair of surrogates stays whole")
            << a.repeated(999) + face + "b" << a.repeated(999) + "\n" + face + "b";
        QTest::newRow("10,000 lines") << QStringLiteral("x\n").repeated(9999) + "x"
                                      << QStringLiteral("x\n").repeated(9999) + "x";
        QTest::newRow("10,000 lines, the last ended") << QStringLiteral("x\n").repeated(10000)
                                                     << QStringLiteral("x\n").repeated(9999) + "x";
        QTest::newRow("10,001 lines")
            << QStringLiteral("x\n").repeated(10001) << QStringLiteral("x\n").repeated(9999) + "x\u2026";
        QTest::newRow("long lines stop at 10,000 lines too")
            << a.repeated(1000 * 10000 + 5) << (a.repeated(1000) + "\n").repeated(9999) + a.repeated(1000) + "\u2026";
    }
    void plainTextIsCutIntoBoundedLines()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(PageView::boundedPlainText(text), shown);
    }

    void plainTextRepliesAreShownInBoundedLines()
    {
        m_server.setRoute(QStringLiteral("/t"), ServerRoute{.headers = {{"Content-Type", "text/plain"}},
                                                            .body = QByteArray(1500, 'x')});
        PageView view;
        QSignalSpy complete(&view, &PageView::documentComplete);
        view.loadUrl(page(QStringLiteral("/t")));
        QVERIFY(complete.wait(testsupport::kReplyWaitMs));
        QCOMPARE(view.toPlainText(), QString(1000, u'x') + "\n" + QString(500, u'x'));
    }

    // Each activation of a page window asks for its page again; the same reply keeps the document as it is
    // (no new layout, the reader's place kept), a different one replaces it.
    void theSameReplyKeepsThePageAsItIs()
    {
        m_server.queueRoute(QStringLiteral("/p"), ServerRoute{.body = "<p>one</p><p>two</p>"});
        m_server.queueRoute(QStringLiteral("/p"), ServerRoute{.body = "<p>one</p><p>two</p>"});
        m_server.queueRoute(QStringLiteral("/p"), ServerRoute{.body = "<p>three</p>"});
        PageView view;
        QSignalSpy complete(&view, &PageView::documentComplete);
        QSignalSpy changed(view.document(), &QTextDocument::contentsChanged);
        view.loadUrl(page(QStringLiteral("/p")));
        QVERIFY(complete.wait(testsupport::kReplyWaitMs));
        QCOMPARE(view.toPlainText(), QStringLiteral("one\ntwo"));
        const qsizetype changes = changed.size();
        QVERIFY(changes > 0);
        QTextCursor place = view.textCursor();
        place.setPosition(5);
        view.setTextCursor(place);

        view.loadUrl(page(QStringLiteral("/p")));
        QVERIFY(complete.wait(testsupport::kReplyWaitMs));
        QCOMPARE(complete.size(), 2);
        QCOMPARE(changed.size(), changes);
        QCOMPARE(view.textCursor().position(), 5);

        view.loadUrl(page(QStringLiteral("/p")));
        QVERIFY(complete.wait(testsupport::kReplyWaitMs));
        QCOMPARE(view.toPlainText(), QStringLiteral("three"));
        QVERIFY(changed.size() > changes);
    }

    // Neither the page nor the tooltip of its text fetches or opens anything: a local picture named in every
    // way a page can name one is never opened (inotify sees each open of the files in the folder).
    void fetchesAndOpensNothingForAPage()
    {
        QTemporaryDir dir;
        const QString local = dir.filePath(QStringLiteral("secret.png"));
        QImage(4, 4, QImage::Format_RGB32).save(local);
        const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(watch >= 0);
        const auto closeWatch = qScopeGuard([watch] { ::close(watch); });
        QVERIFY(inotify_add_watch(watch, QFile::encodeName(dir.path()).constData(), IN_OPEN | IN_ACCESS) >= 0);
        m_server.setRoute(QStringLiteral("/img.png"), ServerRoute{.body = "x"});
        const QString url = QUrl::fromLocalFile(local).toString();
        const QString html =
            QStringLiteral("<img src=\"/img.png\"><img src=\"%1\"><img src=\"%2\">"
                           "<link rel=stylesheet href=\"/s.css\">"
                           "<table background=\"%2\"><tr><td>cell</td></tr></table>"
                           "<p style=\"background-image:url(%2)\" title=\"<img src='%1'><img src='%2'>\">"
                           "rest the mouse on this text to see its tooltip</p>")
                .arg(url, local);
        PageView view;
        QVERIFY(shown(view, html, page(QStringLiteral("/p"))));
        view.resize(400, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        for (int y = 2; y < 200; y += 8) {
            const QPoint at(40, y);
            QHelpEvent help(QEvent::ToolTip, at, view.viewport()->mapToGlobal(at));
            QCoreApplication::sendEvent(view.viewport(), &help);
        }
        QCoreApplication::processEvents();
        QVERIFY(!QToolTip::isVisible());
        QTest::qWait(200);
        QCOMPARE(m_server.requests().size(), 0);
        char events[4096];
        QCOMPARE(::read(watch, events, sizeof events), ssize_t(-1));
    }

    void followsLinksByWhereTheyLead_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("expected"); // "inside", "launcher" or "refused"
        QTest::newRow("relative page") << QStringLiteral("/inside.php") << QStringLiteral("inside");
        QTest::newRow("maker's https page") << QStringLiteral("SERVER/inside.php") << QStringLiteral("inside");
        QTest::newRow("other https") << QStringLiteral("https://elsewhere.example/x") << QStringLiteral("launcher");
        QTest::newRow("http") << QStringLiteral("http://elsewhere.example/x") << QStringLiteral("launcher");
        QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << QStringLiteral("refused");
        QTest::newRow("qrc") << QStringLiteral("qrc:/secret") << QStringLiteral("refused");
        QTest::newRow("mailto") << QStringLiteral("mailto:a@example.com") << QStringLiteral("refused");
        QTest::newRow("javascript") << QStringLiteral("javascript:alert(1)") << QStringLiteral("refused");
    }
    void followsLinksByWhereTheyLead()
    {
        QFETCH(QString, link);
        QFETCH(QString, expected);
        link.replace(QLatin1String("SERVER"), m_server.baseUrl().toString());
        m_server.setRoute(QStringLiteral("/inside.php"), ServerRoute{.body = "<p>inside</p>"});
        QList<QUrl> launched;
        seams::current().openUrl = [&](const QUrl& url) {
            launched.append(url);
            return true;
        };
        PageView view;
        QVERIFY(shown(view, QStringLiteral("<a href=\"x\">x</a>"), page(QStringLiteral("/start.php"))));
        QSignalSpy complete(&view, &PageView::documentComplete);
        emit view.anchorClicked(QUrl(link));
        if (expected == QLatin1String("inside")) {
            QVERIFY(complete.wait(testsupport::kReplyWaitMs));
            QCOMPARE(view.toPlainText(), QStringLiteral("inside"));
            QCOMPARE(launched.size(), 0);
        } else {
            QTest::qWait(100);
            QCOMPARE(launched, expected == QLatin1String("launcher") ? QList<QUrl>{QUrl(link)} : QList<QUrl>{});
            QCOMPARE(view.toPlainText(), QStringLiteral("x"));
            QVERIFY(!view.isLoading());
        }
        QCOMPARE(m_server.requestCount(QStringLiteral("/inside.php")), expected == QLatin1String("inside") ? 1 : 0);
    }
};

VIMBREL_TEST_MAIN(TestPageView)
#include "tst_pageview.moc"
