#include "app/NumberFormat.h"

#include <QStringView>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace numfmt {

namespace {

// A pattern read once: its pieces in order, and the shape of its one number.
struct Mask {
    enum class Kind : quint8 { Literal, Minus, Percent, Number };
    struct Segment {
        Kind kind;
        QString text; // Literal only
    };
    QList<Segment> segments;
    int minIntDigits = 0; // integer places from the first "0" on
    bool grouping = false;
    int decimals = 0;    // digit places after "."
    int minDecimals = 0; // places up to the last "0" after "."
    int percentShift = 0;
    bool hasMinus = false;
};

bool isNumberChar(QChar c)
{
    return c == u'#' || c == u'0' || c == u',' || c == u'.';
}

Mask parseMask(const QString& pattern)
{
    Mask m;
    QString literal;
    auto flushLiteral = [&] {
        if (!literal.isEmpty()) {
            m.segments.append({Mask::Kind::Literal, literal});
            literal.clear();
        }
    };
    bool numberSeen = false;
    const qsizetype n = pattern.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = pattern.at(i);
        if (c == u'\\') {
            // The escaped character is taken whole, a surrogate pair included.
            if (i + 1 < n) {
                qsizetype len = 1;
                if (pattern.at(i + 1).isHighSurrogate() && i + 2 < n && pattern.at(i + 2).isLowSurrogate())
                    len = 2;
                literal.append(QStringView(pattern).mid(i + 1, len));
                i += 1 + len;
            } else {
                ++i;
            }
        } else if (c == u'-') {
            flushLiteral();
            m.segments.append({Mask::Kind::Minus, {}});
            m.hasMinus = true;
            ++i;
        } else if (c == u'%') {
            flushLiteral();
            m.segments.append({Mask::Kind::Percent, {}});
            m.percentShift += 2;
            ++i;
        } else if (isNumberChar(c) && !numberSeen) {
            // The first run of "#", "0", ",", "." is the number; such characters after it are plain text.
            flushLiteral();
            numberSeen = true;
            bool afterPoint = false;
            int intPlaces = 0;
            int firstZero = -1;
            for (; i < n && isNumberChar(pattern.at(i)); ++i) {
                const QChar d = pattern.at(i);
                if (d == u'.') {
                    afterPoint = true;
                } else if (d == u',') {
                    if (!afterPoint)
                        m.grouping = true;
                } else if (!afterPoint) {
                    if (d == u'0' && firstZero < 0)
                        firstZero = intPlaces;
                    ++intPlaces;
                } else {
                    ++m.decimals;
                    if (d == u'0')
                        m.minDecimals = m.decimals;
                }
            }
            m.minIntDigits = firstZero < 0 ? 0 : intPlaces - firstZero;
            m.segments.append({Mask::Kind::Number, {}});
        } else {
            literal.append(c);
            ++i;
        }
    }
    flushLiteral();
    return m;
}

// Parsing a pattern costs more than formatting with it, and a schedule formats thousands of values with the
// same few patterns: keep the last few per thread.
const Mask& cachedMask(const QString& pattern)
{
    struct Entry {
        QString pattern;
        Mask mask;
        bool used = false;
    };
    thread_local std::array<Entry, 8> cache;
    thread_local std::size_t next = 0;
    for (const Entry& e : cache)
        if (e.used && e.pattern == pattern)
            return e.mask;
    Entry& e = cache[next];
    next = (next + 1) % cache.size();
    e.pattern = pattern;
    e.mask = parseMask(pattern);
    e.used = true;
    return e.mask;
}

struct Marks {
    QLocale locale;
    QString decimal;
    QString group;
};

const Marks& cachedMarks(const QLocale& locale)
{
    thread_local Marks marks{QLocale::c(), QStringLiteral("."), QStringLiteral(",")};
    thread_local bool filled = false;
    if (!filled || !(marks.locale == locale)) {
        marks.locale = locale;
        marks.decimal = locale.decimalPoint();
        marks.group = locale.groupSeparator();
        filled = true;
    }
    return marks;
}

