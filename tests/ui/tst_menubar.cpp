// The shared menu bar: its tree, shortcuts and item classes, one set of items behind every window, lookup by
// name, dispatch to the front window and then the application, enabling before a shortcut, the standard edit
// commands (the clipboard asked only by the opening Edit menu), the Recent Documents entries and the quit
// command.

#include "support/ClipboardOwner.h"
#include "support/TestMain.h"

#include "app/RuntimeFault.h"
#include "app/Seams.h"
#include "texts/Texts.h"
#include "ui/Dlg_Loan.h"
#include "ui/MarkedTexts.h"
#include "ui/MenuBar.h"
#include "ui/MenuHandlerHost.h"

#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace {

// Application host installed by init(): records each command and enabling pass it gets, and
// answers every command with handles.
class FakeApplication : public MenuHandlerHost {
public:
    QStringList commands;
    QStringList enableCalls;
    bool handles = true;
    // Returning false lets a test make the application refuse commands, as standardEditCommands
    // does so the edit commands must be served by the focused field.
    bool handleMenuCommand(const QString& itemName) override
    {
        commands << itemName;
        return handles;
    }
    // Enables only FileNew, so enabling() can tell an item the application serves from one nobody
    // serves.
    void enableMenuItems() override
    {
        enableCalls << QStringLiteral("app");
        menus::FileNew()->setEnabled(true);
    }
};

// Loan window binding two commands; handled decides whether a command stops at the window or goes
// on to the application.
class RecordingLoan : public Dlg_Loan {
public:
    QStringList commands;
    bool handled = false;
    bool refuseClosing = false;
    bool _ComputeCompute_Action() override
    {
        commands << QStringLiteral("ComputeCompute");
        return handled;
    }
    bool _FileSave_Action() override
    {
        commands << QStringLiteral("FileSave");
        return handled;
    }
    // Enables the two commands the window binds; enabling() expects FileSave enabled after an
    // enabling pass with this window in front.
    void Event_MenuBarSelected() override
    {
        ComputeCompute()->setEnabled(true);
        FileSave()->setEnabled(true);
    }
    // Returning true refuses the close, which quit() uses to cancel quitting.
    bool Event_CancelClosing(bool) override { return refuseClosing; }
};

// Runs the callable and returns the kind of the RuntimeFault it raises; any other exception passes
// through.
template <class F> FaultKind faultOf(F&& f)
{
    try {
        f();
    } catch (const RuntimeFault& fault) {
        return fault.kind;
    }
    return FaultKind::StackOverflow; // nothing was raised
}

// Object names of a menu's entries in order, separators included.
QStringList childNames(const QString& menuName)
{
    QStringList out;
    for (QAction* a : MenuBar_Shared().menu(menuName)->actions())
        out << a->objectName();
    return out;
}

} // namespace

class tst_MenuBar : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void tree_data();
    void tree();
    void items_data();
    void items();
    void builtItemState();
    void sameItemsEverywhere();
    void lookupFaults();
    void dispatch();
    void shortcutWithoutOpeningMenu();
    void enabling();
    void standardEditCommands();
    void clipboardAskedOnlyByTheEditMenu();
    void recentDocumentEntries();
    void quit();

private:
    // Replaced and installed again by init(), so each test starts with empty records.
    FakeApplication m_app;
};

void tst_MenuBar::initTestCase()
{
    // Before the first build: every caption must come from the catalogue.
    texts::setTranslationSource([](const QString& fullName, const QString&) { return marked(fullName); });
    // The shared bar accessor gives the same object on every call.
    QCOMPARE(&MenuBar_Shared(), &MenuBar_Shared());
}

void tst_MenuBar::init()
{
    testsupport::resetFixture();
    // Assigning a new host clears the recorded lists and restores handles to true.
    m_app = FakeApplication();
    menus::setApplicationHost(&m_app);
}

void tst_MenuBar::cleanup()
{
    // Drops the host and the recent-entry handlers, so lambdas capturing a finished test's locals
    // are never called later.
    menus::setApplicationHost(nullptr);
    cRecentMenuItem::openHandler() = nullptr;
    cRecentMenuItem::clearHandler() = nullptr;
}

