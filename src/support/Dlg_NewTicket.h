#pragma once
// The new-ticket window: the user's name and e-mail address, the severity, a subject and the message, then
// Send or Cancel. Send stays disabled until every field holds more than blanks and a severity is chosen; it
// posts the ticket to the maker's help desk and closes the window once the help desk has accepted it. A
// refused ticket or one that got no answer is reported and the form stays open with everything typed.
// Each showing starts from an empty form; nothing of a ticket is stored.

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTextEdit;
class SeparatorLine;
class SMTPSocket;
namespace layout {
class EventHub;
}

class Dlg_NewTicket : public QDialog {
    Q_OBJECT
public:
    explicit Dlg_NewTicket(QWidget* parent = nullptr);
    ~Dlg_NewTicket() override;

    // The open window, or a new empty one when there is none (a closed window is gone).
    static Dlg_NewTicket* ImplicitInstance();

    // Construction
    virtual void Layout();
    virtual void CreateControls();
    virtual void _CreateControls0();

    // Control accessors (RuntimeFault when the control is missing)
    QLineEdit* ED_Name() const;
    QLineEdit* ED_Email() const;
    QLineEdit* ED_Subject() const;
    SeparatorLine* Separator1() const;
    QTextEdit* ED_Message() const;
    QPushButton* PB_Submit() const;
    QPushButton* PB_Cancel() const;
    SMTPSocket* SMTP_Socket() const;
    QComboBox* Popup_Severity() const;

    // Handlers. Field_TextChanged is the one body bound to the text changes of the four fields.
    virtual void Field_TextChanged();
    virtual void PB_Submit_Pressed(QPushButton* button);
    virtual void SMTP_Socket_MailSent(SMTPSocket* socket);
    virtual void SMTP_Socket_ServerError(SMTPSocket* socket, int code, const QString& message,
                                         const QString& mail);
    virtual void Popup_Severity_SelectionChanged(QComboBox* popup, int row);
    virtual void Popup_Severity_Opening(QComboBox* popup);
    virtual void Event_Opening();

    // The ticket's operating-system text ("win10;MS Windows 10").
    QString GetSystemName() const;
    // A new boundary for the ticket's form body.
    QString GetBoundary() const;
    // Enables Send exactly when the form is complete.
    void EnableSubmitButton();

    // Escape and the close button close the window, except while a ticket is being posted.
    void reject() override;
    void done(int result) override;

private:
    layout::EventHub* m_events = nullptr;
    bool m_closed = false;
    bool m_posting = false;
};
