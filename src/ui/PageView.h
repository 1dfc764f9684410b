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
// 2xx reply replaces the page: a failed load (also one not whole within 60 seconds) leaves the view as it was and
// reports nothing. A reply longer than network::kPageBodyBytes shows its start, up to there, ending in an ellipsis.
// A text/html reply is decoded by its charset and drawn as HTML, any other content type as plain text. Nothing else is fetched for a page (no images, style sheets or local
// files). Links: an https page on the maker's web server opens in the view, another http or https address goes to
// the desktop's browser (the launcher seam), every other scheme (file:, qrc:, mailto:, javascript:, ...) is
// refused.
//
// No page may freeze the window. HTML is rewritten as a bounded subset (htmlsanitiser, its count of the shaping and
// of the pictures by the fonts that draw the view's text, platform::FontCoverage, a cheap first cut) on a worker
// thread, and laid out there as this view will lay it out, at its width, and its busiest screenful painted; a page
// that takes more of that thread's processor time than pagelayout::kBudget ordinary pages measured there at the same
// moment is cut to as much as fits (pagelayout::boundedPage), and ends in an ellipsis. Plain text is cut into
// lines of at most kMaxLineChars characters, at most kMaxLines of them, and counted, measured and cut the same way.
// Only that page reaches the document; it shows, and documentComplete is emitted, once it is measured. The view
// lays a page out once when it shows it and once at each resize (its vertical scroll bar is always there, so the
// page's height never changes the width of its text), which keeps the window thread within about the time measured.
// The pages of a few views are rewritten side by side, so that one view's costly page keeps no other view's waiting.
// A rewrite that no view wants any more (its view stopped, loaded anew or went away) never starts. One already
// running is given up where it stands as it reads or writes the page, or before its next layout (a layout begun
// runs to its end, beside the pages wanted meanwhile rather than before them), unless the same page (same address,
// kind and text) comes again for its view before it gives up, which then takes it back instead of rewriting the
// page once more. A rewrite that runs out of memory fails as a load does: the view stays as it was. A reply equal to the page
// shown (same address, kind and text), as each activation of a page window asks for again, keeps the document as
// it is laid out, with the reader's place in it, instead of laying it out anew.
// Once no page view is left, the fonts Qt loaded for the pages go (QFont::cleanup()).
//
// A copy of a selection (the clipboard, the X11 selection, a drag) offers plain text and HTML, the formats a paste
// target uses, and holds what the page shows (PageCopy): none of the characters the rewriter added for the layout
// alone (the word joiner before a figure, the zero width space in a long word), which a spreadsheet would read as text
// and a search would not see past; the page's own are kept; the plain text as a browser writes it (a line per block
// and per table row, a tab between cells, in tables at any depth), and in the HTML a list's numbers as the view shows
// them and links whole. It is made when a paste target first reads it, at less than what showing the page costs:
// Qt's own copy offers Markdown as well, whose writer takes time that grows with the square of a table cell's
// paragraphs.

#include "ui/PageLayout.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

#include <functional>

namespace network {
class Reply;
}

class PageView : public QTextBrowser {
    Q_OBJECT
public:
    static constexpr int kMaxLines = 10000;    // lines of plain text shown
    static constexpr int kMaxLineChars = 1000; // characters of a line of plain text
    static constexpr int kSideBySide = 3;      // pages that views want rewritten at once

    // Plain text as shown, before its layout is measured: lines longer than kMaxLineChars cut into lines of that
    // length, the first kMaxLines lines, and an ellipsis after them where text was left out. Text within those bounds
    // comes back as it is.
    static QString boundedPlainText(const QString& text);
    static QTextOption::WrapMode wrapMode(bool html);

    explicit PageView(QWidget* parent = nullptr);
    ~PageView() override;

    void loadUrl(const QUrl& url);
    // Shows server text as HTML, its relative links taken from baseUrl; emits documentComplete(baseUrl). whole: false
    // when html is only the start of a longer page, which then ends in an ellipsis.
    void showHtml(const QString& html, const QUrl& baseUrl, bool whole = true);
    // Drops the load under way, if any.
    void stop();
    bool isLoading() const;
    // The address of the page shown (after redirections), empty before the first page.
    QUrl pageUrl() const { return m_pageUrl; }

    // Whether a rewrite is running now (parsing or measuring), wanted or not.
    static bool rewriteRunning();
    // For tests: how many rewrites were given up where they stood, their view no longer wanting them.
    static int rewritesGivenUp();
    // A running rewrite cannot be interrupted, and the application with its fonts, the program's static objects and
    // libxml2's own clean-up must not go away under it: a program that ends while one runs ends here at once with
    // exitCode, its output flushed, instead of waiting seconds for a page nobody will see. Returns when none runs;
    // no rewrite starts after it. Call it when the event loop has returned, before the application object goes.
    // (A program that ends without it waits for the layout being measured, if any, as its application goes.)
    static void exitNowIfRewriting(int exitCode);
    // For tests: called with the HTML on the rewriting thread as each rewrite starts (it may throw as an
    // allocation can). Set it while no rewrite runs or waits.
    static void setRewriteProbe(std::function<void(const QString& html)> probe);
    // How this view lays a page out, as its page is measured: HTML keeps its words whole, plain text breaks a word
    // longer than the view's width, as a browser shows each.
    pagelayout::Settings layoutSettings(bool html = true) const;

    // For tests: what a page's layout may take, in layouts of the yardstick (pagelayout::kBudget when 0). Set it while
    // no rewrite runs or waits.
    static void setLayoutBudget(double budget);

signals:
    void documentComplete(const QUrl& url);

protected:
    QMimeData* createMimeDataFromSelection() const override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void followLink(const QUrl& link);
    // Shows text from url (HTML or plain text) within the bounds above and emits documentComplete(url), once it is
    // rewritten and measured; text that is not whole ends in an ellipsis.
    void present(const QString& text, bool html, const QUrl& url, bool whole);
    void display(const QString& text, bool html, const QUrl& url, QByteArray digest);
    // Shows the page of m_rewrite, rewritten, once the pages rewritten before it have had their turn; one page is
    // shown in a turn of the event loop.
    static void showInTurn(PageView* view);
    static void nextTurn();
    // Shows the page of m_rewrite if it is rewritten; whether a page was shown.
    bool showRewritten();
    // The view no longer wants the page of m_rewrite: a rewrite not yet started never will, a running one is
    // kept in m_unwanted until it ends.
    void dropRewrite();

    class Rewrite;
    QPointer<network::Reply> m_pending;
    Rewrite* m_rewrite = nullptr;  // the rewrite of the HTML to show next
    QList<Rewrite*> m_unwanted;   // dropped rewrites still running, which the same page takes back
    QUrl m_pageUrl;
    QByteArray m_shownDigest; // of the address, kind and text shown
    QString m_shownText;      // the page shown, as written for the document (rewritten HTML, or plain text)
    bool m_shownHtml = false;
};
