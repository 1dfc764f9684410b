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
// 2xx reply replaces the page: a failed load (also one beyond kPageBodyBytes, or one not whole within 60 seconds)
// leaves the view as it was and reports nothing. A text/html reply
// is decoded by its charset and drawn as HTML, any other content type as plain text. Nothing else is fetched
// for a page (no images, style sheets or local files). Links: an https page on the maker's web server opens in
// the view, another http or https address goes to the desktop's browser (the launcher seam), every other
// scheme (file:, qrc:, mailto:, javascript:, ...) is refused.
//
// No page may freeze the window: QTextDocument's parsing and layout cost grows with nesting depth, with the
// number of blocks and table cells, and faster than linearly with the length of a paragraph and of an
// unbroken word (a 4 MB word or 4 MB of unclosed list items takes minutes). HTML within the bounds below is
// shown as it is; HTML past any of them is shown as plain text, its source. Plain text, from the server or
// from such a page, is shown with lines cut after kMaxLineChars characters and at most kMaxBlocks lines (the
// rest is not shown). A reply equal to the page shown (same address, kind and text), as each activation of a
// page window asks for again, keeps the document as it is laid out, with the reader's place in it, instead of
// laying it out anew.

#include <QByteArray>
#include <QPointer>
#include <QStringView>
#include <QTextBrowser>
#include <QUrl>

namespace network {
class Reply;
}

class PageView : public QTextBrowser {
    Q_OBJECT
public:
    // Bounds of HTML shown as HTML. Real pages nest a dozen elements deep, hold a few hundred blocks and
    // paragraphs of a few hundred characters; any page within all of these is laid out in about a second.
    static constexpr int kMaxDepth = 64;
    static constexpr int kMaxBlocks = 10000; // block elements, list items, line breaks and source lines
    static constexpr int kMaxTableCells = 4000;
    static constexpr int kMaxRunChars = 1000;    // characters of a word with nowhere to break the line
    static constexpr int kMaxBlockChars = 20000; // characters of text in one block
    static constexpr int kMaxLineChars = 1000;   // characters of a line of plain text

    // Whether HTML stays within the bounds above, read as QTextDocument reads it (implied end tags, elements
    // without content, comments, entities); it reads no further than the first bound passed.
    static bool withinBounds(QStringView html);
    // Plain text as shown: lines longer than kMaxLineChars cut into lines of that length, the first
    // kMaxBlocks lines. Text within those bounds comes back as it is.
    static QString boundedPlainText(const QString& text);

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
    // Shows text from url (HTML or plain text) within the bounds above and emits documentComplete(url).
    void present(const QString& text, bool html, const QUrl& url);

    QPointer<network::Reply> m_pending;
    QUrl m_pageUrl;
    QByteArray m_shownDigest; // of the address, kind and text shown
};
