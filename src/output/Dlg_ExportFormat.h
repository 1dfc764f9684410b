#pragma once
// The export format dialog the toolbar's Export button opens: the user picks spreadsheet text, delimited
// plain text (with its field delimiter) or an HTML page, then Export or Cancel. The dialog exports nothing;
// it leaves its result in the application object: Prefs_ExportFormat ("xls", "txt", "html"),
// Prefs_ExportDelimiter (TAB, ",", ":", ";") and Transfer_Bool_Data (true only after Export). Both choices
// reach the application object the moment the user makes them. Every showing starts afresh: Excel selected,
// the delimiter popup disabled on "Tab".

#include <QDialog>

class QGroupBox;
class QRadioButton;
class QPushButton;
class QLabel;
class QComboBox;
namespace layout {
class EventHub;
}

class Dlg_ExportFormat : public QDialog {
    Q_OBJECT
public:
    explicit Dlg_ExportFormat(QWidget* parent = nullptr);
    ~Dlg_ExportFormat() override;

    // The dialog: the open one, or a new one when there is none (a dialog that was closed is gone).
    static Dlg_ExportFormat* ImplicitInstance();

    // Shows the dialog application-modal and returns when it has closed.
    void ShowModal();

    // Construction
    virtual void Layout();
    virtual void CreateControls();
    virtual void _CreateControls0();

    // Control accessors (RuntimeFault when the control is missing)
    QGroupBox* GroupBox1() const;
    QRadioButton* Radio_Excel() const;
    QRadioButton* Radio_PlainText() const;
    QRadioButton* Radio_HTML() const;
    QPushButton* Push_Export() const;
    QPushButton* Push_Cancel() const;
    QLabel* ST_Delimiter() const;
    QComboBox* Popup_Delimiter() const;

    // Control event handlers. A ValueChanged handler runs for the button that becomes selected.
    virtual void Radio_Excel_Opening(QRadioButton* button);
    virtual void Radio_Excel_ValueChanged(QRadioButton* button);
    virtual void Radio_PlainText_ValueChanged(QRadioButton* button);
    virtual void Radio_PlainText_Opening(QRadioButton* button);
    virtual void Radio_HTML_ValueChanged(QRadioButton* button);
    virtual void Radio_HTML_Opening(QRadioButton* button);
    virtual void Push_Export_Pressed(QPushButton* button);
    virtual void Push_Cancel_Pressed(QPushButton* button);
    virtual void Popup_Delimiter_Opening(QComboBox* popup);
    virtual void Popup_Delimiter_SelectionChanged(QComboBox* popup, int row);

    // Window events
    virtual void Event_Opening();

    // Escape and any other way of closing the dialog count as Cancel.
    void reject() override;
    void done(int result) override;

private:
    layout::EventHub* m_events = nullptr;
    bool m_closed = false;
};
