// Where the content bound cuts a page, and where a reply cut at its byte ceiling ends: never inside a tag, a comment,
// a doctype or a character reference, which would show a piece of markup before the ellipsis ("long schedules<…");
// where "<" is text, a cut may follow it. Finding the bound costs a few passes over the page, whatever it holds.

#include "network/HtmlSanitiser.h"
#include "network/PageContent.h"
#include "support/TestMain.h"

#include <QTextDocument>

#include <algorithm>
#include <ctime>
#include <limits>

namespace {

qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

} // namespace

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
        // A value counts nothing, but one the page shows as text: a picture's alt text, a control's value.
        QTest::newRow("a picture's address") << QStringLiteral("<img src=\"abcdef\">x") << 17 << 19;
        QTest::newRow("a picture's alt text") << QStringLiteral("<img alt=\"abcdef\">x") << 17 << 0;
        QTest::newRow("an input's value") << QStringLiteral("<input VALUE = abcdef>x") << 21 << 0;
        QTest::newRow("an option's label") << QStringLiteral("<option label='abcdef'>x") << 22 << 0;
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

    // Finding the bound takes a few passes over the page, whatever its markup: measured against a page of text as
    // long, the least of a few of each, where both are paid (this thread's processor time).
    void findingTheBoundCostsAFewPasses_data()
    {
        QTest::addColumn<QString>("html");
        const QString tail(1'000'000, u'x'); // beyond the bound, as an inline picture would stand
        QTest::newRow("comments") << QStringLiteral("<!--a-->").repeated(40000) + tail;
        QTest::newRow("comments closed by --!>") << QStringLiteral("<!--a--!>").repeated(40000) + tail;
        QTest::newRow("dashes in a comment") << "<!--" + QStringLiteral("--x").repeated(100000) + "-->" + tail;
        QTest::newRow("end tags") << QStringLiteral("</a>").repeated(80000) + tail;
        QTest::newRow("a script's lookalike end tags")
            << "<script>" + QStringLiteral("</scrip>").repeated(40000) + tail;
        QTest::newRow("references") << QStringLiteral("&amp;").repeated(60000) + tail;
        QTest::newRow("values") << QStringLiteral("<p a='<'>").repeated(40000) + tail;
    }
    void findingTheBoundCostsAFewPasses()
    {
        QFETCH(QString, html);
        const QString text(html.size(), u'x');
        qint64 page = std::numeric_limits<qint64>::max();
        qint64 reference = std::numeric_limits<qint64>::max();
        for (int round = 0; round < 3; ++round) {
            qint64 start = threadCpuNs();
            QVERIFY(pagecontent::contentEnd(text, html.size()) == text.size());
            reference = std::min(reference, threadCpuNs() - start);
            start = threadCpuNs();
            QVERIFY(pagecontent::contentEnd(html) < html.size());
            page = std::min(page, threadCpuNs() - start);
        }
        QVERIFY2(page <= 10 * reference,
                 qPrintable(QStringLiteral("page %1 ms, text %2 ms").arg(page / 1e6).arg(reference / 1e6)));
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
