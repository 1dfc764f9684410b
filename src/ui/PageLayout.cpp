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

// A cut aims this far under the budget, so that the layout after it fits rather than passing the budget by a little.
constexpr double kAim = 0.9;
// A page cut to within 1/kCloseEnough of the smallest part found not to fit is as much as fits.
constexpr qsizetype kCloseEnough = 20;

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

// The yardstick a page is judged by, measured on the same thread as the page, just before its first layout and again
// when that went past the budget: the larger of the two.
class Yardstick {
public:
    explicit Yardstick(const Settings& settings) : m_settings(settings) {}

    // Measures the yardstick now; answers the largest of its costs so far, in nanoseconds.
    qint64 measure()
    {
        static const QString html = referenceHtml();
        m_largest = std::max(m_largest, costNs(html, Kind::Html, m_settings, nullptr));
        return m_largest;
    }
    qint64 largest() const { return m_largest; }

private:
    const Settings& m_settings;
    qint64 m_largest = 0;
};

// The layouts of one page and what they cost: the largest part of the page that fits so far, and the smallest that
// does not.
struct Trials {
    qsizetype fitKept = -1;
    qint64 fitCost = 0;
    QString fitPage;
    qsizetype overKept = -1;
    qint64 overCost = 0;
    qsizetype overKeptBefore = -1; // the smallest that did not fit before that one, to see how the cost falls
    qint64 overCostBefore = 0;

    // How much to keep next for a layout that costs aim: between what fits and what does not, on the line through
    // the two; below everything tried so far, where the cost fell when less was kept, or in proportion to it.
    qsizetype next(qint64 aim) const
    {
        const double target = double(aim);
        if (fitKept >= 0) {
            const double share = (target - double(fitCost)) / double(std::max<qint64>(overCost - fitCost, 1));
            return fitKept + qsizetype(std::clamp(share, 0.0, 1.0) * double(overKept - fitKept));
        }
        const double proportion = target / double(overCost);
        qsizetype kept = qsizetype(double(overKept) * proportion);
        if (overKeptBefore > overKept) {
            const double perUnit = double(overCostBefore - overCost) / double(overKeptBefore - overKept);
            // A cut that took much less off the cost than off the page met a cost held early in the page (the fonts
            // of many scripts, say, each looked for once): the next cut goes much deeper.
            if (perUnit * double(overKept) < 0.5 * double(overCost))
                kept = std::min({kept, qsizetype(double(overKept) * proportion * proportion),
                                 qsizetype(std::sqrt(double(overKept)))});
            else
                kept = std::max<qsizetype>(0, overKept - qsizetype((double(overCost) - target) / perUnit));
        }
        return kept;
    }
};

// The page that write(allowance, &kept) gives, with allowance of it kept at most, cut until its layout fits: the whole
// page when it does, else as much of it as fits, found by a few layouts.
std::optional<QString> cutToFit(const std::function<QString(qsizetype allowance, qsizetype* kept)>& write, Kind kind,
                                const Settings& settings, const htmlsanitiser::Fonts* fonts, double budget,
                                const std::function<bool()>& stop)
{
    qsizetype kept = 0;
    QString page = write(htmlsanitiser::kWholePage, &kept);
    Yardstick yardstick(settings);
    Trials trials;
    for (int trial = 1;; ++trial) {
        if ((stop && stop()) || !beginMeasuring())
            return std::nullopt;
        qint64 cost = 0;
        bool fits = false;
        {
            const auto measured = qScopeGuard(&endMeasuring);
            if (trial == 1)
                yardstick.measure();
            cost = costNs(page, kind, settings, fonts);
            fits = double(cost) <= budget * double(yardstick.largest());
            // A whole page is cut only on a second look: the yardstick and the page measured again, the page's least
            // cost against the yardstick's largest, so that a moment the thread was slowed by other work is not
            // taken for what the page costs.
            if (!fits && trial == 1) {
                yardstick.measure();
                cost = std::min(cost, costNs(page, kind, settings, fonts));
                fits = double(cost) <= budget * double(yardstick.largest());
            }
        }
        if (fits && trial == 1)
            return page;
        if (kept == 0)
            return page;
        if (fits) {
            trials.fitKept = kept;
            trials.fitCost = cost;
            trials.fitPage = std::move(page);
        } else {
            trials.overKeptBefore = trials.overKept;
            trials.overCostBefore = trials.overCost;
            trials.overKept = kept;
            trials.overCost = cost;
        }
        // Close enough to the largest part that fits: a few per cent of the page more are not worth another layout.
        if (trials.fitKept >= 0 && trials.overKept - trials.fitKept <= trials.overKept / kCloseEnough)
            return trials.fitPage;
        if (trial == kMaxTrials)
            return trials.fitKept >= 0 ? trials.fitPage : write(0, &kept);
        qsizetype allowance = trials.next(qint64(budget * kAim * double(yardstick.largest())));
        if (trials.fitKept >= 0) {
            // Too little more to be worth a layout (the costs measured near the budget may also not fall with the
            // page, as a busier moment makes a smaller part cost more).
            if (allowance < trials.fitKept + trials.overKept / kCloseEnough)
                return trials.fitPage;
            allowance = std::min(allowance, trials.overKept - 1);
        } else {
            allowance = std::min(allowance, trials.overKept - 1);
            // The start of the page rather than nothing, if it fits.
            if (trials.overKept > 1)
                allowance = std::max<qsizetype>(allowance, 1);
        }
        page = write(allowance, &kept);
    }
}

} // namespace

QVariant PageDocument::loadResource(int, const QUrl&)
{
    return QVariant();
}

qint64 layoutCostNs(const QString& page, const Settings& settings, const htmlsanitiser::Fonts* fonts)
{
    return costNs(page, Kind::Html, settings, fonts);
}

std::optional<QString> boundedPage(QStringView html, const htmlsanitiser::Fonts* fonts, const Settings& settings,
                                   double budget, const std::function<bool()>& stop)
{
    const htmlsanitiser::Parsed parsed(html);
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
