#pragma once
// The loan document window. Every open loan document is one Dlg_Loan, built hidden from its layout tables
// (Dlg_Loan_Layout.cpp) under the shared menu bar, with the main toolbar. Its behaviour is spread over
// several files of this one class: construction, accessors and window events here; the handlers and
// operations of the loan computation, the documents and the output in their own files.
//
// Widgets: text fields QLineEdit, popup menus QComboBox, the summary and schedule lists QTableView (each
// starts with an empty QStandardItemModel of its column count; a model of its own may replace it), labels
// QLabel, the status icon Canvas, the busy indicator ProgressWheel, rules SeparatorLine, the toolbar
// Toolbar_Main.

#include "ui/MenuHandlerHost.h"
#include "ui/MenuItem.h"

#include <QDate>
#include <QHash>
#include <QMainWindow>
#include <QString>

class Canvas;
class ProgressWheel;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPainter;
class QTableView;
class SeparatorLine;
class ToolbarItem;
class Toolbar_Main;
namespace layout {
class EventHub;
}
namespace loan {
struct ScheduleInputs;
}

class Dlg_Loan : public QMainWindow, public MenuHandlerHost {
    Q_OBJECT
public:
    explicit Dlg_Loan(QWidget* parent = nullptr);
    ~Dlg_Loan() override;

    // The class itself, for whoever creates loan windows or tests an object for being one.
    static const QMetaObject* ClassRecord() { return &staticMetaObject; }

    // Fields
    qint64 FullHeight = 0;     // height when the window opened; ShowList(true) goes back to it
    qint64 WindowNumber = 0;   // number of its Window-menu entry
    QString LoanFile;          // path of the document's file; empty until opened from or saved to one
    qint64 Compounding = 0;    // compounding periods per year; 365 is continuous
    qint64 TermsYear = 0;      // payments per year
    qint64 DocumentNumber = 0; // index in the application's list of open documents
    bool Prefs_WindowMaximized = false;
    bool Status_Saving_Document = false;
    QString SandBox_BookMark;

    // Construction
    virtual void Layout();
    virtual void CreateControls();
    virtual void _CreateControls0();

    // Control accessors: the control of that name, looked up on every call (RuntimeFault when it is missing
    // or of another class).
    Toolbar_Main* ToolbarMain() const;
    QLineEdit* ImportePrestadoField() const;
    QLineEdit* AnosField() const;
    QComboBox* Popup_Period() const;
    QLineEdit* InteresField() const;
    QComboBox* Popup_InterestType() const;
    QComboBox* Popup_Compounding() const;
    QLineEdit* ED_StartDay() const;
    QComboBox* Popup_StartMonth() const;
    QLineEdit* ED_StartYear() const;
    QComboBox* Popup_StartOrEnd() const;
    QLineEdit* ImportePlazoField() const;
    QTableView* LB_Results() const;
    QTableView* LB_Payments() const;
    QLabel* StaticText1() const;
    QLabel* StaticText2() const;
    QLabel* StaticText3() const;
    QLabel* StaticText4() const;
    QLabel* StaticText6() const;
    QLabel* StaticText12() const;
    QLabel* StaticText13() const;
    QLabel* StaticText11() const;
    QLabel* StaticText15() const;
    ProgressWheel* ProgressWheel1() const;
    SeparatorLine* Separator1() const;
    QLabel* ST_Status() const;
    Canvas* CV_Status() const;
    SeparatorLine* ToolbarSeparator() const;

