#pragma once
// The page rewriter against a reading of the page as the HTML standard reads it (gumbo): no text a browser
// without scripts shows in a page's body may go missing from the rewritten page, unless the rewriter shows
// that it cut there, and no text a browser hides may show where it stands.
//
//   const testsupport::ReadingCheck check = testsupport::checkReading(pageBytes);
//   QVERIFY2(check.passed, qPrintable(check.message));
//
// A page given as bytes is decoded as the page view decodes a text/html reply without a charset parameter
// (network::decodeText: its byte order mark, else the charset its meta tag declares, else what its bytes look
// like); both readings read that text.
//
// gumbo reads HTML as the standard had it some years ago: a dialog as an element it does not know (whose start tag
// ends no paragraph, whose end tag a div or button inside it holds off), and "</p>" and "</br>" in a drawing or
// formula as end tags that leave the drawing open. The page gumbo reads is written so that it builds the standard's
// tree of today, of the same length (StandardReading.cpp: each dialog's tags named as a header's, whose rules are a
// dialog's now; those end tags written "<p/>" and "<br/>").
//
// The browser's texts are the page's text nodes in the order they stand in the source (the standard moves text
// that stands in a table outside any cell to before the table, which is placement, not loss), but that a table's
// captions, first head (thead) and first foot (tfoot) stand where a browser draws them: above the table, before its
// other rows, after them. On a page with such parts, text the standard moves out of a table is looked for anywhere
// (libxml2 may keep it in a part drawn elsewhere), and the texts pass in the page's order as well (where libxml2
// nests a table's parts otherwise than a browser, the rewriter keeps that table in the page's order). Each text is
// shown, hidden or left unchecked by where it stands:
// - hidden: in an HTML element with the hidden attribute or styled display: none, or in one a browser does not
//   display or whose content it does not draw (script, style, template, noembed, noframes, head, title, datalist,
//   param, rp, a dialog without open, all but the first summary of a details without open, an iframe's content); in
//   one styled visibility: hidden or collapse, but in a descendant styled visibility: visible. The style attribute is
//   read as CSS reads declarations (StandardReading.cpp). The fallback content of video and audio shows, as a
//   browser that plays nothing shows it, and a canvas's, which only scripts draw;
// - unchecked: in a drawing or formula (SVG, MathML), whose text the view shows by design, also the parts a
//   browser does not draw; in a select of several choices (a list box of all its options), and in a select what
//   stands outside its options;
// - shown: all other text, a textarea's included.
// What stands for a picture or form control counts as a text where the element stands (a select's after its
// options): shown, a picture's alt text, a select's chosen option (its other options hidden), an input's value or a
// button's label, an iframe's title; hidden, the value of a hidden input or a password, and any where the element
// itself is hidden.
// The rewriter's text is all text of its result. Both are normalised alike (see StandardReading.cpp): white
// space, controls and what the rewriter drops or adds by design do not count.
//
// The rule for shown text: the browser's shown texts are looked for in the rewriter's text one after another,
// each as one contiguous run, each after the one found before it; text between them is allowed (libxml2 shows
// some a browser hides). A text that is not found is accepted only at a cut the rewriter shows, an ellipsis
// ("…") right where the text was due (after the last text found, with the start of the missing text itself
// allowed before it):
// - an ellipsis that ends the rewriter's text is the end of a page cut short: every text after it is
// accepted;
// - an ellipsis with more text after it is a table row cut short: it accepts the texts of the one table row
//   (the outermost row around the first text it accepts) whose cells went missing there, and no other. A text
//   of that row that the rewriter's text holds right after the ellipsis was not cut, and is looked for as any
//   other; nor was a text that the rewriter's text holds whole where it was due, its own ellipsis in it (a
//   windows-1252 page's byte 0x85).
// So every text that goes missing without an ellipsis where it was due fails the check, and so does a text
// lost after the ellipsis of a cut row (beyond that row).
//
// The rule for hidden text: a hidden text fails the check where the rewriter's text holds it whole, as one
// contiguous run, between the shown texts found around it (or the cut that accepted the next one, whose ellipsis
// is none of the page's text). Only the whole text counts: where libxml2 reads markup otherwise than the standard
// (a script ended early, an element it does not know closed by a block), part of a hidden text may show as text
// beside it, which the rewriter cannot tell from the page's own text; that passes.
//
// What text alone cannot tell apart: a page whose own text puts an ellipsis exactly where the rewriter loses
// text (or that ends a table row cut short at the very end of the page), lost text that the page repeats
// further on, where it is then found, a hidden text that the page also shows right beside it, and a hidden
// ellipsis where the rewriter's text ends in the ellipsis of a cut that no shown text was due at.

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace testsupport {

struct ReadingCheck {
    bool passed = true;
    // On failure: the first text lost or shown though hidden, its offset in the page (UTF-8 bytes of the page's
    // text) and the text around it in the page and in the rewriter's text.
    QString message;
};

// The page as the view shows it (htmlsanitiser::sanitise) against the page as a browser shows it.
ReadingCheck checkReading(QStringView html);
ReadingCheck checkReading(const QByteArray& bytes);

// The rewritten page `shown` (simple, well-formed HTML) against the page as a browser shows it.
ReadingCheck compareReading(QStringView html, QStringView shown);
ReadingCheck compareReading(const QByteArray& bytes, QStringView shown);

} // namespace testsupport