void tst_MenuBar::tree_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("children");

    QTest::newRow("File") << "FileMenu"
                          << QStringList{"FileNew",
                                         "FileOpen",
                                         "FileClose",
                                         "FileSave",
                                         "FileSaveas",
                                         "UntitledMenu8",
                                         "FileMenuRecentDocuments",
                                         "UntitledMenu7",
                                         "kFileMenukExportMenu",
                                         "UntitledMenu6",
                                         "FilePageSetup",
                                         "FilePrint",
                                         "UntitledMenu5",
                                         "FileQuit"};
    QTest::newRow("Recent Documents")
        << "FileMenuRecentDocuments"
        << QStringList{"RecentDocumentNoneMenu", "RecentDocumentsSeparator", "RecentDocumentsClearMenu"};
    QTest::newRow("Export") << "kFileMenukExportMenu"
                            << QStringList{"FileExportAsText", "FileExportAsExcelSheet", "FileExportAsHTML"};
    QTest::newRow("Edit") << "EditMenu" << QStringList{"EditUndo",       "UntitledMenu4",     "EditCut",
                                                       "EditCopy",       "EditPaste",         "EditClear",
                                                       "UntitledMenu3",  "EditSelectAllMenu", "UntitledMenu2",
                                                       "EditPreferences"};
    QTest::newRow("Compute") << "ComputeMenu" << QStringList{"ComputeCompute"};
    QTest::newRow("Window") << "WindowMenu" << QStringList{"WindowMenuUntitled"};
    QTest::newRow("Help") << "HelpMenu"
                          << QStringList{"HelpAppMenu",      "HelpWhatsNewMenu",        "UntitledMenu1",
                                         "HelpHomePageMenu", "HelpSupportMenu",         "UntitledMenu0",
                                         "AppleAboutMenu",   "AppleCheckForUpdatesMenu"};
}

void tst_MenuBar::tree()
{
    QFETCH(QString, menu);
    QFETCH(QStringList, children);

    QStringList topLevel;
    for (QMenu* m : MenuBar_Shared().topLevelMenus())
        topLevel << m->menuAction()->objectName();
    QCOMPARE(topLevel, (QStringList{"FileMenu", "EditMenu", "ComputeMenu", "WindowMenu", "HelpMenu"}));
    QCOMPARE(childNames(menu), children);
    // 45 = the five titles plus the forty entries listed in the rows.
    QCOMPARE(MenuBar_Shared().items().size(), 45);
}

