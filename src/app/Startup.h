#pragma once
// The start of the program between QApplication and the event loop: creates the application object, binds its
// menu handlers, and queues the opening event and then the first document event. Documents handed over by the
// operating system (paths on the command line at launch, or on the command line of a later start that hands them
// over; QFileOpenEvent on macOS, at launch or later) reach Main::Event_DocumentOpened; without one the first
// event is Main::Event_DocumentCreated.

#include <QStringList>

#include <memory>

class Main;

// The documents named on a command line (arguments() of the application, program first).
QStringList launchDocuments(const QStringList& arguments);

// From here on a write past the user's file-size limit fails like a full disk instead of ending the process
// on the spot. The program's first act: even the warnings Qt writes while it starts are such writes.
void ignoreFileSizeSignal();

// Runs the start-up steps; the answer owns the application object (App() returns it from now on). From here on
// a write past the file-size limit fails as a reported error instead of ending the process.
// When the program already runs for this user and preferences folder, this start hands its documents over to it
// and the answer is null: the start ends with the exit code given in handedOverExitCode (1 when the running
// program did not take them), without counting a launch or writing preferences.
std::unique_ptr<Main> Program_Startup(const QStringList& arguments, int* handedOverExitCode = nullptr);
