#include "ui/MenuBar.h"

#include "app/HandlerFaults.h"
#include "app/RuntimeFault.h"
#include "texts/Texts.h"
#include "ui/MenuHandlerHost.h"
#include "ui/SeparatorStyle.h"

#include <QActionEvent>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QScopeGuard>
#include <QShortcut>
#include <QStyleFactory>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

#include <array>

namespace {

using TextFn = QString (*)(const QString&);

enum class Kind { TopMenu, Submenu, Command, Separator, Quit, Application, RecentClear, WindowEntry };

struct MenuEntry {
    const char* name;
    const char* parent; // top-level menus: nullptr
    Kind kind;
    TextFn text;          // nullptr for separators ("-")
    const char* shortcut; // nullptr: no shortcut set at all; "": an empty shortcut
    bool autoEnabled;
};

namespace SM = texts::StandardMenus;
namespace GM = texts::GenericMenus;
namespace ML = texts::Multilingua;

// The whole tree in display (and build) order; a submenu's own entry comes right before its children.
constexpr std::array kMenuTable{
    // File
    MenuEntry{"FileMenu", nullptr, Kind::TopMenu, &SM::kFileMenu, "", false},
    MenuEntry{"FileNew", "FileMenu", Kind::Command, &SM::kFileNewMenu, "Ctrl+N", false},
    MenuEntry{"FileOpen", "FileMenu", Kind::Command, &SM::kFileOpenMenu, "Ctrl+O", false},
    MenuEntry{"FileClose", "FileMenu", Kind::Command, &SM::kFileCloseMenu, "Ctrl+W", false},
    MenuEntry{"FileSave", "FileMenu", Kind::Command, &SM::kFileSaveMenu, "Ctrl+S", false},
    MenuEntry{"FileSaveas", "FileMenu", Kind::Command, &SM::kFileSaveasMenu, "Ctrl+Shift+S", false},
    MenuEntry{"UntitledMenu8", "FileMenu", Kind::Separator, nullptr, nullptr, false},
    MenuEntry{"FileMenuRecentDocuments", "FileMenu", Kind::Submenu, &SM::kWindowRecentDocumentsMenu, nullptr,
              false},
    MenuEntry{"RecentDocumentNoneMenu", "FileMenuRecentDocuments", Kind::Command, &GM::kNoneItem, "", false},
    MenuEntry{"RecentDocumentsSeparator", "FileMenuRecentDocuments", Kind::Separator, nullptr, nullptr,
              false},
    MenuEntry{"RecentDocumentsClearMenu", "FileMenuRecentDocuments", Kind::RecentClear, &GM::kClearRecentMenu,
              "", false},
    MenuEntry{"UntitledMenu7", "FileMenu", Kind::Separator, nullptr, nullptr, false},
    MenuEntry{"kFileMenukExportMenu", "FileMenu", Kind::Submenu, &GM::kFileExportMenu, nullptr, true},
    MenuEntry{"FileExportAsText", "kFileMenukExportMenu", Kind::Command, &ML::kAsText, "", true},
    MenuEntry{"FileExportAsExcelSheet", "kFileMenukExportMenu", Kind::Command, &ML::kAsExcelSheet, "", true},
    MenuEntry{"FileExportAsHTML", "kFileMenukExportMenu", Kind::Command, &ML::kAsHTML, "", true},
    MenuEntry{"UntitledMenu6", "FileMenu", Kind::Separator, nullptr, nullptr, false},
    MenuEntry{"FilePageSetup", "FileMenu", Kind::Command, &SM::kFilePageSetupMenu, "", false},
    MenuEntry{"FilePrint", "FileMenu", Kind::Command, &SM::kFilePrintMenu, "Ctrl+P", false},
    MenuEntry{"UntitledMenu5", "FileMenu", Kind::Separator, nullptr, nullptr, false},
    MenuEntry{"FileQuit", "FileMenu", Kind::Quit, &SM::kFileQuitMenu, "Ctrl+Q", true},
    // Edit
    MenuEntry{"EditMenu", nullptr, Kind::TopMenu, &SM::kEditMenu, "", false},
    MenuEntry{"EditUndo", "EditMenu", Kind::Command, &SM::kEditUndoMenu, "Ctrl+Z", false},
    MenuEntry{"UntitledMenu4", "EditMenu", Kind::Separator, nullptr, nullptr, false},
    MenuEntry{"EditCut", "EditMenu", Kind::Command, &SM::kEditCutMenu, "Ctrl+X", false},
    MenuEntry{"EditCopy", "EditMenu", Kind::Command, &SM::kEditCopyMenu, "Ctrl+C", false},
    MenuEntry{"EditPaste", "EditMenu", Kind::Command, &SM::kEditPasteMenu, "Ctrl+V", false},
    MenuEntry{"EditClear", "EditMenu", Kind::Command, &SM::kEditClearMenu, "", false},
    MenuEntry{"UntitledMenu3", "EditMenu", Kind::Separator, nullptr, nullptr, false},
    MenuEntry{"EditSelectAllMenu", "EditMenu", Kind::Command, &SM::kEditSelectAllMenu, "Ctrl+A", false},
    MenuEntry{"UntitledMenu2", "EditMenu", Kind::Separator, nullptr, nullptr, false},
    MenuEntry{"EditPreferences", "EditMenu", Kind::Command, &SM::kEditPreferencesMenu, "", false},
    // Compute: the menu and its only item share one caption.
    MenuEntry{"ComputeMenu", nullptr, Kind::TopMenu, &GM::kComputeMenu, "", false},
    MenuEntry{"ComputeCompute", "ComputeMenu", Kind::Command, &GM::kComputeMenu, "Ctrl+K", false},
    // Window
    MenuEntry{"WindowMenu", nullptr, Kind::TopMenu, &SM::kWindowMenu, "", false},
    MenuEntry{"WindowMenuUntitled", "WindowMenu", Kind::WindowEntry, &texts::GenericStrings::kUntitled, "",
              true},
    // Help
    MenuEntry{"HelpMenu", nullptr, Kind::TopMenu, &SM::kHelpMenu, "", true},
    MenuEntry{"HelpAppMenu", "HelpMenu", Kind::Command, &SM::kHelpAppHelpMenu, "Ctrl+?", true},
    MenuEntry{"HelpWhatsNewMenu", "HelpMenu", Kind::Command, &texts::kStandardButtons::kWhatsNewBtn, "",
              true},
    MenuEntry{"UntitledMenu1", "HelpMenu", Kind::Separator, nullptr, nullptr, true},
    MenuEntry{"HelpHomePageMenu", "HelpMenu", Kind::Command, &SM::kHelpHomePageMenu, "", true},
    MenuEntry{"HelpSupportMenu", "HelpMenu", Kind::Command, &SM::kHelpSupportMenu, "", true},
    MenuEntry{"UntitledMenu0", "HelpMenu", Kind::Separator, nullptr, nullptr, true},
    MenuEntry{"AppleAboutMenu", "HelpMenu", Kind::Application, &SM::kAppleAboutMenu, "", false},
    MenuEntry{"AppleCheckForUpdatesMenu", "HelpMenu", Kind::Application,
              &texts::kCheckForUpdates::kCheckForUpdatesMenu, "", true},
};
static_assert(kMenuTable.size() == 45);

MenuBar* s_shared = nullptr;
MenuHandlerHost* s_applicationHost = nullptr;
// The last widget other than a menu bar or a menu to have the focus. A menu bar that takes the focus for a
// moment does so without telling (no focus events), so this is the one it took it from.
QPointer<QWidget> s_focusOutsideMenus;

MenuItem* createItem(Kind kind, QObject* owner)
{
    switch (kind) {
    case Kind::Quit:
        return new QuitMenuItem(owner);
    case Kind::Application:
        return new ApplicationMenuItem(owner);
    case Kind::WindowEntry:
        return new cWindowMenuItem(owner);
    default:
        return new MenuItem(owner);
    }
}

// The widget that the standard edit commands act on, with what it can do right now.
struct EditTarget {
    QLineEdit* line = nullptr;
    QTextEdit* text = nullptr;
    QPlainTextEdit* plain = nullptr;
};

EditTarget editTarget()
{
    EditTarget t;
    QWidget* w = QApplication::focusWidget();
    // An open menu takes the keyboard focus itself once a key is pressed in it (on X11): what it offers still
    // acts on the field that has the focus in the window the menu was opened from.
    if (qobject_cast<QMenu*>(w))
        if (QWidget* window = QApplication::activeWindow())
            w = window->focusWidget();
    // Moving from one open menu to the next (arrow keys, or the mouse along the bar) opens it while the bar
    // holds the focus for a moment; the field it took the focus from is the one worked in.
    if (qobject_cast<QMenuBar*>(w) && s_focusOutsideMenus && s_focusOutsideMenus->window() == w->window())
        w = s_focusOutsideMenus;
    if (auto* combo = qobject_cast<QComboBox*>(w))
        w = combo->lineEdit();
    t.line = qobject_cast<QLineEdit*>(w);
    t.text = qobject_cast<QTextEdit*>(w);
    t.plain = qobject_cast<QPlainTextEdit*>(w);
    return t;
}

bool clipboardHasText()
{
    const QMimeData* data = QApplication::clipboard() ? QApplication::clipboard()->mimeData() : nullptr;
    return data && data->hasText();
}

enum class EditCommand { None, Undo, Cut, Copy, Paste };

EditCommand editCommandOf(const QString& name)
{
    if (name == QLatin1String("EditUndo"))
        return EditCommand::Undo;
    if (name == QLatin1String("EditCut"))
        return EditCommand::Cut;
    if (name == QLatin1String("EditCopy"))
        return EditCommand::Copy;
    if (name == QLatin1String("EditPaste"))
        return EditCommand::Paste;
    return EditCommand::None;
}

// Whether Paste asks the clipboard if it holds text. The program that owns the clipboard answers each such
// question itself, and one that answers only a few before it leaves must not have them spent on enabling at
// every key: only the opening Edit menu asks. Elsewhere Paste is offered wherever the focused control is
// editable; Ctrl+V goes to that control itself, and a paste of an empty clipboard inserts nothing.
enum class Clipboard { NotAsked, Asked };

bool editCommandAvailable(EditCommand cmd, const EditTarget& t, Clipboard clipboard)
{
    const bool asked = clipboard == Clipboard::Asked;
    if (t.line) {
        const bool visibleText = t.line->echoMode() == QLineEdit::Normal;
        switch (cmd) {
        case EditCommand::Undo:
            return !t.line->isReadOnly() && t.line->isUndoAvailable();
        case EditCommand::Cut:
            return !t.line->isReadOnly() && visibleText && t.line->hasSelectedText();
        case EditCommand::Copy:
            return visibleText && t.line->hasSelectedText();
        case EditCommand::Paste:
            return !t.line->isReadOnly() && (!asked || clipboardHasText());
        case EditCommand::None:
            return false;
        }
    }
    if (t.text || t.plain) {
        const bool readOnly = t.text ? t.text->isReadOnly() : t.plain->isReadOnly();
        const bool selection =
            t.text ? t.text->textCursor().hasSelection() : t.plain->textCursor().hasSelection();
        const bool undo =
            t.text ? t.text->document()->isUndoAvailable() : t.plain->document()->isUndoAvailable();
        switch (cmd) {
        case EditCommand::Undo:
            return !readOnly && undo;
        case EditCommand::Cut:
            return !readOnly && selection;
        case EditCommand::Copy:
            return selection;
        case EditCommand::Paste:
            return !readOnly && (!asked || (t.text ? t.text->canPaste() : t.plain->canPaste()));
        case EditCommand::None:
            return false;
        }
    }
    return false;
}

bool runEditCommand(EditCommand cmd)
{
    const EditTarget t = editTarget();
    if (!editCommandAvailable(cmd, t, Clipboard::NotAsked))
        return false;
    if (t.line) {
        switch (cmd) {
        case EditCommand::Undo:
            t.line->undo();
            break;
        case EditCommand::Cut:
            t.line->cut();
            break;
        case EditCommand::Copy:
            t.line->copy();
            break;
        case EditCommand::Paste:
            t.line->paste();
            break;
        case EditCommand::None:
            return false;
        }
        return true;
    }
    if (t.text) {
        switch (cmd) {
        case EditCommand::Undo:
            t.text->undo();
            break;
        case EditCommand::Cut:
            t.text->cut();
            break;
        case EditCommand::Copy:
            t.text->copy();
            break;
        case EditCommand::Paste:
            t.text->paste();
            break;
        case EditCommand::None:
            return false;
        }
        return true;
    }
    if (t.plain) {
        switch (cmd) {
        case EditCommand::Undo:
            t.plain->undo();
            break;
        case EditCommand::Cut:
            t.plain->cut();
            break;
        case EditCommand::Copy:
            t.plain->copy();
            break;
        case EditCommand::Paste:
            t.plain->paste();
            break;
        case EditCommand::None:
            return false;
        }
        return true;
    }
    return false;
}

// The class of whatever handles a command, for the fault message.
QString className(const QObject* object)
{
    return object ? QString::fromLatin1(object->metaObject()->className()) : QString();
}

QString hostName(MenuHandlerHost* host)
{
    return className(dynamic_cast<const QObject*>(host));
}

// Runs a handler of a command; nothing it throws may cross the event loop. A handler that failed has ended
// the command, so no other handler sees it: the answer is then true.
template <class F> bool handled(const QString& where, F&& f)
{
    bool done = false;
    if (!faults::run(where, [&] { done = f(); }))
        return true;
    return done;
}

// Recomputes enabling right before Qt matches a shortcut: the key may arrive before any focus or window
// change has given us a chance, and a disabled action's shortcut would be ignored.
class ShortcutEnabler : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ShortcutOverride) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const Qt::KeyboardModifiers mods =
                key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
            if (mods != Qt::NoModifier)
                menus::refreshEnabling();
        }
        return QObject::eventFilter(watched, event);
    }
};

