// The application object's part of the loan documents: creating, numbering and placing loan windows, the
// Window menu, the Recent Documents submenu and what its entries do when chosen.

#include "app/Main.h"

#include "app/Interface.h"
#include "documents/DocumentFiles.h"
#include "documents/FileTypes.h"
#include "app/RuntimeFault.h"
#include "app/ScreenFit.h"
#include "app/Seams.h"
#include "documents/DocumentFiles.h"
#include "documents/DocumentWindows.h"
#include "support/Dlg_Review.h"
#include "texts/Texts.h"
#include "ui/Dlg_Loan.h"
#include "ui/MenuBar.h"
#include "ui/Picture.h"
#include "ui/Pictures.h"
#include "ui/WindowFrame.h"

#include <QApplication>
#include <QMenu>

#include <algorithm>
#include <cmath>

namespace {

// Added to both the remembered left and top each time a later window is placed, so successive
// windows step 25 down and right from one another.
constexpr qint64 kCascadeStep = 25;

// Looked up by name in the shared menu bar on every call; it can come back null, which each caller
// checks.
QMenu* recentSubmenu()
{
    return MenuBar_Shared().menu(QStringLiteral("FileMenuRecentDocuments"));
}

// Takes an entry out of the submenu and lets it go; it may be the very entry being chosen.
void discardRecentEntry(cRecentMenuItem* entry)
{
    if (!entry)
        return;
    entry->setVisible(false);
    if (QMenu* submenu = recentSubmenu())
        submenu->removeAction(entry);
    // Deletion waits for the event loop, so an entry whose own chosen handler is still running is
    // not destroyed under it.
    entry->deleteLater();
}

// The tag is the entry's data, the saved file reference written by Interface_UpdateRecentItemMenu.
// It is resolved again here, so a document that was moved or deleted since it was listed gets a
// warning and nothing opens. Faults are logged, not shown.
void recentEntryChosen(const QVariant& tag)
{
    Main* app = App();
    if (!app)
        return;
    try {
        const QFileInfo file = resolveSavedFileReference(tag.toString());
        if (file.filePath().isEmpty() || !file.exists()) {
            Interface_ShowMessage(1, texts::GenericStrings::kWarning(),
                                  texts::GenericErrors::kGenericError_FileNotFoundUndefined(), QString(),
                                  texts::kStandardButtons::kOkBtn(), QString(), QString(), false, false,
                                  nullptr, true);
            return;
        }
        // Opened as an existing file. Document_Create itself refuses a file that is already open
        // and brings that window to the front instead.
        app->Document_Create(file, false, false, QString());
    } catch (const RuntimeFault& fault) {
        app->Log_Exception(QStringLiteral("[cRecentMenuItem] Action (event)"), faultKindText(fault.kind));
    }
}

void clearRecentDocuments()
{
    Main* app = App();
    if (!app)
        return;
    try {
        // Replacing the list with an empty one discards every entry, hidden ones included.
        // Preferences are then saved at once.
        app->replaceRecentItems({});
        app->Prefs_Save();
    } catch (const RuntimeFault& fault) {
        app->Log_Exception(QStringLiteral("[cRecentMenuItem] Action (event)"), faultKindText(fault.kind));
    }
}

void showNumberedWindow(qint64 number)
{
    Main* app = App();
    // The number is an index into WindowPtr, which Interface_UpdateWindowsMenu fills at each
    // window's Window_Number. Numbers out of range are ignored, and so are windows already
    // destroyed, whose QPointer reads null.
    if (!app || number < 0 || number >= app->WindowPtr.size())
        return;
    if (Dlg_Loan* window = app->WindowPtr.at(number))
        Interface_BringToFront(window);
}

// The menu items call back here when chosen.
const bool s_menuHandlersInstalled = [] {
    cWindowMenuItem::showWindowHandler() = showNumberedWindow;
    cRecentMenuItem::openHandler() = recentEntryChosen;
    cRecentMenuItem::clearHandler() = clearRecentDocuments;
    return true;
}();

} // namespace

// --- window creation ---------------------------------------------------------------------------------------

