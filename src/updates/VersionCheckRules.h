#pragma once
// The update check's rules that need no window and no network: the web-address test and the rule that makes
// a fixed address secure, the reading of the server's version reply and its comparison with the running
// version, the test every server reply passes first, the address an installer is fetched from, the installer's
// suggested file name and the redirection target written in a page body.

#include <QString>
#include <QUrl>
#include <QtGlobal>

#include <optional>

namespace updates {

struct VersionNumbers {
    qint64 major = 0;
    qint64 minor = 0;
    qint64 fix = 0;
};

// True when text begins with "http://" or "https://", letter case ignored.
bool isValidURL(const QString& text);

// A fixed address made secure: its first "http://" becomes "https://"; an address that is no web address
// gets "https://" in front; any other stays as it is.
QString makeSecure(const QString& address);

// The test every reply passes before its content is looked at: it fails from status 400 on, and when its
// content, trimmed of white space, is empty or "ERROR" in any letter case.
bool replyFails(qint64 status, const QString& content);

// The address an installer is fetched from, for a download link or a redirection's target as received:
// judged by its first characters alone (isValidURL), then read leniently, so that what a request line cannot
// carry as it stands (a blank, "|", "{", "^", a stray "%", a line end) is percent-encoded on the way out
// rather than refused; an escape it holds ("%" and two hexadecimal digits) goes out as it stands. Only an
// HTTPS address with a host is taken: the installer is code the user will run.
std::optional<QUrl> installerAddress(const QString& text);

// The server's version reply split at ".": the first three fields are each read as the decimal number at
// their start, 0 when there is none ("2.9.3b" is 2.9.3, "3" is 3.0.0, "abc" is 0.0.0); later fields are not
// read. A number beyond 64 bits is clamped to the largest one. A page of markup (a portal's sign-in page) is
// no version at all: read as 0.0.0 it would tell the user that the running version is the latest.
std::optional<VersionNumbers> parseVersionReply(const QString& content);

// Whether the server's version is newer than the running one; a major number of 0 on either side never is.
bool isNewer(const VersionNumbers& running, const VersionNumbers& server);

// The running version as "major.minor.fix".
QString versionText(const VersionNumbers& version);

// The name offered for the installer: everything after the link's last "/", as it stands (a query stays in
// it; empty when the link ends with "/"), without what could place or disguise the file: path separators,
// control and format characters (bidirectional controls, zero-width characters) and leading dots.
QString installerFileName(const QString& link);

// The address a redirection page names in its body: after the first <BODY> (up to a second one), before the
// first </BODY>, after the first <A HREF=" (up to the next one), before the first ">. Markers match in any
// letter case; empty when there is no such address.
QString redirectTargetFromBody(const QString& body);

} // namespace updates
