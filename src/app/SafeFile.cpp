#include "app/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <new>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QDateTime>
#include <QSaveFile>
#endif

namespace safefile {

namespace {

// Links are followed as far as the system itself would follow them.
constexpr int kMaxLinkDepth = 40;

// What a checked read takes at a time: small beside what a read may cost, large beside a line of text.
[[maybe_unused]] constexpr qint64 kReadPiece = 256 * 1024;

QString systemReason(int systemError)
{
    return qt_error_string(systemError ? systemError : EIO);
}

bool fail(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

#ifdef Q_OS_UNIX

// Whether name is "<targetName><kTemporaryMark>" followed by six letters or digits.
bool isTemporaryOf(const QString& name, const QString& targetName)
{
    return hasRandomLetters(name, targetName + QLatin1String(kTemporaryMark));
}

QString temporaryName(const QString& targetName)
{
    return withRandomLetters(targetName + QLatin1String(kTemporaryMark));
}

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// Makes the rename that put the file in place durable: until the folder is synced, a power cut can bring back
// the old entry. File systems that cannot sync a folder (or a folder we may not open) have nothing to add.
bool syncFolder(const QString& folder, QString* error)
{
    const QByteArray name = native(folder);
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return true;
    const int synced = ::fsync(fd);
    const int syncError = errno;
    ::close(fd);
    if (synced != 0 && syncError != EINVAL && syncError != EROFS && syncError != ENOTSUP)
        return fail(error, systemReason(syncError));
    return true;
}

FileStamp stampFrom(const struct stat& st)
{
    FileStamp stamp;
    stamp.device = quint64(st.st_dev);
    stamp.inode = quint64(st.st_ino);
    stamp.size = qint64(st.st_size);
    stamp.modified = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.changed = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return stamp;
}

// Temporary files of earlier writes of the same target that never reached their rename. A write that still runs
// (another program's, on the same file) holds a lock on its temporary file until its rename: only a file that no
// write holds is a leftover. On a file system without such locks no leftover is taken.
void removeLeftovers(const QString& folder, const QString& targetName)
{
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    for (const QString& name : names) {
        if (!isTemporaryOf(name, targetName))
            continue;
        const QByteArray path = native(dir.filePath(name));
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 && errno == EACCES)
            fd = ::open(path.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        // Held while it is removed: a write that creates a file of that name meanwhile finds it gone once it
        // has its lock, and takes another name.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && stillNamed(fd, path))
            ::unlink(path.constData());
        ::close(fd);
    }
}

// Marks the temporary file of a write as in use until the write ends (its descriptors are closed). False when
// another write is removing it as a leftover, or removed it before the lock was had: the write takes another
// name. Never waits: whoever else can open the file (other users may read it) must not hold the write up.
bool holdTemporary(int fd, const QByteArray& path)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return errno != EWOULDBLOCK; // no such locks here; then no leftover is removed either
    return stillNamed(fd, path);
}

#endif

} // namespace

QString withRandomLetters(const QString& stem)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString name = stem;
    for (int i = 0; i < kRandomLetters; ++i)
        name += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))]);
    return name;
}

bool hasRandomLetters(const QString& name, const QString& stem)
{
    if (name.size() != stem.size() + kRandomLetters || !name.startsWith(stem))
        return false;
    for (qsizetype i = stem.size(); i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            return false;
    }
    return true;
}

#ifdef Q_OS_UNIX
bool stillNamed(int fd, const QByteArray& path)
{
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::lstat(path.constData(), &named) == 0 && open.st_dev == named.st_dev
           && open.st_ino == named.st_ino;
}
#endif

QString notRegularFileReason()
{
    return QStringLiteral("Not a regular file");
}

QString writeTarget(const QString& path)
{
    QFileInfo current(QFileInfo(path).absoluteFilePath());
    for (int depth = 0; depth < kMaxLinkDepth && current.isSymbolicLink(); ++depth) {
        const QString next = current.symLinkTarget();
        if (next.isEmpty())
            break;
        current = QFileInfo(next);
    }
    return current.absoluteFilePath();
}

#ifdef Q_OS_UNIX