void Main::Document_Create(const QFileInfo& file, bool newDocument, bool, const QString& bookmark)
{
    // Refers to the flag so that it counts as used. The handlers are installed when this file's
    // statics are initialized.
    Q_UNUSED(s_menuHandlersInstalled);
    // A new document gets a numbered untitled title, a size and the Window menu entry. It gets no
    // recent entry and no preferences save. The review prompt is offered only for the window
    // created while starting up.
    if (newDocument) {
        auto* window = new Dlg_Loan();
        // Document_SetSize and Interface_UpdateWindowsMenu both work on LoanDlg and throw
        // NilObject when it is null, so it must be set first.
        LoanDlg = window;
        Document_SetSize();
        Interface_UpdateWindowsMenu(QString());
        window->show();
        if (Startingup) {
            Review_ShowIfDue(window);
            Startingup = false;
        }
        OpenedDoc.append(window);
        // The window's index in OpenedDoc. For example, appending to an empty list gives size 1
        // and number 0.
        window->DocumentNumber = OpenedDoc.size() - 1;
        return;
    }

    if (file.filePath().isEmpty())
        return;
    // When the file is already open, its window has been brought to the front and no second window
    // is made.
    if (Document_AlreadyOpened(file))
        return;
    auto* window = new Dlg_Loan();
    LoanDlg = window;
    // Lets the window be recorded in OpenedDoc only if it still exists after OpenLoanFile and the
    // calls that follow it.
    QPointer<Dlg_Loan> guard(window);
    window->setDocumentTitle(documents::titleFromFileName(file.fileName()));
    // The absolute path is what Document_AlreadyOpened later compares against.
    window->LoanFile = file.absoluteFilePath();
    window->SandBox_BookMark = bookmark;
    if (Startingup) {
        Review_ShowIfDue(window);
        Startingup = false;
    }
    // A non-empty title keeps the name taken from the file, in place of an untitled number.
    Interface_UpdateWindowsMenu(window->documentTitle());
    window->OpenLoanFile();
    // The recent list and preferences are updated before the guard is checked, so this happens
    // whether or not the window survives.
    Interface_UpdateRecentItemMenu(file);
    Prefs_Save();
    if (guard) {
        OpenedDoc.append(guard.data());
        guard->DocumentNumber = OpenedDoc.size() - 1;
    }
}

bool Main::Document_AlreadyOpened(const QFileInfo& file)
{
    if (file.filePath().isEmpty())
        return false;
    // The search starts at the second entry of OpenedDoc. Windows that are gone, or that have no
    // file (new documents), are skipped. The first match is brought to the front.
    for (qsizetype i = 1; i < OpenedDoc.size(); ++i) {
        Dlg_Loan* window = OpenedDoc.at(i);
        if (!window || window->LoanFile.isEmpty())
            continue;
        if (documents::sameFile(window->LoanFile, file.filePath())) {
            Interface_BringToFront(window);
            return true;
        }
    }
    return false;
}

QWidget* Main::loanWindowInUse() const
{
    // The active window wins if it is a loan window. Otherwise the search takes the most recently
    // opened window that is visible and not minimized, or gives null.
    if (auto* active = qobject_cast<Dlg_Loan*>(QApplication::activeWindow()))
        return active;
    for (auto it = OpenedDoc.crbegin(); it != OpenedDoc.crend(); ++it) {
        Dlg_Loan* window = it->data();
        if (window && window->isVisible() && !window->isMinimized())
            return window;
    }
    return nullptr;
}

// --- placement ---------------------------------------------------------------------------------------------