// The application's own commands (New, Open, Quit, Help...) answer their keys from every window of the program
// that is not modal, as from the menu bar and under the same enabling. Only the loan windows show the bar, so
// each other window is given the application's items that carry a shortcut when it becomes the active
// window; a window shown modal has them taken away again, as a modal window blocks a menu bar. A window's own
// items (menus::reachFrom) stay as they are.
class ApplicationKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowActivate && watched->isWidgetType())
            if (auto* window = static_cast<QWidget*>(watched); window->isWindow())
                reach(window);
        return QObject::eventFilter(watched, event);
    }

private:
    static void reach(QWidget* window)
    {
        if (!s_shared || s_shared->globalBar() || !s_applicationHost)
            return;
        if (window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip ||
            window->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly))
            return;
        const bool modal = window->isModal();
        for (MenuItem* it : s_shared->items()) {
            const bool application =
                qobject_cast<QuitMenuItem*>(it) || s_applicationHost->handlesMenuItem(it->objectName());
            if (it->shortcut().isEmpty() || !application)
                continue;
            if (modal)
                window->removeAction(it);
            else if (!window->actions().contains(it))
                window->addAction(it);
        }
    }
};

// Qt's menu bar has a keyboard mode (Alt pressed and released, or Escape in a menu opened from it) in which it
// takes the keyboard focus from the field being worked in, and keeps the next key for itself. The menus here
// never take the focus, so that mode is off; every item with a shortcut stays reachable by it, and F10 opens
// the first menu (openFirstMenu).
class FocusKeepingBarStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override
    {
        if (hint == SH_MenuBar_AltKeyNavigation)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// One instance over the application's style, owned by the application.
QStyle* focusKeepingBarStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        style = new FocusKeepingBarStyle(QStyleFactory::create(QApplication::style()->name()));
        style->setParent(qApp);
    }
    return style;
}

