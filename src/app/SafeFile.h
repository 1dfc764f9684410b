#pragma once
// Every file the program writes goes through here: the data reaches a temporary file first and replaces the
// target only when every byte was written, so a failure never destroys the previous file.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>

class QIODevice;

namespace safefile {

// The line end of every text file the program writes: the platform's own.
inline constexpr char kNativeLineEnd[] =
#ifdef Q_OS_WIN
    "\r\n";
#else
    "\n";
#endif

// Writes bytes to path; answers false and sets error (the system's reason) on any failure.
bool writeAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Lets write fill the file; the file replaces path only when write answers true and everything reached the disk.
bool writeAtomically(const QString& path, const std::function<bool(QIODevice&)>& write, QString* error = nullptr);

} // namespace safefile
