#include "app/Main.h"
#include "platform/Platform.h"
#include "app/PrefsRecord.h"

#include "app/Interface.h"
#include "documents/DocumentFiles.h"
#include "documents/FileTypes.h"
#include "app/NumberFormat.h"
#include "app/PrefsFile.h"
#include "app/PrefsFolder.h"
#include "app/PrefsUpdateRule.h"
#include "app/RuntimeFault.h"
#include "app/Seams.h"
#include "documents/FileTypes.h"
#include "network/Network.h"
#include "output/RepaymentPrint.h"
#include "texts/Texts.h"
#include "ui/MenuBar.h"
#include "ui/Picture.h"
#include "ui/Pictures.h"
#include "updates/Dlg_About.h"
#include "updates/Dlg_VersionHistory.h"
#include "updates/cVersionChecker.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QIcon>
#include <QThread>
#include <QUrl>

#include <cerrno>

namespace {

Main* s_app = nullptr;

const QString kProductName = product::name();
const QString kMakerName = product::makerName();
const QString kProductId = product::id();

// A page of the maker's web server.
QUrl makerWebPage(const QString& path)
{
    return network::serverUrl(path);
}

} // namespace

Main* App()
{
    return s_app;
}

Main::Main(QObject* parent) : QObject(parent)
{
    // The defaults hold until the preferences are read, and stay when they cannot be: amounts then still show
    // with grouping and two decimals, never as bare integers.
    prefs::applyLoadDefaults(*this);
    OpenedDoc.append(QPointer<Dlg_Loan>());
    WindowMenuItem.append(nullptr);
    WindowPtr.append(QPointer<Dlg_Loan>());
    startVersionCheck = [](bool manual) {
        auto* checker = new cVersionChecker();
        checker->Check(kProductId, kProductName, manual);
    };
    // Another program's save holds the turn for as long as its disk takes to write a small file.
    m_prefsSaveRetry.setSingleShot(true);
    m_prefsSaveRetry.setInterval(100);
    connect(&m_prefsSaveRetry, &QTimer::timeout, this, [this] { savePrefs(); });
}

Main::~Main()
{
    // The menu entries live in the shared menu bar, which outlives the object.
    for (const QPointer<cRecentMenuItem>& entry : std::as_const(RecentMenuItem))
        delete entry.data();
    for (const QPointer<cWindowMenuItem>& entry : std::as_const(WindowMenuItem))
        delete entry.data();
    if (menus::applicationHost() == this)
        menus::setApplicationHost(nullptr);
    if (s_app == this)
        s_app = nullptr;
}

Main* App_Bootstrap()
{
    auto* app = new Main();
    try {
        app->Version = AppVersion::thisRelease();
        QCoreApplication::setApplicationName(kProductName);
        QCoreApplication::setOrganizationName(kMakerName);
        QCoreApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                                    .arg(app->Version.major)
                                                    .arg(app->Version.minor)
                                                    .arg(app->Version.fix));
        menus::setApplicationHost(app);
    } catch (...) {
        delete app;
        throw;
    }
    s_app = app;
    return app;
}

void App_AddMenuHandlers()
{
    struct Binding {
        const char* item;
        bool (Main::*handler)();
    };
    static const Binding kBindings[] = {
        {"FileNew", &Main::_FileNew_Action},
        {"AppleAboutMenu", &Main::_AppleAboutMenu_Action},
        {"FileOpen", &Main::_FileOpen_Action},
        {"FilePageSetup", &Main::_FilePageSetup_Action},
        {"EditPreferences", &Main::_EditPreferences_Action},
        {"HelpAppMenu", &Main::_HelpAppMenu_Action},
        {"HelpHomePageMenu", &Main::_HelpHomePageMenu_Action},
        {"HelpSupportMenu", &Main::_HelpSupportMenu_Action},
        {"AppleCheckForUpdatesMenu", &Main::_AppleCheckForUpdatesMenu_Action},
        {"HelpWhatsNewMenu", &Main::_HelpWhatsNewMenu_Action},
    };
    for (const Binding& b : kBindings) {
        Main* app = App();
        if (!app)
            throw RuntimeFault(FaultKind::NilObject);
        app->AddMenuHandler(QString::fromLatin1(b.item), b.handler);
    }
}

