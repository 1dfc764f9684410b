#include "loan/LoanWindowStandins.h"

#include "app/Main.h"

namespace loanwindow {

std::function<void()>& exportFormatDialog()
{
    static std::function<void()> hook = [] {
        if (Main* app = App()) {
            app->Prefs_ExportFormat = QStringLiteral("xls");
            app->Transfer_Bool_Data = true;
        }
    };
    return hook;
}

std::function<void()>& preferencesWindow()
{
    static std::function<void()> hook = [] {};
    return hook;
}

std::function<void(QWidget* parent)>& knowledgeBaseWindow()
{
    static std::function<void(QWidget*)> hook = [](QWidget*) {};
    return hook;
}

} // namespace loanwindow
