/*
 * Gives each window hook its default form, made once on first call and returned by reference, so
 * that assigning through the reference replaces it for every later caller.
 */
#include "loan/LoanWindowStandins.h"

#include "app/Interface.h"
#include "app/Main.h"
#include "prefs_window/Dlg_Prefs.h"
#include "support/Dlg_Tickets.h"

namespace loanwindow {

std::function<void()>& preferencesWindow()
{
    static std::function<void()> hook = [] {
        Interface_ShowDialog(Dlg_Prefs::ImplicitInstance(), nullptr, false);
    };
    return hook;
}

std::function<void(QWidget* parent)>& knowledgeBaseWindow()
{
    static std::function<void(QWidget*)> hook = [](QWidget* parent) {
        Dlg_Tickets* window = Dlg_Tickets::ImplicitInstance();
        // Without an application object the window is shown through Interface_ShowDialog instead.
        if (Main* app = App())
            app->ShowDialog(window, parent, false);
        else
            Interface_ShowDialog(window, parent, false);
    };
    return hook;
}

} // namespace loanwindow
