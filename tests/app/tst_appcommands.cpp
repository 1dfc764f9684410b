/*
 * Checks the application object's menu commands against fakes. Each test resets the shared
 * fixture, installs seam answers (file dialog, page set-up, quit, launcher, message box script)
 * and usually starts the application with runningApp(). It then calls a handler directly or
 * presses its key, and checks the windows shown, the stored preferences and the recorded requests.
 * Windows are found by walking Qt's visible top-level widgets. cleanup() deletes every loan window
 * and dialog still shown, so each row starts with none.
 */
#include "support/FakeSeams.h"
#include "support/FileHelpers.h"
#include "support/MessageBoxScript.h"
#include "support/TestMain.h"

#include "app/CountingMain.h"
#include "app/Main.h"
#include "app/Seams.h"
#include "documents/LoanDocument.h"
#include "loan/LoanWindowStandins.h"
#include "output/RepaymentPrint.h"
#include "ui/MenuBar.h"
#include "prefs_window/Dlg_Prefs.h"
#include "support/Dlg_Tickets.h"
#include "updates/Dlg_About.h"
#include "updates/Dlg_VersionHistory.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QPageLayout>
#include <QPageSize>
#include <QPointer>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using testsupport::preferencesFile;
using testsupport::readFile;

// Only visible QMainWindow top-levels count as loan windows here, so hidden or closed windows and
// dialogs are left out of every count the tests compare.
QList<QMainWindow*> loanWindows()
{
    QList<QMainWindow*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* mw = qobject_cast<QMainWindow*>(w); mw && mw->isVisible())
            out.append(mw);
    return out;
}

// The same walk for any widget class T, in Qt's top-level order; callers use value(0), which gives
// null when no such window is shown.
template <class T> QList<T*> shownWindows()
{
    QList<T*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible())
            out.append(t);
    return out;
}

// The application object as the running program has it once started: bound menu handlers, preferences
// folder and stored settings in place, start-up over.
std::unique_ptr<Main> runningApp()
{
    // Bootstrap, the opening event and the handler binding come first, then Startingup is cleared;
    // the reopen rows show that a true Startingup makes the reopen event open nothing.
    std::unique_ptr<Main> app(App_Bootstrap());
    app->Event_Opening();
    App_AddMenuHandlers();
    app->Startingup = false;
    return app;
}

// Opens a window of the program that shows no menu bar, or a modal one; the window (null when none came).
QWidget* openWindowWithoutBar(Main& app, const QString& kind)
{
    // Each named kind runs the command that opens that window and then looks it up, so a command
    // that showed nothing yields null and fails the caller's QVERIFY(window).
    if (kind == QLatin1String("about")) {
        app._AppleAboutMenu_Action();
        return shownWindows<Dlg_About>().value(0);
    }
    if (kind == QLatin1String("whats new")) {
        app._HelpWhatsNewMenu_Action();
        return shownWindows<Dlg_VersionHistory>().value(0);
    }
    if (kind == QLatin1String("preferences")) {
        loanwindow::preferencesWindow()();
        return shownWindows<Dlg_Prefs>().value(0);
    }
    if (kind == QLatin1String("knowledge base")) {
        loanwindow::knowledgeBaseWindow()(nullptr);
        return shownWindows<Dlg_Tickets>().value(0);
    }
    // Any other kind gets an application-modal dialog that nothing owns; the caller deletes it.
    auto* modal = new QDialog;
    modal->setWindowModality(Qt::ApplicationModal);
    modal->show();
    return modal;
}

} // namespace

class TestAppCommands : public QObject {
    Q_OBJECT
private slots:
    // Clears seams and other shared test state so an answer installed by an earlier row cannot
    // leak into this one.
    void init()
    {
        testsupport::resetFixture();
    }
    void cleanup()
    {
        // Loan windows and shown dialogs left by a test are deleted here; a test that leaves them
        // would otherwise change the window counts of the next.
        for (QMainWindow* w : loanWindows())
            delete w;
        for (QDialog* d : shownWindows<QDialog>())
            delete d;
    }

