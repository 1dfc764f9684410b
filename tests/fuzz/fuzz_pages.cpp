// Server HTML on any bytes: the page the view shows (rewritten, its shaping counted by the machine's fonts, then laid
// out, measured and cut as the view's rewriting thread does it: pagelayout::boundedPage), laid out again by
// QTextDocument at the page window's width (offscreen) as the window thread lays it out, stays within the rewriter's
// bounds, shows no image or tooltip, and that layout takes at most a second of processor time, in a build without
// sanitizers. With them, the same work takes longer by what the machine and the sanitizers make of it: there the
// layout may take what the second is worth in ordinary pages, laid out in the same process (see limitSeconds). The
// rewriting and measuring happen off the window thread, where nobody waits for them; they are not timed here.
// Run it with a desktop's fonts through scripts/fuzz --desktop-fonts.

#include "FuzzSupport.h"
#include "../support/DocumentShape.h"

#include "network/HtmlSanitiser.h"
#include "platform/FontCoverage.h"
#include "ui/PageLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

// The page view's width in the web-page windows, less the frame, and the height of a screen.
constexpr qreal kPageWidth = 896;
constexpr qreal kScreenHeight = 1000;
// The longest the window may be held for a page, in processor time at release speed.
constexpr double kMostSeconds = 1.0;
#ifdef FUZZ_SANITIZERS
// What the second is worth in a sanitizer build, where the same work takes longer by what the machine and the
// sanitizers make of it. The sanitizers slow our code and every allocation, Qt's included, by how much depending on
// the page (ordinary pages by about 2x, many small inline elements by nearly 4x). So an input's layout may take
// kOrdinaryPages ordinary pages (version notes at the page cap, kOrdinaryBytes, each well under a sixteenth of the
// second without sanitizers), measured in the same process on the same machine (as the run starts, and again before
// an input is judged too slow), times kSanitizerSkew for the inputs the sanitizers slow more than those pages: a
// check that no slow machine and no sanitizer fails. The plain build checks the second itself.
constexpr double kOrdinaryPages = 16;
constexpr double kSanitizerSkew = 3;
constexpr qsizetype kOrdinaryBytes = 256 * 1024;
#endif

const htmlsanitiser::Fonts* g_fonts = nullptr; // the fonts the document's text is drawn with

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The page laid out as the window thread lays it out when it shows it; answers the processor time that took.
double checkLaidOut(const QString& shown)
{
    const double start = threadSeconds();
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
    return threadSeconds() - start;
}

// The page as the view shows it: rewritten, measured and cut on the view's rewriting thread.
QString shownPage(const QString& html)
{
    QTextDocument view; // the document settings the view's page starts from
    const pagelayout::Settings settings{QGuiApplication::font(), view.documentMargin(), view.defaultTextOption(),
                                        kPageWidth, kScreenHeight};
    return pagelayout::boundedPage(html, g_fonts, settings).value_or(QString());
}

// Rewrites html and checks the page shown; answers the processor time its layout took on the window thread.
double rewriteAndCheck(const QString& html)
{
    const QString shown = shownPage(html);
    for (const QChar c : shown) {
        const char16_t u = c.unicode();
        fuzz::check(u != 0xFFFC && u != 0x2029 && u != 0x2028 && u != '\r' && !(u >= 0xFDD0 && u <= 0xFDEF) &&
                        u != 0xFFFE && u != 0xFFFF,
                    "no character QTextDocument reads as structure", [&] { return shown; });
    }
    return checkLaidOut(shown);
}

#ifdef FUZZ_SANITIZERS
// Version notes of about kOrdinaryBytes, as the server sends them.
const QString& ordinaryPage()
{
    static const QString page = [] {
        QString html = QStringLiteral("<html><body>");
        for (int i = 0; html.size() < kOrdinaryBytes - 1000; ++i) {
            html += QStringLiteral("<h2>Version 2.%1.%2</h2><ul>").arg(i / 10).arg(i % 10);
            for (int j = 0; j < 5; ++j)
                html += QStringLiteral("<li>Fixed the rounding of the last payment in schedule %1 and made the "
                                       "export of long loans faster for everyone.</li>")
                            .arg(j);
            html += QStringLiteral("</ul>");
        }
        return html + QStringLiteral("</body></html>");
    }();
    return page;
}

double g_ordinarySeconds = 0; // one ordinary page, as last measured

// The least of `times` measurements: what the page takes here, without the moments the machine was busier. The
// yardstick is laid out whole, as the rewriter's bounds leave it: never cut by the time its own layout takes.
void measureOrdinary(int times)
{
    static const QString whole = htmlsanitiser::sanitise(ordinaryPage(), g_fonts);
    double least = 1e9;
    for (int i = 0; i < times; ++i)
        least = std::min(least, checkLaidOut(whole));
    g_ordinarySeconds = least;
}
#endif

// The processor time an input may take.
double limitSeconds()
{
#ifdef FUZZ_SANITIZERS
    return std::max(kMostSeconds, kOrdinaryPages * kSanitizerSkew * g_ordinarySeconds);
#else
    return kMostSeconds;
#endif
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    g_fonts = &platform::FontCoverage::of(QGuiApplication::font());
    // Fonts load once, with the first layout; no input pays for it.
    checkLaidOut(htmlsanitiser::sanitise(u"<p>warm <b>up</b></p><table><tr><td>x</td></tr></table>", g_fonts));
#ifdef FUZZ_SANITIZERS
    measureOrdinary(3);
    std::fprintf(stderr, "fuzz_pages: an ordinary page takes %.0f ms here; an input may take %.2f s\n",
                 g_ordinarySeconds * 1000, limitSeconds());
#endif
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString html = QString::fromUtf8(fuzz::bytes(data, size));
    double seconds = rewriteAndCheck(html);
#ifdef FUZZ_SANITIZERS
    // A moment when the machine was slower, or busier than as the run started, is no slow page: both are measured
    // again before the input is judged.
    if (seconds > limitSeconds()) {
        measureOrdinary(2);
        seconds = std::min(seconds, rewriteAndCheck(html));
    }
#endif
    fuzz::check(seconds <= limitSeconds(), "the page shown lays out within a second",
                [&] { return QString::number(seconds) + " s, of " + QString::number(limitSeconds()) + " s"; });
    return 0;
}