    // Control event handlers (bound by name in Dlg_Loan_Layout.cpp). The four number fields share one key,
    // one focus-received and one opening body; amount, term and rate share one focus-lost body; the six
    // entry fields share one mouse-down body; the two date fields share their key and focus bodies.
    virtual void ToolbarMain_Pressed(Toolbar_Main* toolbar, ToolbarItem* item);
    virtual void ToolbarMain_Opening(Toolbar_Main* toolbar);
    virtual bool ImportePrestadoField_KeyDown(QLineEdit* field, const QString& key);
    virtual void ImportePrestadoField_FocusReceived(QLineEdit* field);
    virtual void ImportePrestadoField_Opening(QLineEdit* field);
    virtual void ImportePrestadoField_FocusLost(QLineEdit* field);
    virtual bool ImportePrestadoField_MouseDown(QLineEdit* field, qint64 x, qint64 y);
    virtual bool AnosField_KeyDown(QLineEdit* field, const QString& key);
    virtual void AnosField_FocusReceived(QLineEdit* field);
    virtual void AnosField_Opening(QLineEdit* field);
    virtual void AnosField_FocusLost(QLineEdit* field);
    virtual bool AnosField_MouseDown(QLineEdit* field, qint64 x, qint64 y);
    virtual void Popup_Period_Opening(QComboBox* popup);
    virtual void Popup_Period_SelectionChanged(QComboBox* popup, int row);
    virtual void InteresField_FocusLost(QLineEdit* field);
    virtual void InteresField_FocusReceived(QLineEdit* field);
    virtual bool InteresField_KeyDown(QLineEdit* field, const QString& key);
    virtual void InteresField_Opening(QLineEdit* field);
    virtual bool InteresField_MouseDown(QLineEdit* field, qint64 x, qint64 y);
    virtual void Popup_InterestType_Opening(QComboBox* popup);
    virtual void Popup_InterestType_SelectionChanged(QComboBox* popup, int row);
    virtual void Popup_Compounding_Opening(QComboBox* popup);
    virtual void Popup_Compounding_SelectionChanged(QComboBox* popup, int row);
    virtual bool ED_StartDay_KeyDown(QLineEdit* field, const QString& key);
    virtual void ED_StartDay_FocusReceived(QLineEdit* field);
    virtual void ED_StartDay_FocusLost(QLineEdit* field);
    virtual bool ED_StartDay_MouseDown(QLineEdit* field, qint64 x, qint64 y);
    virtual void Popup_StartMonth_Opening(QComboBox* popup);
    virtual void Popup_StartMonth_SelectionChanged(QComboBox* popup, int row);
    virtual bool ED_StartYear_KeyDown(QLineEdit* field, const QString& key);
    virtual void ED_StartYear_FocusReceived(QLineEdit* field);
    virtual void ED_StartYear_FocusLost(QLineEdit* field);
    virtual bool ED_StartYear_MouseDown(QLineEdit* field, qint64 x, qint64 y);
    virtual void Popup_StartOrEnd_Opening(QComboBox* popup);
    virtual void Popup_StartOrEnd_SelectionChanged(QComboBox* popup, int row);
    virtual void ImportePlazoField_FocusReceived(QLineEdit* field);
    virtual bool ImportePlazoField_KeyDown(QLineEdit* field, const QString& key);
    virtual void ImportePlazoField_Opening(QLineEdit* field);
    virtual void ImportePlazoField_FocusLost(QLineEdit* field);
    virtual bool ImportePlazoField_MouseDown(QLineEdit* field, qint64 x, qint64 y);
    virtual void LB_Results_Opening(QTableView* list);
    virtual bool LB_Payments_RowComparison(QTableView* list, qint64 row1, qint64 row2, qint64 column,
                                           qint64& result);
    virtual bool LB_Payments_PaintCellText(QTableView* list, QPainter& g, qint64 row, qint64 column, qint64 x,
                                           qint64 y);
    virtual bool LB_Payments_PaintCellBackground(QTableView* list, QPainter& g, qint64 row, qint64 column);
    virtual void LB_Payments_Opening(QTableView* list);
    virtual void StaticText4_Opening(QLabel* label);

    // Menu-item accessors: the item of that name in this window's menu bar, searched on every call
    // (RuntimeFault when the window has no menu bar).
    virtual MenuItem* HelpMenu();
    virtual ApplicationMenuItem* AppleCheckForUpdatesMenu();
    virtual ApplicationMenuItem* AppleAboutMenu();
    virtual MenuItem* UntitledMenu0();
    virtual MenuItem* HelpSupportMenu();
    virtual MenuItem* HelpHomePageMenu();
    virtual MenuItem* UntitledMenu1();
    virtual MenuItem* HelpWhatsNewMenu();
    virtual MenuItem* HelpAppMenu();
    virtual MenuItem* WindowMenu();
    virtual cWindowMenuItem* WindowMenuUntitled(qint64 index);
    virtual MenuItem* ComputeMenu();
    virtual MenuItem* ComputeCompute();
    virtual MenuItem* EditMenu();
    virtual MenuItem* EditPreferences();
    virtual MenuItem* UntitledMenu2();
    virtual MenuItem* EditSelectAllMenu();
    virtual MenuItem* UntitledMenu3();
    virtual MenuItem* EditClear();
    virtual MenuItem* EditPaste();
    virtual MenuItem* EditCopy();
    virtual MenuItem* EditCut();
    virtual MenuItem* UntitledMenu4();
    virtual MenuItem* EditUndo();
    virtual MenuItem* FileMenu();
    virtual QuitMenuItem* FileQuit();
    virtual MenuItem* UntitledMenu5();
    virtual MenuItem* FilePrint();
    virtual MenuItem* FilePageSetup();
    virtual MenuItem* UntitledMenu6();
    virtual MenuItem* kFileMenukExportMenu();
    virtual MenuItem* FileExportAsHTML();
    virtual MenuItem* FileExportAsExcelSheet();
    virtual MenuItem* FileExportAsText();
    virtual MenuItem* UntitledMenu7();
    virtual MenuItem* FileMenuRecentDocuments();
    virtual cRecentMenuItem* RecentDocumentsClearMenu();
    virtual MenuItem* RecentDocumentsSeparator();
    virtual MenuItem* RecentDocumentNoneMenu();
    virtual MenuItem* UntitledMenu8();
    virtual MenuItem* FileSaveas();
    virtual MenuItem* FileSave();
    virtual MenuItem* FileClose();
    virtual MenuItem* FileOpen();
    virtual MenuItem* FileNew();

