#pragma once
// The Edit menu's Select All for whatever control has the focus, and the enabling of its item.

class QAction;
class QWidget;

namespace editmenu {

// Kinds of focused control, told apart in this order. A list box allows several rows when its selection
// mode is MultiSelection or ExtendedSelection; every other mode counts as single.
enum class ControlKind { None, TextField, TextArea, ComboBox, MultipleListBox, SingleListBox, Other };

// Text field: QLineEdit; text area: QTextEdit or QPlainTextEdit; combo box: an editable QComboBox (a
// non-editable one is a popup menu, kind Other); list box: QAbstractItemView. A control whose own class is
// none of these counts as its parent's kind when the parent is one (the viewport of a list).
ControlKind kindOf(const QWidget* control);

// Whether Select All is offered for a control of a kind; hasContent: its text is not empty, or, for a list
// box, it holds at least one row.
bool selectAllEnabled(ControlKind kind, bool hasContent);

} // namespace editmenu

// Selects the whole text of a text field, text area or combo box, or every row of a list box that allows
// several rows; does nothing for none or any other control.
void Edit_SelectAll(QWidget* control);

// Sets the enabled state of the Select All item (only that item) from the window's focused control.
// A missing item throws RuntimeFault; a missing window counts as no focused control.
void Edit_EnableMenuItems(QWidget* window, QAction* selectAllItem);
