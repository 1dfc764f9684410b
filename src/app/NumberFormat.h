#pragma once
// The program's own number <-> text rules: the one mask formatter for every display pattern, the amount display
// pattern built from the number preferences, the tolerant reader of stored number texts, and the leading-number
// reader (locale-independent).

#include <QLocale>
#include <QString>

#include <optional>

namespace numfmt {

// Formats value with a pattern in the program's mask notation ("#", "0", ",", ".", "-", "%", blank, "\x").
// Grouping and decimal marks come from locale. Rounding is half away from zero, judged on the shortest decimal
// text that reads back as the value (1.005 -> "1.01", 0.125 -> "0.13"); "%" shifts that text, so 0.0294 is
// exactly 2.94 %. A negative value that rounds to zero shows no sign, and a negative value under a pattern
// without "-" gets one in front. Integer digits beyond the pattern's places are all shown (grouping continued);
// a digit place "#" with no significant digit shows nothing (".50 %", and 0 under "###,###" is empty).
// A non-finite value shows as nonFiniteText().
QString format(double value, const QString& pattern, const QLocale& locale = QLocale());

// The fixed text shown for infinities and NaN.
QString nonFiniteText();

// The amount display pattern from the five number preferences (decimals clamped to 0..9).
QString generateNumberFormat(qint64 useThousandsSeparator, qint64 displayDecimalPlaces,
                             qint64 displayCurrencySymbol, const QString& currencySymbol, qint64 symbolPosition);

// Reads the decimal number at the start of text ("." as decimal mark, optional sign, digits, point, digits;
// no exponent, no "inf"/"nan"); 0 when the text does not begin with a number.
double parseLeadingNumber(const QString& text);

// Whether a key typed into a number field enters the user's decimal mark: either mark does, on any keyboard.
bool typesDecimalMark(QChar key);

// Reads a number field's text as the user's locale writes numbers: its decimal mark, its grouping mark (or one
// that looks the same: any blank for a blank, ’ for ') where a grouping mark can stand, a leading sign,
// surrounding blanks. Grouping in threes, as format() writes it, is read in every locale, and so is the locale's
// own grouping. Text that holds no digit reads as 0 ("", "abc"). Text that holds a digit but that the locale
// cannot read as one finite number is unreadable and gives nothing: "$250,000", "250000 EUR", "250 000" and
// "6,5" under en_US, "250,000,00" (misgrouped), "1e999".
std::optional<double> readLocaleNumber(const QString& text, const QLocale& locale = QLocale());

// The one checked conversion of a double to an integer: cut toward zero and clamped into [lo, hi]; NaN gives
// nothing. Infinities and values beyond the 64-bit range clamp like any other.
std::optional<qint64> clampedWhole(double value, qint64 lo, qint64 hi);

} // namespace numfmt

// Tolerant, locale-independent conversion of a stored number text ("." or "," as decimal mark, the other as
// grouping mark; blanks, plus signs and common grouping spaces/apostrophes ignored).
double Number_ParseText(const QString& text);
