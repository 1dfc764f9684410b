// Server HTML on any bytes: the rewritten page (its shaping counted by the machine's fonts, as the page view counts
// it), laid out by QTextDocument at the page window's width (offscreen), stays within the rewriter's bounds, shows
// no image or tooltip, and the rewrite and layout together take at most a second of processor time.

#include "FuzzSupport.h"
#include "../support/DocumentShape.h"

#include "network/HtmlSanitiser.h"
#include "platform/FontCoverage.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextDocument>

#include <ctime>

namespace {

// The page view's width in the web-page windows, less the frame.
constexpr qreal kPageWidth = 896;
constexpr double kMostSeconds = 1.0;

const htmlsanitiser::Fonts* g_fonts = nullptr; // the fonts the document's text is drawn with

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void checkLaidOut(const QString& shown)
{
    QTextDocument document;
    document.setHtml(shown);
    document.setTextWidth(kPageWidth);
    document.documentLayout()->documentSize();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        document.documentLayout()->blockBoundingRect(block);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            fuzz::check(!format.isImageFormat(), "no image", [&] { return shown; });
            fuzz::check(format.toolTip().isEmpty(), "no tooltip", [&] { return shown; });
        }
    }
    // Blocks as the rewriter counts them, and the empty block QTextDocument puts after each table (a table counts
    // as one of the rewriter's blocks).
    fuzz::check(document.blockCount() <= 2 * htmlsanitiser::kMaxBlocks + 1, "blocks within bound",
                [&] { return QString::number(document.blockCount()); });
    const testsupport::TableShape shape = testsupport::tableShape(document);
    fuzz::check(shape.depth <= htmlsanitiser::kMaxTableDepth, "tables within nesting bound",
                [&] { return shown; });
    fuzz::check(shape.cells <= htmlsanitiser::kMaxCells, "cells within bound", [&] { return shown; });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    g_fonts = &platform::FontCoverage::of(QGuiApplication::font());
    // Fonts load once, with the first layout; no input pays for it.
    checkLaidOut(htmlsanitiser::sanitise(u"<p>warm <b>up</b></p><table><tr><td>x</td></tr></table>", g_fonts));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString html = QString::fromUtf8(fuzz::bytes(data, size));
    const double start = threadSeconds();
    const QString shown = htmlsanitiser::sanitise(html, g_fonts);
    for (const QChar c : shown) {
        const char16_t u = c.unicode();
        fuzz::check(u != 0xFFFC && u != 0x2029 && u != 0x2028 && u != '\r' && !(u >= 0xFDD0 && u <= 0xFDEF) &&
                        u != 0xFFFE && u != 0xFFFF,
                    "no character QTextDocument reads as structure", [&] { return shown; });
    }
    checkLaidOut(shown);
    const double seconds = threadSeconds() - start;
    fuzz::check(seconds <= kMostSeconds, "rewritten and laid out within a second",
                [&] { return QString::number(seconds) + " s"; });
    return 0;
}
