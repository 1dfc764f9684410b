// Writing files whole: what is not a regular file is never replaced, symbolic links lead to the file they name,
// a replacement keeps the rights of the file it replaces, the folder's new entry reaches the disk before the
// write counts as done, and the temporary files of saves that were killed go at the next save.

#include "support/FileHelpers.h"
#include "support/TestMain.h"

#include "app/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>

#include <climits>
#include <dlfcn.h>
#include <memory>
#include <semaphore>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using testsupport::folderEntries;
using testsupport::makeSpecialFile;
using testsupport::readFile;
using testsupport::SpecialFile;
using testsupport::writeFile;

namespace {

// One fsync as the code under test made it: what was synced, and what the watched file held at that moment.
struct Sync {
    QString path;
    bool folder = false;
    QByteArray watchedFile;
};

QList<Sync>* s_syncs = nullptr; // recorded only while a test points this at its list
QString s_watchedFile;

struct Identity {
    mode_t type = 0;
    ino_t inode = 0;
    bool operator==(const Identity&) const = default;
};

// What stands at a path itself (a link as a link), and where it leads.
Identity entryAt(const QString& path, bool followLinks)
{
    struct stat st {};
    const QByteArray name = QFile::encodeName(path);
    if ((followLinks ? stat(name.constData(), &st) : lstat(name.constData(), &st)) != 0)
        return {};
    return {st.st_mode & S_IFMT, st.st_ino};
}

} // namespace

namespace {

void recordSync(int fd)
{
    if (!s_syncs)
        return;
    char target[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t size = readlink(link.c_str(), target, sizeof target);
    struct stat st {};
    fstat(fd, &st);
    s_syncs->append({QString::fromLocal8Bit(target, size > 0 ? size : 0), S_ISDIR(st.st_mode), readFile(s_watchedFile)});
}

} // namespace

// The code under test reaches fsync and fdatasync through these definitions, which record the call and hand it
// on.
extern "C" int fsync(int fd)
{
    using Real = int (*)(int);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "fsync"));
    recordSync(fd);
    return real(fd);
}

extern "C" int fdatasync(int fd)
{
    using Real = int (*)(int);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "fdatasync"));
    recordSync(fd);
    return real(fd);
}

class tst_SafeFile : public QObject {
    Q_OBJECT
private slots:
    void whatIsNoRegularFileIsLeftAlone_data();
    void whatIsNoRegularFileIsLeftAlone();
    void linksLeadToTheFileTheyName();
    void replacementKeepsTheRights();
    void folderEntryIsSyncedAfterTheRename();
    void leftoversOfKilledSavesGo();
    void writeOfAnotherWriterSurvives();
};

void tst_SafeFile::whatIsNoRegularFileIsLeftAlone_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder") << "folder";
    QTest::newRow("pipe") << "pipe";
    QTest::newRow("socket") << "socket";
    QTest::newRow("device") << "device";
    QTest::newRow("link to a device") << "link to a device";
    QTest::newRow("link to a pipe") << "link to a pipe";
}

