#pragma once
// The program's one menu bar. MenuBar_Shared() builds it on first use and owns every QMenu and item; each
// loan window's QMenuBar shows these same menus, so a change made to an item is seen in every window. Items
// are found by name (their objectName). A chosen command goes to the item class's own handling, then to the
// front window's handler for that name, then to the application's. Enabling is recomputed before a menu
// opens, before a shortcut is matched and whenever the active window or the focus changes, because Qt ignores
// the shortcut of a disabled action; only the Edit menu's opening asks the clipboard whether Paste has
// something to insert.

#include "ui/MenuItem.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

class QMenu;
class QMenuBar;
class QWidget;
class MenuHandlerHost;

class MenuBar : public QObject {
    Q_OBJECT
public:
    ~MenuBar() override;

    // The five top-level menus: File, Edit, Compute, Window, Help.
    QList<QMenu*> topLevelMenus() const { return m_topLevel; }
    // Every built-in item (menus, submenus, commands, separators) in build order.
    QList<MenuItem*> items() const { return m_items; }
    // The built-in item of a name (nullptr when there is none). Entries added at run time carry no name.
    MenuItem* item(const QString& name) const;
    // The QMenu of a menu or submenu item (nullptr when the name is not a menu).
    QMenu* menu(const QString& name) const;

    // Shows the shared menus in a window's own menu bar, which never takes the keyboard focus.
    void attach(QMenuBar* bar) const;
    // On macOS the one parentless menu bar that every window shares; nullptr elsewhere.
    QMenuBar* globalBar() const { return m_globalBar; }

    // Runs a chosen item: its own class first, then the front window, then the application.
    void dispatch(MenuItem* item);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MenuBar();
    void build();
    friend MenuBar& MenuBar_Shared();

    QList<QMenu*> m_topLevel;
    QList<QMenu*> m_allMenus;
    QList<MenuItem*> m_items;
    QSet<const QObject*> m_connected;
    QMenuBar* m_globalBar = nullptr;
};

// The one instance, built on the first call.
MenuBar& MenuBar_Shared();

namespace menus {

// The application object registers itself here (nullptr unregisters). Registering also makes the shared menu
// bar the application's menu bar, which the global accessors search.
void setApplicationHost(MenuHandlerHost* host);
MenuHandlerHost* applicationHost();

// The front window's handler host: the active window when it handles menu commands, else nullptr.
MenuHandlerHost* frontHost();

// Lets the shortcuts of the named items work in a window that shows no menu bar of its own (outside macOS
// only the loan windows have one): while that window is in front the command goes to it as from the menu,
// under the same enabling. Names the bar does not hold are skipped.
void reachFrom(QWidget* window, const QStringList& itemNames);

// Looks an item up by name (and index) anywhere below a window's menu bar. A null bar raises NilObject, a
// name the bar does not hold raises NilObject, an item of another class raises IllegalCast.
MenuItem* lookup(const QMenuBar* bar, const QString& name);
MenuItem* lookup(const QMenuBar* bar, const QString& name, qint64 index);
template <class T> T* lookupAs(const QMenuBar* bar, const QString& name);
template <class T> T* lookupAs(const QMenuBar* bar, const QString& name, qint64 index);

// The same against the application's menu bar; without a registered application raises NilObject.
MenuItem* item(const QString& name);
MenuItem* item(const QString& name, qint64 index);
template <class T> T* itemAs(const QString& name);
template <class T> T* itemAs(const QString& name, qint64 index);

// The global accessors, named as their items.
ApplicationMenuItem* AppleCheckForUpdatesMenu();
ApplicationMenuItem* AppleAboutMenu();
MenuItem* HelpHomePageMenu();
MenuItem* HelpAppMenu();
MenuItem* WindowMenu();
cWindowMenuItem* WindowMenuUntitled(qint64 index);
MenuItem* EditSelectAllMenu();
MenuItem* FilePageSetup();
MenuItem* FileMenuRecentDocuments();
cRecentMenuItem* RecentDocumentsClearMenu();
MenuItem* RecentDocumentsSeparator();
MenuItem* RecentDocumentNoneMenu();
MenuItem* FileClose();
MenuItem* FileOpen();
MenuItem* FileNew();

// Recomputes every item's enabled state now: automatic items on, the others off, the standard edit commands
// for the focused control (Paste without asking the clipboard), then the front window's and the
// application's enableMenuItems().
void refreshEnabling();
// Asks for a recomputation once control returns to the event loop (coalesced).
void scheduleRefresh();

// Throws RuntimeFault(IllegalCast) unless the item is of the class.
[[noreturn]] void throwIllegalCast();

template <class T> T* castItem(MenuItem* it)
{
    T* typed = qobject_cast<T*>(it);
    if (!typed)
        throwIllegalCast();
    return typed;
}
template <class T> T* lookupAs(const QMenuBar* bar, const QString& name)
{
    return castItem<T>(lookup(bar, name));
}
template <class T> T* lookupAs(const QMenuBar* bar, const QString& name, qint64 index)
{
    return castItem<T>(lookup(bar, name, index));
}
template <class T> T* itemAs(const QString& name)
{
    return castItem<T>(item(name));
}
template <class T> T* itemAs(const QString& name, qint64 index)
{
    return castItem<T>(item(name, index));
}

} // namespace menus
