#pragma once
// The loan document: one loan window's inputs and window state as "key<TAB>value" lines (UTF-8 without
// byte-order mark, the platform's line ends). It never holds results; they are computed again on opening.
// The writer gives the exact bytes; the reader accepts any bytes and answers only the values it could take,
// so that the window keeps a new window's setting for everything else.

#include <QLocale>
#include <QString>

#include <optional>

class QIODevice;

namespace documents {

// The only format version the writer makes.
inline constexpr qint64 kLoanDocumentVersion = 2;

// Coordinates and sizes read from a document are kept within this magnitude (the largest widget size), so
// that arithmetic on them cannot overflow.
inline constexpr qint64 kMaxWindowCoordinate = 16777215;

// Far more than any loan document holds (15 short lines, field texts included): a larger file, or a stream that
// never ends, is not a loan document and is not read.
inline constexpr qint64 kMaxDocumentBytes = 4 << 20;

// What a loan window stores.
struct LoanDocument {
    bool windowMaximized = false;
    // The window's content rectangle; written only when the window is not maximized.
    qint64 windowWidth = 0;
    qint64 windowHeight = 0;
    qint64 windowLeft = 0;
    qint64 windowTop = 0;
    QString amount;          // texts of the amount, rate and years fields, as shown
    QString interest;
    qint64 interestType = 0; // selected row of the interest-type popup (-1 when none)
    QString years;
    qint64 timesYear = 12;   // payments per year
    qint64 compounding = 12; // compounding periods per year, 365 for continuous
    QString startDay;        // texts of the start-day and start-year fields, as typed
    qint64 startMonth = 0;   // selected row of the start-month popup, 0 for January (-1 when none)
    QString startYear;
};

// Writes the document: 15 lines, or 11 for a maximized window (no bounds). A TAB or line break inside a field
// text is written as a blank, since either would end the value. True when every byte reached the device.
bool writeLoanDocument(QIODevice& device, const LoanDocument& document);

// What the reader took from a document. Each key may come any number of times in any order; the last
// acceptable value wins. An empty optional means the document gave no acceptable value for it.
struct LoanDocumentValues {
    bool readOk = true;            // false when the device could not be read to its end
    bool loanKeyFound = false;     // whether any line carries a key of the format, whatever its value
    qint64 fileVersion = 0;        // 0 when missing; the saved top applies only from version 2
    qint64 windowLeft = 0;         // the saved position, 0 when missing
    qint64 windowTop = 0;
    std::optional<bool> windowMaximized;
    std::optional<qint64> windowWidth;  // 0..kMaxWindowCoordinate
    std::optional<qint64> windowHeight;
    std::optional<double> amount;       // finite numbers, shown again with the field's pattern
    std::optional<double> interest;
    std::optional<double> years;
    std::optional<int> interestType;    // a row of the interest-type popup: 0 nominal, 1 effective, 2 compounded
    std::optional<qint64> timesYear;    // a value of a payment-frequency row
    std::optional<qint64> compounding;  // a value of a compounding row
    std::optional<QString> startDay;
    std::optional<int> startMonth;      // a row of the start-month popup: 0 January .. 11 December
    std::optional<QString> startYear;
};

// The text to store for a number field that shows `shown` under `locale`. The shown text is kept when the
// document reader takes it for the number the field reads (or the field cannot read it); a text it would take for
// another number — such as a pasted "1,234" under en_US, which it would read as 1.234 — is stored as the number
// with "." as its decimal mark and without grouping marks instead.
QString storedFieldText(const QString& shown, const QLocale& locale = QLocale());

// Reads a document from the device's current position to its end. Lines end at CR LF, LF or CR; a line's key
// is the text before its first TAB, its value the text up to the second TAB; unknown keys are skipped.
LoanDocumentValues readLoanDocument(QIODevice& device);

} // namespace documents
