#include "loan/LoanWindowStandins.h"

#include "app/Interface.h"
#include "app/Main.h"
#include "prefs_window/Dlg_Prefs.h"
#include "support/Dlg_Tickets.h"

namespace loanwindow {

std::function<void()>& preferencesWindow()
{
    static std::function<void()> hook = [] {
        Dlg_Prefs* window = Dlg_Prefs::ImplicitInstance();
        // Brought back from the task bar too: raising alone would leave a minimised window out of sight.
        if (window->isMinimized())
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        Interface_ShowDialog(window, nullptr, false);
    };
    return hook;
}

std::function<void(QWidget* parent)>& knowledgeBaseWindow()
{
    static std::function<void(QWidget*)> hook = [](QWidget* parent) {
        Dlg_Tickets* window = Dlg_Tickets::ImplicitInstance();
        if (Main* app = App())
            app->ShowDialog(window, parent, false);
        else
            Interface_ShowDialog(window, parent, false);
    };
    return hook;
}

} // namespace loanwindow