void Main::Document_SetSize()
{
    // Starts from the window's current frame. Remembered values replace it only when
    // Screen_FitPosition accepts the remembered place. The result is written back to the
    // preferences at the end.
    Dlg_Loan* window = LoanDlg;
    if (!window)
        throw RuntimeFault(FaultKind::NilObject);
    const QSize minimum = documents::minimumWindowSize(window);
    const qint64 minWidth = minimum.width();
    const qint64 minHeight = minimum.height();
    const QRect frame = windowframe::frame(window);
    qint64 left = frame.left();
    qint64 top = frame.top();
    qint64 width = frame.width();
    qint64 height = frame.height();

    if (Screen_FitPosition(Prefs_Window_Left, Prefs_Window_Top)) {
        if (!Startingup && MainWindowCount > 1) {
            // The cascade changes the preferences themselves, and the placed bounds are stored
            // back. So positions accumulate: 100,100 becomes 125,125, then 150,150.
            Prefs_Window_Left += kCascadeStep;
            Prefs_Window_Top += kCascadeStep;
        }
        left = Prefs_Window_Left;
        top = Prefs_Window_Top;
        width = qMax(Prefs_Window_Width, minWidth);
        height = qMax(Prefs_Window_Height, minHeight);
        const QList<seams::ScreenInfo> screens = seams::screens();
        const qint64 index = Screen_IndexAt(Prefs_Window_Left, Prefs_Window_Top);
        if (index >= 0 && index < screens.size()) {
            const QRect available = screens.at(index).available;
            // A dimension that does not fit the available area of the screen under the remembered
            // place falls back to its minimum. For example, available height 800, remembered 900
            // and minimum 500 give 500.
            if (available.height() < height)
                height = minHeight;
            if (available.width() < width)
                width = minWidth;
        }
    }

    // The remembered size is too small when its width is below the minimum or its height is more
    // than 100 below the minimum height. With a minimum height of 600, 520 is kept and 490 is not.
    // When that test fails, width and height are replaced whichever branch ran; left and top are
    // kept.
    const bool usable = Prefs_Window_Width >= minWidth && Prefs_Window_Height >= minHeight - 100;
    if (!usable) {
        const QList<seams::ScreenInfo> screens = seams::screens();
        // The height comes from the first screen's available height. For example, 1080 falls in
        // the 850 band: 1080 / 1.2 = 900 by 700 wide. With no screens, h is 0 and the minimum size
        // is used.
        const qint64 h = screens.isEmpty() ? 0 : screens.first().available.height();
        auto scaled = [h](double divisor) { return qint64(std::llround(double(h) / divisor)); };
        width = 700;
        if (h >= 1500)
            height = scaled(1.8);
        else if (h >= 1300)
            height = scaled(1.6);
        else if (h >= 1200)
            height = scaled(1.4);
        else if (h >= 850)
            height = scaled(1.2);
        else if (h >= 600)
            height = scaled(1.01);
        else {
            height = minHeight;
            width = minWidth;
        }
    }

    // Remembered values come from a file: keep them within what a window can be.
    auto coordinate = [](qint64 v) { return int(std::clamp<qint64>(v, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)); };
    // Each value is clamped to the widget size limit before it is narrowed to int.
    QRect bounds(coordinate(left), coordinate(top), coordinate(width), coordinate(height));
    // A place that leaves no title bar to take hold of (a screen gone, a cascade past the edge) is no place.
    bounds = fitTitleBarOnScreen(bounds, windowframe::lastMargins().top());
    windowframe::setFrame(window, bounds);
    windowframe::keepTitleBarOnScreen(window);
    // The preferences keep the bounds actually used, so the next window cascades from this one.
    Prefs_Window_Left = bounds.left();
    Prefs_Window_Top = bounds.top();
    Prefs_Window_Width = bounds.width();
    Prefs_Window_Height = bounds.height();
}

// --- Window menu -------------------------------------------------------------------------------------------