using Digits = QVarLengthArray<char, 64>;

// Rounds |value| * 10^shift to `places` decimals, half away from zero, working on the shortest decimal text
// that reads back as value: the digits a person would write for it. So 1.005 rounds to 1.01 and 0.125 to 0.13
// even though their binary values lie a hair below those halves, and shifting for "%" is exact (0.0294
// -> 2.94). Produces the rounded value as integer digits and exactly `places` fraction digits; intDigits is
// empty for a value below 1.
void roundDecimal(double magnitude, int shift, int places, Digits& intDigits, Digits& fraction, bool& isZero)
{
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific);
    // buf holds "d[.ddd]e[+-]xx"
    char mant[20];
    int nMant = 0;
    const char* p = buf;
    for (; p < res.ptr && *p != 'e'; ++p)
        if (*p != '.')
            mant[nMant++] = *p;
    int exponent = 0;
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), res.ptr, exponent);

    const int pointPos = exponent + 1 + shift; // digits of mant before the decimal point
    const int keep = pointPos + places;        // digits of mant (zero-extended) that survive

    // round(|value| * 10^(shift + places)), most significant digit first, after a spare leading digit
    Digits m;
    if (keep >= 0 && !(mant[0] == '0' && nMant == 1)) {
        m.resize(keep + 1);
        m[0] = '0';
        for (int k = 0; k < keep; ++k)
            m[k + 1] = k < nMant ? mant[k] : '0';
        if (keep < nMant && mant[keep] >= '5') {
            int k = keep;
            while (k >= 0 && m[k] == '9')
                m[k--] = '0';
            if (k >= 0)
                ++m[k];
        }
    }
    qsizetype start = 0;
    while (start < m.size() && m[start] == '0')
        ++start;
    const qsizetype len = m.size() - start;
    isZero = len == 0;

    intDigits.clear();
    fraction.clear();
    if (len > places) {
        intDigits.append(m.constData() + start, len - places);
        fraction.append(m.constData() + start + (len - places), places);
    } else {
        for (qsizetype k = len; k < places; ++k)
            fraction.append('0');
        fraction.append(m.constData() + start, len);
    }
}

// The text is put together on the stack and copied into its QString once.
using Text = QVarLengthArray<QChar, 96>;

void appendText(Text& out, const QString& s)
{
    out.append(s.constData(), s.size());
}

void appendNumber(Text& out, const Mask& mask, const Digits& intDigits, const Digits& fraction,
                  const Marks& marks)
{
    const qsizetype intLen = qMax<qsizetype>(intDigits.size(), mask.minIntDigits);
    const qsizetype pad = intLen - intDigits.size();
    for (qsizetype k = 0; k < intLen; ++k) {
        if (mask.grouping && k > 0 && (intLen - k) % 3 == 0)
            appendText(out, marks.group);
        out.append(QLatin1Char(k < pad ? '0' : intDigits[k - pad]));
    }
    qsizetype shown = fraction.size();
    while (shown > mask.minDecimals && fraction[shown - 1] == '0')
        --shown;
    if (shown > 0) {
        appendText(out, marks.decimal);
        for (qsizetype k = 0; k < shown; ++k)
            out.append(QLatin1Char(fraction[k]));
    }
}

} // namespace

QString format(double value, const QString& pattern, const QLocale& locale)
{
    if (!std::isfinite(value))
        return nonFiniteText();
    const Mask& mask = cachedMask(pattern);
    const Marks& marks = cachedMarks(locale);

    Digits intDigits;
    Digits fraction;
    bool isZero = true;
    roundDecimal(std::fabs(value), mask.percentShift, mask.decimals, intDigits, fraction, isZero);
    // A value that rounds to zero shows no sign.
    const bool negative = std::signbit(value) && !isZero;

    Text out;
    // A pattern without "-" still must not turn a negative value into a positive-looking one.
    if (negative && !mask.hasMinus)
        out.append(QLatin1Char('-'));
    for (const Mask::Segment& s : mask.segments) {
        switch (s.kind) {
        case Mask::Kind::Literal: appendText(out, s.text); break;
        case Mask::Kind::Minus:
            if (negative)
                out.append(QLatin1Char('-'));
            break;
        case Mask::Kind::Percent: out.append(QLatin1Char('%')); break;
        case Mask::Kind::Number: appendNumber(out, mask, intDigits, fraction, marks); break;
        }
    }
    return QString(out.constData(), out.size());
}

