/*
 * Builds the repayment-list page in memory as one UTF-8 byte array, then hands it to the device in
 * a single write. Literal markup is appended as bytes, and the caller's texts pass through
 * appendEscaped. Each line ends with the platform line end taken from kNativeLineEnd.
 */
#include "output/ExportHtml.h"

#include "app/SafeFile.h"

#include <QIODevice>

namespace output {

namespace {

constexpr char kFace[] = "Helvetica, Geneva, Arial, SunSans-Regular, sans-serif";
// Heading cell widths, one per column in list order; its size is fixed by kExportColumnCount, so
// the heading loop below never reads past it.
constexpr const char* kHeadingWidths[kExportColumnCount] = {"50", "80", "110", "110", "110", "110", "110"};

void appendEscaped(QByteArray& page, const QString& text)
{
    // Scans the text first, so a text without any of the four special characters is appended as it
    // is, with no escaped copy made. The first special character found makes the whole text
    // escaped once.
    for (const QChar c : text) {
        if (c == u'<' || c == u'>' || c == u'&' || c == u'"') {
            page += text.toHtmlEscaped().toUtf8();
            return;
        }
    }
    page += text.toUtf8();
}

} // namespace

bool writeHtmlPage(QIODevice& device, const QString& title, const QString& summary, const ExportHeadings& headings,
                   const ExportRows& rows)
{
    const QByteArray nl(kNativeLineEnd);
    const QByteArray face(kFace);

    QByteArray page;
    // A capacity guess of 2048 bytes for the fixed parts plus 1100 per row. A page that grows past
    // it still works; this only reduces reallocations.
    page.reserve(2048 + rows.size() * 1100);

    page += "<html>" + nl;
    page += "<head>" + nl;
    page += "<meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\">" + nl;
    page += "<meta name=\"generator\" content=\"Vimbrel\">" + nl;
    page += "<title>";
    appendEscaped(page, title);
    page += "</title>" + nl;
    page += "</head>" + nl;
    page += "<body bgcolor=\"#ffffff\">" + nl;
    page += "<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\">" + nl;

    page += "<tr><td colspan=\"7\" bgcolor=\"#0059a5\" width=\"680\"><b><font size=\"+3\" color=\"white\" face=\""
          + face + "\">\xC2\xA0";
    appendEscaped(page, title);
    page += "</font></b></td></tr>" + nl;

    page += "<tr><td colspan=\"7\" width=\"680\"><b><font size=\"-1\" color=\"#666666\" face=\"" + face + "\">";
    appendEscaped(page, summary);
    page += "</font></b></td></tr>" + nl;

    page += "<tr height=\"20\"><td colspan=\"7\" width=\"680\" height=\"20\"></td></tr>" + nl;

    page += "<tr>" + nl;
    for (int c = 0; c < kExportColumnCount; ++c) {
        page += QByteArray("<td width=\"") + kHeadingWidths[c]
              + "\"><div align=\"right\"><font size=\"-1\" color=\"#0059a5\" face=\"" + face + "\"><b>";
        appendEscaped(page, headings[c]);
        page += "</b></font></div></td>" + nl;
    }
    page += "</tr>" + nl;

    page += "<tr><td colspan=\"7\" width=\"680\"><hr align=\"left\" noshade size=\"1\" width=\"100%\"></td></tr>"
          + nl;

    const QByteArray evenRow = "<tr bgcolor=\"#edf3fe\" height=\"18\">" + nl;
    const QByteArray oddRow = "<tr height=\"18\">" + nl;
    const QByteArray cellStart = "<td width=\"50\"><div align=\"right\"><font size=\"-1\" face=\"" + face + "\">";
    const QByteArray cellEnd = "</font></div></td>" + nl;
    const QByteArray rowEnd = "</tr>" + nl;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        // Rows are counted from 0, so rows 0, 2, 4 and so on get the tinted background.
        page += (r % 2 == 0) ? evenRow : oddRow;
        for (const QString& cell : rows.at(r)) {
            page += cellStart;
            appendEscaped(page, cell);
            page += cellEnd;
        }
        page += rowEnd;
    }

    page += "</table>" + nl;
    page += "</body>" + nl;
    page += "</html>" + nl;

    // Returns writeWhole's result, so a short write makes the export fail as a whole.
    return safefile::writeWhole(device, page);
}

} // namespace output
