// The page view against the local HTTPS test server: loading and decoding, a slow older reply never replacing
// a newer page, failed loads (also too slow ones) leaving the page alone, a reply past the ceiling showing its
// start, the rewrite of HTML off
// the window thread, rewrites no view wants never starting, nothing fetched or opened for a page, and where links
// go. What a page may cost is tested in tst_pagecut (pages cut to the budget), tst_pagepictures (pages of pictures)
// and tst_pagebusy (busy moments).

#include "network/HtmlSanitiser.h"
#include "network/Network.h"
#include "platform/FontCoverage.h"
#include "ui/PageLayout.h"
#include "ui/PageView.h"
#include "support/PageCost.h"
#include "support/PageTests.h"
#include "support/TestHttpsServer.h"
#include "support/TestMain.h"
#include "support/TimeLimits.h"

#include "app/Seams.h"

#include <QDeadlineTimer>
#include <QFutureWatcher>
#include <QHelpEvent>
#include <QMutex>
#include <QScrollBar>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>
#include <QThread>
#include <QToolTip>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include <sys/inotify.h>
#include <unistd.h>

using testsupport::pageWaitMs;
using testsupport::parseYardsticks;
using testsupport::rewriteWork;
using testsupport::ServerRoute;
using testsupport::shown;

Q_DECLARE_METATYPE(ServerRoute)

class TestPageView : public QObject {
    Q_OBJECT

    testsupport::TestHttpsServer m_server;

    QUrl page(const QString& path) const { return network::serverUrl(path); }

    // The HTML of every rewrite that started. A page of "<p>held</p>" (or alsoHeld) holds the rewriting thread until
    // release(), so that the pages after it wait.
    QMutex m_startedLock;
    QStringList m_started;
    QSemaphore m_gate;
    inline static const QString kHeld = QStringLiteral("<p>held</p>");