    // The document's title. The title bar shows it with the desktop's changed mark while the window holds
    // unsaved changes (setWindowModified); documentTitle() gives it back without the mark's placeholder, for
    // the Window menu, suggested file names and what is printed or exported.
    void setDocumentTitle(const QString& title);
    QString documentTitle() const;

    // Binds this window's menu actions to their items' names; the argument must be a loan window.
    virtual void AddMenuHandlers(QObject* window);

    // Window events
    virtual bool Event_CancelClosing(bool appQuitting); // true keeps the window open
    virtual void Event_Moved();
    virtual void Event_Activated();
    virtual void Event_Deactivated();
    virtual void Event_Closing();
    virtual void Event_MenuBarSelected();
    virtual void Event_Opening();
    virtual void Event_Maximized();
    virtual void Event_Restored();

    // Menu actions: true ends the command, false lets the application see it too.
    virtual bool _EditClear_Action();
    virtual bool _EditSelectAllMenu_Action();
    virtual bool _FileSave_Action();
    virtual bool _FileSaveas_Action();
    virtual bool _FileClose_Action();
    virtual bool _ComputeCompute_Action();
    virtual bool _FileExportAsText_Action();
    virtual bool _FileExportAsExcelSheet_Action();
    virtual bool _FilePrint_Action();
    virtual bool _EditPreferences_Action();
    virtual bool _FileExportAsHTML_Action();

    // Whether this class handles the window event of that name.
    bool IsEventImplemented(const QString& eventName) const;

    // Own operations
    virtual void Interface_ResetAll();
    virtual void Compute(bool silent);
    virtual void ShowList(bool show);
    virtual void Export_Text();
    virtual void Export_Excel();
    virtual void SaveLoanFile();
    virtual void OpenLoanFile();
    virtual void Repayment_AddToList(const QDate& date, double principal, double interest, double repayment,
                                     double balance);
    virtual void Repayment_PrintList();
    virtual void Repayment_GenerateList(double payment, qint64 payments, const QDate& start, double amount,
                                        double periodicRate);
    virtual qint64 Loan_getTerms(double amount, double periodicRate, double payment, qint64 timing);
    virtual void Interface_ShowStatus(const QString& text, bool error);
    virtual void Export_HTML();
    // The loan as the amount, years and rate fields and the frequency and interest-type popups show it now.
    loan::ScheduleInputs shownLoan() const;

    // MenuHandlerHost
    bool handleMenuCommand(const QString& itemName) override;
    void enableMenuItems() override;

    // The window's event hub (list-box callbacks for the lists' models and painting).
    layout::EventHub* events() const { return m_events; }
    // The menu bar the window's menu-item accessors search.
    QMenuBar* windowMenuBar() const;

protected:
    // A class derived from this one may build the window without opening it and call open() at the end of its
    // own constructor, so that its overrides of the Opening handlers are the ones that run.
    enum class Construction { Open, BuildOnly };
    explicit Dlg_Loan(Construction construction, QWidget* parent = nullptr);
    // Runs the Opening handlers of the controls, then the window's; once.
    void open();

    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    QMenu* createPopupMenu() override { return nullptr; }

private:
    virtual double Loan_GetTerm(double amount, double periodicRate, qint64 payments, qint64 timing);

    // Bodies shared by several handlers.
    bool NumberField_KeyDown(QLineEdit* field, const QString& key);
    void NumberField_FocusReceived(QLineEdit* field);
    void NumberField_FocusLost(QLineEdit* field);
    // Puts a text into a number field; the field keeps it should the user's next text be refused.
    void NumberField_SetText(QLineEdit* field, const QString& text);
    bool EntryField_MouseDown(QLineEdit* field, qint64 x, qint64 y);
    bool DateField_KeyDown(QLineEdit* field, const QString& key);
    void DateField_FocusReceived(QLineEdit* field);
    void DateField_FocusLost(QLineEdit* field);
    // Marks the window changed for edits made without a key, and keeps each number field's last text set by the
    // program (a document's value).
    void EntryFields_WatchEdits();

    // Runs a window event's handler; false when it failed (the fault has been reported).
    template <class F> bool guarded(const char* where, F&& f);

    layout::EventHub* m_events = nullptr;
    bool m_opened = false;
    QWidget* m_content = nullptr;
    QHash<QString, bool (Dlg_Loan::*)()> m_menuHandlers;
};
