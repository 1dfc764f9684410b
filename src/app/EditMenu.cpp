/*
 * Decides what the Edit menu's Select All does for the focused control and whether its item is
 * enabled. ownKind sorts a widget by its Qt class, and target first hands over to the parent when
 * only the parent has a known kind. kindOf, Edit_SelectAll and Edit_EnableMenuItems all go through
 * target, so they agree on which widget is meant. Enabling combines that kind with hasContent, and
 * Select All casts the same widget according to its kind.
 */
#include "app/EditMenu.h"

#include "app/RuntimeFault.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace editmenu {
namespace {

// The checks run top to bottom and the first class that matches decides. A non-editable combo box
// returns Other at once.
ControlKind ownKind(const QWidget* w)
{
    if (qobject_cast<const QLineEdit*>(w))
        return ControlKind::TextField;
    if (qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w))
        return ControlKind::TextArea;
    if (auto* combo = qobject_cast<const QComboBox*>(w))
        return combo->isEditable() ? ControlKind::ComboBox : ControlKind::Other;
    // Any item view counts here, whether a list, a table or a tree; only its selection mode tells
    // single from multiple.
    if (auto* view = qobject_cast<const QAbstractItemView*>(w)) {
        const auto mode = view->selectionMode();
        return (mode == QAbstractItemView::MultiSelection || mode == QAbstractItemView::ExtendedSelection)
                   ? ControlKind::MultipleListBox
                   : ControlKind::SingleListBox;
    }
    return ControlKind::Other;
}

// The control that Select All works on: the focused widget itself, or its parent when only the parent is of
// a known kind (the viewport of a list).
const QWidget* target(const QWidget* control)
{
    if (control == nullptr)
        return nullptr;
    // This looks one level up only. For example, a list's viewport is a plain widget of kind Other
    // whose parent is a QAbstractItemView, so the list is used. A widget nested deeper stays
    // Other.
    if (ownKind(control) == ControlKind::Other && control->parentWidget() != nullptr &&
        ownKind(control->parentWidget()) != ControlKind::Other)
        return control->parentWidget();
    return control;
}

// The static casts rely on kind having come from ownKind of this same w, so a kind and widget that
// do not match must never be passed.
bool hasContent(const QWidget* w, ControlKind kind)
{
    switch (kind) {
    case ControlKind::TextField: return !static_cast<const QLineEdit*>(w)->text().isEmpty();
    case ControlKind::TextArea:
        // TextArea covers two unrelated classes, so qobject_cast tells them apart before casting.
        if (auto* edit = qobject_cast<const QTextEdit*>(w))
            return !edit->document()->isEmpty();
        return !static_cast<const QPlainTextEdit*>(w)->document()->isEmpty();
    case ControlKind::ComboBox: return !static_cast<const QComboBox*>(w)->currentText().isEmpty();
    case ControlKind::MultipleListBox:
    case ControlKind::SingleListBox: {
        auto* view = static_cast<const QAbstractItemView*>(w);
        // A view without a model counts as empty. Only rows directly under rootIndex are counted,
        // so a tree with one top row and many children counts 1.
        return view->model() != nullptr && view->model()->rowCount(view->rootIndex()) > 0;
    }
    case ControlKind::None:
    case ControlKind::Other: return false;
    }
    return false;
}

} // namespace

ControlKind kindOf(const QWidget* control)
{
    const QWidget* w = target(control);
    return w == nullptr ? ControlKind::None : ownKind(w);
}

// A single-selection list is never offered Select All, even with rows; None and Other never are
// either.
bool selectAllEnabled(ControlKind kind, bool hasContent)
{
    switch (kind) {
    case ControlKind::TextField:
    case ControlKind::TextArea:
    case ControlKind::ComboBox:
    case ControlKind::MultipleListBox: return hasContent;
    case ControlKind::None:
    case ControlKind::SingleListBox:
    case ControlKind::Other: return false;
    }
    return false;
}

} // namespace editmenu

using editmenu::ControlKind;

void Edit_SelectAll(QWidget* control)
{
    // target only returns control itself or its parentWidget(), and both are non-const widgets, so
    // the selection can change through w.
    auto* w = const_cast<QWidget*>(editmenu::target(control));
    switch (editmenu::kindOf(w)) {
    case ControlKind::TextField: static_cast<QLineEdit*>(w)->selectAll(); break;
    case ControlKind::TextArea:
        if (auto* edit = qobject_cast<QTextEdit*>(w))
            edit->selectAll();
        else
            static_cast<QPlainTextEdit*>(w)->selectAll();
        break;
    case ControlKind::ComboBox: {
        auto* combo = static_cast<QComboBox*>(w);
        // The selection runs from 0 over the whole edit text; for "abc" that is 3 characters.
        if (QLineEdit* line = combo->lineEdit())
            line->setSelection(0, static_cast<int>(line->text().size()));
        break;
    }
    case ControlKind::MultipleListBox: static_cast<QAbstractItemView*>(w)->selectAll(); break;
    case ControlKind::None:
    case ControlKind::SingleListBox:
    case ControlKind::Other: break;
    }
}

void Edit_EnableMenuItems(QWidget* window, QAction* selectAllItem)
{
    if (selectAllItem == nullptr)
        throw RuntimeFault(FaultKind::NilObject);
    // A missing window, or one with nothing focused, leaves focused null, which gives kind None
    // below.
    const QWidget* focused = window != nullptr ? window->focusWidget() : nullptr;
    const QWidget* w = editmenu::target(focused);
    const ControlKind kind = editmenu::kindOf(w);
    // With no widget, content stays false and kind None, so the item is disabled.
    const bool content = w != nullptr && editmenu::hasContent(w, kind);
    selectAllItem->setEnabled(editmenu::selectAllEnabled(kind, content));
}
