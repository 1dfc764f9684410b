#pragma once
// A strict reader of the multipart form bodies that the support windows post.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace testsupport {

using Fields = QList<QPair<QString, QString>>;

// Reads a multipart/form-data body as the review and ticket forms must send it, and nothing else: the
// boundary from the content type, a delimiter line before every part, exactly one disposition line with a
// quoted name, an empty line, the value and CR LF, then the close delimiter as the very last bytes. Any
// deviation answers no fields and says why in error.
Fields parseFormStrictly(const QByteArray& contentType, const QByteArray& body, QString* error);

} // namespace testsupport
