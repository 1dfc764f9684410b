// Construction, control and menu-item accessors, menu binding and window events of the loan window.

#include "ui/Dlg_Loan.h"

#include "app/HandlerFaults.h"
#include "app/RuntimeFault.h"
#include "ui/Canvas.h"
#include "ui/EventHub.h"
#include "ui/LayoutBuilder.h"
#include "ui/MenuBar.h"
#include "ui/ProgressWheel.h"
#include "ui/SeparatorLine.h"
#include "ui/SharedHandlers.h"
#include "ui/Toolbar_Main.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTableView>
#include <QWindowStateChangeEvent>

// Plain construction opens the window at once.
Dlg_Loan::Dlg_Loan(QWidget* parent)
    : Dlg_Loan(Construction::Open, parent)
{
}

Dlg_Loan::Dlg_Loan(Construction construction, QWidget* parent)
    : QMainWindow(parent)
{
    // An accepted close deletes the window, so nothing should keep using it after closeEvent
    // accepts.
    setAttribute(Qt::WA_DeleteOnClose);
    // The hub is created first because open() and the destructor both go through it.
    m_events = new layout::EventHub(this);
    Layout();
    CreateControls();
    layout::fitWindow(this);
    AddMenuHandlers(this);
    // Any other Construction value leaves open() to the caller, for work that must come between
    // building the window and its Opening event.
    if (construction == Construction::Open)
        open();
}

void Dlg_Loan::open()
{
    // Repeated calls do nothing, so the Opening handlers run at most once.
    if (m_opened)
        return;
    m_opened = true;
    // Opening runs once the window is built and before it is first shown: the controls first, then the
    // window.
    m_events->runOpening();
    guarded("Opening", [this] { Event_Opening(); });
}

Dlg_Loan::~Dlg_Loan()
{
    // The controls go after this object's own part; no handler may run on the half-destroyed window.
    m_events->shutDown();
}

// Window events come from the event loop: a fault in their handlers is shown to the user, never thrown on.
template <class F> bool Dlg_Loan::guarded(const char* where, F&& f)
{
    // The fault is reported under a name such as "Dlg_Loan.Event_Opening". The answer of
    // faults::run is passed on, and closeEvent reads false as a failed handler.
    return faults::run(QStringLiteral("Dlg_Loan.Event_") + QLatin1String(where), std::forward<F>(f));
}

// Title

namespace {
// Where Qt puts the changed mark; a pair of them stands for one as typed.
const QString kChangedMarkPlace = QStringLiteral("[*]");
} // namespace

void Dlg_Loan::setDocumentTitle(const QString& title)
{
    QString shown = title;
    // Qt shows "[*]" as the changed mark and "[*][*]" as a literal "[*]". Doubling keeps the text
    // as given: "Loan [*]" becomes "Loan [*][*][*]", with the final placeholder for the mark.
    shown.replace(kChangedMarkPlace, kChangedMarkPlace + kChangedMarkPlace);
    setWindowTitle(shown + kChangedMarkPlace);
}

QString Dlg_Loan::documentTitle() const
{
    QString title = windowTitle();
    // Undoes setDocumentTitle: first the trailing placeholder is dropped, then each doubled pair
    // becomes one literal "[*]" again.
    if (title.endsWith(kChangedMarkPlace))
        title.chop(kChangedMarkPlace.size());
    return title.replace(kChangedMarkPlace + kChangedMarkPlace, kChangedMarkPlace);
}

// Control accessors