bool writeAtomically(const QString& path, const std::function<bool(QIODevice&)>& write, QString* error,
                     FileStamp* written)
{
    const QString target = writeTarget(path);
    const QFileInfo targetInfo(target);
    const QString folder = targetInfo.absolutePath();
    const QString targetName = targetInfo.fileName();

    // Only a regular file is ever replaced: a rename over a device, a pipe or a socket would put a plain file
    // where the system expects something else.
    const QByteArray nativeTarget = native(target);
    struct stat existing {};
    const bool exists = ::stat(nativeTarget.constData(), &existing) == 0;
    const int lookError = errno;
    if (exists && !S_ISREG(existing.st_mode))
        return fail(error, S_ISDIR(existing.st_mode) ? systemReason(EISDIR) : notRegularFileReason());
    if (!exists && lookError != ENOENT)
        return fail(error, systemReason(lookError));

    const mode_t mode = exists ? (existing.st_mode & 07777) : 0666;
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = native(QDir(folder).filePath(temporaryName(targetName)));
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        const int openError = errno;
        if (fd < 0 && openError != EEXIST)
            return fail(error, systemReason(openError));
        if (fd >= 0 && !holdTemporary(fd, temporary)) {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0)
        return fail(error, systemReason(EEXIST));
    // The lock lives as long as one descriptor of the file does: this copy keeps it from the close that reports
    // the write's last errors until after the rename.
    const int held = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    struct HeldUntilDone {
        int fd;
        ~HeldUntilDone()
        {
            if (fd >= 0)
                ::close(fd);
        }
    } heldUntilDone{held};
    // The replacement keeps the rights of the file it replaces, whatever the process's mask took away.
    if (exists)
        ::fchmod(fd, mode);

    auto discard = [&](const QString& reason) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temporary.constData());
        return fail(error, reason);
    };

    {
        QFile file;
        if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
            return discard(file.errorString());
        // A failed final flush (a full disk, a size limit) must not pass for a complete file.
        errno = 0;
        if (!write(file) || !file.flush()) {
            const int systemError = errno;
            // A failed flush leaves Qt without a reason of its own; the system's is still in errno.
            const QString reason = file.error() == QFileDevice::NoError
                                           || file.errorString() == QLatin1String("Unknown error")
                                       ? systemReason(systemError)
                                       : file.errorString();
            return discard(reason);
        }
    }
    if (::fsync(fd) != 0)
        return discard(systemReason(errno));
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0)
        return discard(systemReason(errno));
    if (::rename(temporary.constData(), nativeTarget.constData()) != 0)
        return discard(systemReason(errno));
    // Taken from the written file after the rename, which sets its change time.
    struct stat placed {};
    if (written && ::fstat(heldUntilDone.fd, &placed) == 0)
        *written = stampFrom(placed);
    if (!syncFolder(folder, error))
        return false;
    removeLeftovers(folder, targetName);
    return true;
}

bool makeFolders(const QString& path, QString* error)
{
    const QFileInfo folder(QFileInfo(path).absoluteFilePath());
    if (folder.isDir())
        return true;
    // Missing folders above are made first, and the first one that cannot be made gives the reason; a parent
    // that exists but is no folder lets the mkdir below fail with the system's reason for that.
    const QString parent = folder.path();
    if (parent != folder.filePath() && !QFileInfo::exists(parent) && !makeFolders(parent, error))
        return false;
    const QByteArray name = native(folder.filePath());
    if (::mkdir(name.constData(), 0777) == 0)
        return true;
    const int makeError = errno;
    // Made by someone else in the meantime.
    if (makeError == EEXIST && QFileInfo(folder.filePath()).isDir())
        return true;
    return fail(error, systemReason(makeError));
}

std::optional<FileStamp> stampOf(const QString& path)
{
    struct stat st {};
    if (::stat(native(path).constData(), &st) != 0)
        return std::nullopt;
    return stampFrom(st);
}