// F10 opens a window's first menu with its first item chosen, as desktop programs on Linux do; arrows move
// through it and on to the other menus, Return chooses, Escape closes. The open menu holds the keys, not the
// bar, so once it closes the field that was being worked in still has the focus and gets the next key.
void openFirstMenu(QMenuBar* bar)
{
    if (!bar || !bar->isVisible() || bar->activeAction())
        return;
    for (QAction* title : bar->actions()) {
        QMenu* menu = title->menu();
        if (!menu || !title->isVisible() || !title->isEnabled())
            continue;
        bar->setActiveAction(title);
        if (menu->isVisible())
            for (QAction* a : menu->actions())
                if (a->isVisible() && a->isEnabled() && !a->isSeparator()) {
                    menu->setActiveAction(a);
                    break;
                }
        return;
    }
}

void walk(const QList<QAction*>& actions, const std::function<bool(MenuItem*)>& visit)
{
    for (QAction* a : actions) {
        if (auto* it = qobject_cast<MenuItem*>(a))
            if (visit(it))
                return;
        if (QMenu* sub = a->menu())
            walk(sub->actions(), visit);
    }
}

MenuItem* findIn(const QMenuBar* bar, const QString& name, const qint64* index)
{
    if (!bar)
        throw RuntimeFault(FaultKind::NilObject);
    MenuItem* found = nullptr;
    walk(bar->actions(), [&](MenuItem* it) {
        if (it->objectName() == name && (!index || it->index() == *index)) {
            found = it;
            return true;
        }
        return false;
    });
    if (!found)
        throw RuntimeFault(FaultKind::NilObject);
    return found;
}

