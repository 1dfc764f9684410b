// Document file names and types: titles and suggested names, the four file types and their dialog filters,
// the codes of failed writes, and the desktop integration files that an install puts in place (the ".vimb"
// MIME type and the desktop entry that opens it).

#include "support/TestMain.h"

#include "documents/DocumentFiles.h"
#include "documents/FileTypes.h"

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QSettings>
#include <QTemporaryDir>

#include <cerrno>

namespace {

// Builds an absolute path under the folder that VIMBREL_SOURCE_DIR names at build time, so the
// tests read the desktop resources straight from the source tree rather than from an installed
// copy.
QString sourceFile(const char* relative)
{
    return QStringLiteral(VIMBREL_SOURCE_DIR "/") + QString::fromLatin1(relative);
}

} // namespace

class tst_DocumentFiles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void titles_data();
    void titles();
    void suggestedNames_data();
    void suggestedNames();
    void fileTypes();
    void writeErrorCodes_data();
    void writeErrorCodes();
    void desktopKnowsTheDocumentType();
    void desktopEntryOpensDocuments();

private:
    // Used as XDG_DATA_HOME for the whole run. It is a member rather than a local because the MIME
    // package copied into it must stay in place until desktopKnowsTheDocumentType has looked it
    // up.
    QTemporaryDir m_dataHome;
};

void tst_DocumentFiles::initTestCase()
{
    // The MIME type as installed, seen by the desktop's MIME database through the user's data folder.
    const QString packages = m_dataHome.filePath(QStringLiteral("mime/packages"));
    // The package goes under mime/packages, the folder within a data folder where the MIME
    // database looks for XML package files.
    QVERIFY(QDir().mkpath(packages));
    QVERIFY(QFile::copy(sourceFile("resources/desktop/vimbrel-document.xml"),
                        packages + QStringLiteral("/vimbrel-document.xml")));
    // This is set after the package is in place and before any QMimeDatabase is made in this
    // process. The database built later then finds the package among the user's data folders.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dataHome.path()));
}

void tst_DocumentFiles::titles_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("title");
    // The title is the name cut at the first ".vimb", so "Plan.vimb.old.vimb" gives "Plan". The
    // match is on exact letter case, which is why "Plan.VIMB" is kept whole.
    QTest::newRow("document") << "Plan.vimb"
                              << "Plan";
    QTest::newRow("first occurrence") << "Plan.vimb.old.vimb"
                                      << "Plan";
    QTest::newRow("no extension") << "Budget"
                                  << "Budget";
    QTest::newRow("only the extension") << ".vimb"
                                        << "";
    QTest::newRow("letter case counts") << "Plan.VIMB"
                                        << "Plan.VIMB";
}

void tst_DocumentFiles::titles()
{
    QFETCH(QString, fileName);
    QFETCH(QString, title);
    // titleFromFileName is given a bare file name, not a path.
    QCOMPARE(documents::titleFromFileName(fileName), title);
}

void tst_DocumentFiles::suggestedNames_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("suggested");
    QTest::newRow("untitled 2") << "untitled 2"
                                << "untitled 2.vimb";
    QTest::newRow("document title") << "Plan"
                                    << "Plan.vimb";
    // The title is cut at its first ".vimb" before the extension is added, so "Plan.vimb.old"
    // gives "Plan.vimb", not "Plan.vimb.old.vimb".
    QTest::newRow("title with the extension") << "Plan.vimb.old"
                                              << "Plan.vimb";
    // Only the outer blanks are trimmed: " Plan " becomes "Plan ", which keeps its blank before
    // ".vimb".
    QTest::newRow("blank before the extension stays") << " Plan .vimb"
                                                      << "Plan .vimb";
    // An empty or all-blank title falls back to "untitled.vimb".
    QTest::newRow("empty") << ""
                           << "untitled.vimb";
    QTest::newRow("blanks") << "   "
                            << "untitled.vimb";
}

void tst_DocumentFiles::suggestedNames()
{
    QFETCH(QString, title);
    QFETCH(QString, suggested);
    QCOMPARE(documents::suggestedSaveName(title), suggested);
}

