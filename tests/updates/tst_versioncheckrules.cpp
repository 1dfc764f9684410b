#include "support/TestMain.h"

#include "updates/VersionCheckRules.h"

using updates::VersionNumbers;

class TestVersionCheckRules : public QObject {
    Q_OBJECT
private slots:
    // The server's reply against the running 2.9.2: read as up to three numbers, anything else is no version.
    void versionReply_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<qint64>("major");
        QTest::addColumn<qint64>("minor");
        QTest::addColumn<qint64>("fix");
        QTest::addColumn<bool>("newer");
        auto row = [](const char* name, const char* reply, bool readable, qint64 a, qint64 b, qint64 c,
                      bool newer) { QTest::newRow(name) << QString::fromUtf8(reply) << readable << a << b << c << newer; };
        row("third number up", "2.9.3", true, 2, 9, 3, true);
        row("minor compared as a number", "2.10.0", true, 2, 10, 0, true);
        row("major alone", "3", true, 3, 0, 0, true);
        row("two fields", "2.10", true, 2, 10, 0, true);
        row("same version", "2.9.2", true, 2, 9, 2, false);
        row("older minor", "2.8.9", true, 2, 8, 9, false);
        row("older major", "1.9.9", true, 1, 9, 9, false);
        row("major 0", "0.9.9", true, 0, 9, 9, false);
        row("line end around", " 2.9.3\r\n", true, 2, 9, 3, true);
        row("30-digit minor clamped", "2.123456789012345678901234567890", true, 2,
            Q_INT64_C(9223372036854775807), 0, true);
        row("30-digit major clamped", "123456789012345678901234567890", true, Q_INT64_C(9223372036854775807), 0,
            0, true);
        row("letter", "abc", false, 0, 0, 0, false);
        row("empty", "", false, 0, 0, 0, false);
        row("letter after the number", "2.9.3b", false, 0, 0, 0, false);
        row("four fields", "2.9.3.1", false, 0, 0, 0, false);
        row("empty field", "2..3", false, 0, 0, 0, false);
        row("sign", "+3", false, 0, 0, 0, false);
        row("portal page", "<html><body>Welcome</body></html>", false, 0, 0, 0, false);
        row("error word", "ERROR\n", false, 0, 0, 0, false);
    }
    void versionReply()
    {
        QFETCH(QString, reply);
        QFETCH(bool, readable);
        QFETCH(qint64, major);
        QFETCH(qint64, minor);
        QFETCH(qint64, fix);
        QFETCH(bool, newer);
        const std::optional<VersionNumbers> server = updates::parseVersionReply(reply);
        QCOMPARE(server.has_value(), readable);
        if (!server)
            return;
        QCOMPARE(server->major, major);
        QCOMPARE(server->minor, minor);
        QCOMPARE(server->fix, fix);
        QCOMPARE(updates::isNewer({2, 9, 2}, *server), newer);
    }

    void runningMajorZeroNeverUpdates()
    {
        QVERIFY(!updates::isNewer({0, 9, 2}, {9, 9, 9}));
        QVERIFY(updates::isNewer({1, 99, 99}, {2, 0, 0}));
        QCOMPARE(updates::versionText({2, 9, 2}), QStringLiteral("2.9.2"));
    }

    void replyTest_data()
    {
        QTest::addColumn<qint64>("status");
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("fails");
        QTest::newRow("version") << qint64(200) << "2.9.3" << false;
        QTest::newRow("ERROR") << qint64(200) << "ERROR" << true;
        QTest::newRow("error, lower case") << qint64(200) << "error" << true;
        QTest::newRow("ERROR with a line end") << qint64(200) << "ERROR\n" << true;
        QTest::newRow("blanks and line ends") << qint64(200) << " \t\r\n" << true;
        QTest::newRow("empty") << qint64(200) << "" << true;
        QTest::newRow("status 399") << qint64(399) << "9.9.9" << false;
        QTest::newRow("status 400") << qint64(400) << "9.9.9" << true;
        QTest::newRow("status 500") << qint64(500) << "2.9.3" << true;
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
    }
    void webAddresses()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QString, secure);
        QCOMPARE(updates::isValidURL(text), valid);
        QCOMPARE(updates::makeSecure(text), secure);
    }

    void installerName_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "https://dl.example/files/Setup.exe" << "Setup.exe";
        QTest::newRow("trimmed link") << "  https://dl.example/files/Setup.exe\r\n" << "Setup.exe";
        QTest::newRow("query dropped") << "https://dl.example/dl.php?f=Setup.exe" << "dl.php";
        QTest::newRow("slash in the query") << "https://dl.example/get.php?f=a/b.exe" << "get.php";
        QTest::newRow("fragment dropped") << "https://dl.example/Setup.exe#part" << "Setup.exe";
        QTest::newRow("decoded once") << "https://dl.example/My%20Setup%2525.exe" << "My Setup%25.exe";
        QTest::newRow("encoded separators") << "https://dl.example/..%2F..%2Fetc%5Cpasswd" << "etcpasswd";
        QTest::newRow("forbidden characters") << "https://dl.example/a%3Ab%2Ac%3Fd%22e%3Cf%3Eg%7Ch" << "abcdefgh";
        QTest::newRow("control characters") << "https://dl.example/Set%00up%0A%1B.exe" << "Setup.exe";
        QTest::newRow("trailing dots and blanks") << "https://dl.example/Setup.exe.%20.%20" << "Setup.exe";
        // Never a hidden file, and nothing invisible that changes how the name reads.
        QTest::newRow("hidden file") << "https://dl.example/files/.bashrc" << "bashrc";
        QTest::newRow("dot segments") << "https://dl.example/files/../../.bashrc" << "bashrc";
        QTest::newRow("dots and blanks in front") << "https://dl.example/%20.%20..profile" << "profile";
        QTest::newRow("right-to-left override")
            << "https://dl.example/Vimbrel%E2%80%AEgmd.exe" << "Vimbrelgmd.exe";
        QTest::newRow("embeddings and isolates")
            << "https://dl.example/a%E2%80%AAb%E2%80%ABc%E2%80%ACd%E2%80%ADe"
               "%E2%81%A6f%E2%81%A7g%E2%81%A8h%E2%81%A9.exe"
            << "abcdefgh.exe";
        QTest::newRow("zero-width and byte order mark")
            << "https://dl.example/%E2%80%8BSe%E2%80%8Ct%E2%80%8Du%E2%80%8Ep%E2%80%8F%EF%BB%BF.exe"
            << "Setup.exe";
        QTest::newRow("invisible before a dot") << "https://dl.example/%E2%80%8B.bashrc" << "bashrc";
        QTest::newRow("tag character beyond 16 bits")
            << "https://dl.example/Setup%F3%A0%81%81.exe" << "Setup.exe";
        QTest::newRow("format characters only")
            << "https://dl.example/%E2%80%AE%EF%BB%BF" << "VimbrelInstaller";
        QTest::newRow("ends with a slash") << "https://dl.example/files/" << "VimbrelInstaller";
        QTest::newRow("dots only") << "https://dl.example/.." << "VimbrelInstaller";
        QTest::newRow("nothing usable") << "https://dl.example/%2F%3A%2A" << "VimbrelInstaller";
        QTest::newRow("no path") << "https://dl.example" << "VimbrelInstaller";
    }
    void installerName()
    {
        QFETCH(QString, link);
        QFETCH(QString, name);
        QCOMPARE(updates::installerFileName(link), name);
    }

    // 300 two-byte letters are 600 bytes: the name keeps the first 127 letters (254 bytes), never half a letter.
    void installerNameLimit()
    {
        const QString letters(300, QChar(0x00E9));
        const QString name = updates::installerFileName(QStringLiteral("https://dl.example/") + letters);
        QCOMPARE(name, QString(127, QChar(0x00E9)));
        const QString ascii(300, QLatin1Char('a'));
        QCOMPARE(updates::installerFileName(QStringLiteral("https://dl.example/") + ascii + QStringLiteral(".exe")),
                 QString(255, QLatin1Char('a')));
    }

    void redirectBody_data()
    {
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

VIMBREL_TEST_MAIN(TestVersionCheckRules)
#include "tst_versioncheckrules.moc"
