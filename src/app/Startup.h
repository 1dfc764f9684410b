#pragma once
// The start of the program between QApplication and the event loop: creates the application object, binds its
// menu handlers, and queues the opening event and then the first document event. Documents handed over by the
// operating system (paths on the command line at launch; QFileOpenEvent on macOS, at launch or later) reach
// Main::Event_DocumentOpened; without one the first event is Main::Event_DocumentCreated.

#include <QStringList>

#include <memory>

class Main;

// The documents named on a command line (arguments() of the application, program first).
QStringList launchDocuments(const QStringList& arguments);

// Runs the start-up steps; the answer owns the application object (App() returns it from now on). From here on
// a write past the file-size limit fails as a reported error instead of ending the process.
std::unique_ptr<Main> Program_Startup(const QStringList& arguments);