void Main::AddMenuHandler(const QString& itemName, bool (Main::*handler)())
{
    for (auto& entry : m_menuHandlers) {
        if (entry.first == itemName) {
            entry.second = handler;
            return;
        }
    }
    m_menuHandlers.emplace_back(itemName, handler);
}

bool Main::handleMenuCommand(const QString& itemName)
{
    for (const auto& [name, handler] : m_menuHandlers)
        if (name == itemName)
            return (this->*handler)();
    return false;
}

bool Main::handlesMenuItem(const QString& itemName) const
{
    for (const auto& entry : m_menuHandlers)
        if (entry.first == itemName)
            return true;
    return false;
}

void Main::enableMenuItems()
{
    Event_MenuBarSelected();
}

// --- start-up ----------------------------------------------------------------------------------------------

void Main::Event_Opening()
{
    try {
        Startingup = true;
        isSandBoxed = SandBox_IsSandboxed();
        Prefs_CreateFolders();
        Prefs_CopyOldFiles();
        Prefs_AppVersion = App_GetVersionString(Version);
        const QString language = texts::Version::kLanguageCode();
        Status_RTL = language == QLatin1String("AR") || language == QLatin1String("HE");
        QGuiApplication::setLayoutDirection(Status_RTL ? Qt::RightToLeft : Qt::LeftToRight);
        Prefs_NumberFormatStr = QStringLiteral("###,###,##0.00");
        Prefs_ExportDelimiter = QStringLiteral("\t");
        Window_Number = -1;
        menus::WindowMenuUntitled(-1)->setVisible(false);
        menus::AppleAboutMenu()->setText(
            literalMenuText(texts::fill(texts::StandardMenus::kAppleAboutMenu(), {kProductName})));
        menus::HelpAppMenu()->setText(
            literalMenuText(texts::fill(texts::StandardMenus::kHelpAppHelpMenu(), {kProductName})));
        menus::HelpHomePageMenu()->setText(
            literalMenuText(texts::fill(texts::StandardMenus::kHelpHomePageMenu(), {kMakerName})));
        Interface_initIcons();
        Prefs_Load();
        ++LaunchCount;
    } catch (const RuntimeFault& fault) {
        showRuntimeFault(QStringLiteral("[Open] ") + faultKindText(fault.kind));
    }
}

void Main::showRuntimeFault(const QString& text)
{
    Interface_ShowMessage(-1, QString(), text, QString(), texts::kStandardButtons::kOkBtn(), QString(), QString(),
                          false, false, nullptr, false);
}

void Main::showRuntimeFault(const char* tag, FaultKind kind)
{
    // The platform's line end between the tag and the fault's kind.
    showRuntimeFault(QString::fromLatin1(tag) + QString::fromLatin1(prefs::lineEnd()) + faultKindText(kind));
}

// --- preferences -------------------------------------------------------------------------------------------

void Main::Prefs_CreateFolders()
{
    try {
        const QString base = seams::preferencesBaseFolder();
        Folder_Prefs.clear();
        m_prefsFolderFailure.reset();
        if (base.isEmpty())
            throw RuntimeFault(FaultKind::NilObject);
        Folder_Prefs = prefs::createFolders(base, &m_prefsFolderFailure);
        if (Folder_Prefs.isEmpty())
            throw RuntimeFault(FaultKind::NilObject);
    } catch (const RuntimeFault& fault) {
        showRuntimeFault("[Prefs_CreateFolder]", fault.kind);
    }
}

void Main::Prefs_CopyOldFiles()
{
    try {
        if (Folder_Prefs.isEmpty())
            throw RuntimeFault(FaultKind::NilObject);
        const QString base = seams::preferencesBaseFolder();
        if (base.isEmpty())
            throw RuntimeFault(FaultKind::NilObject);
        // An old file that cannot be carried over stays where it is and is tried again at the next start.
        prefs::copyOldFiles(base, Folder_Prefs);
    } catch (const RuntimeFault& fault) {
        showRuntimeFault("[Prefs_CopyOldFile]", fault.kind);
    }
}