void tst_DocumentFiles::fileTypes()
{
    // Registering twice must not add duplicates: the list still holds exactly four names, in the
    // order they were registered.
    FileTypes_Register();
    FileTypes_Register();
    QCOMPARE(FileTypes_RegisteredNames(),
             (QStringList{"Vimbrel Documents", "MS Excel Text", "text/plain", "special/any"}));

    const FileType& loan = FileTypes_LoanDocument();
    QCOMPARE(loan.Extensions, QStringLiteral(".vimb"));
    QCOMPARE(loan.MacType, QStringLiteral("Vimb"));
    QCOMPARE(loan.MacCreator, QStringLiteral("VIMB"));
    QVERIFY(loan.MIMEType.isEmpty());
    QVERIFY(!loan.Imported);
    QCOMPARE(loan.ConformsTo, QStringLiteral("public.item"));
    QVERIFY(!loan.UTI.isEmpty());
    // nameFilter gives the dialog form "Name (*.ext)", and FileTypes_LoanDocumentFilter must
    // return that same string.
    QCOMPARE(loan.nameFilter(), QStringLiteral("Vimbrel Documents (*.vimb)"));
    QCOMPARE(FileTypes_LoanDocumentFilter(), loan.nameFilter());

    const FileType& excel = FileTypes_MSExcelText();
    QCOMPARE(excel.MacType, QStringLiteral("TEXT"));
    QCOMPARE(excel.MacCreator, QStringLiteral("XCEL"));
    QVERIFY(excel.Imported);
    QCOMPARE(excel.nameFilter(), QStringLiteral("MS Excel Text (*.xls)"));

    const FileType& text = FileTypes_TextPlain();
    // The plain-text type lists 17 extensions, stored without the dot, from "asc" to "txt".
    QCOMPARE(text.extensionList().size(), 17);
    QCOMPARE(text.extensionList().first(), QStringLiteral("asc"));
    QCOMPARE(text.extensionList().last(), QStringLiteral("txt"));
    QCOMPARE(text.MacCreator, QStringLiteral("????"));

    const FileType& any = FileTypes_SpecialAny();
    QCOMPARE(any.MacType, QStringLiteral("????"));
    QVERIFY(any.MacCreator.isEmpty());
    QCOMPARE(any.UTI, QStringLiteral("public.data"));
    // A type with no extension gives the catch-all pattern "(*)".
    QCOMPARE(any.nameFilter(), QStringLiteral("special/any (*)"));

    QCOMPARE(FileTypes_Find(QStringLiteral("text/plain")), &text);
    // An unknown name yields nullptr, not a default type.
    QCOMPARE(FileTypes_Find(QStringLiteral("nothing")), nullptr);
}

void tst_DocumentFiles::writeErrorCodes_data()
{
    QTest::addColumn<QString>("where"); // "folder": an existing folder, "missing": a folder that is not there
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("code");
    // Only this row uses the "missing" folder. The other rows use a folder that exists, so the
    // code also depends on whether the folder is there.
    QTest::newRow("folder gone") << "missing" << ENOENT << 100;
    QTest::newRow("access denied") << "folder" << EACCES << 102;
    QTest::newRow("read-only file system") << "folder" << EROFS << 102;
    QTest::newRow("out of memory") << "folder" << ENOMEM << 103;
    QTest::newRow("busy") << "folder" << EBUSY << 104;
    QTest::newRow("name too long") << "folder" << ENAMETOOLONG << 105;
    // Disk full has no code of its own here: the system's error number comes back unchanged.
    QTest::newRow("disk full: the system's number") << "folder" << ENOSPC << ENOSPC;
    // An error of 0 gives an empty reason, which maps to -1.
    QTest::newRow("no reason known") << "folder" << 0 << -1;
}

void tst_DocumentFiles::writeErrorCodes()
{
    QFETCH(QString, where);
    QFETCH(int, error);
    QFETCH(int, code);
    QTemporaryDir dir;
    // "gone" is never created inside the temporary folder, so this path names a folder that is not
    // there.
    const QString folder =
        where == QLatin1String("folder") ? dir.path() : dir.filePath(QStringLiteral("gone"));
    // writeErrorCode receives only the path and the system's text for the error, never the number
    // itself. Its code therefore has to be worked out from that text.
    const QString reason = error ? qt_error_string(error) : QString();
    QCOMPARE(documents::writeErrorCode(folder + QStringLiteral("/Plan.vimb"), reason), code);
}

void tst_DocumentFiles::desktopKnowsTheDocumentType()
{
    QMimeDatabase db;
    // MatchExtension decides by the name alone, so the path does not need to exist.
    const QMimeType type =
        db.mimeTypeForFile(QStringLiteral("/nowhere/Plan.vimb"), QMimeDatabase::MatchExtension);
    QCOMPARE(type.name(), QStringLiteral("application/x-vimbrel-document"));
    QCOMPARE(type.comment(), QStringLiteral("Vimbrel Documents"));
    QVERIFY(type.inherits(QStringLiteral("text/plain")));

    // A document without the extension is told by its first line.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Budget"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // With no extension, only a content rule can match. These bytes copy the first two lines that
    // the document writer produces.
    f.write("FileVersion\t2\nWindowMaximized\t0\n");
    f.close();
    QCOMPARE(db.mimeTypeForFile(path, QMimeDatabase::MatchContent).name(),
             QStringLiteral("application/x-vimbrel-document"));
}

void tst_DocumentFiles::desktopEntryOpensDocuments()
{
    // A .desktop file has INI-like groups of key=value lines, so QSettings can read it in
    // IniFormat.
    QSettings entry(sourceFile("resources/desktop/vimbrel.desktop"), QSettings::IniFormat);
    entry.beginGroup(QStringLiteral("Desktop Entry"));
    QCOMPARE(entry.value(QStringLiteral("Type")).toString(), QStringLiteral("Application"));
    QCOMPARE(entry.value(QStringLiteral("Exec")).toString(), QStringLiteral("vimbrel %F"));
    QCOMPARE(entry.value(QStringLiteral("Icon")).toString(), QStringLiteral("vimbrel"));
    // The reader stops a value at ";"; the entry's own list ends with one.
    QCOMPARE(entry.value(QStringLiteral("MimeType")).toString(),
             QStringLiteral("application/x-vimbrel-document"));
    // QSettings returns the raw text "false" here, so the value is compared as a string and not as
    // a bool.
    QCOMPARE(entry.value(QStringLiteral("Terminal")).toString(), QStringLiteral("false"));
}

VIMBREL_TEST_MAIN(tst_DocumentFiles)
#include "tst_documentfiles.moc"