void tst_MenuBar::items_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<bool>("autoEnabled");

    QTest::newRow("FileNew") << "FileNew"
                             << "MenuItem" << marked("StandardMenus.kFileNewMenu") << "Ctrl+N" << false;
    QTest::newRow("FileOpen") << "FileOpen"
                              << "MenuItem" << marked("StandardMenus.kFileOpenMenu") << "Ctrl+O" << false;
    QTest::newRow("FileClose") << "FileClose"
                               << "MenuItem" << marked("StandardMenus.kFileCloseMenu") << "Ctrl+W" << false;
    QTest::newRow("FileSave") << "FileSave"
                              << "MenuItem" << marked("StandardMenus.kFileSaveMenu") << "Ctrl+S" << false;
    QTest::newRow("FileSaveas") << "FileSaveas"
                                << "MenuItem" << marked("StandardMenus.kFileSaveasMenu") << "Ctrl+Shift+S"
                                << false;
    QTest::newRow("FilePrint") << "FilePrint"
                               << "MenuItem" << marked("StandardMenus.kFilePrintMenu") << "Ctrl+P" << false;
    QTest::newRow("FilePageSetup") << "FilePageSetup"
                                   << "MenuItem" << marked("StandardMenus.kFilePageSetupMenu") << "" << false;
    QTest::newRow("FileQuit") << "FileQuit"
                              << "QuitMenuItem" << marked("StandardMenus.kFileQuitMenu") << "Ctrl+Q" << true;
    QTest::newRow("export submenu") << "kFileMenukExportMenu"
                                    << "MenuItem" << marked("GenericMenus.kFileExportMenu") << "" << true;
    QTest::newRow("FileExportAsHTML") << "FileExportAsHTML"
                                      << "MenuItem" << marked("Multilingua.kAsHTML") << "" << true;
    QTest::newRow("recent submenu") << "FileMenuRecentDocuments"
                                    << "MenuItem" << marked("StandardMenus.kWindowRecentDocumentsMenu") << ""
                                    << false;
    QTest::newRow("RecentDocumentsClearMenu")
        << "RecentDocumentsClearMenu"
        << "cRecentMenuItem" << marked("GenericMenus.kClearRecentMenu") << "" << false;
    QTest::newRow("separator") << "RecentDocumentsSeparator"
                               << "MenuItem"
                               << "-"
                               << "" << false;
    QTest::newRow("EditUndo") << "EditUndo"
                              << "MenuItem" << marked("StandardMenus.kEditUndoMenu") << "Ctrl+Z" << false;
    QTest::newRow("EditCut") << "EditCut"
                             << "MenuItem" << marked("StandardMenus.kEditCutMenu") << "Ctrl+X" << false;
    QTest::newRow("EditCopy") << "EditCopy"
                              << "MenuItem" << marked("StandardMenus.kEditCopyMenu") << "Ctrl+C" << false;
    QTest::newRow("EditPaste") << "EditPaste"
                               << "MenuItem" << marked("StandardMenus.kEditPasteMenu") << "Ctrl+V" << false;
    QTest::newRow("EditSelectAllMenu")
        << "EditSelectAllMenu"
        << "MenuItem" << marked("StandardMenus.kEditSelectAllMenu") << "Ctrl+A" << false;
    QTest::newRow("ComputeMenu") << "ComputeMenu"
                                 << "MenuItem" << marked("GenericMenus.kComputeMenu") << "" << false;
    QTest::newRow("ComputeCompute") << "ComputeCompute"
                                    << "MenuItem" << marked("GenericMenus.kComputeMenu") << "Ctrl+K" << false;
    QTest::newRow("WindowMenuUntitled")
        << "WindowMenuUntitled"
        << "cWindowMenuItem" << marked("GenericStrings.kUntitled") << "" << true;
    QTest::newRow("HelpMenu") << "HelpMenu"
                              << "MenuItem" << marked("StandardMenus.kHelpMenu") << "" << true;
    QTest::newRow("HelpAppMenu keeps %1")
        << "HelpAppMenu"
        << "MenuItem" << marked("StandardMenus.kHelpAppHelpMenu") << "Ctrl+?" << true;
    QTest::newRow("HelpHomePageMenu keeps %1")
        << "HelpHomePageMenu"
        << "MenuItem" << marked("StandardMenus.kHelpHomePageMenu") << "" << true;
    QTest::newRow("AppleAboutMenu keeps %1")
        << "AppleAboutMenu"
        << "ApplicationMenuItem" << marked("StandardMenus.kAppleAboutMenu") << "" << false;
    QTest::newRow("AppleCheckForUpdatesMenu")
        << "AppleCheckForUpdatesMenu"
        << "ApplicationMenuItem" << marked("kCheckForUpdates.kCheckForUpdatesMenu") << "" << true;
    QTest::newRow("HelpWhatsNewMenu") << "HelpWhatsNewMenu"
                                      << "MenuItem" << marked("kStandardButtons.kWhatsNewBtn") << "" << true;
}

void tst_MenuBar::items()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, text);
    QFETCH(QString, shortcut);
    QFETCH(bool, autoEnabled);

    // Looks the item up by name on the shared bar.
    MenuItem* it = menus::item(name);
    QCOMPARE(QString::fromLatin1(it->metaObject()->className()), className);
    QCOMPARE(it->text(), text);
    // PortableText gives the same names, such as Ctrl+N, on every platform.
    QCOMPARE(it->shortcut().toString(QKeySequence::PortableText), shortcut);
    QCOMPARE(it->autoEnabled(), autoEnabled);
}