void tst_SafeFile::whatIsNoRegularFileIsLeftAlone()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Plan.vimb"));
    const QString beside = dir.filePath(QStringLiteral("special"));
    bool made = false;
    if (kind == QLatin1String("folder"))
        made = QDir().mkdir(path);
    else if (kind == QLatin1String("pipe"))
        made = makeSpecialFile(path, SpecialFile::Pipe);
    else if (kind == QLatin1String("socket"))
        made = makeSpecialFile(path, SpecialFile::Socket);
    else if (kind == QLatin1String("device"))
        made = makeSpecialFile(path, SpecialFile::ZeroDevice);
    else if (kind == QLatin1String("link to a device"))
        made = makeSpecialFile(beside, SpecialFile::ZeroDevice) && QFile::link(beside, path);
    else if (kind == QLatin1String("link to a pipe"))
        made = makeSpecialFile(beside, SpecialFile::Pipe) && QFile::link(beside, path);
    if (!made && kind.contains(QLatin1String("device")))
        QSKIP("this user may not make device nodes");
    QVERIFY(made);
    const Identity entry = entryAt(path, false);
    const Identity end = entryAt(path, true);
    const QStringList entries = folderEntries(dir.path());

    QString error;
    QVERIFY(!safefile::writeAtomically(path, QByteArray("FileVersion\t2\n"), &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(entryAt(path, false), entry);
    QCOMPARE(entryAt(path, true), end);
    QCOMPARE(folderEntries(dir.path()), entries);
}

void tst_SafeFile::linksLeadToTheFileTheyName()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("real")) && QDir(dir.path()).mkpath(QStringLiteral("docs")));
    const QString real = dir.filePath(QStringLiteral("real/Plan.vimb"));
    QVERIFY(writeFile(real, "old"));
    // A relative link, and a link to that link.
    QVERIFY(QFile::link(QStringLiteral("../real/Plan.vimb"), dir.filePath(QStringLiteral("docs/Plan.vimb"))));
    QVERIFY(QFile::link(QStringLiteral("Plan.vimb"), dir.filePath(QStringLiteral("docs/Alias.vimb"))));
    const QString alias = dir.filePath(QStringLiteral("docs/Alias.vimb"));

    QCOMPARE(safefile::writeTarget(alias), real);
    QVERIFY(safefile::writeAtomically(alias, QByteArray("new")));
    QCOMPARE(readFile(real), QByteArray("new"));
    QVERIFY(QFileInfo(alias).isSymbolicLink());
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("docs/Plan.vimb"))).isSymbolicLink());
    QCOMPARE(folderEntries(dir.filePath(QStringLiteral("docs"))),
             (QStringList{QStringLiteral("Alias.vimb"), QStringLiteral("Plan.vimb")}));
    QCOMPARE(folderEntries(dir.filePath(QStringLiteral("real"))), QStringList{QStringLiteral("Plan.vimb")});
}

void tst_SafeFile::replacementKeepsTheRights()
{
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("Private.vimb"));
    QVERIFY(writeFile(existing, "old"));
    QVERIFY(chmod(QFile::encodeName(existing).constData(), 0640) == 0);
    const mode_t mask = umask(022);
    const bool replaced = safefile::writeAtomically(existing, QByteArray("new"));
    const bool created = safefile::writeAtomically(dir.filePath(QStringLiteral("New.vimb")), QByteArray("new"));
    umask(mask);
    QVERIFY(replaced && created);

    struct stat st {};
    QVERIFY(stat(QFile::encodeName(existing).constData(), &st) == 0);
    QCOMPARE(st.st_mode & 07777, mode_t(0640));
    QVERIFY(stat(QFile::encodeName(dir.filePath(QStringLiteral("New.vimb"))).constData(), &st) == 0);
    QCOMPARE(st.st_mode & 07777, mode_t(0644));
}

void tst_SafeFile::folderEntryIsSyncedAfterTheRename()
{
    QTemporaryDir dir;
    const QString folder = QFileInfo(dir.path()).canonicalFilePath();
    const QString path = folder + QStringLiteral("/Plan.vimb");
    QVERIFY(writeFile(path, "old"));

    QList<Sync> syncs;
    s_watchedFile = path;
    s_syncs = &syncs;
    const bool written = safefile::writeAtomically(path, QByteArray("new"));
    s_syncs = nullptr;
    QVERIFY(written);

    // The data first, then the folder once the new file has taken the name.
    qsizetype fileSync = -1;
    qsizetype folderSync = -1;
    for (qsizetype i = 0; i < syncs.size(); ++i) {
        if (!syncs[i].folder && syncs[i].path.startsWith(path) && fileSync < 0)
            fileSync = i;
        if (syncs[i].folder && syncs[i].path == folder)
            folderSync = i;
    }
    QVERIFY2(folderSync >= 0, "the folder was not synced");
    QCOMPARE(syncs[folderSync].watchedFile, QByteArray("new"));
    QVERIFY2(fileSync >= 0 && fileSync < folderSync, "the new file's data was not synced before the folder");
}

