#pragma once
// The application object: the one holder of program-wide state (the stored settings of PrefsRecord, the
// settings that last only while the program runs, the bookkeeping of loan windows and of the Window and Recent
// Documents menus), the application's event and menu handlers, and the preferences operations. Every window and
// function reaches it through App() and reads and writes its fields directly; whoever changes a stored setting
// calls Prefs_Save().

#include "app/PrefsFile.h"
#include "app/PrefsFolder.h"
#include "app/PrefsRecord.h"
#include "app/RuntimeFault.h"
#include "app/VersionInfo.h"
#include "ui/MenuHandlerHost.h"
#include "ui/MenuItem.h"

#include <QFileInfo>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class Dlg_Loan;
class Picture;

class Main : public QObject, public PrefsRecord, public MenuHandlerHost {
    Q_OBJECT
public:
    explicit Main(QObject* parent = nullptr);
    ~Main() override;

    // --- version data, given at start-up ----------------------------------------------------------------
    AppVersion Version;

    // --- settings that last only while the program runs --------------------------------------------------
    QString Prefs_AppVersion;       // "2.9.2-US (9)"
    QString Prefs_NumberFormatStr;  // the amount display pattern in force
    QString Prefs_ExportFormat;     // "xls", "txt" or "html", chosen in the export format dialog
    QString Prefs_ExportDelimiter;  // field delimiter of the text export
    const Picture* Prefs_AppIcon = nullptr; // painted by the windows that show the program's icon
    QString Folder_Prefs;           // the preferences folder; empty when there is none
    bool isSandBoxed = false;
    bool Status_RTL = false;        // the language reads right to left ("AR", "HE"); the layout follows it

    // --- loan windows and their menus --------------------------------------------------------------------
    // Index 0 is never used; a closed window's slot becomes null; the lists never shrink.
    QList<QPointer<Dlg_Loan>> OpenedDoc;
    // By window number; slot 0 stays empty (the first window uses the built-in Window-menu entry).
    QList<QPointer<cWindowMenuItem>> WindowMenuItem;
    QList<QPointer<Dlg_Loan>> WindowPtr;
    qint64 Window_Number = 0;   // the number given last; -1 after start-up
    qint64 MainWindowCount = 0; // open loan windows
    QPointer<Dlg_Loan> LoanDlg; // the loan window Document_Create is setting up
    // Recent Documents entries, the most recent first, at most 26.
    QList<QPointer<cRecentMenuItem>> RecentMenuItem;
    QPointer<QWidget> FocusedControl; // the loan window's number or date field that has the focus
    bool Startingup = false;          // true from the opening event until the first loan window exists

    // Set by a modal dialog before it returns: true for its OK, false for Cancel.
    bool Transfer_Bool_Data = false;

    // --- application events ------------------------------------------------------------------------------
    void Event_Activated();
    void Event_DocumentCreated();
    void Event_MenuBarSelected();
    void Event_Opening();
    void Event_DocumentOpened(const QFileInfo& file);
    bool Event_AppleEventReceived(const QString& eventClass, const QString& eventID);

    // --- application-level menu handlers: true when the command was handled ------------------------------
    bool _FileNew_Action();
    bool _AppleAboutMenu_Action();
    bool _FileOpen_Action();
    bool _FilePageSetup_Action();
    bool _EditPreferences_Action();
    bool _HelpAppMenu_Action();
    bool _HelpHomePageMenu_Action();
    bool _HelpSupportMenu_Action();
    bool _AppleCheckForUpdatesMenu_Action();
    bool _HelpWhatsNewMenu_Action();