void tst_MenuBar::builtItemState()
{
    for (MenuItem* it : MenuBar_Shared().items()) {
        // Every item is visible except WindowMenuUntitled.
        QVERIFY2(it->isVisible() || it->objectName() == "WindowMenuUntitled", qPrintable(it->objectName()));
        QVERIFY(it->icon().isNull());
        QVERIFY(!it->isCheckable());
        QVERIFY(!it->data().isValid());
        // Exactly the UntitledMenu entries and RecentDocumentsSeparator are separators.
        QCOMPARE(it->isSeparator(), it->objectName().startsWith(QLatin1String("UntitledMenu")) ||
                                        it->objectName() == QLatin1String("RecentDocumentsSeparator"));
        // Only WindowMenuUntitled carries an index of its own.
        if (it->objectName() != QLatin1String("WindowMenuUntitled"))
            QCOMPARE(it->index(), MenuItem::kNoIndex);
    }
    // Index -1 selects the built-in Window entry, whose index is -1.
    QCOMPARE(menus::WindowMenuUntitled(-1)->index(), -1);
    // The Compute title and its single command share one caption.
    QCOMPARE(menus::item("ComputeMenu")->text(), menus::item("ComputeCompute")->text());
    for (const char* n : {"HelpAppMenu", "HelpHomePageMenu", "AppleAboutMenu"})
        QVERIFY2(menus::item(n)->text().contains(QLatin1String("%1")), n);
}

void tst_MenuBar::sameItemsEverywhere()
{
    Dlg_Loan a;
    Dlg_Loan b;
    // Accessors on different windows return the one shared item.
    QCOMPARE(a.FileSave(), b.FileSave());
    QCOMPARE(a.FileClose(), menus::FileClose());
    QCOMPARE(a.RecentDocumentsClearMenu(), menus::RecentDocumentsClearMenu());
    QCOMPARE(a.FileQuit(), menus::item("FileQuit"));
    QCOMPARE(a.WindowMenuUntitled(-1), menus::WindowMenuUntitled(-1));

    // Enabling changed through one access point shows through every other.
    menus::FileClose()->setEnabled(false);
    QVERIFY(!b.FileClose()->isEnabled());
    b.FileClose()->setEnabled(true);
    QVERIFY(menus::FileClose()->isEnabled());

    // Entries added to the Window menu at run time carry no name and leave the built-in entry findable.
    auto* extra = new cWindowMenuItem(MenuBar_Shared().menu("WindowMenu"));
    MenuBar_Shared().menu("WindowMenu")->addAction(extra);
    // The added entry has no name, so lookup by name still finds the built-in entry.
    QCOMPARE(a.WindowMenuUntitled(-1), menus::item("WindowMenuUntitled"));
    // Deleting the action removes it from the Window menu again.
    delete extra;
}

void tst_MenuBar::lookupFaults()
{
    Dlg_Loan w;
    // No Window entry has index 0, so the lookup raises NilObject.
    QCOMPARE(faultOf([&] { w.WindowMenuUntitled(0); }), FaultKind::NilObject);
    // FileSave exists but is no QuitMenuItem, so the checked cast raises IllegalCast.
    QCOMPARE(faultOf([&] { menus::lookupAs<QuitMenuItem>(w.windowMenuBar(), "FileSave"); }),
             FaultKind::IllegalCast);
    // Without a menu widget the window has no bar to search, so its accessors raise NilObject.
    w.setMenuWidget(nullptr);
    QCOMPARE(faultOf([&] { w.FileSave(); }), FaultKind::NilObject);

    menus::setApplicationHost(nullptr);
    // With no host installed, the menus accessor raises NilObject as well.
    QCOMPARE(faultOf([] { menus::FileNew(); }), FaultKind::NilObject);
}

void tst_MenuBar::dispatch()
{
    // No loan window in front: the application gets the command.
    menus::item("FileNew")->trigger();
    QCOMPARE(m_app.commands, QStringList{"FileNew"});

    RecordingLoan w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // Brings the enabling up to date with the window in front, so FileSave is enabled before it is
    // triggered.
    menus::refreshEnabling();
    m_app.commands.clear();

    // The front window first; what it leaves unhandled goes on to the application.
    w.handled = false;
    menus::item("FileSave")->trigger();
    QCOMPARE(w.commands, QStringList{"FileSave"});
    // The window left FileSave unhandled, so the application got it too.
    QCOMPARE(m_app.commands, QStringList{"FileSave"});

    w.handled = true;
    menus::item("FileSave")->trigger();
    QCOMPARE(w.commands, (QStringList{"FileSave", "FileSave"}));
    // Handled by the window, so the application gets nothing new.
    QCOMPARE(m_app.commands, QStringList{"FileSave"});

    // A command the window does not bind goes straight to the application.
    menus::item("FileNew")->trigger();
    QCOMPARE(m_app.commands, (QStringList{"FileSave", "FileNew"}));
    // The window's list did not grow, since it does not bind FileNew.
    QCOMPARE(w.commands.size(), 2);
}

