#pragma once
// The replies of the knowledge base's two server requests, without any window: the list reply turned into
// rows, and the article reply turned into its HTML.

#include <QList>
#include <QString>
#include <QStringView>

namespace support {

// The script on the maker's web server that answers both requests: "sku=2" lists the product's articles,
// "id=<id>" sends one.
inline constexpr char kKnowledgeBasePath[] = "/store/get_knowledge_base.php";

// One line of the article list.
struct KnowledgeBaseArticle {
    QString id;       // sent back as the id of the article request
    QString language; // "0".."4" pick a flag, anything else none
    QString title;
    QString media;    // "1" a screenshot, "2" a video, anything else none

    bool operator==(const KnowledgeBaseArticle&) const = default;
};

enum class KnowledgeBaseMedia { None, Screenshot, Video };

// The most rows the article list takes. A real list holds a few hundred articles; each row is three items and
// a painted cell, so a reply of millions of short lines would otherwise cost gigabytes and minutes.
inline constexpr qsizetype kMaxArticleRows = 10000;

// The most characters of a title the list takes. A cell shows a few dozen of them and fits the text to its
// width character by character, so a title of a megabyte would hold the window for minutes at every repaint.
inline constexpr qsizetype kMaxTitleChars = 256;

// The rows of a list reply: one per line, the first kMaxArticleRows of them (the lines after those are not
// read); titles are cut after kMaxTitleChars characters. Lines end at LF alone and are taken as they are: an
// empty line (the one after a final LF too) is a row of empty fields, and a CR before the LF stays in the
// line's last field. An empty reply gives no row. Fields are cut at TAB and counted from 1: field 1 the id, 3
// the language, 4 the title, 5 the media kind; a missing field is empty and fields after the fifth are
// ignored. Any text is read so, an error page's too: its lines usually have no fourth field, so their titles
// are empty. cut: content is only the start of the reply; the text after its last LF belongs to a line cut
// short (a character cut at the end included) and gives no row.
QList<KnowledgeBaseArticle> KnowledgeBase_ParseList(QStringView content, bool cut = false);

// The flag shown for a language code: the regional-indicator pair of the United States, Spain, France,
// Germany or Italy for "0".."4"; empty for any other code.
QString KnowledgeBase_Flag(const QString& languageCode);

KnowledgeBaseMedia KnowledgeBase_Media(const QString& mediaKind);

// The HTML of an article reply: its fifth TAB-separated field, decoded from standard Base64 (line ends and
// blanks around it are ignored) and read as UTF-8. Empty when the reply has no fifth field, as an error page
// usually has not. cut: content is only the start of the reply; its Base64 is then decoded up to its last whole
// group of four characters, and the UTF-8 read up to its last whole character.
QString KnowledgeBase_ArticleHtml(QStringView content, bool cut = false);

} // namespace support
