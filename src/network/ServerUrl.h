#pragma once
// Addresses on the maker's web server, built from one base ("https://host" or "https://host:port") and a path,
// with query values percent-encoded so that "&", "#", "+", "%" or a line end inside a value stay inside it.
// Network.h applies them to the base in force (the build setting, or a test's local server).

#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <initializer_list>
#include <utility>

namespace network {

using QueryItems = std::initializer_list<std::pair<QString, QString>>;

// A query whose keys and values travel exactly as given, in the given order; an empty value gives "key=".
QUrlQuery makeQuery(QueryItems items);

// base with its path replaced by path and its query by query (no query when query is empty).
QUrl joinUrl(const QUrl& base, const QString& path, const QUrlQuery& query = QUrlQuery());

// Whether url is an https address on the same host and port as base.
bool isOnServer(const QUrl& base, const QUrl& url);

} // namespace network