Toolbar_Main* Dlg_Loan::ToolbarMain() const
{
    // Each accessor finds its control by object name, so every string here must match the name the
    // control was given when it was made.
    return layout::control<Toolbar_Main>(this, QStringLiteral("ToolbarMain"));
}
QLineEdit* Dlg_Loan::ImportePrestadoField() const
{
    return layout::control<QLineEdit>(this, QStringLiteral("ImportePrestadoField"));
}
QLineEdit* Dlg_Loan::AnosField() const
{
    return layout::control<QLineEdit>(this, QStringLiteral("AnosField"));
}
QComboBox* Dlg_Loan::Popup_Period() const
{
    return layout::control<QComboBox>(this, QStringLiteral("Popup_Period"));
}
QLineEdit* Dlg_Loan::InteresField() const
{
    return layout::control<QLineEdit>(this, QStringLiteral("InteresField"));
}
QComboBox* Dlg_Loan::Popup_InterestType() const
{
    return layout::control<QComboBox>(this, QStringLiteral("Popup_InterestType"));
}
QComboBox* Dlg_Loan::Popup_Compounding() const
{
    return layout::control<QComboBox>(this, QStringLiteral("Popup_Compounding"));
}
QLineEdit* Dlg_Loan::ED_StartDay() const
{
    return layout::control<QLineEdit>(this, QStringLiteral("ED_StartDay"));
}
QComboBox* Dlg_Loan::Popup_StartMonth() const
{
    return layout::control<QComboBox>(this, QStringLiteral("Popup_StartMonth"));
}
QLineEdit* Dlg_Loan::ED_StartYear() const
{
    return layout::control<QLineEdit>(this, QStringLiteral("ED_StartYear"));
}
QComboBox* Dlg_Loan::Popup_StartOrEnd() const
{
    return layout::control<QComboBox>(this, QStringLiteral("Popup_StartOrEnd"));
}
QLineEdit* Dlg_Loan::ImportePlazoField() const
{
    return layout::control<QLineEdit>(this, QStringLiteral("ImportePlazoField"));
}
QTableView* Dlg_Loan::LB_Results() const
{
    return layout::control<QTableView>(this, QStringLiteral("LB_Results"));
}
QTableView* Dlg_Loan::LB_Payments() const
{
    return layout::control<QTableView>(this, QStringLiteral("LB_Payments"));
}
QLabel* Dlg_Loan::StaticText1() const
{
    return layout::control<QLabel>(this, QStringLiteral("StaticText1"));
}
QLabel* Dlg_Loan::StaticText2() const
{
    return layout::control<QLabel>(this, QStringLiteral("StaticText2"));
}
QLabel* Dlg_Loan::StaticText3() const
{
    return layout::control<QLabel>(this, QStringLiteral("StaticText3"));
}
QLabel* Dlg_Loan::StaticText4() const
{
    return layout::control<QLabel>(this, QStringLiteral("StaticText4"));
}
QLabel* Dlg_Loan::StaticText6() const
{
    return layout::control<QLabel>(this, QStringLiteral("StaticText6"));
}
QLabel* Dlg_Loan::StaticText12() const
{
    return layout::control<QLabel>(this, QStringLiteral("StaticText12"));
}
QLabel* Dlg_Loan::StaticText13() const
{
    return layout::control<QLabel>(this, QStringLiteral("StaticText13"));
}
QLabel* Dlg_Loan::StaticText11() const
{
    return layout::control<QLabel>(this, QStringLiteral("StaticText11"));
}
QLabel* Dlg_Loan::StaticText15() const
{
    return layout::control<QLabel>(this, QStringLiteral("StaticText15"));
}
ProgressWheel* Dlg_Loan::ProgressWheel1() const
{
    return layout::control<ProgressWheel>(this, QStringLiteral("ProgressWheel1"));
}
SeparatorLine* Dlg_Loan::Separator1() const
{
    return layout::control<SeparatorLine>(this, QStringLiteral("Separator1"));
}
QLabel* Dlg_Loan::ST_Status() const
{
    return layout::control<QLabel>(this, QStringLiteral("ST_Status"));
}
Canvas* Dlg_Loan::CV_Status() const
{
    return layout::control<Canvas>(this, QStringLiteral("CV_Status"));
}
SeparatorLine* Dlg_Loan::ToolbarSeparator() const
{
    return layout::control<SeparatorLine>(this, QStringLiteral("ToolbarSeparator"));
}

// Control event handlers that share one body

