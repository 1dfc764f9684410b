#include "updates/VersionCheckRules.h"

#include "app/NumberFormat.h"

#include <QStringList>

#include <cmath>
#include <limits>

namespace updates {

namespace {

const QString kHttp = QStringLiteral("http://");
const QString kHttps = QStringLiteral("https://");

// The decimal number at the start of a field, the fraction dropped, clamped to 64 bits; 0 when there is none.
qint64 leadingInteger(const QString& field)
{
    const double d = std::trunc(numfmt::parseLeadingNumber(field));
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (d >= 9223372036854775808.0)
        return std::numeric_limits<qint64>::max();
    if (d < -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(d);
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

// What would place the file elsewhere or hide it among the name's visible characters.
bool forbiddenInFileName(QChar c)
{
    return c.category() == QChar::Other_Control || c == QLatin1Char('/') || c == QLatin1Char('\\');
}

// Invisible characters that reorder or hide what the name shows (a right-to-left override turns
// "gmd.exe" into what reads as "exe.dmg"), judged by whole characters so that none past U+FFFF slips through.
QString withoutFormatCharacters(const QString& name)
{
    QList<uint> kept = name.toUcs4();
    kept.removeIf([](uint c) { return QChar::category(char32_t(c)) == QChar::Other_Format; });
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(kept.constData()), kept.size());
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Every "%" that does not begin an escape ("%" and two hexadecimal digits) as "%25". The lenient reading
// encodes the other characters a request line cannot carry, but once it meets one stray "%" it re-encodes
// every "%" in the text, valid escapes too, and the server is then asked for another file.
QString withStrayPercentsEncoded(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        out += text.at(i);
        const bool escape = i + 2 < text.size() && isHexDigit(text.at(i + 1)) && isHexDigit(text.at(i + 2));
        if (text.at(i) == u'%' && !escape)
            out += QLatin1String("25");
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

std::optional<QUrl> installerAddress(const QString& text)
{
    if (!isValidURL(text))
        return std::nullopt;
    const QUrl url(withStrayPercentsEncoded(text), QUrl::TolerantMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return std::nullopt;
    return url;
}

bool replyFails(qint64 status, const QString& content)
{
    const QString trimmed = content.trimmed();
    return status >= 400 || trimmed.isEmpty() || trimmed.compare(QLatin1String("ERROR"), Qt::CaseInsensitive) == 0;
}

std::optional<VersionNumbers> parseVersionReply(const QString& content)
{
    if (content.trimmed().startsWith(QLatin1Char('<')))
        return std::nullopt;
    const QStringList fields = content.split(QLatin1Char('.'));
    return VersionNumbers{leadingInteger(fields.value(0)), leadingInteger(fields.value(1)),
                          leadingInteger(fields.value(2))};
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

QString installerFileName(const QString& link)
{
    QString name = link.mid(link.lastIndexOf(QLatin1Char('/')) + 1);
    name.removeIf(forbiddenInFileName);
    name = withoutFormatCharacters(name);
    // A leading dot would make a hidden file that the user never sees again (".bashrc" in the home folder).
    qsizetype from = 0;
    while (from < name.size() && name.at(from) == QLatin1Char('.'))
        ++from;
    return name.mid(from);
}

QString redirectTargetFromBody(const QString& body)
{
    QString text = betweenMarkers(body, QStringLiteral("<BODY>"));
    text = beforeMarker(text, QStringLiteral("</BODY>"));
    text = betweenMarkers(text, QStringLiteral("<A HREF=\""));
    return beforeMarker(text, QStringLiteral("\">"));
}

} // namespace updates
