#pragma once
// The synchronous form post of the review and ticket windows: the body of SupportForm.h sent as one
// multipart POST to a path on the maker's web server, holding the caller until the reply is complete or the
// time limit has passed. The posting window takes no input meanwhile (WindowInputDrop.h); the rest of the
// program runs on. The posting window must also refuse its own handlers and closing while the post runs,
// since a program-made call or a close request can still reach it, and hold a quit asked for meanwhile until
// the post's outcome has been shown (app/QuitHold.h).

#include <QByteArray>
#include <QString>

class QWidget;

namespace support {

// The total time a form post may take.
constexpr int kFormPostTimeLimitMs = 10'000;
// The ceiling of a form post's reply: "1" or another short answer; it also holds an error page.
constexpr qint64 kFormReplyBytes = 64 * 1024;

struct FormPostReply {
    // The server answered with an HTTP status (whatever it was). False when no reply came: the connection
    // was refused or reset, the certificate was rejected or the time limit passed.
    bool replied = false;
    // The reply's body as sent; only meaningful when replied.
    QByteArray content;
};

// Posts body with the content type "multipart/form-data; boundary=<boundary>" to path ("/store/..."), no
// query, and returns once the reply is complete or the time limit has passed. What the user does in
// postingWindow until then is dropped.
FormPostReply postForm(QWidget* postingWindow, const QString& path, const QByteArray& body,
                       const QString& boundary);

} // namespace support
