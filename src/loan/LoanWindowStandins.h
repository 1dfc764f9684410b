#pragma once
// The windows that the loan window's commands open from other parts of the program: the preferences window
// and the knowledge-base window. Each hook holds what the command calls; a window's own code gives it its real
// form, and tests install a scripted one.

#include <functional>

class QWidget;

namespace loanwindow {

// Shows the preferences window, not modal, without a parent window; an open one is only brought to the front
// with its unapplied edits.
std::function<void()>& preferencesWindow();

// Shows the knowledge-base window, not modal: centred over parent, or at its saved place when parent is null.
std::function<void(QWidget* parent)>& knowledgeBaseWindow();

} // namespace loanwindow
