#include "documents/LoanDocument.h"

#include "app/NumberFormat.h"
#include "app/SafeFile.h"
#include "loan/LoanTables.h"

#include <QByteArrayView>
#include <QIODevice>
#include <QStringDecoder>

#include <cmath>
#include <limits>

namespace documents {

namespace {

using safefile::kNativeLineEnd;

// A line longer than anything the writer makes is read only up to this length, so that a hostile file cannot
// make the reader hold an unbounded line; the rest of it is skipped up to its line end.
constexpr qsizetype kMaxLineBytes = 1 << 20;
constexpr qint64 kReadChunk = 64 * 1024;

// TAB would cut the value when read back, CR and LF would end the line.
QByteArray fieldText(const QString& text)
{
    QString clean = text;
    for (QChar& c : clean) {
        if (c == u'\t' || c == u'\r' || c == u'\n')
            c = u' ';
    }
    return clean.toUtf8();
}

using numfmt::clampedWhole;

// Cuts a number to a whole number; anything whose whole part lies outside [lo, hi] gives nothing.
std::optional<int> wholeWithin(double value, int lo, int hi)
{
    if (!(value > lo - 1.0 && value < hi + 1.0))
        return std::nullopt;
    return int(std::trunc(value));
}

// A whole number that one of a popup's rows stands for.
std::optional<qint64> tableValue(double value, std::span<const loan::ChoiceRow> rows)
{
    const std::optional<int> whole = wholeWithin(value, std::numeric_limits<int>::min() + 1,
                                                 std::numeric_limits<int>::max() - 1);
    if (!whole || loan::rowForValue(rows, *whole) < 0)
        return std::nullopt;
    return *whole;
}

// A whole number that is a row of a popup.
std::optional<int> popupRow(double value, std::span<const loan::ChoiceRow> rows)
{
    return wholeWithin(value, 0, int(rows.size()) - 1);
}

// A field's text as stored. QString::fromUtf8 would drop a U+FEFF at its start as a byte order mark, and the field
// would lose it at each save.
QString fieldString(QByteArrayView value)
{
    return QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom).decode(value);
}

double leadingNumber(QByteArrayView value)
{
    return numfmt::parseLeadingNumber(QString::fromUtf8(value));
}

std::optional<double> fieldNumber(QByteArrayView value)
{
    QString text = QString::fromUtf8(value);
    // Fields show the Arabic-script marks and the Adlam grouping mark (U+2E41) in locales that use them; the
    // stored-number reader knows only the Latin ones.
    text.remove(QChar(0x066C));
    text.remove(QChar(0x2E41));
    text.replace(QChar(0x066B), QLatin1Char('.'));
    const double number = Number_ParseText(text);
    if (!std::isfinite(number))
        return std::nullopt;
    return number;
}

// Applies one line; answers whether its key is one of the format's.
bool applyLine(LoanDocumentValues& values, QByteArrayView line)
{
    const qsizetype firstTab = line.indexOf('\t');
    const QByteArrayView key = firstTab < 0 ? line : line.first(firstTab);
    QByteArrayView value;
    if (firstTab >= 0) {
        value = line.sliced(firstTab + 1);
        const qsizetype secondTab = value.indexOf('\t');
        if (secondTab >= 0)
            value = value.first(secondTab);
    }

    if (key == "FileVersion") {
        if (const auto v = clampedWhole(leadingNumber(value), std::numeric_limits<int>::min(),
                                        std::numeric_limits<int>::max()))
            values.fileVersion = *v;
    } else if (key == "WindowMaximized") {
        values.windowMaximized = value == "1";
    } else if (key == "WindowWidth") {
        if (const auto v = clampedWhole(leadingNumber(value), 0, kMaxWindowCoordinate))
            values.windowWidth = *v;
    } else if (key == "WindowHeight") {
        if (const auto v = clampedWhole(leadingNumber(value), 0, kMaxWindowCoordinate))
            values.windowHeight = *v;
    } else if (key == "WindowLeft") {
        if (const auto v = clampedWhole(leadingNumber(value), -kMaxWindowCoordinate, kMaxWindowCoordinate))
            values.windowLeft = *v;
    } else if (key == "WindowTop") {
        if (const auto v = clampedWhole(leadingNumber(value), -kMaxWindowCoordinate, kMaxWindowCoordinate))
            values.windowTop = *v;
    } else if (key == "Loan_Amount") {
        if (const auto v = fieldNumber(value))
            values.amount = v;
    } else if (key == "Loan_Interest") {
        if (const auto v = fieldNumber(value))
            values.interest = v;
    } else if (key == "Loan_InterestType") {
        if (const auto v = popupRow(leadingNumber(value), loan::interestTypeRows()))
            values.interestType = v;
    } else if (key == "Loan_Years") {
        if (const auto v = fieldNumber(value))
            values.years = v;
    } else if (key == "Loan_TimesYear") {
        if (const auto v = tableValue(leadingNumber(value), loan::periodRows()))
            values.timesYear = v;
    } else if (key == "Loan_Compounding") {
        if (const auto v = tableValue(leadingNumber(value), loan::compoundingRows()))
            values.compounding = v;
    } else if (key == "Loan_Start_Day") {
        values.startDay = fieldString(value);
    } else if (key == "Loan_Start_Month") {
        if (const auto v = popupRow(leadingNumber(value), loan::startMonthRows()))
            values.startMonth = v;
    } else if (key == "Loan_Start_Year") {
        values.startYear = fieldString(value);
    } else if (key != "Loan_Pane") {
        // Every other line (blank lines, keys of other programs or later versions) has no effect.
        return false;
    }
    return true;
}

// Splits what the device holds into lines at CR LF, LF or CR; false when the device fails to read.
template <typename OnLine>
bool forEachLine(QIODevice& device, OnLine&& onLine)
{
    if (!device.isReadable())
        return false;
    QByteArray chunk(kReadChunk, Qt::Uninitialized);
    QByteArray line;
    bool afterCr = false;
    auto finishLine = [&] {
        onLine(QByteArrayView(line));
        line.clear();
    };
    for (;;) {
        const qint64 got = device.read(chunk.data(), kReadChunk);
        if (got < 0)
            return false;
        if (got == 0)
            break;
        const QByteArrayView data(chunk.constData(), got);
        qsizetype pos = 0;
        if (afterCr && data.front() == '\n')
            pos = 1;
        afterCr = false;
        while (pos < data.size()) {
            qsizetype end = pos;
            while (end < data.size() && data[end] != '\n' && data[end] != '\r')
                ++end;
            const qsizetype room = kMaxLineBytes - line.size();
            line.append(data.constData() + pos, qMin(end - pos, qMax<qsizetype>(room, 0)));
            if (end == data.size())
                break;
            finishLine();
            if (data[end] == '\r') {
                if (end + 1 == data.size())
                    afterCr = true;
                else if (data[end + 1] == '\n')
                    ++end;
            }
            pos = end + 1;
        }
    }
    finishLine();
    return true;
}

} // namespace

