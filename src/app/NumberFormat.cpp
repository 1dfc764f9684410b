#include "app/NumberFormat.h"

// Placeholder implementation; the real formatter replaces it.
namespace numfmt {
QString format(double value, const QString&, const QLocale& locale) { return locale.toString(value, 'f', 2); }
QString nonFiniteText() { return QStringLiteral("####"); }
QString generateNumberFormat(qint64, qint64, qint64, const QString&, qint64) { return QStringLiteral("-###,###,##0.00"); }
double parseLeadingNumber(const QString& text) { return text.toDouble(); }
double parseLocaleNumber(const QString& text, bool* ok, const QLocale& locale) { return locale.toDouble(text, ok); }
} // namespace numfmt
double Number_ParseText(const QString& text) { return numfmt::parseLeadingNumber(text); }
