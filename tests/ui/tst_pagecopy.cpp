// What a copy from the page view holds and what reading it costs: the formats a paste target uses, the text the page
// shows without the characters the rewriter adds for the layout alone (the page's own are kept), for a selection
// of any part of the page, and a copy read whole at about what showing the page costs, however its paragraphs stand.

#include "network/HtmlSanitiser.h"
#include "ui/PageCopy.h"
#include "ui/PageLayout.h"
#include "ui/PageView.h"
#include "support/PageTests.h"
#include "support/TestMain.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTextCursor>
#include <QTextList>
#include <QTextTable>

#include <algorithm>
#include <ctime>
#include <limits>
#include <memory>

using testsupport::shown;

namespace {

const QUrl kPage(QStringLiteral("https://example.invalid/notes"));

qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Every format the copy on the clipboard offers, read as a paste target reads it.
qsizetype readEveryFormat()
{
    const QMimeData* copy = QGuiApplication::clipboard()->mimeData();
    qsizetype bytes = 0;
    for (const QString& format : copy->formats())
        bytes += copy->data(format).size();
    return bytes;
}

// The copy the view makes of a page (as the rewriter writes it) from the text from starts with to the page's end
// (from empty: all of it), without the view's layout: the page's layout changes nothing in it.
std::unique_ptr<PageCopy> copyOf(const QString& html, const QString& from = QString())
{
    const QString page = htmlsanitiser::sanitise(html);
    QTextDocument shown;
    shown.setHtml(page);
    const int start = from.isEmpty() ? 0 : shown.find(from).selectionStart();
    return start < 0 ? nullptr : std::make_unique<PageCopy>(page, true, QFont(), start, shown.characterCount() - 1);
}

// Each block of a document as a reader sees it, "|" between blocks: a list item with the marker the layout draws
// before its text (its number, "*" for a bullet, none in a list of style none).
QString blocksOf(const QTextDocument& document)
{
    QStringList blocks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString marker;
        if (const QTextList* list = block.textList()) {
            switch (list->format().style()) {
            case QTextListFormat::ListStyleUndefined: break;
            case QTextListFormat::ListDisc:
            case QTextListFormat::ListCircle:
            case QTextListFormat::ListSquare: marker = QStringLiteral("* "); break;
            default: marker = list->itemText(block) + u' ';
            }
        }
        blocks << marker + block.text();
    }
    return blocks.join(u'|');
}

} // namespace

class TestPageCopy : public testsupport::PageServerTest {
    Q_OBJECT

private slots:

    // The page's text as it shows, from the selection's first character to its last (both given as the text they
    // start with; empty: the whole page).
    void aCopyHoldsWhatThePageShows_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("copied");
        const QString a(u'a');
        const QString joiner(QChar(0x2060));
        const QString space(QChar(0x200B));
        QTest::newRow("figures that start cells and lines")
            << QStringLiteral("<table><tr><td>1,234.11<td>2.5</table><p>9.5% of 12.5<br>3:30 pm")
            << QString() << QString() << QStringLiteral("1,234.11\t2.5\n9.5% of 12.5\n3:30 pm");
        // A selection from one cell into the next holds both cells whole, as the view shows it.
        QTest::newRow("cells of a row") << QStringLiteral("<table><tr><td>1,234.11<td>2.5<td>7.25<td>1.5</table>")
                                        << QStringLiteral("2.5") << QStringLiteral("7.25") << QStringLiteral("2.5\t7.25");
        // A selection from a cell out of its table holds the table whole, as the view shows it.
        QTest::newRow("from a cell past its table")
            << QStringLiteral("<p>Rates<table><tr><td>Fixed<br>until 2030<td>5.1%</table><p>Total 9")
            << QStringLiteral("until") << QStringLiteral("Total") << QStringLiteral("Fixed\nuntil 2030\t5.1%\n");
        QTest::newRow("from a figure on") << QStringLiteral("<p>Total<p>1,234.11 due<p>2.5 paid")
                                          << QStringLiteral("1,234") << QString()
                                          << QStringLiteral("1,234.11 due\n2.5 paid");
        QTest::newRow("a long word") << "<p>" + a.repeated(2500) << QString() << QString() << a.repeated(2500);
        QTest::newRow("the page's own joiners and zero width spaces")
            << QStringLiteral("<p>&#x2060;1,5 and x&#x200B;y<p>9.5%&#x2060;of<p>") + a.repeated(1500) + space +
                   a.repeated(1500)
            << QString() << QString()
            << joiner + "1,5 and x" + space + "y\n9.5%" + joiner + "of\n" + a.repeated(1500) + space +
                   a.repeated(1500);
        QTest::newRow("plain references in the page") << QStringLiteral("<p>&#49;&#x2C;5 &amp;#x2060; &#35;1")
                                                      << QString() << QString() << QStringLiteral("1,5 &#x2060; #1");
    }
    void aCopyHoldsWhatThePageShows()
    {
        QFETCH(QString, html);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, copied);
        PageView view;
        view.resize(600, 400);
        QVERIFY(shown(view, html, kPage));
        QTextCursor selection(view.document());
        if (from.isEmpty()) {
            selection.select(QTextCursor::Document);
        } else {
            // The view's own text holds the layout's characters: the selection is found in it.
            const QTextCursor start = view.document()->find(from);
            QVERIFY(!start.isNull());
            selection.setPosition(start.selectionStart());
            if (to.isEmpty()) {
                selection.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            } else {
                const QTextCursor end = view.document()->find(to, start);
                QVERIFY(!end.isNull());
                selection.setPosition(end.selectionStart(), QTextCursor::KeepAnchor);
            }
        }
        view.setTextCursor(selection);
        view.copy();

        const QMimeData* copy = QGuiApplication::clipboard()->mimeData();
        QVERIFY(copy);
        QCOMPARE(copy->text(), copied);
        QCOMPARE(copy->formats(), QStringList({QStringLiteral("text/plain"), QStringLiteral("text/html")}));
        QCOMPARE(QString::fromUtf8(copy->data(QStringLiteral("text/plain"))), copied);
        // The HTML holds the same text: read back, it copies as what was copied.
        QTextDocument pasted;
        pasted.setHtml(copy->html());
        QTextCursor all(&pasted);
        all.select(QTextCursor::Document);
        QCOMPARE(PageCopy::plainText(all, false), copied);
    }

    void aPlainTextPageIsCopiedAsItShows()
    {
        m_server.setRoute(QStringLiteral("/t"),
                          testsupport::ServerRoute{.headers = {{"Content-Type", "text/plain; charset=utf-8"}},
                                                   .body = "<b>1,234.11</b>\n\xe2\x81\xa0" "2.5"});
        PageView view;
        QSignalSpy complete(&view, &PageView::documentComplete);
        view.loadUrl(page(QStringLiteral("/t")));
        QVERIFY(complete.wait(testsupport::kReplyWaitMs));
        view.selectAll();
        view.copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromUtf16(u"<b>1,234.11</b>\n\u20602.5"));
    }

    // A table's plain text is written as a browser writes a page's text: a row a line, a tab between its cells, and
    // a line for each block in a cell and each row of a table inside it, so that a spreadsheet keeps each figure in
    // its column and a page laid out in one cell keeps its lines. The HTML copy keeps the table as it is: read back,
    // its rows and cells are the same.
    void aTableIsCopiedALinePerRowAndBlock_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("copied");
        QTest::newRow("a schedule")
            << QStringLiteral("<table><tr><th>Date<th>Payment<tr><td>15.01.2027<td>1,234.56"
                              "<tr><td>15.02.2027<td>1,234.57</table>")
            << QStringLiteral("Date\tPayment\n15.01.2027\t1,234.56\n15.02.2027\t1,234.57");
        QTest::newRow("a page in one cell")
            << QStringLiteral("<table width=\"100%\"><tr><td><h1>What is new in 2.9.3</h1>"
                              "<p>Fixed the rounding of the last payment.</p><p>Exports keep the currency symbol.</p>"
                              "<table border=1><tr><th>Item</th><th>Qty</th><th>Price</th></tr>"
                              "<tr><td>Backup CD</td><td>2</td><td>59.90</td></tr></table></td></tr></table>")
            << QStringLiteral("What is new in 2.9.3\nFixed the rounding of the last payment.\n"
                              "Exports keep the currency symbol.\nItem\tQty\tPrice\nBackup CD\t2\t59.90");
        QTest::newRow("lines and paragraphs in a cell")
            << QStringLiteral("<table><tr><td>Fixed<br>rate<td><p>5.1%<p>4.2%<td>end</table>")
            << QStringLiteral("Fixed\nrate\t5.1%\n4.2%\tend");
        // The table stands on lines of its own, between the tab before it and the one after it.
        QTest::newRow("a cell holding only a table")
            << QStringLiteral("<table><tr><td>Plan<td><table><tr><td>a<td>b<tr><td>c<td>d</table><td>Total</table>")
            << QStringLiteral("Plan\t\na\tb\nc\td\n\tTotal");
        QTest::newRow("a table in a row's last cell")
            << QStringLiteral("<table><tr><td>Plan<td>Rates<table><tr><td>a<td>b</table><tr><td>x<td>y</table>")
            << QStringLiteral("Plan\tRates\na\tb\nx\ty");
        QTest::newRow("a cell across two columns, an empty cell")
            << QStringLiteral("<table><tr><td colspan=2>Total<td>1,234.56<tr><td>a<td><td>c</table>")
            << QStringLiteral("Total\t\t1,234.56\na\t\tc");
        QTest::newRow("empty cells first and last") << QStringLiteral("<table><tr><td><td>b<td></table>")
                                                    << QStringLiteral("\tb");
        QTest::newRow("a short row") << QStringLiteral("<table><tr><td>a<td>b<td>c<tr><td>d</table>")
                                     << QStringLiteral("a\tb\tc\nd");
        // A tab would start a field of its own in a spreadsheet; a no-break space would make a figure text.
        QTest::newRow("a tab in a cell") << QStringLiteral("<table><tr><td><pre>Rate\t5.1%</pre><td>x</table>")
                                         << QStringLiteral("Rate 5.1%\tx");
        QTest::newRow("no-break spaces") << QStringLiteral("<table><tr><td>&nbsp;<td>1&nbsp;234,56</table>")
                                         << QStringLiteral(" \t1 234,56");
    }
    void aTableIsCopiedALinePerRowAndBlock()
    {
        QFETCH(QString, html);
        QFETCH(QString, copied);
        const auto copy = copyOf(html);
        QVERIFY(copy);
        QCOMPARE(copy->text(), copied);
        QTextDocument pasted;
        pasted.setHtml(copy->html());
        QTextCursor all(&pasted);
        all.select(QTextCursor::Document);
        QCOMPARE(PageCopy::plainText(all, false), copied);
    }

    // Tables nested three and four deep (QTextDocument reads them from HTML at any depth) are written as those
    // inside one: a row a line, each on lines of its own in its cell. A selection is given by the text its first
    // and last characters start (none: the whole document); one from a cell into another selects cells, one inside
    // a cell its text and the tables it holds whole.
    void aTableIsCopiedAtAnyDepth_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("copied");
        const QString threeDeep =
            QStringLiteral("<table><tr><td>Year<td><table><tr><td>Jan<td><table><tr><td>1.5<td>2.5<tr><td>3.5</table>"
                           "<td>Feb</table><td>Sum<tr><td>2027<td>x</table>");
        QTest::newRow("three deep") << threeDeep << QString() << QString()
                                    << QStringLiteral("Year\t\nJan\t\n1.5\t2.5\n3.5\n\tFeb\n\tSum\n2027\tx");
        QTest::newRow("four deep, one cell each")
            << QStringLiteral("<table><tr><td><table><tr><td><table><tr><td><table><tr><td>a<td>b<tr><td>c</table>"
                              "</table></table></table><p>after")
            << QString() << QString() << QStringLiteral("a\tb\nc\nafter");
        QTest::newRow("a table whose first row is empty")
            << QStringLiteral("<table><tr><td>x<td><table><tr><td><td><tr><td>b<td>c</table></table>") << QString()
            << QString() << QStringLiteral("x\t\n\nb\tc");
        QTest::newRow("cells of the innermost table")
            << threeDeep << QStringLiteral("2.5") << QStringLiteral("3.5") << QStringLiteral("1.5\t2.5\n3.5");
        QTest::newRow("cells holding tables")
            << threeDeep << QStringLiteral("Year") << QStringLiteral("x")
            << QStringLiteral("Year\t\nJan\t\n1.5\t2.5\n3.5\n\tFeb\n2027\tx");
        QTest::newRow("inside a cell")
            << QStringLiteral("<table><tr><td><p>Fixed<p>until <table><tr><td>2030<td>5.1%</table>then 4.2%<td>z"
                              "</table>")
            << QStringLiteral("Fixed") << QStringLiteral("4.2%") << QStringLiteral("Fixed\nuntil \n2030\t5.1%\nthen ");
    }
    void aTableIsCopiedAtAnyDepth()
    {
        QFETCH(QString, html);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, copied);
        QTextDocument document;
        document.setHtml(html);
        QTextCursor selection(&document);
        if (from.isEmpty()) {
            selection.select(QTextCursor::Document);
        } else {
            const QTextCursor start = document.find(from);
            const QTextCursor end = document.find(to, start);
            QVERIFY(!start.isNull() && !end.isNull());
            selection.setPosition(start.selectionStart());
            selection.setPosition(end.selectionStart(), QTextCursor::KeepAnchor);
        }
        QCOMPARE(PageCopy::plainText(selection, false), copied);
    }

    // Cells merged across rows and columns (QTextDocument's merged cells) are written once, where they start, or where
    // the cells selected start; each place they cover is an empty field, so that the cells after them stay in their
    // columns. Tables of three columns; cells given row by row, a covered place empty.
    void aMergedCellIsCopiedOnceInItsColumn_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QList<int>>("merged");    // row, column, rows, columns of each merged cell
        QTest::addColumn<QList<int>>("selected");  // from row, column to row, column; none: the whole document
        QTest::addColumn<QString>("copied");
        const QStringList schedule{"Year", "Month", "Payment", "2027", "January", "1,234.56", "", "February",
                                   "1,234.57"};
        QTest::newRow("a row span") << 3 << schedule << QList<int>{1, 0, 2, 1} << QList<int>()
                                    << QStringLiteral("Year\tMonth\tPayment\n2027\tJanuary\t1,234.56\n"
                                                      "\tFebruary\t1,234.57");
        QTest::newRow("cells selected beside a row span")
            << 3 << schedule << QList<int>{1, 0, 2, 1} << QList<int>{1, 1, 2, 2}
            << QStringLiteral("January\t1,234.56\nFebruary\t1,234.57");
        QTest::newRow("a column span and a row span")
            << 3 << QStringList{"A", "", "x", "", "", "y", "p", "q", "r"} << QList<int>{0, 0, 2, 2}
            << QList<int>() << QStringLiteral("A\t\tx\n\t\ty\np\tq\tr");
        QTest::newRow("a span to the row's end")
            << 2 << QStringList{"a", "b", "", "c", "d", "e"} << QList<int>{0, 1, 1, 2} << QList<int>()
            << QStringLiteral("a\tb\nc\td\te");
        QTest::newRow("cells selected across the end of a span")
            << 2 << QStringList{"a", "b", "c", "Wide", "", "d"} << QList<int>{1, 0, 1, 2} << QList<int>{0, 1, 1, 2}
            << QStringLiteral("b\tc\nWide\td");
    }
    void aMergedCellIsCopiedOnceInItsColumn()
    {
        QFETCH(int, rows);
        QFETCH(QStringList, cells);
        QFETCH(QList<int>, merged);
        QFETCH(QList<int>, selected);
        QFETCH(QString, copied);
        QTextDocument document;
        QTextTable* table = QTextCursor(&document).insertTable(rows, 3);
        for (int cell = 0; cell < cells.size(); ++cell)
            table->cellAt(cell / 3, cell % 3).firstCursorPosition().insertText(cells[cell]);
        for (int at = 0; at + 3 < merged.size(); at += 4)
            table->mergeCells(merged[at], merged[at + 1], merged[at + 2], merged[at + 3]);
        QTextCursor selection(&document);
        if (selected.isEmpty()) {
            selection.select(QTextCursor::Document);
        } else {
            selection.setPosition(table->cellAt(selected[0], selected[1]).firstPosition());
            selection.setPosition(table->cellAt(selected[2], selected[3]).firstPosition(), QTextCursor::KeepAnchor);
        }
        QCOMPARE(PageCopy::plainText(selection, false), copied);
    }

    // The HTML copy of a numbered list numbers it as the view does, and shows no bullet where the view shows a
    // number: a list Qt numbers stays a numbered list; one numbered otherwise keeps each number as the start of
    // its item's text, in a list without markers. Read back by a document as a paste target reads it, each block
    // with its marker. The plain text holds the items' text alone, as for every list.
    void aCopyKeepsTheNumbersOfAList_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("from"); // the text the selection starts with, to the page's end; none: all
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pasted");
        const QString space(QChar(0x00A0));
        const QString steps = QStringLiteral("<ol start=3><li>Start the program<li>Enter the loan<li>Save</ol>");
        QTest::newRow("numbered from 1") << QStringLiteral("<ol><li>Download<li>Unpack</ol>") << QString()
                                         << QStringLiteral("Download\nUnpack")
                                         << QStringLiteral("1. Download|2. Unpack");
        QTest::newRow("from 3") << steps << QString() << QStringLiteral("Start the program\nEnter the loan\nSave")
                                << "3." + space + "Start the program|4." + space + "Enter the loan|5." + space +
                                       "Save";
        // Qt's HTML of a selection that starts in a list item other than the page's first block starts with an empty
        // paragraph.
        QTest::newRow("from 3, selected from an item's text")
            << steps << QStringLiteral("Enter") << QStringLiteral("Enter the loan\nSave")
            << "|Enter the loan|5." + space + "Save";
        QTest::newRow("from 3, selected from an item's number")
            << steps << QStringLiteral("4.") << QStringLiteral("Enter the loan\nSave")
            << "|4." + space + "Enter the loan|5." + space + "Save";
        QTest::newRow("reversed") << QStringLiteral("<ol reversed><li>a<li>b<li>c</ol>") << QString()
                                  << QStringLiteral("a\nb\nc")
                                  << "3." + space + "a|2." + space + "b|1." + space + "c";
        QTest::newRow("letters") << QStringLiteral("<ol type=a><li>x<li>y</ol>") << QString()
                                 << QStringLiteral("x\ny") << QStringLiteral("a. x|b. y");
        QTest::newRow("letters from 3, an item's value")
            << QStringLiteral("<ol type=a start=3><li>x<li value=9>y</ol>") << QString() << QStringLiteral("x\ny")
            << "c." + space + "x|i." + space + "y";
        QTest::newRow("bullets in a numbered item")
            << QStringLiteral("<ol start=5><li>Open<ul><li>the file<li>the loan</ul><li>Save</ol><p>9.5 done")
            << QString() << QStringLiteral("Open\nthe file\nthe loan\nSave\n9.5 done")
            << "5." + space + "Open|* the file|* the loan|6." + space + "Save|9.5 done";
        QTest::newRow("in a table cell")
            << QStringLiteral("<table><tr><td><ol start=3><li>one<li>two</ol><td>z</table>") << QString()
            << QStringLiteral("one\ntwo\tz") << "|3." + space + "one|4." + space + "two|z|";
    }
    void aCopyKeepsTheNumbersOfAList()
    {
        QFETCH(QString, html);
        QFETCH(QString, from);
        QFETCH(QString, text);
        QFETCH(QString, pasted);
        const auto copy = copyOf(html, from);
        QVERIFY(copy);
        QCOMPARE(copy->text(), text);
        QTextDocument read;
        read.setHtml(copy->html());
        QCOMPARE(blocksOf(read), pasted);
    }

    // A long list without numbers of Qt's (bulleted, or numbered by the rewriter) reads and pastes as one list: a
    // selection from its 95th item to its 205th holds those items, each read back from the HTML with its marker,
    // and only the list's last item has a margin (below it), as in one list.
    void aLongListIsCopiedAsOneList_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("first"); // the number of its first item; 0: bulleted
        QTest::newRow("bulleted") << QStringLiteral("ul") << 0;
        QTest::newRow("from 3") << QStringLiteral("ol start=3") << 3;
    }
    void aLongListIsCopiedAsOneList()
    {
        QFETCH(QString, list);
        QFETCH(int, first);
        QString html = u'<' + list + u'>';
        for (int item = 1; item <= 250; ++item)
            html += QStringLiteral("<li>Payment %1").arg(item);
        html += QStringLiteral("</ol></ul><p>Total");
        const auto copy = copyOf(html, QStringLiteral("Payment 95"));
        QVERIFY(copy);
        QStringList lines;
        QStringList blocks{QString()}; // Qt's HTML of a selection from an item starts with an empty paragraph
        for (int item = 95; item <= 250; ++item) {
            lines << QStringLiteral("Payment %1").arg(item);
            // The number of the selection's first item is left out, as the selection starts after it.
            const QString marker = first == 0 ? QStringLiteral("* ")
                                   : item == 95 ? QString()
                                                : QStringLiteral("%1.\u00a0").arg(item - 1 + first);
            blocks << marker + lines.back();
        }
        lines << QStringLiteral("Total");
        blocks << QStringLiteral("Total");
        QCOMPARE(copy->text(), lines.join(u'\n'));
        QTextDocument read;
        read.setHtml(copy->html());
        QCOMPARE(blocksOf(read), blocks.join(u'|'));
        QStringList margins;
        for (QTextBlock block = read.begin(); block.isValid(); block = block.next()) {
            if (block.textList() && (block.blockFormat().topMargin() > 0 || block.blockFormat().bottomMargin() > 0))
                margins << block.text();
        }
        const QString last = first == 0 ? QString() : QStringLiteral("%1.\u00a0").arg(249 + first);
        QCOMPARE(margins, QStringList({last + QStringLiteral("Payment 250")}));
    }

    // A link pasted is a link all along its text, also where an anchor name stands just before it (its own id or
    // name, one of the block it starts, an <a name> before it), and the copy holds no anchor names: read back from
    // the HTML copy, each run of the text that leads somewhere written as [text](address), a line a block.
    void aCopiedLinkIsALinkAllAlongItsText_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("links");
        QTest::newRow("after an element with an id")
            << QStringLiteral("<div id=\"xa\"></div><a href=\"https://a.example/A\">Alpha link text</a>")
            << QStringLiteral("[Alpha link text](https://a.example/A)");
        QTest::newRow("with an id of its own")
            << QStringLiteral("<p>Case I: <a href=\"https://a.example/I\" id=\"ii\">India link with id</a></p>")
            << QStringLiteral("Case I: [India link with id](https://a.example/I)");
        QTest::newRow("with a name, bold in part")
            << QStringLiteral("<p><a name=\"n\" href=\"https://a.example/B\">Bravo <b>bold</b> end</a> after")
            << QStringLiteral("[Bravo bold end](https://a.example/B) after");
        QTest::newRow("starting a block with an id, after <a name>")
            << QStringLiteral("<ol><li id=\"c1\"><a href=\"https://a.example/1\">Chapter one</a><li><a name=\"c2\">"
                              "</a><a href=\"https://a.example/2\">Chapter two</a></ol>")
            << QStringLiteral("[Chapter one](https://a.example/1)\n[Chapter two](https://a.example/2)");
        QTest::newRow("a name without a link") << QStringLiteral("<p><a name=\"top\">Top</a> of the notes")
                                               << QStringLiteral("Top of the notes");
    }
    void aCopiedLinkIsALinkAllAlongItsText()
    {
        QFETCH(QString, html);
        QFETCH(QString, links);
        const auto copy = copyOf(html);
        QVERIFY(copy);
        QTextDocument pasted;
        pasted.setHtml(copy->html());
        QStringList blocks;
        for (QTextBlock block = pasted.begin(); block.isValid(); block = block.next()) {
            // Each run of characters that leads to one address (or none), its fragments joined.
            QList<std::pair<QString, QString>> runs;
            for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                const QString href = format.isAnchor() ? format.anchorHref() : QString();
                if (runs.isEmpty() || runs.back().second != href)
                    runs.append({QString(), href});
                runs.back().first += it.fragment().text();
            }
            QString text;
            for (const auto& [words, href] : std::as_const(runs))
                text += href.isEmpty() ? words : QStringLiteral("[%1](%2)").arg(words, href);
            blocks << text;
        }
        const QString runs = blocks.join(u'\n');
        QCOMPARE(runs, links);
        QCOMPARE(pasted.toPlainText(), copy->text());
        QVERIFY(!copy->html().contains(QStringLiteral("<a name=")));
    }

    // Select All and each selection dragged out set the X11 selection, and Copy sets the clipboard: none of them
    // makes the copy, which costs what showing the page costs. A paste target reading it makes it, once.
    void aCopyIsMadeWhenAPasteTargetReadsIt()
    {
        PageView view;
        view.resize(600, 400);
        QVERIFY(shown(view, QStringLiteral("<p>Note 1<ol start=3><li>a<li>b</ol><table><tr><td>1<td>2</table>"),
                      kPage));
        const int before = PageCopy::made();
        view.selectAll();
        QTextCursor some = view.textCursor();
        some.setPosition(2);
        some.setPosition(5, QTextCursor::KeepAnchor);
        view.setTextCursor(some);
        view.selectAll();
        view.copy();
        const QMimeData* copy = QGuiApplication::clipboard()->mimeData();
        QVERIFY(copy);
        QCOMPARE(copy->formats(), QStringList({QStringLiteral("text/plain"), QStringLiteral("text/html")}));
        QCOMPARE(PageCopy::made(), before);
        QCOMPARE(copy->text(), QStringLiteral("Note 1\na\nb\n1\t2"));
        QVERIFY(copy->html().contains(QStringLiteral("3.")));
        QCOMPARE(PageCopy::made(), before + 1);
    }

    // Old content systems lay a whole page out in one table cell. Reading every format of a copy of all of it costs
    // about what building the page's document costs, measured the same way now: the least of a few of each, on the
    // window thread, where both are paid.
    void readingACopyCostsWhatShowingThePageCosts()
    {
        QString html = QStringLiteral("<table><tr><td>");
        for (int note = 1; note <= 5000; ++note)
            html += QStringLiteral("<p>Note %1: the rate is fixed for the loan's whole term.</p>").arg(note);
        html += QStringLiteral("</td></tr></table>");
        PageView view;
        view.resize(800, 600);
        QVERIFY(shown(view, html, kPage, testsupport::kReplyWaitMs * 4));
        const QString page = htmlsanitiser::sanitise(html);

        qint64 building = std::numeric_limits<qint64>::max();
        qint64 reading = std::numeric_limits<qint64>::max();
        for (int round = 0; round < 3; ++round) {
            qint64 start = threadCpuNs();
            {
                pagelayout::PageDocument document;
                document.setHtml(page);
                QVERIFY(document.characterCount() > 5000);
            }
            building = std::min(building, threadCpuNs() - start);
            start = threadCpuNs();
            view.selectAll();
            view.copy();
            QVERIFY(readEveryFormat() > 5000);
            reading = std::min(reading, threadCpuNs() - start);
            QGuiApplication::clipboard()->clear();
        }
        QVERIFY2(reading <= 8 * building,
                 qPrintable(QStringLiteral("copy %1 ms, page %2 ms").arg(reading / 1e6).arg(building / 1e6)));
    }
};

VIMBREL_TEST_MAIN(TestPageCopy)
#include "tst_pagecopy.moc"