    // --- operations ---------------------------------------------------------------------------------------
    void Interface_UpdateWindowsMenu(const QString& title);
    void Prefs_Load();
    // Rewrites the whole preferences file; a failure is reported once and leaves the previous file as it was.
    // While another program of this user saves to the same folder, the save waits for its turn without holding
    // the program up: it is made once the turn comes (prefsSavePending() meanwhile), from the settings then.
    virtual void Prefs_Save();
    bool prefsSavePending() const { return m_prefsSavePending; }
    // For the end of the program: a save still waiting for its turn is made, waiting at most `wait` for it. When
    // the turn does not come (a program holding it is stuck), the user is told that the settings were not
    // written.
    static constexpr std::chrono::milliseconds kQuitTurnWait{30000};
    void finishPendingPrefsSave(std::chrono::milliseconds wait = kQuitTurnWait);
    void Prefs_CreateFolders();
    void Prefs_CopyOldFiles();
    void Interface_initIcons();
    // file: none (an empty QFileInfo) or the document; newDocument: an untitled window (file ignored).
    void Document_Create(const QFileInfo& file, bool newDocument, bool unused, const QString& bookmark);
    QString Interface_GenerateNumberFormat() const;
    void Help_Show();
    bool Document_AlreadyOpened(const QFileInfo& file);
    // The loan window the user works in: the active one, else the one opened last that is still on screen;
    // none when no loan window is on screen.
    QWidget* loanWindowInUse() const;
    void Prefs_CheckForUpdates();
    void Document_SetSize();
    QFileInfo Help_GetManual(const QString&, const QString&, const QString&);
    void Log_Exception(const QString& location, const QString& kind);
    void ShowWhatsNew();
    // Puts an existing file at the top of Recent Documents.
    void Interface_UpdateRecentItemMenu(const QFileInfo& file);
    // The same from a stored location (sandboxed editions only).
    void Interface_UpdateRecentItemMenu(const QString& savedLocation);
    // Gives Recent Documents the files of these stored locations (oldest first) that it shows, and no others.
    void replaceRecentItems(const QStringList& tagsOldestFirst);
    void ShowDialog(QWidget* dialog, QWidget* parent, bool modal);

    // --- menu commands by item name (bound by App_AddMenuHandlers) --------------------------------------
    void AddMenuHandler(const QString& itemName, bool (Main::*handler)());
    bool handleMenuCommand(const QString& itemName) override;
    bool handlesMenuItem(const QString& itemName) const override;
    void enableMenuItems() override;

    // --- replaceable effects -----------------------------------------------------------------------------
    // Starts a version check with the update checker (manual: shows its progress and every outcome).
    std::function<void(bool manual)> startVersionCheck;

    // Shows the one plain message of a caught run-time fault: the text, or the tag and the fault's kind on
    // two lines.
    static void showRuntimeFault(const QString& text);
    static void showRuntimeFault(const char* tag, FaultKind kind);

signals:
    // The settings in memory and on disk went back to a first start's: windows that show settings show these.
    void factorySettingsRestored();

private:
    // The Recent Documents tags to store, oldest first, without hidden or empty entries.
    QStringList recentTagsOldestFirst() const;
    void savePrefs();
    // Takes in what another program saved and writes the file, in this program's turn; none without the turn.
    std::optional<prefs::SaveResult> savePrefsInTurn();
    // Takes in what another program on the same preferences folder wrote to the file since this one read or
    // wrote it, under this program's own changes since then.
    void takeInOtherProgramsSettings();

    std::vector<std::pair<QString, bool (Main::*)()>> m_menuHandlers;
    // Why the start could not read the preferences file that stands in the folder. That file is the user's,
    // not defaults to write over: no save of this run replaces it, and the first one to try says so, once.
    std::optional<QString> m_unreadPrefsReason;
    bool m_unreadPrefsReported = false;
    std::optional<QString> m_prefsSaveFailure; // the write failure last reported, until a save succeeds
    // The preferences folder, or a folder above it, that the start could not make, and why.
    std::optional<prefs::FolderFailure> m_prefsFolderFailure;
    // The preferences file as this program last read or wrote it.
    std::optional<prefs::Snapshot> m_prefsOnDisk;
    // A save waits for its turn, tried again by the timer.
    bool m_prefsSavePending = false;
    QTimer m_prefsSaveRetry;
};

// The application object; null before App_Bootstrap has installed it.
Main* App();

// Creates the application object, gives it the version data, makes the shared menu bar the application's and
// installs the object so that App() returns it. The caller owns the object.
Main* App_Bootstrap();
// Binds the application-level menu items to Main's handlers. Raises RuntimeFault(NilObject) without App().
void App_AddMenuHandlers();
