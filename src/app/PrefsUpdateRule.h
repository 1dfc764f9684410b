#pragma once
// The once-a-day decision whether to look for a newer version at launch, apart from its effects.

#include <QDate>
#include <QtGlobal>

// The day as the number YYYYMMDD (7 March 2026 gives 20260307). A null or invalid date raises
// RuntimeFault(NilObject).
qint64 Date_ToNumber(const QDate& date);

namespace prefs {

enum class DailyCheck {
    AlreadyRanToday, // nothing to do
    Off,             // checks at launch are off: nothing recorded, nothing saved
    Silent,          // record the day, then check without showing anything unless there is news
    Ask,             // record the day, then ask the user (never asked, or an unknown setting)
};

// setting: -1 never asked, 0 off, 1 on (any other value counts as never asked). Only an equal day stops the
// rule, so a stored day in the future (a clock set back) does not block it.
DailyCheck decideDailyCheck(qint64 setting, qint64 lastCheckDay, qint64 today);

} // namespace prefs
