// The Window menu (window numbers, titles, entries that bring their window to the front) and the Recent
// Documents submenu (order, one visible entry per document, superseded entries within the limit of 26, missing
// files, "Clear Menu"), and document names shown in both as they stand.

#include "documents/DocumentTestKit.h"
#include "support/MessageBoxScript.h"
#include "support/TestMain.h"

#include "ui/MenuBar.h"

#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>

using namespace doctest;

namespace {

QMenu* windowMenu()
{
    return MenuBar_Shared().menu(QStringLiteral("WindowMenu"));
}

QMenu* recentMenu()
{
    return MenuBar_Shared().menu(QStringLiteral("FileMenuRecentDocuments"));
}

QString makeDocument(const QTemporaryDir& dir, const QString& name)
{
    const QString path = dir.filePath(name);
    if (!writeFile(path, documentLines({"FileVersion\t2"})))
        testsupport::failTest(QStringLiteral("cannot write ") + path);
    return path;
}

// Whether a menu shows an entry's text as the given literal: the entry's text drawn the way a menu draws it
// (Qt reads "&" as the access-key marker there, and a tab as the start of the shortcut column, so only what
// stands before a tab is the label) against the literal drawn as plain characters.
bool shownAs(const QMenu* menu, const QAction* entry, const QString& literal)
{
    const auto draw = [menu](const QString& text, int flags) {
        QImage image(800, 40, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(menu->font());
        painter.setPen(Qt::black);
        painter.drawText(image.rect(), flags | Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        return image;
    };
    const QString label = entry->text().section(QLatin1Char('\t'), 0, 0);
    return draw(label, Qt::TextShowMnemonic) == draw(literal, 0);
}

} // namespace

class tst_DocumentMenus : public QObject {
    Q_OBJECT
private slots:
    void init() { testsupport::resetFixture(); }

    void windowNumbersAndTitles();
    void windowEntryBringsItsWindowToFront();
    void recentOrderAndLimit();
    void recentEntryChosen();
    void clearMenu();
    void namesShownAsTheyStand_data();
    void namesShownAsTheyStand();
};

void tst_DocumentMenus::windowNumbersAndTitles()
{
    AppUnderTest app;
    testsupport::MessageBoxScript box;
    QTemporaryDir dir;
    MenuItem* builtIn = MenuBar_Shared().item(QStringLiteral("WindowMenuUntitled"));
    QVERIFY(!builtIn->isVisible());

    // A document opened as the first window takes number 0 and the built-in entry.
    Dlg_Loan* w0 = app.open(makeDocument(dir, QStringLiteral("Plan.vimb.old.vimb")));
    QVERIFY(w0);
    QCOMPARE(w0->WindowNumber, qint64(0));
    QCOMPARE(w0->documentTitle(), QStringLiteral("Plan"));
    QVERIFY(builtIn->isVisible());
    QCOMPARE(builtIn->text(), QStringLiteral("Plan"));
    QCOMPARE(builtIn->data().toString(), QStringLiteral("0"));
    QVERIFY(app->WindowMenuItem.at(0).isNull());
    QCOMPARE(app->WindowPtr.at(0), w0);

    Dlg_Loan* w1 = app.newDocument();
    Dlg_Loan* w2 = app.newDocument();
    Dlg_Loan* w3 = app.open(makeDocument(dir, QStringLiteral(".vimb")));
    QCOMPARE(w1->documentTitle(), QStringLiteral("untitled 1"));
    QCOMPARE(w2->documentTitle(), QStringLiteral("untitled 2"));
    QCOMPARE(w3->documentTitle(), QStringLiteral("untitled 3"));
    QCOMPARE(app->WindowMenuItem.size(), 4);
    QCOMPARE(app->WindowPtr.size(), 4);
    // The entries follow the built-in one in the order the windows came.
    QStringList captions;
    QStringList tags;
    for (QAction* a : windowMenu()->actions()) {
        captions << a->text();
        tags << a->data().toString();
    }
    QCOMPARE(captions, (QStringList{"Plan", "untitled 1", "untitled 2", "untitled 3"}));
    QCOMPARE(tags, (QStringList{"0", "1", "2", "3"}));
    QCOMPARE(app->WindowMenuItem.at(2)->text(), QStringLiteral("untitled 2"));
    QCOMPARE(w0->DocumentNumber, qint64(1));
    QCOMPARE(w3->DocumentNumber, qint64(4));

    // Numbers are never given twice.
    QVERIFY(w1->close());
    flushDeletes();
    Dlg_Loan* w4 = app.newDocument();
    QCOMPARE(w4->WindowNumber, qint64(4));
    QCOMPARE(w4->documentTitle(), QStringLiteral("untitled 4"));
    QCOMPARE(w4->DocumentNumber, qint64(5));
    QVERIFY(app->OpenedDoc.at(2).isNull());
}

void tst_DocumentMenus::windowEntryBringsItsWindowToFront()
{
    AppUnderTest app;
    testsupport::MessageBoxScript box;
    Dlg_Loan* w0 = app.newDocument();
    Dlg_Loan* w1 = app.newDocument();
    Dlg_Loan* w2 = app.newDocument();
    w2->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), w2);

