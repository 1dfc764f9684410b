// The review rules that need no window: when the invitation is due, the character counter's markup, and the
// rating summary read from the server's reply.

#include "support/TestMain.h"

#include "support/RatingSummary.h"
#include "support/ReviewRules.h"
#include "texts/Texts.h"

#include <limits>

namespace {

// The counter's markup in pieces: a grey run wraps template text, and every run carries the same
// face list and size 11.
QString grey(const QString& text) {
    return QStringLiteral("<font color=\"#717980\" face=\"Arial, Helvetica, Verdana\" size=\"11\">") + text +
           QStringLiteral("</font>");
}
// Colour of the number while at least one character remains.
QString blue(const QString& text) {
    return QStringLiteral("<font color=\"#003DB8\" face=\"Arial, Helvetica, Verdana\" size=\"11\">") + text +
           QStringLiteral("</font>");
}
// Colour of the number from 0 remaining downwards, as the "1024 typed" and "1100 typed" rows show.
QString orangeRed(const QString& text) {
    return QStringLiteral("<font color=\"#C83400\" face=\"Arial, Helvetica, Verdana\" size=\"11\">") + text +
           QStringLiteral("</font>");
}

} // namespace

class TestReviewRules : public QObject {
    Q_OBJECT
private slots:
    // countFollowsTheCatalogue installs its own translation source; restoring Qt's after every
    // test keeps its German text out of the tests that follow.
    void cleanup() { texts::setTranslationSource(texts::qtTranslatorSource()); }

    void due_data() {
        QTest::addColumn<qint64>("launchCount");
        QTest::addColumn<bool>("reviewed");
        QTest::addColumn<bool>("due");
        // A stored count is read as it stands, 0 and below included: only 15 itself and the multiples of 25
        // bring it.
        for (qint64 n : std::initializer_list<qint64>{14, 16, 24, 26, 40, 49, 1, -1, -15, -24, -26,
                                                    std::numeric_limits<qint64>::max(),
                                                    std::numeric_limits<qint64>::min()})
            QTest::addRow("%lld", static_cast<long long>(n)) << n << false << false;
        // 0, -25 and -50 are multiples of 25, so a stored count of 0 or below can be due.
        for (qint64 n : {15, 25, 50, 75, 100, 2500, 0, -25, -50})
            QTest::addRow("%lld", static_cast<long long>(n)) << n << false << true;
        // Once reviewed, no count brings the invitation, the otherwise due ones included.
        for (qint64 n : {15, 25, 50, 0})
            QTest::addRow("%lld reviewed", static_cast<long long>(n)) << n << true << false;
    }
    void due() {
        QFETCH(qint64, launchCount);
        QFETCH(bool, reviewed);
        QFETCH(bool, due);
        QCOMPARE(support::isReviewDue(launchCount, reviewed), due);
    }