bool Dlg_Loan::ImportePrestadoField_KeyDown(QLineEdit* f, const QString& key)
{
    // The four number fields share one KeyDown, FocusReceived and Opening body.
    return NumberField_KeyDown(f, key);
}
bool Dlg_Loan::AnosField_KeyDown(QLineEdit* f, const QString& key)
{
    return NumberField_KeyDown(f, key);
}
bool Dlg_Loan::InteresField_KeyDown(QLineEdit* f, const QString& key)
{
    return NumberField_KeyDown(f, key);
}
bool Dlg_Loan::ImportePlazoField_KeyDown(QLineEdit* f, const QString& key)
{
    return NumberField_KeyDown(f, key);
}
void Dlg_Loan::ImportePrestadoField_FocusReceived(QLineEdit* f)
{
    NumberField_FocusReceived(f);
}
void Dlg_Loan::AnosField_FocusReceived(QLineEdit* f)
{
    NumberField_FocusReceived(f);
}
void Dlg_Loan::InteresField_FocusReceived(QLineEdit* f)
{
    NumberField_FocusReceived(f);
}
void Dlg_Loan::ImportePlazoField_FocusReceived(QLineEdit* f)
{
    NumberField_FocusReceived(f);
}
void Dlg_Loan::ImportePrestadoField_Opening(QLineEdit* f)
{
    shared::ignoreEvent(this, f);
}
void Dlg_Loan::AnosField_Opening(QLineEdit* f)
{
    shared::ignoreEvent(this, f);
}
void Dlg_Loan::InteresField_Opening(QLineEdit* f)
{
    shared::ignoreEvent(this, f);
}
void Dlg_Loan::ImportePlazoField_Opening(QLineEdit* f)
{
    shared::ignoreEvent(this, f);
}
void Dlg_Loan::ImportePrestadoField_FocusLost(QLineEdit* f)
{
    // FocusLost is routed to the shared number-field body for these three fields.
    NumberField_FocusLost(f);
}
void Dlg_Loan::AnosField_FocusLost(QLineEdit* f)
{
    NumberField_FocusLost(f);
}
void Dlg_Loan::InteresField_FocusLost(QLineEdit* f)
{
    NumberField_FocusLost(f);
}
bool Dlg_Loan::ImportePrestadoField_MouseDown(QLineEdit* f, qint64 x, qint64 y)
{
    // All six text fields, the two date fields included, share one MouseDown body.
    return EntryField_MouseDown(f, x, y);
}
bool Dlg_Loan::AnosField_MouseDown(QLineEdit* f, qint64 x, qint64 y)
{
    return EntryField_MouseDown(f, x, y);
}
bool Dlg_Loan::InteresField_MouseDown(QLineEdit* f, qint64 x, qint64 y)
{
    return EntryField_MouseDown(f, x, y);
}
bool Dlg_Loan::ED_StartDay_MouseDown(QLineEdit* f, qint64 x, qint64 y)
{
    return EntryField_MouseDown(f, x, y);
}
bool Dlg_Loan::ED_StartYear_MouseDown(QLineEdit* f, qint64 x, qint64 y)
{
    return EntryField_MouseDown(f, x, y);
}
bool Dlg_Loan::ImportePlazoField_MouseDown(QLineEdit* f, qint64 x, qint64 y)
{
    return EntryField_MouseDown(f, x, y);
}
bool Dlg_Loan::ED_StartDay_KeyDown(QLineEdit* f, const QString& key)
{
    // The day and year fields share the date-field bodies for keys and focus.
    return DateField_KeyDown(f, key);
}
bool Dlg_Loan::ED_StartYear_KeyDown(QLineEdit* f, const QString& key)
{
    return DateField_KeyDown(f, key);
}
void Dlg_Loan::ED_StartDay_FocusReceived(QLineEdit* f)
{
    DateField_FocusReceived(f);
}
void Dlg_Loan::ED_StartYear_FocusReceived(QLineEdit* f)
{
    DateField_FocusReceived(f);
}
void Dlg_Loan::ED_StartDay_FocusLost(QLineEdit* f)
{
    DateField_FocusLost(f);
}
void Dlg_Loan::ED_StartYear_FocusLost(QLineEdit* f)
{
    DateField_FocusLost(f);
}

// Menu-item accessors

QMenuBar* Dlg_Loan::windowMenuBar() const
{
#ifdef Q_OS_MACOS
    // On macOS the menu items are looked up in the one global bar from MenuBar_Shared; elsewhere
    // in the window's own menu widget, which qobject_cast turns into null if it is not a QMenuBar.
    return MenuBar_Shared().globalBar();
#else
    return qobject_cast<QMenuBar*>(menuWidget());
#endif
}

