// Saving loan windows: Save, Save As, the writer with failures injected (a full disk, read-only folders and
// files, a folder that went away), and the question about unsaved changes when a window closes or the program
// quits. A save never touches the old document unless the new one is completely written.

#include "documents/DocumentTestKit.h"
#include "support/MessageBoxScript.h"
#include "support/TestMain.h"

#include "documents/DocumentFiles.h"
#include "ui/MenuBar.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace doctest;

namespace {

// Inputs a user could have typed and chosen; the popups' own handlers mark the window changed.
void fillInputs(Dlg_Loan* w)
{
    // The indexes chosen here are what saveWritesTheWindow finds in the file: period index 7 is
    // written as Loan_TimesYear 24, compounding index 0 as Loan_Compounding 365, and start-month
    // index 10 as Loan_Start_Month 10.
    w->ImportePrestadoField()->setText(QStringLiteral("250,000.00"));
    w->InteresField()->setText(QStringLiteral("4.50"));
    w->AnosField()->setText(QStringLiteral("30.00"));
    w->Popup_InterestType()->setCurrentIndex(1);
    w->Popup_Period()->setCurrentIndex(7);
    w->Popup_Compounding()->setCurrentIndex(0);
    w->Popup_StartMonth()->setCurrentIndex(10);
    w->ED_StartDay()->setText(QStringLiteral("15"));
    w->ED_StartYear()->setText(QStringLiteral("2027"));
    // Set by hand as well, so each caller starts from a changed window whatever the text fields'
    // setters do; the close and failure tests assert that this mark survives.
    w->setWindowModified(true);
}

// A small two-key document whose Loan_Amount of 1.00 differs from the 250,000.00 that fillInputs
// types, so comparing a file byte for byte against it shows whether any save reached that file.
const QByteArray kOldDocument = documentLines({"FileVersion\t2", "Loan_Amount\t1.00"});

} // namespace

// Each slot builds its own AppUnderTest and scripts its own dialogs and message boxes. Answers are
// queued before the command that shows them, because the command runs to its end inside the call.
class tst_DocumentSave : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs init before every test function and every data row, so each row starts from the
    // fixture's reset state rather than from the previous row's recent list or windows.
    void init() { testsupport::resetFixture(); }

    void saveWritesTheWindow();
    void saveThroughTheDialog_data();
    void saveThroughTheDialog();
    void saveAs();
    void saveKeepsTags();
    void saveFailures_data();
    void saveFailures();
    void failedSaveKeepsTheWindowsFile_data();
    void failedSaveKeepsTheWindowsFile();
    void saveAsIntoAReadOnlyFolder_data();
    void saveAsIntoAReadOnlyFolder();
    void saveRefusesWhatIsNoRegularFile_data();
    void saveRefusesWhatIsNoRegularFile();
    void linkedDocumentInAReadOnlyFolder();
    void closeQuestion_data();
    void closeQuestion();
    void quitStoppedByCancel();
};

// Covers a new window's first Save, which must ask for a file, and its second Save, which must
// not.
void tst_DocumentSave::saveWritesTheWindow()
{
    AppUnderTest app;
    testsupport::MessageBoxScript box; // nothing may be shown
    FileDialogScript dialogs;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Plan.vimb"));

    Dlg_Loan* w = app.newDocument();
    fillInputs(w);
    // Queues the path the next save dialog returns, as if the user had chosen it.
    dialogs.answer(path);
    w->_FileSave_Action();

    // Exactly one request, and it is a save dialog. A fresh window suggests "untitled.vimb" and
    // offers only the document filter.
    QCOMPARE(dialogs.requests().size(), 1);
    QVERIFY(dialogs.requests()[0].save);
    QCOMPARE(dialogs.requests()[0].suggestedName, QStringLiteral("untitled.vimb"));
    QCOMPARE(dialogs.requests()[0].filters, QStringList{QStringLiteral("Vimbrel Documents (*.vimb)")});

    const QByteArray written = readFile(path);
    // The document is written as 15 newline-terminated lines, so a key that is dropped or doubled
    // changes this count.
    QCOMPARE(written.count('\n'), 15);
    QVERIFY(written.contains("Loan_Amount\t250,000.00\n"));
    // The popups' indexes reach the file as these values, and the amount is written as typed, with
    // its grouping comma.
    QVERIFY(written.contains("Loan_TimesYear\t24\n"));
    QVERIFY(written.contains("Loan_Compounding\t365\n"));
    QVERIFY(written.contains("Loan_Start_Month\t10\n"));

    // A successful first save clears the changed mark and binds the window to the path. It renames
    // the window and its Window-menu entry to the file name without its extension, and it records
    // the path in the recent list and in the preferences file.
    QVERIFY(!w->isWindowModified());
    QCOMPARE(w->LoanFile, path);
    QCOMPARE(w->documentTitle(), QStringLiteral("Plan"));
    QCOMPARE(MenuBar_Shared().item(QStringLiteral("WindowMenuUntitled"))->text(), QStringLiteral("Plan"));
    QCOMPARE(app.recentTitles(), QStringList{QStringLiteral("Plan")});
    // The preferences file holds the path as Base64 of its UTF-8 bytes, not as plain text.
    QVERIFY(readFile(preferencesFile()).contains(path.toUtf8().toBase64()));
    // The writer's busy flag is down again once the save returns.
    QVERIFY(!w->Status_Saving_Document);

    // The window has its file now: Save writes at once, even with nothing changed.
    QVERIFY(QFile::remove(path));
    // The file is deleted first, so only a real write can make it reappear. No second dialog is
    // requested, the bytes match the first save, and neither the recent menu nor the preferences
    // file gains a duplicate entry.
    w->_FileSave_Action();
    QCOMPARE(dialogs.requests().size(), 1);
    QCOMPARE(readFile(path), written);
    QCOMPARE(recentMenuTitles(), QStringList{QStringLiteral("Plan")});
    QCOMPARE(readFile(preferencesFile()).count("Recent_Document="), 1);
}

