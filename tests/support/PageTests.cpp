/*
 * Helpers the page view tests share: fixed pages and texts, a load that keeps every core busy, a
 * show-and-wait, and a teardown that waits out a running rewrite before clearing the seams.
 * PageServerTest ties these to the test server through its per-test slots.
 */
#include "support/PageTests.h"

#include "network/HtmlSanitiser.h"
#include "network/Network.h"
#include "platform/FontCoverage.h"
#include "support/Fixture.h"
#include "support/PageCost.h"
#include "ui/PageLayout.h"
#include "ui/PageView.h"

#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QThread>

namespace testsupport {

QByteArray pageWithScreenshots()
{
    const QByteArray screenshot = "<img src=\"data:image/png;base64," + QByteArray(300 * 1024, 'A') + "\">";
    QByteArray html = "<html><body>";
    for (int i = 1; i <= 60; ++i)
        html += "<p>" + (i % 20 == 10 ? screenshot : QByteArray()) + "Note " + QByteArray::number(i) + "</p>";
    return html + "</body></html>";
}

QString notes(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("Note %1").arg(i);
    return lines.join(u'\n');
}

BusyCores::BusyCores()
{
    for (int i = 0; i < QThread::idealThreadCount(); ++i)
        m_threads.emplace_back([this] {
            unsigned long long spin = 0;
            while (!m_stop.load(std::memory_order_relaxed))
                spin = spin * 6364136223846793005ULL + 1;
            // Storing spin keeps the loop's result in use; the flag is read relaxed, since only
            // its eventual change matters.
            m_sink += spin;
        });
}

BusyCores::~BusyCores()
{
    m_stop = true;
    for (std::thread& thread : m_threads)
        thread.join();
}

QString wholeText(const QString& html, const QFont& font)
{
    QTextDocument document;
    document.setHtml(htmlsanitiser::sanitise(html, &platform::FontCoverage::of(font)));
    return document.toPlainText();
}

bool shown(PageView& view, const QString& html, const QUrl& url, int wait)
{
    QSignalSpy complete(&view, &PageView::documentComplete);
    view.showHtml(html, url);
    // The spy exists before showHtml, so a completion emitted during the call is counted without
    // waiting.
    return !complete.isEmpty() || complete.wait(wait);
}

void endPageTest()
{
    if (PageView::rewriteRunning()) {
        const PageView view;
        QTRY_VERIFY_WITH_TIMEOUT(!PageView::rewriteRunning(), pageWaitMs(rewriteWork(pagelayout::kBudget), view));
    }
    // Seams are cleared only after the wait, so a rewrite still running never sees them change
    // midway.
    PageView::setRewriteProbe(nullptr);
    PageView::setLayoutBudget(0);
    pagelayout::setClock(nullptr);
}

QUrl PageServerTest::page(const QString& path) const
{
    return network::serverUrl(path);
}

void PageServerTest::initTestCase()
{
    QVERIFY(m_server.isListening());
}

void PageServerTest::init()
{
    resetFixture();
    m_server.reset();
}

void PageServerTest::cleanup()
{
    endPageTest();
}

} // namespace testsupport