// Each accessor looks up a menu item by its own name in windowMenuBar() and returns it as the
// given type.
#define VIMBREL_MENU_ACCESSOR(Type, Name)                                                                    \
    Type* Dlg_Loan::Name()                                                                                   \
    {                                                                                                        \
        return menus::lookupAs<Type>(windowMenuBar(), QStringLiteral(#Name));                                \
    }

VIMBREL_MENU_ACCESSOR(MenuItem, HelpMenu)
VIMBREL_MENU_ACCESSOR(ApplicationMenuItem, AppleCheckForUpdatesMenu)
VIMBREL_MENU_ACCESSOR(ApplicationMenuItem, AppleAboutMenu)
VIMBREL_MENU_ACCESSOR(MenuItem, UntitledMenu0)
VIMBREL_MENU_ACCESSOR(MenuItem, HelpSupportMenu)
VIMBREL_MENU_ACCESSOR(MenuItem, HelpHomePageMenu)
VIMBREL_MENU_ACCESSOR(MenuItem, UntitledMenu1)
VIMBREL_MENU_ACCESSOR(MenuItem, HelpWhatsNewMenu)
VIMBREL_MENU_ACCESSOR(MenuItem, HelpAppMenu)
VIMBREL_MENU_ACCESSOR(MenuItem, WindowMenu)
VIMBREL_MENU_ACCESSOR(MenuItem, ComputeMenu)
VIMBREL_MENU_ACCESSOR(MenuItem, ComputeCompute)
VIMBREL_MENU_ACCESSOR(MenuItem, EditMenu)
VIMBREL_MENU_ACCESSOR(MenuItem, EditPreferences)
VIMBREL_MENU_ACCESSOR(MenuItem, UntitledMenu2)
VIMBREL_MENU_ACCESSOR(MenuItem, EditSelectAllMenu)
VIMBREL_MENU_ACCESSOR(MenuItem, UntitledMenu3)
VIMBREL_MENU_ACCESSOR(MenuItem, EditClear)
VIMBREL_MENU_ACCESSOR(MenuItem, EditPaste)
VIMBREL_MENU_ACCESSOR(MenuItem, EditCopy)
VIMBREL_MENU_ACCESSOR(MenuItem, EditCut)
VIMBREL_MENU_ACCESSOR(MenuItem, UntitledMenu4)
VIMBREL_MENU_ACCESSOR(MenuItem, EditUndo)
VIMBREL_MENU_ACCESSOR(MenuItem, FileMenu)
VIMBREL_MENU_ACCESSOR(QuitMenuItem, FileQuit)
VIMBREL_MENU_ACCESSOR(MenuItem, UntitledMenu5)
VIMBREL_MENU_ACCESSOR(MenuItem, FilePrint)
VIMBREL_MENU_ACCESSOR(MenuItem, FilePageSetup)
VIMBREL_MENU_ACCESSOR(MenuItem, UntitledMenu6)
VIMBREL_MENU_ACCESSOR(MenuItem, kFileMenukExportMenu)
VIMBREL_MENU_ACCESSOR(MenuItem, FileExportAsHTML)
VIMBREL_MENU_ACCESSOR(MenuItem, FileExportAsExcelSheet)
VIMBREL_MENU_ACCESSOR(MenuItem, FileExportAsText)
VIMBREL_MENU_ACCESSOR(MenuItem, UntitledMenu7)
VIMBREL_MENU_ACCESSOR(MenuItem, FileMenuRecentDocuments)
VIMBREL_MENU_ACCESSOR(cRecentMenuItem, RecentDocumentsClearMenu)
VIMBREL_MENU_ACCESSOR(MenuItem, RecentDocumentsSeparator)
VIMBREL_MENU_ACCESSOR(MenuItem, RecentDocumentNoneMenu)
VIMBREL_MENU_ACCESSOR(MenuItem, UntitledMenu8)
VIMBREL_MENU_ACCESSOR(MenuItem, FileSaveas)
VIMBREL_MENU_ACCESSOR(MenuItem, FileSave)
VIMBREL_MENU_ACCESSOR(MenuItem, FileClose)
VIMBREL_MENU_ACCESSOR(MenuItem, FileOpen)
VIMBREL_MENU_ACCESSOR(MenuItem, FileNew)

#undef VIMBREL_MENU_ACCESSOR

cWindowMenuItem* Dlg_Loan::WindowMenuUntitled(qint64 index)
{
    // Unlike the named items, this one takes an index that is passed on to lookupAs.
    return menus::lookupAs<cWindowMenuItem>(windowMenuBar(), QStringLiteral("WindowMenuUntitled"), index);
}

// Menu binding

void Dlg_Loan::AddMenuHandlers(QObject* window)
{
    auto* loan = qobject_cast<Dlg_Loan*>(window);
    // The constructor passes this, so the cast succeeds there; any other object makes it throw.
    if (!loan)
        throw RuntimeFault(FaultKind::IllegalCast);
    // Assignment replaces the whole table, so a second call does not add entries twice. Items not
    // listed here are not handled by this window.
    loan->m_menuHandlers = {
        {QStringLiteral("EditClear"), &Dlg_Loan::_EditClear_Action},
        {QStringLiteral("EditSelectAllMenu"), &Dlg_Loan::_EditSelectAllMenu_Action},
        {QStringLiteral("FileSave"), &Dlg_Loan::_FileSave_Action},
        {QStringLiteral("FileSaveas"), &Dlg_Loan::_FileSaveas_Action},
        {QStringLiteral("FileClose"), &Dlg_Loan::_FileClose_Action},
        {QStringLiteral("ComputeCompute"), &Dlg_Loan::_ComputeCompute_Action},
        {QStringLiteral("FileExportAsText"), &Dlg_Loan::_FileExportAsText_Action},
        {QStringLiteral("FileExportAsExcelSheet"), &Dlg_Loan::_FileExportAsExcelSheet_Action},
        {QStringLiteral("FilePrint"), &Dlg_Loan::_FilePrint_Action},
        {QStringLiteral("EditPreferences"), &Dlg_Loan::_EditPreferences_Action},
        {QStringLiteral("FileExportAsHTML"), &Dlg_Loan::_FileExportAsHTML_Action},
    };
}

bool Dlg_Loan::handleMenuCommand(const QString& itemName)
{
    const auto it = m_menuHandlers.constFind(itemName);
    if (it == m_menuHandlers.constEnd())
        return false;
    // Names missing from the table answer false; otherwise the answer is whatever the bound member
    // function returns, called on this window.
    return (this->**it)();
}

void Dlg_Loan::enableMenuItems()
{
    // The handler is called directly, not through guarded, so whatever it throws reaches the
    // caller.
    Event_MenuBarSelected();
}

bool Dlg_Loan::_EditSelectAllMenu_Action()
{
    return shared::selectAll(this);
}

bool Dlg_Loan::IsEventImplemented(const QString& eventName) const
{
    // Built once on first call; the comparison is case-sensitive and matches whole names only.
    static const QStringList handled{
        QStringLiteral("Layout"),        QStringLiteral("CreateControls"), QStringLiteral("AddMenuHandlers"),
        QStringLiteral("CancelClosing"), QStringLiteral("Moved"),          QStringLiteral("Activated"),
        QStringLiteral("Deactivated"),   QStringLiteral("Closing"),        QStringLiteral("MenuBarSelected"),
        QStringLiteral("Opening"),       QStringLiteral("Maximized"),      QStringLiteral("Restored")};
    return handled.contains(eventName);
}

// Window events

void Dlg_Loan::changeEvent(QEvent* event)
{
    // The base class runs first, so Qt's own handling of the change is done before the handlers
    // see it.
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) {
        // Read after the change, the active state tells whether the window gained or lost
        // activation.
        if (isActiveWindow())
            guarded("Activated", [this] { Event_Activated(); });
        else
            guarded("Deactivated", [this] { Event_Deactivated(); });
    } else if (event->type() == QEvent::WindowStateChange) {
        const Qt::WindowStates before = static_cast<QWindowStateChangeEvent*>(event)->oldState();
        const Qt::WindowStates now = windowState();
        // Entering maximized wins over the Restored test: going from minimized straight to
        // maximized gives Maximized only. Leaving maximized or minimized for a state with neither
        // bit, such as normal, gives Restored.
        if ((now & Qt::WindowMaximized) && !(before & Qt::WindowMaximized))
            guarded("Maximized", [this] { Event_Maximized(); });
        else if ((before & (Qt::WindowMaximized | Qt::WindowMinimized)) &&
                 !(now & (Qt::WindowMaximized | Qt::WindowMinimized)))
            guarded("Restored", [this] { Event_Restored(); });
    }
}

void Dlg_Loan::closeEvent(QCloseEvent* event)
{
    bool keepOpen = false;
    // A closing question that failed has not let the window go: it stays open with whatever it holds.
    if (!guarded("CancelClosing", [&] { keepOpen = Event_CancelClosing(QuitMenuItem::quitting()); }))
        keepOpen = true;
    if (keepOpen) {
        // An ignored close leaves the window open and undeleted.
        event->ignore();
        return;
    }
    // Closing runs only for an accepted close, and a fault in it does not stop the close.
    guarded("Closing", [this] { Event_Closing(); });
    event->accept();
}

void Dlg_Loan::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    // Moves while hidden, such as initial placement before the first show, do not raise Moved.
    if (isVisible())
        guarded("Moved", [this] { Event_Moved(); });
}