void tst_DocumentSave::saveThroughTheDialog_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    // Both rows must end with a single Plan.vimb: the extension is added when it is missing and
    // never doubled.
    QTest::newRow("bare name gets the extension") << "Plan"
                                                  << "Plan.vimb";
    QTest::newRow("extension typed") << "Plan.vimb"
                                     << "Plan.vimb";
}

// The real save dialog, answered from the keyboard: what the user types becomes a document File > Open lists.
void tst_DocumentSave::saveThroughTheDialog()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    AppUnderTest app;
    testsupport::MessageBoxScript box;
    QTemporaryDir dir;

    Dlg_Loan* w = app.newDocument();
    fillInputs(w);
    {
        // AllowModal lets the real dialog run, but only within this scope. The typing is arranged
        // before the call because the modal dialog runs inside _FileSave_Action.
        testsupport::AllowModal allow;
        testsupport::typeIntoFileDialog(dir.path(), typed);
        w->_FileSave_Action();
    }

    // The folder holds only the written document, so no file named exactly as typed and no
    // temporary file is left.
    QCOMPARE(folderEntries(dir.path()), QStringList{written});
    QCOMPARE(QFileInfo(w->LoanFile).fileName(), written);
    QCOMPARE(w->documentTitle(), QStringLiteral("Plan"));
    QVERIFY(!w->isWindowModified());
}

void tst_DocumentSave::saveAs()
{
    AppUnderTest app;
    testsupport::MessageBoxScript box;
    FileDialogScript dialogs;
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("First.vimb"));
    // Blanks are placed before the name and before the extension to show when the title is
    // trimmed.
    const QString second = dir.filePath(QStringLiteral("  Second .vimb"));

    Dlg_Loan* w = app.newDocument();
    fillInputs(w);
    dialogs.answer(first);
    w->_FileSave_Action();
    const QByteArray firstBytes = readFile(first);

    // Cancelled: no message, the title and the changes stay, but the window has no file any more, so the next
    // Save asks for one.
    w->setWindowModified(true);
    // An empty answer stands for a cancelled dialog.
    dialogs.answer(QString());
    w->_FileSaveas_Action();
    // Save As suggests the window's current file name.
    QCOMPARE(dialogs.requests().last().suggestedName, QStringLiteral("First.vimb"));
    // The cancelled Save As still unbinds the window from First.vimb. The title stays, and
    // Document_AlreadyOpened no longer finds First.
    QVERIFY(w->LoanFile.isEmpty());
    QCOMPARE(w->documentTitle(), QStringLiteral("First"));
    QVERIFY(w->isWindowModified());
    QVERIFY(!app->Document_AlreadyOpened(QFileInfo(first)));
    QCOMPARE(readFile(first), firstBytes);

    // That Save's dialog chooses another name: the title loses the blanks around it only after Save As, the old
    // file stays as it was.
    w->ImportePrestadoField()->setText(QStringLiteral("99.00"));
    dialogs.answer(second);
    // The window has no file, so Save asks again; this is the third dialog request. The suggestion
    // is still First.vimb because the title is still "First".
    w->_FileSave_Action();
    QCOMPARE(dialogs.requests().size(), 3);
    QCOMPARE(dialogs.requests().last().suggestedName, QStringLiteral("First.vimb"));
    QCOMPARE(w->LoanFile, second);
    // The title from a plain Save keeps the blanks around the name.
    QCOMPARE(w->documentTitle(), QStringLiteral("  Second "));
    dialogs.answer(second);
    w->_FileSaveas_Action();
    // The suggestion drops the leading blanks but keeps the blank before the extension. After this
    // Save As, the title is trimmed on both sides to "Second".
    QCOMPARE(dialogs.requests().last().suggestedName, QStringLiteral("Second .vimb"));
    QCOMPARE(w->LoanFile, second);
    QCOMPARE(w->documentTitle(), QStringLiteral("Second"));
    QVERIFY(readFile(second).contains("Loan_Amount\t99.00\n"));
    QCOMPARE(readFile(first), firstBytes);
    // Newest first. The Save listed the untrimmed "  Second ", and the Save As onto the same file
    // adds no third entry.
    QCOMPARE(recentMenuTitles(), (QStringList{QStringLiteral("  Second "), QStringLiteral("First")}));

    // The window now holds the second file only.
    QVERIFY(app->Document_AlreadyOpened(QFileInfo(second)));
    QVERIFY(!app->Document_AlreadyOpened(QFileInfo(first)));
}

