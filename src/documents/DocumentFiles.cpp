/*
 * Answers file questions for the loan windows: the title and save name a file name gives, whether
 * a path may be written, the report code for a failed write's system error text, a file's desktop
 * tags, and the Recent Documents list. The functions share no state. isWriteable builds on
 * fileIsWriteable, writeErrorCode on errorNumberOf, fileErrorCode and isWriteable, and
 * recentFilesShown on resolveSavedFileReference and sameFile. The tag functions work only on Linux
 * and do nothing elsewhere.
 */
#include "documents/DocumentFiles.h"

#include "app/SafeFile.h"
#include "texts/Texts.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>

#ifdef Q_OS_UNIX
#include <climits>
#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>
#endif

namespace documents {

namespace {

#ifdef Q_OS_UNIX
// Rights of the effective user (the one that will write), not of the real one that plain access() asks about.
bool mayWrite(const QString& path)
{
    return faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0;
}
#else
bool mayWrite(const QString& path)
{
    return QFileInfo(path).isWritable();
}
#endif

// The system error number whose text the write reported; -1 when none matches.
int errorNumberOf(const QString& reason)
{
    if (reason.isEmpty())
        return -1;
    // Tries each error number from 1 to 199 and answers the first whose system text equals the
    // reason exactly, so a reason worded differently, or belonging to a number of 200 or more,
    // gives -1.
    for (int e = 1; e < 200; ++e)
        if (reason == qt_error_string(e))
            return e;
    return -1;
}

// Desktops keep a file's tags in this attribute, comma-separated.
constexpr char kTagsAttribute[] = "user.xdg.tags";

} // namespace

QString titleFromFileName(const QString& fileName)
{
    const qsizetype at = fileName.indexOf(QLatin1String(kDocumentExtension));
    // Case-sensitive and at the first match: "Loan.vimb.bak" gives "Loan", while "Loan.VIMB" stays
    // whole.
    return at < 0 ? fileName : fileName.left(at);
}

QString suggestedSaveName(const QString& title)
{
    const QString base = titleFromFileName(title);
    if (!base.trimmed().isEmpty())
        return (base + QLatin1String(kDocumentExtension)).trimmed();
    return texts::GenericStrings::kUntitled() + QLatin1String(kDocumentExtension);
}

QString untitledTitle(qint64 windowNumber)
{
    const QString untitled = texts::GenericStrings::kUntitled();
    // Zero and negative numbers give the untitled text alone; 3 gives it followed by " 3".
    return windowNumber < 1 ? untitled : untitled + QLatin1Char(' ') + QString::number(windowNumber);
}

bool sameFile(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QFileInfo fa(a);
    const QFileInfo fb(b);
    if (fa.absoluteFilePath() == fb.absoluteFilePath())
        return true;
    // canonicalFilePath is empty for a file that does not exist, so a missing file matches only
    // through an equal absolute path.
    const QString ca = fa.canonicalFilePath();
    return !ca.isEmpty() && ca == fb.canonicalFilePath();
}

bool fileIsWriteable(const QString& path)
{
    const QFileInfo file(safefile::writeTarget(path));
    return !file.exists() || mayWrite(file.absoluteFilePath());
}

bool isWriteable(const QString& path)
{
    if (!fileIsWriteable(path))
        return false;
    const QFileInfo folder(QFileInfo(safefile::writeTarget(path)).absolutePath());
    if (folder.exists() && !mayWrite(folder.absoluteFilePath()))
        return false;
    return true;
}

QString folderShownFor(const QString& path)
{
    QString shown = QDir::toNativeSeparators(QFileInfo(safefile::writeTarget(path)).absolutePath());
    shown.remove(QLatin1Char('\\'));
    return shown;
}

int fileErrorCode(int systemError)
{
    switch (systemError) {
    case ENOENT:
    case ENOTDIR:
        return 100;
    case EACCES:
    case EPERM:
    case EROFS:
        return 102;
    case ENOMEM:
        return 103;
    case EBUSY:
#ifdef ETXTBSY
    case ETXTBSY:
#endif
        return 104;
    case ENAMETOOLONG:
    case EINVAL:
    case EISDIR:
        return 105;
    default:
        // Numbers outside the groups, -1 included, pass through unchanged; writeErrorCode relies
        // on this to tell a grouped number from any other.
        return systemError;
    }
}

int writeErrorCode(const QString& path, const QString& reason)
{
    const QFileInfo file(safefile::writeTarget(path));
    const QFileInfo folder(file.absolutePath());
    // A missing folder is reported as 100 whatever the reason text says.
    if (!folder.exists() || !folder.isDir())
        return 100;
    const int number = errorNumberOf(reason);
    const int code = fileErrorCode(number);
    // A reason the groups cover decides, so the EACCES text gives 102; only an ungrouped or
    // unmatched number lets the path itself be examined.
    if (code != number)
        return code;
    if (file.fileName().isEmpty() || (file.exists() && !file.isFile()))
        return 105;
    if (!isWriteable(path))
        return 102;
    return number;
}

QStringList fileTags(const QString& path)
{
#ifdef Q_OS_LINUX
    const QByteArray native = QFile::encodeName(path);
    // Ask for the size first: tags of any length come back whole, so a save never drops them.
    const ssize_t size = getxattr(native.constData(), kTagsAttribute, nullptr, 0);
    if (size <= 0)
        return {};
    QByteArray buffer(qsizetype(size), Qt::Uninitialized);
    const ssize_t got = getxattr(native.constData(), kTagsAttribute, buffer.data(), size_t(buffer.size()));
    // Should the attribute have grown between the two calls, this call fails and no tags are
    // returned.
    if (got <= 0)
        return {};
    return QString::fromUtf8(buffer.constData(), qsizetype(got)).split(QLatin1Char(','), Qt::SkipEmptyParts);
#else
    Q_UNUSED(path);
    return {};
#endif
}

void setFileTags(const QString& path, const QStringList& tags)
{
#ifdef Q_OS_LINUX
    // An empty list leaves any existing attribute in place rather than clearing it.
    if (tags.isEmpty())
        return;
    const QByteArray native = QFile::encodeName(path);
    const QByteArray value = tags.join(QLatin1Char(',')).toUtf8();
    // A file system without tags simply keeps none.
    setxattr(native.constData(), kTagsAttribute, value.constData(), size_t(value.size()), 0);
#else
    Q_UNUSED(path);
    Q_UNUSED(tags);
#endif
}

QString savedFileReference(const QFileInfo& file)
{
    return file.filePath().isEmpty() ? QString() : file.absoluteFilePath();
}

QFileInfo resolveSavedFileReference(const QString& saved)
{
    return saved.isEmpty() ? QFileInfo() : QFileInfo(saved);
}

QList<QFileInfo> recentFilesShown(const QStringList& tagsOldestFirst)
{
    QList<QFileInfo> newestFirst;
    for (auto tag = tagsOldestFirst.crbegin();
         tag != tagsOldestFirst.crend() && newestFirst.size() < kRecentDocumentsLimit; ++tag) {
        const QFileInfo file = resolveSavedFileReference(*tag);
        if (file.filePath().isEmpty() || !file.exists())
            continue;
        // A file listed again further up the list already has its newer place.
        const bool listed = std::any_of(newestFirst.cbegin(), newestFirst.cend(), [&file](const QFileInfo& newer) {
            return sameFile(newer.filePath(), file.filePath());
        });
        if (!listed)
            newestFirst.append(file);
    }
    return QList<QFileInfo>(newestFirst.crbegin(), newestFirst.crend());
}

} // namespace documents
