#include "output/RepaymentPrint.h"

#include "app/Interface.h"
#include "app/Main.h"
#include "app/RuntimeFault.h"
#include "app/Seams.h"
#include "output/RepaymentSummary.h"
#include "texts/Texts.h"
#include "ui/FigureFit.h"

#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <array>
#include <climits>
#include <optional>
#include <vector>

namespace output {

namespace {

// --- the stored set-up text
// ---------------------------------------------------------------------------------

constexpr int kSetupVersion = 1;

struct UnitName {
    const char* name;
    QPageSize::Unit paper;
    QPageLayout::Unit margins;
};

constexpr std::array<UnitName, 6> kUnits{{
    {"mm", QPageSize::Millimeter, QPageLayout::Millimeter},
    {"pt", QPageSize::Point, QPageLayout::Point},
    {"in", QPageSize::Inch, QPageLayout::Inch},
    {"pica", QPageSize::Pica, QPageLayout::Pica},
    {"didot", QPageSize::Didot, QPageLayout::Didot},
    {"cicero", QPageSize::Cicero, QPageLayout::Cicero},
}};

QString unitName(QPageSize::Unit unit) {
    for (const UnitName& u : kUnits)
        if (u.paper == unit)
            return QString::fromLatin1(u.name);
    return {};
}

QString unitName(QPageLayout::Unit unit) {
    for (const UnitName& u : kUnits)
        if (u.margins == unit)
            return QString::fromLatin1(u.name);
    return {};
}

const UnitName* unitNamed(const QString& name) {
    for (const UnitName& u : kUnits)
        if (name == QLatin1String(u.name))
            return &u;
    return nullptr;
}

std::optional<QPageSize> storedPaper(const QJsonObject& o) {
    const UnitName* unit = unitNamed(o.value(QLatin1String("paperUnit")).toString());
    const double width = o.value(QLatin1String("paperWidth")).toDouble(-1);
    const double height = o.value(QLatin1String("paperHeight")).toDouble(-1);
    if (!unit || !(width > 0) || !(height > 0))
        return std::nullopt;
    // An exact match gives back the standard paper (with its own name and printer code) it was taken from.
    QPageSize size(QSizeF(width, height), unit->paper, QString(), QPageSize::ExactMatch);
    return size.isValid() ? std::optional<QPageSize>(size) : std::nullopt;
}

// --- drawing
// ------------------------------------------------------------------------------------------------

constexpr int kTitleBarHeight = 30;
constexpr int kRowHeight = 14;
constexpr int kBottomMargin = 20;

const QColor kTitleBar(100, 100, 100);
const QColor kStripe(240, 240, 240);

QFont helvetica(int size, bool bold) {
    QFont font(QStringLiteral("Helvetica"));
    // Sizes are in points; the painter is scaled to points, so the font is sized in those units.
    font.setPixelSize(size);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// The printer surface in points. Pages before the first one of the chosen range are laid out but not
// printed, and the print job starts only with the first page that is printed.
class Sheets {
public:
    // paper: the sheet's edges, in the points of the printable area.
    Sheets(QPrinter& printer, int firstPage, const QRectF& paper)
        : m_printer(printer)
        , m_paper(paper)
        , m_firstPage(firstPage) {}

    int page() const { return m_page; }

    void setFont(int size, bool bold) {
        if (m_font.pixelSize() == size && m_font.bold() == bold)
            return;
        m_ends.clear();
        m_font = helvetica(size, bold);
        m_metrics = QFontMetricsF(m_font, &m_printer);
        if (m_painter.isActive())
            m_painter.setFont(m_font);
    }
    void setBold(bool bold) { setFont(m_font.pixelSize(), bold); }
    double width(const QString& text) const { return measure()(text); }
    double ascent() const { return m_metrics.ascent(); }

    void text(double x, double baseline, const QString& text, const QColor& colour) {
        if (!begun())
            return;
        m_painter.setPen(colour);
        m_painter.drawText(QPointF(x, baseline), text);
    }
    // A line of text from x on. A text may be far longer than a line (a currency symbol of any length): only
    // about what reaches the sheet's right edge is measured and drawn.
    void fromLeft(double x, double baseline, const QString& text, const QColor& colour) {
        const double room = m_paper.right() - x;
        this->text(x, baseline, figures::startCovering(text, measure(), room, lengthFor(room)).text, colour);
    }
    // A line of text that ends at edge: only about what lies on the sheet is measured and drawn, and shows as
    // the whole text would.
    void rightAligned(double edge, double baseline, const QString& text) {
        const double room = edge - m_paper.left();
        // The cells of a column mostly end alike (a long currency symbol after the amounts): an end that covers
        // the sheet for one covers it for every text that ends with it.
        SheetEnd* known = nullptr;
        for (SheetEnd& end : m_ends) {
            if (end.room != room)
                continue;
            if (text.size() > end.shown.text.size() && text.endsWith(end.shown.text)) {
                ++end.uses;
                this->text(edge - end.shown.width, baseline, end.shown.text, Qt::black);
                return;
            }
            known = &end;
        }
        figures::Covering shown = figures::endCovering(text, measure(), room, lengthFor(room));
        if (shown.text.size() < text.size()) {
            // An end that is likely to serve again is cut to just what the sheet shows, which the cells that
            // follow then draw: the first one of a column, and one after an end that served.
            if (!known || known->uses > 0)
                shown = figures::shortestEndCovering(shown.text, measure(), room);
            if (known)
                *known = {room, shown, 0};
            else
                m_ends.push_back({room, shown, 0});
        }
        this->text(edge - shown.width, baseline, shown.text, Qt::black);
    }
    void fill(const QRectF& rect, const QColor& colour) {
        if (begun())
            m_painter.fillRect(rect, colour);
    }
    void line(const QPointF& from, const QPointF& to) {
        if (!begun())
            return;
        m_painter.setPen(QPen(Qt::black, 0));
        m_painter.drawLine(from, to);
    }

    void nextPage() {
        if (m_painter.isActive() && !m_printer.newPage())
            m_failed = true;
        ++m_page;
    }

    // Ends the job; false when it could not be started or finished.
    bool finish() {
        if (!m_painter.isActive())
            return !m_failed;
        const bool ended = m_painter.end();
        return ended && !m_failed && m_printer.printerState() != QPrinter::Error;
    }

private:
    figures::Measure measure() const { return figures::measureWith(m_metrics); }
    // About as many characters as `room` holds in the current font, and a few more.
    qsizetype lengthFor(double room) const {
        const double perCharacter = std::max(1.0, m_metrics.averageCharWidth());
        return qsizetype(std::clamp(room / perCharacter * 1.25, 0.0, 1e9)) + 8;
    }

    // True when drawing reaches paper: the page is in the chosen range and the job has started.
    bool begun() {
        if (m_failed || m_page < m_firstPage)
            return false;
        if (m_painter.isActive())
            return true;
        if (!m_painter.begin(&m_printer)) {
            m_failed = true;
            return false;
        }
        m_painter.scale(m_printer.logicalDpiX() / 72.0, m_printer.logicalDpiY() / 72.0);
        m_painter.setRenderHint(QPainter::TextAntialiasing);
        m_painter.setFont(m_font);
        return true;
    }

    // Ends of texts wider than the sheet, as drawn in the current font: the characters that land on the sheet
    // (the first of them in part) and their width.
    struct SheetEnd {
        double room;
        figures::Covering shown;
        int uses; // by texts other than the one it was found for
    };

    QPrinter& m_printer;
    QRectF m_paper;
    std::vector<SheetEnd> m_ends;
    QPainter m_painter;
    QFont m_font = helvetica(10, false);
    QFontMetricsF m_metrics{m_font, &m_printer};
    int m_page = 1;
    int m_firstPage;
    bool m_failed = false;
};

QString pageLabel(int page) {
    return QStringLiteral("- ") + texts::GenericStrings::kPage() + QLatin1Char(' ') + QString::number(page) +
           QStringLiteral(" -");
}

// Lays the list out on the printer's pages; false when the job could not be started or finished.
bool printPages(QPrinter& printer, const RepaymentListContent& list, const QString& summary) {
    // Positions are measured from the top left corner of the printable area, in points.
    const QRectF area = printer.pageLayout().paintRect(QPageLayout::Point);
    const int left = 0;
    const int top = 0;
    const int width = static_cast<int>(area.width());
    const int height = static_cast<int>(area.height());
    const int pageWidth = width;

    const std::array<int, kExportColumnCount> edges = {left + (width * 6) / 100,
                                                       left + (width * 20) / 100,
                                                       left + (width * 35) / 100,
                                                       left + (width * 50) / 100,
                                                       left + (width * 65) / 100,
                                                       left + (width * 85) / 100,
                                                       width - 5};

    int firstPage = 1;
    int lastPage = INT_MAX; // all pages: the list decides where the printout ends
    if (printer.printRange() == QPrinter::PageRange) {
        firstPage = qMax(1, printer.fromPage());
        if (printer.toPage() > 0)
            lastPage = printer.toPage();
    }

    const QRectF paper = printer.pageLayout().fullRect(QPageLayout::Point).translated(-area.topLeft());
    Sheets sheets(printer, firstPage, paper);
    auto drawLabel = [&] {
        sheets.setBold(false);
        const QString label = pageLabel(sheets.page());
        sheets.text(pageWidth / 2.0 - sheets.width(label) / 2.0, height - kRowHeight / 2.0, label, Qt::black);
    };

    sheets.fill(QRectF(left, top, width, kTitleBarHeight), kTitleBar);
    sheets.setFont(18, true);
    sheets.fromLeft(left + 10, top + kTitleBarHeight - (kTitleBarHeight - sheets.ascent()) / 2.0, list.title,
                    Qt::white);

    sheets.setFont(9, true);
    double y = top + kTitleBarHeight + 15;
    sheets.fromLeft(left, y, summary, Qt::black);

    int headingsPage = 0;
    const qsizetype rowCount = list.rowAt ? list.rowCount : list.rows.size();
    ExportRow cells;
    for (qsizetype row = 0; row < rowCount; ++row) {
        if (y > height - kBottomMargin - kRowHeight) {
            if (lastPage <= sheets.page())
                break;
            drawLabel();
            sheets.nextPage();
        }
        if (headingsPage < sheets.page()) {
            sheets.setFont(10, false);
            y = row == 0 ? top + kTitleBarHeight + kRowHeight + 20 : top + kRowHeight;
            for (int c = 0; c < kExportColumnCount; ++c)
                sheets.rightAligned(edges[c], y, list.headings[c]);
            sheets.line(QPointF(left, y + 5), QPointF(width, y + 5));
            y += 5;
            headingsPage = sheets.page();
        }
        y += kRowHeight;
        if (row % 2 == 0)
            sheets.fill(QRectF(left, y - kRowHeight / 1.4, width, kRowHeight), kStripe);
        sheets.setFont(10, false);
        // Assigned over the row before, which is let go only once this one is made: the memory of long cells
        // is then used again row after row rather than handed back and asked for anew.
        cells = list.rowAt ? list.rowAt(row) : list.rows.at(row);
        for (int c = 0; c < kExportColumnCount; ++c)
            sheets.rightAligned(edges[c], y, cells[c]);
    }
    drawLabel();
    return sheets.finish();
}

void reportPrintFailure(const QPrinter& printer) {
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        Interface_ShowFileNotWritten(printer.outputFileName(), QString());
    else
        Interface_ShowError(texts::GenericErrors::kError_Unexpected(), QString());
}

// A printer is native only when one is installed: the printer then is the default one, or the stored one.
// Without any, a PDF printer is all there is, and Qt's page set-up dialog sets up its paper, orientation and
// margins as it does a native printer's, but notes on every opening that it "cannot be used on non-native
// printers". That note says nothing to the user, so it is kept out of the log while the dialog is made;
// every other message goes on to the handler in place before.
constexpr char kPdfPrinterNote[] = "QPageSetupDialog: Cannot be used on non-native printers";
QtMessageHandler g_handlerOutsidePageSetup = nullptr;

void passOnAllButPdfPrinterNote(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message == QLatin1String(kPdfPrinterNote))
        return;
    g_handlerOutsidePageSetup(type, context, message);
}

struct PdfPrinterNoteKeptOut {
    PdfPrinterNoteKeptOut() {
        g_handlerOutsidePageSetup = qInstallMessageHandler(passOnAllButPdfPrinterNote);
    }
    ~PdfPrinterNoteKeptOut() { qInstallMessageHandler(g_handlerOutsidePageSetup); }
    PdfPrinterNoteKeptOut(const PdfPrinterNoteKeptOut&) = delete;
    PdfPrinterNoteKeptOut& operator=(const PdfPrinterNoteKeptOut&) = delete;
};

Main& application() {
    Main* app = App();
    if (!app)
        throw RuntimeFault(FaultKind::NilObject);
    return *app;
}

} // namespace

QString printerSetupText(const QPrinter& printer) {
    const QPageLayout layout = printer.pageLayout();
    const QPageSize paper = layout.pageSize();
    const QSizeF paperSize = paper.definitionSize();
    const QMarginsF margins = layout.margins();

    QJsonObject o;
    o.insert(QLatin1String("version"), kSetupVersion);
    o.insert(QLatin1String("printer"), printer.printerName());
    o.insert(QLatin1String("paper"), paper.key());
    o.insert(QLatin1String("paperWidth"), paperSize.width());
    o.insert(QLatin1String("paperHeight"), paperSize.height());
    o.insert(QLatin1String("paperUnit"), unitName(paper.definitionUnits()));
    o.insert(QLatin1String("orientation"), layout.orientation() == QPageLayout::Landscape
                                               ? QLatin1String("landscape")
                                               : QLatin1String("portrait"));
    o.insert(QLatin1String("margins"),
             QJsonArray{margins.left(), margins.top(), margins.right(), margins.bottom()});
    o.insert(QLatin1String("marginsUnit"), unitName(layout.units()));
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

void restorePrinterSetup(QPrinter& printer, const QString& text) {
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isObject())
        return;
    const QJsonObject o = doc.object();

    // A printer that is no longer installed leaves the current one in place.
    const QString name = o.value(QLatin1String("printer")).toString();
    if (!name.isEmpty() && !QPrinterInfo::printerInfo(name).isNull())
        printer.setPrinterName(name);

    QPageLayout layout = printer.pageLayout();
    if (const std::optional<QPageSize> paper = storedPaper(o))
        layout.setPageSize(*paper);
    const QString orientation = o.value(QLatin1String("orientation")).toString();
    if (orientation == QLatin1String("landscape"))
        layout.setOrientation(QPageLayout::Landscape);
    else if (orientation == QLatin1String("portrait"))
        layout.setOrientation(QPageLayout::Portrait);
    const QJsonArray m = o.value(QLatin1String("margins")).toArray();
    const UnitName* marginsUnit = unitNamed(o.value(QLatin1String("marginsUnit")).toString());
    if (marginsUnit && m.size() == 4) {
        const QMarginsF margins(m.at(0).toDouble(-1), m.at(1).toDouble(-1), m.at(2).toDouble(-1),
                                m.at(3).toDouble(-1));
        if (margins.left() >= 0 && margins.top() >= 0 && margins.right() >= 0 && margins.bottom() >= 0) {
            layout.setUnits(marginsUnit->margins);
            layout.setMargins(margins);
        }
    }
    if (!printer.setPageLayout(layout)) {
        // Margins this printer cannot print keep its own; the paper and its orientation still apply.
        printer.setPageSize(layout.pageSize());
        printer.setPageOrientation(layout.orientation());
    }
}

bool showPageSetupDialog(QPrinter& printer) {
    if (const auto dialog = seams::current().pageSetupDialog)
        return dialog(printer);
    std::optional<PdfPrinterNoteKeptOut> quiet;
    if (printer.outputFormat() != QPrinter::NativeFormat)
        quiet.emplace();
    QPageSetupDialog dialog(&printer, nullptr);
    quiet.reset();
    return dialog.exec() == QDialog::Accepted;
}

bool showPrintDialog(QPrinter& printer) {
    if (const auto dialog = seams::current().printDialog)
        return dialog(printer);
    QPrintDialog dialog(&printer, nullptr);
    return dialog.exec() == QDialog::Accepted;
}

void printRepaymentList(const RepaymentListContent& list, const QString& amountPattern) {
    Main& app = application();
    const QString summary = repaymentListSummary(list.amountText, list.yearsText, list.rateText,
                                                 list.frequencyText, list.interestTypeText, amountPattern);

    QPrinter printer(QPrinter::HighResolution);
    if (!app.Prefs_PrinterSettings.isEmpty()) {
        restorePrinterSetup(printer, app.Prefs_PrinterSettings);
    } else {
        if (!showPageSetupDialog(printer))
            return;
        app.Prefs_PrinterSettings = printerSetupText(printer);
        app.Prefs_Save();
    }
    // What the user changes in the printer dialog is for this printout only.
    if (!showPrintDialog(printer))
        return;
    if (!printPages(printer, list, summary))
        reportPrintFailure(printer);
}

void editStoredPageSetup() {
    Main& app = application();
    QPrinter printer(QPrinter::HighResolution);
    restorePrinterSetup(printer, app.Prefs_PrinterSettings);
    if (!showPageSetupDialog(printer))
        return;
    app.Prefs_PrinterSettings = printerSetupText(printer);
    app.Prefs_Save();
}

} // namespace output
