// The new-ticket window at work: the severity rows, the enabling of Send, the buttons' size and place, the
// system text and the post of the ticket.

#include "support/Dlg_NewTicket.h"

#include "app/Interface.h"
#include "app/QuitHold.h"
#include "app/VersionInfo.h"
#include "support/DialogButtons.h"
#include "support/HelpDeskToken.h"
#include "support/SMTPSocket.h"
#include "support/SupportForm.h"
#include "support/SupportFormPost.h"
#include "support/TicketForm.h"
#include "texts/Texts.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

namespace {

bool holdsText(const QString& text)
{
    return !text.trimmed().isEmpty();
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
    support::placeDialogButtons(this, PB_Cancel(), PB_Submit());
}

QString Dlg_NewTicket::GetSystemName() const
{
    return support::Ticket_SystemName(System_GetOSVersionName());
}

QString Dlg_NewTicket::GetBoundary() const
{
    return support::makeBoundary();
}

void Dlg_NewTicket::EnableSubmitButton()
{
    const bool complete = Popup_Severity()->currentIndex() != -1 && holdsText(ED_Name()->text())
                          && holdsText(ED_Email()->text()) && holdsText(ED_Subject()->text())
                          && holdsText(ED_Message()->toPlainText());
    PB_Submit()->setEnabled(complete);
}

void Dlg_NewTicket::PB_Submit_Pressed(QPushButton* button)
{
    // Return reaches the default button only while it is enabled; the test stands for any other way in.
    if (m_posting || m_closed || !button->isEnabled())
        return;
    const QString boundary = GetBoundary();
    const support::TicketEntries entries{ED_Name()->text(),
                                         ED_Email()->text(),
                                         GetSystemName(),
                                         Popup_Severity()->currentData().toString(),
                                         ED_Subject()->text(),
                                         ED_Message()->toPlainText()};
    const QByteArray body = support::formBody(boundary, support::Ticket_Fields(entries, support::HelpDesk_Token()));

    // A quit asked for meanwhile comes once the user has read how the ticket fared.
    const QuitHold quitWaits;
    m_posting = true;
    const support::FormPostReply reply =
        support::postForm(this, QString::fromLatin1(support::kHelpDeskPath), body, boundary);
    m_posting = false;

    // Only an accepted ticket closes the form; otherwise the user keeps everything typed and can send again.
    // The form going away says nothing by itself: a note tells that the ticket reached the help desk.
    if (reply.replied && support::isAcceptedReply(reply.content)) {
        close();
        Interface_ShowMessage(0, texts::GenericStrings::kThankYou(), texts::GenericStrings::kTicketSent(),
                              QString(), texts::kStandardButtons::kOkBtn(), QString(), QString(), false, false,
                              nullptr, false);
        return;
    }
    Interface_ShowError(texts::GenericErrors::kError_UnableToPostTicket(), QString(), this);
}

void Dlg_NewTicket::SMTP_Socket_MailSent(SMTPSocket*)
{
    Interface_ShowMessage(-1, QString(), QStringLiteral("Message sent"), QString(),
                          texts::kStandardButtons::kOkBtn(), QString(), QString(), false, false, this, false);
}

void Dlg_NewTicket::SMTP_Socket_ServerError(SMTPSocket*, int, const QString& message, const QString&)
{
    Interface_ShowMessage(-1, QString(), message, QString(), texts::kStandardButtons::kOkBtn(), QString(),
                          QString(), false, false, this, false);
}
