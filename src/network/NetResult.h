#pragma once
// The outcome of one request to a web server, as a plain value (no network objects): either a network-level
// failure, or an HTTP reply with its status, headers and body. Network.h delivers it.
//
//   if (!result.isHttpReply())         -> refused, host not found, TLS rejected, timed out, reset, ...
//   else if (result.isSuccess())       -> status 2xx: result.body / result.text()
//   else                               -> any other HTTP status (3xx when redirects are not followed, 4xx, 5xx)

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

namespace network {

enum class Failure {
    None,         // an HTTP reply arrived whole: status, headers and body are valid
    Refused,      // nobody listens at the address
    HostNotFound, // the name did not resolve
    TlsRejected,  // the server's certificate was not accepted, or the handshake failed
    TimedOut,     // our own total time limit ran out
    Reset,        // the connection broke, also after the headers (a body cut short)
    TooLarge,     // the body grew (or was announced) beyond the request's limit, or no memory could be had for it
    Aborted,      // the request was aborted before a reply (only reported by waitFor)
    Other         // any other failure below HTTP (protocol error, redirect loop, insecure redirect, ...)
};

struct Result {
    Failure failure = Failure::Other;
    int status = 0; // the HTTP status; 0 unless isHttpReply()
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body; // empty for a streamed request: its bytes went out through Reply::received
    // The body is only the start of a longer one, cut at the request's ceiling (Options::cutAtCeiling); it may end
    // inside a character.
    bool cut = false;
    QUrl url;        // the address that answered (after followed redirects)
    QString detail;  // the client library's error text, for diagnostics; never shown to users

    bool isHttpReply() const { return failure == Failure::None; }
    bool isSuccess() const { return isHttpReply() && status >= 200 && status <= 299; }
    // The value of the first header of that name, compared without regard to case; empty when missing.
    QByteArray header(const QByteArray& name) const;
    // The charset parameter of the Content-Type header, lower case; empty when none is given.
    QByteArray charset() const;
    // The body decoded by decodeText with the Content-Type charset.
    QString text() const;
};

// Decodes bytes as a browser does: by their byte order mark if they start with one, else by the charset label
// given, else by the one an HTML meta tag declares in their first 1024 bytes or, past them, in the page's
// head (not in its body). With no label at all, bytes that are valid UTF-8 are UTF-8; others are read in the
// encoding ICU's charset detector finds, when it rates that one clearly above windows-1252, and else as
// windows-1252. Labels are taken as browsers take them, without regard to case: iso-8859-1 and us-ascii mean
// windows-1252, utf-16 means UTF-16LE (but UTF-8 in a meta tag), and the labels of encodings browsers refuse
// read as one replacement character. A label that names no encoding is passed over.
QString decodeText(const QByteArray& bytes, const QByteArray& charset);

// How many bytes at the end of UTF-8 text start a character that is not finished there (0 to 3), as where a reply
// was cut.
qsizetype unfinishedUtf8Tail(QByteArrayView bytes);

} // namespace network
