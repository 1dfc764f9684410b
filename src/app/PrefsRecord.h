#pragma once
// The settings that outlive a run of the program: everything that Preferences.ini holds apart from the Recent
// Documents entries. The application object carries these fields under these names; the launch counter and the
// review state belong to the same record.

#include <QString>
#include <QtGlobal>

struct PrefsRecord {
    // Every field starts as zero or empty, the state before the preferences are loaded;
    // applyLoadDefaults() then gives the settings that have a default their default.
    qint64 Prefs_FileVersion = 0;
    qint64 Prefs_CheckForUpdatesAtLaunch = 0; // -1 never asked, 0 off, 1 on
    qint64 Prefs_LastUpdateCheckDate = 0;     // YYYYMMDD of the last automatic check, 0 never
    QString Prefs_PrinterSettings;            // printer page set-up text, empty: none chosen yet

    // Outer frame of the loan window that closed last.
    qint64 Prefs_Window_Left = 0;
    qint64 Prefs_Window_Top = 0;
    qint64 Prefs_Window_Width = 0;
    qint64 Prefs_Window_Height = 0;

    qint64 Prefs_KnowledgeBaseWindow_Left = 0;
    qint64 Prefs_KnowledgeBaseWindow_Top = 0;
    qint64 Prefs_KnowledgeBaseWindow_Width = 0;
    qint64 Prefs_KnowledgeBaseWindow_Height = 0;
    qint64 Prefs_KnowledgeBaseWindow_Splitter_Top = 0;

    qint64 Prefs_Numbers_UseThousandsSeparator = 0;
    qint64 Prefs_Numbers_DisplayDecimalPlaces = 0;
    qint64 Prefs_Numbers_DisplayCurrencySymbol = 0;
    QString Prefs_Numbers_CurrencySymbol;
    qint64 Prefs_Numbers_SymbolPosition = 0; // 0 before the number, 1 after

    // Rows of the loan window's period, interest-type and compounding popups.
    qint64 Prefs_DefaultPeriod = 0;
    qint64 Prefs_DefaultInterestType = 0;
    qint64 Prefs_DefaultCompounding = 0;

    qint64 LaunchCount = 0;
    bool Reviewed = false;
    QString Review_Title; // an unsent review
    QString Review_Text;

    bool operator==(const PrefsRecord&) const = default;
};

namespace prefs {

// The version of the file format this program writes.
inline constexpr qint64 kCurrentFileVersion = 2;

// Gives the settings that have a default their default and sets the file version to the current one; the
// window bounds, printer set-up, launch counter and review state keep their values.
void applyLoadDefaults(PrefsRecord& record);

// The record right after a load that found no file.
PrefsRecord defaultRecord();

} // namespace prefs
