#pragma once
// The one-line description of the loan above the repayment list in the HTML page and the printout, e.g.
// "Repayment list (Monthly) for an amount of 200,000.00 in 25 year(s) with an interest rate of 4.5% (nominal)".

#include <QLocale>
#include <QString>

namespace output {

// amountText, yearsText and rateText are the loan window's field texts (read with the locale's marks; a text
// that is no number counts as 0); the amount is shown with amountPattern and the locale's marks, years and
// rate as plain numbers in every locale (ASCII digits, a point as the decimal mark, no grouping).
// frequencyText and interestTypeText are the texts of the selected popup rows.
QString repaymentListSummary(const QString& amountText, const QString& yearsText, const QString& rateText,
                             const QString& frequencyText, const QString& interestTypeText,
                             const QString& amountPattern, const QLocale& locale = QLocale());

} // namespace output