MenuItem* findShared(const QString& name, const qint64* index)
{
    if (!s_applicationHost)
        throw RuntimeFault(FaultKind::NilObject);
    for (MenuItem* it : MenuBar_Shared().items())
        if (it->objectName() == name && (!index || it->index() == *index))
            return it;
    throw RuntimeFault(FaultKind::NilObject);
}

// Recomputes every item's enabled state; Paste asks the clipboard only when told to (the Edit menu opening).
void recompute(Clipboard clipboard)
{
    static bool running = false;
    if (!s_shared || running)
        return;
    running = true;
    const auto done = qScopeGuard([] { running = false; });
    const EditTarget target = editTarget();
    // Opening a menu moves the focus window, which asks for enabling again: while the Edit menu is open,
    // Paste keeps what its opening found.
    const QMenu* editMenu = s_shared->menu(QStringLiteral("EditMenu"));
    const bool keepPaste = clipboard == Clipboard::NotAsked && editMenu && editMenu->isVisible();
    for (MenuItem* it : s_shared->items()) {
        if (it->isSeparator())
            continue;
        if (s_shared->topLevelMenus().contains(it->menu())) {
            it->setEnabled(true); // menu titles always open
            continue;
        }
        const EditCommand cmd = editCommandOf(it->objectName());
        if (cmd == EditCommand::Paste && keepPaste)
            continue;
        it->setEnabled(it->autoEnabled() ||
                       (cmd != EditCommand::None && editCommandAvailable(cmd, target, clipboard)));
    }
    // Entries added at run time (Window menu, Recent Documents) follow their own automatic enabling.
    for (QMenu* m : s_shared->topLevelMenus())
        walk(m->actions(), [](MenuItem* it) {
            if (it->objectName().isEmpty() && it->autoEnabled())
                it->setEnabled(true);
            return false;
        });
    // Enabling runs on every focus and window change: a failing handler is reported once.
    const QString enabling = QStringLiteral(".Event_MenuBarSelected");
    if (MenuHandlerHost* front = menus::frontHost())
        faults::run(hostName(front) + enabling, [&] { front->enableMenuItems(); }, faults::Repeat::OncePerRun);
    if (MenuHandlerHost* app = s_applicationHost)
        faults::run(hostName(app) + enabling, [&] { app->enableMenuItems(); }, faults::Repeat::OncePerRun);
}

} // namespace