void Main::Prefs_Load()
{
    try {
        if (Folder_Prefs.isEmpty())
            throw RuntimeFault(FaultKind::NilObject);
        const prefs::LoadResult result = prefs::load(Folder_Prefs, *this);
        if (result.status == prefs::ReadStatus::Unreadable)
            m_unreadPrefsReason = result.reason;
        m_prefsOnDisk.reset();
        if (result.status == prefs::ReadStatus::Read)
            m_prefsOnDisk = prefs::Snapshot{*this, result.recentTags, result.contents, result.stamp};
        replaceRecentItems(result.recentTags);
        if (prefs::needsVersionRewrite(result)) {
            Prefs_PrinterSettings.clear();
            Prefs_Save();
        }
    } catch (const RuntimeFault& fault) {
        showRuntimeFault("[Prefs_Load]", fault.kind);
    }
}

QStringList Main::recentTagsOldestFirst() const
{
    QStringList tags;
    for (qsizetype i = RecentMenuItem.size() - 1; i >= 0; --i) {
        const cRecentMenuItem* entry = RecentMenuItem.at(i);
        if (!entry || !entry->isVisible())
            continue;
        const QString tag = entry->data().toString();
        if (!tag.isEmpty())
            tags.append(tag);
    }
    return tags;
}

void Main::Prefs_Save()
{
    savePrefs();
}

void Main::savePrefs()
{
    try {
        if (Folder_Prefs.isEmpty())
            throw RuntimeFault(FaultKind::NilObject);
        if (m_unreadPrefsReason) {
            // Once the file is gone (the factory settings restored, or removed by hand) a new one may be
            // written.
            const QFileInfo kept(QDir(Folder_Prefs).filePath(QString::fromLatin1(prefs::kFileName)));
            if (kept.exists() || kept.isSymLink()) {
                m_prefsSavePending = false;
                m_prefsSaveRetry.stop();
                if (!std::exchange(m_unreadPrefsReported, true))
                    Interface_ShowFileNotWritten(kept.filePath(),
                                                 *m_unreadPrefsReason + QStringLiteral("\n\n")
                                                     + texts::GenericErrors::kError_PreferencesNotUsed());
                return;
            }
        }
        std::optional<prefs::SaveResult> result = savePrefsInTurn();
        m_prefsSavePending = !result;
        if (!result) {
            m_prefsSaveRetry.start();
            return;
        }
        m_prefsSaveRetry.stop();
        // Without its folder the file cannot be written: what kept the start from making the folder is what the
        // user has to mend, not the missing folder.
        if (!result->ok && m_prefsFolderFailure && !QFileInfo(Folder_Prefs).isDir()) {
            result->path = m_prefsFolderFailure->path;
            result->error = m_prefsFolderFailure->reason;
        }
        // Settings are saved at many moments (start, every deactivation, quitting): a folder or disk that
        // refuses them is told once, not at each of those moments, until a save succeeds or fails otherwise.
        if (result->ok) {
            m_prefsSaveFailure.reset();
        } else {
            const QString failure = result->path + QLatin1Char('\n') + result->error;
            if (std::exchange(m_prefsSaveFailure, failure) != failure)
                Interface_ShowFileNotWritten(result->path, result->error);
        }
    } catch (const RuntimeFault& fault) {
        showRuntimeFault("[Prefs_Save]", fault.kind);
    }
}

std::optional<prefs::SaveResult> Main::savePrefsInTurn()
{
    // Held while the file is read and written, never while anything is shown.
    const prefs::SaveTurn turn(Folder_Prefs);
    if (turn.busy())
        return std::nullopt;
    takeInOtherProgramsSettings();
    prefs::SaveResult result = prefs::save(Folder_Prefs, *this, recentTagsOldestFirst());
    if (result.ok)
        m_prefsOnDisk = prefs::Snapshot{*this, recentTagsOldestFirst(), result.contents, result.stamp};
    return result;
}