ReadResult readRegularFile(const QString& path, qint64 maxBytes,
                           const std::function<bool(QByteArrayView readSoFar)>& carryOn)
{
    ReadResult result;
    auto failed = [&result](int systemError) {
        result.status = systemError == ENOENT || systemError == ENOTDIR ? ReadStatus::Missing : ReadStatus::Failed;
        result.systemError = systemError;
        result.reason = systemReason(systemError);
        return result;
    };
    const QByteArray name = native(path);
    // Look first: opening a pipe waits for a writer, and opening a device can have effects of its own.
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        return failed(errno);
    if (!S_ISREG(st.st_mode)) {
        result.status = ReadStatus::NotRegular;
        return result;
    }
    // Something else may take the file's place after the look: the open never waits, and the open file is
    // looked at again.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return failed(errno);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (::fstat(fd, &st) != 0)
        return failed(errno);
    if (!S_ISREG(st.st_mode)) {
        result.status = ReadStatus::NotRegular;
        return result;
    }
    result.stamp = stampFrom(st);
    if (st.st_size > maxBytes) {
        result.status = ReadStatus::TooLarge;
        return result;
    }
    // The size can change while the file is read; the limit holds whatever the file does. A file larger than
    // the memory to be had counts as too large, whatever the caller's limit.
    QByteArray bytes;
    try {
        bytes.resize(qsizetype(qMin<qint64>(st.st_size, maxBytes) + 1));
    } catch (const std::bad_alloc&) {
        result.status = ReadStatus::TooLarge;
        return result;
    }
    qint64 total = 0;
    for (;;) {
        if (total == bytes.size()) {
            if (total > maxBytes) {
                result.status = ReadStatus::TooLarge;
                return result;
            }
            try {
                bytes.resize(qsizetype(qMin<qint64>(total * 2, maxBytes + 1)));
            } catch (const std::bad_alloc&) {
                result.status = ReadStatus::TooLarge;
                return result;
            }
        }
        // A caller that checks what it reads gets it a piece at a time.
        const qint64 room = bytes.size() - total;
        const ssize_t got = ::read(fd, bytes.data() + total, size_t(carryOn ? qMin(room, kReadPiece) : room));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return failed(errno);
        }
        if (got == 0)
            break;
        total += got;
        if (carryOn && !carryOn(QByteArrayView(bytes.constData(), qMin(total, maxBytes)))) {
            result.status = ReadStatus::Stopped;
            return result;
        }
    }
    if (total > maxBytes) {
        result.status = ReadStatus::TooLarge;
        return result;
    }
    bytes.truncate(qsizetype(total));
    result.status = ReadStatus::Read;
    result.bytes = bytes;
    return result;
}

ReadResult readRegularFile(const QString& path, qint64 maxBytes)
{
    return readRegularFile(path, maxBytes, {});
}

#else

namespace {

FileStamp stampFrom(const QFileInfo& info)
{
    FileStamp stamp;
    stamp.size = info.size();
    stamp.modified = info.lastModified().toMSecsSinceEpoch() * 1000000;
    stamp.changed = info.metadataChangeTime().toMSecsSinceEpoch() * 1000000;
    return stamp;
}

} // namespace

std::optional<FileStamp> stampOf(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    return stampFrom(info);
}

bool writeAtomically(const QString& path, const std::function<bool(QIODevice&)>& write, QString* error,
                     FileStamp* written)
{
    const QFileInfo target(writeTarget(path));
    if (target.exists() && !target.isFile())
        return fail(error, notRegularFileReason());
    QSaveFile file(target.absoluteFilePath());
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, file.errorString());
    if (!write(file) || !file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return fail(error, reason);
    }
    if (!file.commit())
        return fail(error, file.errorString());
    if (written)
        *written = stampFrom(QFileInfo(target.absoluteFilePath()));
    return true;
}

bool makeFolders(const QString& path, QString* error)
{
    if (QFileInfo(path).isDir() || QDir().mkpath(path))
        return true;
    return fail(error, qt_error_string());
}

ReadResult readRegularFile(const QString& path, qint64 maxBytes)
{
    ReadResult result;
    const QFileInfo info(path);
    if (!info.exists()) {
        result.status = ReadStatus::Missing;
        return result;
    }
    if (!info.isFile()) {
        result.status = ReadStatus::NotRegular;
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.reason = file.errorString();
        return result;
    }
    result.bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        result.bytes.clear();
        result.reason = file.errorString();
        return result;
    }
    result.stamp = stampFrom(info);
    result.status = result.bytes.size() > maxBytes ? ReadStatus::TooLarge : ReadStatus::Read;
    if (result.status == ReadStatus::TooLarge)
        result.bytes.clear();
    return result;
}

ReadResult readRegularFile(const QString& path, qint64 maxBytes,
                           const std::function<bool(QByteArrayView readSoFar)>& carryOn)
{
    ReadResult result = readRegularFile(path, maxBytes);
    if (result.status == ReadStatus::Read && carryOn && !carryOn(result.bytes)) {
        result.status = ReadStatus::Stopped;
        result.bytes.clear();
    }
    return result;
}

#endif

bool writeWhole(QIODevice& device, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const qint64 written = device.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

bool writeAtomically(const QString& path, const QByteArray& bytes, QString* error, FileStamp* written)
{
    return writeAtomically(path, [&](QIODevice& d) { return writeWhole(d, bytes); }, error, written);
}

} // namespace safefile
