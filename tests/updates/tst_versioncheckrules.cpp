/*
 * Table-driven tests pin down the pure rules behind the update check. The rules cover reading the
 * server's version reply into three numbers and comparing it with the running version, and
 * deciding when a reply counts as a failure. They also cover checking and upgrading web addresses,
 * building the address requested for an installer, deriving a file name from a download link, and
 * picking a redirect target out of a page body. Each _data slot fills rows of inputs and expected
 * results, and its paired slot fetches one row at a time and compares the function's output with
 * it, so a new case needs only a new row.
 */
#include "support/TestMain.h"

#include "updates/VersionCheckRules.h"

using updates::VersionNumbers;

class TestVersionCheckRules : public QObject {
    Q_OBJECT
private slots:
    // The server's reply against the running 2.9.2: the number at the start of each of the first three fields;
    // only a page of markup is no version.
    void versionReply_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<qint64>("major");
        QTest::addColumn<qint64>("minor");
        QTest::addColumn<qint64>("fix");
        QTest::addColumn<bool>("newer");
        // The lambda keeps each row to one call; QTest checks every streamed value against the
        // columns in the order they were added, so the arguments must stay in that order.
        auto row = [](const char* name, const char* reply, bool readable, qint64 a, qint64 b, qint64 c,
                      bool newer) { QTest::newRow(name) << QString::fromUtf8(reply) << readable << a << b << c << newer; };
        row("third number up", "2.9.3", true, 2, 9, 3, true);
        // 2.10.0 is newer than 2.9.2 because the minor fields compare as integers, 10 against 9; a
        // text comparison of "10" and "9" would rank it older.
        row("minor compared as a number", "2.10.0", true, 2, 10, 0, true);
        // Fields the reply leaves out read as 0, so "3" becomes 3.0.0 and is newer by its major
        // alone.
        row("major alone", "3", true, 3, 0, 0, true);
        row("two fields", "2.10", true, 2, 10, 0, true);
        row("same version", "2.9.2", true, 2, 9, 2, false);
        row("older minor", "2.8.9", true, 2, 8, 9, false);
        row("older major", "1.9.9", true, 1, 9, 9, false);
        row("major 0", "0.9.9", true, 0, 9, 9, false);
        row("line end around", " 2.9.3\r\n", true, 2, 9, 3, true);
        // Digits beyond the range of qint64 saturate at its largest value instead of wrapping or
        // failing, so the reply still parses and still counts as newer.
        row("30-digit minor clamped", "2.123456789012345678901234567890", true, 2,
            Q_INT64_C(9223372036854775807), 0, true);
        row("30-digit major clamped", "123456789012345678901234567890", true, Q_INT64_C(9223372036854775807), 0,
            0, true);
        row("letter after the number", "2.9.3b", true, 2, 9, 3, true);
        row("fourth field not read", "2.9.2.7", true, 2, 9, 2, false);
        // An empty field and a field that starts with a letter both read as 0, and the digit after
        // the x is not reached, giving 2.0.0, which is older.
        row("empty and lettered fields", "2..x3", true, 2, 0, 0, false);
        // Text with no leading digit still parses, to 0.0.0, so a lettered reply such as "v3.0.0"
        // offers no update rather than being refused.
        row("letter: major 0", "abc", true, 0, 0, 0, false);
        row("begins with a letter", "v3.0.0", true, 0, 0, 0, false);
        // Signs are honoured: "+3" reads as 3 and "-1" as -1, and the major 3 alone decides that
        // the reply is newer.
        row("signs", "+3.-1", true, 3, -1, 0, true);
        row("portal page", "<html><body>Welcome</body></html>", false, 0, 0, 0, false);
        // Leading line ends are skipped before markup is recognised, and a version written inside
        // the markup is not picked out.
        row("portal page after a line end", "\r\n<!DOCTYPE html><p>3.0</p>", false, 0, 0, 0, false);
    }
    void versionReply()
    {
        QFETCH(QString, reply);
        QFETCH(bool, readable);
        QFETCH(qint64, major);
        QFETCH(qint64, minor);
        QFETCH(qint64, fix);
        QFETCH(bool, newer);
        // An unreadable reply returns early, so the numbers and isNewer are checked only for
        // readable rows.
        const std::optional<VersionNumbers> server = updates::parseVersionReply(reply);
        QCOMPARE(server.has_value(), readable);
        if (!server)
            return;
        QCOMPARE(server->major, major);
        QCOMPARE(server->minor, minor);
        QCOMPARE(server->fix, fix);
        // The running version is 2.9.2 for every row, so the newer column is always relative to
        // it.
        QCOMPARE(updates::isNewer({2, 9, 2}, *server), newer);
    }

    void runningMajorZeroNeverUpdates()
    {
        // A running version with major 0 never reports an update, even against 9.9.9, while a
        // higher major outweighs any minor and fix: 1.99.99 against 2.0.0 is an update.
        QVERIFY(!updates::isNewer({0, 9, 2}, {9, 9, 9}));
        QVERIFY(updates::isNewer({1, 99, 99}, {2, 0, 0}));
        QCOMPARE(updates::versionText({2, 9, 2}), QStringLiteral("2.9.2"));
    }

    void replyTest_data()
    {
        // Any status from 400 up fails whatever the body says; below that, a body that is empty,
        // holds only blanks and line ends, or is the word ERROR in any case fails.
        QTest::addColumn<qint64>("status");
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("fails");
        QTest::newRow("version") << qint64(200) << "2.9.3" << false;
        QTest::newRow("ERROR") << qint64(200) << "ERROR" << true;
        QTest::newRow("error, lower case") << qint64(200) << "error" << true;
        QTest::newRow("ERROR with a line end") << qint64(200) << "ERROR\n" << true;
        QTest::newRow("blanks and line ends") << qint64(200) << " \t\r\n" << true;
        QTest::newRow("empty") << qint64(200) << "" << true;
        // 399 still counts as success, so the boundary sits exactly at 400.
        QTest::newRow("status 399") << qint64(399) << "9.9.9" << false;
        QTest::newRow("status 400") << qint64(400) << "9.9.9" << true;
        QTest::newRow("status 500") << qint64(500) << "2.9.3" << true;
        // Only the whole word fails, so "ERRORS" is taken as content.
        QTest::newRow("ERRORS is content") << qint64(200) << "ERRORS" << false;
    }
    void replyTest()
    {
        QFETCH(qint64, status);
        QFETCH(QString, content);
        QFETCH(bool, fails);
        QCOMPARE(updates::replyFails(status, content), fails);
    }

    void webAddresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("secure");
        QTest::newRow("https") << "https://a.example/x" << true << "https://a.example/x";
        QTest::newRow("http") << "http://a.example/x" << true << "https://a.example/x";
        QTest::newRow("capitals") << "HTTPS://a.example/x" << true << "HTTPS://a.example/x";
        QTest::newRow("no scheme") << "a.example/x" << false << "https://a.example/x";
        QTest::newRow("ftp") << "ftp://a.example/x" << false << "https://ftp://a.example/x";
        QTest::newRow("empty") << "" << false << "https://";
        QTest::newRow("scheme cut short") << "http:/" << false << "https://http:/";
        // Only the first characters count.
        QTest::newRow("line end after") << "https://a.example/x\n" << true << "https://a.example/x\n";
        // A leading blank defeats the scheme check in both functions, and the blank is kept in the
        // upgraded text.
        QTest::newRow("blank before") << " https://a.example/x" << false << "https:// https://a.example/x";
    }
    void webAddresses()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QString, secure);
        QCOMPARE(updates::isValidURL(text), valid);
        QCOMPARE(updates::makeSecure(text), secure);
    }

    // A download link or a redirection's target as received, and the address then requested: what a request
    // line cannot carry as it stands is percent-encoded, never refused; only an HTTPS address with a host is.
    void installerAddress_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("requested"); // empty: refused
        QTest::newRow("plain") << "https://dl.example/files/Setup.exe" << "https://dl.example/files/Setup.exe";
        // Each character that a request line cannot carry (blank, |, {, ^, a lone % and the line
        // end) becomes %XX of its byte, and nothing is trimmed.
        QTest::newRow("blank, marks, stray percent, line end")
            << "https://dl.example/files/My Setup|{^%.exe\n"
            << "https://dl.example/files/My%20Setup%7C%7B%5E%25.exe%0A";
        QTest::newRow("CR LF after") << "https://dl.example/files/Setup.exe\r\n"
                                     << "https://dl.example/files/Setup.exe%0D%0A";
        QTest::newRow("blank in the query") << "https://dl.example/dl.php?f=My Setup.exe"
                                            << "https://dl.example/dl.php?f=My%20Setup.exe";
        QTest::newRow("encoded as sent") << "https://dl.example/My%20Setup.exe"
                                         << "https://dl.example/My%20Setup.exe";
        // Only a "%" without two hexadecimal digits after it is encoded; escapes beside it stay as sent.
        QTest::newRow("escape and a stray percent") << "https://127.0.0.1/files/My%20Setup 100%.exe"
                                                    << "https://127.0.0.1/files/My%20Setup%20100%25.exe";
        QTest::newRow("escaped slash, no hex digits, one hex digit, percent at the end")
            << "https://dl.example/a%2Fb%zz%2.exe%" << "https://dl.example/a%2Fb%25zz%252.exe%25";
        QTest::newRow("escapes and a stray percent in the query")
            << "https://dl.example/dl.php?f=%C3%A9%+B" << "https://dl.example/dl.php?f=%C3%A9%25+B";
        // The scheme and host are lowered to lower case in the encoded address, while the path
        // keeps its case.
        QTest::newRow("capitals") << "HTTPS://DL.example/Setup.exe" << "https://dl.example/Setup.exe";
        // Plain http is refused here rather than upgraded as makeSecure does.
        QTest::newRow("http") << "http://dl.example/Setup.exe" << "";
        QTest::newRow("ftp") << "ftp://dl.example/Setup.exe" << "";
        QTest::newRow("blank before") << " https://dl.example/Setup.exe" << "";
        // An empty host, or a blank or line end inside the host, refuses the whole address,
        // although the same characters in the path are only encoded.
        QTest::newRow("no host") << "https:///Setup.exe" << "";
        QTest::newRow("blank in the host") << "https://dl example/Setup.exe" << "";
        QTest::newRow("line end in the host") << "https://dl.example\n" << "";
        QTest::newRow("empty") << "" << "";
    }
    void installerAddress()
    {
        QFETCH(QString, text);
        QFETCH(QString, requested);
        const std::optional<QUrl> url = updates::installerAddress(text);
        QCOMPARE(url.has_value(), !requested.isEmpty());
        // toEncoded gives the bytes actually requested, so this checks the percent-encoding rather
        // than a decoded form.
        if (url)
            QCOMPARE(url->toEncoded(), requested.toUtf8());
    }

    void installerName_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "https://dl.example/files/Setup.exe" << "Setup.exe";
        // The name is the text after the last slash, with any query kept, so a slash inside the
        // query cuts the name there too.
        QTest::newRow("query stays") << "https://dl.example/dl.php?f=Setup.exe" << "dl.php?f=Setup.exe";
        QTest::newRow("slash in the query") << "https://dl.example/get.php?f=a/b.exe" << "b.exe";
        // A link that ends in a slash yields an empty name.
        QTest::newRow("ends with a slash") << "https://dl.example/files/" << "";
        QTest::newRow("percent signs as they stand") << "https://dl.example/My%20Setup%2F.exe"
                                                     << "My%20Setup%2F.exe";
        // Nothing that places the file elsewhere, hides it or changes how its name reads.
        QTest::newRow("backslashes") << "https://dl.example/..\\..\\etc\\passwd" << "etcpasswd";
        // A link as received: its line end goes with the other control characters, the rest stands.
        QTest::newRow("blank, marks, stray percent, line end")
            << "https://dl.example/files/My Setup|{^%.exe\n" << "My Setup|{^%.exe";
        QTest::newRow("line end and controls") << QStringLiteral("https://dl.example/Set\x1Bup.exe\r\n")
                                               << "Setup.exe";
        // Leading dots are stripped, so a hidden file loses its dot and ".." leaves nothing.
        QTest::newRow("hidden file") << "https://dl.example/files/.bashrc" << "bashrc";
        QTest::newRow("dots only") << "https://dl.example/.." << "";
        // Format characters such as the right-to-left override are dropped, so the name reads in
        // its true order.
        QTest::newRow("right-to-left override")
            << QStringLiteral("https://dl.example/Vimbrel\u202Egmd.exe") << "Vimbrelgmd.exe";
        QTest::newRow("invisible before a dot")
            << QStringLiteral("https://dl.example/\u200B\uFEFF.bashrc") << "bashrc";
        // The tag character is held as a surrogate pair in QString and is removed whole, leaving
        // no half of the pair behind.
        QTest::newRow("tag character beyond 16 bits")
            << (QStringLiteral("https://dl.example/Setup") + QString::fromUcs4(U"\U000E0041") + ".exe")
            << "Setup.exe";
    }
    void installerName()
    {
        QFETCH(QString, link);
        QFETCH(QString, name);
        QCOMPARE(updates::installerFileName(link), name);
    }

    void redirectBody_data()
    {
        // The target is the href of the first anchor inside the body element, matched without
        // regard to case; with no body, or with the link after the body closes, the result is
        // empty.
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("target");
        QTest::newRow("upper case")
            << "<HTML><BODY>Moved <A HREF=\"https://dl.example/Setup.exe\">here</A></BODY></HTML>"
            << "https://dl.example/Setup.exe";
        QTest::newRow("lower case")
            << "<html><body><a href=\"https://dl.example/b.exe\">b</a></body></html>" << "https://dl.example/b.exe";
        QTest::newRow("first link only")
            << "<BODY><A HREF=\"https://one.example/\">1</A><A HREF=\"https://two.example/\">2</A></BODY>"
            << "https://one.example/";
        QTest::newRow("link after the body") << "<BODY>text</BODY><A HREF=\"https://x.example/\">x</A>" << "";
        QTest::newRow("no body") << "<A HREF=\"https://x.example/\">x</A>" << "";
        QTest::newRow("empty") << "" << "";
    }
    void redirectBody()
    {
        QFETCH(QString, body);
        QFETCH(QString, target);
        QCOMPARE(updates::redirectTargetFromBody(body), target);
    }
};

// Generates main for the test class; the moc include follows because the class declares Q_OBJECT
// in this source file.
VIMBREL_TEST_MAIN(TestVersionCheckRules)
#include "tst_versioncheckrules.moc"
