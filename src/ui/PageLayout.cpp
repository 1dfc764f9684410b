#include "ui/PageLayout.h"

#include "texts/Texts.h"

#include <QAbstractTextDocumentLayout>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QtMath>
#include <QMutex>
#include <QScopeGuard>
#include <QVariant>
#include <QWaitCondition>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <vector>

namespace pagelayout {
namespace {

// A cut aims this far under the budget, so that the layout after it fits rather than passing the budget by a little
// (when the layouts left pay for the second look that a cut so dear needs).
constexpr double kAim = 0.9;
// A part of a page cut may cost this share of the budget: a page that must be cut is a dear one, and a machine busy
// with other work makes some pages dearer than others (a page of characters that fontconfig looks for far, say,
// less than the yardstick), so a cut keeps some of the budget in hand. A whole page may cost all of it.
constexpr double kCutRoom = 0.85;
// A page cut to within 1/kCloseEnough of the smallest part found not to fit is as much as fits.
constexpr qsizetype kCloseEnough = 20;
// A page whose layout costs up to a quarter of the budget passes on one look; a part that costs more than that is
// seen twice before it is shown.
constexpr double kProbeDear = 4;
// A page foretold to cost more than this many budgets is cut without its whole layout; a part or a whole whose layout
// cost more than kClearlyOver budgets is not laid out again. The foretelling is a line through two parts, and an
// honest page that meets another script's fonts between them is foretold some times what it costs: only a page
// foretold far over is cut unseen.
constexpr double kFarOver = 4;
constexpr double kClearlyOver = 3;
// The parts laid out to foretell the whole: each kProbeGrowth times the one before, up to a kProbeGrowth-th of the
// page, none smaller than kLeastProbe (of the rewriter's units of content), at most kMostProbes.
constexpr qsizetype kProbeGrowth = 4;
constexpr qsizetype kLeastProbe = 256;
constexpr std::size_t kMostProbes = 3;
// A part foretold to cost up to this many budgets is laid out before a page foretold far over is cut unseen.
constexpr double kNextPart = 1.5;
// A page's layouts cost this many budgets at most in all, so that even a page whose every part is dear shows within
// a few seconds: no layout is begun that would be expected to pass it (a second look at a part costs what its first
// did, a cut what it aims at). Then the largest part seen to fit is shown, or the ellipsis alone.
constexpr double kMostSpent = 5;

qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000 * 1000 * 1000 + now.tv_nsec;
}

// What the measuring thread's clock reads, for tests.
QMutex g_clockLock;
std::function<qint64(const Layout& measured, qsizetype total)> g_clock;

// The time a layout is taken to have cost: its processor time, unless a test's clock reads otherwise.
qint64 clocked(const Layout& measured, qsizetype total)
{
    const QMutexLocker lock(&g_clockLock);
    return g_clock ? g_clock(measured, total) : measured.costNs;
}

// What the last page cost, for benchmarks, and whether it holds the page.
QMutex g_lastLock;
Measured g_last;
bool g_keepPage = false;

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

// Where the screenful of the page with the most pictures starts: the window paints what it shows, and a picture costs
// its painting far more than a letter does. The first screenful where the page has no picture.
qreal densestScreen(const QTextDocument& document, const htmlsanitiser::Fonts* fonts, qreal height)
{
    struct Block {
        qreal top;
        int pictures;
    };
    std::vector<Block> blocks;
    if (fonts) {
        QAbstractTextDocumentLayout* layout = document.documentLayout();
        QHash<char32_t, bool> known; // the fonts are asked once for each character
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            int pictures = 0;
            const QString text = block.text();
            for (qsizetype i = 0; i < text.size(); ++i) {
                char32_t c = text[i].unicode();
                if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                    c = QChar::surrogateToUcs4(char16_t(c), text[++i].unicode());
                auto found = known.constFind(c);
                if (found == known.cend())
                    found = known.insert(c, fonts->drawn(c, false).picture);
                pictures += *found ? 1 : 0;
            }
            if (pictures > 0) {
                blocks.push_back({layout->blockBoundingRect(block).top(), pictures});
            }
        }
    }
    std::sort(blocks.begin(), blocks.end(), [](const Block& a, const Block& b) { return a.top < b.top; });
    // Blocks are sorted by their tops; a screenful starting at a block's top holds every block from it on that starts
    // above its end (a table's cells side by side start alike).
    qreal densest = 0;
    int most = 0;
    int held = 0;
    std::size_t end = 0;
    for (std::size_t first = 0; first < blocks.size(); ++first) {
        const qreal top = blocks[first].top;
        while (end < blocks.size() && blocks[end].top < top + height)
            held += blocks[end++].pictures;
        if (held > most) {
            most = held;
            densest = top;
        }
        held -= blocks[first].pictures;
    }
    return densest;
}