bool writeLoanDocument(QIODevice& device, const LoanDocument& document)
{
    QByteArray out;
    out.reserve(512);
    auto line = [&out](const char* key, const QByteArray& value) {
        out += key;
        out += '\t';
        out += value;
        out += kNativeLineEnd;
    };
    line("FileVersion", QByteArray::number(kLoanDocumentVersion));
    line("WindowMaximized", document.windowMaximized ? "1" : "0");
    if (!document.windowMaximized) {
        line("WindowWidth", QByteArray::number(document.windowWidth));
        line("WindowHeight", QByteArray::number(document.windowHeight));
        line("WindowLeft", QByteArray::number(document.windowLeft));
        line("WindowTop", QByteArray::number(document.windowTop));
    }
    line("Loan_Amount", fieldText(document.amount));
    line("Loan_Interest", fieldText(document.interest));
    line("Loan_InterestType", QByteArray::number(document.interestType));
    line("Loan_Years", fieldText(document.years));
    line("Loan_TimesYear", QByteArray::number(document.timesYear));
    line("Loan_Compounding", QByteArray::number(document.compounding));
    line("Loan_Start_Day", fieldText(document.startDay));
    line("Loan_Start_Month", QByteArray::number(document.startMonth));
    line("Loan_Start_Year", fieldText(document.startYear));
    return safefile::writeWhole(device, out);
}

LoanDocumentValues readLoanDocument(QIODevice& device)
{
    LoanDocumentValues values;
    values.readOk = forEachLine(device, [&values](QByteArrayView line) {
        if (applyLine(values, line))
            values.loanKeyFound = true;
    });
    return values;
}

QString storedFieldText(const QString& shown, const QLocale& locale)
{
    const std::optional<double> meant = numfmt::readLocaleNumber(shown, locale);
    if (!meant)
        return shown;
    const std::optional<double> read = fieldNumber(shown.toUtf8());
    if (read && *read == *meant)
        return shown;
    // Every digit the number needs, "." as the mark and no grouping: it reads back as exactly this number.
    return QLocale::c().toString(*meant, 'f', QLocale::FloatingPointShortest);
}

} // namespace documents
