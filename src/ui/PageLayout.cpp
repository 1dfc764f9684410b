#include "ui/PageLayout.h"

#include "texts/Texts.h"

#include <QAbstractTextDocumentLayout>
#include <QMutex>
#include <QScopeGuard>
#include <QVariant>
#include <QWaitCondition>

#include <algorithm>
#include <cmath>
#include <ctime>

namespace pagelayout {
namespace {

// A cut aims this far under the budget, so that the layout after it fits rather than passing the budget by a little.
constexpr double kAim = 0.8;

qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000 * 1000 * 1000 + now.tv_nsec;
}

// Layouts being measured, and whether measuring has stopped for good.
QMutex g_gateLock;
QWaitCondition g_measured;
int g_measuring = 0;
bool g_stopped = false;

bool beginMeasuring()
{
    const QMutexLocker lock(&g_gateLock);
    if (g_stopped)
        return false;
    ++g_measuring;
    return true;
}

void endMeasuring()
{
    const QMutexLocker lock(&g_gateLock);
    --g_measuring;
    g_measured.wakeAll();
}

enum class Kind { Html, PlainText };

qint64 costNs(const QString& page, Kind kind, const Settings& settings)
{
    // A font of its own: one shared with a font of the window thread would hand its loaded fonts back and forth.
    QFont font;
    font.fromString(settings.font.toString());
    // The fonts this thread loaded for an earlier page go: the window thread has not loaded them either when it shows
    // this page for the first time, and loading them is part of what the layout costs.
    QFont::cleanup();
    const qint64 start = threadCpuNs();
    {
        PageDocument document;
        document.setDefaultFont(font);
        document.setDocumentMargin(settings.documentMargin);
        document.setDefaultTextOption(settings.textOption);
        if (kind == Kind::Html)
            document.setHtml(page);
        else
            document.setPlainText(page);
        document.setTextWidth(settings.width);
        // The layout is lazy: asking for the whole document's size lays all of it out.
        document.documentLayout()->documentSize();
    }
    const qint64 cost = threadCpuNs() - start;
    // And what it loaded goes now, rather than stay held by this thread until it ends.
    QFont::cleanup();
    return cost;
}

// The page that write(allowance, &kept) gives, with allowance of it kept at most, cut until its layout fits.
std::optional<QString> cutToFit(const std::function<QString(qsizetype allowance, qsizetype* kept)>& write, Kind kind,
                                const Settings& settings, qint64 budgetNs, const std::function<bool()>& stop)
{
    qsizetype kept = 0;
    QString page = write(htmlsanitiser::kWholePage, &kept);
    qsizetype keptBefore = 0; // by the layout tried before, which did not fit either
    qint64 costBefore = 0;
    for (int trial = 1;; ++trial) {
        if ((stop && stop()) || !beginMeasuring())
            return std::nullopt;
        qint64 cost = 0;
        {
            const auto measured = qScopeGuard(&endMeasuring);
            cost = costNs(page, kind, settings);
        }
        if (cost <= budgetNs || kept == 0)
            return page;
        if (trial == kMaxTrials)
            return write(0, &kept);
        const double share = double(budgetNs) / double(cost) * kAim;
        qsizetype allowance = std::min<qsizetype>(kept / 2, qsizetype(double(kept) * share));
        // A cut that took much less off the cost than off the page met a cost held early in the page (the fonts of
        // many scripts, say, each looked for once): the next cut goes much deeper.
        if (keptBefore > 0 && double(costBefore - cost) / double(costBefore) <
                                  0.5 * double(keptBefore - kept) / double(keptBefore))
            allowance = std::min({allowance, qsizetype(double(kept) * share * share), qsizetype(std::sqrt(kept))});
        if (kept > 1)
            allowance = std::max<qsizetype>(allowance, 1); // the start of the page rather than nothing, if it fits
        keptBefore = kept;
        costBefore = cost;
        page = write(allowance, &kept);
    }
}

} // namespace

QVariant PageDocument::loadResource(int, const QUrl&)
{
    return QVariant();
}

qint64 layoutCostNs(const QString& page, const Settings& settings)
{
    return costNs(page, Kind::Html, settings);
}

std::optional<QString> boundedPage(QStringView html, const htmlsanitiser::Fonts* fonts, const Settings& settings,
                                   qint64 budgetNs, const std::function<bool()>& stop)
{
    const htmlsanitiser::Parsed parsed(html);
    const auto write = [&](qsizetype allowance, qsizetype* kept) { return parsed.write(fonts, allowance, kept); };
    return cutToFit(write, Kind::Html, settings, budgetNs, stop);
}

std::optional<QString> boundedPlainText(const QString& text, const Settings& settings, qint64 budgetNs,
                                        const std::function<bool()>& stop)
{
    const auto write = [&text](qsizetype allowance, qsizetype* kept) {
        const qsizetype length = texts::wholeCharactersLength(text, allowance);
        *kept = length;
        return text.left(length);
    };
    return cutToFit(write, Kind::PlainText, settings, budgetNs, stop);
}

void stopMeasuring(bool waitForRunning)
{
    QMutexLocker lock(&g_gateLock);
    g_stopped = true;
    while (waitForRunning && g_measuring > 0)
        g_measured.wait(&g_gateLock);
}

} // namespace pagelayout
