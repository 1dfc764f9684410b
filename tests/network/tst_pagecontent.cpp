// Where the content bound cuts a page, and where a reply cut at its byte ceiling ends: never inside a tag, a comment,
// a doctype or a character reference, which would show a piece of markup before the ellipsis ("long schedules<…");
// where "<" is text, a cut may follow it.

#include "network/HtmlSanitiser.h"
#include "network/PageContent.h"
#include "support/TestMain.h"

#include <QTextDocument>

class TestPageContent : public QObject {
    Q_OBJECT
private slots:
    void aCutLeavesNoPartOfMarkup_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<int>("maxContent");
        QTest::addColumn<int>("end");
        // Each character of text or of markup other than a start tag counts one; a start tag counts whole.
        QTest::newRow("right after the < of an end tag") << QStringLiteral("ab</p>cd") << 3 << 2;
        QTest::newRow("in an end tag's name") << QStringLiteral("ab</table>cd") << 5 << 2;
        QTest::newRow("after an end tag") << QStringLiteral("ab</p>cd") << 7 << 7;
        QTest::newRow("in a comment") << QStringLiteral("ab<!-- note -->cd") << 8 << 2;
        QTest::newRow("at a tag in a comment") << QStringLiteral("ab<!--<b>x</b>-->c") << 7 << 2;
        QTest::newRow("after an empty comment") << QStringLiteral("ab<!-->cd") << 7 << 7;
        QTest::newRow("in a doctype") << QStringLiteral("ab<!DOCTYPE html>cd") << 4 << 2;
        QTest::newRow("in a processing instruction") << QStringLiteral("ab<?php x ?>cd") << 4 << 2;
        QTest::newRow("before a start tag") << QStringLiteral("ab<p>cd") << 4 << 2;
        QTest::newRow("after a < that is text") << QStringLiteral("a < b") << 3 << 3;
        QTest::newRow("a script's <!-- is text") << QStringLiteral("<script>a<!--b</script>cdef") << 25 << 25;
        QTest::newRow("plaintext's </p> is text") << QStringLiteral("<plaintext></p>ab") << 12 << 12;
        QTest::newRow("in a named reference") << QStringLiteral("ab&amp;cd") << 4 << 2;
        QTest::newRow("in a number reference") << QStringLiteral("ab&#x1F4A9;cd") << 6 << 2;
        QTest::newRow("in a reference of 50 zeros")
            << QStringLiteral("ab&#") + QString(50, u'0') + QStringLiteral("65;cd") << 45 << 2;
        QTest::newRow("after a reference") << QStringLiteral("ab&amp;cd") << 8 << 8;
        QTest::newRow("all of it") << QStringLiteral("ab</") << 100 << 4;
    }
    void aCutLeavesNoPartOfMarkup()
    {
        QFETCH(QString, html);
        QFETCH(int, maxContent);
        QFETCH(int, end);
        QCOMPARE(pagecontent::contentEnd(html, maxContent), qsizetype(end));
    }

    // A reply cut at its byte ceiling ends where the cut fell, which may be inside markup as well.
    void theEndOfAReplyCutShortIsACutToo_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<int>("end");
        QTest::newRow("a last <") << QStringLiteral("ab<") << 2;
        QTest::newRow("in an end tag") << QStringLiteral("ab</p") << 2;
        QTest::newRow("in a start tag") << QStringLiteral("ab<p cla") << 2;
        QTest::newRow("in a quoted value") << QStringLiteral("ab<a href=\"x>y") << 2;
        QTest::newRow("in a comment") << QStringLiteral("ab<!-- note") << 2;
        QTest::newRow("after a comment") << QStringLiteral("ab<!-- a -->") << 12;
        QTest::newRow("in a named reference") << QStringLiteral("ab&am") << 2;
        QTest::newRow("in a number reference") << QStringLiteral("ab&#x1F4") << 2;
        QTest::newRow("after an end tag") << QStringLiteral("ab</p>") << 6;
        QTest::newRow("after a < that is text") << QStringLiteral("a < b") << 5;
        QTest::newRow("a script's text") << QStringLiteral("<script>x<") << 10;
    }
    void theEndOfAReplyCutShortIsACutToo()
    {
        QFETCH(QString, html);
        QFETCH(int, end);
        QCOMPARE(pagecontent::contentEnd(html, pagecontent::kMaxContent, false), qsizetype(end));
        QCOMPARE(pagecontent::contentEnd(html, pagecontent::kMaxContent, true), html.size());
    }

    void aPageCutShortShowsNoPieceOfMarkup()
    {
        QTextDocument shown;
        shown.setHtml(htmlsanitiser::Parsed(u"<p>long schedules</p><p>and &am", false).write());
        QCOMPARE(shown.toPlainText(), QString::fromUtf16(u"long schedules\nand\n\u2026"));
        shown.setHtml(htmlsanitiser::Parsed(u"<p>long schedules<", false).write());
        QCOMPARE(shown.toPlainText(), QString::fromUtf16(u"long schedules\n\u2026"));
    }
};

VIMBREL_TEST_MAIN(TestPageContent)
#include "tst_pagecontent.moc"
