// The loan document reader on any bytes: it keeps only values a loan window can take, knows whether the file
// carried any key of the format, and what a window writes from those values reads back the same (the shown
// number texts included).

#include "FuzzSupport.h"

#include "app/NumberFormat.h"
#include "documents/LoanDocument.h"
#include "loan/LoanTables.h"

#include <QBuffer>

#include <cmath>

namespace {

using documents::LoanDocument;
using documents::LoanDocumentValues;

// Wraps the bytes in a read-only QBuffer, so the reader takes them as a device, as it would take a
// file, and every step of the check goes through the same reader.
LoanDocumentValues read(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return documents::readLoanDocument(buffer);
}

// The pattern the comparisons format every field number with, on both sides of a round trip, so
// two values pass as equal when they show the same text.
const QString kFieldPattern = QStringLiteral("###,###,###,##0.00#");

// What a number field shows for a value read from a document; a new window's fields show 0.
QString shown(const std::optional<double>& value, const QLocale& locale)
{
    // An absent value and a value of 0 show the same text, so a field the reader dropped and one
    // it read as 0 pass the comparisons alike.
    return numfmt::format(value.value_or(0.0), kFieldPattern, locale);
}

// Runs on the raw input's reading and again on each rewritten document's reading, so the reader's
// bounds and the writer's output are held to the same ranges.
void checkRanges(const LoanDocumentValues& v)
{
    const qint64 most = documents::kMaxWindowCoordinate;
    fuzz::check(v.readOk, "a buffer always reads");
    fuzz::check(!v.windowWidth || (*v.windowWidth >= 0 && *v.windowWidth <= most), "width within a window's");
    fuzz::check(!v.windowHeight || (*v.windowHeight >= 0 && *v.windowHeight <= most), "height within a window's");
    // Left and top are compared as plain values with no presence test, unlike width and height,
    // which may be absent.
    fuzz::check(v.windowLeft >= -most && v.windowLeft <= most, "left within a screen's reach");
    fuzz::check(v.windowTop >= -most && v.windowTop <= most, "top within a screen's reach");
    for (const auto& number : {v.amount, v.interest, v.years})
        fuzz::check(!number || std::isfinite(*number), "field numbers are finite");
    fuzz::check(!v.interestType || (*v.interestType >= 0 && *v.interestType <= 2), "an interest-type row");
    fuzz::check(!v.startMonth || (*v.startMonth >= 0 && *v.startMonth <= 11), "a month row");
    // A frequency or compounding counts only when rowForValue finds it among the popup's rows,
    // that is, answers a row of 0 or more.
    fuzz::check(!v.timesYear || loan::rowForValue(loan::periodRows(), *v.timesYear) >= 0, "a frequency row");
    fuzz::check(!v.compounding || loan::rowForValue(loan::compoundingRows(), *v.compounding) >= 0,
                "a compounding row");
    // Any field the reader filled means the file must have carried a key of the format; the
    // reverse need not hold, since a key may come with no usable value.
    const bool anyValue = v.windowMaximized || v.windowWidth || v.windowHeight || v.amount || v.interest || v.years
                          || v.interestType || v.timesYear || v.compounding || v.startDay || v.startMonth
                          || v.startYear;
    fuzz::check(!anyValue || v.loanKeyFound, "a value was taken, so a key was found");
}

} // namespace

// The raw input is read and checked once; then, for each of two locales with different decimal
// marks, a window's document is built from those values, written, read back and compared.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    const LoanDocumentValues first = read(input);
    checkRanges(first);

    // The window shows what it read and saves it again; reopened, it shows the same.
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German)}) {
        LoanDocument document;
        document.windowMaximized = first.windowMaximized.value_or(false);
        // Values the reader left absent take the defaults given here: 700 by 600, 12 payments a
        // year, compounding 12, the first month and interest-type row.
        document.windowWidth = first.windowWidth.value_or(700);
        document.windowHeight = first.windowHeight.value_or(600);
        document.windowLeft = first.windowLeft;
        document.windowTop = first.windowTop;
        // The number goes through its shown text and storedFieldText, so the document stores what
        // the field would display in this locale; this is why the checks below compare shown texts
        // rather than doubles.
        document.amount = documents::storedFieldText(shown(first.amount, locale), locale);
        document.interest = documents::storedFieldText(shown(first.interest, locale), locale);
        document.years = documents::storedFieldText(shown(first.years, locale), locale);
        document.interestType = first.interestType.value_or(0);
        document.timesYear = first.timesYear.value_or(12);
        document.compounding = first.compounding.value_or(12);
        document.startDay = first.startDay.value_or(QString());
        document.startMonth = first.startMonth.value_or(0);
        document.startYear = first.startYear.value_or(QString());

        QBuffer out;
        out.open(QIODevice::WriteOnly);
        fuzz::check(documents::writeLoanDocument(out, document), "the writer fills a buffer");
        const LoanDocumentValues again = read(out.data());
        checkRanges(again);
        // A written document must carry a loan key and the current format version, whatever the
        // input held.
        fuzz::check(again.loanKeyFound && again.fileVersion == documents::kLoanDocumentVersion, "a written document");
        fuzz::check(again.windowMaximized == document.windowMaximized, "maximized state");
        // Bounds are compared only for a window that is not maximized; a maximized one is checked
        // for its state alone.
        if (!document.windowMaximized) {
            fuzz::check(again.windowWidth == document.windowWidth && again.windowHeight == document.windowHeight
                            && again.windowLeft == document.windowLeft && again.windowTop == document.windowTop,
                        "bounds");
        }
        fuzz::check(shown(again.amount, locale) == shown(first.amount, locale), "amount as shown", [&] {
            return shown(first.amount, locale) + QStringLiteral(" -> ") + shown(again.amount, locale);
        });
        fuzz::check(shown(again.interest, locale) == shown(first.interest, locale), "rate as shown");
        fuzz::check(shown(again.years, locale) == shown(first.years, locale), "years as shown");
        fuzz::check(again.interestType == document.interestType && again.timesYear == document.timesYear
                        && again.compounding == document.compounding && again.startMonth == document.startMonth,
                    "popup rows and frequencies");
        // Start day and year are texts and must come back exactly as stored, with no reformatting.
        fuzz::check(again.startDay == document.startDay && again.startYear == document.startYear,
                    "start day and year as typed");
    }
    return 0;
}
