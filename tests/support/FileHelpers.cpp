/*
 * Gives tests whole-file reads and writes, folder listings, and pipes, sockets or a device node at
 * a path. It also provides an inotify watch that records opened names and a process-wide file-size
 * limit. The watch and the limit hold their resource or setting from construction until
 * destruction.
 */
#include "support/FileHelpers.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <cstring>

#ifdef Q_OS_LINUX
#include <sys/inotify.h>
#endif
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace testsupport {

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArrayLiteral("<unreadable>");
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

QStringList folderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

bool makeSpecialFile(const QString& path, SpecialFile kind)
{
    const QByteArray name = QFile::encodeName(path);
    switch (kind) {
    case SpecialFile::Pipe:
        return mkfifo(name.constData(), 0644) == 0;
    case SpecialFile::ZeroDevice:
        // The device number is that of the system's zero device, so the private node reads like
        // it; mknod needs privileges.
        return mknod(name.constData(), S_IFCHR | 0644, makedev(1, 5)) == 0;
    case SpecialFile::Socket: {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // sun_path needs room for the terminating zero that the zeroed address supplies, so a name
        // filling the whole buffer is refused.
        if (size_t(name.size()) >= sizeof address.sun_path)
            return false;
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        const bool bound = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        if (fd >= 0)
            close(fd); // the socket's entry stays in the folder
        return bound;
    }
    }
    return false;
}

FileOpens::FileOpens(const QString& folder)
{
#ifdef Q_OS_LINUX
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // A folder that cannot be watched leaves the descriptor closed, and active() false.
    if (m_fd >= 0 && inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_OPEN) < 0) {
        close(m_fd);
        m_fd = -1;
    }
#else
    Q_UNUSED(folder);
#endif
}

FileOpens::~FileOpens()
{
    if (m_fd >= 0)
        close(m_fd);
}

int FileOpens::count(const QString& name)
{
#ifdef Q_OS_LINUX
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        // The descriptor is non-blocking, so read returns -1 once the queue is drained instead of
        // waiting; a failed watch reads nothing.
        const ssize_t got = m_fd >= 0 ? read(m_fd, buffer, sizeof buffer) : -1;
        if (got <= 0)
            break;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // The folder's own opens carry no name.
            if (event->len > 0)
                m_opened.append(QFile::decodeName(event->name));
            // Each record is the fixed header followed by len bytes of padded name.
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
#endif
    return int(m_opened.count(name));
}

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    getrlimit(RLIMIT_FSIZE, &m_previous);
    // Ignoring SIGXFSZ makes an oversized write fail with EFBIG instead of killing the process;
    // the old handler and limit are restored by the destructor.
    m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = m_previous;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &m_previous);
    std::signal(SIGXFSZ, m_previousHandler);
}

} // namespace testsupport