    MenuBar_Shared().dispatch(qobject_cast<MenuItem*>(app->WindowMenuItem.at(1).data()));
    QTRY_COMPARE(QApplication::activeWindow(), w1);
    MenuBar_Shared().dispatch(MenuBar_Shared().item(QStringLiteral("WindowMenuUntitled")));
    QTRY_COMPARE(QApplication::activeWindow(), w0);
}

void tst_DocumentMenus::recentOrderAndLimit()
{
    AppUnderTest app;
    testsupport::MessageBoxScript box;
    QTemporaryDir dir;
    QStringList paths;
    for (int i = 0; i < 28; ++i)
        paths << makeDocument(dir, QStringLiteral("D%1.vimb").arg(i, 2, 10, QLatin1Char('0')));
    auto update = [&](int i) { app->Interface_UpdateRecentItemMenu(QFileInfo(paths[i])); };

    update(0);
    update(1);
    update(2);
    QCOMPARE(app.recentTitles(), (QStringList{"D02", "D01", "D00"}));
    QCOMPARE(recentMenuTitles(), app.recentTitles());
    // The newest entries stand above the submenu's own items.
    QCOMPARE(recentMenu()->actions().at(3)->objectName(), QStringLiteral("RecentDocumentNoneMenu"));

    // Opened or saved again: one visible entry for the document, on top. The older entry leaves the submenu
    // but stays in the list, and is not stored.
    update(0);
    QCOMPARE(recentMenuTitles(), (QStringList{"D00", "D02", "D01"}));
    QCOMPARE(app.recentTitles(), (QStringList{"D00", "D02", "D01", "D00"}));
    QVERIFY(!app->RecentMenuItem.last()->isVisible());
    app->Prefs_Save();
    QCOMPARE(readFile(preferencesFile()).count("Recent_Document="), 3);

    // A file that is not there is not listed.
    app->Interface_UpdateRecentItemMenu(QFileInfo(dir.filePath(QStringLiteral("gone.vimb"))));
    app->Interface_UpdateRecentItemMenu(QFileInfo());
    QCOMPARE(app->RecentMenuItem.size(), 4);

    // The superseded entry counts toward the 26: the 26th different document trims it, the oldest entry.
    for (int i = 3; i < 26; ++i)
        update(i);
    QCOMPARE(app->RecentMenuItem.size(), 26);
    QCOMPARE(recentMenuTitles().size(), 26);
    QCOMPARE(recentMenuTitles().first(), QStringLiteral("D25"));
    QCOMPARE(recentMenuTitles().mid(22), (QStringList{"D03", "D00", "D02", "D01"}));

    // With 26 documents listed, one of them again pushes out the oldest document, and each further time one
    // more; those pushed out do not come back.
    update(5);
    QCOMPARE(app->RecentMenuItem.size(), 26);
    QCOMPARE(recentMenuTitles().size(), 25);
    QCOMPARE(recentMenuTitles().first(), QStringLiteral("D05"));
    QCOMPARE(recentMenuTitles().mid(21), (QStringList{"D04", "D03", "D00", "D02"}));
    update(5);
    QCOMPARE(app->RecentMenuItem.size(), 26);
    QCOMPARE(recentMenuTitles().size(), 24);
    QCOMPARE(recentMenuTitles().mid(21), (QStringList{"D04", "D03", "D00"}));
    QVERIFY(!app.recentTitles().contains(QStringLiteral("D01")));
    QVERIFY(!app.recentTitles().contains(QStringLiteral("D02")));

    // A new document pushes out the oldest entry again.
    update(26);
    QCOMPARE(app->RecentMenuItem.size(), 26);
    QCOMPARE(recentMenuTitles().size(), 24);
    QCOMPARE(recentMenuTitles().first(), QStringLiteral("D26"));
    QCOMPARE(recentMenuTitles().mid(21), (QStringList{"D06", "D04", "D03"}));
    // Only the visible entries are stored, so the next start-up rebuilds the list from them.
    app->Prefs_Save();
    QCOMPARE(readFile(preferencesFile()).count("Recent_Document="), 24);
}

