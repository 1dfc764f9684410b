// A version-history page as large as the content bound reads, from the local HTTPS test server shown in a
// version-history window, offscreen: from the request to the page drawn.
// Run: build-release/bench/bench_pages
#include "app/Main.h"
#include "network/Network.h"
#include "network/PageContent.h"
#include "ui/PageView.h"
#include "support/TestHttpsServer.h"
#include "updates/Dlg_VersionHistory.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <memory>

namespace {

testsupport::TestHttpsServer* g_server = nullptr;
Dlg_VersionHistory* g_window = nullptr;

// Version notes up to the content bound, the most of a page that is read.
QByteArray largestPage()
{
    QByteArray html = "<html><head><meta charset=\"utf-8\"></head><body>";
    for (int i = 0; html.size() < pagecontent::kMaxContent - 1000; ++i) {
        html += "<h2>Version 2." + QByteArray::number(i / 10) + "." + QByteArray::number(i % 10) + "</h2><ul>";
        for (int j = 0; j < 5; ++j)
            html += "<li>Fixed the rounding of the last payment in schedule " + QByteArray::number(j)
                    + " and made the export of long loans faster for everyone.</li>";
        html += "</ul>";
    }
    return html + "</body></html>";
}

void BM_ShowLargestVersionHistory(benchmark::State& state)
{
    PageView* view = g_window->HTML_Viewer();
    for (auto _ : state) {
        QEventLoop loop;
        bool shown = false;
        const auto connection = QObject::connect(view, &PageView::documentComplete, &loop, [&] {
            view->viewport()->repaint();
            shown = true;
            loop.quit();
        });
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        g_window->Event_Activated();
        loop.exec();
        QObject::disconnect(connection);
        if (!shown)
            state.SkipWithError("the page was not shown");
    }
}
BENCHMARK(BM_ShowLargestVersionHistory)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::unique_ptr<Main> application(App_Bootstrap());
    application->Prefs_AppVersion = QStringLiteral("2.9.2");
    testsupport::TestHttpsServer server;
    g_server = &server;
    server.use();
    server.setRoute(QStringLiteral("/store/getnews.php"),
                    testsupport::ServerRoute{.headers = {{"Content-Type", "text/html; charset=utf-8"}},
                                             .body = largestPage()});
    g_window = new Dlg_VersionHistory(QStringLiteral("What's new?"), QStringLiteral("2"), QString(),
                                      QStringLiteral("2.9.2"));
    g_window->show();
    QApplication::processEvents();
    g_window->HTML_Viewer()->stop(); // the benchmark asks for the page itself

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete g_window;
    return 0;
}
