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

// Shortest text that reads back as the same number, with the locale's decimal mark and no grouping.
QString plainNumberText(double value, const QLocale& locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
    return plain.toString(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace

QString repaymentListSummary(const QString& amountText, const QString& yearsText, const QString& rateText,
                             const QString& frequencyText, const QString& interestTypeText,
                             const QString& amountPattern, const QLocale& locale)
{
    const QString amount = numfmt::format(fieldNumber(amountText, locale), amountPattern, locale);
    const QString years = plainNumberText(fieldNumber(yearsText, locale), locale);
    const QString rate = plainNumberText(fieldNumber(rateText, locale), locale);
    return texts::fill(texts::Multilingua::kRepaymentListComment(), {amount, years, rate, frequencyText})
         + QStringLiteral(" (") + interestTypeText.toLower() + u')';
}

} // namespace output