void tst_DocumentMenus::recentEntryChosen()
{
    AppUnderTest app;
    QTemporaryDir dir;
    const QString plan = makeDocument(dir, QStringLiteral("Plan.vimb"));
    const QString named = makeDocument(dir, QStringLiteral("Clear Menu.vimb"));
    const QString gone = makeDocument(dir, QStringLiteral("Gone.vimb"));
    for (const QString& p : {gone, plan, named})
        app->Interface_UpdateRecentItemMenu(QFileInfo(p));
    QCOMPARE(app.recentTitles(), (QStringList{"Clear Menu", "Plan", "Gone"}));
    auto entry = [&](const QString& title) -> MenuItem* {
        for (const auto& e : std::as_const(app->RecentMenuItem))
            if (e->text() == title)
                return e.data();
        return nullptr;
    };

    {
        // The file went away: a caution, and the entry stays.
        testsupport::MessageBoxScript box;
        box.answer(1);
        QVERIFY(QFile::remove(gone));
        MenuBar_Shared().dispatch(entry(QStringLiteral("Gone")));
        QCOMPARE(box.requests().size(), 1);
        QCOMPARE(box.requests()[0].icon, 1);
        QCOMPARE(box.requests()[0].title, QStringLiteral("Warning"));
        QCOMPARE(box.requests()[0].message, QStringLiteral("Selected file cannot be found."));
        QVERIFY(loanWindows().isEmpty());
        QCOMPARE(app->RecentMenuItem.size(), 3);
    }

    testsupport::MessageBoxScript box;
    // A document that happens to be called "Clear Menu" opens like any other.
    MenuBar_Shared().dispatch(entry(QStringLiteral("Clear Menu")));
    QCOMPARE(loanWindows().size(), 1);
    QCOMPARE(loanWindows().first()->LoanFile, named);

    QCOMPARE(app.recentTitles(), (QStringList{"Clear Menu", "Clear Menu", "Plan", "Gone"}));

    // Chosen from the menu, the entry makes way for a new one on top and stays in the list, superseded.
    entry(QStringLiteral("Plan"))->trigger();
    flushDeletes();
    QCOMPARE(loanWindows().size(), 2);
    QCOMPARE(recentMenuTitles(), (QStringList{"Plan", "Clear Menu", "Gone"}));
    QCOMPARE(app.recentTitles(), (QStringList{"Plan", "Clear Menu", "Clear Menu", "Plan", "Gone"}));

    // Already open: its window comes to the front and the list stays as it is.
    Dlg_Loan* planWindow = app->LoanDlg;
    Dlg_Loan* namedWindow =
        loanWindows().first() == planWindow ? loanWindows().last() : loanWindows().first();
    planWindow->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), planWindow);
    MenuBar_Shared().dispatch(entry(QStringLiteral("Clear Menu")));
    QTRY_COMPARE(QApplication::activeWindow(), namedWindow);
    QCOMPARE(loanWindows().size(), 2);
    QCOMPARE(app.recentTitles(), (QStringList{"Plan", "Clear Menu", "Clear Menu", "Plan", "Gone"}));
    QVERIFY(box.requests().isEmpty());
}

