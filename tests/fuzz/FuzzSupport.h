#pragma once
// What the fuzz targets share: a check that ends the run with a message (libFuzzer then keeps the input that
// broke it), and the cutting of one input into a few texts.

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace fuzz {

// Ends the run; control characters of the detail (inputs are any bytes) show as \xNN.
[[noreturn]] inline void fail(const char* what, const QString& detail)
{
    std::fprintf(stderr, "check failed: %s\n", what);
    for (const char c : detail.toUtf8()) {
        if (static_cast<unsigned char>(c) < 0x20 && c != '\n')
            std::fprintf(stderr, "\\x%02x", static_cast<unsigned char>(c));
        else
            std::fputc(c, stderr);
    }
    std::fputc('\n', stderr);
    std::abort();
}

inline void check(bool holds, const char* what)
{
    if (!holds)
        fail(what, QString());
}

// detail() describes the failure; it runs only when the check fails, so that passing inputs cost no text.
template <typename Detail>
void check(bool holds, const char* what, Detail&& detail)
{
    if (!holds)
        fail(what, detail());
}

inline QByteArray bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// The input cut at each line feed into at most `count` texts (read as UTF-8); missing texts are empty.
inline QList<QString> texts(const QByteArray& input, qsizetype count)
{
    QList<QString> out;
    qsizetype start = 0;
    while (out.size() < count) {
        const qsizetype end = out.size() + 1 == count ? -1 : input.indexOf('\n', start);
        if (start > input.size())
            out.append(QString());
        else
            out.append(QString::fromUtf8(input.mid(start, end < 0 ? -1 : end - start)));
        start = end < 0 ? input.size() + 1 : end + 1;
    }
    return out;
}

} // namespace fuzz
