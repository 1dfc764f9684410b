// The review window against the local HTTPS test server: the posted form read back by a strict multipart
// parser, accepted and refused posts with their boxes and the stored review, posts that get no reply, input
// while a post waits, and the rating summary request.

#include "support/FormBodyReader.h"
#include "support/InputWhilePosting.h"
#include "support/MessageBoxScript.h"
#include "support/TestHttpsServer.h"
#include "support/TestMain.h"
#include "support/TimeLimits.h"

#include "app/Main.h"
#include "documents/DocumentTestKit.h"
#include "network/Network.h"
#include "support/Dlg_Review.h"
#include "support/RatingRequest.h"
#include "ui/Canvas.h"
#include "ui/FigureFit.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

using testsupport::MessageBoxScript;
using testsupport::ServerRoute;

namespace {

// Path of the review post; posts() keeps only the logged requests to it, and the time-limit hook
// in refused() changes the limit for this path alone.
const QString kPost = QStringLiteral("/store/add_rating_and_review.php");
// Path the review window fetches its rating summary from; ratingSummary() expects exactly one GET
// of it with the query sku=2.
const QString kRating = QStringLiteral("/store/get_rating_and_review_data.php");

using testsupport::Fields;


// Splits the whole preferences file at '\n', so a check such as contains("\\Reviewed=\t1") matches
// only a line equal to that text byte for byte.
QList<QByteArray> preferenceLines() {
    return doctest::readFile(doctest::preferencesFile()).split('\n');
}

// Empty when the label shows its text whole or visibly cut (its start and an ellipsis) within its width and
// draws nothing in its first column (a right-aligned text too wide for it loses its start there); else what
// it shows.
QString notWholeOrCut(QLabel* label) {
    // figures::shownIn gives the text the label actually fits and the font it fits it in; both are
    // checked below against the label's full text and width.
    const figures::Fitted fitted = figures::shownIn(label);
    const QString text = label->text();
    // A cut counts only as the full text's start plus an ellipsis: for "1,234 reviews", "1,234
    // rev…" passes, while "234 reviews" or "1,234 rev" do not.
    const bool cut = fitted.shown.endsWith(QChar(0x2026)) && text.startsWith(fitted.shown.chopped(1));
    // Drawn on pure white so that any ink in column 0, the sign of a right-aligned text pushed
    // past the left edge, shows as a pixel that is not white.
    QImage drawn(label->size(), QImage::Format_RGB32);
    drawn.fill(Qt::white);
    label->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
    bool firstColumnEmpty = true;
    for (int y = 0; y < drawn.height(); ++y)
        firstColumnEmpty = firstColumnEmpty && drawn.pixel(0, y) == qRgb(255, 255, 255);
    // All three must hold: the text is whole or visibly cut, the first column is blank, and the
    // shown text's advance in the fitted font is no wider than the label.
    if ((fitted.shown == text || cut) && firstColumnEmpty &&
        QFontMetrics(fitted.font).horizontalAdvance(fitted.shown) <= label->width())
        return QString();
    // The failure text names the label, what it shows, at which point size, the full text and,
    // when column 0 has ink, that the text is cut at its left edge.
    return QStringLiteral("%1 shows \"%2\" at %3 pt of \"%4\"%5")
        .arg(label->objectName(), fitted.shown)
        .arg(fitted.font.pointSizeF())
        .arg(text, firstColumnEmpty ? QString() : QStringLiteral(", cut at its left edge"));
}

} // namespace

// One HTTPS server lives for the whole run, while init() gives each test a fresh app and an
// emptied route table and request log, so no route or logged request carries over between tests.
class TestReviewPost : public QObject {
    Q_OBJECT

    testsupport::TestHttpsServer* m_server = nullptr;
    // Reset in cleanup() only after every review window is gone, so no window outlives the app it
    // was built for.
    std::unique_ptr<Main> m_app;

