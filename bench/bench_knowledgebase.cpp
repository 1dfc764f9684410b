// The knowledge-base window, offscreen: a list reply of 10,000 articles turned into rows and painted, and an
// article of 256 KB of HTML decoded from Base64 and shown in the viewer.
#include "app/Main.h"
#include "network/NetResult.h"
#include "network/Network.h"
#include "ui/PageView.h"
#include "support/Dlg_Tickets.h"
#include "ui/Pictures.h"

#include <benchmark/benchmark.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QTableView>

#include <memory>

namespace {

Dlg_Tickets* g_window = nullptr;

// A successful 200 reply with a UTF-8 text body, handed straight to the window's handlers so no
// network is involved.
network::Result reply(const QByteArray& body)
{
    network::Result result;
    result.failure = network::Failure::None;
    result.status = 200;
    result.headers = {{"Content-Type", "text/plain; charset=utf-8"}};
    result.body = body;
    return result;
}

network::Result listOf(int count)
{
    QByteArray body;
    // One line per article with five tab-separated fields, the second empty; for i = 7 it reads
    // "7", "", "1", the title, "1".
    for (int i = 0; i < count; ++i)
        body += QByteArray::number(i) + "\t\t" + QByteArray::number(i % 6) + "\tHow to use feature number "
                + QByteArray::number(i) + " of the loan window\t" + QByteArray::number(i % 3) + "\n";
    return reply(body);
}

network::Result articleOf(qsizetype htmlBytes)
{
    QByteArray html = "<html><body><h1>Article</h1>";
    const QByteArray paragraph = "<p>The schedule lists every payment with its date, principal, interest and "
                                 "remaining balance; <b>bold</b> and <i>italic</i> words.</p>\n";
    // 14 is the length of "</body></html>", so the finished page never grows past htmlBytes.
    while (html.size() + paragraph.size() + 14 < htmlBytes)
        html += paragraph;
    html += "</body></html>";
    // Base64 adds about a third, so the 256 KB page arrives as roughly 350 KB of text.
    return reply("17\t\t3\tArticle\t" + html.toBase64() + "\n");
}

void BM_ListOf10000Articles(benchmark::State& state)
{
    const network::Result result = listOf(10000);
    QTableView* list = g_window->LB_KnowledgeBase();
    for (auto _ : state) {
        // Emptying the list and letting its events run is left out of the timing, so each timed
        // pass fills an empty list.
        state.PauseTiming();
        list->model()->removeRows(0, list->model()->rowCount());
        QApplication::processEvents();
        state.ResumeTiming();
        g_window->KnowledgeBase_List_ContentReceived(result);
        // repaint paints at once rather than queuing an update, so the painting of the rows is
        // part of the time.
        g_window->repaint();
    }
    // Checked once after all passes, since each pass fills the list again.
    if (list->model()->rowCount() != 10000)
        state.SkipWithError("the list does not hold 10,000 rows");
}
BENCHMARK(BM_ListOf10000Articles)->Unit(benchmark::kMillisecond);

void BM_ArticleOf256KB(benchmark::State& state)
{
    const network::Result result = articleOf(256 * 1024);
    for (auto _ : state) {
        g_window->KnowledgeBase_Entry_ContentReceived(result);
        g_window->repaint();
    }
    // The h1 heading comes first in the page, so its plain text starts with "Article" once the
    // article is decoded and shown.
    if (!g_window->HTMLViewer_Ticket()->toPlainText().startsWith(QStringLiteral("Article")))
        state.SkipWithError("the article is not shown");
}
BENCHMARK(BM_ArticleOf256KB)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // An existing QT_QPA_PLATFORM setting is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString resources =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../Vimbrel Resources"));
    if (QDir(resources).exists())
        pictures::setFolder(resources);
    // The window's own list request goes nowhere.
    network::config().serverBase = QUrl(QStringLiteral("https://127.0.0.1:1"));
    std::unique_ptr<Main> application(App_Bootstrap());
    // Shown and given one round of events so that the window is laid out before any benchmark
    // runs.
    g_window = Dlg_Tickets::ImplicitInstance();
    g_window->show();
    QApplication::processEvents();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_window->hide();
    delete g_window;
    return 0;
}