MenuBar::MenuBar() = default;

MenuBar::~MenuBar()
{
    delete m_globalBar;
    // Menus first: each uses one of the items as its menu action.
    qDeleteAll(m_allMenus);
    qDeleteAll(m_items);
}

void MenuBar::build()
{
    for (const MenuEntry& e : kMenuTable) {
        MenuItem* it = e.kind == Kind::RecentClear
                           ? new cRecentMenuItem(cRecentMenuItem::ClearEntryTag{}, nullptr)
                           : createItem(e.kind, nullptr);
        m_items.append(it);
        it->setObjectName(QString::fromLatin1(e.name));
        it->setAutoEnabled(e.autoEnabled);
        if (e.kind == Kind::WindowEntry)
            it->setIndex(-1);
        if (e.kind == Kind::Separator) {
            it->setText(QStringLiteral("-"));
            it->setSeparator(true);
        } else {
            it->setText(literalMenuText(e.text(QString())));
        }
        it->setVisible(true);
        if (e.shortcut)
            it->setShortcut(QKeySequence(QString::fromLatin1(e.shortcut), QKeySequence::PortableText));
        if (e.kind == Kind::TopMenu || e.kind == Kind::Submenu) {
            auto* m = new QMenu();
            m->setObjectName(QString::fromLatin1(e.name));
            m->setStyle(SeparatorStyle::shared());
            m->installEventFilter(this);
            it->setMenu(m);
            m_allMenus.append(m);
            // Only the Edit menu shows whether the clipboard holds something to paste.
            const Clipboard clipboard =
                qstrcmp(e.name, "EditMenu") == 0 ? Clipboard::Asked : Clipboard::NotAsked;
            connect(m, &QMenu::aboutToShow, this, [clipboard] { recompute(clipboard); });
        }
        if (e.kind == Kind::TopMenu) {
            m_topLevel.append(m_allMenus.last());
        } else {
            // The parent is found again by name for every item.
            QMenu* parent = menu(QString::fromLatin1(e.parent));
            if (!parent)
                throw RuntimeFault(FaultKind::NilObject);
            parent->addAction(it);
        }
    }
#ifdef Q_OS_MACOS
    m_globalBar = new QMenuBar(nullptr);
    attach(m_globalBar);
#endif
}