void Main::finishPendingPrefsSave(std::chrono::milliseconds wait)
{
    // No window is left to hold up: the wait can be the window thread's. A program of this user holds the turn
    // only while it saves, so the turn comes unless that program is stuck.
    const QDeadlineTimer deadline(wait);
    while (m_prefsSavePending) {
        savePrefs();
        if (!m_prefsSavePending)
            return;
        if (deadline.hasExpired())
            break;
        QThread::msleep(20);
    }
    if (!m_prefsSavePending)
        return;
    m_prefsSaveRetry.stop();
    m_prefsSavePending = false;
    // Not silently lost: the settings of this run stay unwritten, as after a failed write.
    Interface_ShowFileNotWritten(QDir(Folder_Prefs).filePath(QString::fromLatin1(prefs::kFileName)),
                                 qt_error_string(EWOULDBLOCK));
}

void Main::takeInOtherProgramsSettings()
{
    if (!m_prefsOnDisk)
        return;
    // Unchanged, gone (the factory settings restored), unreadable or no save of another program (emptied, foreign
    // text): nothing to take in, the save writes what this program holds.
    std::optional<prefs::Snapshot> theirs = prefs::otherProgramsSave(Folder_Prefs, *m_prefsOnDisk);
    if (!theirs)
        return;
    const QStringList recent = recentTagsOldestFirst();
    static_cast<PrefsRecord&>(*this) = prefs::merge(m_prefsOnDisk->record, *this, theirs->record);
    const QStringList merged = prefs::mergeRecent(m_prefsOnDisk->recentTags, recent, theirs->recentTags,
                                                  documents::kRecentDocumentsLimit);
    if (merged != recent)
        replaceRecentItems(merged);
    // What stands on disk now is what the next save compares with, also when this one fails: the other's
    // settings, taken in once.
    m_prefsOnDisk = std::move(theirs);
}

