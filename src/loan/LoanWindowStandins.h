#pragma once
// The windows that the loan window's commands open and that are not part of the program yet: the
// preferences window and the knowledge-base window. Each hook holds what the command calls; the window's own
// code installs its real form when it lands, and tests install a scripted one.

#include <functional>

class QWidget;

namespace loanwindow {

// Shows the preferences window, not modal, without a parent window. Until it exists: nothing.
std::function<void()>& preferencesWindow();

// Shows the knowledge-base window, not modal: centred over parent, or at its saved place when parent is null.
std::function<void(QWidget* parent)>& knowledgeBaseWindow();

} // namespace loanwindow
