#include "network/PageView.h"

#include "app/Seams.h"
#include "network/Network.h"

namespace {

constexpr int kPageTimeLimitMs = 60 * 1000;

// A page brings no images, style sheets or local files along: nothing is fetched or read for it. The document
// itself is where this is decided, because QTextDocument reads local files on its own when the view declines.
class PageDocument : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int, const QUrl&) override { return QVariant(); }
};

} // namespace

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
    m_pending = network::get(this, url, options);
    connect(m_pending, &network::Reply::finished, this, [this](const network::Result& result) {
        m_pending = nullptr;
        if (!result.isSuccess())
            return;
        const QByteArray type = result.header("Content-Type").trimmed().toLower();
        const bool html = type.isEmpty() || type.startsWith("text/html") || type.startsWith("application/xhtml");
        m_pageUrl = result.url;
        document()->setBaseUrl(result.url);
        if (html)
            setHtml(result.text());
        else
            setPlainText(result.text());
        emit documentComplete(result.url);
    });
}

void PageView::showHtml(const QString& html, const QUrl& baseUrl)
{
    stop();
    m_pageUrl = baseUrl;
    document()->setBaseUrl(baseUrl);
    setHtml(html);
    emit documentComplete(baseUrl);
}

void PageView::stop()
{
    if (m_pending)
        m_pending->abort();
    m_pending = nullptr;
}

bool PageView::isLoading() const
{
    return !m_pending.isNull();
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
