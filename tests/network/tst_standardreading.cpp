// Pages as people and programs write them, sloppy ones above all, lose no text a browser shows when the
// rewriter reads them, unless it shows where it cut them (StandardReading.h): the pages of network/pages, the
// pages fuzz target's seeds and the honest pages of the other page tests.

#include "support/HonestNotes.h"
#include "support/StandardReading.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>

namespace {

void addFolder(const QString& path, const QString& prefix) {
    const QDir folder(path);
    const QStringList names = folder.entryList(QDir::Files, QDir::Name);
    QVERIFY2(!names.isEmpty(), qPrintable(path));
    for (const QString& name : names) {
        QFile file(folder.filePath(name));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        QTest::newRow(qPrintable(prefix + name)) << file.readAll();
    }
}

} // namespace

class TestStandardReading : public QObject {
    Q_OBJECT
private slots:
    void noTextLost_data() {
        QTest::addColumn<QByteArray>("page");
        addFolder(QStringLiteral(VIMBREL_PAGES_DIR), QStringLiteral("pages/"));
        addFolder(QStringLiteral(VIMBREL_FUZZ_PAGES_DIR), QStringLiteral("fuzz_pages/"));
        addFolder(QStringLiteral(VIMBREL_FUZZ_READING_DIR), QStringLiteral("fuzz_pagereading/"));
        QTest::newRow("honest notes") << testsupport::honestNotes(24 * 1024);
        QTest::newRow("honest tabled notes") << testsupport::honestTabledNotes(24 * 1024);
        using testsupport::ArticleLanguage;
        for (const ArticleLanguage language :
             {ArticleLanguage::Japanese, ArticleLanguage::ArabicWithDigits, ArticleLanguage::Hindi,
              ArticleLanguage::Hebrew, ArticleLanguage::Thai})
            QTest::newRow(qPrintable(QStringLiteral("honest article %1").arg(int(language))))
                << testsupport::honestArticle(language, 8 * 1024);
    }
    void noTextLost() {
        QFETCH(QByteArray, page);
        const testsupport::ReadingCheck check = testsupport::checkReading(page);
        QVERIFY2(check.passed, qPrintable(check.message));
    }