QString nonFiniteText()
{
    return QStringLiteral("\u2014"); // em dash: "no value"
}

QString generateNumberFormat(qint64 useThousandsSeparator, qint64 displayDecimalPlaces,
                             qint64 displayCurrencySymbol, const QString& currencySymbol,
                             qint64 symbolPosition)
{
    // Escapes every character of the symbol, a character being a whole code point.
    auto appendEscaped = [](QString& out, const QString& symbol) {
        for (qsizetype i = 0; i < symbol.size(); ++i) {
            out.append(QLatin1Char('\\'));
            out.append(symbol.at(i));
            if (symbol.at(i).isHighSurrogate() && i + 1 < symbol.size() && symbol.at(i + 1).isLowSurrogate())
                out.append(symbol.at(++i));
        }
    };
    const bool showSymbol = displayCurrencySymbol == 1 && !currencySymbol.isEmpty();
    // The decimals come from a hand-editable file: keep them within what a pattern can sensibly hold.
    const qint64 decimals = std::clamp<qint64>(displayDecimalPlaces, 0, 9);

    QString out = QStringLiteral("-");
    if (showSymbol && symbolPosition == 0)
        appendEscaped(out, currencySymbol);
    out.append(useThousandsSeparator == 1 ? QLatin1String("###,###,##0") : QLatin1String("########0"));
    if (decimals > 0) {
        out.append(QLatin1Char('.'));
        out.append(QString(decimals, QLatin1Char('0')));
    }
    if (showSymbol && symbolPosition == 1) {
        out.append(QLatin1String("\\ "));
        appendEscaped(out, currencySymbol);
    }
    return out;
}

