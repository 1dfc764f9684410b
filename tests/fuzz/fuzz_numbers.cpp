// The number readers on any text, in locales with different marks (grouping by ",", ".", a narrow no-break
// space, an apostrophe; Arabic-script marks): no reader gives NaN, text without a digit reads as 0 and only text
// with a digit is refused, a number the user typed shows in both forms of a field as a text that reads back as
// itself, and a loan document stores the field so that it reopens showing the same.

#include "FuzzSupport.h"

#include "app/NumberFormat.h"
#include "documents/LoanDocument.h"

#include <QBuffer>

#include <cmath>

namespace {

const QString kFieldPattern = QStringLiteral("###,###,###,##0.00#");
const QString kEditingPattern = QStringLiteral("0.00#");

bool holdsDigit(const QString& text)
{
    for (const char32_t c : text.toUcs4())
        if (QChar::isDigit(c))
            return true;
    return false;
}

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

    const bool digit = holdsDigit(text);
    for (const QLocale& locale : locales()) {
        const std::optional<double> typed = numfmt::readLocaleNumber(text, locale);
        if (!typed) {
            fuzz::check(digit, "only text with a digit is refused", [&] { return locale.name() + u' ' + text; });
            continue;
        }
        fuzz::check(digit || *typed == 0, "text without a digit reads as 0");
        fuzz::check(std::isfinite(*typed), "a typed number is finite");
        const QString shown = numfmt::format(*typed, kFieldPattern, locale);
        const auto where = [&] { return locale.name() + QStringLiteral(": ") + text + QStringLiteral(" -> ") + shown; };

        const std::optional<double> back = numfmt::readLocaleNumber(shown, locale);
        fuzz::check(back.has_value(), "the shown text reads as a number", where);
        fuzz::check(numfmt::format(*back, kFieldPattern, locale) == shown, "the shown text reads as itself", where);
        const QString editing = numfmt::format(*typed, kEditingPattern, locale);
        const std::optional<double> edited = numfmt::readLocaleNumber(editing, locale);
        fuzz::check(edited && numfmt::format(*edited, kFieldPattern, locale) == shown,
                    "the editing form reads as the same number", where);

        // Saved while the field shows its number, and while it still holds what was typed.
        for (const QString& field : {shown, text}) {
            const std::optional<double> again = reopened(field, locale);
            fuzz::check(again && numfmt::format(*again, kFieldPattern, locale) == shown,
                        "a document reopens showing the same number", where);
        }
    }
    return 0;
}
