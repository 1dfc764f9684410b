#include "app/PrefsFolder.h"
#include "app/SafeFile.h"

#include "app/PrefsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace prefs {

namespace {

// Makes path when it is missing; answers false once failure (when given) says why it could not be made.
bool makeFolder(const QString& path, std::optional<FolderFailure>* failure)
{
    QString reason;
    if (safefile::makeFolders(path, &reason))
        return true;
    if (failure)
        *failure = FolderFailure{path, reason};
    return false;
}

} // namespace

QString createFolders(const QString& base, std::optional<FolderFailure>* failure)
{
    if (failure)
        failure->reset();
    if (base.isEmpty())
        return {};
    const QString maker = QDir(base).filePath(QString::fromLatin1(kMakerFolderName));
    const QString product = QDir(maker).filePath(QString::fromLatin1(kProductFolderName));
    // A fresh account may not have the per-user configuration folder yet; it keeps the rights it has.
    if (!makeFolder(base, failure))
        return product;
    for (const QString& folder : {maker, product}) {
        if (!makeFolder(folder, failure))
            break;
        // Our folders must be ours to write in, whether just made or there already.
        QFile::setPermissions(folder, QFile::permissions(folder) | QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                          | QFileDevice::ExeOwner);
    }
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
