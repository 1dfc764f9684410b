// What the reading of a server's page reads where a drawing or formula is left open (the HTML standard's rules for
// foreign content, its HTML parts, the tags that end it), that the tags libxml2 would search all open elements for
// in vain are passed over with the tree as libxml2 builds it, and that a reading no window wants any more stops as it
// goes.

#include "network/HtmlReading.h"
#include "network/HtmlSanitiser.h"
#include "support/TestMain.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <libxml/tree.h>

#include <memory>

namespace {

// The looks the page view gives the first character of text in html ("b", "i", "u", "s", "tt" and "a" for a link,
// set apart by spaces), or "hidden" where it does not show the text.
QString looksOf(const QString& html, const QString& text)
{
    QTextDocument document;
    document.setHtml(htmlsanitiser::sanitise(html));
    const QTextCursor found = document.find(text);
    if (found.isNull())
        return QStringLiteral("hidden");
    QTextCursor at(&document);
    at.setPosition(found.selectionStart() + 1); // the format of the character before the cursor
    const QTextCharFormat format = at.charFormat();
    QStringList looks;
    if (format.fontWeight() >= QFont::Bold)
        looks << QStringLiteral("b");
    if (format.fontItalic())
        looks << QStringLiteral("i");
    if (format.fontUnderline())
        looks << QStringLiteral("u");
    if (format.fontStrikeOut())
        looks << QStringLiteral("s");
    if (format.fontFixedPitch() || format.fontFamilies().toStringList().contains(QStringLiteral("monospace")))
        looks << QStringLiteral("tt");
    if (!format.anchorHref().isEmpty())
        looks << QStringLiteral("a");
    return looks.join(u' ');
}

// The lines the page view shows of html, set apart by "|", empty lines left out.
QString shownLines(const QString& html)
{
    QTextDocument document;
    document.setHtml(htmlsanitiser::sanitise(html));
    QStringList lines = document.toPlainText().split(u'\n');
    lines.removeAll(QString());
    return lines.join(u'|');
}

} // namespace

