#include "network/ServerUrl.h"

namespace network {

namespace {

// Everything but the unreserved characters is encoded, "+" included: form-decoding servers read a bare "+"
// as a space.
QString encoded(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

QUrlQuery makeQuery(QueryItems items)
{
    QUrlQuery query;
    for (const auto& [key, value] : items) {
        QString text = encoded(value);
        if (text.isNull())
            text = QStringLiteral(""); // a null value would drop the "=" after the key
        query.addQueryItem(encoded(key), text);
    }
    return query;
}

QUrl joinUrl(const QUrl& base, const QString& path, const QUrlQuery& query)
{
    QUrl url = base;
    url.setPath(path);
    if (query.isEmpty())
        url.setQuery(QString());
    else
        url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    url.setFragment(QString());
    return url;
}

bool isOnServer(const QUrl& base, const QUrl& url)
{
    return url.isValid() && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
        && url.host().compare(base.host(), Qt::CaseInsensitive) == 0 && url.port(443) == base.port(443)
        && url.userInfo().isEmpty();
}

} // namespace network
