// The preferences reader on any bytes: whatever it takes in is written back by the writer (a file that another
// program takes for a save) and read again as the very same settings and Recent Documents references, and the
// amount display pattern built from the number settings formats numbers.

#include "FuzzSupport.h"

#include "app/NumberFormat.h"
#include "app/PrefsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PrefsRecord record = prefs::defaultRecord();
    const prefs::ParseResult parsed = prefs::parse(fuzz::bytes(data, size), record);

    const QByteArray written = prefs::encode(record, parsed.recentTags);
    PrefsRecord again = prefs::defaultRecord();
    const prefs::ParseResult reread = prefs::parse(written, again);
    fuzz::check(again == record, "settings survive a save", [&] { return QString::fromUtf8(written); });
    fuzz::check(reread.recentTags == parsed.recentTags, "recent documents survive a save");
    fuzz::check(reread.fileVersion == prefs::kCurrentFileVersion, "a saved file has the current version");
    fuzz::check(prefs::encode(again, reread.recentTags) == written, "a second save gives the same bytes");
    // Another program takes in only what is a save: whatever a save writes must be one.
    fuzz::check(prefs::isSave(written), "a save is taken for one", [&] { return QString::fromUtf8(written); });

    const QString pattern = numfmt::generateNumberFormat(
        record.Prefs_Numbers_UseThousandsSeparator, record.Prefs_Numbers_DisplayDecimalPlaces,
        record.Prefs_Numbers_DisplayCurrencySymbol, record.Prefs_Numbers_CurrencySymbol,
        record.Prefs_Numbers_SymbolPosition);
    const QString text = numfmt::format(-1234.5, pattern, QLocale(QLocale::English, QLocale::UnitedStates));
    // Whatever the symbol holds, the figure's digits show.
    QString digits;
    for (const QChar c : text)
        if (c.isDigit())
            digits += c;
    fuzz::check(digits.contains(QLatin1String("1234")) || digits.contains(QLatin1String("1235")), "the figure shows",
                [&] { return pattern + QStringLiteral(" -> ") + text; });
    return 0;
}
