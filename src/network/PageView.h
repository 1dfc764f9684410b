#pragma once
// The page view: shows one page of the maker's web server, fetched through the network layer and drawn by
// QTextBrowser. Used by the version-history and licence windows and the knowledge base.
//
//   auto* view = new PageView(window);
//   connect(view, &PageView::documentComplete, window, [](const QUrl& url) { ... });
//   view->loadUrl(network::serverUrl("/store/getnews.php", query));   // asynchronous
//   view->showHtml(htmlText, baseUrl);                                // at once, e.g. an article's text
//
// A new load or showHtml() drops the load under way, so a slow older reply never replaces a newer page. Only a
// 2xx reply replaces the page: a failed load (also one beyond a few MB, or one not whole within 60 seconds)
// leaves the view as it was and reports nothing. A text/html reply
// is decoded by its charset and drawn as HTML, any other content type as plain text. Nothing else is fetched
// for a page (no images, style sheets or local files). Links: an https page on the maker's web server opens in
// the view, another http or https address goes to the desktop's browser (the launcher seam), every other
// scheme (file:, qrc:, mailto:, javascript:, ...) is refused.

#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

namespace network {
class Reply;
}

class PageView : public QTextBrowser {
    Q_OBJECT
public:
    explicit PageView(QWidget* parent = nullptr);

    void loadUrl(const QUrl& url);
    // Shows server text as HTML, its relative links taken from baseUrl; emits documentComplete(baseUrl).
    void showHtml(const QString& html, const QUrl& baseUrl);
    // Drops the load under way, if any.
    void stop();
    bool isLoading() const;
    // The address of the page shown (after redirections), empty before the first page.
    QUrl pageUrl() const { return m_pageUrl; }

signals:
    void documentComplete(const QUrl& url);

private:
    void followLink(const QUrl& link);

    QPointer<network::Reply> m_pending;
    QUrl m_pageUrl;
};
