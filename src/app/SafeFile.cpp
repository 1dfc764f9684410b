#include "app/SafeFile.h"

#include <QSaveFile>

#include <cerrno>
#include <cstring>

namespace safefile {

bool writeAtomically(const QString& path, const std::function<bool(QIODevice&)>& write, QString* error)
{
    QSaveFile file(path);
    auto fail = [&] {
        if (error) {
            // A failed flush leaves Qt without a reason of its own; the system's is still in errno.
            const int systemError = errno;
            *error = file.error() == QFileDevice::NoError || file.errorString() == QLatin1String("Unknown error")
                         ? QString::fromLocal8Bit(std::strerror(systemError ? systemError : EIO))
                         : file.errorString();
        }
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail();
    // commit() does not notice a failed final flush (a full disk, a size limit) and would put a truncated file
    // in place of the old one, so the data is flushed and checked first.
    if (!write(file) || !file.flush()) {
        fail();
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return fail();
    return true;
}

bool writeAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    return writeAtomically(path, [&](QIODevice& d) { return d.write(bytes) == bytes.size(); }, error);
}

} // namespace safefile
