// The number readers on any text, in locales with different marks (grouping by ",", ".", a narrow no-break
// space, an apostrophe; Arabic-script marks): no reader gives NaN, a number the user typed shows as a text that
// reads back as itself, and a loan document stores the field so that it reopens showing the same.

#include "FuzzSupport.h"

#include "app/NumberFormat.h"
#include "documents/LoanDocument.h"

#include <QBuffer>

#include <cmath>

namespace {

const QString kFieldPattern = QStringLiteral("###,###,###,##0.00#");

const QList<QLocale>& locales()
{
    static const QList<QLocale> all{
        QLocale::c(),
        QLocale(QLocale::English, QLocale::UnitedStates),
        QLocale(QLocale::German, QLocale::Germany),
        QLocale(QLocale::French, QLocale::France),
        QLocale(QLocale::German, QLocale::Switzerland),
        QLocale(QLocale::English, QLocale::India),
        QLocale(QLocale::Arabic, QLocale::Egypt),
    };
    return all;
}

// The amount a loan document stores for a field text, as a reopened window reads it.
std::optional<double> reopened(const QString& fieldText, const QLocale& locale)
{
    documents::LoanDocument document;
    document.amount = documents::storedFieldText(fieldText, locale);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    documents::writeLoanDocument(buffer, document);
    buffer.close();
    buffer.open(QIODevice::ReadOnly);
    return documents::readLoanDocument(buffer).amount;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));
    fuzz::check(!std::isnan(numfmt::parseLeadingNumber(text)), "leading number is no NaN");
    fuzz::check(!std::isnan(Number_ParseText(text)), "stored number is no NaN");

    for (const QLocale& locale : locales()) {
        bool ok = false;
        const double typed = numfmt::parseLocaleNumber(text, &ok, locale);
        if (!ok)
            continue;
        fuzz::check(std::isfinite(typed), "a typed number is finite");
        const QString shown = numfmt::format(typed, kFieldPattern, locale);
        const auto where = [&] { return locale.name() + QStringLiteral(": ") + text + QStringLiteral(" -> ") + shown; };

        bool shownOk = false;
        const double back = numfmt::parseLocaleNumber(shown, &shownOk, locale);
        fuzz::check(shownOk, "the shown text reads as a number", where);
        fuzz::check(numfmt::format(back, kFieldPattern, locale) == shown, "the shown text reads as itself", where);

        // Saved while the field shows its number, and while it still holds what was typed.
        for (const QString& field : {shown, text}) {
            const std::optional<double> again = reopened(field, locale);
            fuzz::check(again && numfmt::format(*again, kFieldPattern, locale) == shown,
                        "a document reopens showing the same number", where);
        }
    }
    return 0;
}
