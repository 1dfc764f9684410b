#include "ui/PageView.h"

#include "app/Seams.h"
#include "network/HtmlSanitiser.h"
#include "network/Network.h"
#include "platform/FontCoverage.h"
#include "platform/Platform.h"
#include "texts/Texts.h"
#include "ui/PageCopy.h"
#include "ui/PageLayout.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFutureWatcher>
#include <QKeyEvent>
#include <QMimeData>
#include <QMutex>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QTextCursor>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr int kPageTimeLimitMs = 60 * 1000;

// The threads that rewrite and measure pages: PageView::kSideBySide for the pages views want, so that a small page does not
// wait seconds behind the measuring of a costly one, and one more for each running rewrite that no view wants any
// more (up to kMaxUnwantedRunning), so that a page a view wants does not wait behind a parse or a layout nobody will
// see. No application owns them, so that quitting waits for no parse (PageView::exitNowIfRewriting); a program that
// ends otherwise waits here for a running one as its static objects go.
constexpr int kMaxUnwantedRunning = 8;

QThreadPool& rewriter()
{
    struct Rewriter : QThreadPool {
        Rewriter() { setMaxThreadCount(PageView::kSideBySide); }
    };
    static Rewriter pool;
    return pool;
}

// Whichever moves a rewrite from Waiting first decides: its view dropping it (it never runs) or a rewriting
// thread starting it. A running rewrite whose view drops it is Unwanted until it ends or its view takes it back;
// one still Unwanted when it is about to lay its page out (again) gives up instead (Abandoned), and cannot be taken
// back any more.
enum RewriteState : int { Waiting, Running, Unwanted, Abandoned, Dropped, Done };

std::atomic<int> g_running{0};
std::atomic<int> g_givenUp{0};
// Set once the program ends: no rewrite starts after that.
std::atomic<bool> g_closing{false};
std::atomic<double> g_budget{pagelayout::kBudget};

QMutex g_unwantedLock;
int g_unwanted = 0;

void countUnwanted(int change)
{
    const QMutexLocker lock(&g_unwantedLock);
    g_unwanted += change;
    rewriter().setMaxThreadCount(PageView::kSideBySide + std::min(g_unwanted, kMaxUnwantedRunning));
}

QMutex g_probeLock;
std::function<void(const QString&)> g_probe;

// The rewrite of one page (HTML, or plain text) on the rewriting thread, cut to what lays out within the budget:
// nothing when its view dropped it before it started or before it was measured, or when memory ran out (which then
// fails that page alone).
std::optional<QString> rewrite(const QString& text, bool html, bool whole, const htmlsanitiser::Fonts& fonts,
                               const pagelayout::Settings& settings, std::atomic<int>& state)
{
    ++g_running;
    const auto done = qScopeGuard([&state] {
        const int was = state.exchange(Done);
        if (was == Unwanted || was == Abandoned)
            countUnwanted(-1);
        if (was == Abandoned)
            ++g_givenUp;
        --g_running;
    });
    int waiting = Waiting;
    if (g_closing || !state.compare_exchange_strong(waiting, Running))
        return std::nullopt;
    try {
        std::function<void(const QString&)> probe;
        {
            const QMutexLocker lock(&g_probeLock);
            probe = g_probe;
        }
        if (probe)
            probe(text);
        // A page no view wants any more is given up: its reading and writing where they stand, and no layout (again)
        // to find how much of it fits. Once given up, it stays so.
        const auto unwanted = [&state] {
            int expected = Unwanted;
            return state.compare_exchange_strong(expected, Abandoned) || expected == Abandoned;
        };
        std::optional<QString> rewritten =
            html ? pagelayout::boundedPage(text, &fonts, settings, g_budget, unwanted, whole)
                 : pagelayout::boundedPlainText(PageView::boundedPlainText(whole ? text : text + u'\u2026'),
                                                &fonts, settings, g_budget, unwanted);
        // The parse's tree and the layouts are freed in this thread's arena; that goes back to the system rather than
        // stay held.
        platform::releaseFreedMemory();
        return rewritten;
    } catch (const std::bad_alloc&) {
        platform::releaseFreedMemory();
        return std::nullopt;
    }
}

