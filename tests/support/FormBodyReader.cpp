/*
 * Checks a multipart/form-data body against one exact layout and returns its name/value pairs in
 * order. The boundary is taken from the content type. A cursor then walks the body part by part:
 * the delimiter line, one disposition line, a blank line, and the value up to CR LF plus the next
 * delimiter. After that comes either CR LF for another part, or "--" CR LF as the final bytes.
 */
#include "support/FormBodyReader.h"

#include <QRegularExpression>

namespace testsupport {

Fields parseFormStrictly(const QByteArray& contentType, const QByteArray& body, QString* error) {
    static const QRegularExpression type(
        QStringLiteral("^multipart/form-data; boundary=(----FormBoundary[a-zA-Z0-9]{22})$"));
    const QRegularExpressionMatch m = type.match(QString::fromLatin1(contentType));
    if (!m.hasMatch()) {
        *error = QStringLiteral("content type: ") + QString::fromLatin1(contentType);
        return {};
    }
    // Each delimiter is two dashes followed by the captured boundary.
    const QByteArray delimiter = "--" + m.captured(1).toLatin1();
    Fields fields;
    qsizetype at = 0;
    if (!body.startsWith(delimiter + "\r\n")) {
        *error = QStringLiteral("body does not begin with the delimiter line");
        return {};
    }
    at = delimiter.size() + 2;
    static const QRegularExpression disposition(
        QStringLiteral("^Content-Disposition: form-data; name=\"([a-z]+)\"$"));
    while (true) {
        const qsizetype lineEnd = body.indexOf("\r\n", at);
        const QRegularExpressionMatch d =
            disposition.match(QString::fromUtf8(body.mid(at, lineEnd < 0 ? -1 : lineEnd - at)));
        // lineEnd points at the CR LF ending the disposition line, so the four bytes from there
        // must be CR LF CR LF; any second header line fails here.
        if (lineEnd < 0 || !d.hasMatch() || body.mid(lineEnd, 4) != "\r\n\r\n") {
            *error = QStringLiteral("bad part header at %1").arg(at);
            return {};
        }
        const qsizetype valueStart = lineEnd + 4;
        // The value runs to the first CR LF followed by the delimiter, so it may contain bare CR
        // LF pairs but never that sequence.
        const qsizetype next = body.indexOf("\r\n" + delimiter, valueStart);
        if (next < 0) {
            *error = QStringLiteral("value not ended by CR LF and a delimiter");
            return {};
        }
        fields.append({d.captured(1), QString::fromUtf8(body.mid(valueStart, next - valueStart))});
        at = next + 2 + delimiter.size();
        // Only an exact "--" CR LF remainder closes the body; trailing bytes after it fall through
        // and fail the CR LF check below.
        if (body.mid(at) == "--\r\n")
            return fields;
        if (body.mid(at, 2) != "\r\n") {
            *error = QStringLiteral("delimiter line not ended by CR LF");
            return {};
        }
        at += 2;
    }
}

} // namespace testsupport
