#pragma once
// A copy of a page view's selection (the clipboard, the X11 selection, a drag): plain text and HTML, the formats a
// paste target reads, holding what the page shows. It is made when a paste target first reads it, never when the
// selection is made: Select All and every selection dragged out set the X11 selection, and a copy made then would
// cost the window thread what showing the page costs at each of them.
//
// The copy reads the page as written for the view into a document of its own (htmlsanitiser::withNumbersMarked),
// which holds the same characters in the same places as the view's, so the view's selection selects the same text.
// Reading every format of a copy costs the window thread less than showing the page: that document leaves out the
// anchor names, and reads a long list in which Qt draws no numbers as lists of 100 items one after another (Qt's
// reader pays for a list with the square of its items), written out as those lists one after another with no margins
// between them, so that it shows as one; a selection of all of the page is written from it as it stands, without
// copying it into a fragment.
// - None of the characters the rewriter adds for the layout alone (the word joiner before a figure, the zero width
//   space in a long word) are copied: a spreadsheet would read a figure with them as text. The page's own stay.
// - Plain text, as a browser writes a page's text (the HTML standard's rendered text, innerText), without its blank
//   lines between paragraphs: outside tables Qt's plain text, a line per block (an empty block an empty line). A
//   table row is a line, its cells separated by a tab, so a spreadsheet, an editor or a chat puts each figure in its
//   column; a table stands on lines of its own with no empty line before or after it, and none at the copy's start
//   or end. In a cell, at any depth, each block and each row of a table inside it is a line of its own too, a table
//   starting on a line after the tab before it (line breaks that meet fall into one, and none is added where a line
//   starts already or before a row's own end); a line break (<br>) is a line. A tab in a cell's text is a space, as
//   it would start a field of its own; a no-break space is a space, so a spreadsheet reads "1 234,56" as a number.
//   A cell spanning columns or rows stands at its first place; the places it covers are empty fields, so that the
//   cells after it stay in their columns; empty fields at a row's end are left out.
//   A selection of cells (from one cell into another) is a table of them; one inside a cell is the text of it, as
//   outside tables, with the tables it holds whole. Lists show neither numbers nor bullets, as in Qt's plain text.
// - HTML: Qt's HTML of the selection. A list that Qt numbers itself stays an <ol>; a list whose numbers the
//   rewriter writes (a start, reversed, an item's value, past kMaxListItems) keeps them as the text that starts
//   each item, in a list without markers (list-style-type: none), so a paste target shows the numbers the page
//   shows whatever it knows of start, value and reversed. A link is a link all along its text, and no anchor name
//   is kept.

#include <QFont>
#include <QMimeData>
#include <QString>

class QTextCursor;

class PageCopy : public QMimeData {
public:
    // page: as written for the view's document (rewritten HTML, or plain text); start and end: the view's selection.
    PageCopy(QString page, bool html, QFont font, int start, int end);

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

    // The plain text of selection as above, read from its document; numbers: whether the document was read from
    // htmlsanitiser::withNumbersMarked (the rewriter's list numbers are then left out).
    static QString plainText(const QTextCursor& selection, bool numbers);

    // For tests: how many copies were made (read) so far.
    static int made();

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    void make() const;

    mutable QString m_page;
    const bool m_html;
    const QFont m_font;
    const int m_start;
    const int m_end;
    mutable bool m_made = false;
    mutable QString m_text;
    mutable QString m_htmlCopy;
};
