/*
 * Builds the parts of a multipart form post: a random boundary, the body bytes, the matching
 * content type, and the check of the server's reply. The same boundary string has to go to both
 * formBody and formContentType, so that the header names the delimiter the body uses.
 */
#include "support/SupportForm.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace support {

namespace {

constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// The array's size less its terminating NUL: 62 characters.
constexpr int kAlphabetSize = sizeof(kAlphabet) - 1;
static_assert(kAlphabetSize == 62);

const QByteArray kCrLf = QByteArrayLiteral("\r\n");

} // namespace

QString makeBoundary(const std::function<double()>& uniform) {
    QString boundary = QStringLiteral("----FormBoundary");
    while (boundary.size() < kBoundaryLength) {
        const double r = uniform();
        // A source that strays outside [0, 1) still picks a character of the alphabet.
        const double scaled = std::isfinite(r) ? std::trunc(r * kAlphabetSize) : 0.0;
        const int index = static_cast<int>(std::clamp(scaled, 0.0, double(kAlphabetSize - 1)));
        boundary.append(QLatin1Char(kAlphabet[index]));
    }
    return boundary;
}

QString makeBoundary() {
    return makeBoundary([] { return QRandomGenerator::global()->generateDouble(); });
}

QByteArray formBody(const QString& boundary, const QList<FormField>& fields) {
    // Each delimiter line is two hyphens and the boundary; the closing line adds two more hyphens
    // after it.
    const QByteArray delimiter = QByteArrayLiteral("--") + boundary.toUtf8();
    QByteArray body;
    for (const FormField& field : fields) {
        body += delimiter + kCrLf;
        body +=
            QByteArrayLiteral("Content-Disposition: form-data; name=\"") + field.name.toUtf8() + '"' + kCrLf;
        body += kCrLf;
        body += field.value.toUtf8() + kCrLf;
    }
    body += delimiter + QByteArrayLiteral("--") + kCrLf;
    return body;
}

QByteArray formContentType(const QString& boundary) {
    return QByteArrayLiteral("multipart/form-data; boundary=") + boundary.toUtf8();
}

bool isAcceptedReply(const QByteArray& reply) {
    // Equality is byte for byte, so "1\n" or " 1" is not accepted.
    return reply == QByteArrayLiteral("1");
}

} // namespace support
