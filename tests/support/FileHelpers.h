#pragma once
// Whole files for tests, and the injected write failure of a full disk.
//
//     QVERIFY(testsupport::writeFile(path, "old"));
//     QCOMPARE(testsupport::readFile(path), QByteArray("old"));
//     testsupport::FileSizeLimit limit(4096);   // writes past 4 KiB fail from here on

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/resource.h>

namespace testsupport {

// The whole content of a file; "<unreadable>" when it cannot be read, so that a missing file never passes for
// an empty one.
QByteArray readFile(const QString& path);

// Writes a file whole; false when it could not be written in full.
[[nodiscard]] bool writeFile(const QString& path, const QByteArray& bytes);

// Everything in a folder, hidden entries included, by name: a failed write must leave nothing behind.
QStringList folderEntries(const QString& folder);

// Things at a path that are not regular files. The device is a private node that reads like the system's
// endless zero device, so nothing a test does can touch the system's own devices. False when the system refuses
// (making a device needs privileges).
enum class SpecialFile { Pipe, Socket, ZeroDevice };
[[nodiscard]] bool makeSpecialFile(const QString& path, SpecialFile kind);

// Counts the opens of each file in a folder while it lives (Linux): a file never opened was never read.
//
//     testsupport::FileOpens opens(folder);
//     ...
//     QCOMPARE(opens.count("Preferences.ini"), 0);
class FileOpens {
public:
    explicit FileOpens(const QString& folder);
    ~FileOpens();
    FileOpens(const FileOpens&) = delete;
    FileOpens& operator=(const FileOpens&) = delete;
    // False where opens cannot be watched.
    bool active() const { return m_fd >= 0; }
    // The opens of the file of that name in the folder so far.
    int count(const QString& name);

private:
    int m_fd = -1;
    QStringList m_opened; // one entry per open, by name
};

// While one lives, no file of this process may grow beyond `bytes`: writes past it fail with "File too large"
// as on a full disk instead of killing the process, which also holds for root.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
};

} // namespace testsupport
