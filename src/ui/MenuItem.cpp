#include "ui/MenuItem.h"

#include "app/QuitHold.h"
#include "app/Seams.h"
#include "ui/MenuBar.h"

#include <QApplication>
#include <QMenu>
#include <QWidget>

QString literalMenuText(const QString& text)
{
    QString shown = text;
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    shown.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return shown;
}

MenuItem::MenuItem(QObject* parent)
    : QAction(parent)
{
}

namespace {
bool s_quitting = false;
}

bool QuitMenuItem::quitting()
{
    return s_quitting;
}

bool QuitMenuItem::menuItemSelected()
{
    // While a quit is held back (app/QuitHold.h), closing the windows now would stop at the window that waits
    // and the command would end with nothing done: asked for like any other quit, it closes them once it comes.
    if (QuitHold::holding()) {
        seams::quit();
        return true;
    }
    // Every window gets its chance to refuse (unsaved changes); only when all have closed does the program
    // end.
    s_quitting = true;
    QApplication::closeAllWindows();
    s_quitting = false;
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        if (w->isVisible() && !qobject_cast<QMenu*>(w) && w->isWindow() && w->windowType() != Qt::ToolTip &&
            w->windowType() != Qt::Popup) {
            emit quitCancelled();
            return true;
        }
    }
    seams::quit();
    return true;
}

std::function<void(qint64)>& cWindowMenuItem::showWindowHandler()
{
    static std::function<void(qint64)> handler;
    return handler;
}

bool cWindowMenuItem::menuItemSelected()
{
    bool ok = false;
    const qint64 number = data().toString().toLongLong(&ok);
    if (ok && showWindowHandler())
        showWindowHandler()(number);
    return false;
}

std::function<void(const QVariant&)>& cRecentMenuItem::openHandler()
{
    static std::function<void(const QVariant&)> handler;
    return handler;
}

std::function<void()>& cRecentMenuItem::clearHandler()
{
    static std::function<void()> handler;
    return handler;
}

bool cRecentMenuItem::menuItemSelected()
{
    if (m_clearEntry) {
        if (clearHandler()) {
            clearHandler()();
        } else if (QMenu* submenu = MenuBar_Shared().menu(QStringLiteral("FileMenuRecentDocuments"))) {
            // Document entries stand above the three built-in entries and carry no name.
            const auto actions = submenu->actions();
            for (QAction* a : actions)
                if (a->objectName().isEmpty()) {
                    submenu->removeAction(a);
                    a->deleteLater();
                }
        }
        return true;
    }
    if (openHandler())
        openHandler()(data());
    return true;
}