// What laying page out and painting its busiest screenful cost this thread, in nanoseconds.
qint64 costNs(const QString& page, Kind kind, const Settings& settings, const htmlsanitiser::Fonts* fonts)
{
    // A font of its own: one shared with a font of the window thread would hand its loaded fonts back and forth.
    QFont font;
    font.fromString(settings.font.toString());
    // The fonts this thread loaded for an earlier page go: the window thread has not loaded them either when it shows
    // this page for the first time, and loading them is part of what the layout costs.
    QFont::cleanup();
    qint64 start = threadCpuNs();
    qint64 cost = 0;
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
        // And the window paints each screenful it shows, so the costliest of them is painted as well. Finding it is
        // this measure's own work, which the window does not do: it is not counted.
        cost += threadCpuNs() - start;
        const qreal height = std::max<qreal>(settings.height, 1);
        const qreal top = densestScreen(document, fonts, height);
        start = threadCpuNs();
        QImage screen(std::max(1, qCeil(settings.width)), qCeil(height), QImage::Format_ARGB32_Premultiplied);
        screen.fill(Qt::white);
        QPainter painter(&screen);
        painter.translate(0, -top);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(0, top, settings.width, height);
        document.documentLayout()->draw(&painter, context);
    }
    // The document is freed within the measure, as the window frees the page it showed before.
    cost += threadCpuNs() - start;
    // And what it loaded goes now, rather than stay held by this thread until it ends.
    QFont::cleanup();
    return cost;
}

// Ordinary version notes, as the server sends them: headings, lists of changes and a link, in the view's own font.
QString referenceHtml()
{
    QString html = QStringLiteral("<html><body>");
    for (int version = 0; html.size() < kReferenceChars; ++version) {
        html += QStringLiteral("<h2>Version 3.%1</h2><p>This release brings the changes below. Read the "
                               "<a href=\"https://example.com/notes\">full notes</a> for more.</p><ul>")
                    .arg(version);
        for (int change = 0; change < 6; ++change)
            html += QStringLiteral("<li>Fixed the rounding of the last payment of schedule %1, and made the <b>export"
                                   "</b> of long loans faster.</li>")
                        .arg(change);
        html += QStringLiteral("</ul>");
    }
    return html + QStringLiteral("</body></html>");
}

// The yardstick a page is judged by, measured on the same thread as the page: first with the page's first layout,
// and again before each second look. A busy moment only ever makes a layout dearer, so the least of its costs is the
// one that tells what it costs.
class Yardstick {
public:
    explicit Yardstick(const Settings& settings) : m_settings(settings) {}

    // Measures the yardstick now; answers what that cost, in nanoseconds.
    qint64 measure()
    {
        static const QString html = referenceHtml();
        const qint64 cost = clocked(Layout{true, 0, costNs(html, Kind::Html, m_settings, nullptr)}, 0);
        m_least = m_least < 0 ? cost : std::min(m_least, cost);
        return cost;
    }
    qint64 least() const { return std::max<qint64>(m_least, 1); }

private:
    const Settings& m_settings;
    qint64 m_least = -1;
};

