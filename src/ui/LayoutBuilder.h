#pragma once
// The one builder that applies layout tables: the window's own settings, then each control in table order
// (created, named, framed, captioned, styled, locked, tab-ordered). Controls are found again by name.

#include "app/RuntimeFault.h"
#include "ui/LayoutTable.h"

#include <QPalette>
#include <QString>
#include <QWidget>

#include <span>

class QColor;
class QFont;
class QMainWindow;
class QTableView;

namespace layout {

// Title, background, size limits and built size of a window; answers the content area the controls go into
// (a QMainWindow gets one as its central widget, any other window is its own content area).
QWidget* applyWindow(QWidget* window, const WindowSpec& spec);

// Gives a main window the size of its built content plus its menu bar and toolbars.
void fitWindow(QWidget* window);

// Creates the controls in table order as children of `content` (a Custom control may place itself elsewhere,
// the toolbar in its main window), applies each entry, locks them to the content's edges and sets the tab
// order by tabIndex. Texts from the catalogue are looked up here, once.
void createControls(QWidget* window, QWidget* content, std::span<const ControlSpec> controls);

// Gives an enabled control a colour of its own for a role, in the active and the inactive window alike; a
// disabled control keeps the style's greyed colour, so that it looks as disabled as it is.
void setFixedColor(QWidget* control, QPalette::ColorRole role, const QColor& color);

// The font of a table entry.
QFont fontFor(FontName name, float size, bool bold, bool italic, bool underline);

// Spreads a list's columns over its width by its ColumnWidths text ("25%,25%,*").
void applyColumnWidths(QTableView* list);

// The control of a name in a window; none raises NilObject.
QWidget* findControl(const QWidget* window, const QString& name);

// The same, tested against a class; another class raises IllegalCast.
template <class T> T* control(const QWidget* window, const QString& name)
{
    if (!window)
        throw RuntimeFault(FaultKind::NilObject);
    T* typed = qobject_cast<T*>(findControl(window, name));
    if (!typed)
        throw RuntimeFault(FaultKind::IllegalCast);
    return typed;
}

} // namespace layout
