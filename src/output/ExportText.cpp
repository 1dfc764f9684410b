#include "output/ExportText.h"

#include "app/SafeFile.h"
#include "texts/Texts.h"

#include <QIODevice>

#include <algorithm>

namespace output {

namespace {

constexpr QChar kTab = u'\t';
constexpr QChar kQuote = u'"';

// In a tab-separated file nothing is quoted, so a TAB or line break inside a text would shift or split the
// fields of its line: it becomes a blank.
void appendBare(QString& line, const QString& text)
{
    const auto breaksField = [](QChar c) { return c == kTab || c == u'\r' || c == u'\n'; };
    if (std::none_of(text.cbegin(), text.cend(), breaksField)) {
        line += text;
        return;
    }
    QString clean = text;
    std::replace_if(clean.begin(), clean.end(), breaksField, QChar(u' '));
    line += clean;
}

// Quoted field: a quote inside the text is doubled so that readers find the end of the field.
void appendQuoted(QString& line, const QString& text)
{
    line += kQuote;
    if (text.contains(kQuote)) {
        QString doubled = text;
        doubled.replace(kQuote, QStringLiteral("\"\""));
        line += doubled;
    } else {
        line += text;
    }
    line += kQuote;
}

} // namespace

ExportHeadings textExportHeadings()
{
    return {texts::Multilingua::kNum(),     texts::Dates::kDate(),         texts::Multilingua::kAmortization(),
            texts::Multilingua::kInterest(), texts::Multilingua::kRepayment(), texts::Multilingua::kBalance(),
            texts::Multilingua::kInterest()};
}

bool writeDelimitedText(QIODevice& device, const ExportHeadings& headings, const ExportRows& rows,
                        QChar delimiter)
{
    const QLatin1StringView lineEnd(kNativeLineEnd);
    const bool quoted = delimiter != kTab;

    QString text;
    text.reserve((rows.size() + 1) * 96);
    for (int c = 0; c < kExportColumnCount; ++c) {
        if (c > 0)
            text += delimiter;
        // Headings are written as they are, never quoted.
        text += headings[c];
    }
    text += lineEnd;

    for (const ExportRow& row : rows) {
        for (const QString& cell : row) {
            if (quoted)
                appendQuoted(text, cell);
            else
                appendBare(text, cell);
            text += delimiter;
        }
        text += lineEnd;
    }

    const QByteArray bytes = text.toUtf8();
    return safefile::writeWhole(device, bytes);
}

bool writeSpreadsheetText(QIODevice& device, const ExportHeadings& headings, const ExportRows& rows)
{
    return writeDelimitedText(device, headings, rows, kTab);
}

} // namespace output