// Tags on a document must survive a save that writes new contents.
void tst_DocumentSave::saveKeepsTags()
{
    AppUnderTest app;
    testsupport::MessageBoxScript box;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tagged.vimb"));
    QVERIFY(writeFile(path, kOldDocument));
    documents::setFileTags(path, {QStringLiteral("loans"), QStringLiteral("2027")});
    // The tags are read back to detect a file system that keeps none; there the test is skipped,
    // not failed.
    if (documents::fileTags(path).isEmpty())
        QSKIP("the file system keeps no tags");

    Dlg_Loan* w = app.open(path);
    QVERIFY(w);
    fillInputs(w);
    // The window was opened from a file, so Save writes at once. No dialog script is needed.
    w->_FileSave_Action();
    QVERIFY(readFile(path).contains("Loan_TimesYear\t24"));
    // The same tags come back, in the same order.
    QCOMPARE(documents::fileTags(path), (QStringList{QStringLiteral("loans"), QStringLiteral("2027")}));
}

void tst_DocumentSave::saveFailures_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("explanation");

    // An icon of 2 goes with the "Error" title and 1 with "Warning", as every row pairs them.
    QTest::newRow("disk full")
        << "full" << 2 << "Error"
        << "Error 27Error creating file!"
        << "An unexpected error has occurred. Please quit and restart the application.";
    // "%1" stands for the document's folder.
    QTest::newRow("read-only folder") << "readOnlyFolder" << 2 << "Error" << "An unexpected error has occurred."
                                      << "Destination directory '%1' has wrong privileges or is set as Read "
                                         "Only. Please repair privileges on your computer or set this folder as "
                                         "Read/Write.";
    // The locked file gets the only Warning and no explanation text. saveFailures asserts that it
    // is raised before the writer starts.
    QTest::newRow("locked file") << "readOnlyFile" << 1 << "Warning"
                                 << "The file can't be saved because it is locked or read only."
                                 << "";
    // The folder is removed after the document is open, so the window's own path points into
    // nothing.
    QTest::newRow("folder gone") << "folderGone" << 2 << "Error"
                                 << "Error 100Error creating file!"
                                 << "File does not exist.";
}