double parseLeadingNumber(const QString& text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    // Leading blanks are passed over, as the C conversion does.
    while (i < n && (text.at(i) == u' ' || text.at(i) == u'\t' || text.at(i) == u'\n' ||
                     text.at(i) == u'\r' || text.at(i) == u'\f' || text.at(i) == u'\v'))
        ++i;
    QVarLengthArray<char, 64> buf;
    bool negative = false;
    if (i < n && (text.at(i) == u'-' || text.at(i) == u'+')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    auto isDigit = [&](qsizetype k) { return k < n && text.at(k) >= u'0' && text.at(k) <= u'9'; };
    bool anyDigit = false;
    bool nonZeroInteger = false;
    for (; isDigit(i); ++i) {
        buf.append(char(text.at(i).unicode()));
        anyDigit = true;
        nonZeroInteger = nonZeroInteger || text.at(i) != u'0';
    }
    if (i < n && text.at(i) == u'.') {
        qsizetype k = i + 1;
        if (isDigit(k)) {
            buf.append('.');
            for (; isDigit(k); ++k)
                buf.append(char(text.at(k).unicode()));
            anyDigit = true;
        }
    }
    if (!anyDigit)
        return 0.0;
    double value = 0.0;
    const auto res =
        std::from_chars(buf.constData(), buf.constData() + buf.size(), value, std::chars_format::fixed);
    if (res.ec == std::errc::result_out_of_range)
        value = nonZeroInteger ? HUGE_VAL : 0.0;
    return negative ? -value : value;
}

bool typesDecimalMark(QChar key)
{
    return key == u',' || key == u'.';
}

namespace {

// The length of the user's grouping mark at `at` in text, 0 when none stands there. Marks that look the same as
// the user's (a plain blank for a no-break space, ' for ’) are taken as it.
qsizetype groupingMarkAt(QStringView text, qsizetype at, const QString& group)
{
    static constexpr char16_t blanks[] = {u' ', u'\u00a0', u'\u202f', u'\u2009'};
    static constexpr char16_t apostrophes[] = {u'\'', u'\u2019'};
    auto isOneOf = [](QChar c, auto& set) {
        for (char16_t s : set)
            if (c == QChar(s))
                return true;
        return false;
    };
    if (group.isEmpty())
        return 0;
    if (text.mid(at).startsWith(group))
        return group.size();
    const QChar c = text.at(at);
    if (group.size() == 1 && ((isOneOf(group.at(0), blanks) && isOneOf(c, blanks)) ||
                              (isOneOf(group.at(0), apostrophes) && isOneOf(c, apostrophes))))
        return 1;
    return 0;
}

bool holdsDigit(QStringView text)
{
    for (const char32_t c : text.toUcs4())
        if (QChar::isDigit(c))
            return true;
    return false;
}

// The text without its grouping marks, when every one stands where format() puts them: after an integer digit,
// before exactly three digits. Nothing when a grouping mark stands anywhere else.
std::optional<QString> ungrouped(QStringView text, const QLocale& locale)
{
    const QString group = locale.groupSeparator();
    const QString decimal = locale.decimalPoint();
    auto isDigit = [&](qsizetype k) { return k >= 0 && k < text.size() && text.at(k).isDigit(); };

    QString plain;
    plain.reserve(text.size());
    bool decimalSeen = false;
    for (qsizetype i = 0; i < text.size();) {
        if (!decimal.isEmpty() && text.mid(i).startsWith(decimal)) {
            decimalSeen = true;
            plain.append(decimal);
            i += decimal.size();
        } else if (const qsizetype groupLength = groupingMarkAt(text, i, group)) {
            const qsizetype next = i + groupLength;
            if (decimalSeen || !isDigit(i - 1) || !isDigit(next) || !isDigit(next + 1) || !isDigit(next + 2) ||
                isDigit(next + 3))
                return std::nullopt;
            i = next;
        } else {
            plain.append(text.at(i++));
        }
    }
    return plain;
}

} // namespace

std::optional<double> readLocaleNumber(const QString& text, const QLocale& locale)
{
    if (!holdsDigit(text))
        return 0.0;
    bool ok = false;
    double value = locale.toDouble(text, &ok);
    if (!ok) {
        if (const std::optional<QString> plain = ungrouped(QStringView(text).trimmed(), locale))
            value = locale.toDouble(*plain, &ok);
    }
    // "inf", and figures beyond the range of a double, are no amounts.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace numfmt

double Number_ParseText(const QString& text)
{
    QString t = text;
    // Blanks, plus signs, the stray U+00CA of old files, and the marks people group digits with.
    t.removeIf([](QChar c) {
        switch (c.unicode()) {
        case u' ':
        case u'+':
        case u'\u00ca':
        case u'\u00a0':
        case u'\u202f':
        case u'\u2009':
        case u'\'':
        case u'\u2019': return true;
        default: return false;
        }
    });
    const qsizetype point = t.indexOf(u'.');
    const qsizetype comma = t.indexOf(u',');
    if (point >= 0 && comma >= 0) {
        if (point < comma) {
            t.remove(u'.');
            t[t.indexOf(u',')] = u'.';
        } else {
            t.remove(u',');
        }
    } else if (comma >= 0) {
        t[comma] = u'.';
    }
    return numfmt::parseLeadingNumber(t);
}

namespace numfmt {

std::optional<qint64> clampedWhole(double value, qint64 lo, qint64 hi)
{
    if (std::isnan(value))
        return std::nullopt;
    // double(hi) may round up (2^63 for the largest qint64), so a value equal to it is already out of range.
    if (value <= double(lo))
        return lo;
    if (value >= double(hi))
        return hi;
    return qint64(std::trunc(value));
}

} // namespace numfmt
