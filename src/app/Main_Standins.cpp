// Stand-in bodies of Main's operations whose real forms belong to the loan documents (loan window creation,
// Window and Recent Documents menus), printing, the about box, help and the version notes. They keep the
// program usable and the stored Recent Documents list intact until the real ones replace them.

#include "app/Main.h"
#include "app/Main_Standins.h"

#include "texts/Texts.h"
#include "ui/MenuBar.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

constexpr qsizetype kRecentLimit = 26;

} // namespace

void cVersionChecker::Check(const QString&, const QString&, bool)
{
    deleteLater();
}

void FileTypes_Register()
{
}

QString savedFileReference(const QFileInfo& file)
{
    return file.absoluteFilePath();
}

QFileInfo resolveSavedFileReference(const QString& saved)
{
    return saved.isEmpty() ? QFileInfo() : QFileInfo(saved);
}

void Main::Document_Create(const QFileInfo& file, bool newDocument, bool, const QString&)
{
    if (!newDocument && file.filePath().isEmpty())
        return;
    if (!newDocument && Document_AlreadyOpened(file))
        return;
    auto* window = new QMainWindow();
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(newDocument ? texts::GenericStrings::kUntitled() : file.completeBaseName());
    MenuBar_Shared().attach(window->menuBar());
    window->resize(640, 480);
    ++MainWindowCount;
    connect(window, &QObject::destroyed, this, [this] { --MainWindowCount; });
    Interface_UpdateWindowsMenu(window->windowTitle());
    window->show();
    if (!newDocument) {
        Interface_UpdateRecentItemMenu(file);
        Prefs_Save();
    }
    if (Startingup)
        Startingup = false;
}

void Main::Interface_UpdateWindowsMenu(const QString&)
{
    ++Window_Number;
    while (WindowMenuItem.size() <= Window_Number)
        WindowMenuItem.append(nullptr);
    while (WindowPtr.size() <= Window_Number)
        WindowPtr.append(QPointer<Dlg_Loan>());
}

bool Main::Document_AlreadyOpened(const QFileInfo&)
{
    return false;
}

void Main::Document_SetSize()
{
}

void Main::Interface_UpdateRecentItemMenu(const QFileInfo& file)
{
    if (file.filePath().isEmpty() || !file.exists())
        return;
    const QString tag = savedFileReference(file);
    for (qsizetype i = RecentMenuItem.size() - 1; i >= 0; --i) {
        cRecentMenuItem* entry = RecentMenuItem.at(i);
        if (!entry || QFileInfo(entry->data().toString()).absoluteFilePath() == file.absoluteFilePath()) {
            delete entry;
            RecentMenuItem.removeAt(i);
        }
    }
    QMenu* submenu = MenuBar_Shared().menu(QStringLiteral("FileMenuRecentDocuments"));
    auto* entry = new cRecentMenuItem(submenu);
    QString title = file.fileName();
    if (title.endsWith(QLatin1String(".vimb"), Qt::CaseInsensitive))
        title.chop(5);
    entry->setText(title);
    entry->setData(tag);
    entry->setAutoEnabled(true);
    if (submenu)
        submenu->insertAction(submenu->actions().value(0), entry);
    RecentMenuItem.prepend(entry);
    while (RecentMenuItem.size() > kRecentLimit)
        delete RecentMenuItem.takeLast().data();
    menus::scheduleRefresh();
}

void Main::Interface_UpdateRecentItemMenu(const QString& savedLocation)
{
    Interface_UpdateRecentItemMenu(resolveSavedFileReference(savedLocation));
}

bool Main::_AppleAboutMenu_Action()
{
    return false;
}

bool Main::_FileOpen_Action()
{
    return false;
}

bool Main::_FilePageSetup_Action()
{
    return false;
}

bool Main::_HelpAppMenu_Action()
{
    Help_Show();
    return true;
}

bool Main::_HelpHomePageMenu_Action()
{
    return false;
}

bool Main::_HelpSupportMenu_Action()
{
    return false;
}

bool Main::_HelpWhatsNewMenu_Action()
{
    ShowWhatsNew();
    return true;
}

void Main::Help_Show()
{
}

void Main::ShowWhatsNew()
{
}