    QStringList started()
    {
        const QMutexLocker lock(&m_startedLock);
        return m_started;
    }
    void countRewrites(const QString& throwFor = QString(), const QString& alsoHeld = QString())
    {
        PageView::setRewriteProbe([this, throwFor, alsoHeld](const QString& html) {
            {
                const QMutexLocker lock(&m_startedLock);
                m_started.append(html);
            }
            if (html == kHeld || (!alsoHeld.isEmpty() && html == alsoHeld))
                m_gate.acquire();
            if (!throwFor.isEmpty() && html == throwFor)
                throw std::bad_alloc();
        });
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
        testsupport::endPageTest();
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

    // Words and figures in a table's cells stay whole, and a table wider than the view scrolls sideways; a
    // paragraph still wraps at the view's width.
    void wordsInCellsStayWhole()
    {
        PageView view;
        view.resize(400, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QString table = QStringLiteral("<table border=1><tr><th>Row");
        for (int month = 1; month <= 36; ++month)
            table += QStringLiteral("<th>M%1").arg(month);
        table += QStringLiteral("<tr><td>10x36") + QStringLiteral("<td>1,234.56").repeated(36) + "</table>";
        const QString paragraph = QStringLiteral("Payments fall due on the first day of each month. ").repeated(8);
        QVERIFY(shown(view, "<p>" + paragraph + "</p>" + table, page(QStringLiteral("/schedule"))));

        QStringList broken;
        int paragraphLines = 0;
        for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
            const QTextLayout* layout = block.layout();
            if (!block.text().startsWith(QStringLiteral("Payments"))) {
                if (!block.text().isEmpty() && layout->lineCount() != 1)
                    broken << block.text();
                continue;
            }
            paragraphLines = layout->lineCount();
            for (int line = 0; line < layout->lineCount(); ++line)
                QVERIFY(layout->lineAt(line).naturalTextWidth() <= view.viewport()->width());
        }
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(u'|')));
        QVERIFY(paragraphLines > 1);
        QVERIFY(view.horizontalScrollBar()->isVisible());
        QVERIFY(view.horizontalScrollBar()->maximum() > 0);
    }

    // On screen, steps numbered on after a command and a table's totals under its rows, as a browser shows them; a
    // number stands before its item's text, on the item's first line.
    void listNumbersAndTablePartsShowAsInABrowser()
    {
        PageView view;
        view.resize(500, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QString html = QStringLiteral(
            "<ol><li>Download</li><li>Unpack</li></ol><pre>tar xf loan.tgz</pre><ol start=\"3\"><li>Start the "
            "program and enter the amount, the rate and the term of the loan you want to compare</li></ol>"
            "<table border=1><caption>Payments</caption><thead><tr><th>Month<th>Paid</thead><tfoot><tr><td>Total"
            "<td>12,345.67</tfoot><tbody><tr><td>Jan<td>6,000.00<tr><td>Feb<td>6,345.67</tbody></table>");
        QVERIFY(shown(view, html, page(QStringLiteral("/steps"))));
        QStringList lines;
        for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next())
            lines << block.text().remove(QChar(0x2060));
        QCOMPARE(lines.join(u'|'),
                 QString::fromUtf16(u"Download|Unpack|tar xf loan.tgz|3.\u00A0Start the program and enter the amount, "
                                    u"the rate and the term of the loan you want to compare|Payments|Month|Paid|Jan|"
                                    u"6,000.00|Feb|6,345.67|Total|12,345.67|"));
        // The number and the first word on the item's first line, its text wrapped below.
        const QTextLayout* item = view.document()->findBlockByNumber(3).layout();
        QVERIFY(item->lineCount() > 1);
        QVERIFY(item->lineAt(0).textLength() > int(QStringLiteral("3.\u00A0Start").size()));
    }

    // On screen, a schedule grouped by year keeps each figure under its heading: the cells after the year's span
    // stand in their own columns, and the year stands in the middle of its rows.
    void rowSpansKeepFiguresUnderTheirHeadings()
    {
        PageView view;
        view.resize(500, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QString html = QStringLiteral(
            "<table border=1><tr><th>Year<th>Month<th>Payment<th>Balance"
            "<tr><td rowspan=3>2027<td>January<td>1,234.56<td>98,765.44"
            "<tr><td>February<td>1,234.57<td>97,530.87<tr><td>March<td>1,234.58<td>96,296.29</table>");
        QVERIFY(shown(view, html, page(QStringLiteral("/schedule"))));
        QTextCursor cursor(view.document());
        while (!cursor.currentTable() && cursor.movePosition(QTextCursor::NextBlock)) {
        }
        const QTextTable* table = cursor.currentTable();
        QVERIFY(table);
        QCOMPARE(table->columns(), 4);
        const auto text = [&](int row, int column) {
            const QTextTableCell cell = table->cellAt(row, column);
            QTextCursor inCell(view.document());
            inCell.setPosition(cell.firstPosition());
            inCell.setPosition(cell.lastPosition(), QTextCursor::KeepAnchor);
            return inCell.selectedText().remove(QChar(0x2060));
        };
        QCOMPARE(text(0, 2), QStringLiteral("Payment"));
        QCOMPARE(text(2, 2), QStringLiteral("1,234.57"));
        QCOMPARE(text(0, 3), QStringLiteral("Balance"));
        QCOMPARE(text(2, 3), QStringLiteral("97,530.87"));
        QCOMPARE(table->cellAt(3, 0).row(), 1);
        QCOMPARE(text(3, 0), QStringLiteral("2027"));
        // Centred in its rows, as a browser shows it.
        QCOMPARE(table->cellAt(1, 0).format().verticalAlignment(), QTextCharFormat::AlignMiddle);
    }

    // Plain text breaks a word longer than the view's width, as a browser shows a text page; the page after it keeps
    // its words whole again.
    void plainTextBreaksAWordLongerThanTheView()
    {
        PageView view;
        view.resize(400, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QString word = QStringLiteral("0123456789").repeated(90);
        m_server.setRoute(QStringLiteral("/long"),
                          ServerRoute{.headers = {{"Content-Type", "text/plain"}}, .body = word.toLatin1()});
        QSignalSpy complete(&view, &PageView::documentComplete);
        view.loadUrl(page(QStringLiteral("/long")));
        QVERIFY(complete.wait(testsupport::kReplyWaitMs));
        QCOMPARE(view.toPlainText(), word);
        QVERIFY(view.document()->begin().layout()->lineCount() > 1);
        QCOMPARE(view.horizontalScrollBar()->maximum(), 0);

        QVERIFY(shown(view, "<p>" + word + "</p>", page(QStringLiteral("/word"))));
        QCOMPARE(view.document()->begin().layout()->lineCount(), 1);
        QVERIFY(view.horizontalScrollBar()->maximum() > 0);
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
        QTest::newRow("one byte a second") << QStringLiteral("drip");
    }
    void failedLoadsLeaveThePageAlone()
    {
        QFETCH(QString, where);
        m_server.setRoute(QStringLiteral("/404"), ServerRoute{.status = 404, .body = "<p>missing</p>"});
        m_server.setRoute(QStringLiteral("/500"), ServerRoute{.status = 500, .body = "<p>broken</p>"});
        m_server.setRoute(QStringLiteral("/cut"), ServerRoute{.body = "<p>0123456789</p>", .closeAfterBodyBytes = 6});
        m_server.setRoute(QStringLiteral("/ok"), ServerRoute{.body = "<p>fine</p>"});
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
        // 4 MB, nearly all of it a picture inline.
        const QByteArray picture =
            "<img src=\"data:image/png;base64," + QByteArray(4 * 1024 * 1024 - 55, 'A') + "\">";
        m_server.setRoute(QStringLiteral("/full"),
                          ServerRoute{.body = "<p>full</p>" + picture + "<p>end</p>", .chunked = true});
        PageView view;
        QSignalSpy complete(&view, &PageView::documentComplete);
        view.loadUrl(page(QStringLiteral("/full")));
        QVERIFY(complete.wait(testsupport::kReplyWaitMs));
        QCOMPARE(view.toPlainText(), QStringLiteral("full\nend"));
    }

    // A reply past the page's ceiling shows its start, up to the ceiling, and an ellipsis, HTML or plain text; a
    // character the ceiling cuts in two is left out. The ceiling is lowered here to 19 bytes.
    void aPagePastTheCeilingShowsItsStart_data()
    {
        QTest::addColumn<ServerRoute>("route");
        QTest::addColumn<QString>("shown");
        // "<p>first</p><p>caf" is 18 bytes: the 19th is the first of the two of "\u00e9".
        const QByteArray html = "<p>first</p><p>caf\xc3\xa9 au lait</p>";
        const QByteArray text = "line one\nline two, and more";
        const testsupport::HeaderList plain = {{"Content-Type", "text/plain; charset=utf-8"}};
        QTest::newRow("HTML, announced")
            << ServerRoute{.body = html} << QStringLiteral(u"first\ncaf\n\u2026");
        QTest::newRow("HTML, chunked") << ServerRoute{.body = html, .chunked = true, .pieceSize = 4}
                                       << QStringLiteral(u"first\ncaf\n\u2026");
        QTest::newRow("plain text, announced")
            << ServerRoute{.headers = plain, .body = text} << QStringLiteral(u"line one\nline two, \u2026");
        QTest::newRow("plain text, no length")
            << ServerRoute{.headers = plain, .body = text, .length = ServerRoute::Length::Missing}
            << QStringLiteral(u"line one\nline two, \u2026");
    }
    void aPagePastTheCeilingShowsItsStart()
    {
        QFETCH(ServerRoute, route);
        QFETCH(QString, shown);
        m_server.setRoute(QStringLiteral("/long"), route);
        network::config().sizeLimit = [](qint64 requested) {
            return requested == network::kPageBodyBytes ? 19 : requested;
        };
        PageView view;
        QSignalSpy complete(&view, &PageView::documentComplete);
        view.loadUrl(page(QStringLiteral("/long")));
        QVERIFY(complete.wait(testsupport::kReplyWaitMs));
        QCOMPARE(view.toPlainText(), shown);
        QVERIFY(!view.isLoading());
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

    // A rewrite running when its view no longer wants its page (the view goes away as its window closes, shows
    // another page as when another article is chosen, or stops) is given up where it stands, its reading included,
    // and the rewriting thread is free again.
    void aRewriteNoViewWantsIsGivenUpWhereItStands_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("the view goes away") << QStringLiteral("delete");
        QTest::newRow("another page") << QStringLiteral("show");
        QTest::newRow("stop") << QStringLiteral("stop");
    }
    void aRewriteNoViewWantsIsGivenUpWhereItStands()
    {
        QFETCH(QString, how);
        // A page whose reading was long for its size: a drawing of groups nested 80,000 deep, up to the content bound.
        const QString costly = QStringLiteral("<p>top</p><svg>") + QStringLiteral("<g>").repeated(80000) +
                               QStringLiteral("x<p>END</p>");
        // Its rewrite is held until the view no longer wants it, so that however fast the machine, the page is not
        // read to its end before that; then it stops at the reading's first asks.
        countRewrites(QString(), costly);
        auto view = std::make_unique<PageView>();
        view->showHtml(costly, page(QStringLiteral("/costly")));
        QTRY_COMPARE(started().size(), 1);
        const int givenUp = PageView::rewritesGivenUp();
        if (how == QLatin1String("delete"))
            view.reset();
        else if (how == QLatin1String("show"))
            view->showHtml(QStringLiteral("<p>next</p>"), page(QStringLiteral("/next")));
        else
            view->stop();
        m_gate.release();
        QTRY_VERIFY_WITH_TIMEOUT(!PageView::rewriteRunning(), testsupport::kReplyWaitMs);
        QCOMPARE(PageView::rewritesGivenUp(), givenUp + 1);
        if (how == QLatin1String("show"))
            QTRY_COMPARE_WITH_TIMEOUT(view->toPlainText(), QStringLiteral("next"), testsupport::kReplyWaitMs);
        else if (view)
            QCOMPARE(view->toPlainText(), QString());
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

    // A download link made of a picture alone keeps its link, its words the picture's alt text, where the view draws
    // no picture: the words are the link's anchor on screen, and no picture is asked for.
    void aLinkMadeOfAPictureLinksItsAltText()
    {
        m_server.setRoute(QStringLiteral("/download.png"), ServerRoute{.body = "x"});
        PageView view;
        view.resize(500, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(shown(view,
                      QStringLiteral("<p>Version 2.9.3 is out.</p><p><a href=\"/download/2.9.3\"><img "
                                     "src=\"/download.png\" alt=\"Download version 2.9.3\"></a></p>"),
                      page(QStringLiteral("/news"))));
        QStringList lines;
        for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next())
            lines << block.text();
        QCOMPARE(lines.join(u'|'), QStringLiteral("Version 2.9.3 is out.|Download version 2.9.3"));
        const QTextBlock link = view.document()->lastBlock();
        QTextCursor middle(link);
        middle.setPosition(link.position() + 5);
        const QPoint at = view.cursorRect(middle).center();
        QCOMPARE(view.anchorAt(at), QStringLiteral("/download/2.9.3"));
        QTest::qWait(50);
        QCOMPARE(m_server.requests().size(), 0);
    }

    // The keys that take a browser to a page's start and end do so here, with Ctrl as without it (Home and End alone
    // are Qt's own, as a guard).
    void keysTakeThePageToItsStartAndEnd_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("toEnd");
        QTest::newRow("Ctrl+End") << int(Qt::Key_End) << int(Qt::ControlModifier) << true;
        QTest::newRow("Ctrl+Home") << int(Qt::Key_Home) << int(Qt::ControlModifier) << false;
        QTest::newRow("End") << int(Qt::Key_End) << int(Qt::NoModifier) << true;
        QTest::newRow("Home") << int(Qt::Key_Home) << int(Qt::NoModifier) << false;
    }
    void keysTakeThePageToItsStartAndEnd()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, toEnd);
        PageView view;
        view.resize(400, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(shown(view, QStringLiteral("<p>Note</p>").repeated(200), page(QStringLiteral("/notes"))));
        QScrollBar* bar = view.verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum() / 2);
        QTest::keyClick(&view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(bar->value(), toEnd ? bar->maximum() : 0);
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