    // Every application item reaches its handler by name and answers as the menu expects.
    void commandAnswers_data()
    {
        // Eight items are expected to report false from handleMenuCommand and the two help items
        // true, matching the values their handlers return.
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("handled");
        for (const char* item : {"FileNew", "AppleAboutMenu", "FileOpen", "FilePageSetup", "EditPreferences",
                                 "HelpHomePageMenu", "HelpSupportMenu", "AppleCheckForUpdatesMenu"})
            QTest::newRow(item) << QString::fromLatin1(item) << false;
        QTest::newRow("HelpAppMenu") << "HelpAppMenu" << true;
        QTest::newRow("HelpWhatsNewMenu") << "HelpWhatsNewMenu" << true;
    }
    void commandAnswers()
    {
        QFETCH(QString, item);
        QFETCH(bool, handled);
        testsupport::MessageBoxScript script; // none of them asks or reports anything
        testsupport::LaunchRecorder launcher(false);
        // The file dialog answers with no path and page set-up is refused, so FileOpen and
        // FilePageSetup end without opening or storing anything.
        seams::current().fileDialog = [](const seams::FileDialogRequest&) { return QString(); };
        seams::current().pageSetupDialog = [](QPrinter&) { return false; };
        auto app = runningApp();
        int checks = 0;
        // Replaces the real version check with a counter, so the update item is seen to ask for
        // exactly one check and no row starts network work.
        app->startVersionCheck = [&](bool) { ++checks; };
        QCOMPARE(app->handleMenuCommand(item), handled);
        QCOMPARE(checks, item == QLatin1String("AppleCheckForUpdatesMenu") ? 1 : 0);
    }

    void fileOpen_data()
    {
        QTest::addColumn<bool>("choose");
        QTest::newRow("cancelled") << false;
        QTest::newRow("file chosen") << true;
    }
    void fileOpen()
    {
        QFETCH(bool, choose);
        // Writes a real loan document (10,000.00 at 12.00 over 1 year, 700 by 500 window) so the
        // chosen-file row has something the application can open.
        QTemporaryDir docs;
        const QString path = docs.filePath("House.vimb");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            documents::LoanDocument doc;
            doc.amount = QStringLiteral("10,000.00");
            doc.interest = QStringLiteral("12.00");
            doc.years = QStringLiteral("1");
            doc.windowWidth = 700;
            doc.windowHeight = 500;
            QVERIFY(documents::writeLoanDocument(f, doc));
        }
        testsupport::MessageBoxScript script; // a cancelled dialog is not reported
        QList<seams::FileDialogRequest> requests;
        seams::current().fileDialog = [&](const seams::FileDialogRequest& r) {
            requests.append(r);
            return choose ? path : QString();
        };
        auto app = runningApp();

