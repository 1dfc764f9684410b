#pragma once
// The one way the program asks the user something or reports an expected failure (a message box), and the
// placement of a window centred over another one.

#include <QString>
#include <QtGlobal>

#include <functional>

class QWidget;

// Shows an application-modal message box and answers 1 for the action button, 0 for the cancel button or
// any other ending, 2 for the alternate button. icon: 0 note, 1 caution, 2 stop, 3 question, any other value
// none. Texts are shown as plain text; an "&" in a caption marks the button's access key. parent is accepted
// for the callers' sake and never owns or positions the box. beep sounds once, just before the box shows.
// Goes through seams::current().messageBox when a test installed one.
int Interface_ShowMessage(qint64 icon, const QString& title, const QString& message,
                          const QString& explanation, const QString& actionCaption,
                          const QString& cancelCaption, const QString& alternateCaption, bool cancelVisible,
                          bool alternateVisible, QWidget* parent, bool beep);

// The error alert: stop icon, the title "Error", one OK button, after a beep.
void Interface_ShowError(const QString& message, const QString& explanation, QWidget* parent = nullptr);

// The error alert for a file that could not be written: where, then the system's reason when there is one.
void Interface_ShowFileNotWritten(const QString& path, const QString& reason, QWidget* parent = nullptr);

// From now on no modal window of the program can be left minimised. Installed once, at start-up, as an
// application-wide event filter (a child of the application named "ModalStaysInSight"); idempotent.
void Interface_KeepModalWindowsInSight();

// Makes a window the user's front window: shown, brought back when minimised (raising alone would leave it
// out of sight), raised and activated.
void Interface_BringToFront(QWidget* window);

// Receives the location tag and the kind text of a run-time fault that Interface_ShowDialog swallowed.
using FaultLog = std::function<void(const QString& location, const QString& kindText)>;

// Centres dialog over parent (when given; never clamped to a screen) and shows it as a window of its own,
// modal (returns once it closes) or not (returns at once, the window brought to the front). A modal window
// cannot be minimised while it is modal. A missing dialog shows nothing; run-time faults go to log and never
// reach the caller.
void Interface_ShowDialog(QWidget* dialog, QWidget* parent, bool modal, const FaultLog& log = {});
