#include "ui/PageView.h"

#include "app/Seams.h"
#include "network/HtmlSanitiser.h"
#include "network/Network.h"
#include "platform/Platform.h"
#include "texts/Texts.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>


using namespace Qt::StringLiterals;

namespace {

constexpr int kPageTimeLimitMs = 60 * 1000;

// The one thread that rewrites pages: however many page windows are open, one parse at a time holds memory.
QThreadPool& rewriter()
{
    static QPointer<QThreadPool> pool; // goes with the application, which waits for it
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setMaxThreadCount(1);
    }
    return *pool;
}

// A page brings no images, style sheets or local files along: nothing is fetched or read for it. The rewritten
// HTML names no resource; the document declines any all the same.
class PageDocument : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int, const QUrl&) override { return QVariant(); }
};

} // namespace

QString PageView::boundedPlainText(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    qsizetype lines = 0;
    qsizetype start = 0;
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
        start = end + 1;
    }
    return shown;
}

PageView::PageView(QWidget* parent) : QTextBrowser(parent)
{
    setDocument(new PageDocument(this));
    // Links are ours to follow; QTextBrowser would otherwise open any scheme it can read, local files included.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &PageView::followLink);
}

void PageView::loadUrl(const QUrl& url)
{
    stop();
    network::Options options;
    options.sameServerRedirectsOnly = true;
    // The whole page within the time every other request has: a server that drips its bytes ends too.
    options.timeLimitMs = kPageTimeLimitMs;
    options.maxBodyBytes = network::kPageBodyBytes;
    m_pending = network::get(this, url, options);
    connect(m_pending, &network::Reply::finished, this, [this](const network::Result& result) {
        m_pending = nullptr;
        if (!result.isSuccess())
            return;
        const QByteArray type = result.header("Content-Type").trimmed().toLower();
        const bool html = type.isEmpty() || type.startsWith("text/html") || type.startsWith("application/xhtml");
        present(result.text(), html, result.url);
    });
}

void PageView::showHtml(const QString& html, const QUrl& baseUrl)
{
    stop();
    present(html, true, baseUrl);
}

void PageView::present(const QString& text, bool html, const QUrl& url)
{
    QCryptographicHash digest(QCryptographicHash::Sha256);
    digest.addData(url.toEncoded());
    digest.addData(html ? QByteArrayView("\0html", 5) : QByteArrayView("\0text", 5));
    digest.addData(QByteArrayView(reinterpret_cast<const char*>(text.utf16()),
                                  text.size() * qsizetype(sizeof(char16_t))));
    QByteArray shown = digest.result();
    if (shown == m_shownDigest) {
        m_pageUrl = url;
        emit documentComplete(url);
        return;
    }
    if (!html) {
        display(boundedPlainText(text), false, url, std::move(shown));
        return;
    }
    // Parsing a hostile page may take seconds; the window goes on answering meanwhile.
    m_rewrite = new QFutureWatcher<QString>(this);
    connect(m_rewrite, &QFutureWatcherBase::finished, this, [this, watcher = m_rewrite, url, shown]() mutable {
        watcher->deleteLater();
        if (watcher != m_rewrite)
            return;
        m_rewrite = nullptr;
        display(watcher->result(), true, url, std::move(shown));
    });
    m_rewrite->setFuture(QtConcurrent::run(&rewriter(), [text] {
        QString rewritten = htmlsanitiser::sanitise(text);
        // The parse's tree is freed in this thread's arena; it goes back to the system rather than stay held.
        platform::releaseFreedMemory();
        return rewritten;
    }));
}

void PageView::display(const QString& text, bool html, const QUrl& url, QByteArray digest)
{
    m_pageUrl = url;
    document()->setBaseUrl(url);
    if (html)
        setHtml(text);
    else
        setPlainText(text);
    m_shownDigest = std::move(digest);
    emit documentComplete(url);
}

void PageView::stop()
{
    if (m_pending)
        m_pending->abort();
    m_pending = nullptr;
    // A rewrite under way runs to its end on its own; its page is not shown.
    if (m_rewrite)
        m_rewrite->deleteLater();
    m_rewrite = nullptr;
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
