/*
 * Gives a preferences record the values it holds before a file is read: applyLoadDefaults
 * overwrites a fixed set of settings in place, and defaultRecord applies it to a newly constructed
 * record.
 */
#include "app/PrefsRecord.h"

namespace prefs {

// Only the settings assigned here change; any other field of record keeps its value.
void applyLoadDefaults(PrefsRecord& record)
{
    record.Prefs_CheckForUpdatesAtLaunch = -1;
    record.Prefs_LastUpdateCheckDate = 0;
    record.Prefs_Numbers_UseThousandsSeparator = 1;
    record.Prefs_Numbers_DisplayDecimalPlaces = 2;
    record.Prefs_Numbers_DisplayCurrencySymbol = 0;
    record.Prefs_Numbers_CurrencySymbol.clear();
    record.Prefs_Numbers_SymbolPosition = 0;
    record.Prefs_DefaultPeriod = 2;
    record.Prefs_DefaultInterestType = 0;
    record.Prefs_DefaultCompounding = 3;
    record.Prefs_FileVersion = kCurrentFileVersion;
}

PrefsRecord defaultRecord()
{
    PrefsRecord record;
    applyLoadDefaults(record);
    return record;
}

} // namespace prefs