void tst_DocumentMenus::clearMenu()
{
    AppUnderTest app;
    testsupport::MessageBoxScript box;
    QTemporaryDir dir;
    for (const char* name : {"A.vimb", "B.vimb"})
        app->Interface_UpdateRecentItemMenu(QFileInfo(makeDocument(dir, QString::fromLatin1(name))));
    app->Prefs_Save();
    QVERIFY(readFile(preferencesFile()).contains("Recent_Document="));
    app->Event_MenuBarSelected();
    QVERIFY(MenuBar_Shared().item(QStringLiteral("RecentDocumentsClearMenu"))->isVisible());

    MenuBar_Shared().dispatch(MenuBar_Shared().item(QStringLiteral("RecentDocumentsClearMenu")));
    QVERIFY(app->RecentMenuItem.isEmpty());
    QVERIFY(recentMenuTitles().isEmpty());
    QVERIFY(!readFile(preferencesFile()).contains("Recent_Document="));
    app->Event_MenuBarSelected();
    QVERIFY(MenuBar_Shared().item(QStringLiteral("RecentDocumentNoneMenu"))->isVisible());
    QVERIFY(!MenuBar_Shared().item(QStringLiteral("RecentDocumentsClearMenu"))->isVisible());
}

void tst_DocumentMenus::namesShownAsTheyStand_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("an ampersand between words") << "Tom & Jerry" << "Tom & Jerry";
    QTest::newRow("two ampersands") << "A && B" << "A && B";
    QTest::newRow("an ampersand before a letter, and at the end") << "&Plan &" << "&Plan &";
    QTest::newRow("a tab") << "Rent\tBuy" << "Rent Buy";
}

// A document's name is listed as it stands in the Window menu (the built-in entry, renamed by a save, and an
// entry made for a window) and in Recent Documents.
void tst_DocumentMenus::namesShownAsTheyStand()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    AppUnderTest app;
    testsupport::MessageBoxScript box; // nothing may be shown
    FileDialogScript dialogs;
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("other")));

    Dlg_Loan* first = app.newDocument();
    dialogs.answer(dir.filePath(name + QStringLiteral(".vimb")));
    first->_FileSave_Action();
    QCOMPARE(first->documentTitle(), name);
    Dlg_Loan* second = app.open(makeDocument(dir, QStringLiteral("other/") + name + QStringLiteral(".vimb")));
    QVERIFY(second);
    QCOMPARE(second->documentTitle(), name);

    const QList<QAction*> windowEntries = windowMenu()->actions();
    QCOMPARE(windowEntries.size(), 2);
    for (const QAction* entry : windowEntries)
        QVERIFY2(shownAs(windowMenu(), entry, shown), qPrintable(entry->text()));
    QCOMPARE(app->RecentMenuItem.size(), 2);
    for (const auto& entry : std::as_const(app->RecentMenuItem))
        QVERIFY2(shownAs(recentMenu(), entry, shown), qPrintable(entry->text()));
}

VIMBREL_TEST_MAIN(tst_DocumentMenus)
#include "tst_documentmenus.moc"
