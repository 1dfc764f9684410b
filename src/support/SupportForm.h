#pragma once
// The multipart form that the review and ticket windows send to the maker's web server: a fresh boundary per
// post, the body laid out byte for byte, and the one test of the server's answer. Nothing here touches the
// network; SupportFormPost.h sends what is built here.

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace support {

// One form field; the value goes out as its UTF-8 bytes exactly as it is (line breaks included).
struct FormField {
    QString name;
    QString value;
};

// "----FormBoundary" and 22 characters drawn from letters and digits: 38 characters in all.
constexpr qsizetype kBoundaryLength = 38;

// A new boundary, drawing each character with uniform(), a number r with 0 <= r < 1.
QString makeBoundary(const std::function<double()>& uniform);
// A new boundary from the program's random generator.
QString makeBoundary();

// The body for the fields in their order: per field the delimiter line, the disposition line, an empty line
// and the value, each ended by CR LF; then the close delimiter line, also ended by CR LF.
QByteArray formBody(const QString& boundary, const QList<FormField>& fields);

// "multipart/form-data; boundary=" and the boundary, without quotes or character set.
QByteArray formContentType(const QString& boundary);

// The server accepted the form: its reply is exactly "1", with nothing around it.
bool isAcceptedReply(const QByteArray& reply);

} // namespace support