int g_views = 0; // page views in being, all on the window thread

// Views whose page is rewritten, in the order their rewrites ended, and whether their turn is asked for.
QList<QPointer<PageView>> g_toShow;
bool g_turnAsked = false;

// What a closed view's page held (its document, the layout) is freed just after the view: give it back to the
// system then, rather than keep it for a page that may never come. One request for however many views go at once.
// Qt keeps every font it loaded for as long as its thread lives, and a page may have loaded hundreds (one for each
// script it has, in each size and style); once no page view is left, the fonts go too, and the other windows load
// the few they draw with again.
void releaseMemorySoon()
{
    static bool requested = false;
    QCoreApplication* app = QCoreApplication::instance();
    if (requested || !app)
        return;
    requested = true;
    QMetaObject::invokeMethod(
        app,
        [] {
            requested = false;
            if (g_views == 0)
                QFont::cleanup();
            platform::releaseFreedMemory();
        },
        Qt::QueuedConnection);
}

// Once, before the first page: rewriting and measuring end before the application and its fonts go, also where the
// program ends without exitNowIfRewriting (the tests): a layout being measured then is waited for. And the large
// blocks a layout takes on the rewriting thread go back to the system when it frees them.
void prepareRewriting()
{
    static bool prepared = false;
    if (std::exchange(prepared, true))
        return;
    qAddPostRoutine([] {
        g_closing = true;
        pagelayout::stopMeasuring(true);
    });
    platform::returnLargeBlocksWhenFreed();
}

} // namespace

class PageView::Rewrite : public QFutureWatcher<std::optional<QString>> {
public:
    Rewrite(QObject* parent, const QUrl& url, bool html, QByteArray digest)
        : QFutureWatcher(parent), url(url), html(html), digest(std::move(digest))
    {
    }

    const QUrl url;
    const bool html; // else plain text
    const QByteArray digest; // as m_shownDigest
    const std::shared_ptr<std::atomic<int>> state = std::make_shared<std::atomic<int>>(Waiting);
};

QString PageView::boundedPlainText(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    qsizetype lines = 0;
    qsizetype start = 0;
    bool cut = false;
    while (start <= text.size() && lines < kMaxLines) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        qsizetype from = start;
        do {
            const qsizetype length =
                texts::wholeCharactersLength(QStringView(text).mid(from, end - from), kMaxLineChars);
            if (lines > 0)
                shown += u'\n';
            shown += QStringView(text).mid(from, length);
            from += length;
            ++lines;
        } while (from < end && lines < kMaxLines);
        cut = from < end;
        start = end + 1;
    }
    // Where the text stops before its end, an ellipsis says so; the empty line after a last line end leaves nothing
    // out.
    if (cut || start < text.size())
        shown += u'\u2026';
    return shown;
}

PageView::PageView(QWidget* parent) : QTextBrowser(parent)
{
    ++g_views;
    prepareRewriting();
    setDocument(new pagelayout::PageDocument(this));
    // The page is measured at the width its text has beside the scroll bar, and shown and resized with one layout:
    // a scroll bar that came and went with the page's height would lay it out again at another width.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Words and figures of a page stay whole, as in a browser, where QTextEdit would break them anywhere to fit a
    // narrow table cell ("1,234.56" as "1,23" over "4.56"); a table wider than the view scrolls sideways. Plain text
    // breaks a word longer than the line, as a browser shows it.
    setWordWrapMode(wrapMode(true));
    // Links are ours to follow; QTextBrowser would otherwise open any scheme it can read, local files included.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &PageView::followLink);
}

PageView::~PageView()
{
    --g_views;
    dropRewrite();
    releaseMemorySoon();
}

bool PageView::rewriteRunning()
{
    return g_running.load() > 0;
}

int PageView::rewritesGivenUp()
{
    return g_givenUp.load();
}