bool MenuBar::eventFilter(QObject* watched, QEvent* event)
{
    // Every item that enters one of the shared menus, built-in or added at run time (Window menu and Recent
    // Documents entries), is dispatched the same way.
    if (event->type() == QEvent::ActionAdded) {
        auto* it = qobject_cast<MenuItem*>(static_cast<QActionEvent*>(event)->action());
        if (it && !m_connected.contains(it)) {
            const QObject* key = it;
            m_connected.insert(key);
            connect(it, &QAction::triggered, this, [this, it] { dispatch(it); });
            connect(it, &QObject::destroyed, this, [this, key] { m_connected.remove(key); });
        }
    }
    return QObject::eventFilter(watched, event);
}

MenuItem* MenuBar::item(const QString& name) const
{
    for (MenuItem* it : m_items)
        if (it->objectName() == name)
            return it;
    return nullptr;
}

QMenu* MenuBar::menu(const QString& name) const
{
    for (QMenu* m : m_allMenus)
        if (m->objectName() == name)
            return m;
    return nullptr;
}

void MenuBar::attach(QMenuBar* bar) const
{
    if (!bar)
        return;
    bar->setStyle(focusKeepingBarStyle());
    for (QMenu* m : m_topLevel)
        bar->addMenu(m);
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), bar);
    QObject::connect(f10, &QShortcut::activated, bar, [bar] { openFirstMenu(bar); });
}

void MenuBar::dispatch(MenuItem* item)
{
    if (!item)
        return;
    const QString name = item->objectName();
    if (handled(className(item) + QStringLiteral(".Action"), [&] { return item->menuItemSelected(); }))
        return;
    if (name.isEmpty())
        return;
    const QString action = QLatin1Char('_') + name + QStringLiteral("_Action");
    if (MenuHandlerHost* front = menus::frontHost())
        if (handled(hostName(front) + QLatin1Char('.') + action, [&] { return front->handleMenuCommand(name); }))
            return;
    if (MenuHandlerHost* app = s_applicationHost)
        if (handled(hostName(app) + QLatin1Char('.') + action, [&] { return app->handleMenuCommand(name); }))
            return;
    const EditCommand cmd = editCommandOf(name);
    if (cmd != EditCommand::None)
        runEditCommand(cmd);
}

