#include "updates/VersionCheckRules.h"

#include <QStringList>
#include <QUrl>

#include <limits>

namespace updates {

namespace {

const QString kHttp = QStringLiteral("http://");
const QString kHttps = QStringLiteral("https://");

// A field of digits only, clamped to the largest 64-bit number; nothing for any other text.
std::optional<qint64> clampedDecimal(const QString& field)
{
    if (field.isEmpty())
        return std::nullopt;
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    qint64 value = 0;
    for (const QChar c : field) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        const int digit = c.unicode() - '0';
        value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
    }
    return value;
}

// The text after the first marker, up to the next one (or the end); empty without a marker.
QString betweenMarkers(const QString& text, const QString& marker)
{
    const qsizetype at = text.indexOf(marker, 0, Qt::CaseInsensitive);
    if (at < 0)
        return QString();
    const qsizetype from = at + marker.size();
    const qsizetype next = text.indexOf(marker, from, Qt::CaseInsensitive);
    return next < 0 ? text.mid(from) : text.mid(from, next - from);
}

// The text before the first marker; all of it without one.
QString beforeMarker(const QString& text, const QString& marker)
{
    const qsizetype at = text.indexOf(marker, 0, Qt::CaseInsensitive);
    return at < 0 ? text : text.left(at);
}

bool forbiddenInFileName(QChar c)
{
    return c.category() == QChar::Other_Control || QStringView(u"\\/:*?\"<>|").contains(c);
}

bool isDotOrBlank(QChar c)
{
    return c == QLatin1Char('.') || c.isSpace();
}

QString withoutTrailingDotsAndBlanks(QString name)
{
    while (!name.isEmpty() && isDotOrBlank(name.back()))
        name.chop(1);
    return name;
}

// A leading dot would make a hidden file that the user never sees again (".bashrc" in the home folder).
QString withoutLeadingDotsAndBlanks(const QString& name)
{
    qsizetype from = 0;
    while (from < name.size() && isDotOrBlank(name.at(from)))
        ++from;
    return name.mid(from);
}

// Invisible characters that reorder or hide what the name shows (a right-to-left override turns
// "gmd.exe" into what reads as "exe.dmg"), judged by whole characters so that none past U+FFFF slips through.
QString withoutFormatCharacters(const QString& name)
{
    QList<uint> kept = name.toUcs4();
    kept.removeIf([](uint c) { return QChar::category(char32_t(c)) == QChar::Other_Format; });
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(kept.constData()), kept.size());
}

// Cut to at most maxBytes of UTF-8 without splitting a character.
QString cutToUtf8Bytes(const QString& text, qsizetype maxBytes)
{
    QString out;
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype width = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, width);
        const qsizetype size = character.toUtf8().size();
        if (bytes + size > maxBytes)
            break;
        out += character;
        bytes += size;
        i += width;
    }
    return out;
}

} // namespace

bool isValidURL(const QString& text)
{
    return text.startsWith(kHttp, Qt::CaseInsensitive) || text.startsWith(kHttps, Qt::CaseInsensitive);
}

QString makeSecure(const QString& address)
{
    if (address.startsWith(kHttp))
        return QString(address).replace(0, kHttp.size(), kHttps);
    if (!isValidURL(address))
        return kHttps + address;
    return address;
}

bool replyFails(qint64 status, const QString& content)
{
    const QString trimmed = content.trimmed();
    return status >= 400 || trimmed.isEmpty() || trimmed.compare(QLatin1String("ERROR"), Qt::CaseInsensitive) == 0;
}

std::optional<VersionNumbers> parseVersionReply(const QString& content)
{
    const QStringList fields = content.trimmed().split(QLatin1Char('.'));
    if (fields.size() > 3)
        return std::nullopt;
    qint64 numbers[3] = {0, 0, 0};
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const std::optional<qint64> n = clampedDecimal(fields.at(i));
        if (!n)
            return std::nullopt;
        numbers[i] = *n;
    }
    return VersionNumbers{numbers[0], numbers[1], numbers[2]};
}

bool isNewer(const VersionNumbers& running, const VersionNumbers& server)
{
    if (running.major == 0 || server.major == 0)
        return false;
    if (running.major != server.major)
        return running.major < server.major;
    if (running.minor != server.minor)
        return running.minor < server.minor;
    return running.fix < server.fix;
}

QString versionText(const VersionNumbers& version)
{
    return QStringLiteral("%1.%2.%3").arg(version.major).arg(version.minor).arg(version.fix);
}

QString installerFallbackName()
{
    return QStringLiteral("VimbrelInstaller");
}

QString installerFileName(const QString& link)
{
    const QUrl url(link.trimmed());
    const QString path = url.path(QUrl::FullyEncoded);
    const QString segment = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    QString name = QUrl::fromPercentEncoding(segment.toUtf8());
    name.removeIf(forbiddenInFileName);
    name = withoutLeadingDotsAndBlanks(withoutFormatCharacters(name));
    name = withoutTrailingDotsAndBlanks(cutToUtf8Bytes(withoutTrailingDotsAndBlanks(name), 255));
    return name.isEmpty() ? installerFallbackName() : name;
}

QString redirectTargetFromBody(const QString& body)
{
    QString text = betweenMarkers(body, QStringLiteral("<BODY>"));
    text = beforeMarker(text, QStringLiteral("</BODY>"));
    text = betweenMarkers(text, QStringLiteral("<A HREF=\""));
    return beforeMarker(text, QStringLiteral("\">"));
}

} // namespace updates