class TestHtmlReading : public QObject {
    Q_OBJECT
private slots:
    // A drawing or formula left open (an icon's svg, a formula) ends where a browser ends it, so that what follows
    // is read as HTML: a textarea's text as it was typed, a script's as none. What libxml2 holds open around the
    // rest of the page, a browser has ended, and the reading ends it: what follows stands outside it, also where it
    // is a part the view does not show (a template, a title).
    void drawingsEndWhereABrowserEndsThem_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("shown");
        QTest::newRow("release notes after an icon left open")
            << QStringLiteral("<p>Version 2.1 <svg width=16 height=16><path d=\"M0 0\"/><font size=2>Fixed the "
                              "rounding.<textarea><b>as typed</b></textarea><br><font size=2>Made the export "
                              "faster.<script>document.write('<p>late')</script><br>")
            << QStringLiteral("Version 2.1 Fixed the rounding.|<b>as typed</b>|Made the export faster.");
        QTest::newRow("a font of a face") << QStringLiteral("<div>a<svg><font face=Arial><textarea><i>x</i></textarea>")
                                          << QStringLiteral("a|<i>x</i>");
        QTest::newRow("a font of a colour")
            << QStringLiteral("<div>a<svg><font color=red><textarea><i>x</i></textarea>") << QStringLiteral("a|<i>x</i>");
        QTest::newRow("a deep drawing ended by a paragraph")
            << QStringLiteral("<p>top</p><svg>") + QStringLiteral("<g>").repeated(10000) +
                   QStringLiteral("<p>END</p><style>p { color: red }</style><textarea><i>kept</i></textarea>")
            << QStringLiteral("top|END|<i>kept</i>");
        QTest::newRow("a paragraph's end tag with no paragraph open")
            << QStringLiteral("<div>a<svg><g></p><textarea><i>x</i></textarea>") << QStringLiteral("a|<i>x</i>");
        QTest::newRow("a line break's end tag") << QStringLiteral("<div>a<svg><g></br>b<textarea><i>x</i></textarea>")
                                                << QStringLiteral("a|b|<i>x</i>");
        QTest::newRow("a second body")
            << QStringLiteral("<body><p>a<svg><g><body><textarea><i>x</i></textarea>") << QStringLiteral("a|<i>x</i>");
        QTest::newRow("a second drawing, then HTML again")
            << QStringLiteral("<p>a<svg><g><p>b<svg><g><textarea><i>x</i></textarea></g></svg>"
                              "<textarea><i>y</i></textarea>")
            << QStringLiteral("a|b|x|<i>y</i>");
        // libxml2 reads a quoted ">" as the value's, and the page holds nothing after that tag.
        QTest::newRow("a formula's template ended by a paragraph") << QStringLiteral("<p>a<math><template>b<p>rest")
                                                                  << QStringLiteral("a|rest");
        QTest::newRow("a second body whose attribute holds >")
            << QStringLiteral("<body><p>a</p><b><body title=\"1 > 0\">") << QStringLiteral("a");
    }
    void drawingsEndWhereABrowserEndsThem()
    {
        QFETCH(QString, html);
        QFETCH(QString, shown);
        QCOMPARE(shownLines(html), shown);
    }

    // The bold of a release note's line after an icon left open is the page's own.
    void aNoteAfterAnIconKeepsItsBold()
    {
        QTextDocument document;
        document.setHtml(htmlsanitiser::sanitise(
            QStringLiteral("<p><svg width=16 height=16><path d=\"M0 0\"/><font size=2>Fixed <b>rounding</b>.")));
        const QTextBlock block = document.begin();
        QCOMPARE(block.text(), QStringLiteral("Fixed rounding."));
        for (auto it = block.begin(); !it.atEnd(); ++it)
            QCOMPARE(it.fragment().charFormat().fontWeight() >= QFont::Bold,
                     it.fragment().text() == QStringLiteral("rounding"));
    }

    // In a drawing's foreignObject, desc and title, and in a formula's text (mi, mo, mn, ms, mtext) and annotation
    // of HTML, a browser reads HTML: a textarea there holds its text as typed, and a paragraph there ends nothing.
    // Elsewhere in them, and in parts of the same names in the other kind, a textarea is the drawing's or formula's
    // and holds elements, and a paragraph ends them. (The view shows no drawing's title or description, nor a
    // formula's annotation: what follows them shows how they were read.)
    void htmlPartsOfDrawingsAndFormulas_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("shown");
        const QString typed = QStringLiteral("<i>x</i>");
        const QString elements = QStringLiteral("x");
        QTest::newRow("mi") << QStringLiteral("<math><mi><textarea><i>x</i></textarea>") << typed;
        QTest::newRow("mtext") << QStringLiteral("<math><mtext><textarea><i>x</i></textarea>") << typed;
        QTest::newRow("mglyph in mi") << QStringLiteral("<math><mi><mglyph><textarea><i>x</i></textarea>") << elements;
        QTest::newRow("foreignObject") << QStringLiteral("<svg><foreignObject><textarea><i>x</i></textarea>") << typed;
        QTest::newRow("a paragraph in desc")
            << QStringLiteral("<svg><desc><p>d</p></desc><textarea><i>x</i></textarea>") << elements;
        QTest::newRow("a paragraph in title")
            << QStringLiteral("<svg><title><p>t</p></title><textarea><i>x</i></textarea>") << elements;
        QTest::newRow("a paragraph in an annotation of HTML")
            << QStringLiteral("<math><annotation-xml encoding=\"Text/HTML\"><p>a</p></annotation-xml>"
                              "<textarea><i>x</i></textarea>")
            << elements;
        QTest::newRow("a paragraph in another annotation, which it ends")
            << QStringLiteral("<math><annotation-xml encoding=\"image/svg+xml\"><p>a</p></annotation-xml>"
                              "<textarea><i>x</i></textarea>")
            << QStringLiteral("a|<i>x</i>");
        QTest::newRow("a drawing in an annotation")
            << QStringLiteral("<math><annotation-xml><svg><foreignObject><p>a</p></foreignObject></svg>"
                              "</annotation-xml><textarea><i>x</i></textarea>")
            << elements;
        QTest::newRow("mtext in a drawing") << QStringLiteral("<svg><mtext><textarea><i>x</i></textarea>") << elements;
        QTest::newRow("desc in a formula") << QStringLiteral("<math><desc><textarea><i>x</i></textarea>") << elements;
        QTest::newRow("a font of a size") << QStringLiteral("<svg><font size=2><textarea><i>x</i></textarea>") << typed;
        QTest::newRow("a font of none of those")
            << QStringLiteral("<svg><font class=c><textarea><i>x</i></textarea>") << elements;
    }
    void htmlPartsOfDrawingsAndFormulas()
    {
        QFETCH(QString, html);
        QFETCH(QString, shown);
        QCOMPARE(shownLines(html), shown);
    }

    // End tags that libxml2 searches all open elements for and then ignores, and a body's start tag where one is
    // open, are passed over: the page shows what libxml2 builds of it.
    void tagsPassedOverShowAsLibxmlReadsThem_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("shown");
        QTest::newRow("an end tag of no open element") << QStringLiteral("<p><b><i>x</zz>y") << QStringLiteral("xy");
        QTest::newRow("an end tag held open by a block") << QStringLiteral("<i><div>x</i>y</div>z")
                                                         << QStringLiteral("xy|z");
        QTest::newRow("end tags after a tag ended at once") << QStringLiteral("<p><b><i>a<br></i>x</zz>y")
                                                            << QStringLiteral("a|xy");
        QTest::newRow("a paragraph's end tag with none open") << QStringLiteral("<div>a</p>b")
                                                              << QStringLiteral("a|b");
        QTest::newRow("a line break's end tag") << QStringLiteral("<div>a</br>b") << QStringLiteral("a|b");
        QTest::newRow("a second body and its end tag") << QStringLiteral("<div>a<body class=x>b</body>c</div>d")
                                                       << QStringLiteral("abc|d");
        QTest::newRow("a second body written <body/>") << QStringLiteral("<div><div>a<body/>b")
                                                       << QStringLiteral("a|b");
        QTest::newRow("a second body after a paragraph") << QStringLiteral("<div><p>a<body>b") << QStringLiteral("a|b");
    }
    void tagsPassedOverShowAsLibxmlReadsThem()
    {
        QFETCH(QString, html);
        QFETCH(QString, shown);
        QCOMPARE(shownLines(html), shown);
    }

    // A mark that HTML 4 ends at a paragraph (b, i, u, s, strike, tt, big, small), at the end of the element it stands
    // in, or at the end tag of a mark opened inside it, stays active to a browser up to its own end tag, and what it
    // wraps so shows its look: a price struck, a note bold, a word italic. A cell is no part of the marks around its
    // table, and what the page ends stays ended. A mark's end tag ends it, not the blocks inside it, which hold what
    // follows (hidden, where a dialog does).
    void marksReachWhatABrowserKeepsThemActiveOver_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("looks");
        const QString offers = QStringLiteral("<s><p>Offer ended</p></s> <b><p>bold</p>after</b> plain <i><p>italic</p></i> "
                                              "<tt><p>code</p></tt> <u><p>under</p></u>");
        QTest::newRow("a paragraph in s") << offers << QStringLiteral("Offer ended") << QStringLiteral("s");
        QTest::newRow("a paragraph in b") << offers << QStringLiteral("bold") << QStringLiteral("b");
        QTest::newRow("after the paragraph in b") << offers << QStringLiteral("after") << QStringLiteral("b");
        QTest::newRow("after the end tag of b") << offers << QStringLiteral("plain") << QString();
        QTest::newRow("a paragraph in i") << offers << QStringLiteral("italic") << QStringLiteral("i");
        QTest::newRow("a paragraph in tt") << offers << QStringLiteral("code") << QStringLiteral("tt");
        QTest::newRow("a paragraph in u") << offers << QStringLiteral("under") << QStringLiteral("u");
        QTest::newRow("a block centred in b")
            << QStringLiteral("<b><center>Rates</center>from 3%</b>") << QStringLiteral("from") << QStringLiteral("b");
        QTest::newRow("left open before a paragraph")
            << QStringLiteral("<p><b>Note:<p>Rates change monthly.") << QStringLiteral("Rates") << QStringLiteral("b");
        QTest::newRow("left open in a paragraph that ends")
            << QStringLiteral("<p><i>See the terms.</p><p>Fees apply.") << QStringLiteral("Fees") << QStringLiteral("i");
        QTest::newRow("ended by the end tag of a mark around it")
            << QStringLiteral("<b>1 <i>2</b> 3</i> 4") << QStringLiteral("3") << QStringLiteral("i");
        QTest::newRow("after both end tags") << QStringLiteral("<b>1 <i>2</b> 3</i> 4") << QStringLiteral("4")
                                             << QString();
        QTest::newRow("its end tag after it was ended")
            << QStringLiteral("<p><b>x</p></b>plain") << QStringLiteral("plain") << QString();
        QTest::newRow("a cell of a table after it")
            << QStringLiteral("<p><b>x</p><table><tr><td>cell</td></tr></table>after") << QStringLiteral("cell")
            << QString();
        QTest::newRow("after a table after it")
            << QStringLiteral("<p><b>x</p><table><tr><td>cell</td></tr></table>after") << QStringLiteral("after")
            << QStringLiteral("b");
        QTest::newRow("a mark left open in a cell, in the next cell")
            << QStringLiteral("<table><tr><td><b>x<td>next</table>") << QStringLiteral("next") << QString();
        QTest::newRow("a link") << QStringLiteral("<p><a href=\"https://example.com/rates\">Rates</p>table")
                                << QStringLiteral("table") << QStringLiteral("u a");
        QTest::newRow("a link ended by the next link")
            << QStringLiteral("<p><a href=\"https://example.com/a\">a</p><a name=top>top</a>")
            << QStringLiteral("top") << QString();
        QTest::newRow("a hidden mark") << QStringLiteral("<p><b hidden>x</p>secret<p>shown</b>")
                                       << QStringLiteral("secret") << QStringLiteral("hidden");
        QTest::newRow("a dialog in a mark past its end tag")
            << QStringLiteral("<b><dialog>Accept</b>Cookies") << QStringLiteral("Cookies") << QStringLiteral("hidden");
        QTest::newRow("a block styled hidden in a mark past its end tag")
            << QStringLiteral("<b><div style=\"display:none\">Draft</b>Fees") << QStringLiteral("Fees")
            << QStringLiteral("hidden");
        QTest::newRow("a block styled hidden inside a shown one in a mark past its end tag")
            << QStringLiteral("<b><div style=\"color:red\"><section style=\"display:none\">Draft</b>Fees")
            << QStringLiteral("Fees") << QStringLiteral("hidden");
        QTest::newRow("an open dialog in a mark past its end tag")
            << QStringLiteral("<b><dialog open>Accept</b>Cookies") << QStringLiteral("Cookies") << QString();
        QTest::newRow("an open dialog styled shown in a mark past its end tag")
            << QStringLiteral("<b><dialog open style=\"display:block\">Accept</b>Cookies") << QStringLiteral("Cookies")
            << QString();
        QTest::newRow("a paragraph in a mark past its end tag")
            << QStringLiteral("<b><p>Rates</b> apply") << QStringLiteral("apply") << QString();
        QTest::newRow("a mark styled bold")
            << QStringLiteral("<p><span>a<font style=\"FONT-WEIGHT: 700; color: red\">x</p>bold")
            << QStringLiteral("bold") << QStringLiteral("b");
    }
    void marksReachWhatABrowserKeepsThemActiveOver()
    {
        QFETCH(QString, html);
        QFETCH(QString, text);
        QFETCH(QString, looks);
        QCOMPARE(looksOf(html, text), looks);
    }

    // A mark is opened again as a copy of each mark active, once for equal ones, so that paragraphs that each open
    // the same marks and leave them open nest no deeper than a few marks.
    void marksOpenedAgainStayFew()
    {
        QString page;
        for (int i = 0; i < 200; ++i)
            page += QStringLiteral("<p><b><i>Version 2.%1 fixes.").arg(i);
        bool readToEnd = false;
        const std::unique_ptr<_xmlDoc, void (*)(_xmlDoc*)> doc(htmlsanitiser::readPage(page, readToEnd), &xmlFreeDoc);
        QVERIFY(doc && readToEnd);
        int deepest = 0;
        for (const xmlNode* node = xmlDocGetRootElement(doc.get()); node;) {
            int depth = 0;
            for (const xmlNode* up = node; up->parent && up->parent->type == XML_ELEMENT_NODE; up = up->parent)
                ++depth;
            deepest = std::max(deepest, depth);
            if (node->children) {
                node = node->children;
                continue;
            }
            while (node && !node->next)
                node = node->parent && node->parent->type == XML_ELEMENT_NODE ? node->parent : nullptr;
            node = node ? node->next : nullptr;
        }
        // The text of a paragraph stands in html, body, p, the copies of b and i, and the paragraph's own b and i.
        QVERIFY2(deepest <= 7, qPrintable(QString::number(deepest)));
        QCOMPARE(looksOf(page, QStringLiteral("Version 2.199")), QStringLiteral("b i"));
    }

    // A tag's attributes are those a browser reads: a name runs to a blank, "/", ">" or "=", whatever characters it
    // holds, so that no part of it is read as another attribute (hidden), and a "/" parts attributes; of two of a
    // name, the first counts.
    void attributesAsABrowserReadsThem_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a character HTML 4 names lack")
            << QStringLiteral("<p>a<span s#yle=\"x : Hidden\">spacer</span>b") << QStringLiteral("aspacerb");
        QTest::newRow("a letter past ASCII first") << QStringLiteral("<p>a<span \u00E9=\"x hidden\">word</span>b")
                                                   << QStringLiteral("awordb");
        QTest::newRow("a name of 106 letters")
            << QStringLiteral("<p>a<span ") + QString(100, u'x') + QStringLiteral("hidden>word</span>b")
            << QStringLiteral("awordb");
        QTest::newRow("a solidus between attributes") << QStringLiteral("<p>a<span lang=en /hidden>word</span>b")
                                                      << QStringLiteral("ab");
        QTest::newRow("the first of two of a name")
            << QStringLiteral("<p>a<span style=\"color: red\" style=\"display: none\">word</span>b")
            << QStringLiteral("awordb");
        // In a drawing or formula, the text of these is markup, whose tags are read so as libxml2 reaches them: also
        // past others of their kind, whose ends are found once.
        QTest::newRow("past a drawing's xmps")
            << QStringLiteral("<p>a<svg><xmp><xmp><textarea><xmp><p s#yle=\"x : Hidden\">spacer</p>b")
            << QStringLiteral("a|spacer|b");
        QTest::newRow("past a formula's templates")
            << QStringLiteral("<p>a<math><template><template><span s#yle=\"x : Hidden\">spacer</span>b")
            << QStringLiteral("aspacerb");
        QTest::newRow("past a formula's ended templates")
            << QStringLiteral("<p>a<math><template><template></template><span s#yle=\"x : Hidden\">spacer</span>b")
            << QStringLiteral("aspacerb");
    }
    void attributesAsABrowserReadsThem()
    {
        QFETCH(QString, html);
        QFETCH(QString, shown);
        QCOMPARE(shownLines(html), shown);
    }

    // A tag of tens of thousands of attributes gives the tree the first 32 of them and those past them that the
    // program reads, so that reading it costs what a tag of a few does: libxml2 compares each attribute of a tag with
    // every one before it.
    void aTagOfManyAttributesKeepsThoseRead()
    {
        QString html = QStringLiteral("<p");
        for (int i = 0; i < 40000; ++i)
            html += QStringLiteral(" x%1").arg(i, 0, 36);
        html += QStringLiteral(" title=t x1 hidden>x</p>y");
        bool readToEnd = false;
        const std::unique_ptr<_xmlDoc, void (*)(_xmlDoc*)> doc(htmlsanitiser::readPage(html, readToEnd), &xmlFreeDoc);
        QVERIFY(doc && readToEnd);
        const xmlNode* p = xmlDocGetRootElement(doc.get())->children->children;
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(p->name)), QByteArray("p"));
        QStringList names;
        for (const xmlAttr* a = p->properties; a; a = a->next)
            names << QString::fromUtf8(reinterpret_cast<const char*>(a->name));
        QCOMPARE(names.size(), 34);
        QCOMPARE(names.first(), QStringLiteral("x0"));
        QCOMPARE(names.at(31), QStringLiteral("xv"));
        QCOMPARE(names.mid(32), (QStringList{QStringLiteral("title"), QStringLiteral("hidden")}));
        QCOMPARE(shownLines(html), QStringLiteral("y"));
    }

    // The end tag of a block (a dialog, a section, an item, a heading) ends it where a div stands open inside it, as a
    // browser ends it, so that what follows is not hidden with it; not where a cell stands between.
    void blocksEndPastADiv_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a dialog") << QStringLiteral("<dialog><div>Accept</p></dialog><p>shown") << QStringLiteral("shown");
        QTest::newRow("a hidden section") << QStringLiteral("<section hidden><div>x</section><p>shown")
                                          << QStringLiteral("shown");
        QTest::newRow("a hidden item") << QStringLiteral("<ul><li hidden><div>x</li><li>shown</ul>")
                                       << QStringLiteral("shown");
        QTest::newRow("a hidden heading") << QStringLiteral("<h2 hidden><div>x</h2>shown") << QStringLiteral("shown");
        QTest::newRow("a cell between") << QStringLiteral("<section hidden><table><tr><td><div>x</section>y</table>z")
                                        << QString();
        QTest::newRow("a cell outside a table, which a browser ignores")
            << QStringLiteral("<dialog><td>Accept</dialog>Paying off a loan") << QStringLiteral("Paying off a loan");
    }
    void blocksEndPastADiv()
    {
        QFETCH(QString, html);
        QFETCH(QString, shown);
        QCOMPARE(shownLines(html), shown);
    }

    // A tag's name runs to a blank, "/" or ">" to a browser, where libxml2 reads it up to the first character no name
    // of HTML 4 holds: "</dialog<>" and "</p\v>" end no element of a browser's, and nothing hidden or bold ends there.
    // A misplaced html, head or body tag, which libxml2 lets go by, lends its name to no tag after it: a title or style
    // in the body stays hidden.
    void tagsOfNamesLibxmlCutShort_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("looks");
        QTest::newRow("a dialog's") << QStringLiteral("<dialog>x</dialog<>Cookies") << QStringLiteral("Cookies")
                                    << QStringLiteral("hidden");
        QTest::newRow("a paragraph's") << QStringLiteral("<p>Rates</p\v>apply<p>x") << QStringLiteral("Ratesapply")
                                       << QString();
        QTest::newRow("a mark's") << QStringLiteral("<p><b>Rates</b\"x\"> apply") << QStringLiteral("apply")
                                  << QStringLiteral("b");
        QTest::newRow("a misplaced html tag's, then a title")
            << QStringLiteral("<p>Rates<html\u00FF\u00FF><title>Loan help</title>") << QStringLiteral("Loan help")
            << QStringLiteral("hidden");
        QTest::newRow("a second body's, then a style")
            << QStringLiteral("<body><p>Rates<body\u00FF><style>p { color: red }</style>")
            << QStringLiteral("color") << QStringLiteral("hidden");
    }
    void tagsOfNamesLibxmlCutShort()
    {
        QFETCH(QString, html);
        QFETCH(QString, text);
        QFETCH(QString, looks);
        QCOMPARE(looksOf(html, text), looks);
    }

    // A block's start tag ends a paragraph, and a button's a button, where a browser finds it in scope, also with an
    // inline element open inside it, and a cell's or row's start tag what stands open in a table outside its cells:
    // what follows is no longer hidden with a hidden paragraph, or with a dialog that held it.
    void startTagsEndAParagraphOrButton_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a block in a hidden paragraph") << QStringLiteral("<p hidden><span>note<div>Rates</div>apply")
                                                       << QStringLiteral("Rates|apply");
        QTest::newRow("a button in a dialog in a button")
            << QStringLiteral("<button>Decline<dialog><p>Cookies<button>Accept</button>")
            << QStringLiteral("Decline Accept");
        QTest::newRow("a paragraph in a button in a paragraph") << QStringLiteral("<p>a<button>b<p>c")
                                                                << QStringLiteral("a b|c");
        QTest::newRow("a cell after a dialog in a table") << QStringLiteral("<table><dialog><td>Rates</table>")
                                                          << QStringLiteral("Rates");
        QTest::newRow("a row after a dialog in a table") << QStringLiteral("<table><dialog><tr><td>Rates</table>")
                                                         << QStringLiteral("Rates");
        QTest::newRow("a caption after a dialog in a table")
            << QStringLiteral("<table><dialog><caption>Rates</caption><tr><td>3%</table>") << QStringLiteral("Rates|3%");
        QTest::newRow("a row group after a dialog in a table")
            << QStringLiteral("<table><dialog><tbody><tr><td>Rates</table>") << QStringLiteral("Rates");
        QTest::newRow("a row and a cell outside any table, which a browser ignores")
            << QStringLiteral("<tr><dialog><td>We use cookies</dialog>Paying off a loan")
            << QStringLiteral("Paying off a loan");
    }
    void startTagsEndAParagraphOrButton()
    {
        QFETCH(QString, html);
        QFETCH(QString, shown);
        QCOMPARE(shownLines(html), shown);
    }

    // A heading holds the paragraph, item, form, fieldset or table after its start tag to a browser (libxml2 ends it
    // there), so that its end tag ends a dialog opened after them; it ends at another heading's start tag (libxml2
    // holds the one in the other), and at the end tag of a heading of another level (which libxml2 ignores): what
    // follows is not hidden with a dialog or a hidden heading. So do preformatted text, an address and a list.
    void blocksHoldWhatABrowserHoldsInThem_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a paragraph, then a dialog")
            << QStringLiteral("<h1>Paying off early<p>Save interest<dialog>We use cookies</h1><p>The balance falls")
            << QStringLiteral("Paying off early|Save interest|The balance falls");
        QTest::newRow("an item") << QStringLiteral("<h2><li>Fees<dialog>We use cookies</h2>Rates")
                                 << QStringLiteral("Fees|Rates");
        QTest::newRow("a form") << QStringLiteral("<h3><form>Rates<dialog>We use cookies</h3>Fees")
                                << QStringLiteral("Rates|Fees");
        QTest::newRow("a fieldset") << QStringLiteral("<h3><fieldset>Rates<dialog>We use cookies</h3>Fees")
                                    << QStringLiteral("Rates|Fees");
        QTest::newRow("a table, then a dialog")
            << QStringLiteral("<h1><table><tr><td>Rate</table><dialog>We use cookies</h1>Fees")
            << QStringLiteral("Rate|Fees");
        QTest::newRow("a hidden heading, then another") << QStringLiteral("<h1 hidden>Draft<h2>Rates</h2>")
                                                        << QStringLiteral("Rates");
        QTest::newRow("another level's end tag") << QStringLiteral("<h1 hidden>Draft</h2><p>Rates")
                                                 << QStringLiteral("Rates");
        QTest::newRow("another level's end tag, a dialog in the heading")
            << QStringLiteral("<h1>Paying off early<dialog>We use cookies</h2><p>The balance falls")
            << QStringLiteral("Paying off early|The balance falls");
        QTest::newRow("hidden preformatted text, a table in it")
            << QStringLiteral("<pre hidden>Draft<table><tr><td>Rate</table></pre>Fees") << QStringLiteral("Fees");
        QTest::newRow("a hidden address, a list in it")
            << QStringLiteral("<address hidden>Old office<ul><li>Main St</ul></address>Fees") << QStringLiteral("Fees");
        QTest::newRow("preformatted text styled away, a fieldset in it")
            << QStringLiteral("<pre style=\"display:none\">Draft<fieldset>Rate</fieldset></pre>Fees")
            << QStringLiteral("Fees");
        QTest::newRow("guard: a list, a heading in it")
            << QStringLiteral("<ul hidden>Draft<h2>Rates</h2></ul>Fees") << QStringLiteral("Fees");
        QTest::newRow("guard: a paragraph after a hidden heading's end tag")
            << QStringLiteral("<h1 hidden>Draft</h1><p>Rates") << QStringLiteral("Rates");
        QTest::newRow("guard: a paragraph after a div's end tag ended a hidden heading")
            << QStringLiteral("<div><h1 hidden>Draft</div><p>Rates") << QStringLiteral("Rates");
    }
    void blocksHoldWhatABrowserHoldsInThem()
    {
        QFETCH(QString, html);
        QFETCH(QString, shown);
        QCOMPARE(shownLines(html), shown);
    }

    // "<!-->" is a whole comment to a browser, where libxml2 reads one up to the next "-->", and the markup it read so
    // is read apart: a select, script, textarea or table that markup leaves open goes on past that "-->" to a
    // browser, up to its own end, and what follows it is read as it follows it. The markup is the page's, every
    // character of it, in the body where the comment stands outside any element.
    void whatAnEmptyCommentsMarkupLeavesOpen_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a select ended by another")
            << QStringLiteral("<p>a<!--><select><option>one<!--><select>Fees<p>after") << QStringLiteral("a one Fees|after");
        QTest::newRow("a script") << QStringLiteral("<p>a<!--><script>x<!-->y</script>z") << QStringLiteral("az");
        QTest::newRow("a textarea") << QStringLiteral("<p>a<!--><textarea>x<!-->y</textarea>z")
                                    << QStringLiteral("a|x<!-->y|z");
        QTest::newRow("a table, where a cell ends a select")
            << QStringLiteral("<p>a<!--><table><tr><td>-->b<select><td>Rates</table>")
            << QStringLiteral("a|-->b|Rates");
        QTest::newRow("a control, which libxml2 leaves out of comments") << QStringLiteral("<p>a<!--><\vb-->c")
                                                                         << QStringLiteral("a<b-->c");
        QTest::newRow("after text, before any element") << QStringLiteral("<<!-->-->") << QStringLiteral("<-->");
    }
    void whatAnEmptyCommentsMarkupLeavesOpen()
    {
        QFETCH(QString, html);
        QFETCH(QString, shown);
        QCOMPARE(shownLines(html), shown);
    }

    // In a drawing, a script or style holds markup to a browser, where libxml2 reads its text: end tags that end
    // nothing at its start are passed over with what follows read as before, and "</p>" there ends the drawing, the
    // script with it, so that what follows is read as HTML.
    void endTagsAtTheStartOfADrawingsScript_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("shown");
        QTest::newRow("then its text") << QStringLiteral("<p>a<svg><script></i></zz></i>x</script></svg>b")
                                       << QStringLiteral("ab");
        QTest::newRow("then the drawing's end tag") << QStringLiteral("<p>a<svg><g><script></i></svg><p>b")
                                                    << QStringLiteral("a|b");
        QTest::newRow("a style's") << QStringLiteral("<svg><style></i></i>.a{}</style><p>after")
                                   << QStringLiteral("after");
        QTest::newRow("then a paragraph's end tag")
            << QStringLiteral("<svg><script></i></p><textarea><b>kept</b></textarea>")
            << QStringLiteral("<b>kept</b>");
    }
    void endTagsAtTheStartOfADrawingsScript()
    {
        QFETCH(QString, html);
        QFETCH(QString, shown);
        QCOMPARE(shownLines(html), shown);
    }

    // Those end tags cost the reading one thing told each, not libxml2's search of the thousands of elements open
    // (counted as the things it could have told meanwhile), so that the stop is asked as seldom as for any page of
    // as many tags.
    void endTagsAtTheStartOfADrawingsScriptCostOneEach()
    {
        const QString page = QStringLiteral("<svg>") + QStringLiteral("<g>").repeated(6400) +
                             QStringLiteral("<script>") + QStringLiteral("</i>").repeated(2560) +
                             QStringLiteral("</script></svg><p>END");
        int asked = 0;
        bool readToEnd = false;
        const std::unique_ptr<_xmlDoc, void (*)(_xmlDoc*)> doc(
            htmlsanitiser::readPage(page, readToEnd, [&asked] { return ++asked < 0; }), &xmlFreeDoc);
        QVERIFY(doc && readToEnd);
        // Some 22,000 things told (each group's start tag, libxml2's word that it does not know it, its end; each end
        // tag), an ask every 256 of them; libxml2's searches would weigh 250,000 more.
        QVERIFY2(asked < 200, qPrintable(QString::number(asked)));
        QCOMPARE(shownLines(page), QStringLiteral("END"));
    }

    // A reading asks its stop as it goes, also in markup it reads apart, and ends where it stands once the stop
    // answers true: the page lacks its end.
    void aReadingStopsWhenAsked_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<int>("asks");
        QTest::newRow("tags left open, stray end tags")
            << QStringLiteral("<p>top") + QStringLiteral("<b>").repeated(40000) +
                   QStringLiteral("</i>").repeated(40000) + QStringLiteral("<p>END")
            << 3;
        QTest::newRow("a deep drawing") << QStringLiteral("<p>top<svg>") + QStringLiteral("<g>x").repeated(40000) +
                                               QStringLiteral("<p>END")
                                        << 3;
        QTest::newRow("empty comments, their markup read apart")
            << QStringLiteral("<p>top") + QStringLiteral("<!--><b>x</b>-->").repeated(300) + QStringLiteral("<!-->END")
            << 5;
    }
    void aReadingStopsWhenAsked()
    {
        QFETCH(QString, html);
        QFETCH(int, asks);
        const auto read = [&](const std::function<bool()>& stop, bool& readToEnd) {
            return std::unique_ptr<_xmlDoc, void (*)(_xmlDoc*)>(htmlsanitiser::readPage(html, readToEnd, stop),
                                                                &xmlFreeDoc);
        };
        int asked = 0;
        bool readToEnd = true;
        QVERIFY(read([&] { return ++asked >= asks; }, readToEnd));
        QCOMPARE(asked, asks);
        QVERIFY(!readToEnd);
        // Unstopped, the same page is read to its end.
        QVERIFY(read([] { return false; }, readToEnd));
        QVERIFY(readToEnd);

        asked = 0;
        const htmlsanitiser::Parsed parsed(html, true, [&] { return ++asked >= asks; });
        QVERIFY(parsed.stopped());
        QCOMPARE(asked, asks);
    }
};

VIMBREL_TEST_MAIN(TestHtmlReading)
#include "tst_htmlreading.moc"
