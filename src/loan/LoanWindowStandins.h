#pragma once
// The windows that the loan window's commands open and that are not part of the program yet: the
// export-format dialog, the preferences window and the knowledge-base window. Each hook holds what the
// command calls; the window's own code installs its real form when it lands, and tests install a scripted
// one.

#include <functional>

class QWidget;

namespace loanwindow {

// Shows the export-format dialog modally and returns when it closes, with Main.Transfer_Bool_Data true for
// its Export button and Main.Prefs_ExportFormat set to "xls", "txt" or "html". Until the dialog exists: its
// own initial choice and default button, Excel and Export.
std::function<void()>& exportFormatDialog();

// Shows the preferences window, not modal, without a parent window. Until it exists: nothing.
std::function<void()>& preferencesWindow();

// Shows the knowledge-base window, not modal: centred over parent, or at its saved place when parent is null.
// Until it exists: nothing.
std::function<void(QWidget* parent)>& knowledgeBaseWindow();

} // namespace loanwindow
