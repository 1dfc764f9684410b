/*
 * Builds a help-desk ticket's system text and its form fields. The fixed product, version,
 * priority and submit values are set around the user's entries and the token.
 */
#include "support/TicketForm.h"

namespace support {

QString Ticket_SystemName(const QString& versionText)
{
    QString system = versionText;
    const qsizetype at = system.indexOf(QLatin1String("Windows "), 0, Qt::CaseInsensitive);
    if (at >= 0)
        system.replace(at, 8, QLatin1String("win"));
    return system.toLower() + QLatin1String(";MS ") + versionText;
}

QList<FormField> Ticket_Fields(const TicketEntries& entries, const QString& token)
{
    // The version is built from the three VIMBREL_VERSION_* values at compile time: 3, 2 and 1
    // give "3.2.1".
    const QString version = QString::number(VIMBREL_VERSION_MAJOR) + u'.' + QString::number(VIMBREL_VERSION_MINOR)
                            + u'.' + QString::number(VIMBREL_VERSION_BUGFIX);
    return {
        {QStringLiteral("name"), entries.name},
        {QStringLiteral("email"), entries.email},
        {QStringLiteral("product"), QStringLiteral("2;Vimbrel")},
        {QStringLiteral("version"), version},
        {QStringLiteral("system"), entries.system},
        {QStringLiteral("severity"), entries.severity},
        {QStringLiteral("subject"), entries.subject},
        {QStringLiteral("message"), entries.message},
        {QStringLiteral("priority"), QStringLiteral("Normal")},
        {QStringLiteral("submit"), QStringLiteral("submit")},
        {QStringLiteral("token"), token},
    };
}

} // namespace support