    // Clicks star number stars, 1 to 5 from the left, on the window's implicit instance and
    // returns that window.
    Dlg_Review* rated(qint64 stars) {
        Dlg_Review* w = Dlg_Review::ImplicitInstance();
        const QList<Canvas*> row = {w->CV_Star_1(), w->CV_Star_2(), w->CV_Star_3(), w->CV_Star_4(),
                                    w->CV_Star_5()};
        QTest::mouseClick(row.at(stars - 1), Qt::LeftButton);
        return w;
    }

    // Rated 4, titled "Great" and shown; the server leaves its post unanswered, so that it runs out.
    Dlg_Review* reviewWhosePostStalls() {
        // The server sends its headers and never the body, so the post can only end by its time
        // limit; refused() shows that such a post ends refused.
        m_server->setRoute(kPost, ServerRoute{.body = "1", .stallAfterHeaders = true});
        Dlg_Review* w = rated(4);
        w->ED_Title()->setText(QStringLiteral("Great"));
        w->show();
        return w;
    }

    // The requests to the post path only, in the order the server logged them; the rating request
    // the window sends when it is built is left out.
    QList<testsupport::LoggedRequest> posts() const {
        QList<testsupport::LoggedRequest> out;
        for (const auto& r : m_server->requests())
            if (r.path == kPost)
                out.append(r);
        return out;
    }

    // value() gives a default request when index is past the log; any error from the strict parser
    // fails the test with the parser's own message.
    Fields postedFields(int index) {
        const testsupport::LoggedRequest r = posts().value(index);
        QString error;
        // The boundary is taken from the logged Content-Type header, so the body is checked
        // against exactly the boundary the program announced.
        const Fields fields = testsupport::parseFormStrictly(r.header("Content-Type"), r.body, &error);
        if (!error.isEmpty())
            testsupport::failTest(error);
        return fields;
    }

private slots:
    void initTestCase() {
        m_server = new testsupport::TestHttpsServer();
        QVERIFY(m_server->isListening());
    }
    void cleanupTestCase() { delete m_server; }

    // The fixture, the routes and the log are cleared before use() and App_Bootstrap, so the new
    // app starts against this server with nothing left from the test before.
    void init() {
        testsupport::resetFixture();
        m_server->clearRoutes();
        m_server->clearLog();
        m_server->use();
        m_app.reset(App_Bootstrap());
        // The preferences file that preferenceLines() reads lives in the folders made here.
        m_app->Prefs_CreateFolders();
    }

