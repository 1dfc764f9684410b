#pragma once
// The page rewriter against a reading of the page as the HTML standard reads it (gumbo): no text a browser
// without scripts shows in a page's body may go missing from the rewritten page, unless the rewriter shows
// that it cut there.
//
//   const testsupport::ReadingCheck check = testsupport::checkReading(html);
//   QVERIFY2(check.passed, qPrintable(check.message));
//
// The browser's texts are the page's text nodes outside what the view leaves out by design (script, style,
// template, noembed, noframes, head and title, SVG and MathML, video, audio, canvas, iframe, select,
// textarea, datalist, param), in the order they stand in the source: the standard moves text that stands in a
// table outside any cell to before the table, which is placement, not loss. The rewriter's text is all text
// of its result. Both are normalised alike (see StandardReading.cpp): white space, controls and what the
// rewriter drops or adds by design do not count.
//
// The rule: the browser's texts are looked for in the rewriter's text one after another, each as one
// contiguous run, each after the one found before it; text between them is allowed (libxml2 shows some a
// browser hides). A text that is not found is accepted only at a cut the rewriter shows, an ellipsis ("…")
// right where the text was due (after the last text found, with the start of the missing text itself allowed
// before it):
// - an ellipsis that ends the rewriter's text is the end of a page cut short: every text after it is
// accepted;
// - an ellipsis with more text after it is a table row cut short: it accepts the texts of the one table row
//   (the outermost row around the first text it accepts) whose cells went missing there, and no other. A text
//   of that row that the rewriter's text holds right after the ellipsis was not cut, and is looked for as any
//   other.
// So every text that goes missing without an ellipsis where it was due fails the check, and so does a text
// lost after the ellipsis of a cut row (beyond that row). What text alone cannot tell apart: a page whose own
// text puts an ellipsis exactly where the rewriter loses text (or that ends a table row cut short at the very
// end of the page), and lost text that the page repeats further on, where it is then found.

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace testsupport {

struct ReadingCheck {
    bool passed = true;
    // On failure: the first missing text, its offset in the page (UTF-8 bytes) and the text around it in the
    // page and in the rewriter's text.
    QString message;
};

// The page as the view shows it (htmlsanitiser::sanitise) against the page as a browser shows it.
ReadingCheck checkReading(QStringView html);
ReadingCheck checkReading(const QByteArray& utf8);

// The rewritten page `shown` (simple, well-formed HTML) against the page as a browser shows it.
ReadingCheck compareReading(QStringView html, QStringView shown);

} // namespace testsupport
