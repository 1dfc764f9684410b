/*
 * Turns a date into YYYYMMDD and picks the launch check's outcome from the setting and the last
 * checked day.
 */
#include "app/PrefsUpdateRule.h"

#include "app/RuntimeFault.h"

qint64 Date_ToNumber(const QDate& date)
{
    if (!date.isValid())
        throw RuntimeFault(FaultKind::NilObject);
    return qint64(date.year()) * 10000 + date.month() * 100 + date.day();
}

namespace prefs {

DailyCheck decideDailyCheck(qint64 setting, qint64 lastCheckDay, qint64 today)
{
    // Tested before the setting, so a day already checked gives AlreadyRanToday even when checks
    // are off.
    if (today == lastCheckDay)
        return DailyCheck::AlreadyRanToday;
    if (setting == 0)
        return DailyCheck::Off;
    return setting == 1 ? DailyCheck::Silent : DailyCheck::Ask;
}

} // namespace prefs
