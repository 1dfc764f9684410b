// The multipart form of the review and ticket posts: boundary rule, body byte for byte, reply test.

#include "support/TestMain.h"

#include "support/SupportForm.h"

#include <QSet>

using support::FormField;

namespace {

// Fixed boundary so that formBody and formContentType output can be compared byte for byte. It is
// the 16-character prefix plus 22 letters, 38 characters in all, the same shape makeBoundary is
// held to below.
const QString kBoundary = QStringLiteral("----FormBoundaryabcdefghijklmnopqrstuv");

} // namespace

class TestSupportForm : public QObject {
    Q_OBJECT
private slots:
    void body_data() {
        QTest::addColumn<QList<FormField>>("fields");
        QTest::addColumn<QByteArray>("expected");
        // Each part is the boundary with two extra leading hyphens, a Content-Disposition line, an
        // empty line and the value, with every line ended by CRLF. After the last part the
        // boundary closes with two trailing hyphens.
        QTest::newRow("two fields") << QList<FormField>{{"score", "4"}, {"public", "1"}}
                                    << QByteArray("------FormBoundaryabcdefghijklmnopqrstuv\r\n"
                                                  "Content-Disposition: form-data; name=\"score\"\r\n"
                                                  "\r\n"
                                                  "4\r\n"
                                                  "------FormBoundaryabcdefghijklmnopqrstuv\r\n"
                                                  "Content-Disposition: form-data; name=\"public\"\r\n"
                                                  "\r\n"
                                                  "1\r\n"
                                                  "------FormBoundaryabcdefghijklmnopqrstuv--\r\n");
        // An empty value still gets its own CRLF, so the blank line that ends the header and the
        // value's line end stand back to back.
        QTest::newRow("empty value, then another field")
            << QList<FormField>{{"title", ""}, {"sku", "2"}}
            << QByteArray("------FormBoundaryabcdefghijklmnopqrstuv\r\n"
                          "Content-Disposition: form-data; name=\"title\"\r\n"
                          "\r\n"
                          "\r\n"
                          "------FormBoundaryabcdefghijklmnopqrstuv\r\n"
                          "Content-Disposition: form-data; name=\"sku\"\r\n"
                          "\r\n"
                          "2\r\n"
                          "------FormBoundaryabcdefghijklmnopqrstuv--\r\n");
        // Bare LF, CRLF and bare CR inside the value pass through untouched, and the non-ASCII
        // characters come out as their multi-byte UTF-8 sequences.
        QTest::newRow("line breaks kept, UTF-8 bytes")
            << QList<FormField>{{"review", QStringLiteral("a\nb\r\nc\r\u00FC\u2605")}}
            << QByteArray("------FormBoundaryabcdefghijklmnopqrstuv\r\n"
                          "Content-Disposition: form-data; name=\"review\"\r\n"
                          "\r\n"
                          "a\nb\r\nc\r\xC3\xBC\xE2\x98\x85\r\n"
                          "------FormBoundaryabcdefghijklmnopqrstuv--\r\n");
        // With no fields the body is the closing delimiter alone, with no opening delimiter before
        // it.
        QTest::newRow("no fields") << QList<FormField>{}
                                   << QByteArray("------FormBoundaryabcdefghijklmnopqrstuv--\r\n");
    }
    void body() {
        QFETCH(QList<FormField>, fields);
        QFETCH(QByteArray, expected);
        QCOMPARE(support::formBody(kBoundary, fields), expected);
    }

    void contentTypeCarriesTheBoundaryUnquoted() {
        QCOMPARE(support::formContentType(kBoundary),
                 QByteArray("multipart/form-data; boundary=----FormBoundaryabcdefghijklmnopqrstuv"));
    }

    // Each draw r picks the character at r * 62 cut to a whole number; every character can come at every
    // place.
    void boundaryDrawsFromTheAlphabet_data() {
        // The alphabet runs a–z at indices 0–25, 0–9 at 26–35 and A–Z at 36–61, so 26/62 times 62
        // is 26, which is '0'. The added 1e-12 keeps floating-point rounding from landing just
        // under the whole number.
        QTest::addColumn<double>("r");
        QTest::addColumn<QChar>("character");
        QTest::newRow("0") << 0.0 << QChar('a');
        QTest::newRow("just below 1/62") << 0.016 << QChar('a');
        QTest::newRow("1/62") << 1.0 / 62 + 1e-12 << QChar('b');
        QTest::newRow("26/62") << 26.0 / 62 + 1e-12 << QChar('0');
        QTest::newRow("36/62") << 36.0 / 62 + 1e-12 << QChar('A');
        QTest::newRow("just below 1") << 0.9999999 << QChar('Z');
        // Out-of-range draws are clamped: 1.0 gives 62, which is held to the last index 61, and
        // -0.5 gives -31, which is held to 0.
        QTest::newRow("a stray 1 stays inside") << 1.0 << QChar('Z');
        QTest::newRow("a stray negative stays inside") << -0.5 << QChar('a');
    }
    void boundaryDrawsFromTheAlphabet() {
        QFETCH(double, r);
        QFETCH(QChar, character);
        // The generator returns the same r on every call, so all 22 drawn characters are equal.
        const QString boundary = support::makeBoundary([r] { return r; });
        QCOMPARE(boundary, QStringLiteral("----FormBoundary") + QString(22, character));
    }

    void everyCharacterAtEveryPlace() {
        const QString alphabet =
            QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
        for (int shift = 0; shift < 62; ++shift) {
            int draw = shift;
            // Each call returns the middle of bucket (draw mod 62), so place p gets index (shift +
            // p) mod 62, and over the 62 shifts each place sees every character. For example,
            // shift 61 at place 1 draws 62, which wraps to 'a'. This relies on makeBoundary
            // calling the generator once per place, from left to right.
            const QString boundary = support::makeBoundary([&draw] { return (draw++ % 62 + 0.5) / 62; });
            for (int place = 0; place < 22; ++place)
                QCOMPARE(boundary.at(16 + place), alphabet.at((shift + place) % 62));
        }
    }

    void freshBoundaries() {
        const QString allowed =
            QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
        QSet<QString> seen;
        for (int i = 0; i < 200; ++i) {
            // Uses the default generator; 200 draws must each be well-formed and must all differ
            // from one another.
            const QString boundary = support::makeBoundary();
            QCOMPARE(boundary.size(), 38);
            QVERIFY(boundary.startsWith(QStringLiteral("----FormBoundary")));
            for (QChar c : boundary.mid(16))
                QVERIFY2(allowed.contains(c), qPrintable(boundary));
            seen.insert(boundary);
        }
        QCOMPARE(seen.size(), 200);
    }

    void replyTest_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("accepted");
        // Only the exact single byte '1' is accepted: there is no trimming, no number parsing and
        // no search inside a longer reply such as the HTML page.
        QTest::newRow("1") << QByteArray("1") << true;
        QTest::newRow("1 and a line end") << QByteArray("1\n") << false;
        QTest::newRow("leading blank") << QByteArray(" 1") << false;
        QTest::newRow("01") << QByteArray("01") << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("0") << QByteArray("0") << false;
        QTest::newRow("an HTML page") << QByteArray("<html><body>1</body></html>") << false;
    }
    void replyTest() {
        QFETCH(QByteArray, reply);
        QFETCH(bool, accepted);
        QCOMPARE(support::isAcceptedReply(reply), accepted);
    }
};

VIMBREL_TEST_MAIN(TestSupportForm)
#include "tst_supportform.moc"