    // Review windows are deleted and deferred deletions run first, and only then does the app go.
    void cleanup() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<Dlg_Review*>(w))
                delete w;
        doctest::flushDeletes();
        m_app.reset();
    }

    // Title, review text, name and e-mail as typed.
    void postedForm_data() {
        // Each row gives the Anonymous check and the four typed texts in the order title, review,
        // name, e-mail.
        QTest::addColumn<bool>("anonymous");
        QTest::addColumn<QStringList>("typed");
        QTest::newRow("all fields") << false
                                    << QStringList{"Handy", "Line one\nLine two\n", "Ann", "ann@example.org"};
        QTest::newRow("anonymous still sends name and e-mail")
            << true << QStringList{"Handy", "Good", "Ann", "ann@example.org"};
        QTest::newRow("a rating alone") << false << QStringList{"", "", "", ""};
        // 1100 is past the 1024 the counter counts down from, and the review is still posted
        // whole.
        QTest::newRow("1100 characters, whole") << false << QStringList{"Long", QString(1100, 'x'), "", ""};
        QTest::newRow("40,000 characters in each field, whole")
            << false
            << QStringList{QString(40000, 't'), QString(40000, 'r'), QString(40000, 'n'), QString(40000, 'e')};
        // Dashes, a boundary-like line and non-ASCII text inside values must come back unchanged
        // from the strict parser.
        QTest::newRow("text that looks like a delimiter")
            << false << QStringList{"--", "------FormBoundary\n--", "\u00c5sa \u2605", ""};
    }
    void postedForm() {
        QFETCH(bool, anonymous);
        QFETCH(QStringList, typed);
        const QString title = typed.at(0);
        const QString review = typed.at(1);
        const QString name = typed.at(2);
        const QString email = typed.at(3);
        // The reply "1" is an accepted post; one scripted answer covers the single thank-you box.
        m_server->setRoute(kPost, ServerRoute{.body = "1"});
        MessageBoxScript boxes;
        boxes.answer(1);
        Dlg_Review* w = rated(4);
        w->ED_Title()->setText(title);
        w->ED_Review()->setPlainText(review);
        w->ED_Name()->setText(name);
        w->ED_Email()->setText(email);
        // The box starts unchecked, so one click turns anonymity on.
        if (anonymous)
            w->CK_Anonymous()->click();
        // The click returns only once the post has its outcome: the log is read right after it,
        // with no wait.
        w->PB_Submit()->click();

        QCOMPARE(posts().size(), 1);
        QCOMPARE(posts().at(0).method, QByteArray("POST"));
        // The fields travel in the multipart body alone; the URL has no query.
        QCOMPARE(posts().at(0).rawQuery, QByteArray());
        // Compared as an ordered list of name and value pairs, so order counts: sku 2, score from
        // the 4 stars clicked, language US, a fixed source, and public 0 only when anonymous; name
        // and e-mail are sent either way.
        const Fields expected = {
            {"sku", "2"},       {"score", "4"},        {"title", title},
            {"review", review}, {"language", "US"},    {"name", name},
            {"email", email},   {"source", "Vimbrel"}, {"public", anonymous ? "0" : "1"}};
        QCOMPARE(postedFields(0), expected);
    }

    // Two posts, each refused with "0"; Content-Type headers that differ mean each post carried
    // its own boundary.
    void freshBoundaryPerPost() {
        m_server->setRoute(kPost, ServerRoute{.body = "0"});
        MessageBoxScript boxes;
        boxes.answer(1).answer(1);
        rated(2)->PB_Submit()->click();
        // Runs the refused window's deferred deletion, so the second rated() builds a new window.
        doctest::flushDeletes();
        rated(5)->PB_Submit()->click();
        QCOMPARE(posts().size(), 2);
        // value(1) is the second pair, the score: 2 for the first post and 5 for the second.
        QCOMPARE(postedFields(0).value(1).second, QStringLiteral("2"));
        QCOMPARE(postedFields(1).value(1).second, QStringLiteral("5"));
        QVERIFY(posts().at(0).header("Content-Type") != posts().at(1).header("Content-Type"));
    }

    void accepted() {
        m_server->setRoute(kPost, ServerRoute{.body = "1"});
        MessageBoxScript boxes;
        boxes.answer(1);
        // The QPointer turns null once the window is deleted, which the end of the test checks.
        QPointer<Dlg_Review> w = rated(3);
        w->ED_Title()->setText(QStringLiteral("Great"));
        w->ED_Review()->setPlainText(QStringLiteral("Fine"));
        w->PB_Submit()->click();

        QVERIFY(m_app->Reviewed);
        QCOMPARE(boxes.requests().size(), 1);
        const seams::MessageRequest& box = boxes.requests().at(0);
        QCOMPARE(box.icon, 0);
        QCOMPARE(box.title, QStringLiteral("Thank You!"));
        // The message is the clicked rating as three filled and two empty stars, followed by the
        // title; the explanation is the review text.
        QCOMPARE(box.message, QStringLiteral("★★★☆☆ - Great"));
        QCOMPARE(box.explanation, QStringLiteral("Fine"));
        QCOMPARE(MessageBoxScript::shownButtons(box), QStringList({"OK"}));
        QVERIFY(!box.beep);
        // The posted texts stay as the unsent review; Reviewed stops the invitation.
        QVERIFY(preferenceLines().contains("\\Reviewed=\t1"));
        QVERIFY(preferenceLines().contains("\\Review_Title=\tR3JlYXQ="));
        QVERIFY(preferenceLines().contains("\\Review_Text=\tRmluZQ=="));
        // The accepted window goes by deferred deletion, and flushing it makes the QPointer null.
        doctest::flushDeletes();
        QVERIFY(!w);
    }

    // Refused, or no reply at all: the error box with a beep, the review kept for the next due launch.
    void refused_data() {
        // "local" posts to this server, "closed" points the program at a port with nothing
        // listening, and "untrusted" at the server's untrusted base URL.
        QTest::addColumn<QString>("server");
        QTest::addColumn<ServerRoute>("route");
        const QString ours = QStringLiteral("local");
        QTest::newRow("0") << ours << ServerRoute{.body = "0"};
        QTest::newRow("empty") << ours << ServerRoute{.body = ""};
        // Only the exact body "1" counts as accepted: a trailing line end makes it a refusal.
        QTest::newRow("1 and a line end") << ours << ServerRoute{.body = "1\n"};
        QTest::newRow("an HTML error page")
            << ours << ServerRoute{.status = 500, .body = "<html><body>Internal error</body></html>"};
        QTest::newRow("refused connection") << QStringLiteral("closed") << ServerRoute{.body = "1"};
        QTest::newRow("untrusted certificate") << QStringLiteral("untrusted") << ServerRoute{.body = "1"};
        QTest::newRow("stalled server") << ours << ServerRoute{.body = "1", .stallAfterHeaders = true};
    }
    void refused() {
        QFETCH(QString, server);
        QFETCH(ServerRoute, route);
        m_server->setRoute(kPost, route);
        if (server == QLatin1String("closed"))
            network::config().serverBase = testsupport::TestHttpsServer::closedPortBaseUrl();
        else if (server == QLatin1String("untrusted"))
            network::config().serverBase = m_server->untrustedBaseUrl();
        // Only the stalled post waits for its time-out: every other reply keeps the program's limit.
        QList<int> requestedLimits;
        // 300 ms replaces the limit only for the stalled route; 0 leaves the program's own limit
        // in force.
        const int inForce = route.stallAfterHeaders ? 300 : 0;
        // The network layer asks this hook for each request's limit, passing the URL and the limit
        // requested in ms; it records what the post asked for and passes every other URL through
        // unchanged.
        network::config().timeLimit = [&requestedLimits, inForce](const QUrl& url, int ms) {
            if (url.path() != kPost)
                return ms;
            requestedLimits.append(ms);
            return inForce > 0 ? inForce : ms;
        };
        MessageBoxScript boxes;
        boxes.answer(1);
        QPointer<Dlg_Review> w = rated(3);
        w->ED_Title()->setText(QStringLiteral("Great"));
        w->ED_Review()->setPlainText(QStringLiteral("Fine"));
        QElapsedTimer clock;
        clock.start();
        w->PB_Submit()->click();
        // 9 s is below the 10,000 ms the post asks for, so the stalled row passes only because the
        // hook cut its limit to 300 ms.
        QVERIFY2(clock.elapsed() < 9000, "the post waited beyond its shortened time limit");
        // Whatever the outcome, the post itself asked for 10,000 ms.
        QVERIFY(requestedLimits.contains(10'000));

        QVERIFY(!m_app->Reviewed);
        QCOMPARE(boxes.requests().size(), 1);
        const seams::MessageRequest& box = boxes.requests().at(0);
        QCOMPARE(box.icon, 2);
        QCOMPARE(box.title, QStringLiteral("Error"));
        QCOMPARE(box.message, QStringLiteral("Unable to post review. Please try again later."));
        QCOMPARE(box.explanation, QString());
        QCOMPARE(MessageBoxScript::shownButtons(box), QStringList({"OK"}));
        QVERIFY(box.beep);
        // The refused title stays in the app and in the preferences, ready for the next due
        // launch.
        QCOMPARE(m_app->Review_Title, QStringLiteral("Great"));
        QVERIFY(preferenceLines().contains("\\Reviewed=\t0"));
        QVERIFY(preferenceLines().contains("\\Review_Title=\tR3JlYXQ="));
        doctest::flushDeletes();
        QVERIFY(!w);
    }

    // The window refuses its handlers while the post waits: no second post, no Escape closing it midway.
    void noInputWhilePosting() {
        // The server holds its answer for a while after it has the request; the tries come in that while.
        m_server->setRoute(kPost, ServerRoute{.body = "1", .delayMs = 1500});
        MessageBoxScript boxes;
        boxes.answer(1);
        QPointer<Dlg_Review> w = rated(5);
        bool tried = false;
        bool stillOpen = false;
        // Polls every 10 ms during the nested wait of the Submit click below; with w as its
        // context, the connection ends if the window is deleted.
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, w, [&] {
            // Does nothing until the server has logged the post, so the tries below come while the
            // program waits for the delayed answer.
            if (m_server->requestCount(kPost) == 0)
                return;
            poll.stop();
            // Read before the tries, so it records that the window reported itself posting at that
            // moment.
            tried = w->isPosting();
            // Escape, a second Submit, Not yet and close() in turn; after all four the window must
            // still be visible and posting.
            QTest::keyClick(w->ED_Title(), Qt::Key_Escape);
            w->PB_Submit()->click();
            w->PB_Cancel()->click();
            w->close();
            stillOpen = w->isVisible() && w->isPosting();
        });
        poll.start();
        w->show();
        // Returns only after the delayed answer, 1500 ms on; the timer's slot runs during that
        // wait.
        w->PB_Submit()->click();
        QVERIFY(tried);
        QVERIFY(stillOpen);
        // The second Submit added no request, and only one box, the thank-you with icon 0, came
        // up.
        QCOMPARE(posts().size(), 1);
        QCOMPARE(boxes.requests().size(), 1);
        QCOMPARE(boxes.requests().at(0).icon, 0);
        QVERIFY(m_app->Reviewed);
    }

    // What the user does while the post waits is dropped, neither done at once nor once the wait is over: the
    // window stays as it was, and the review kept after the refusal is the one that was sent.
    void inputWhilePostingIsDropped_data() {
        QTest::addColumn<QString>("input");
        QTest::newRow("typing in the title") << QStringLiteral("typing");
        QTest::newRow("a click into the title") << QStringLiteral("click");
        QTest::newRow("a click on Not yet") << QStringLiteral("cancel");
        QTest::newRow("Escape") << QStringLiteral("escape");
    }
    void inputWhilePostingIsDropped() {
        QFETCH(QString, input);
        MessageBoxScript boxes;
        boxes.answer(1);
        QPointer<Dlg_Review> w = reviewWhosePostStalls();
        // Focus starts in the review field, so a dropped click into the title must leave it there.
        w->ED_Review()->setFocus();
        QString titleNow;
        QWidget* focusNow = nullptr;
        bool openNow = false;
        // Runs the given input once the post to kPost is waiting, and captures the title, focus
        // and visibility straight after it, before the wait ends.
        testsupport::InputWhilePosting during(kPost, [&] {
            testsupport::tryInput(input, w->ED_Title(), w->PB_Cancel(), w);
            titleNow = w->ED_Title()->text();
            focusNow = w->focusWidget();
            openNow = w->isVisible();
        });
        // The post stalls, so this click returns only after the time limit and the refusal box.
        w->PB_Submit()->click();
        QVERIFY(during.acted());
        // Typing reached nothing, the click moved no focus, and neither Not yet nor Escape closed
        // the window.
        QCOMPARE(titleNow, QStringLiteral("Great"));
        QCOMPARE(focusNow, w->ED_Review());
        QVERIFY(openNow);

        QCOMPARE(boxes.requests().size(), 1);
        QCOMPARE(boxes.requests().at(0).message,
                 QStringLiteral("Unable to post review. Please try again later."));
        QCOMPARE(m_app->Review_Title, QStringLiteral("Great"));
        QVERIFY(preferenceLines().contains("\\Review_Title=\tR3JlYXQ="));
    }

    // The wait holds only the review window: what the program and the user do elsewhere acts at once, and the
    // post then ends with its own outcome.
    void otherWindowsWorkWhilePosting_data() { testsupport::addElsewhereRows(); }
    void otherWindowsWorkWhilePosting() {
        QFETCH(QString, elsewhere);
        MessageBoxScript boxes;
        boxes.answer(1);
        QPointer<Dlg_Review> w = reviewWhosePostStalls();
        // Stays "not run", and so fails the test, unless the lambda runs; workElsewhere gives an
        // empty string when the other window acted at once, and otherwise what went wrong.
        QString wrong = QStringLiteral("not run");
        testsupport::InputWhilePosting during(kPost,
                                              [&] { wrong = testsupport::workElsewhere(elsewhere, w); });
        w->PB_Submit()->click();
        QVERIFY(during.acted());
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));

        QCOMPARE(boxes.requests().size(), 1);
        QCOMPARE(boxes.requests().at(0).message,
                 QStringLiteral("Unable to post review. Please try again later."));
        QVERIFY(!m_app->Reviewed);
    }

    // Each row gives the reply body, the rating label's text (a null string when that label must
    // stay hidden) and the count label's text.
    void ratingSummary_data() {
        QTest::addColumn<ServerRoute>("route");
        QTest::addColumn<QString>("rating");
        QTest::addColumn<QString>("count");
        // 4.46 shows as 4.5 with four stars, and the count is grouped in thousands.
        QTest::newRow("4.46;1234") << ServerRoute{.body = "4.46;1234"} << QStringLiteral("4.5 ★★★★☆")
                                   << "1,234 reviews";
        QTest::newRow("empty reply") << ServerRoute{.body = ""} << QStringLiteral("☆☆☆☆☆") << "No Reviews";
        QTest::newRow("7.3;10") << ServerRoute{.body = "7.3;10"} << QStringLiteral("7.3 ★★★★★")
                                << "10 reviews";
        // 63 nines read as the double nearest to them, 1e63.
        QTest::newRow("63-digit average")
            << ServerRoute{.body = QByteArray(63, '9') + ";10"}
            << QLatin1Char('1') + QString(63, QLatin1Char('0')) + QStringLiteral(".0 ★★★★★") << "10 reviews";
        QTest::newRow("negative count")
            << ServerRoute{.body = "4.0;-3"} << QStringLiteral("4.0 ★★★★☆") << "-3 reviews";
        QTest::newRow("five thousand billion")
            << ServerRoute{.body = "4.0;5000000000000"} << QStringLiteral("4.0 ★★★★☆")
            << "5,000,000,000,000 reviews";
        // Wider than the label in its own size: shown whole in a smaller one, or visibly cut.
        QTest::newRow("fifteen digits")
            << ServerRoute{.body = "4;123456789012345"} << QStringLiteral("4.0 ★★★★☆")
            << "123,456,789,012,345 reviews";
        // 2^53 + 1 cannot be held by a double; the count shown is the nearest one, 2^53, so the
        // count is read through a double.
        QTest::newRow("beyond what a double holds exactly")
            << ServerRoute{.body = "4;9007199254740993"} << QStringLiteral("4.0 ★★★★☆")
            << "9,007,199,254,740,992 reviews";
        // An average below 0 has no stars: its label stays hidden, the count is shown.
        QTest::newRow("negative average") << ServerRoute{.body = "-2;3"} << QString() << "3 reviews";
    }
    // Building the window sends the rating request itself; the test only waits for the count label
    // to show.
    void ratingSummary() {
        QFETCH(ServerRoute, route);
        QFETCH(QString, rating);
        QFETCH(QString, count);
        m_server->setRoute(kRating, route);
        Dlg_Review* w = Dlg_Review::ImplicitInstance();
        // isVisibleTo(w) is used because the window is never shown here; QTRY_VERIFY spins the
        // event loop until the reply is handled.
        QTRY_VERIFY(w->ST_RatingCount()->isVisibleTo(w));
        QCOMPARE(w->ST_RatingCount()->text(), count);
        const QString countShown = notWholeOrCut(w->ST_RatingCount());
        QVERIFY2(countShown.isEmpty(), qPrintable(countShown));
        // Only a null expected rating means hidden; an empty but not null string would still
        // expect the label shown.
        if (rating.isNull()) {
            QVERIFY(w->ST_Rating()->isHidden());
        } else {
            QVERIFY(w->ST_Rating()->isVisibleTo(w));
            QCOMPARE(w->ST_Rating()->text(), rating);
            const QString ratingShown = notWholeOrCut(w->ST_Rating());
            QVERIFY2(ratingShown.isEmpty(), qPrintable(ratingShown));
        }
        // Exactly one request is logged and nothing else is sent, so the first entry is it: a GET
        // whose whole query is sku=2.
        QCOMPARE(m_server->requestCount(kRating), 1);
        QCOMPARE(m_server->requests().at(0).method, QByteArray("GET"));
        QCOMPARE(m_server->requests().at(0).rawQuery, QByteArray("sku=2"));
    }

    // No reply, a rejected certificate, an HTTP error status, or a reply far longer than one line: both
    // labels stay hidden.
    void ratingWithoutReply_data() {
        // server picks where requests go, as in refused(); status and body make up the route's
        // reply.
        QTest::addColumn<QString>("server");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("HTTP 500") << QStringLiteral("local") << 500 << QByteArray("4.46;1234");
        QTest::newRow("HTTP 404") << QStringLiteral("local") << 404 << QByteArray("4.46;1234");
        QTest::newRow("untrusted certificate") << QStringLiteral("untrusted") << 200 << QByteArray("4.46;1234");
        QTest::newRow("refused") << QStringLiteral("closed") << 200 << QByteArray("4.46;1234");
        // "4.46;1234" is 9 bytes, so 65536 - 9 + 1 spaces make the body 65,537 bytes, one past 64
        // KB.
        QTest::newRow("64 KB and one byte")
            << QStringLiteral("local") << 200 << QByteArray("4.46;1234") + QByteArray(65536 - 9 + 1, ' ');
    }
    void ratingWithoutReply() {
        QFETCH(QString, server);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        m_server->setRoute(kRating, ServerRoute{.status = status, .body = body});
        if (server == QLatin1String("closed"))
            network::config().serverBase = testsupport::TestHttpsServer::closedPortBaseUrl();
        else if (server == QLatin1String("untrusted"))
            network::config().serverBase = m_server->untrustedBaseUrl();
        Dlg_Review* w = Dlg_Review::ImplicitInstance();
        // A network::Reply child exists while the request runs; the first check shows the request
        // started, and the QTRY waits until it is gone, that is until the request ended, before
        // the labels are read.
        QVERIFY(w->GetRatingData()->findChild<network::Reply*>());
        QTRY_VERIFY(!w->GetRatingData()->findChild<network::Reply*>());
        QVERIFY(w->ST_Rating()->isHidden());
        QVERIFY(w->ST_RatingCount()->isHidden());
    }

    void ratingAfterTheWindowClosedReachesNothing() {
        // The server holds the rating reply for 300 ms, long enough to close the window first.
        m_server->setRoute(kRating, ServerRoute{.body = "4.46;1234", .delayMs = 300});
        QPointer<Dlg_Review> w = Dlg_Review::ImplicitInstance();
        QTRY_COMPARE(m_server->requestCount(kRating), 1);
        // Not yet closes the window while its rating request still waits.
        w->PB_Cancel()->click();
        doctest::flushDeletes();
        QVERIFY(!w);
        QVERIFY(testsupport::waitPastServerDelay(*m_server, 300)); // the reply's time has come and gone
    }
};

VIMBREL_TEST_MAIN(TestReviewPost)
#include "tst_reviewpost.moc"