// A part of the page laid out: how much of it was kept, the least of what its layouts cost and how many there were.
struct Part {
    qsizetype kept = 0;
    qint64 cost = 0;
    int looks = 0;
    QString page;
};

// The cost foretold for the whole page (total kept) from the parts laid out, on the line through the last two (so
// that what a layout costs whatever its length, the fonts it loads, is not multiplied), or in proportion to one.
double foretell(const std::vector<Part>& probes, qsizetype total)
{
    const Part& last = probes.back();
    const double proportional = double(last.cost) * double(total) / double(std::max<qsizetype>(last.kept, 1));
    if (probes.size() < 2)
        return proportional;
    const Part& before = probes[probes.size() - 2];
    if (last.kept <= before.kept)
        return proportional;
    const double slope = double(last.cost - before.cost) / double(last.kept - before.kept);
    return std::max(double(last.cost), double(last.cost) + slope * double(total - last.kept));
}

// The page that write(allowance, &kept) gives, with allowance of it kept at most, cut until its layout fits: the whole
// page when it does, else as much of it as fits, found by a few layouts.
std::optional<QString> cutToFit(const std::function<QString(qsizetype allowance, qsizetype* kept)>& write, Kind kind,
                                const Settings& settings, const htmlsanitiser::Fonts* fonts, double budget,
                                const std::function<bool()>& stop)
{
    qsizetype total = 0;
    QString whole = write(htmlsanitiser::kWholePage, &total);
    Yardstick yardstick(settings);
    qint64 spent = 0;       // by every layout, the yardstick's included
    qint64 spentOnPage = 0; // by the page's layouts
    int layouts = 0;
    std::vector<Layout> steps;
    bool measuredYardstick = false;
    const auto limit = [&] { return budget * double(yardstick.least()); };
    // A part that costs a quarter of the budget, or was seen on a second look to cost at most most.
    const auto seenToFit = [&](const Part& part, double most) {
        return double(part.cost) <= most && (part.looks >= 2 || double(part.cost) <= limit() / kProbeDear);
    };
    // Whether a layout expected to cost expected still keeps the page's layouts within kMostSpent budgets.
    const auto affords = [&](double expected) { return double(spentOnPage) + expected <= kMostSpent * limit(); };
    // Whether a second look at part, after a first look over a quarter of the budget, is both worth it and affordable.
    const auto worthAnotherLook = [&](const Part& part) {
        return double(part.cost) <= kClearlyOver * limit() && affords(double(part.cost));
    };
    // One layout of part (after the yardstick's, when withYardstick or before the first); nothing when measuring
    // stops or the page is no longer wanted.
    const auto measure = [&](const Part& part, bool withYardstick) -> std::optional<qint64> {
        if ((stop && stop()) || !beginMeasuring())
            return std::nullopt;
        const auto measured = qScopeGuard(&endMeasuring);
        // Three times before the first layout, so that no page passes on one look against a yardstick that read a busy
        // moment alone, and none is cut against one that did.
        const int samples = measuredYardstick ? (withYardstick ? 1 : 0) : 3;
        for (int i = 0; i < samples; ++i) {
            const qint64 cost = yardstick.measure();
            spent += cost;
            steps.push_back(Layout{true, 0, cost});
        }
        measuredYardstick = true;
        const qint64 cost = clocked(Layout{false, part.kept, costNs(part.page, kind, settings, fonts)}, total);
        steps.push_back(Layout{false, part.kept, cost});
        spent += cost;
        spentOnPage += cost;
        ++layouts;
        return cost;
    };
    // The first look at part.
    const auto firstLook = [&](Part& part) {
        const std::optional<qint64> cost = measure(part, false);
        if (!cost)
            return false;
        part.cost = *cost;
        part.looks = 1;
        return true;
    };
    // Another look at part, after the yardstick's: its least cost.
    const auto lookAgain = [&](Part& part) {
        const std::optional<qint64> cost = measure(part, true);
        if (!cost)
            return false;
        part.cost = std::min(part.cost, *cost);
        ++part.looks;
        return true;
    };
    const auto done = [&](QString page, qint64 cost) {
        const QMutexLocker lock(&g_lastLock);
        g_last = Measured{cost, yardstick.least(), spent, layouts, total, steps, g_keepPage ? page : QString()};
        return std::optional<QString>(std::move(page));
    };

    // Parts of the page first, each four times the one before, while they are cheap: a page that will be cut is found
    // out from a part of it, before its whole layout is paid for.
    std::vector<Part> probes;
    double foretold = -1; // the whole page's cost, when a part told it is far over the budget
    {
        std::vector<qsizetype> parts;
        for (qsizetype part = total / kProbeGrowth; part >= kLeastProbe && parts.size() < kMostProbes;
             part /= kProbeGrowth)
            parts.insert(parts.begin(), part);
        for (std::size_t i = 0; i < parts.size(); ++i) {
            Part part;
            part.page = write(parts[i], &part.kept);
            if (!firstLook(part))
                return std::nullopt;
            probes.push_back(std::move(part));
            // A part over the budget by itself, on a second look too (unless it was clearly over): the whole is over.
            if (double(probes.back().cost) > limit()) {
                if (probes.back().looks < 2 && worthAnotherLook(probes.back()) && !lookAgain(probes.back()))
                    return std::nullopt;
                if (double(probes.back().cost) > limit()) {
                    foretold = std::max(foretell(probes, total), double(probes.back().cost));
                    break;
                }
            }
            // The whole foretold near the budget or under: it is laid out next.
            if (foretell(probes, total) <= kFarOver * limit())
                break;
            // Far over, told by one part (which bears alone what any layout costs, the fonts it loads), or by a part
            // too cheap to tell it surely: a larger part.
            if (probes.size() < 2 || double(probes.back().cost) <= limit() / (2 * kProbeDear))
                continue;
            // Far over, told by two parts: the next part first, when it is foretold to cost not much more than the
            // budget. The fonts of the scripts that the second part met and the first did not are told as a slope;
            // the next part, which meets few new ones, tells it anew (and one that fits is where a cut starts).
            if (i + 1 < parts.size() && foretell(probes, parts[i + 1]) <= kNextPart * limit())
                continue;
            // Far over on one look: a second, the yardstick measured again, before the page is cut unseen.
            if (affords(double(probes.back().cost)) && !lookAgain(probes.back()))
                return std::nullopt;
            const double whole = foretell(probes, total);
            if (whole > kFarOver * limit()) {
                foretold = whole;
                break;
            }
        }
    }

    std::vector<Part> parts; // measured, each with its least cost
    for (Part& probe : probes)
        parts.push_back(std::move(probe));
    if (foretold < 0) {
        Part all{total, 0, 0, whole};
        const std::optional<qint64> cost = measure(all, false);
        if (!cost)
            return std::nullopt;
        all.cost = *cost;
        all.looks = 1;
        // A page that costs a quarter of the budget passes on one look; one that costs more passes or is cut only on a
        // second, the yardstick measured again: the page's least cost against the yardstick's least. (One that cost
        // many times the budget on its first look is not laid out whole again, nor one whose second look would leave
        // nothing to cut it with.)
        if (double(all.cost) > limit() / kProbeDear && worthAnotherLook(all) && !lookAgain(all))
            return std::nullopt;
        if (seenToFit(all, limit()))
            return done(std::move(all.page), all.cost);
        if (double(all.cost) > limit())
            all.page.clear();
        parts.push_back(std::move(all));
    } else {
        parts.push_back(Part{total, qint64(foretold), 0, QString()});
    }

    for (int trial = 0;; ++trial) {
        // The largest part that fits and the smallest that does not, by the yardstick's least cost so far.
        const double most = kCutRoom * limit();
        const Part* fit = nullptr;
        const Part* over = nullptr;
        const Part* overBefore = nullptr; // the next smallest that does not fit, to see how the cost falls
        for (const Part& part : parts)
            if (double(part.cost) <= most && (!fit || part.kept > fit->kept))
                fit = &part;
        // (A part that did not fit, smaller than one that did, read a busy moment.)
        for (const Part& part : parts) {
            if (double(part.cost) <= most || (fit && part.kept <= fit->kept))
                continue;
            if (!over || part.kept < over->kept) {
                overBefore = over;
                over = &part;
            } else if (!overBefore || part.kept < overBefore->kept) {
                overBefore = &part;
            }
        }
        // A cut aims a little under what a cut may cost, and lower when the layouts left would not pay for the second
        // look it then needs: at a quarter of that it passes on one look.
        const double left = kMostSpent * limit() - double(spentOnPage);
        double aim = kAim * std::min(most, left / 2);
        if (aim < most / kProbeDear)
            aim = std::min(most / kProbeDear, left);
        // Enough layouts, or close enough to the largest part that fits: a few per cent of the page more are not
        // worth another layout. A cut between a part that fits and one that does not costs about what it aims at; one
        // below every part measured may cost as much as the smallest of them did (what they cost may all be the fonts
        // that their first characters load).
        const bool enough = trial >= kMaxTrials || aim <= 0 || (!fit && over && double(over->cost) > left);
        qsizetype allowance = 0;
        if (over && fit) {
            // Below a whole whose cost was only foretold, two parts that fit tell where the aim lies better than the
            // foretelling does (which may have taken the fonts of scripts met early for a cost of every part).
            const Part* below = nullptr;
            if (over->looks == 0)
                for (const Part& part : parts)
                    if (part.looks > 0 && double(part.cost) <= most && part.kept < fit->kept &&
                        (!below || part.kept > below->kept))
                        below = &part;
            if (below) {
                const double slope = double(fit->cost - below->cost) / double(fit->kept - below->kept);
                const double more = double(over->kept - fit->kept);
                allowance = fit->kept +
                            qsizetype(slope <= 0 ? more : std::clamp((aim - double(fit->cost)) / slope, 0.0, more));
            } else {
                const double share =
                    (aim - double(fit->cost)) / double(std::max<qint64>(over->cost - fit->cost, 1));
                allowance = fit->kept + qsizetype(std::clamp(share, 0.0, 1.0) * double(over->kept - fit->kept));
            }
            allowance = std::min(allowance, over->kept - 1);
        } else if (over) {
            const double proportion = aim / double(over->cost);
            allowance = qsizetype(double(over->kept) * proportion);
            if (overBefore && overBefore->kept > over->kept && overBefore->looks > 0) {
                const double perUnit =
                    double(overBefore->cost - over->cost) / double(overBefore->kept - over->kept);
                // A cut that took much less off the cost than off the page met a cost held early in the page (the
                // fonts of many scripts, say, each looked for once): the next cut goes much deeper.
                if (perUnit * double(over->kept) < 0.5 * double(over->cost))
                    allowance = std::min({allowance, qsizetype(double(over->kept) * proportion * proportion),
                                          qsizetype(std::sqrt(double(over->kept)))});
                else
                    allowance = std::max<qsizetype>(0, over->kept - qsizetype((double(over->cost) - aim) / perUnit));
            }
            allowance = std::min(allowance, over->kept - 1);
            // The start of the page rather than nothing, if it fits.
            if (over->kept > 1)
                allowance = std::max<qsizetype>(allowance, 1);
        }
        // The whole page, laid out in the end, fits; or the largest part that fits is as much as fits.
        if (!over || (fit && (enough || allowance < fit->kept + over->kept / kCloseEnough))) {
            Part& chosen = const_cast<Part&>(*fit);
            // What is shown costs a quarter of the budget, or was seen to fit on a second look.
            if (seenToFit(chosen, most))
                return done(chosen.page, chosen.cost);
            if (affords(double(chosen.cost))) {
                if (!lookAgain(chosen))
                    return std::nullopt;
                continue;
            }
            // No layouts left for a second look: the largest part that was seen to fit, or the ellipsis alone.
            const Part* seen = nullptr;
            for (const Part& part : parts)
                if (seenToFit(part, most) && (!seen || part.kept > seen->kept))
                    seen = &part;
            if (seen)
                return done(seen->page, seen->cost);
            qsizetype kept = 0;
            return done(write(0, &kept), 0);
        }
        if (enough || allowance <= 0 || over->kept <= 1) {
            qsizetype kept = 0;
            return done(write(0, &kept), 0);
        }
        Part part;
        if (over->looks == 0 && allowance + over->kept / kCloseEnough >= over->kept) {
            // Near the whole, whose cost was only foretold: the whole itself is laid out.
            parts.erase(parts.begin() + (over - parts.data()));
            part.kept = total;
            part.page = whole;
        } else {
            part.page = write(allowance, &part.kept);
        }
        if (!firstLook(part))
            return std::nullopt;
        parts.push_back(std::move(part));
    }
}

} // namespace

