#pragma once
// The windows that the loan window's commands open: the preferences window (not part of the program yet) and
// the knowledge-base window. Each hook holds what the command calls; tests install a scripted one.

#include <functional>

class QWidget;

namespace loanwindow {

// Shows the preferences window, not modal, without a parent window. Until it exists: nothing.
std::function<void()>& preferencesWindow();

// Shows the knowledge-base window, not modal: centred over parent, or at its saved place when parent is null.
std::function<void(QWidget* parent)>& knowledgeBaseWindow();

} // namespace loanwindow