void PageView::exitNowIfRewriting(int exitCode)
{
    g_closing = true;
    pagelayout::stopMeasuring(false);
    if (!rewriteRunning())
        return;
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

void PageView::setRewriteProbe(std::function<void(const QString&)> probe)
{
    const QMutexLocker lock(&g_probeLock);
    g_probe = std::move(probe);
}

void PageView::setLayoutBudget(double budget)
{
    g_budget = budget > 0 ? budget : pagelayout::kBudget;
}

void PageView::loadUrl(const QUrl& url)
{
    stop();
    network::Options options;
    options.sameServerRedirectsOnly = true;
    // The whole page within the time every other request has: a server that drips its bytes ends too.
    options.timeLimitMs = kPageTimeLimitMs;
    options.maxBodyBytes = network::kPageBodyBytes;
    // A longer page shows its start, rather than nothing.
    options.cutAtCeiling = true;
    m_pending = network::get(this, url, options);
    connect(m_pending, &network::Reply::finished, this, [this](const network::Result& result) {
        m_pending = nullptr;
        if (!result.isSuccess())
            return;
        const QByteArray type = result.header("Content-Type").trimmed().toLower();
        const bool html = type.isEmpty() || type.startsWith("text/html") || type.startsWith("application/xhtml");
        QString text = result.text();
        // A cut inside a character leaves the start of it, which reads as one replacement character: it goes with
        // the rest of that character.
        if (result.cut && text.endsWith(QChar::ReplacementCharacter))
            text.chop(1);
        present(text, html, result.url, !result.cut);
    });
}

void PageView::showHtml(const QString& html, const QUrl& baseUrl, bool whole)
{
    stop();
    present(html, true, baseUrl, whole);
}

void PageView::present(const QString& text, bool html, const QUrl& url, bool whole)
{
    QCryptographicHash digest(QCryptographicHash::Sha256);
    digest.addData(url.toEncoded());
    digest.addData(html ? QByteArrayView("\0html", 5) : QByteArrayView("\0text", 5));
    digest.addData(whole ? QByteArrayView("\0whole", 6) : QByteArrayView("\0start", 6));
    digest.addData(QByteArrayView(reinterpret_cast<const char*>(text.utf16()),
                                  text.size() * qsizetype(sizeof(char16_t))));
    QByteArray shown = digest.result();
    if (shown == m_shownDigest) {
        m_pageUrl = url;
        emit documentComplete(url);
        return;
    }
    const auto same = std::find_if(m_unwanted.cbegin(), m_unwanted.cend(),
                                   [&shown](const Rewrite* job) { return job->digest == shown; });
    int unwanted = Unwanted;
    if (same != m_unwanted.cend() && (*same)->state->compare_exchange_strong(unwanted, Running)) {
        // This very page is being rewritten for the view already, as when a window asks for its page again.
        countUnwanted(-1);
        m_rewrite = *same;
        m_unwanted.erase(same);
        return;
    }
    // Parsing a hostile page may take seconds, and so may measuring its layout; the window goes on answering
    // meanwhile.
    auto* job = new Rewrite(this, url, html, std::move(shown));
    m_rewrite = job;
    connect(job, &QFutureWatcherBase::finished, this, [this, job] {
        m_unwanted.removeOne(job);
        if (job != m_rewrite) {
            job->deleteLater();
            return;
        }
        showInTurn(this);
    });
    // The rewriter's count of the shaping is by the fonts that will draw the page in this view, and the page is
    // measured as this view lays it out.
    const htmlsanitiser::Fonts* fonts = &platform::FontCoverage::of(font());
    const pagelayout::Settings settings = layoutSettings(html);
    job->setFuture(QtConcurrent::run(&rewriter(), [text, html, whole, fonts, settings, state = job->state] {
        return rewrite(text, html, whole, *fonts, settings, *state);
    }));
}

QTextOption::WrapMode PageView::wrapMode(bool html)
{
    return html ? QTextOption::WordWrap : QTextOption::WrapAtWordBoundaryOrAnywhere;
}

pagelayout::Settings PageView::layoutSettings(bool html) const
{
    QTextOption option = document()->defaultTextOption();
    option.setWrapMode(wrapMode(html));
    return pagelayout::Settings{document()->defaultFont(), document()->documentMargin(), option,
                                qreal(viewport()->width()), qreal(screen()->availableGeometry().height())};
}

void PageView::showInTurn(PageView* view)
{
    g_toShow.append(view);
    nextTurn();
}

void PageView::nextTurn()
{
    if (g_turnAsked || g_toShow.isEmpty())
        return;
    g_turnAsked = true;
    // Pages rewritten at once are shown one a turn of the event loop: the input that came meanwhile is answered
    // between one page's layout and the next. A timer rather than a posted call (which a zero timer is), so that what
    // the window system has sent meanwhile comes first.
    QTimer::singleShot(1, QCoreApplication::instance(), [] {
        g_turnAsked = false;
        while (!g_toShow.isEmpty()) {
            const QPointer<PageView> view = g_toShow.takeFirst();
            if (view && view->showRewritten())
                break;
        }
        nextTurn();
    });
}

bool PageView::showRewritten()
{
    Rewrite* job = m_rewrite;
    if (!job || !job->isFinished())
        return false;
    m_rewrite = nullptr;
    job->deleteLater();
    const std::optional<QString> page = job->result();
    // Without a page (memory ran out) the view stays as it was, as after a failed load.
    if (!page)
        return false;
    display(*page, job->html, job->url, job->digest);
    return true;
}

void PageView::dropRewrite()
{
    Rewrite* job = std::exchange(m_rewrite, nullptr);
    if (!job)
        return;
    // Rewritten, waiting for its turn to be shown.
    if (job->isFinished()) {
        job->deleteLater();
        return;
    }
    int waiting = Waiting;
    if (job->state->compare_exchange_strong(waiting, Dropped)) {
        job->deleteLater();
        return;
    }
    int running = Running;
    if (job->state->compare_exchange_strong(running, Unwanted))
        countUnwanted(1);
    m_unwanted.append(job);
}

void PageView::display(const QString& text, bool html, const QUrl& url, QByteArray digest)
{
    m_pageUrl = url;
    if (wordWrapMode() != wrapMode(html)) {
        // Emptied first, so that the change does not lay out the page shown before once more.
        clear();
        setWordWrapMode(wrapMode(html));
    }
    document()->setBaseUrl(url);
    if (html)
        setHtml(text);
    else
        setPlainText(text);
    m_shownText = text;
    m_shownHtml = html;
    m_shownDigest = std::move(digest);
    emit documentComplete(url);
}

QMimeData* PageView::createMimeDataFromSelection() const
{
    const QTextCursor selection = textCursor();
    return new PageCopy(m_shownText, m_shownHtml, document()->defaultFont(), selection.selectionStart(),
                        selection.selectionEnd());
}

// A read-only QTextEdit scrolls to the page's start and end on Home and End alone; a browser does on Ctrl+Home and
// Ctrl+End as well, which would otherwise do nothing here (the view has no caret to move).
void PageView::keyPressEvent(QKeyEvent* event)
{
    const bool start = event->matches(QKeySequence::MoveToStartOfDocument);
    if (start || event->matches(QKeySequence::MoveToEndOfDocument)) {
        verticalScrollBar()->triggerAction(start ? QAbstractSlider::SliderToMinimum : QAbstractSlider::SliderToMaximum);
        event->accept();
        return;
    }
    QTextBrowser::keyPressEvent(event);
}

void PageView::stop()
{
    if (m_pending)
        m_pending->abort();
    m_pending = nullptr;
    dropRewrite();
}

bool PageView::isLoading() const
{
    return !m_pending.isNull() || m_rewrite != nullptr;
}

void PageView::followLink(const QUrl& link)
{
    const QUrl target = m_pageUrl.resolved(link);
    if (!target.isValid())
        return;
    // An anchor on the page shown.
    if (target.hasFragment() && target.adjusted(QUrl::RemoveFragment) == m_pageUrl.adjusted(QUrl::RemoveFragment)) {
        scrollToAnchor(target.fragment());
        return;
    }
    if (network::isServerUrl(target)) {
        loadUrl(target);
        return;
    }
    const QString scheme = target.scheme().toLower();
    if (scheme == QLatin1String("https") || scheme == QLatin1String("http"))
        seams::openUrl(target);
    // Any other scheme is refused.
}