void tst_DocumentSave::saveFailures()
{
    QFETCH(QString, failure);
    QFETCH(int, icon);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(QString, explanation);

    AppUnderTest app;
    QTemporaryDir dir;
    // The ordinary user keeps the group of the tests (root's): the group, too, may look into the folder.
    QVERIFY(QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFile::ReadGroup | QFile::ExeGroup
                                                  | QFile::ReadOther | QFile::ExeOther));
    // A subfolder is used so that its permissions can change without touching the temporary
    // directory that must be cleaned up.
    const QString folder = dir.filePath(QStringLiteral("docs"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("Plan.vimb"));
    QVERIFY(writeFile(path, kOldDocument));

    Dlg_Loan* w = app.open(path);
    QVERIFY(w);
    QCOMPARE(app.recentTitles(), QStringList{QStringLiteral("Plan")});
    // The list is emptied after the open listed the file, so that finding it empty later proves
    // the failed save added nothing.
    app->RecentMenuItem.clear(); // only a successful save may list the file again
    fillInputs(w);
    // This snapshot lets the end check that no temporary or partial file was left beside the
    // document.
    const QStringList filesBefore = folderEntries(folder);

    // The limit and the user switch are held in pointers so they end right after the save, before
    // the assertions read files as the test's own user.
    std::unique_ptr<FileSizeLimit> limit;
    std::unique_ptr<OrdinaryUser> user;
    if (failure == QLatin1String("full")) {
        // This limit holds only until limit.reset() below, and it is meant to be exceeded by the
        // document being written.
        limit = std::make_unique<FileSizeLimit>(64);
    } else if (failure == QLatin1String("folderGone")) {
        QVERIFY(QDir(folder).removeRecursively());
    } else {
        // Only the one refuses writing: a writable file in a read-only folder, or a read-only file in a
        // folder anyone may write to.
        const bool folderReadOnly = failure == QLatin1String("readOnlyFolder");
        // Worked cases: for readOnlyFolder the folder becomes r-x for all and the file rw for all.
        // For readOnlyFile the folder becomes rwx for all and the file r for all.
        const QFile::Permissions readable = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
        const QFile::Permissions writable = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
        const QFile::Permissions search = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
        QVERIFY(QFile::setPermissions(folder, readable | search |
                                                  (folderReadOnly ? QFile::Permissions() : writable)));
        QVERIFY(QFile::setPermissions(path, readable | (folderReadOnly ? writable : QFile::Permissions())));
        user = std::make_unique<OrdinaryUser>();
        // Skips only when running as root without a working switch, since root passes permission
        // checks and the failure would not happen. A non-root runner already meets the permission
        // bits.
        if (!user->active() && geteuid() == 0)
            QSKIP("cannot write as an ordinary user");
    }

    testsupport::MessageBoxScript box;
    // The single OK that dismisses the alert.
    box.answer(1);
    bool savingDuringAlert = false;
    const auto scripted = seams::current().messageBox;
    // The wrapper records whether the writer was running when the alert appeared, and then tries
    // to close the window at that moment. The close must have no effect, as isVisible checks
    // later. The request is forwarded, so the scripted answers and the records still work.
    seams::current().messageBox = [&](const seams::MessageRequest& r) {
        savingDuringAlert = w->Status_Saving_Document;
        if (savingDuringAlert)
            w->_FileClose_Action(); // does nothing while the writer runs
        return scripted(r);
    };
    w->_FileSave_Action();
    // The scripted handler is put back before the checks, and the privileges and the limit are
    // restored so the files can be read and removed.
    seams::current().messageBox = scripted;
    user.reset();
    limit.reset();

    QCOMPARE(box.requests().size(), 1);
    const seams::MessageRequest& alert = box.requests()[0];
    QCOMPARE(alert.icon, icon);
    QCOMPARE(alert.title, title);
    QCOMPARE(alert.message, message);
    QCOMPARE(alert.explanation, QString(explanation).replace(QStringLiteral("%1"), folder));
    QVERIFY(alert.beep);
    QCOMPARE(testsupport::MessageBoxScript::shownButtons(alert), QStringList{QStringLiteral("OK")});
    // A writer's alert comes while it runs; the cautions come before it starts.
    QCOMPARE(savingDuringAlert, icon == 2);

    // Pending deletions are run here, so a close that had gone through during the alert would have
    // removed the window before isVisible is checked.
    flushDeletes();
    QVERIFY(w->isVisible());
    QVERIFY(w->isWindowModified());
    QVERIFY(!w->Status_Saving_Document);
    QCOMPARE(w->LoanFile, path);
    QVERIFY(app->RecentMenuItem.isEmpty());
    // With the folder gone there is nothing to compare. The failed save must not have recreated
    // the folder.
    if (failure == QLatin1String("folderGone")) {
        QVERIFY(!QFileInfo::exists(folder));
    } else {
        QCOMPARE(readFile(path), kOldDocument);
        QCOMPARE(folderEntries(folder), filesBefore);
    }
    // Owner rwx is restored so that QTemporaryDir can remove the tree.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void tst_DocumentSave::failedSaveKeepsTheWindowsFile_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("hadFile");
    QTest::addColumn<QString>("title"); // the window's, from the chosen file
    QTest::newRow("Save As of a document") << "saveAs" << true << "Other";
    QTest::newRow("Save As of a new document") << "saveAs" << false << "Other";
    QTest::newRow("first Save of a new document") << "save" << false << "Other";
    // The closing question's Save leaves the title with its extension, while the other commands
    // drop it.
    QTest::newRow("Save in the closing question of a new document") << "close" << false << "Other.vimb";
}

