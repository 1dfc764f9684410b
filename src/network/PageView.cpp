#include "network/PageView.h"

#include "app/Seams.h"
#include "network/Network.h"

#include <QCryptographicHash>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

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

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool isOneOf(const QString& name, std::initializer_list<QLatin1StringView> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Elements that never hold content: no end tag follows them.
bool isEmptyElement(const QString& name)
{
    return isOneOf(name, {"area"_L1, "base"_L1, "br"_L1, "col"_L1, "embed"_L1, "hr"_L1, "img"_L1, "input"_L1,
                          "link"_L1, "meta"_L1, "param"_L1, "source"_L1, "track"_L1, "wbr"_L1});
}

// Elements that begin a new block or line: text before and after them is never one word or one paragraph.
bool beginsLine(const QString& name)
{
    return isOneOf(name, {"p"_L1,     "div"_L1, "li"_L1, "ul"_L1, "ol"_L1,     "dl"_L1,
                          "dt"_L1,    "dd"_L1,  "h1"_L1, "h2"_L1, "h3"_L1,     "h4"_L1,
                          "h5"_L1,    "h6"_L1,  "br"_L1, "hr"_L1, "pre"_L1,    "blockquote"_L1,
                          "table"_L1, "tr"_L1,  "td"_L1, "th"_L1, "center"_L1, "address"_L1});
}

bool isCell(const QString& name)
{
    return name == "td"_L1 || name == "th"_L1;
}

// The elements a start tag ends without their end tag (an open paragraph before a block, an open item before
// the next item, an open cell or row before the next one), as the HTML reader of QTextDocument ends them.
void endImpliedElements(std::vector<QString>& open, const QString& name)
{
    const auto popWhile = [&open](const std::function<bool(const QString&)>& ends) {
        while (!open.empty() && ends(open.back()))
            open.pop_back();
    };
    if (beginsLine(name) && name != "br"_L1)
        popWhile([](const QString& top) { return top == "p"_L1; });
    if (name == "li"_L1)
        popWhile([](const QString& top) { return top == "li"_L1; });
    else if (name == "dt"_L1 || name == "dd"_L1)
        popWhile([](const QString& top) { return top == "dt"_L1 || top == "dd"_L1; });
    else if (isCell(name))
        popWhile([](const QString& top) { return isCell(top); });
    else if (name == "tr"_L1)
        popWhile([](const QString& top) { return isCell(top) || top == "tr"_L1; });
    else if (isOneOf(name, {"thead"_L1, "tbody"_L1, "tfoot"_L1}))
        popWhile([](const QString& top) {
            return isCell(top) || isOneOf(top, {"tr"_L1, "thead"_L1, "tbody"_L1, "tfoot"_L1});
        });
}

struct Tag {
    QString name; // lower case; empty for <!...> and <?...?>
    bool end = false;
    bool selfClosing = false;
    qsizetype next = -1; // where the text after the tag begins; -1 when the tag never ends
};

// The tag at html[at], if a tag begins there ("<" and a letter or digit, "</", "<!" or "<?"); a "<" before
// anything else is text.
std::optional<Tag> readTag(QStringView html, qsizetype at)
{
    if (html[at] != u'<')
        return std::nullopt;
    Tag tag;
    qsizetype nameEnd = at + 1;
    tag.end = nameEnd < html.size() && html[nameEnd] == u'/';
    if (tag.end)
        ++nameEnd;
    const qsizetype nameStart = nameEnd;
    while (nameEnd < html.size() && html[nameEnd].unicode() < 128 && html[nameEnd].isLetterOrNumber())
        ++nameEnd;
    const bool markup = nameEnd < html.size() && (html[nameEnd] == u'!' || html[nameEnd] == u'?');
    if (nameEnd == nameStart && !markup)
        return std::nullopt;
    tag.name = html.mid(nameStart, nameEnd - nameStart).toString().toLower();
    const qsizetype close = html.indexOf(u'>', nameEnd);
    if (close >= 0) {
        tag.selfClosing = html[close - 1] == u'/';
        tag.next = close + 1;
    }
    return tag;
}

} // namespace

bool PageView::withinBounds(QStringView html)
{
    std::vector<QString> open;
    qsizetype blocks = 0;
    qsizetype cells = 0;
    qsizetype run = 0;
    qsizetype blockChars = 0;
    const qsizetype size = html.size();
    qsizetype i = 0;
    while (i < size) {
        if (html.mid(i, 4) == u"<!--") {
            const qsizetype end = html.indexOf(u"-->", i + 4);
            i = end < 0 ? size : end + 3;
            continue;
        }
        if (const std::optional<Tag> tag = readTag(html, i)) {
            if (tag->next < 0)
                break; // an unfinished tag: the rest of the text is read as that tag
            i = tag->next;
            const QString& name = tag->name;
            if (name.isEmpty())
                continue; // <!DOCTYPE ...>, <?xml ...?>
            if (!tag->end && (name == "script"_L1 || name == "style"_L1)) {
                // Their content is never laid out.
                const qsizetype end = html.indexOf(QString("</"_L1 + name), i, Qt::CaseInsensitive);
                i = end < 0 ? size : end;
                continue;
            }
            if (tag->end) {
                const auto found = std::find(open.rbegin(), open.rend(), name);
                if (found != open.rend())
                    open.erase(std::prev(found.base()), open.end());
            } else {
                endImpliedElements(open, name);
                if (!isEmptyElement(name) && !tag->selfClosing) {
                    open.push_back(name);
                    if (open.size() > kMaxDepth)
                        return false;
                }
                if (beginsLine(name) && ++blocks > kMaxBlocks)
                    return false;
                if (isCell(name) && ++cells > kMaxTableCells)
                    return false;
            }
            if (beginsLine(name)) {
                run = 0;
                blockChars = 0;
            }
            continue;
        }
        const QChar c = html[i++];
        if (isBlank(c)) {
            run = 0;
            if (c == u'\n' && ++blocks > kMaxBlocks)
                return false;
            continue;
        }
        if (c == u'&') {
            // An entity is one character; its name is short, so the search for its end is too.
            const qsizetype semicolon = html.mid(i, 11).indexOf(u';');
            if (semicolon >= 0)
                i += semicolon + 1;
        }
        if (++run > kMaxRunChars || ++blockChars > kMaxBlockChars)
            return false;
        // Ideographic scripts may break the line after any character.
        if (c.unicode() >= 0x2E80)
            run = 0;
    }
    return true;
}

QString PageView::boundedPlainText(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    qsizetype lines = 0;
    qsizetype start = 0;
    while (start <= text.size() && lines < kMaxBlocks) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        qsizetype from = start;
        do {
            qsizetype length = std::min<qsizetype>(kMaxLineChars, end - from);
            // A character outside the Basic Multilingual Plane stays whole.
            if (from + length < end && text.at(from + length - 1).isHighSurrogate())
                --length;
            if (lines > 0)
                shown += u'\n';
            shown += QStringView(text).mid(from, length);
            from += length;
            ++lines;
        } while (from < end && lines < kMaxBlocks);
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
    m_pageUrl = url;
    if (shown != m_shownDigest) {
        document()->setBaseUrl(url);
        if (html && withinBounds(text))
            setHtml(text);
        else
            setPlainText(boundedPlainText(text));
        m_shownDigest = std::move(shown);
    }
    emit documentComplete(url);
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
