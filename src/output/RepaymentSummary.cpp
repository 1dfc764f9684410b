#include "output/RepaymentSummary.h"

#include "app/NumberFormat.h"
#include "texts/Texts.h"

#include <cmath>

namespace output {

namespace {

double fieldNumber(const QString& text, const QLocale& locale)
{
    return numfmt::readLocaleNumber(text, locale).value_or(0.0);
}

// The general conversion of a number to text: ASCII digits, a point as the decimal mark, no grouping,
// whatever the locale; the shortest text that reads back as the same number.
QString plainNumberText(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace

QString repaymentListSummary(const QString& amountText, const QString& yearsText, const QString& rateText,
                             const QString& frequencyText, const QString& interestTypeText,
                             const QString& amountPattern, const QLocale& locale)
{
    const QString amount = numfmt::format(fieldNumber(amountText, locale), amountPattern, locale);
    const QString years = plainNumberText(fieldNumber(yearsText, locale));
    const QString rate = plainNumberText(fieldNumber(rateText, locale));
    return texts::fill(texts::Multilingua::kRepaymentListComment(), {amount, years, rate, frequencyText})
         + QStringLiteral(" (") + interestTypeText.toLower() + u')';
}

} // namespace output