// A file chosen in the dialog that cannot be written. The window and its Window-menu entry are titled after the
// file before the writer runs, and the window keeps that file: the writer's alert tells that nothing was
// written, the changes stay marked (the closing question's window stays open) and the old document stays as it
// was. The next save goes to the chosen file.
void tst_DocumentSave::failedSaveKeepsTheWindowsFile()
{
    QFETCH(QString, command);
    QFETCH(bool, hadFile);
    QFETCH(QString, title);

    AppUnderTest app;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Plan.vimb"));
    // The "gone" folder is never created until the end, so the writer fails with the same Error
    // 100 alert as a vanished folder.
    const QString chosen = dir.filePath(QStringLiteral("gone/Other.vimb"));
    QVERIFY(writeFile(path, kOldDocument));
    // Another window is opened beside w, so windowEntry must find w's own entry through its
    // WindowNumber.
    app.newDocument();
    Dlg_Loan* w = hadFile ? app.open(path) : app.newDocument();
    QVERIFY(w);
    fillInputs(w);
    const QString titleBefore = w->documentTitle();
    // Reads w's entry in the Window menu at the index given by its WindowNumber.
    auto windowEntry = [&] { return app->WindowMenuItem.at(w->WindowNumber)->text(); };
    QCOMPARE(windowEntry(), titleBefore);

    FileDialogScript dialogs;
    testsupport::MessageBoxScript box;
    dialogs.answer(chosen);
    if (command == QLatin1String("close"))
        box.answer(1); // Save
    box.answer(1);     // the writer's alert
    QStringList shownDuringAlert;
    const auto scripted = seams::current().messageBox;
    // The title and the Window-menu text are captured when the writer's alert (icon 2) shows,
    // which proves the window was renamed before the writer ran.
    seams::current().messageBox = [&](const seams::MessageRequest& r) {
        if (r.icon == 2)
            shownDuringAlert = QStringList{w->documentTitle(), windowEntry()};
        return scripted(r);
    };
    if (command == QLatin1String("saveAs"))
        w->_FileSaveas_Action();
    else if (command == QLatin1String("save"))
        w->_FileSave_Action();
    else
        QVERIFY(!w->close());
    seams::current().messageBox = scripted;
    // In the close row both the question and the alert are recorded; the other rows record the
    // alert alone.
    QCOMPARE(box.requests().size(), command == QLatin1String("close") ? 2 : 1);
    QCOMPARE(box.requests().last().icon, 2);
    QCOMPARE(box.requests().last().message, QStringLiteral("Error 100Error creating file!"));

    QCOMPARE(shownDuringAlert, (QStringList{title, title}));
    QCOMPARE(w->LoanFile, chosen);
    QCOMPARE(w->documentTitle(), title);
    QCOMPARE(windowEntry(), title);
    QVERIFY(w->isVisible());
    QVERIFY(w->isWindowModified());
    QCOMPARE(readFile(path), kOldDocument);
    // The window is now registered under the chosen file, and a window that had a file is no
    // longer found under its old path.
    QVERIFY(app->Document_AlreadyOpened(QFileInfo(chosen)));
    if (hadFile)
        QVERIFY(!app->Document_AlreadyOpened(QFileInfo(path)));

    // Once its folder is there, the next Save writes the chosen file without asking.
    QVERIFY(QDir().mkpath(QFileInfo(chosen).path()));
    // No dialog answer is queued and the box count does not grow, so this Save writes the chosen
    // file at once and raises no alert.
    w->_FileSave_Action();
    QCOMPARE(box.requests().size(), command == QLatin1String("close") ? 2 : 1);
    QVERIFY(readFile(chosen).contains("Loan_Amount\t250,000.00"));
    QVERIFY(!w->isWindowModified());
    QCOMPARE(readFile(path), kOldDocument);
}

void tst_DocumentSave::saveAsIntoAReadOnlyFolder_data()
{
    QTest::addColumn<bool>("fileThere");
    // An existing file that anyone may write, inside a folder that nobody but root may change.
    QTest::newRow("onto a writable file") << true;
    QTest::newRow("a new file") << false;
}