void tst_SafeFile::leftoversOfKilledSavesGo()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Plan.vimb"));
    QVERIFY(writeFile(path, "old"));
    const QStringList ours{QStringLiteral("Plan.vimb.vimbrel-save-Ab12Cd"), QStringLiteral("Plan.vimb.vimbrel-save-zz99ZZ")};
    // Names that only look alike: too short, a first or last random letter that is no letter or digit, the
    // system's generic temporary form, another document's, and a folder and a link that carry the name of a
    // leftover.
    const QStringList others{
        QStringLiteral("Plan.vimb.vimbrel-save-Ab12C"),   QStringLiteral("Plan.vimb.vimbrel-save-_b12Cd"),
        QStringLiteral("Plan.vimb.vimbrel-save-Ab12C~"),  QStringLiteral("Plan.vimb.Ab12Cd"),
        QStringLiteral("Other.vimb.vimbrel-save-Ab12Cd"), QStringLiteral("Plan.vimb.backup")};
    for (const QString& name : ours + others)
        QVERIFY(writeFile(dir.filePath(name), "complete document of a killed save"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Plan.vimb.vimbrel-save-Folder")));
    QVERIFY(QFile::link(path, dir.filePath(QStringLiteral("Plan.vimb.vimbrel-save-Link00"))));
    const QStringList before = folderEntries(dir.path());

    // A save that fails leaves everything as it was, and leaves nothing of its own.
    {
        testsupport::FileSizeLimit limit(1);
        QVERIFY(!safefile::writeAtomically(path, QByteArray("a document too large for the limit")));
    }
    QCOMPARE(folderEntries(dir.path()), before);

    // While a save writes, its temporary file carries the program's mark.
    QStringList during;
    QVERIFY(safefile::writeAtomically(path, [&](QIODevice& device) {
        during = folderEntries(dir.path());
        return device.write("new") == 3;
    }));
    QStringList added = during;
    for (const QString& name : before)
        added.removeOne(name);
    QCOMPARE(added.size(), 1);
    QVERIFY2(QRegularExpression(QStringLiteral("^Plan\\.vimb\\.vimbrel-save-[A-Za-z0-9]{6}$")).match(added[0]).hasMatch(),
             qPrintable(added[0]));

    // The successful save took the leftovers of this document with it, and only those.
    QStringList expected = before;
    for (const QString& name : ours)
        expected.removeOne(name);
    QCOMPARE(folderEntries(dir.path()), expected);
    QCOMPARE(readFile(path), QByteArray("new"));
}

// Two programs writing one file (two started on one preferences file): a write that completes while the other
// still fills its temporary file leaves that file alone, and the other write still takes its place; a leftover
// of a write that was killed is removed all the same. The later write used to remove the other's temporary file
// as a leftover, whose rename then failed and reported a failed save.
void tst_SafeFile::writeOfAnotherWriterSurvives()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Preferences.ini"));
    QVERIFY(writeFile(path, "old"));
    const QString stale = dir.filePath(QStringLiteral("Preferences.ini.vimbrel-save-Stale0"));
    QVERIFY(writeFile(stale, "left by a killed write"));

    std::binary_semaphore writing(0);
    std::binary_semaphore otherDone(0);
    bool slowWritten = false;
    std::unique_ptr<QThread> slow(QThread::create([&] {
        slowWritten = safefile::writeAtomically(path, [&](QIODevice& device) {
            writing.release();
            otherDone.acquire();
            return device.write("slow") == 4;
        });
    }));
    slow->start();
    // Whatever the checks find, the slow write ends before the test does.
    auto finish = qScopeGuard([&] {
        otherDone.release();
        slow->wait();
    });
    writing.acquire();
    const QStringList whileWriting = folderEntries(dir.path());
    QCOMPARE(whileWriting.size(), 3); // the file, the leftover and the slow write's temporary file

    QVERIFY(safefile::writeAtomically(path, QByteArray("quick")));
    QCOMPARE(readFile(path), QByteArray("quick"));
    QVERIFY(!QFileInfo::exists(stale));
    QStringList live = whileWriting;
    live.removeOne(QStringLiteral("Preferences.ini"));
    live.removeOne(QStringLiteral("Preferences.ini.vimbrel-save-Stale0"));
    QCOMPARE(live.size(), 1);
    QVERIFY(QFileInfo::exists(dir.filePath(live.first())));

    finish.dismiss();
    otherDone.release();
    QVERIFY(slow->wait(120000));
    QVERIFY(slowWritten);
    QCOMPARE(readFile(path), QByteArray("slow"));
    QCOMPARE(folderEntries(dir.path()), QStringList{QStringLiteral("Preferences.ini")});
}

VIMBREL_TEST_MAIN(tst_SafeFile)
#include "tst_safefile.moc"
