#pragma once
// What a page of the maker's web server costs the thread that lays it out, measured rather than counted: the
// server's HTML is rewritten (htmlsanitiser), laid out off the window thread exactly as the page view will lay it
// out and its busiest screenful painted, timed by the processor time of the thread that does it. That time is judged
// against a yardstick measured the same way on the same thread at the same moment: an ordinary page of version notes.
// A page may cost kBudget of those; one that costs more is written again with less of its content kept, until it
// fits. So what a page keeps depends on neither how fast the machine is nor how busy: a slower or busier machine lays
// the yardstick out slower too. A busy moment only ever makes a layout dearer, never cheaper: a page that costs more
// than a quarter of the budget is shown, or cut, only on a second look, its least cost against the yardstick's
// least. A page is first laid out in small parts, each four times the one before; one that they tell is far over
// the budget is cut without its whole layout, so that no page costs the thread more than a few budgets in all.
//
//   const pagelayout::Settings settings{view->document()->defaultFont(), ...};       // on the window thread
//   std::optional<QString> shown = pagelayout::boundedPage(html, &fonts, settings);  // on a worker thread
//
// The rewriter's own bounds (its count of the shaping a page costs, and of the pictures it paints) make a cheap first
// cut; the layout decides what is shown. The measuring thread loads the fonts a page needs anew for each layout, as
// the window thread does the first time it shows the page, and lets them go again after it: what it loaded does not
// stay held. A page that is cut ends in an ellipsis.
//
// Measuring uses Qt's fonts, which go with the application: stopMeasuring() ends measuring for good before that.
// Only Qt Gui is used here (no widgets), so that the fuzz target can measure pages as the view does.

#include "network/HtmlSanitiser.h"

#include <QFont>
#include <QString>
#include <QStringView>
#include <QTextDocument>
#include <QTextOption>

#include <functional>
#include <optional>
#include <vector>

namespace pagelayout {

// The yardstick: ordinary version notes of this many characters of HTML, some 40 KB.
inline constexpr qsizetype kReferenceChars = 40 * 1024;

// What a page may cost, in layouts of the yardstick. An honest page at the reader's cap (256 KB of notes in ten
// languages, with lists, tables and a picture on each line) costs some 8 to 11 of them with a desktop's fonts; at
// the budget the window thread, which lays the page out again when it shows it and at each resize, is held well under
// a second on an ordinary desktop.
inline constexpr double kBudget = 20;

// Layouts tried to cut one page (after the parts and the whole that tell its cost) before it is shown cut to nothing
// but its ellipsis, or to the largest part seen to fit.
inline constexpr int kMaxTrials = 8;

// How the view lays its page out: its document's font, margin and text option, and the width of its text (the
// view's viewport); and the most of it the view may show at once (the height of its screen).
struct Settings {
    QFont font;
    qreal documentMargin = 0;
    QTextOption textOption;
    qreal width = 0;
    qreal height = 0;
};

// A document that brings nothing along: it fetches and reads no resource asked of it (images, style sheets,
// backgrounds, local files). Qt's image drawing reads an image's name as a file itself when the document has
// none to give, so what the document holds names no image: the rewritten HTML names no resource, and styled
// text pasted into a text area loses its images first (pastecopy).
class PageDocument : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};

// The processor time this thread takes to build the document of page (rewritten HTML), lay all of it out as settings
// say and paint its costliest screenful (the one with the most pictures drawn by fonts, when given), in nanoseconds,
// with the fonts the layout needs loaded anew. Page is plain text when plainText says so. Not for a thread that may
// still run while the application goes (see stopMeasuring).
qint64 layoutCostNs(const QString& page, const Settings& settings, const htmlsanitiser::Fonts* fonts = nullptr,
                    bool plainText = false);
// The same for the yardstick.
qint64 yardstickCostNs(const Settings& settings);

// One layout measured in bounding a page: of the yardstick, or of a part of the page (kept of its total units), and
// what it cost, in nanoseconds of the thread's processor time.
struct Layout {
    bool yardstick = false;
    qsizetype kept = 0;
    qint64 costNs = 0;
};

// What the page last bounded cost: the least cost of what is shown (0 for its ellipsis alone), the yardstick's
// least, and all the layouts of it (the yardstick's included), in nanoseconds of the thread's processor time; the
// page's total units, and each layout in the order they were made, for benchmarks to tell why a page was cut; and
// the page shown, to measure it again, when keepShownPage(true) asked for it (else it is not held).
struct Measured {
    qint64 pageNs = 0;
    qint64 yardstickNs = 0;
    qint64 spentNs = 0;
    int layouts = 0;
    qsizetype total = 0;
    std::vector<Layout> steps;
    QString page;
};
Measured lastMeasured();
// For benchmarks: whether lastMeasured() holds the page shown.
void keepShownPage(bool keep);

// For tests: what the clock of the thread that bounds a page reads for each layout it measures (of the yardstick, or of
// a part of the page: kept of total units), given the processor time that layout took (measured.costNs); without a
// clock, that time. Set it while nothing is measured.
void setClock(std::function<qint64(const Layout& measured, qsizetype total)> clock);

// html rewritten as the bounded subset of htmlsanitiser (its shaping counted by fonts, when given), cut to what
// lays out within budget layouts of the yardstick on this thread: as much of it as fits, found by a few layouts,
// each aimed by those before it; a page that does not fit within kMaxTrials layouts is shown as its ellipsis alone.
// Nothing when stop (asked before each layout, and now and then as the page is read and written) answers true, or
// once measuring has been stopped; stop must go on answering true once it has. A page that is not
// whole (only the start of a longer one) ends in an ellipsis.
std::optional<QString> boundedPage(QStringView html, const htmlsanitiser::Fonts* fonts, const Settings& settings,
                                   double budget = kBudget, const std::function<bool()>& stop = {},
                                   bool whole = true);

// The same for text shown as plain text: its start, as much of it as stays within the rewriter's shaping bound and
// lays out within the budget (each character counting one, as the HTML's are counted; a character outside the Basic
// Multilingual Plane is never cut in two), and an ellipsis after it when that is not the whole text.
std::optional<QString> boundedPlainText(const QString& text, const htmlsanitiser::Fonts* fonts,
                                        const Settings& settings, double budget = kBudget,
                                        const std::function<bool()>& stop = {});

// No layout is measured from now on: boundedPage answers nothing. With waitForRunning, returns once a layout being
// measured has ended (at most one layout's time); without, at once. For the application's last moments, before Qt's
// fonts go.
void stopMeasuring(bool waitForRunning);

} // namespace pagelayout
