#include "app/PrefsFolder.h"
#include "app/SafeFile.h"

#include "app/PrefsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace prefs {

namespace {

// The folder must be ours to write in, whether it was just made or was there already.
void ensureFolder(const QString& path)
{
    if (!QFileInfo(path).isDir())
        QDir().mkdir(path);
    if (QFileInfo(path).isDir()) {
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                        | QFileDevice::ExeOwner);
    }
}

} // namespace

QString createFolders(const QString& base)
{
    if (base.isEmpty())
        return {};
    // A fresh account may not have the per-user configuration folder yet.
    if (!QFileInfo(base).isDir())
        QDir().mkpath(base);
    const QString maker = QDir(base).filePath(QString::fromLatin1(kMakerFolderName));
    ensureFolder(maker);
    const QString product = QDir(maker).filePath(QString::fromLatin1(kProductFolderName));
    ensureFolder(product);
    return product;
}

CopyOutcome copyOldFiles(const QString& base, const QString& folder)
{
    const QString oldPath = QDir(base).filePath(QString::fromLatin1(kOldPrefsFileName));
    const QString copyPath = QDir(folder).filePath(QString::fromLatin1(kOldPrefsCopyName));
    if (!QFileInfo(oldPath).isFile() || QFileInfo::exists(copyPath))
        return CopyOutcome::NothingToDo;

    // Read as bytes, so line ends stay as they are; an old file was never larger than a current one.
    const safefile::ReadResult old = safefile::readRegularFile(oldPath, kMaxFileBytes);
    if (old.status != safefile::ReadStatus::Read)
        return CopyOutcome::ReadFailed;

    QStringDecoder decode(kLegacyEncoding);
    const QString text = decode(old.bytes);
    if (!safefile::writeAtomically(copyPath, text.toUtf8()))
        return CopyOutcome::WriteFailed;
    return QFile::remove(oldPath) ? CopyOutcome::Copied : CopyOutcome::DeleteFailed;
}

} // namespace prefs
