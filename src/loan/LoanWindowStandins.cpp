#include "loan/LoanWindowStandins.h"

namespace loanwindow {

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