QVariant PageDocument::loadResource(int, const QUrl&)
{
    return QVariant();
}

qint64 layoutCostNs(const QString& page, const Settings& settings, const htmlsanitiser::Fonts* fonts, bool plainText)
{
    return costNs(page, plainText ? Kind::PlainText : Kind::Html, settings, fonts);
}

qint64 yardstickCostNs(const Settings& settings)
{
    return costNs(referenceHtml(), Kind::Html, settings, nullptr);
}

Measured lastMeasured()
{
    const QMutexLocker lock(&g_lastLock);
    return g_last;
}

void keepShownPage(bool keep)
{
    const QMutexLocker lock(&g_lastLock);
    g_keepPage = keep;
}

void setClock(std::function<qint64(const Layout& measured, qsizetype total)> clock)
{
    const QMutexLocker lock(&g_clockLock);
    g_clock = std::move(clock);
}

std::optional<QString> boundedPage(QStringView html, const htmlsanitiser::Fonts* fonts, const Settings& settings,
                                   double budget, const std::function<bool()>& stop, bool whole)
{
    const htmlsanitiser::Parsed parsed(html, whole, stop);
    if (parsed.stopped())
        return std::nullopt;
    const auto write = [&](qsizetype allowance, qsizetype* kept) { return parsed.write(fonts, allowance, kept); };
    return cutToFit(write, Kind::Html, settings, fonts, budget, stop);
}

std::optional<QString> boundedPlainText(const QString& text, const htmlsanitiser::Fonts* fonts,
                                        const Settings& settings, double budget, const std::function<bool()>& stop)
{
    // The shaping bound first, as for a page, before any layout.
    const qsizetype shaped = htmlsanitiser::plainTextWithinShaping(text, fonts);
    const auto write = [&text, shaped](qsizetype allowance, qsizetype* kept) {
        const qsizetype length = texts::wholeCharactersLength(QStringView(text).left(shaped), allowance);
        *kept = length;
        // Where the text stops before its end, an ellipsis says so.
        return length < text.size() ? text.left(length) + u'\u2026' : text;
    };
    return cutToFit(write, Kind::PlainText, settings, fonts, budget, stop);
}

void stopMeasuring(bool waitForRunning)
{
    QMutexLocker lock(&g_gateLock);
    g_stopped = true;
    while (waitForRunning && g_measuring > 0)
        g_measured.wait(&g_gateLock);
}

} // namespace pagelayout