// Save As into a folder that refuses writing: the alert names that folder, as the closing question's save
// does, and nothing is written there.
void tst_DocumentSave::saveAsIntoAReadOnlyFolder()
{
    QFETCH(bool, fileThere);
    AppUnderTest app;
    QTemporaryDir dir;
    // Group and others may enter the temporary directory, so the ordinary user can reach the
    // subfolder.
    QVERIFY(QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFile::ReadGroup | QFile::ExeGroup
                                                  | QFile::ReadOther | QFile::ExeOther));
    const QString own = dir.filePath(QStringLiteral("Plan.vimb"));
    QVERIFY(writeFile(own, kOldDocument));
    const QString folder = dir.filePath(QStringLiteral("shared"));
    QVERIFY(QDir().mkpath(folder));
    const QString target = QDir(folder).filePath(QStringLiteral("Other.vimb"));
    const QFile::Permissions everyone = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther | QFile::WriteOwner
                                        | QFile::WriteGroup | QFile::WriteOther;
    if (fileThere) {
        QVERIFY(writeFile(target, kOldDocument));
        QVERIFY(QFile::setPermissions(target, everyone));
    }
    // The folder becomes r-x for all, so entries in it can be neither created nor replaced.
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther | QFile::ExeOwner
                                              | QFile::ExeGroup | QFile::ExeOther));
    const QStringList filesBefore = folderEntries(folder);

    Dlg_Loan* w = app.open(own);
    QVERIFY(w);
    fillInputs(w);
    FileDialogScript dialogs;
    testsupport::MessageBoxScript box;
    dialogs.answer(target);
    box.answer(1);
    // The switch is made only for the Save As, after the window was opened and filled as the
    // test's own user.
    auto user = std::make_unique<OrdinaryUser>();
    if (!user->active() && geteuid() == 0)
        QSKIP("cannot write as an ordinary user");
    w->_FileSaveas_Action();
    user.reset();
    // Owner rwx is restored for cleanup before the folder is inspected.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QCOMPARE(box.requests().size(), 1);
    const seams::MessageRequest& alert = box.requests()[0];
    QCOMPARE(alert.icon, 2);
    QCOMPARE(alert.message, QStringLiteral("An unexpected error has occurred."));
    // The alert names the target's folder, not the folder of the window's own document.
    QCOMPARE(alert.explanation, "Destination directory '" + folder
                                    + "' has wrong privileges or is set as Read Only. Please repair privileges on "
                                      "your computer or set this folder as Read/Write.");
    // The window took on the file before the writer ran; its own document stays as it was.
    QCOMPARE(w->LoanFile, target);
    QCOMPARE(w->documentTitle(), QStringLiteral("Other"));
    QCOMPARE(readFile(own), kOldDocument);
    QVERIFY(w->isWindowModified());
    // No entry is added to the folder. An existing target keeps its old bytes even though the file
    // itself is writable, because the folder refuses the change.
    QCOMPARE(folderEntries(folder), filesBefore);
    if (fileThere)
        QCOMPARE(readFile(target), kOldDocument);
}

void tst_DocumentSave::saveRefusesWhatIsNoRegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("pipe") << "pipe";
    QTest::newRow("device") << "device";
}

// Save As onto a pipe or a device node: the error alert, and the thing stays what it was.
void tst_DocumentSave::saveRefusesWhatIsNoRegularFile()
{
    QFETCH(QString, kind);
    AppUnderTest app;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Special.vimb"));
    // The test skips when the node cannot be made, which the skip message ties to device nodes.
    if (!makeSpecialFile(path, kind == QLatin1String("pipe") ? testsupport::SpecialFile::Pipe
                                                             : testsupport::SpecialFile::ZeroDevice))
        QSKIP("this user may not make device nodes");
    struct stat before {};
    // lstat does not follow links, so the inode and mode seen before and after show that the same
    // node is still there and was not replaced by a regular file.
    QVERIFY(lstat(QFile::encodeName(path).constData(), &before) == 0);

    Dlg_Loan* w = app.newDocument();
    fillInputs(w);
    FileDialogScript dialogs;
    testsupport::MessageBoxScript box;
    dialogs.answer(path);
    box.answer(1);
    w->_FileSaveas_Action();

    QCOMPARE(box.requests().size(), 1);
    const seams::MessageRequest& alert = box.requests()[0];
    QCOMPARE(alert.icon, 2);
    QCOMPARE(alert.title, QStringLiteral("Error"));
    // The pipe and the device both get this error alert.
    QCOMPARE(alert.message, QStringLiteral("Error 105Error creating file!"));
    QCOMPARE(alert.explanation, QStringLiteral("File name is invalid."));
    struct stat after {};
    QVERIFY(lstat(QFile::encodeName(path).constData(), &after) == 0);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode, before.st_mode);
    // Nothing else, such as a temporary file, appears beside the node.
    QCOMPARE(folderEntries(dir.path()), QStringList{QStringLiteral("Special.vimb")});
    QVERIFY(w->isWindowModified());
}