void tst_MenuBar::shortcutWithoutOpeningMenu()
{
    RecordingLoan w;
    w.handled = true;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // Left disabled from an earlier state; the key itself must bring the enabling up to date.
    menus::item("ComputeCompute")->setEnabled(false);
    // Ctrl+K reaches the window's handler although the item was disabled before the key.
    QTest::keyClick(&w, Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(w.commands, QStringList{"ComputeCompute"});

    w.ImportePrestadoField()->setFocus();
    menus::item("FileSave")->setEnabled(false);
    // The same from inside a focused field: the field does not swallow Ctrl+S and the disabled
    // item still runs.
    QTest::keyClick(w.ImportePrestadoField(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(w.commands, (QStringList{"ComputeCompute", "FileSave"}));
}

void tst_MenuBar::enabling()
{
    // Each item starts in the state opposite to the one expected, so each check shows what the
    // pass set.
    menus::item("FileQuit")->setEnabled(false);
    menus::item("FileSave")->setEnabled(true);
    menus::item("FileNew")->setEnabled(false);
    // Emitting aboutToShow by hand runs the enabling pass the menu runs when it opens.
    emit MenuBar_Shared().menu("FileMenu")->aboutToShow();
    QVERIFY(menus::item("FileQuit")->isEnabled());         // automatic
    QVERIFY(menus::item("FileExportAsText")->isEnabled()); // automatic
    QVERIFY(!menus::item("FileSave")->isEnabled());        // nobody serves it without a loan window
    QVERIFY(menus::item("FileNew")->isEnabled());          // the application serves it
    QVERIFY(menus::item("FileMenu")->isEnabled());         // menu titles always open
    // The host's enableMenuItems ran once during that pass.
    QCOMPARE(m_app.enableCalls.size(), 1);

    RecordingLoan w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    menus::refreshEnabling();
    QVERIFY(menus::item("FileSave")->isEnabled()); // the front window serves it
}

void tst_MenuBar::standardEditCommands()
{
    m_app.handles = false; // like the application, which binds none of these
    Dlg_Loan w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QLineEdit* field = w.ImportePrestadoField();
    field->setFocus();
    field->setText(QStringLiteral("1250"));
    // With no selection, Cut and Copy have nothing to act on and stay disabled.
    field->deselect();
    menus::refreshEnabling();
    QVERIFY(!menus::item("EditCut")->isEnabled());
    QVERIFY(!menus::item("EditCopy")->isEnabled());

    // Selects "12", so Cut leaves "50" and puts "12" on the clipboard.
    field->setSelection(0, 2);
    menus::refreshEnabling();
    QVERIFY(menus::item("EditCut")->isEnabled());
    menus::item("EditCut")->trigger();
    QCOMPARE(field->text(), QStringLiteral("50"));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("12"));

    // With the cursor at the end, Paste inserts "12" there, giving "5012".
    field->setCursorPosition(2);
    menus::refreshEnabling();
    QVERIFY(menus::item("EditPaste")->isEnabled());
    menus::item("EditPaste")->trigger();
    QCOMPARE(field->text(), QStringLiteral("5012"));
}

void tst_MenuBar::clipboardAskedOnlyByTheEditMenu()
{
    m_app.handles = false;
    Dlg_Loan w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QLineEdit* field = w.ImportePrestadoField();
    field->setFocus();
    // The test reads through requests() how many times this owner's data was asked for.
    auto* owner = new testsupport::ClipboardOwner(QStringLiteral("12"));
    QApplication::clipboard()->setMimeData(owner);

    // Keys, shortcuts and focus changes recompute the enabling without asking the program that owns the
    // clipboard anything; so does a menu other than Edit.
    QTest::keyClicks(field, QStringLiteral("5"));
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Tab);
    w.ImportePrestadoField()->setFocus();
    QCoreApplication::processEvents();
    menus::refreshEnabling();
    emit MenuBar_Shared().menu("FileMenu")->aboutToShow();
    QCOMPARE(owner->requests(), 0);
    QVERIFY(menus::item("EditPaste")->isEnabled()); // an editable field takes Ctrl+V itself

    // The opening Edit menu shows whether there is something to paste.
    emit MenuBar_Shared().menu("EditMenu")->aboutToShow();
    QVERIFY(owner->requests() > 0);
    QVERIFY(menus::item("EditPaste")->isEnabled());
    // Replaces the owner with one built with a second argument of 0; after it the opening Edit
    // menu must disable Paste.
    QApplication::clipboard()->setMimeData(new testsupport::ClipboardOwner(QStringLiteral("12"), 0));
    emit MenuBar_Shared().menu("EditMenu")->aboutToShow();
    QVERIFY(!menus::item("EditPaste")->isEnabled());

    // While the menu is open, the enabling that its focus change or a key asks for keeps what it found.
    {
        testsupport::AllowModal menuOpen;
        QMenu* edit = MenuBar_Shared().menu("EditMenu");
        // Opens the Edit menu as a popup and waits until it shows.
        edit->popup(w.mapToGlobal(QPoint(20, 20)));
        QTRY_VERIFY(edit->isVisible());
        QVERIFY(!menus::item("EditPaste")->isEnabled());
        // A refresh while the menu is open keeps Paste disabled as the opening pass left it.
        menus::refreshEnabling();
        QVERIFY(!menus::item("EditPaste")->isEnabled());
        edit->close();
    }
    // Empties the clipboard so later tests start without content.
    QApplication::clipboard()->clear();
}

void tst_MenuBar::recentDocumentEntries()
{
    QMenu* recent = MenuBar_Shared().menu("FileMenuRecentDocuments");
    // A document whose name happens to be the Clear entry's caption.
    auto* document = new cRecentMenuItem(recent);
    // Same caption and an inserted position ahead of the built-in entries; triggering it must open
    // the document, so entries are told apart by object, not caption.
    document->setText(menus::RecentDocumentsClearMenu()->text());
    document->setData(QStringLiteral("/tmp/Clear Menu.vimb"));
    recent->insertAction(recent->actions().value(0), document);

    QStringList opened;
    int cleared = 0;
    // The open handler gets the entry's data, here the document path.
    cRecentMenuItem::openHandler() = [&](const QVariant& tag) { opened << tag.toString(); };
    cRecentMenuItem::clearHandler() = [&] { ++cleared; };

    menus::RecentDocumentsClearMenu()->setEnabled(true); // as the application enables it
    document->trigger();
    QCOMPARE(opened, QStringList{"/tmp/Clear Menu.vimb"});
    QCOMPARE(cleared, 0);
    menus::RecentDocumentsClearMenu()->trigger();
    QCOMPARE(cleared, 1);
    QCOMPARE(opened.size(), 1);

    // Without a handler of its own the Clear entry empties the submenu down to its built-in entries.
    cRecentMenuItem::clearHandler() = nullptr;
    menus::RecentDocumentsClearMenu()->trigger();
    // The added document entry is gone; only the three built-in entries remain.
    QCOMPARE(childNames("FileMenuRecentDocuments"),
             (QStringList{"RecentDocumentNoneMenu", "RecentDocumentsSeparator", "RecentDocumentsClearMenu"}));
    // Recent entries never pass their commands to the application host.
    QVERIFY(m_app.commands.isEmpty());
}

void tst_MenuBar::quit()
{
    int quits = 0;
    // Quitting only bumps a counter, so the test process keeps running.
    seams::current().quit = [&] { ++quits; };
    auto* w = new RecordingLoan;
    // The guard turns null once the window is deleted, showing that closing removed it.
    QPointer<RecordingLoan> guard(w);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));

    w->refuseClosing = true;
    // The window refuses to close, so the quit is cancelled and the window stays.
    menus::item("FileQuit")->trigger();
    QCOMPARE(quits, 0);
    QVERIFY(w->isVisible());

    w->refuseClosing = false;
    // Now the window closes and the quit hook runs once.
    menus::item("FileQuit")->trigger();
    QCOMPARE(quits, 1);
    QTRY_VERIFY(guard.isNull()); // closed windows go away
}

VIMBREL_TEST_MAIN(tst_MenuBar)
#include "tst_menubar.moc"
