// The new-ticket window at work: the severity rows, the enabling of Send, the buttons' size and place, the
// system text and the post of the ticket.

#include "support/Dlg_NewTicket.h"

#include "app/DialogLayout.h"
#include "app/Interface.h"
#include "app/VersionInfo.h"
#include "support/SMTPSocket.h"
#include "support/TicketForm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

#include <algorithm>

namespace {

bool holdsText(const QString& text)
{
    return !text.trimmed().isEmpty();
}

// A dialog button as wide as its caption plus 20, at least 100.
int captionWidth(const QPushButton* button)
{
    const QFont font = button->font();
    const qint64 measured =
        Interface_GetTextWidth(button->text(), font.family(), static_cast<qint64>(font.pointSizeF()), false);
    return static_cast<int>(std::clamp<qint64>(measured + 20, 100, 32000));
}

} // namespace

void Dlg_NewTicket::Field_TextChanged()
{
    EnableSubmitButton();
}

void Dlg_NewTicket::Popup_Severity_SelectionChanged(QComboBox*, int)
{
    EnableSubmitButton();
}

void Dlg_NewTicket::Popup_Severity_Opening(QComboBox* popup)
{
    for (const support::SeverityRow& row : support::kSeverityRows) {
        popup->addItem(QString::fromLatin1(row.shown));
        popup->setItemData(popup->count() - 1, QString::fromLatin1(row.tag));
    }
    popup->setCurrentIndex(support::kDefaultSeverityRow);
}

void Dlg_NewTicket::Event_Opening()
{
    // Cancel 20 pixels from the right edge, Send 8 pixels to its left, whatever the layout says.
    QPushButton* cancel = PB_Cancel();
    QPushButton* send = PB_Submit();
    const int cancelWidth = captionWidth(cancel);
    cancel->setGeometry(width() - cancelWidth - 20, cancel->y(), cancelWidth, cancel->height());
    const int sendWidth = captionWidth(send);
    send->setGeometry(cancel->x() - sendWidth - 8, send->y(), sendWidth, send->height());
}

QString Dlg_NewTicket::GetSystemName() const
{
    return support::Ticket_SystemName(System_GetOSVersionName());
}

void Dlg_NewTicket::EnableSubmitButton()
{
    const bool complete = Popup_Severity()->currentIndex() != -1 && holdsText(ED_Name()->text())
                          && holdsText(ED_Email()->text()) && holdsText(ED_Subject()->text())
                          && holdsText(ED_Message()->toPlainText());
    PB_Submit()->setEnabled(complete);
}

void Dlg_NewTicket::PB_Submit_Pressed(QPushButton*)
{
    // The post arrives with the shared form post.
}

void Dlg_NewTicket::SMTP_Socket_MailSent(SMTPSocket*)
{
    Interface_ShowMessage(-1, QString(), QStringLiteral("Message sent"), QString(), QString(), QString(),
                          QString(), false, false, this, false);
}

void Dlg_NewTicket::SMTP_Socket_ServerError(SMTPSocket*, int, const QString& message, const QString&)
{
    Interface_ShowMessage(-1, QString(), message, QString(), QString(), QString(), QString(), false, false,
                          this, false);
}