MenuBar& MenuBar_Shared()
{
    if (s_shared)
        return *s_shared;
    auto* bar = new MenuBar();
    try {
        bar->build();
    } catch (...) {
        delete bar;
        throw;
    }
    s_shared = bar;
    if (auto* app = QCoreApplication::instance()) {
        app->installEventFilter(new ShortcutEnabler(bar));
        app->installEventFilter(new ApplicationKeys(bar));
        if (auto* gui = qobject_cast<QApplication*>(app)) {
            QObject::connect(gui, &QApplication::focusChanged, bar, [](QWidget*, QWidget* now) {
                if (now && !qobject_cast<QMenuBar*>(now) && !qobject_cast<QMenu*>(now))
                    s_focusOutsideMenus = now;
                menus::scheduleRefresh();
            });
            QObject::connect(gui, &QGuiApplication::focusWindowChanged, bar,
                             [] { menus::scheduleRefresh(); });
            QObject::connect(gui, &QGuiApplication::applicationStateChanged, bar,
                             [] { menus::scheduleRefresh(); });
        }
        // Widgets must go before QApplication does.
        qAddPostRoutine([] {
            delete s_shared;
            s_shared = nullptr;
        });
    }
    return *s_shared;
}

namespace menus {

void setApplicationHost(MenuHandlerHost* host)
{
    if (host)
        MenuBar_Shared();
    s_applicationHost = host;
    scheduleRefresh();
}

MenuHandlerHost* applicationHost()
{
    return s_applicationHost;
}

MenuHandlerHost* frontHost()
{
    return dynamic_cast<MenuHandlerHost*>(QApplication::activeWindow());
}

void reachFrom(QWidget* window, const QStringList& itemNames)
{
    MenuBar& bar = MenuBar_Shared();
    // The one application-wide bar already reaches every window.
    if (!window || bar.globalBar())
        return;
    for (const QString& name : itemNames)
        if (MenuItem* it = bar.item(name))
            window->addAction(it);
}

MenuItem* lookup(const QMenuBar* bar, const QString& name)
{
    return findIn(bar, name, nullptr);
}

MenuItem* lookup(const QMenuBar* bar, const QString& name, qint64 index)
{
    return findIn(bar, name, &index);
}

MenuItem* item(const QString& name)
{
    return findShared(name, nullptr);
}

MenuItem* item(const QString& name, qint64 index)
{
    return findShared(name, &index);
}

ApplicationMenuItem* AppleCheckForUpdatesMenu()
{
    return itemAs<ApplicationMenuItem>(QStringLiteral("AppleCheckForUpdatesMenu"));
}
ApplicationMenuItem* AppleAboutMenu()
{
    return itemAs<ApplicationMenuItem>(QStringLiteral("AppleAboutMenu"));
}
MenuItem* HelpHomePageMenu()
{
    return item(QStringLiteral("HelpHomePageMenu"));
}
MenuItem* HelpAppMenu()
{
    return item(QStringLiteral("HelpAppMenu"));
}
MenuItem* WindowMenu()
{
    return item(QStringLiteral("WindowMenu"));
}
cWindowMenuItem* WindowMenuUntitled(qint64 index)
{
    return itemAs<cWindowMenuItem>(QStringLiteral("WindowMenuUntitled"), index);
}
MenuItem* EditSelectAllMenu()
{
    return item(QStringLiteral("EditSelectAllMenu"));
}
MenuItem* FilePageSetup()
{
    return item(QStringLiteral("FilePageSetup"));
}
MenuItem* FileMenuRecentDocuments()
{
    return item(QStringLiteral("FileMenuRecentDocuments"));
}
cRecentMenuItem* RecentDocumentsClearMenu()
{
    return itemAs<cRecentMenuItem>(QStringLiteral("RecentDocumentsClearMenu"));
}
MenuItem* RecentDocumentsSeparator()
{
    return item(QStringLiteral("RecentDocumentsSeparator"));
}
MenuItem* RecentDocumentNoneMenu()
{
    return item(QStringLiteral("RecentDocumentNoneMenu"));
}
MenuItem* FileClose()
{
    return item(QStringLiteral("FileClose"));
}
MenuItem* FileOpen()
{
    return item(QStringLiteral("FileOpen"));
}
MenuItem* FileNew()
{
    return item(QStringLiteral("FileNew"));
}

void refreshEnabling()
{
    recompute(Clipboard::NotAsked);
}

void scheduleRefresh()
{
    static bool pending = false;
    if (pending || !s_shared)
        return;
    pending = true;
    QTimer::singleShot(0, s_shared, [] {
        pending = false;
        refreshEnabling();
    });
}

void throwIllegalCast()
{
    throw RuntimeFault(FaultKind::IllegalCast);
}

} // namespace menus
