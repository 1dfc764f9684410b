#pragma once
// Replaceable outside effects. Production code reaches the clock, modal questions, the launcher, the screens
// and similar facilities only through seams::current(); tests install scripted answers and reset() afterwards.
// A null member means "use the real facility".

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QPrinter;
class QWidget;

namespace seams {

// One modal message as Interface_ShowMessage shows it.
struct MessageRequest {
    int icon = -1; // 0 note, 1 caution, 2 stop, 3 question, -1 none (every other kind arrives as -1)
    QString title;
    QString message;
    QString explanation;
    QString actionCaption;
    QString cancelCaption;
    QString alternateCaption;
    bool showCancel = false;
    bool showAlternate = false;
    bool beep = false;
};

struct FileDialogRequest {
    bool save = false;
    QString title;
    QString prompt; // the accept button's text; the window's title when there is no title
    QString suggestedName;
    QString initialFolder;
    QStringList filters; // Qt name filters, "Loan Document (*.vimb)"
    // Added to a typed name that has no extension of its own ("vimb"), as a desktop save dialog does.
    QString defaultSuffix;
};

struct ScreenInfo {
    QRect geometry;  // whole screen
    QRect available; // without task bars and menu bars
};

struct Seams {
    std::function<QDate()> today;
    std::function<QDateTime()> now;
    // Answers 1 for the action button, 0 for cancel or any other ending, 2 for the alternate button.
    std::function<int(const MessageRequest&)> messageBox;
    std::function<void()> beep;
    // Answers the chosen path, or an empty string when cancelled.
    std::function<QString(const FileDialogRequest&)> fileDialog;
    // Answers the chosen row of a pop-up menu shown at a global position, or -1.
    std::function<int(const QStringList& rows, const QPoint& at)> popupChoice;
    // Opens a URL or a local file with the desktop's handler; answers whether that worked.
    std::function<bool(const QUrl&)> openUrl;
    // Screens, the main screen first.
    std::function<QList<ScreenInfo>()> screens;
    // The per-user preferences folder (the folder that holds "Dorveth").
    std::function<QString()> preferencesBaseFolder;
    std::function<QString()> osVersionText;
    std::function<bool()> darkMode;
    std::function<void()> quit;
    // The page set-up and printer dialogs: they change the printer in place and answer whether the user
    // confirmed (tests point the printer at a PDF file).
    std::function<bool(QPrinter& printer)> pageSetupDialog;
    std::function<bool(QPrinter& printer)> printDialog;
};

// The seams in force (real facilities where a member is null).
Seams& current();
// Drops every replacement.
void reset();

// Convenience calls that fall back to the real facility.
QDate today();
QDateTime now();
void beep();
bool openUrl(const QUrl& url);
// The open or save dialog of the request: the chosen path, or an empty string when cancelled.
QString fileDialog(const FileDialogRequest& request);
QList<ScreenInfo> screens();
QString preferencesBaseFolder();
bool darkMode();
void quit();

} // namespace seams
