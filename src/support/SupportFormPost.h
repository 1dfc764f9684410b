#pragma once
// The synchronous form post of the review and ticket windows: the body of SupportForm.h sent as one
// multipart POST to a path on the maker's web server, waiting at most the form-post time limit (10 seconds).
// While it waits, the event loop runs on (timers, network, painting) but no window takes user input, so
// nothing can press a button twice or close the posting window.

#include <QByteArray>
#include <QString>

namespace support {

struct FormPostReply {
    // The server answered with an HTTP status (whatever it was). False when no reply came: the connection
    // was refused or reset, the certificate was rejected or the time limit passed.
    bool replied = false;
    // The reply's body as sent; only meaningful when replied.
    QByteArray content;
};

// Posts body with the content type "multipart/form-data; boundary=<boundary>" to path ("/store/..."), no
// query, and returns once the reply is complete or the time limit has passed.
FormPostReply postForm(const QString& path, const QByteArray& body, const QString& boundary);

} // namespace support
