#pragma once
// Every file the program writes goes through here: the data reaches a temporary file first and replaces the
// target only when every byte was written, so a failure never destroys the previous file. Files the program
// reads back (documents, preferences) are read here too: only regular files, never more than a caller's
// limit, and never by waiting on a pipe or a device.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

class QIODevice;

namespace safefile {

// The line end of every text file the program writes: the platform's own.
inline constexpr char kNativeLineEnd[] =
#ifdef Q_OS_WIN
    "\r\n";
#else
    "\n";
#endif

// A write goes through a temporary file beside its target named "<target name><kTemporaryMark>" and six
// letters or digits. A write killed before it completes can leave one behind; the next successful write of
// the same target removes such leftovers, but never the temporary file of a write that still runs (another
// program's write of the same file).
inline constexpr char kTemporaryMark[] = ".vimbrel-save-";

// Files the program makes for a moment beside another one (the temporary file of a write, a new lock file) take a
// name of their own: a stem and six random letters or digits. A program killed meanwhile leaves such a file,
// which a later program tells by its name.
inline constexpr int kRandomLetters = 6;

// stem followed by kRandomLetters letters or digits chosen at random.
QString withRandomLetters(const QString& stem);

// Whether name is stem followed by kRandomLetters letters or digits, and nothing else.
bool hasRandomLetters(const QString& name, const QString& stem);

#ifdef Q_OS_UNIX
// Whether the open file fd is still the one that path names (a link at path is not followed): another program may
// have removed the file or put another in its place.
bool stillNamed(int fd, const QByteArray& path);
#endif

// The reason given when a write or read finds something other than a regular file at the path.
QString notRegularFileReason();

// The file a write to path replaces: path itself, or where its chain of symbolic links ends (also when that
// file does not exist yet), as an absolute path.
QString writeTarget(const QString& path);

// One state of a file: which file it is (a write through a temporary file makes another one), its size and the
// times of its last change. Equal stamps: nothing wrote the file in between.
struct FileStamp {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 modified = 0; // nanoseconds
    qint64 changed = 0;  // nanoseconds; also moves when the file is written in place and its time set back
    bool operator==(const FileStamp&) const = default;
};

// The stamp of the file at path, following symbolic links; none when nothing can be looked at there.
std::optional<FileStamp> stampOf(const QString& path);

// Writes bytes whole to device, again after a short write: a device may take fewer bytes than offered without
// failing, and only a write that takes none fails, with its reason (for a file: a full disk, a size limit).
bool writeWhole(QIODevice& device, const QByteArray& bytes);

// Writes bytes to path; answers false and sets error (the system's reason) on any failure. A path that leads
// to something other than a regular file (a folder, a device, a pipe, a socket) is refused and left alone.
// written (when given) receives the stamp of the file as the write left it.
bool writeAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                     FileStamp* written = nullptr);

// Lets write fill the file; the file replaces path only when write answers true and everything reached the
// disk, the folder entry included.
bool writeAtomically(const QString& path, const std::function<bool(QIODevice&)>& write, QString* error = nullptr,
                     FileStamp* written = nullptr);

// Makes the folder at path and every missing folder above it. Answers false and sets error (the system's reason
// for the folder that could not be made) on failure; a folder that is there already is fine.
bool makeFolders(const QString& path, QString* error = nullptr);

enum class ReadStatus {
    Read,       // bytes hold the whole file
    Missing,    // nothing at the path (or a folder on the way is missing)
    NotRegular, // a folder, device, pipe or socket
    TooLarge,   // larger than the caller's limit or the memory to be had (also found while reading a file that
                // grows)
    Failed,     // the system refused or failed the read: systemError says why
    Stopped,    // the caller's check turned the bytes read so far down
};

struct ReadResult {
    ReadStatus status = ReadStatus::Failed;
    QByteArray bytes;
    FileStamp stamp;     // Read: the file as it was when the read began
    int systemError = 0; // the system's error number for Failed
    QString reason;      // the system's text for it
};

// Reads a whole regular file of at most maxBytes bytes, following symbolic links.
ReadResult readRegularFile(const QString& path, qint64 maxBytes);

// The same, a piece at a time: after each piece carryOn sees every byte read so far, and the read stops as soon
// as it answers false. A caller that can tell early that a file is not what it wants reads no more of it.
ReadResult readRegularFile(const QString& path, qint64 maxBytes,
                           const std::function<bool(QByteArrayView readSoFar)>& carryOn);

} // namespace safefile