void Main::Interface_UpdateWindowsMenu(const QString& title)
{
    try {
        // Each call takes the next Window_Number. Both WindowMenuItem and WindowPtr are padded
        // with nulls so that the number indexes them.
        Dlg_Loan* window = LoanDlg;
        if (!window)
            throw RuntimeFault(FaultKind::NilObject);
        const qint64 number = ++Window_Number;
        while (WindowMenuItem.size() <= number)
            WindowMenuItem.append(nullptr);
        while (WindowPtr.size() <= number)
            WindowPtr.append(QPointer<Dlg_Loan>());

        if (title.isEmpty())
            window->setDocumentTitle(documents::untitledTitle(number));
        window->WindowNumber = number;
        // A number below 1 reuses the built-in untitled entry and leaves the WindowMenuItem slot
        // null. Higher numbers get a new checkable entry at the end of the Window menu.
        if (number < 1) {
            cWindowMenuItem* builtIn = menus::WindowMenuUntitled(-1);
            builtIn->setVisible(true);
            builtIn->setText(literalMenuText(window->documentTitle()));
            // The entry's data is the window number as text, the same index under which WindowPtr
            // holds the window.
            builtIn->setData(QString::number(number));
            builtIn->setAutoEnabled(true);
        } else {
            QMenu* windowMenu = MenuBar_Shared().menu(QStringLiteral("WindowMenu"));
            if (!windowMenu)
                throw RuntimeFault(FaultKind::NilObject);
            auto* entry = new cWindowMenuItem(windowMenu);
            WindowMenuItem[number] = entry;
            entry->setText(literalMenuText(window->documentTitle()));
            entry->setAutoEnabled(true);
            entry->setCheckable(true);
            windowMenu->addAction(entry);
            entry->setData(QString::number(number));
        }
        // The window is recorded only after its entry is ready. When a fault is thrown earlier,
        // the fault is shown and the number is left with no window.
        WindowPtr[number] = window;
        menus::refreshEnabling();
    } catch (const RuntimeFault& fault) {
        showRuntimeFault("[Interface_UpdateWindowsMenu]", fault.kind);
    }
}

// --- Recent Documents --------------------------------------------------------------------------------------

void Main::Interface_UpdateRecentItemMenu(const QFileInfo& file)
{
    // Files that do not exist are not listed.
    if (file.filePath().isEmpty() || !file.exists())
        return;
    try {
        // The submenu shows each document once: its older entry leaves the submenu but keeps its place in the
        // list, where it counts toward the limit until it is trimmed.
        for (const QPointer<cRecentMenuItem>& entry : std::as_const(RecentMenuItem)) {
            // Entries that are gone or that carry no reference are passed over.
            if (!entry || entry->data().toString().isEmpty())
                continue;
            const QFileInfo listed = resolveSavedFileReference(entry->data().toString());
            if (!listed.filePath().isEmpty() && documents::sameFile(listed.filePath(), file.filePath())) {
                entry->setVisible(false);
                if (QMenu* submenu = recentSubmenu())
                    submenu->removeAction(entry);
                // Only the first matching entry is taken out of the submenu.
                break;
            }
        }

        QMenu* submenu = recentSubmenu();
        if (!submenu)
            throw RuntimeFault(FaultKind::NilObject);
        auto* entry = new cRecentMenuItem(submenu);
        // The list runs newest first, matching the submenu. The new entry goes to the front of
        // both.
        RecentMenuItem.prepend(entry);
        if (const Picture* icon = pictures::Icon_Menu_TextFile())
            entry->setIcon(icon->icon());
        entry->setAutoEnabled(true);
        entry->setText(literalMenuText(documents::titleFromFileName(file.fileName())));
        entry->setData(savedFileReference(file));
        // On an empty submenu, value(0) gives null, and inserting before null appends.
        submenu->insertAction(submenu->actions().value(0), entry);

        // Each call adds one entry, so dropping the last one keeps the list at the limit. The
        // entry dropped may be a hidden duplicate.
        if (RecentMenuItem.size() > documents::kRecentDocumentsLimit)
            discardRecentEntry(RecentMenuItem.takeLast().data());
        menus::refreshEnabling();
    } catch (const RuntimeFault& fault) {
        Log_Exception(QStringLiteral("[Main] Interface_UpdateRecentItemMenu(inFile As FolderItem) method"),
                      faultKindText(fault.kind));
    }
}

void Main::replaceRecentItems(const QStringList& tagsOldestFirst)
{
    // The list is emptied first and its old entries are discarded from the copy.
    const auto entries = std::exchange(RecentMenuItem, {});
    for (const QPointer<cRecentMenuItem>& entry : entries)
        discardRecentEntry(entry.data());
    // Only what the submenu can show: a list of thousands of entries would otherwise hold up the first window.
    for (const QFileInfo& file : documents::recentFilesShown(tagsOldestFirst))
        Interface_UpdateRecentItemMenu(file);
}

void Main::Interface_UpdateRecentItemMenu(const QString& savedLocation)
{
    // A reference that resolves to no path gives an empty QFileInfo, which the overload ignores.
    Interface_UpdateRecentItemMenu(resolveSavedFileReference(savedLocation));
}
