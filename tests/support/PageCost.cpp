/*
 * Measures page costs in units of one layout of the view's yardstick and derives waits from them;
 * most measures keep the least of several runs, which discards runs slowed by other work.
 */
#include "support/PageCost.h"

#include "network/HtmlSanitiser.h"
#include "platform/FontCoverage.h"
#include "support/TimeLimits.h"
#include "ui/PageView.h"

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <limits>
#include <memory>

namespace testsupport {

double yardstickMs(const PageView& view, int layouts)
{
    qint64 least = std::numeric_limits<qint64>::max();
    for (int i = 0; i < layouts; ++i)
        least = std::min(least, pagelayout::yardstickCostNs(view.layoutSettings()));
    return double(least) / 1e6;
}

double layoutYardsticks(const QString& text, bool plain, const PageView& view, int rounds)
{
    const htmlsanitiser::Fonts* fonts = &platform::FontCoverage::of(view.font());
    const QString page = plain ? PageView::boundedPlainText(text) : htmlsanitiser::sanitise(text, fonts);
    const pagelayout::Settings settings = view.layoutSettings();
    qint64 leastPage = std::numeric_limits<qint64>::max();
    qint64 leastYardstick = std::numeric_limits<qint64>::max();
    // A QThread, as the view's rewriting threads are: a layout starts timers.
    const std::unique_ptr<QThread> thread(QThread::create([&] {
        for (int i = 0; i < rounds; ++i) {
            leastYardstick = std::min(leastYardstick, pagelayout::yardstickCostNs(settings));
            leastPage = std::min(leastPage, pagelayout::layoutCostNs(page, settings, fonts, plain));
        }
    }));
    thread->start();
    thread->wait();
    return double(leastPage) / double(leastYardstick);
}

double parseYardsticks(const QString& html, const PageView& view)
{
    QElapsedTimer clock;
    clock.start();
    htmlsanitiser::sanitise(html);
    // One parse, timed once, divided by a single yardstick layout, so this ratio is noisier than
    // layoutYardsticks.
    return double(clock.nsecsElapsed()) / 1e6 / yardstickMs(view, 1);
}

double rewriteWork(double cost, double budget)
{
    // Example: cost 2 with budget 5 gives 6 + 16 + 10 = 32; cost 10 gives 30 + 40 + 10 = 80, the
    // budget capping the second term.
    return 3 * cost + 8 * std::min(cost, budget) + 10;
}

int pageWaitMs(double work, const PageView& view)
{
    // One layout of the yardstick: the wait is many times longer than the work in any case.
    return kReplyWaitMs + int(20 * work * yardstickMs(view, 1));
}

} // namespace testsupport
