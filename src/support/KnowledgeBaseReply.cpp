#include "support/KnowledgeBaseReply.h"

#include "network/NetResult.h"

#include "texts/Texts.h"

#include <QByteArray>

namespace support {

namespace {

// Field n (from 1) of a TAB-separated record; empty when the record has fewer fields.
QStringView field(QStringView record, int n)
{
    qsizetype start = 0;
    for (int i = 1; i < n; ++i) {
        const qsizetype tab = record.indexOf(u'\t', start);
        if (tab < 0)
            return {};
        start = tab + 1;
    }
    const qsizetype end = record.indexOf(u'\t', start);
    return record.mid(start, end < 0 ? record.size() - start : end - start);
}

} // namespace

QList<KnowledgeBaseArticle> KnowledgeBase_ParseList(QStringView content, bool cut)
{
    QList<KnowledgeBaseArticle> rows;
    if (content.isEmpty())
        return rows;
    // Where the last line read may start: the end of the text, or in a cut reply its last LF (-1 when it has
    // none), since what follows that LF is the start of a line cut short.
    const qsizetype lastStart = cut ? content.lastIndexOf(u'\n') : content.size();
    qsizetype start = 0;
    while (start <= lastStart && rows.size() < kMaxArticleRows) {
        qsizetype end = content.indexOf(u'\n', start);
        if (end < 0)
            end = content.size();
        const QStringView line = content.mid(start, end - start);
        start = end + 1;
        QStringView title = field(line, 4);
        title.truncate(texts::wholeCharactersLength(title, kMaxTitleChars));
        rows.append({field(line, 1).toString(), field(line, 3).toString(), title.toString(),
                     field(line, 5).toString()});
    }
    return rows;
}

QString KnowledgeBase_Flag(const QString& languageCode)
{
    static const QString kFlags[] = {
        QStringLiteral(u"\U0001F1FA\U0001F1F8"), // United States
        QStringLiteral(u"\U0001F1EA\U0001F1F8"), // Spain
        QStringLiteral(u"\U0001F1EB\U0001F1F7"), // France
        QStringLiteral(u"\U0001F1E9\U0001F1EA"), // Germany
        QStringLiteral(u"\U0001F1EE\U0001F1F9"), // Italy
    };
    if (languageCode.size() != 1 || languageCode.at(0) < u'0' || languageCode.at(0) > u'4')
        return {};
    return kFlags[languageCode.at(0).unicode() - u'0'];
}

KnowledgeBaseMedia KnowledgeBase_Media(const QString& mediaKind)
{
    if (mediaKind == QLatin1String("1"))
        return KnowledgeBaseMedia::Screenshot;
    if (mediaKind == QLatin1String("2"))
        return KnowledgeBaseMedia::Video;
    return KnowledgeBaseMedia::None;
}

QString KnowledgeBase_ArticleHtml(QStringView content, bool cut)
{
    QByteArray encoded = field(content, 5).trimmed().toLatin1();
    if (!cut)
        return QString::fromUtf8(QByteArray::fromBase64(encoded));
    // A group of four cut short would decode to bits of a byte; only whole groups are read.
    qsizetype digits = 0;
    qsizetype wholeGroups = 0;
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        const char c = encoded.at(i);
        const bool digit = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '+' || c == '/' || c == '=';
        if (digit && ++digits % 4 == 0)
            wholeGroups = i + 1;
    }
    encoded.truncate(wholeGroups);
    QByteArray bytes = QByteArray::fromBase64(encoded);
    // A character whose last bytes were cut off is left out, rather than read as a replacement character.
    bytes.chop(network::unfinishedUtf8Tail(bytes));
    return QString::fromUtf8(bytes);
}

} // namespace support
