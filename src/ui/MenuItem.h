#pragma once
// The item classes of the shared menu bar. Every item, menus and submenus included, is a MenuItem (a QAction
// whose objectName is the item's name); a menu's QMenu uses its item as its menu action.

#include <QAction>
#include <QVariant>

#include <functional>
#include <limits>

// The caption under which a menu shows a text exactly as it stands. Qt reads a menu text as markup: "&" marks
// the next character as the access key ("&&" stands for one "&") and a tab starts the shortcut column, so a
// document called "Tom & Jerry" would be listed as "Tom  Jerry". Every caption here is plain text.
QString literalMenuText(const QString& text);

class MenuItem : public QAction {
    Q_OBJECT
public:
    // Items outside an item array carry no index.
    static constexpr qint64 kNoIndex = std::numeric_limits<qint32>::min();

    explicit MenuItem(QObject* parent = nullptr);

    // Automatically enabled items are switched on whenever enabling is recomputed; the others stay off unless
    // a handler enables them.
    bool autoEnabled() const { return m_autoEnabled; }
    void setAutoEnabled(bool on) { m_autoEnabled = on; }

    qint64 index() const { return m_index; }
    void setIndex(qint64 index) { m_index = index; }

    // The item class's own handling of a choice; true ends the command before any window or the application
    // sees it.
    virtual bool menuItemSelected() { return false; }

private:
    bool m_autoEnabled = false;
    qint64 m_index = kNoIndex;
};

// Application-level commands (About, Check for Updates): they belong to the application, not to a window.
class ApplicationMenuItem : public MenuItem {
    Q_OBJECT
public:
    using MenuItem::MenuItem;
};

// The quit command: closes every window (each may refuse, for example over unsaved changes), then quits.
class QuitMenuItem : public MenuItem {
    Q_OBJECT
public:
    using MenuItem::MenuItem;
    bool menuItemSelected() override;
    // True while the quit command is closing the windows.
    static bool quitting();

signals:
    // A window refused to close: the quit command ended and the program goes on.
    void quitCancelled();
};

// An entry of the Window menu; its tag (data()) is the window number as text.
class cWindowMenuItem : public MenuItem {
    Q_OBJECT
public:
    using MenuItem::MenuItem;
    bool menuItemSelected() override;

    // Brings the window of a number to the front; installed by the document code.
    static std::function<void(qint64 windowNumber)>& showWindowHandler();
};

// An entry of the Recent Documents submenu: a document entry (its tag is the document's save information) or
// the built-in "Clear Menu" entry. The two are told apart by identity, never by caption, so a document that
// happens to be called "Clear Menu" opens like any other.
class cRecentMenuItem : public MenuItem {
    Q_OBJECT
public:
    explicit cRecentMenuItem(QObject* parent = nullptr)
        : MenuItem(parent)
    {
    }
    bool isClearEntry() const { return m_clearEntry; }
    bool menuItemSelected() override;

    // Installed by the document code. Without an open handler a document entry does nothing; without a clear
    // handler the Clear entry removes the document entries from the submenu.
    static std::function<void(const QVariant& tag)>& openHandler();
    static std::function<void()>& clearHandler();

private:
    friend class MenuBar;
    struct ClearEntryTag {};
    cRecentMenuItem(ClearEntryTag, QObject* parent)
        : MenuItem(parent)
        , m_clearEntry(true)
    {
    }
    bool m_clearEntry = false;
};
