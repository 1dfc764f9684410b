#pragma once
// The help-desk ticket without its window: the severity rows, the operating-system text and the eleven form
// fields in the order the help desk reads them.

#include "support/SupportForm.h"

#include <QList>
#include <QString>

namespace support {

// Where tickets are posted on the maker's web server.
inline constexpr char kHelpDeskPath[] = "/site/support/helpdesk.php";

// A severity as the popup shows it and the tag the help desk receives. The texts are the help desk's own and
// stay English whatever the interface language.
struct SeverityRow {
    const char* shown;
    const char* tag;
};
inline constexpr SeverityRow kSeverityRows[] = {
    {"Incorrect Functionnality (Bug Report)", "1;Bug Report"},
    {"Troubles with setup", "2;Setup troubles"},
    {"Feature Request", "3;Feature Request"},
    {"Feedback", "4;Feedback"},
    {"Crash", "5;Crash"},
    {"Cosmetic", "6;Cosmetic"},
    {"Miscellaneous", "8;Miscellaneous"},
};
// A new form starts on "Troubles with setup".
inline constexpr int kDefaultSeverityRow = 1;

// The ticket's system text from an operating-system version text: the first "Windows " (any letter case)
// becomes "win", the whole lower-cased, then ";MS " and the version text as given.
// "Windows 10" gives "win10;MS Windows 10".
QString Ticket_SystemName(const QString& versionText);

// What the user typed and chose, sent exactly as it stands.
struct TicketEntries {
    QString name;
    QString email;
    QString system;
    QString severity; // the tag of the chosen row
    QString subject;
    QString message;
};

// The form fields of a ticket in posting order: name, email, product, version, system, severity, subject,
// message, priority, submit, token.
QList<FormField> Ticket_Fields(const TicketEntries& entries, const QString& token);

} // namespace support
