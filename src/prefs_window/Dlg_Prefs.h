#pragma once
// The preferences window: the defaults new loan windows start with (period, interest type, compounding), how
// amounts are shown (grouping, decimals, currency symbol before or after) with a preview of 1500, and the
// update check at launch. One window at a time, modeless, with no parent.
//
// The window keeps no copy of the settings: opening loads the application object's settings into the
// controls, and until Apply the edits live only there. Apply copies the controls back and rewrites the
// preferences file; closing in any other way stores nothing. Loan windows pick up the defaults when they next
// open or are cleared, and the amount pattern when they next open or become active.

#include "ui/MenuHandlerHost.h"

#include <QDialog>
#include <QHash>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SeparatorLine;
class UpDownArrows;
namespace layout {
class EventHub;
}

class Dlg_Prefs : public QDialog, public MenuHandlerHost {
    Q_OBJECT
public:
    explicit Dlg_Prefs(QWidget* parent = nullptr);
    ~Dlg_Prefs() override;

    // The open window, or a new one (built, filled and loaded) when there is none. A window that has been
    // closed counts as gone even before it is deleted.
    static Dlg_Prefs* ImplicitInstance();

    // Construction
    virtual void Layout();
    virtual void CreateControls();
    virtual void _CreateControls0();

    // Control accessors (RuntimeFault when the control is missing)
    QCheckBox* CK_UseThousandsSeparator() const;
    QLineEdit* ED_Decimals() const;
    UpDownArrows* UpDownArrows1() const;
    QCheckBox* CK_Currency() const;
    QComboBox* CB_CurrencySymbol() const;
    QComboBox* Popup_SymbolPosition() const;
    QLabel* StaticText13() const;
    QGroupBox* GroupBox7() const;
    QLabel* ST_NumberPreview() const;
    QLabel* StaticText15() const;
    QPushButton* PB_Apply() const;
    QLabel* StaticText1() const;
    QLabel* StaticText2() const;
    QLabel* StaticText3() const;
    QComboBox* Popup_DefaultPeriod() const;
    QComboBox* Popup_DefaultInterestType() const;
    QComboBox* Popup_DefaultCompounding() const;
    QPushButton* PB_Close() const;
    QCheckBox* CK_CheckUpdatesAtLaunch() const;
    QLabel* StaticText16() const;
    SeparatorLine* Separator1() const;
    QLabel* StaticText17() const;
    SeparatorLine* Separator2() const;

    // Control event handlers. The first serves every change of the thousands box, the decimals text and the
    // symbol text; the period one serves the compounding popup too.
    virtual void CK_UseThousandsSeparator_ValueChanged(QWidget* control);
    virtual bool ED_Decimals_KeyDown(QLineEdit* field, const QString& key);
    virtual void UpDownArrows1_UpPressed(UpDownArrows* arrows);
    virtual void UpDownArrows1_DownPressed(UpDownArrows* arrows);
    virtual void CK_Currency_ValueChanged(QCheckBox* box);
    virtual void CB_CurrencySymbol_Opening(QComboBox* combo);
    virtual void Popup_SymbolPosition_Opening(QComboBox* popup);
    virtual void Popup_SymbolPosition_SelectionChanged(QComboBox* popup, int row);
    virtual void PB_Apply_Pressed(QPushButton* button);
    virtual void Popup_DefaultPeriod_Opening(QComboBox* popup);
    virtual void Popup_DefaultPeriod_SelectionChanged(QComboBox* popup, int row);
    virtual void Popup_DefaultInterestType_Opening(QComboBox* popup);
    virtual void Popup_DefaultInterestType_SelectionChanged(QComboBox* popup, int row);
    virtual void Popup_DefaultCompounding_Opening(QComboBox* popup);
    virtual void PB_Close_Pressed(QPushButton* button);
    virtual void CK_CheckUpdatesAtLaunch_ValueChanged(QCheckBox* box);

    // Window events and operations
    virtual void AddMenuHandlers(QObject* window);
    virtual void Event_MenuBarSelected();
    virtual void Event_Opening();
    virtual bool _FileClose_Action();
    virtual bool _EditSelectAllMenu_Action();
    // The application object's settings into the controls; every value shown is one the controls can hold.
    virtual void Prefs_Populate();
    // Shows the settings as the window opens with them: edits not applied are gone and Apply waits again.
    void Prefs_Reload();
    // The controls into the application object's settings (each within its range), then the file.
    virtual void Prefs_Save();
    // Shows 1500 under the pattern of the controls and enables Apply.
    virtual void PreviewNumber();
    // The amount pattern the controls describe, by the same rule as the loan windows' pattern.
    virtual QString GenerateNumberFormat() const;

    // The shared menu bar's commands while this window is in front.
    bool handleMenuCommand(const QString& itemName) override;
    void enableMenuItems() override;

    void done(int result) override;

private:
    layout::EventHub* m_events = nullptr;
    QHash<QString, bool (Dlg_Prefs::*)()> m_menuHandlers;
    bool m_closed = false;
};