void Main::Interface_initIcons()
{
    Prefs_AppIcon = pictures::Icon_App_128x128();
    // The same picture serves as the icon of every window and of the task bar entry.
    if (Prefs_AppIcon && qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::setWindowIcon(Prefs_AppIcon->icon());
}

QString Main::Interface_GenerateNumberFormat() const
{
    return numfmt::generateNumberFormat(Prefs_Numbers_UseThousandsSeparator, Prefs_Numbers_DisplayDecimalPlaces,
                                        Prefs_Numbers_DisplayCurrencySymbol, Prefs_Numbers_CurrencySymbol,
                                        Prefs_Numbers_SymbolPosition);
}

// --- the daily update rule ---------------------------------------------------------------------------------

void Main::Prefs_CheckForUpdates()
{
    const qint64 today = Date_ToNumber(seams::today());
    const prefs::DailyCheck decision =
        prefs::decideDailyCheck(Prefs_CheckForUpdatesAtLaunch, Prefs_LastUpdateCheckDate, today);
    if (decision == prefs::DailyCheck::AlreadyRanToday || decision == prefs::DailyCheck::Off)
        return;

    // Recorded before anything is shown or started, so the rule runs once a day whatever happens next.
    Prefs_LastUpdateCheckDate = today;
    Prefs_Save();

    if (decision == prefs::DailyCheck::Silent) {
        startVersionCheck(false);
        return;
    }
    const int answer = Interface_ShowMessage(
        3, texts::kCheckForUpdates::kSoftwareUpdate(),
        texts::fill(texts::kCheckForUpdates::kCheckforUpdatesatLaunchMessage(), {kProductName}),
        texts::fill(texts::kCheckForUpdates::kCheckforUpdatesatLaunchComment(), {kProductName}),
        texts::kStandardButtons::kActivateBtn(), texts::kStandardButtons::kDeactivateBtn(),
        texts::kCheckForUpdates::kCheckNowBtn(), true, true, nullptr, false);
    if (answer == 1) {
        Prefs_CheckForUpdatesAtLaunch = 1;
        Prefs_Save();
        startVersionCheck(false);
    } else if (answer == 2) {
        startVersionCheck(true);
    } else {
        Prefs_CheckForUpdatesAtLaunch = 0;
        Prefs_Save();
    }
}

// --- application events ------------------------------------------------------------------------------------

void Main::Event_Activated()
{
    menus::refreshEnabling();
}

void Main::Event_DocumentCreated()
{
    Document_Create(QFileInfo(), true, false, QString());
    Prefs_CheckForUpdates();
}

void Main::Event_DocumentOpened(const QFileInfo& file)
{
    Document_Create(file, false, false, QString());
    Prefs_CheckForUpdates();
}

void Main::Event_MenuBarSelected()
{
    try {
        menus::AppleAboutMenu()->setEnabled(true);
        menus::FileNew()->setEnabled(true);
        menus::FileOpen()->setEnabled(true);
        menus::FilePageSetup()->setEnabled(true);
        menus::FileMenuRecentDocuments()->setEnabled(true);
        if (!RecentMenuItem.isEmpty()) {
            cRecentMenuItem* clear = menus::RecentDocumentsClearMenu();
            clear->setVisible(true);
            clear->setEnabled(true);
            menus::RecentDocumentsSeparator()->setVisible(true);
            menus::RecentDocumentNoneMenu()->setVisible(false);
        } else {
            menus::RecentDocumentsClearMenu()->setVisible(false);
            menus::RecentDocumentsSeparator()->setVisible(false);
            menus::RecentDocumentNoneMenu()->setVisible(true);
        }
    } catch (const RuntimeFault& fault) {
        showRuntimeFault(QStringLiteral("[EnableMenuItem] ") + faultKindText(fault.kind));
    }
}

bool Main::Event_AppleEventReceived(const QString& eventClass, const QString& eventID)
{
    if (eventClass == QLatin1String("aevt") && eventID == QLatin1String("rapp") && !Startingup
        && MainWindowCount <= 0)
        Document_Create(QFileInfo(), true, false, QString());
    return false;
}

// --- application-level menu handlers -----------------------------------------------------------------------

bool Main::_FileNew_Action()
{
    Document_Create(QFileInfo(), true, false, QString());
    return false;
}

bool Main::_AppleAboutMenu_Action()
{
    ShowDialog(Dlg_About::ImplicitInstance(), nullptr, false);
    return false;
}

bool Main::_FileOpen_Action()
{
    seams::FileDialogRequest request;
    request.filters = QStringList{FileTypes_LoanDocumentFilter()};
    const QString chosen = seams::fileDialog(request);
    // No file (cancelled) makes Document_Create do nothing.
    Document_Create(chosen.isEmpty() ? QFileInfo() : QFileInfo(chosen), false, false, QString());
    return false;
}

bool Main::_FilePageSetup_Action()
{
    output::editStoredPageSetup();
    return false;
}

bool Main::_EditPreferences_Action()
{
    return false;
}

bool Main::_HelpAppMenu_Action()
{
    Help_Show();
    return true;
}

bool Main::_HelpHomePageMenu_Action()
{
    seams::openUrl(makerWebPage(QStringLiteral("/")));
    return false;
}

bool Main::_HelpSupportMenu_Action()
{
    seams::openUrl(makerWebPage(QStringLiteral("/site/support/dashboard.php")));
    return false;
}

bool Main::_AppleCheckForUpdatesMenu_Action()
{
    startVersionCheck(true);
    return false;
}

bool Main::_HelpWhatsNewMenu_Action()
{
    ShowWhatsNew();
    return true;
}

// --- small operations --------------------------------------------------------------------------------------

void Main::Help_Show()
{
    if (!QCoreApplication::instance())
        return;
    const QString folder = QCoreApplication::applicationDirPath();
    if (folder.isEmpty())
        return;
    // Whether the document is there is the desktop's to tell.
    seams::openUrl(QUrl::fromLocalFile(platform::shippedPath(folder, QStringLiteral("Readme.rtf"))));
}

void Main::ShowWhatsNew()
{
    auto* window = new Dlg_VersionHistory(texts::kStandardButtons::kWhatsNewBtn(), kProductId, QString(),
                                          QStringLiteral("2.9.2"));
    ShowDialog(window, nullptr, false);
}

void Main::Log_Exception(const QString&, const QString&)
{
}

QFileInfo Main::Help_GetManual(const QString&, const QString&, const QString&)
{
    return QFileInfo();
}

void Main::ShowDialog(QWidget* dialog, QWidget* parent, bool modal)
{
    Interface_ShowDialog(dialog, parent, modal,
                         [this](const QString& location, const QString& kind) { Log_Exception(location, kind); });
}