    // The comparison itself, against rewritten pages written by hand: what is lost fails, and so does what a
    // browser hides shown where it stands; what is placed elsewhere, left out by design or shown as cut passes.
    void rule_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("passes");
        const QString cells = QStringLiteral("<table><tr><td>a<td>b<td>c<tr><td>d<td>e</table>");
        QTest::newRow("all of it") << QStringLiteral("<p>one <b>two</b><ul><li>three</ul>")
                                   << QStringLiteral("<p>one <b>two</b></p><ul><li>three</li></ul>") << true;
        QTest::newRow("a word lost") << QStringLiteral("<p>one<p>two<p>three")
                                     << QStringLiteral("<p>one</p><p>three</p>") << false;
        QTest::newRow("a text's own words kept apart")
            << QStringLiteral("<p>loan amount") << QStringLiteral("<p>loan</p><p>x</p><p>amount</p>")
            << false;
        QTest::newRow("more than a browser shows")
            << QStringLiteral("<p>a<p>b") << QStringLiteral("<p>a</p><p>]]&gt;</p><p>b</p>") << true;
        QTest::newRow("text in a table outside its cells, in source order")
            << QStringLiteral("<table><tr><td>cell</td></tr>between<tr><td>next</td></tr></table>")
            << QStringLiteral(
                   "<table><tr><td>cell</td></tr></table><p>between</p><table><tr><td>next</td></tr></table>")
            << true;
        QTest::newRow("what the view leaves out")
            << QStringLiteral(
                   "<title>t</title><p>a<script>s</script><style>p{}</style><svg><text>v</text></svg>"
                   "<math><mi>m</mi></math>b<iframe>i</iframe>")
            << QStringLiteral("<p>ab</p>") << true;
        // A player's fallback content shows, as a browser that plays nothing shows it; an inline frame shows its title
        // where it stands, not its content.
        const QString players = QStringLiteral(
            "<p>a<video><source src=t.mp4>Download it</video><iframe title=Tutorial>frames</iframe>b");
        QTest::newRow("a player's fallback and a frame's title shown")
            << players << QStringLiteral("<p>a Download it Tutorial b</p>") << true;
        QTest::newRow("a player's fallback lost") << players << QStringLiteral("<p>a Tutorial b</p>") << false;
        QTest::newRow("a frame's title lost") << players << QStringLiteral("<p>a Download it b</p>") << false;
        QTest::newRow("a frame's content shown")
            << players << QStringLiteral("<p>a Download it Tutorial frames b</p>") << false;
        // In place of what it does not draw, a browser without scripts shows a picture's alt text, a select's chosen
        // option, an input's value, a textarea's text; not a password, nor the options not chosen.
        const QString controls = QStringLiteral(
            "<p>a<img alt=chart><select><option>one<option selected>two</select><input value=4.25>"
            "<input type=password value=secret><textarea>key</textarea>b");
        QTest::newRow("what stands for pictures and controls shown")
            << controls << QStringLiteral("<p>a chart two 4.25</p><pre>key</pre><p>b</p>") << true;
        QTest::newRow("a picture's alt text lost")
            << controls << QStringLiteral("<p>a two 4.25</p><pre>key</pre><p>b</p>") << false;
        QTest::newRow("the chosen option lost")
            << controls << QStringLiteral("<p>a chart 4.25</p><pre>key</pre><p>b</p>") << false;
        QTest::newRow("a textarea's text lost") << controls << QStringLiteral("<p>a chart two 4.25</p><p>b</p>")
                                                << false;
        QTest::newRow("an option not chosen shown")
            << controls << QStringLiteral("<p>a chart one two 4.25</p><pre>key</pre><p>b</p>") << false;
        QTest::newRow("a password shown")
            << controls << QStringLiteral("<p>a chart two 4.25 secret</p><pre>key</pre><p>b</p>") << false;
        QTest::newRow("text in noscript is shown")
            << QStringLiteral("<p>a<noscript><p>without scripts</noscript>") << QStringLiteral("<p>a</p>")
            << false;
        QTest::newRow("white space, controls, zero width space, NUL")
            << QStringLiteral("<p>a&nbsp;b\u200Bc&#1;d\u3000e&#0;f</p>")
            << QStringLiteral("<p>ab c d\uFFFDe f</p>") << true;
        QTest::newRow("marks past the bound")
            << QStringLiteral("<p>a") + QString(40, QChar(0x301)) + "b"
            << QStringLiteral("<p>a") + QString(30, QChar(0x301)) + "b" << true;
        QTest::newRow("marks within the bound lost")
            << QStringLiteral("<p>a") + QString(30, QChar(0x301)) + "b"
            << QStringLiteral("<p>a") + QString(20, QChar(0x301)) + "b" << false;
        QTest::newRow("the page's end cut, in a word")
            << QStringLiteral("<p>abc<p>def<p>ghi") << QStringLiteral("<p>abc</p><p>d\u2026</p>") << true;
        QTest::newRow("the page's end cut, after a block")
            << QStringLiteral("<p>abc<p>def<p>ghi") << QStringLiteral("<p>abc</p><p>\u2026</p>") << true;
        QTest::newRow("an ellipsis where nothing was cut")
            << QStringLiteral("<p>abc<p>def<p>ghi") << QStringLiteral("<p>abc</p><p>\u2026</p><p>ghi</p>")
            << false;
        QTest::newRow("an ellipsis after the lost text")
            << QStringLiteral("<p>abc<p>def<p>ghi") << QStringLiteral("<p>ghi\u2026</p>") << false;
        QTest::newRow("a row cut") << cells
                                   << QStringLiteral("<table><tr><td>a</td><td>\u2026</td></tr><tr><td>d</td>"
                                                     "<td>e</td></tr></table>")
                                   << true;
        QTest::newRow("a row cut, the next row lost")
            << cells << QStringLiteral("<table><tr><td>a</td><td>\u2026</td></tr><tr><td>e</td></tr></table>")
            << false;
        QTest::newRow("a row cut, its text found further on")
            << QStringLiteral("<table><tr><td>a<td>b<tr><td>c<td>b</table>")
            << QStringLiteral(
                   "<table><tr><td>a</td><td>\u2026</td></tr><tr><td>c</td><td>b</td></tr></table>")
            << true;
        QTest::newRow("text marked hidden, left out") << QStringLiteral("<p>a<div hidden>note</div><p>b")
                                                      << QStringLiteral("<p>a</p><p>b</p>") << true;
        QTest::newRow("text marked hidden, shown") << QStringLiteral("<p>a<div hidden>note</div><p>b")
                                                   << QStringLiteral("<p>a</p><div>note</div><p>b</p>") << false;
        QTest::newRow("a script's text shown") << QStringLiteral("<p>a<script>var x</script><p>b")
                                               << QStringLiteral("<p>a var x b</p>") << false;
        QTest::newRow("part of a hidden text shown") << QStringLiteral("<p>a<script>one two</script>b")
                                                     << QStringLiteral("<p>a two b</p>") << true;
        QTest::newRow("a drawing's text marked hidden")
            << QStringLiteral("<p>a<svg><text hidden>label</text></svg>b") << QStringLiteral("<p>a label b</p>")
            << true;
        QTest::newRow("a ruby's parentheses shown")
            << QStringLiteral("<p><ruby>\u6F22<rp>(</rp><rt>kan</rt><rp>)</rp></ruby>")
            << QStringLiteral("<p>\u6F22(kan)</p>") << false;
        QTest::newRow("a closed dialog shown") << QStringLiteral("<p>a<dialog>d</dialog><p>b")
                                               << QStringLiteral("<p>a</p><div>d</div><p>b</p>") << false;
        QTest::newRow("an open dialog shown") << QStringLiteral("<p>a<dialog open>d</dialog><p>b")
                                              << QStringLiteral("<p>a</p><div>d</div><p>b</p>") << true;
        // A browser's parser ends the dialog at its end tag, button and all; gumbo's, which predates dialogs, does not.
        const QString button = QStringLiteral("<dialog><button>No</buttonx></dialog><p>after");
        QTest::newRow("what follows a closed dialog's button shown")
            << button << QStringLiteral("<p>after</p>") << true;
        QTest::newRow("a closed dialog's button shown") << button << QStringLiteral("<p>No</p><p>after</p>") << false;
        QTest::newRow("a script after a closed dialog's button shown")
            << "<dialog><button>No</buttonx></dialog><script>code</script><p>after"
            << QStringLiteral("<p>code</p><p>after</p>") << false;
        // A dialog's end tag ends it where it is in scope, all it holds with it: a second dialog after it is one of
        // its own, hidden; but a cell between holds the dialog's end tag off, and what follows stays in the dialog.
        const QString twoDialogs =
            QStringLiteral("<dialog><button>No</buttonx></dialog><dialog><button>Accept</button></dialog><p>after");
        QTest::newRow("a closed dialog after a closed dialog's button, left out")
            << twoDialogs << QStringLiteral("<p>after</p>") << true;
        QTest::newRow("a closed dialog after a closed dialog's button, shown")
            << twoDialogs << QStringLiteral("<p>Accept</p><p>after</p>") << false;
        const QString dialogCell = QStringLiteral("<dialog><table><tr><td>x</dialog>y</td></tr></table>z");
        QTest::newRow("a dialog's end tag in a cell, what follows left out") << dialogCell << QString() << true;
        QTest::newRow("a dialog's end tag in a cell, what follows shown")
            << dialogCell << QStringLiteral("<p>z</p>") << false;
        // An end tag ends no element of another name, also of names neither reader knows.
        const QString customElements = QStringLiteral("<p>a<rate-note hidden>note</rate-table>b");
        QTest::newRow("an end tag of another name, what follows left out")
            << customElements << QStringLiteral("<p>a</p>") << true;
        QTest::newRow("an end tag of another name, what follows shown")
            << customElements << QStringLiteral("<p>a b</p>") << false;
        // "</p>" and "</br>" in a drawing end it: a textarea after them holds its text as typed.
        const QString drawingEnded =
            QStringLiteral("<div>Rates<svg><g></p><textarea><b>kept as typed</b></textarea></g></svg> after</div>");
        QTest::newRow("a drawing ended by </p>, a textarea's text as typed")
            << drawingEnded << QStringLiteral("<p>Rates</p><pre>&lt;b&gt;kept as typed&lt;/b&gt;</pre><p>after</p>")
            << true;
        QTest::newRow("a drawing ended by </p>, a textarea's markup lost")
            << drawingEnded << QStringLiteral("<p>Rates</p><p><b>kept as typed</b></p><p>after</p>") << false;
        QTest::newRow("a formula ended by </br>, a textarea's markup lost")
            << QStringLiteral("<p>a<math><mrow></br><textarea><i>x</i></textarea>")
            << QStringLiteral("<p>a</p><p><i>x</i></p>") << false;
        // A dialog's start tag closes an open paragraph, as a div's does: a div in the dialog stays in it, hidden.
        const QString consent = QStringLiteral("<p>We use cookies.<dialog><div>Accept all</div></dialog>Thanks.");
        QTest::newRow("a paragraph closed by a dialog, its div left out")
            << consent << QStringLiteral("<p>We use cookies.</p><p>Thanks.</p>") << true;
        QTest::newRow("a paragraph closed by a dialog, its div shown")
            << consent << QStringLiteral("<p>We use cookies.</p><div>Accept all</div><p>Thanks.</p>") << false;
        const QString canvas = QStringLiteral("<div>a<canvas><p>chart in words</canvas></div><p>b");
        QTest::newRow("a canvas's fallback lost") << canvas << QStringLiteral("<div>a</div><p>b</p>") << false;
        QTest::newRow("a canvas's fallback shown")
            << canvas << QStringLiteral("<div>a</div><p>chart in words</p><p>b</p>") << true;
        // All that follows a plaintext start tag is text, references too, also in the formatting elements a
        // browser opens again inside it.
        const QString plaintext = QStringLiteral("<p><font>V<plaintext><ze>Version7&minusd;");
        QTest::newRow("plaintext after formatting, shown")
            << plaintext << QStringLiteral("<p>V</p><pre>&lt;ze&gt;Version7&amp;minusd;</pre>") << true;
        QTest::newRow("plaintext after formatting, lost")
            << plaintext << QStringLiteral("<p>V</p><pre>&lt;ze&gt;</pre>") << false;
        // A cell's own ellipsis (windows-1252's byte 0x85) is no cut: the template's text is left out after it, the
        // row goes on.
        QTest::newRow("a cell's own ellipsis, a template holding one")
            << QStringLiteral("<table><tr><td>Fees\u2026<template>\u2026</template><td>apply</table>")
            << QStringLiteral("<table><tr><td>Fees\u2026</td><td>apply</td></tr></table>") << true;
        QTest::newRow("a cell's own ellipsis, a template holding one, at the page's end")
            << QStringLiteral("<table><tr><td>Fees\u2026<template>\u2026</template>")
            << QStringLiteral("<table><tr><td>Fees\u2026</td></tr></table>") << true;
        QTest::newRow("a template holding the start of a cell's text, its own ellipsis at the page's end")
            << QStringLiteral("<table><tr><td><template>Fees</template>Fees\u2026")
            << QStringLiteral("<table><tr><td>Fees\u2026</td></tr></table>") << true;
        QTest::newRow("a cell's own ellipsis, the template's text shown")
            << QStringLiteral("<table><tr><td>Fees\u2026<template>note</template><td>apply</table>")
            << QStringLiteral("<table><tr><td>Fees\u2026note</td><td>apply</td></tr></table>") << false;
        QTest::newRow("a cell's own ellipsis, the next cell lost")
            << QStringLiteral("<table><tr><td>Fees\u2026<td>apply<td>monthly</table>")
            << QStringLiteral("<table><tr><td>Fees\u2026</td><td>monthly</td></tr></table>") << false;
        // A style that does not draw what it holds hides it as the hidden attribute does; what visibility hides, a
        // descendant may make visible again.
        const QString preheader =
            QStringLiteral("<p>a<span style=\"DISPLAY: none !important\">preview</span><p>b");
        QTest::newRow("display none, left out") << preheader << QStringLiteral("<p>a</p><p>b</p>") << true;
        QTest::newRow("display none, shown") << preheader << QStringLiteral("<p>a preview</p><p>b</p>") << false;
        const QString invisible = QStringLiteral(
            "<p>a<span style=\"visibility: hidden\">spacer <b style=\"visibility:visible\">seen</b></span>b");
        QTest::newRow("visible again, shown") << invisible << QStringLiteral("<p>a seen b</p>") << true;
        QTest::newRow("visible again, lost") << invisible << QStringLiteral("<p>a b</p>") << false;
        QTest::newRow("invisible, shown") << invisible << QStringLiteral("<p>a spacer seen b</p>") << false;
        QTest::newRow("display none in a comment and a string, left out")
            << QStringLiteral("<p>a<span style=\"/*display:none*/font-family:'x;display:none'\">b</span>")
            << QStringLiteral("<p>a</p>") << false;
        QTest::newRow("a closed details shown past its summary")
            << QStringLiteral("<details><summary>More</summary>part</details><p>b")
            << QStringLiteral("<div>More</div><div>part</div><p>b</p>") << false;
    }
    void rule() {
        QFETCH(QString, page);
        QFETCH(QString, shown);
        QFETCH(bool, passes);
        const testsupport::ReadingCheck check = testsupport::compareReading(page, shown);
        QVERIFY2(check.passed == passes, qPrintable(check.message));
    }

    // A page's bytes are read as the view decodes them.
    void bytesAreDecodedAsTheViewDecodesThem_data() {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("passes");
        const QByteArray latin = "<meta charset=windows-1252><p>Z\xFCrich \x80 5";
        QTest::newRow("windows-1252 by its meta tag") << latin << QStringLiteral("<p>Z\u00FCrich \u20AC 5</p>")
                                                      << true;
        QTest::newRow("windows-1252 by its meta tag, a letter lost")
            << latin << QStringLiteral("<p>Zrich \u20AC 5</p>") << false;
        const QString utf16 = QStringLiteral("<p>a<p>b");
        QTest::newRow("UTF-16 by its byte order mark")
            << "\xFF\xFE" + QByteArray(reinterpret_cast<const char*>(utf16.utf16()), utf16.size() * 2)
            << QStringLiteral("<p>a</p><p>b</p>") << true;
    }
    void bytesAreDecodedAsTheViewDecodesThem() {
        QFETCH(QByteArray, page);
        QFETCH(QString, shown);
        QFETCH(bool, passes);
        const testsupport::ReadingCheck check = testsupport::compareReading(page, shown);
        QVERIFY2(check.passed == passes, qPrintable(check.message));
    }
};

VIMBREL_TEST_MAIN(TestStandardReading)
#include "tst_standardreading.moc"
