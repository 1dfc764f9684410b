#pragma once
// What the page view's tests share: the text a page shows whole, every core kept busy, a page shown and waited for,
// and the end of a test that leaves no rewrite running and no seam set for the next.

#include "support/TestHttpsServer.h"
#include "support/TimeLimits.h"

#include <QByteArray>
#include <QFont>
#include <QObject>
#include <QString>
#include <QUrl>

#include <atomic>
#include <thread>
#include <vector>

class PageView;

namespace testsupport {

// Every core busy with other work for as long as it lives.
class BusyCores {
public:
    BusyCores();
    ~BusyCores();
    BusyCores(const BusyCores&) = delete;
    BusyCores& operator=(const BusyCores&) = delete;

private:
    std::atomic<bool> m_stop{false};
    std::atomic<unsigned long long> m_sink{0};
    std::vector<std::thread> m_threads;
};

// The text a page shows when nothing of it is cut but what the rewriter's own bounds cut.
QString wholeText(const QString& html, const QFont& font);

// 60 short paragraphs, "Note 1" to "Note 60", and three screenshots inline: 900 KB in all.
QByteArray pageWithScreenshots();
// The text of those paragraphs, one a line: "Note 1" to "Note count".
QString notes(int count);

// Shows html and waits until it is on the page.
[[nodiscard]] bool shown(PageView& view, const QString& html, const QUrl& url, int wait = kReplyWaitMs);

// After a test: waits for a rewrite still running to end, and takes back the seams a test may have set (the rewrite
// probe, the layout budget, the clock of the measuring thread).
void endPageTest();

// Tests of pages served by the local HTTPS test server: each starts from the fixture's state, and leaves no rewrite
// running and no seam set for the next.
class PageServerTest : public QObject {
    Q_OBJECT

protected:
    TestHttpsServer m_server;

    QUrl page(const QString& path) const;

private slots:
    void initTestCase();
    void init();
    void cleanup();
};

} // namespace testsupport