// A document reached through a link is judged where it really is: its folder refuses writing, so nothing is
// written and the alert names that folder, not the link's.
void tst_DocumentSave::linkedDocumentInAReadOnlyFolder()
{
    AppUnderTest app;
    QTemporaryDir dir;
    QVERIFY(QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFile::ReadGroup | QFile::ExeGroup
                                                  | QFile::ReadOther | QFile::ExeOther));
    const QString real = dir.filePath(QStringLiteral("real"));
    const QString docs = dir.filePath(QStringLiteral("docs"));
    QVERIFY(QDir().mkpath(real) && QDir().mkpath(docs));
    const QString file = QDir(real).filePath(QStringLiteral("Plan.vimb"));
    const QString link = QDir(docs).filePath(QStringLiteral("Plan.vimb"));
    QVERIFY(writeFile(file, kOldDocument));
    // Creates docs/Plan.vimb as a symbolic link to real/Plan.vimb.
    QVERIFY(QFile::link(file, link));
    // The folder shown for the link resolves to the folder of its target.
    QCOMPARE(documents::folderShownFor(link), real);

    testsupport::MessageBoxScript box;
    Dlg_Loan* w = app.open(link);
    QVERIFY(w);
    fillInputs(w);
    const QFile::Permissions everyone = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther | QFile::WriteOwner
                                        | QFile::WriteGroup | QFile::WriteOther | QFile::ExeOwner | QFile::ExeGroup
                                        | QFile::ExeOther;
    // The link's folder is writable by all, so only the real folder can refuse the save.
    QVERIFY(QFile::setPermissions(docs, everyone));
    QVERIFY(QFile::setPermissions(file, everyone & ~(QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther)));
    // The real folder becomes r-x for all, while the file inside it stays rw for all.
    QVERIFY(QFile::setPermissions(real, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther | QFile::ExeOwner
                                            | QFile::ExeGroup | QFile::ExeOther));
    auto user = std::make_unique<OrdinaryUser>();
    if (!user->active() && geteuid() == 0)
        QSKIP("cannot write as an ordinary user");

    box.answer(1);
    w->_FileSave_Action();
    user.reset();

    QCOMPARE(box.requests().size(), 1);
    QCOMPARE(box.requests()[0].icon, 2);
    // The alert names the real folder.
    QCOMPARE(box.requests()[0].explanation,
             "Destination directory '" + real
                 + "' has wrong privileges or is set as Read Only. Please repair privileges on your computer or set "
                   "this folder as Read/Write.");
    QCOMPARE(readFile(file), kOldDocument);
    // The link is still a link and was not replaced by a regular file, and the real folder gained
    // no entries.
    QVERIFY(QFileInfo(link).isSymbolicLink());
    QCOMPARE(folderEntries(real), QStringList{QStringLiteral("Plan.vimb")});
    QVERIFY(w->isWindowModified());
    // Owner rwx is restored for cleanup.
    QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void tst_DocumentSave::closeQuestion_data()
{
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("hasFile");
    QTest::addColumn<int>("answer");     // -1: no question
    QTest::addColumn<QString>("dialog"); // "": no dialog, "cancel", "choose"
    QTest::addColumn<bool>("writeFails");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("written");

    // Rows name the answers: 1 is Save, 0 is Cancel and 2 is Don't Save. A window without changes
    // is closed without any question.
    QTest::newRow("no changes") << false << true << -1 << "" << false << true << false;
    QTest::newRow("Don't Save") << true << true << 2 << "" << false << true << false;
    QTest::newRow("Cancel") << true << true << 0 << "" << false << false << false;
    QTest::newRow("Save to its file") << true << true << 1 << "" << false << true << true;
    // The window has no file, so the question's Save opens the dialog; cancelling it keeps the
    // window open.
    QTest::newRow("Save, dialog cancelled") << true << false << 1 << "cancel" << false << false << false;
    QTest::newRow("Save, file chosen") << true << false << 1 << "choose" << false << true << true;
    // The writer fails after the question's Save, so its alert is answered and the window stays
    // open.
    QTest::newRow("Save fails") << true << true << 1 << "" << true << false << false;
}