    // Characters as the user sees them, not UTF-16 units or bytes.
    void characterCount_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("count");
        QTest::newRow("empty") << QString() << qint64(0);
        QTest::newRow("ascii") << QStringLiteral("abc") << qint64(3);
        QTest::newRow("umlaut") << QStringLiteral("\u00FCber") << qint64(4);
        // One emoji is one character, though it takes two UTF-16 units.
        QTest::newRow("emoji") << QStringLiteral("a\U0001F600b") << qint64(3);
        // Two regional indicators form one flag and count as one character.
        QTest::newRow("flag") << QStringLiteral("\U0001F1E9\U0001F1EA") << qint64(1);
        // A line break counts as one character.
        QTest::newRow("line break") << QStringLiteral("a\nb") << qint64(3);
    }
    void characterCount() {
        QFETCH(QString, text);
        QFETCH(qint64, count);
        QCOMPARE(support::characterCount(text), count);
    }

    void counterMarkup_data() {
        QTest::addColumn<qint64>("remaining");
        QTest::addColumn<QString>("counterTemplate");
        QTest::addColumn<QString>("markup");
        const QString english = QStringLiteral("%1 characters remaining");
        // 1024 remaining with nothing typed; the number stays blue down to 1 and turns orange-red
        // at 0.
        QTest::newRow("empty text") << qint64(1024) << english
                                    << grey("") + blue("1024") + grey(" characters remaining");
        QTest::newRow("1000 typed") << qint64(24) << english
                                    << grey("") + blue("24") + grey(" characters remaining");
        QTest::newRow("1023 typed") << qint64(1) << english
                                    << grey("") + blue("1") + grey(" characters remaining");
        QTest::newRow("1024 typed") << qint64(0) << english
                                    << grey("") + orangeRed("0") + grey(" characters remaining");
        QTest::newRow("1100 typed") << qint64(-76) << english
                                    << grey("") + orangeRed("-76") + grey(" characters remaining");
        // The template splits at its first %1: what comes before is the grey head, the number
        // follows, and the tail runs only to the next %1, so " frei" is dropped.
        QTest::newRow("number inside, second placeholder ends the tail")
            << qint64(5) << QStringLiteral("Noch %1 Zeichen %1 frei")
            << grey("Noch ") + blue("5") + grey(" Zeichen ");
        // Without %1 the whole template is the head, the number comes after it, and the tail is
        // empty.
        QTest::newRow("no placeholder")
            << qint64(5) << QStringLiteral("left") << grey("left") + blue("5") + grey("");
        // Tags in the template are not escaped; they go into the grey runs unchanged.
        QTest::newRow("markup goes in as it is")
            << qint64(2) << QStringLiteral("<b>%1</b>") << grey("<b>") + blue("2") + grey("</b>");
    }
    void counterMarkup() {
        QFETCH(qint64, remaining);
        QFETCH(QString, counterTemplate);
        QFETCH(QString, markup);
        QCOMPARE(support::characterCounterMarkup(remaining, counterTemplate), markup);
    }

    void summary_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("rating");
        QTest::addColumn<QString>("count");
        // The average is shown to one decimal, and the count uses "review" for 1 and "reviews"
        // otherwise.
        QTest::newRow("4.46;1234") << "4.46;1234" << QStringLiteral("4.5 ★★★★☆") << "1,234 reviews";
        QTest::newRow("5;1") << "5;1" << QStringLiteral("5.0 ★★★★★") << "1 review";
        // The stars do not follow the shown figure: 1.49 and 1.495 both show 1.5 but give one and
        // two stars, just as 4.49 and 4.495 give four and five.
        QTest::newRow("1.49;2") << "1.49;2" << QStringLiteral("1.5 ★☆☆☆☆") << "2 reviews";
        QTest::newRow("1.495;2") << "1.495;2" << QStringLiteral("1.5 ★★☆☆☆") << "2 reviews";
        QTest::newRow("3.49;4") << "3.49;4" << QStringLiteral("3.5 ★★★☆☆") << "4 reviews";
        QTest::newRow("4.49;4") << "4.49;4" << QStringLiteral("4.5 ★★★★☆") << "4 reviews";
        QTest::newRow("4.495;7") << "4.495;7" << QStringLiteral("4.5 ★★★★★") << "7 reviews";
        // A fractional count reads as its whole part, so 2.9 becomes 2.
        QTest::newRow("4.7;2.9") << "4.7;2.9" << QStringLiteral("4.7 ★★★★★") << "2 reviews";
        // Fields after the count are ignored.
        QTest::newRow("4.2;12;x") << "4.2;12;x" << QStringLiteral("4.2 ★★★★☆") << "12 reviews";
        // An exact decimal half is rounded away from zero, as every figure of the program is.
        QTest::newRow("exact half 4.45") << "4.45;3" << QStringLiteral("4.5 ★★★★☆") << "3 reviews";
        // 2.25 is exact in binary, so it is a true half and goes up to 2.3.
        QTest::newRow("exact half 2.25") << "2.25;3" << QStringLiteral("2.3 ★★☆☆☆") << "3 reviews";
        // A count of 0, a missing count, an empty reply or a page that does not parse gives empty
        // stars and "No Reviews", whatever the average.
        QTest::newRow("3.8;0") << "3.8;0" << QStringLiteral("☆☆☆☆☆") << "No Reviews";
        QTest::newRow("3.8") << "3.8" << QStringLiteral("☆☆☆☆☆") << "No Reviews";
        QTest::newRow("empty") << "" << QStringLiteral("☆☆☆☆☆") << "No Reviews";
        QTest::newRow("an HTML page")
            << "<html><body>Not found</body></html>" << QStringLiteral("☆☆☆☆☆") << "No Reviews";
        QTest::newRow("negative count") << "4.0;-3" << QStringLiteral("4.0 ★★★★☆") << "-3 reviews";
        QTest::newRow("count -1") << "2;-1" << QStringLiteral("2.0 ★★☆☆☆") << "-1 reviews";
        QTest::newRow("a thousand billion") << "4.0;1000000000000" << QStringLiteral("4.0 ★★★★☆")
                                            << "1,000,000,000,000 reviews";
        QTest::newRow("five thousand billion") << "4.0;5000000000000" << QStringLiteral("4.0 ★★★★☆")
                                               << "5,000,000,000,000 reviews";
        QTest::newRow("negative, five thousand billion") << "4.0;-5000000000000" << QStringLiteral("4.0 ★★★★☆")
                                                         << "-5,000,000,000,000 reviews";
        QTest::newRow("2^53") << "4.0;9007199254740992" << QStringLiteral("4.0 ★★★★☆")
                              << "9,007,199,254,740,992 reviews";
        // Beyond 64 bits the count is the largest they hold, 2^63 - 1; shown as a figure it is 2^63 to the
        // shortest digits that read back as that double, 9.223372036854776e18.
        QTest::newRow("absurd count") << "4.0;99999999999999999999999999" << QStringLiteral("4.0 ★★★★☆")
                                      << "9,223,372,036,854,776,000 reviews";
        QTest::newRow("absurd negative count") << "4.0;-99999999999999999999999999" << QStringLiteral("4.0 ★★★★☆")
                                               << "-9,223,372,036,854,776,000 reviews";
        QTest::newRow("average 0") << "0;3" << QStringLiteral(".0 ★☆☆☆☆") << "3 reviews";
        QTest::newRow("average exactly 5") << "5.000;3" << QStringLiteral("5.0 ★★★★★") << "3 reviews";
        // A figure above 5 is kept as it is, while the stars stop at five.
        QTest::newRow("average above 5") << "7.3;10" << QStringLiteral("7.3 ★★★★★") << "10 reviews";
        QTest::newRow("just above 5") << "5.01;3" << QStringLiteral("5.0 ★★★★★") << "3 reviews";
        // 400 nines are beyond a double: the figure shows as an em dash, with five stars.
        QTest::newRow("average beyond a double") << QString(400, QLatin1Char('9')) + QStringLiteral(";3")
                                                 << QStringLiteral("\u2014 ★★★★★") << "3 reviews";
        QTest::newRow("above 5, no reviews") << "7.3;0" << QStringLiteral("☆☆☆☆☆") << "No Reviews";
        QTest::newRow("negative, no reviews") << "-2;0" << QStringLiteral("☆☆☆☆☆") << "No Reviews";
    }
    void summary() {
        QFETCH(QString, reply);
        QFETCH(QString, rating);
        QFETCH(QString, count);
        // ratingText returns an empty optional when there are no stars to show; "(none)" stands in
        // for that case in the comparison.
        const support::RatingSummary s = support::parseRatingSummary(reply);
        QCOMPARE(support::ratingText(s).value_or(QStringLiteral("(none)")), rating);
        QCOMPARE(support::reviewCountText(s), count);
    }

    // The star bands start at 0: a negative average has no stars to show beside its reviews, while the
    // count still has its text.
    void negativeAverageHasOnlyTheCount_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("count");
        QTest::newRow("negative average") << "-2;3" << "3 reviews";
        QTest::newRow("just below 0") << "-0.01;3" << "3 reviews";
        QTest::newRow("one review") << "-2;1" << "1 review";
        QTest::newRow("negative count too") << "-2;-3" << "-3 reviews";
    }
    void negativeAverageHasOnlyTheCount() {
        QFETCH(QString, reply);
        QFETCH(QString, count);
        const support::RatingSummary s = support::parseRatingSummary(reply);
        // No rating text at all, not even empty stars.
        QVERIFY(!support::ratingText(s));
        QCOMPARE(support::reviewCountText(s), count);
    }

    void countFollowsTheCatalogue() {
        // Every key but the review count falls back to an empty string; the count text fills %1 of
        // the template it gets for GenericStrings.kReviews.
        texts::setTranslationSource([](const QString& name, const QString&) {
            return name == QLatin1String("GenericStrings.kReviews") ? QStringLiteral("%1 Bewertungen")
                                                                    : QString();
        });
        QCOMPARE(support::reviewCountText(support::parseRatingSummary(QStringLiteral("4;12"))),
                 QStringLiteral("12 Bewertungen"));
    }

    // starText clamps: below 0 gives five empty stars, and above 5 gives five filled ones.
    void starText() {
        QCOMPARE(support::starText(0), QStringLiteral("☆☆☆☆☆"));
        QCOMPARE(support::starText(3), QStringLiteral("★★★☆☆"));
        QCOMPARE(support::starText(5), QStringLiteral("★★★★★"));
        QCOMPARE(support::starText(9), QStringLiteral("★★★★★"));
        QCOMPARE(support::starText(-1), QStringLiteral("☆☆☆☆☆"));
    }
};

VIMBREL_TEST_MAIN(TestReviewRules)
#include "tst_reviewrules.moc"