        // FileOpen reports false in both rows; exactly one open (not save) dialog is asked for,
        // filtered to the program's documents only.
        QVERIFY(!app->_FileOpen_Action());
        QCOMPARE(requests.size(), 1);
        QVERIFY(!requests.first().save);
        QCOMPARE(requests.first().filters, QStringList{"Vimbrel Documents (*.vimb)"});
        // Cancelling leaves no loan window, no recent entry and a window count of zero.
        if (!choose) {
            QVERIFY(loanWindows().isEmpty());
            QVERIFY(app->RecentMenuItem.isEmpty());
            QCOMPARE(app->MainWindowCount, qint64(0));
            return;
        }
        // Choosing "House.vimb" opens one window and adds one recent entry titled "House", the
        // name without its suffix; the preferences file then holds the path as Base64 of its UTF-8
        // bytes.
        QCOMPARE(loanWindows().size(), 1);
        QCOMPARE(app->MainWindowCount, qint64(1));
        QCOMPARE(app->RecentMenuItem.size(), 1);
        QCOMPARE(app->RecentMenuItem.first()->text(), QStringLiteral("House"));
        QVERIFY(readFile(preferencesFile()).contains(path.toUtf8().toBase64()));
    }

    void pageSetup_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("confirmed") << true;
        QTest::newRow("cancelled") << false;
    }
    void pageSetup()
    {
        QFETCH(bool, confirm);
        testsupport::MessageBoxScript script;
        auto app = runningApp();
        // An A5 landscape set-up with 5 mm margins becomes the stored preference; the preferences
        // file is then removed, so its reappearance shows that a save happened.
        QPrinter a5;
        a5.setPageLayout(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF(5, 5, 5, 5),
                                     QPageLayout::Millimeter));
        const QString stored = output::printerSetupText(a5);
        app->Prefs_PrinterSettings = stored;
        QFile::remove(preferencesFile());

        int shown = 0;
        QString chosen;
        // The fake dialog checks that the printer arrived carrying the stored A5 landscape layout,
        // then changes it to Letter portrait with 20 mm margins and records the new text.
        seams::current().pageSetupDialog = [&](QPrinter& printer) {
            ++shown;
            // The dialog starts from the stored set-up.
            const QPageLayout layout = printer.pageLayout();
            if (layout.pageSize().id() != QPageSize::A5 || layout.orientation() != QPageLayout::Landscape)
                testsupport::failTest(QStringLiteral("page set-up did not start from the stored one"));
            printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                              QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter));
            chosen = output::printerSetupText(printer);
            return confirm;
        };

        QVERIFY(!app->_FilePageSetup_Action());
        QCOMPARE(shown, 1);
        // A refused dialog leaves the stored set-up as it was and writes no preferences file.
        if (!confirm) {
            QCOMPARE(app->Prefs_PrinterSettings, stored);
            QVERIFY(!QFile::exists(preferencesFile()));
            return;
        }
        // A confirmed dialog stores the new text, and the file gains a line of the key, a tab and
        // that text in Base64.
        QVERIFY(chosen != stored);
        QCOMPARE(app->Prefs_PrinterSettings, chosen);
        QVERIFY(readFile(preferencesFile()).contains("\\PrinterSetup=\t" + chosen.toUtf8().toBase64()));
    }

    void webPagesGoToTheLauncher()
    {
        testsupport::LaunchRecorder launcher(false);
        Main app;
        QVERIFY(!app._HelpHomePageMenu_Action());
        QVERIFY(!app._HelpSupportMenu_Action());
        // Two launches in call order, home then support: both https on the same non-empty host,
        // home at the root, support at the dashboard page, and neither carries a query.
        QCOMPARE(launcher.urls.size(), 2);
        const QUrl home = launcher.urls[0];
        const QUrl support = launcher.urls[1];
        QCOMPARE(home.scheme(), QStringLiteral("https"));
        QVERIFY(!home.host().isEmpty());
        QCOMPARE(home.path(), QStringLiteral("/"));
        QCOMPARE(support.scheme(), QStringLiteral("https"));
        QCOMPARE(support.host(), home.host());
        QCOMPARE(support.path(), QStringLiteral("/site/support/dashboard.php"));
        QVERIFY(!home.hasQuery() && !support.hasQuery());
    }

    void helpOpensTheReadmeBesideTheProgram()
    {
        testsupport::MessageBoxScript script; // a missing document is not reported
        testsupport::LaunchRecorder launcher(false);
        Main app;
        // Help reports true and hands the launcher the file URL of Readme.rtf in the folder
        // holding the executable; the test does not require the file to exist.
        QVERIFY(app._HelpAppMenu_Action());
        QCOMPARE(launcher.urls,
                 QList<QUrl>{QUrl::fromLocalFile(QDir(QCoreApplication::applicationDirPath()).filePath("Readme.rtf"))});
    }

    void checkForUpdatesAlwaysChecks_data()
    {
        // Rows cover a launch preference that was never asked (-1), off (0) and on (1); the clock
        // is set to the day of the last recorded check, so a date-based skip would show up as no
        // check.
        QTest::addColumn<qint64>("atLaunch");
        QTest::newRow("never asked") << qint64(-1);
        QTest::newRow("off") << qint64(0);
        QTest::newRow("on, checked today") << qint64(1);
    }
    void checkForUpdatesAlwaysChecks()
    {
        QFETCH(qint64, atLaunch);
        testsupport::FakeClock clock(QDate(2026, 3, 7));
        testsupport::MessageBoxScript script;
        CountingMain app;
        app.Prefs_CheckForUpdatesAtLaunch = atLaunch;
        app.Prefs_LastUpdateCheckDate = 20260307;
        QList<bool> checks;
        app.startVersionCheck = [&](bool manual) { checks.append(manual); };
        // The menu item always asks for one manual check, and it changes neither preference nor
        // writes preferences (saves stays 0).
        QVERIFY(!app._AppleCheckForUpdatesMenu_Action());
        QCOMPARE(checks, QList<bool>{true});
        QCOMPARE(app.Prefs_CheckForUpdatesAtLaunch, atLaunch);
        QCOMPARE(app.Prefs_LastUpdateCheckDate, qint64(20260307));
        QCOMPARE(app.saves, 0);
    }

    void aboutIsOneWindowWhatsNewAnotherEachTime()
    {
        auto app = runningApp();
        // About twice still leaves one non-modal window, while What's new opens a new window each
        // time; the two handlers also report different results (false and true).
        QVERIFY(!app->_AppleAboutMenu_Action());
        QVERIFY(!app->_AppleAboutMenu_Action());
        QCOMPARE(shownWindows<Dlg_About>().size(), 1);
        QVERIFY(!shownWindows<Dlg_About>().first()->isModal());

        QVERIFY(app->_HelpWhatsNewMenu_Action());
        QVERIFY(app->_HelpWhatsNewMenu_Action());
        const QList<Dlg_VersionHistory*> notes = shownWindows<Dlg_VersionHistory>();
        QCOMPARE(notes.size(), 2);
        // Every history window covers the full history up to 2.9.2 for SKU "2", with no starting
        // version, and none is modal, so no modal widget is active afterwards.
        for (Dlg_VersionHistory* w : notes) {
            QCOMPARE(w->windowTitle(), QStringLiteral("What's new?"));
            QCOMPARE(w->mSKU, QStringLiteral("2"));
            QCOMPARE(w->mFromVersion, QString());
            QCOMPARE(w->mToVersion, QStringLiteral("2.9.2"));
            QVERIFY(!w->isModal());
        }
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    // The application's items answer their keys from every window that is not modal, though only the loan
    // windows show the menu bar: New, Open and Help act from it, and Quit closes it and ends the program.
    void applicationKeysFromEveryWindow_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("answers");
        QTest::newRow("about box") << "about" << true;
        QTest::newRow("what's new") << "whats new" << true;
        QTest::newRow("preferences") << "preferences" << true;
        QTest::newRow("knowledge base") << "knowledge base" << true;
        QTest::newRow("a modal window") << "modal" << false;
    }
    void applicationKeysFromEveryWindow()
    {
        QFETCH(QString, kind);
        QFETCH(bool, answers);
        testsupport::MessageBoxScript script; // nothing asks or reports anything
        testsupport::LaunchRecorder launcher(true);
        int openDialogs = 0;
        seams::current().fileDialog = [&](const seams::FileDialogRequest&) {
            ++openDialogs;
            return QString();
        };
        int quits = 0;
        seams::current().quit = [&] { ++quits; };
        auto app = runningApp();
        testsupport::AllowModal modalWindow; // the one this test opens
        const QPointer<QWidget> window = openWindowWithoutBar(*app, kind);
        QVERIFY(window);
        QVERIFY(window->isModal() != answers);
        // Activates the window and waits for it before sending Ctrl plus the key to the focused
        // widget, or to the window when nothing has focus; a window that never activates makes the
        // press fail rather than send keys elsewhere.
        const auto press = [&](Qt::Key key) {
            window->activateWindow();
            if (!QTest::qWaitForWindowActive(window))
                return false;
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : window.data(), key, Qt::ControlModifier);
            return true;
        };

        // In answering rows each shortcut acts once: Ctrl+N opens a loan window, Ctrl+O asks for
        // one file dialog, Ctrl+? launches Readme.rtf and Ctrl+Q quits; under the modal dialog
        // none of them acts.
        QVERIFY(press(Qt::Key_N));
        QCOMPARE(loanWindows().size(), answers ? 1 : 0);
        QVERIFY(press(Qt::Key_O));
        QCOMPARE(openDialogs, answers ? 1 : 0);
        QVERIFY(press(Qt::Key_Question));
        QCOMPARE(launcher.urls.size(), answers ? 1 : 0);
        if (answers)
            QCOMPARE(launcher.urls.first().fileName(), QStringLiteral("Readme.rtf"));
        QVERIFY(press(Qt::Key_Q));
        QCOMPARE(quits, answers ? 1 : 0);
        // After Quit the window is gone (the QPointer is null) or hidden and no loan window is
        // left; the modal dialog is not closed by any shortcut, so it is deleted here.
        if (answers) {
            QVERIFY(!window || !window->isVisible());
            QVERIFY(loanWindows().isEmpty());
        } else {
            delete window.data();
        }
    }

    // The application's items after a full recomputation: the framework switches the others off, the
    // application switches its own on and never switches anything off.
    void menuEnabling_data()
    {
        QTest::addColumn<bool>("recentEntry");
        QTest::newRow("no recent documents") << false;
        QTest::newRow("one recent document") << true;
    }
    void menuEnabling()
    {
        QFETCH(bool, recentEntry);
        auto app = runningApp();
        QTemporaryDir docs;
        // An empty file named Loan.vimb is enough to become a recent entry, which is what switches
        // the recent-documents items below.
        if (recentEntry) {
            QFile f(docs.filePath("Loan.vimb"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.close();
            app->Interface_UpdateRecentItemMenu(QFileInfo(f.fileName()));
        }
        // After one recomputation every listed application item is enabled and EditPreferences is
        // not; the Clear item and separator show only with an entry, and the "none" item only
        // without one.
        menus::refreshEnabling();
        for (const char* name : {"AppleAboutMenu", "FileNew", "FileOpen", "FilePageSetup", "FileMenuRecentDocuments",
                                 "HelpAppMenu", "HelpWhatsNewMenu", "HelpHomePageMenu", "HelpSupportMenu",
                                 "AppleCheckForUpdatesMenu"})
            QVERIFY2(menus::item(QString::fromLatin1(name))->isEnabled(), name);
        QVERIFY(!menus::item("EditPreferences")->isEnabled()); // the loan window's to enable
        QCOMPARE(menus::RecentDocumentsClearMenu()->isVisible(), recentEntry);
        QCOMPARE(menus::RecentDocumentsClearMenu()->isEnabled(), recentEntry);
        QCOMPARE(menus::RecentDocumentsSeparator()->isVisible(), recentEntry);
        QCOMPARE(menus::RecentDocumentNoneMenu()->isVisible(), !recentEntry);

        // Enabling EditPreferences by hand and recomputing leaves it on, so the application's pass
        // never switches an item off.
        menus::item("EditPreferences")->setEnabled(true);
        app->Event_MenuBarSelected();
        QVERIFY(menus::item("EditPreferences")->isEnabled());
    }

    void menuEnablingStopsAtAMissingItem()
    {
        auto app = runningApp();
        menus::refreshEnabling();
        // Renaming FilePageSetup makes its lookup by name fail; the items before and after it are
        // switched off first, so the test can see how far the pass got.
        MenuItem* pageSetup = menus::FilePageSetup();
        pageSetup->setObjectName("Renamed");
        menus::FileOpen()->setEnabled(false);
        menus::FileMenuRecentDocuments()->setEnabled(false);
        menus::RecentDocumentNoneMenu()->setVisible(false);
        {
            testsupport::MessageBoxScript script;
            // Answer 1 closes the fault message; the name is restored inside the block so later
            // lookups find the item again. One message is expected, with the exception text and
            // icon -1.
            script.answer(1);
            app->Event_MenuBarSelected();
            pageSetup->setObjectName("FilePageSetup");
            QCOMPARE(script.requests().size(), 1);
            QCOMPARE(script.requests().first().message, QStringLiteral("[EnableMenuItem] Nil Object Exception"));
            QCOMPARE(script.requests().first().icon, -1);
        }
        QVERIFY(menus::FileOpen()->isEnabled());                  // before the missing item
        QVERIFY(!menus::FileMenuRecentDocuments()->isEnabled());  // after it: not reached
        QVERIFY(!menus::RecentDocumentNoneMenu()->isVisible());
    }

    void reopen_data()
    {
        QTest::addColumn<QString>("eventClass");
        QTest::addColumn<QString>("eventID");
        QTest::addColumn<bool>("startingUp");
        QTest::addColumn<int>("windowsBefore");
        QTest::addColumn<int>("windowsAfter");
        // Only class "aevt" with id "rapp", after start-up and with no window open, opens a loan
        // window; an open window, start-up still running, or another id or class leave the count
        // as it was, and the handler reports false in every row.
        QTest::newRow("no window") << "aevt" << "rapp" << false << 0 << 1;
        QTest::newRow("a window is open") << "aevt" << "rapp" << false << 1 << 1;
        QTest::newRow("still starting up") << "aevt" << "rapp" << true << 0 << 0;
        QTest::newRow("other event id") << "aevt" << "oapp" << false << 0 << 0;
        QTest::newRow("other event class") << "misc" << "rapp" << false << 0 << 0;
    }
    void reopen()
    {
        QFETCH(QString, eventClass);
        QFETCH(QString, eventID);
        QFETCH(bool, startingUp);
        QFETCH(int, windowsBefore);
        QFETCH(int, windowsAfter);
        auto app = runningApp();
        for (int i = 0; i < windowsBefore; ++i)
            app->_FileNew_Action();
        QCOMPARE(loanWindows().size(), windowsBefore);
        app->Startingup = startingUp;
        QVERIFY(!app->Event_AppleEventReceived(eventClass, eventID));
        QCOMPARE(loanWindows().size(), windowsAfter);
    }
};

// Runs the test class through the project's own test main.
VIMBREL_TEST_MAIN(TestAppCommands)
#include "tst_appcommands.moc"