void tst_DocumentSave::closeQuestion()
{
    QFETCH(bool, changed);
    QFETCH(bool, hasFile);
    QFETCH(int, answer);
    QFETCH(QString, dialog);
    QFETCH(bool, writeFails);
    QFETCH(bool, closes);
    QFETCH(bool, written);

    AppUnderTest app;
    QTemporaryDir dir;
    // Others may pass through the directory, so the ordinary user can reach the document.
    QVERIFY(QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFile::ExeOther));
    const QString path = dir.filePath(QStringLiteral("Plan.vimb"));
    const QString chosen = dir.filePath(QStringLiteral("Chosen.vimb"));
    Dlg_Loan* w = nullptr;
    if (hasFile) {
        QVERIFY(writeFile(path, kOldDocument));
        w = app.open(path);
    } else {
        app.newDocument();
        w = app.newDocument(); // "untitled 1"
    }
    QVERIFY(w);
    // The QPointer becomes null once a close deletes the window, which lets the result be checked
    // against the row.
    QPointer<Dlg_Loan> window(w);
    if (changed)
        fillInputs(w);
    else
        QVERIFY(!w->isWindowModified());

    FileDialogScript dialogs;
    if (dialog == QLatin1String("cancel"))
        dialogs.answer(QString());
    else if (dialog == QLatin1String("choose"))
        dialogs.answer(chosen);
    testsupport::MessageBoxScript box;
    // A row with -1 scripts no answer, and such rows then require that no message box was
    // requested.
    if (answer >= 0)
        box.answer(answer);
    if (writeFails)
        box.answer(1); // the writer's alert
    std::unique_ptr<OrdinaryUser> user;
    if (writeFails) {
        // Only owner read and execute, plus execute for others: the ordinary user can reach the
        // folder but can create nothing in it.
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ExeOther));
        user = std::make_unique<OrdinaryUser>();
        if (!user->active() && geteuid() == 0)
            QSKIP("cannot write as an ordinary user");
    }

    // Closing the window is what raises the question.
    const bool closed = w->close();
    user.reset();
    // Owner write is restored before deletions are flushed and files are read, and so that cleanup
    // can run.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Pending deletions are run so that a window that closed is gone before its QPointer is
    // checked.
    flushDeletes();

    QCOMPARE(closed, closes);
    QCOMPARE(window.isNull(), closes);
    if (answer >= 0) {
        const seams::MessageRequest& q = box.requests()[0];
        // The question has the Caution title, three buttons in this order, and no beep, unlike the
        // error alerts.
        QCOMPARE(q.icon, 3);
        QCOMPARE(q.title, QStringLiteral("Caution"));
        QCOMPARE(q.message, QStringLiteral("Do you want to save changes to this document before closing?"));
        QCOMPARE(q.explanation, QStringLiteral("If you don’t save, your changes will be lost."));
        QCOMPARE(
            testsupport::MessageBoxScript::shownButtons(q),
            (QStringList{QStringLiteral("Save"), QStringLiteral("Cancel"), QStringLiteral("&Don't Save")}));
        QVERIFY(!q.beep);
    } else {
        QVERIFY(box.requests().isEmpty());
    }
    if (!dialogs.requests().isEmpty())
        QCOMPARE(dialogs.requests()[0].suggestedName, QStringLiteral("untitled 1"));
    if (writeFails)
        QCOMPARE(box.requests()[1].title, QStringLiteral("Error"));
    if (!closes)
        QVERIFY(window->isWindowModified());

    // A window with a file is checked at its path, and a new one at the chosen path. Without a
    // write, the old bytes stay or the chosen file never appears.
    const QString target = hasFile ? path : chosen;
    const QByteArray now = readFile(target);
    if (written) {
        QVERIFY(now.contains("Loan_TimesYear\t24"));
    } else if (hasFile) {
        QCOMPARE(now, kOldDocument);
    } else {
        QVERIFY(!QFileInfo::exists(chosen));
    }
}

void tst_DocumentSave::quitStoppedByCancel()
{
    AppUnderTest app;
    int quits = 0;
    // Replaces the real quit, so the test can count the quits instead of ending the program.
    seams::current().quit = [&] { ++quits; };
    Dlg_Loan* first = app.newDocument();
    Dlg_Loan* second = app.newDocument();
    fillInputs(first);
    fillInputs(second);
    MenuItem* quit = MenuBar_Shared().item(QStringLiteral("FileQuit"));

    {
        testsupport::MessageBoxScript box;
        // Cancel on the first window's question.
        box.answer(0);
        MenuBar_Shared().dispatch(quit);
        // That Cancel ends the quit, so the second window is never asked.
        QCOMPARE(box.requests().size(), 1); // the first Cancel ends the quit
    }
    flushDeletes();
    QCOMPARE(quits, 0);
    QCOMPARE(visibleLoanWindows().size(), 2);

    {
        testsupport::MessageBoxScript box;
        // Don't Save for both questions lets both windows close and the quit go through exactly
        // once.
        box.answer(2).answer(2);
        MenuBar_Shared().dispatch(quit);
        QCOMPARE(box.requests().size(), 2);
    }
    flushDeletes();
    QCOMPARE(quits, 1);
    QVERIFY(visibleLoanWindows().isEmpty());
}

VIMBREL_TEST_MAIN(tst_DocumentSave)
#include "tst_documentsave.moc"
