// The new-ticket window: its build, the severity rows, Send enabled only for a complete form, the buttons'
// size and place, the Tab order and the ways out; and against the local HTTPS test server the eleven-field
// post, an accepted ticket closing the form with a note, and refused or unanswered tickets keeping it with
// every entry.

#include "support/FormBodyReader.h"
#include "support/InputWhilePosting.h"
#include "support/MessageBoxScript.h"
#include "support/TestHttpsServer.h"
#include "support/TestMain.h"
#include "support/TimeLimits.h"

#include "app/DialogLayout.h"
#include "app/Main.h"
#include "app/Seams.h"
#include "network/Network.h"
#include "support/Dlg_NewTicket.h"
#include "support/HelpDeskToken.h"
#include "texts/Texts.h"
#include "ui/SeparatorLine.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>

#include <memory>

using testsupport::Fields;
using testsupport::MessageBoxScript;
using testsupport::ServerRoute;

namespace {

// The help desk path that every route and request count in these cases uses; a post from the
// dialog is logged by the server under this path, so its count shows how many tickets were sent.
const QString kPath = QStringLiteral("/site/support/helpdesk.php");
// Installed by init as the help desk token; the posted form must carry it as its last field, and a
// refusal box must never show it.
const QString kToken = QStringLiteral("test-token-26-characters-x");

// Returns whether the window became active in time; cases that send keys, move focus or need
// visible scroll bars depend on it, so they stop when it is false.
bool showActive(QWidget* w)
{
    w->show();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

// Sets only the four text entries and leaves the severity popup as it is, which is its default row
// unless a case changes it; each call is a separate change, so Send is judged again after every
// one.
void fill(Dlg_NewTicket* w, const QString& name, const QString& email, const QString& subject,
          const QString& message)
{
    w->ED_Name()->setText(name);
    w->ED_Email()->setText(email);
    w->ED_Subject()->setText(subject);
    w->ED_Message()->setPlainText(message);
}

// A closed ticket window is deleted only when the pending deferred deletes run, so cases flush
// them before checking through a QPointer whether the window is gone (null) or still open.
void dropClosedWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestNewTicket : public QObject {
    Q_OBJECT

    testsupport::TestHttpsServer* m_server = nullptr;
    // Rebuilt by every init and released by every cleanup, so each case starts with a new program
    // and its own ticket window.
    std::unique_ptr<Main> m_app;

    // A complete form, shown and active; the help desk leaves its ticket unanswered, so that the send runs out.
    Dlg_NewTicket* formWhoseSendStalls()
    {
        // The server sends the headers and then nothing, so the reply body "1" never arrives and
        // the post can end only when its time runs out.
        m_server->setRoute(kPath, ServerRoute{.body = "1", .stallAfterHeaders = true});
        // Gives back the same window on every call while that window lives, and builds a new,
        // empty one once it has been deleted.
        Dlg_NewTicket* w = Dlg_NewTicket::ImplicitInstance();
        if (!showActive(w))
            testsupport::failTest(QStringLiteral("The ticket window did not become active"));
        // The e-mail "ann" is accepted because the form checks only that the entry is not blank,
        // not its format.
        fill(w, QStringLiteral("Ann"), QStringLiteral("ann"), QStringLiteral("Printing"), QStringLiteral("Jams."));
        return w;
    }

    // After a send that ran out: the refusal was told once, and the form is still open.
    static void expectRefusedAndOpen(const MessageBoxScript& script, const QPointer<Dlg_NewTicket>& w)
    {
        // Exactly one box: the refusal was not told twice and no success note followed it.
        QCOMPARE(script.requests().size(), 1);
        QCOMPARE(script.requests().at(0).message,
                 QStringLiteral("Unable to send your ticket. Please try again later."));
        // Deferred deletes are flushed first, so a non-null pointer here shows that the window was
        // not closed.
        dropClosedWindows();
        QVERIFY(w);
        QVERIFY(w->isVisible());
    }

    // Parses the body of the request logged at that index; on a parse error it prints the reason
    // and returns whatever was parsed, so the comparison that follows fails with the reason in the
    // log.
    Fields postedFields(int index)
    {
        const testsupport::LoggedRequest r = m_server->requests().at(index);
        QString error;
        const Fields fields = testsupport::parseFormStrictly(r.header("Content-Type"), r.body, &error);
        if (!error.isEmpty())
            qWarning("%s", qPrintable(error));
        return fields;
    }

private slots:
    void initTestCase()
    {
        // One server serves the whole run and is deleted in cleanupTestCase; each case only clears
        // its routes and log.
        m_server = new testsupport::TestHttpsServer();
        QVERIFY(m_server->isListening());
    }
    void cleanupTestCase() { delete m_server; }
    void init()
    {
        // Routes, the log and the token are reset before the program is built, so each case starts
        // with no routes, an empty log and the test token in place.
        testsupport::resetFixture();
        m_server->clearRoutes();
        m_server->clearLog();
        m_server->use();
        support::HelpDesk_ReplaceToken(kToken);
        m_app.reset(App_Bootstrap());
    }
    void cleanup()
    {
        // Closes every top-level window a case left open and flushes the deletes, then restores
        // the token and the translation source that single cases replace, so nothing carries over
        // into the next case.
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget* w : windows)
            w->close();
        dropClosedWindows();
        support::HelpDesk_ReplaceToken(std::nullopt);
        texts::setTranslationSource(texts::qtTranslatorSource());
        m_app.reset();
    }

    void builtFromItsLayout()
    {
        // A QPointer, so the window's deletion at the end of the case can be seen as the pointer
        // turning null.
        QPointer<Dlg_NewTicket> w = Dlg_NewTicket::ImplicitInstance();
        QCOMPARE(Dlg_NewTicket::ImplicitInstance(), w.data());
        QCOMPARE(w->windowTitle(), QStringLiteral("Untitled"));
        QCOMPARE(w->size(), QSize(532, 605));
        QCOMPARE(w->minimumSize(), QSize(500, 600));
        QCOMPARE(w->ED_Name()->geometry(), QRect(20, 20, 240, 22));
        QCOMPARE(w->ED_Email()->geometry(), QRect(272, 20, 240, 22));
        QCOMPARE(w->Popup_Severity()->geometry(), QRect(20, 54, 492, 20));
        QCOMPARE(w->ED_Subject()->geometry(), QRect(20, 86, 492, 22));
        QCOMPARE(w->Separator1()->geometry(), QRect(20, 124, 492, 4));
        // The message area ends at 143 + 402 = 545, which is 20 pixels above the buttons at 565.
        QCOMPARE(w->ED_Message()->geometry(), QRect(20, 143, 492, 402));
        for (const QLineEdit* field : {w->ED_Name(), w->ED_Email(), w->ED_Subject()})
            QVERIFY(field->text().isEmpty());
        QVERIFY(w->ED_Message()->toPlainText().isEmpty());
        QCOMPARE(w->ED_Name()->placeholderText(), QStringLiteral("Name"));
        QCOMPARE(w->ED_Email()->placeholderText(), QStringLiteral("E-mail Address"));
        QCOMPARE(w->ED_Subject()->placeholderText(), QStringLiteral("Subject"));
        QCOMPARE(w->PB_Submit()->text(), QStringLiteral("Send"));
        QCOMPARE(w->PB_Cancel()->text(), QStringLiteral("Cancel"));
        QVERIFY(!w->PB_Submit()->isEnabled());
        QVERIFY(w->PB_Submit()->isDefault());

        // The rows as the popup shows them, spelling included; index 1 is the row selected when
        // the window is built.
        const QStringList rows{"Incorrect Functionnality (Bug Report)", "Troubles with setup", "Feature Request",
                               "Feedback", "Crash", "Cosmetic", "Miscellaneous"};
        QCOMPARE(w->Popup_Severity()->count(), 7);
        for (int i = 0; i < 7; ++i)
            QCOMPARE(w->Popup_Severity()->itemText(i), rows.at(i));
        QCOMPARE(w->Popup_Severity()->currentText(), QStringLiteral("Troubles with setup"));

        // Both captions are narrower than 80 pixels: 100 wide, Cancel 20 from the right, Send 8 left of it.
        QCOMPARE(w->PB_Cancel()->geometry(), QRect(412, 565, 100, 20));
        QCOMPARE(w->PB_Submit()->geometry(), QRect(304, 565, 100, 20));

        // The message area always shows its vertical scroll bar, also while empty, and never a horizontal one.
        QVERIFY(showActive(w));
        // Checked only after showActive, because scroll bars report as visible only once the
        // window is shown.
        QVERIFY(w->ED_Message()->verticalScrollBar()->isVisible());
        QVERIFY(!w->ED_Message()->horizontalScrollBar()->isVisible());

        // Resizing moves and stretches nothing.
        w->resize(800, 900);
        QCOMPARE(w->ED_Message()->geometry(), QRect(20, 143, 492, 402));
        QCOMPARE(w->PB_Cancel()->geometry(), QRect(412, 565, 100, 20));
        // A size below the minimum is clamped to 500 by 600.
        w->resize(300, 300);
        QCOMPARE(w->size(), QSize(500, 600));

        // Closed, the window is gone and the next use builds an empty one.
        w->ED_Name()->setText(QStringLiteral("Ann"));
        w->PB_Cancel()->click();
        dropClosedWindows();
        QVERIFY(!w);
        QVERIFY(Dlg_NewTicket::ImplicitInstance()->ED_Name()->text().isEmpty());
    }

    void wideCaptionSetsTheButtonWidth()
    {
        const QString caption = QStringLiteral("Send this ticket to the help desk");
        // Only the Send caption is translated, to the long caption; every other name gets an empty
        // QString.
        texts::setTranslationSource([caption](const QString& name, const QString&) {
            return name == QLatin1String("kStandardButtons.kSendBtn") ? caption : QString();
        });
        Dlg_NewTicket* w = Dlg_NewTicket::ImplicitInstance();
        const QFont font = w->PB_Submit()->font();
        // Measured with the font family and point size the button uses; the point size is passed
        // as qint64, so any fraction of it is dropped.
        const int measured =
            int(Interface_GetTextWidth(caption, font.family(), qint64(font.pointSizeF()), false));
        QVERIFY(measured > 80);
        // The width is the measured text plus 20, and the button stays right-aligned 8 pixels left
        // of Cancel; for example, a measured width of 200 gives a width of 220 and x = 412 - 8 -
        // 220 = 184.
        QCOMPARE(w->PB_Submit()->geometry(), QRect(412 - 8 - (measured + 20), 565, measured + 20, 20));
    }

    void sendFollowsTheForm_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("severity");
        QTest::addColumn<bool>("enabled");
        // Send needs each text entry to hold something other than spaces, tabs or line breaks, and
        // needs a severity row selected; a single character is enough, and the e-mail is never
        // checked as an address.
        QTest::newRow("complete") << "Ann" << "ann@example.com" << "Printing" << "It jams." << 1 << true;
        QTest::newRow("one character each") << "A" << "b" << "c" << "d" << 6 << true;
        QTest::newRow("e-mail not an address") << "Ann" << "ann" << "Printing" << "x" << 1 << true;
        QTest::newRow("no name") << "" << "ann" << "Printing" << "x" << 1 << false;
        QTest::newRow("blank name") << "   " << "ann" << "Printing" << "x" << 1 << false;
        QTest::newRow("no e-mail") << "Ann" << "" << "Printing" << "x" << 1 << false;
        QTest::newRow("tab subject") << "Ann" << "ann" << "\t" << "x" << 1 << false;
        QTest::newRow("message of line breaks") << "Ann" << "ann" << "Printing" << "\n\n  \n" << 1 << false;
        // Index -1 clears the popup's selection, so no severity row is chosen.
        QTest::newRow("no severity") << "Ann" << "ann" << "Printing" << "x" << -1 << false;
    }
    void sendFollowsTheForm()
    {
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(QString, subject);
        QFETCH(QString, message);
        QFETCH(int, severity);
        QFETCH(bool, enabled);
        Dlg_NewTicket* w = Dlg_NewTicket::ImplicitInstance();
        // Starting from a complete form, each change is tested again as it happens.
        fill(w, QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"));
        QVERIFY(w->PB_Submit()->isEnabled());
        fill(w, name, email, subject, message);
        w->Popup_Severity()->setCurrentIndex(severity);
        QCOMPARE(w->PB_Submit()->isEnabled(), enabled);
    }

    void tabOrder()
    {
        Dlg_NewTicket* w = Dlg_NewTicket::ImplicitInstance();
        QVERIFY(showActive(w));
        fill(w, "Ann", "ann", "Printing", "x");
        w->ED_Name()->setFocus();
        // Starts on the name entry; six Tabs visit the other six widgets, and the severity popup
        // comes last even though it sits second on screen.
        QStringList visited{w->focusWidget()->objectName()};
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(w->focusWidget(), Qt::Key_Tab);
            visited << w->focusWidget()->objectName();
        }
        QCOMPARE(visited, (QStringList{"ED_Name", "ED_Email", "ED_Subject", "ED_Message", "PB_Submit",
                                       "PB_Cancel", "Popup_Severity"}));
        // Tab in the message moves on instead of typing a tab.
        QCOMPARE(w->ED_Message()->toPlainText(), QStringLiteral("x"));
    }

    void escapeCloses()
    {
        QPointer<Dlg_NewTicket> w = Dlg_NewTicket::ImplicitInstance();
        QVERIFY(showActive(w));
        w->ED_Subject()->setText(QStringLiteral("half typed"));
        // Escape closes the window even with text typed, and nothing is posted.
        QTest::keyClick(w->ED_Subject(), Qt::Key_Escape);
        dropClosedWindows();
        QVERIFY(!w);
        QCOMPARE(m_server->requests().size(), 0);
    }

    void postsTheElevenFields_data()
    {
        // osVersion feeds the system seam, severity is the popup index to select (negative leaves
        // the default row), and system and severityTag are the values the post must carry.
        QTest::addColumn<QString>("osVersion");
        QTest::addColumn<int>("severity");
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("severityTag");
        QTest::newRow("Windows 10, Miscellaneous")
            << "Windows 10" << 6 << "win10;MS Windows 10" << "8;Miscellaneous";
        QTest::newRow("unknown system, bug report") << "" << 0 << "unknown;MS Unknown" << "1;Bug Report";
        // With -2 the popup stays on its default row 1, which is posted as "2;Setup troubles".
        QTest::newRow("default severity") << "Windows 11" << -2 << "win11;MS Windows 11" << "2;Setup troubles";
    }
    void postsTheElevenFields()
    {
        QFETCH(QString, osVersion);
        QFETCH(int, severity);
        QFETCH(QString, system);
        QFETCH(QString, severityTag);
        // Replaces the text the program reads as the OS version; an empty text is posted as
        // "unknown;MS Unknown".
        seams::current().osVersionText = [osVersion] { return osVersion; };
        m_server->setRoute(kPath, ServerRoute{.body = "1"});
        MessageBoxScript script;
        // One answer is queued for the one box this case expects, the note of success.
        script.answer(1);
        QPointer<Dlg_NewTicket> w = Dlg_NewTicket::ImplicitInstance();
        QVERIFY(showActive(w));
        // The leading space in the name and the trailing line break and non-ASCII letter in the
        // message must reach the server unchanged; only the check for blank entries ignores
        // whitespace.
        fill(w, QStringLiteral(" Ann"), QStringLiteral("ann@example.com"), QStringLiteral("Printing"),
             QStringLiteral(u"Line 1\nZ\u00fcrich\n"));
        if (severity >= 0)
            w->Popup_Severity()->setCurrentIndex(severity);
        w->PB_Submit()->click();

        // Read right after the click without waiting: the click returns only once the post has
        // ended and its note has been answered.
        QCOMPARE(m_server->requestCount(kPath), 1);
        const testsupport::LoggedRequest r = m_server->requests().at(0);
        QCOMPARE(r.method, QByteArray("POST"));
        // Every field travels in the body; the URL has no query.
        QVERIFY(r.rawQuery.isEmpty());
        // The fields are compared as an ordered list, so the order must match, with the token
        // last.
        const Fields expected{
            {"name", " Ann"},
            {"email", "ann@example.com"},
            {"product", "2;Vimbrel"},
            {"version", "2.9.2"},
            {"system", system},
            {"severity", severityTag},
            {"subject", "Printing"},
            {"message", QStringLiteral(u"Line 1\nZ\u00fcrich\n")},
            {"priority", "Normal"},
            {"submit", "submit"},
            {"token", kToken},
        };
        QCOMPARE(postedFields(0), expected);
        // Accepted: the form closes, and a note says that the ticket was sent.
        dropClosedWindows();
        QVERIFY(!w);
        QCOMPARE(script.requests().size(), 1);
        const seams::MessageRequest& note = script.requests().at(0);
        QCOMPARE(note.icon, 0);
        QCOMPARE(note.title, QStringLiteral("Thank You!"));
        QCOMPARE(note.message, QStringLiteral("Your ticket has been sent."));
        QVERIFY(note.explanation.isEmpty());
        QCOMPARE(MessageBoxScript::shownButtons(note), QStringList{QStringLiteral("OK")});
        QVERIFY(!note.beep);
    }

    // No field limits the length of its text: 40,000 characters in each are posted whole.
    void longFieldsArePostedWhole()
    {
        m_server->setRoute(kPath, ServerRoute{.body = "1"});
        MessageBoxScript script;
        script.answer(1);
        QPointer<Dlg_NewTicket> w = Dlg_NewTicket::ImplicitInstance();
        QVERIFY(showActive(w));
        // 40,000 characters in each field, far longer than any of the entries would ever need.
        const QString name(40000, QLatin1Char('n'));
        const QString email(40000, QLatin1Char('e'));
        const QString subject(40000, QLatin1Char('s'));
        const QString message(40000, QLatin1Char('m'));
        fill(w, name, email, subject, message);
        w->PB_Submit()->click();

        QCOMPARE(m_server->requestCount(kPath), 1);
        const Fields posted = postedFields(0);
        // Positions 0, 1, 6 and 7 follow the order of the eleven fields in postsTheElevenFields.
        QCOMPARE(posted.size(), 11);
        QCOMPARE(posted.at(0), (QPair<QString, QString>("name", name)));
        QCOMPARE(posted.at(1), (QPair<QString, QString>("email", email)));
        QCOMPARE(posted.at(6), (QPair<QString, QString>("subject", subject)));
        QCOMPARE(posted.at(7), (QPair<QString, QString>("message", message)));
    }

    void refusedTicketKeepsTheForm_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("stall");
        // Only a status 200 whose body is exactly "1" counts as accepted: a line break, a leading
        // blank, an empty body, another status or no reply in time all count as a refusal.
        QTest::newRow("0") << 200 << QByteArray("0") << false;
        QTest::newRow("1 and a line end") << 200 << QByteArray("1\n") << false;
        QTest::newRow("blank and 1") << 200 << QByteArray(" 1") << false;
        QTest::newRow("empty") << 200 << QByteArray() << false;
        QTest::newRow("error page") << 500 << QByteArray("<html>Internal Server Error</html>") << false;
        QTest::newRow("no reply in time") << 200 << QByteArray("1") << true;
    }
    void refusedTicketKeepsTheForm()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(bool, stall);
        if (stall)
            testsupport::shortenTimeLimit(kPath, 400);
        m_server->setRoute(kPath, ServerRoute{.status = status, .body = reply, .stallAfterHeaders = stall});
        MessageBoxScript script;
        // Two answers are queued: the first for the refusal, the second for the note after the
        // later send.
        script.answer(1).answer(1);
        QPointer<Dlg_NewTicket> w = Dlg_NewTicket::ImplicitInstance();
        QVERIFY(showActive(w));
        fill(w, QStringLiteral("Ann"), QStringLiteral("ann"), QStringLiteral("Printing"), QStringLiteral("Jams."));
        w->Popup_Severity()->setCurrentIndex(4);
        w->PB_Submit()->click();

        QCOMPARE(script.requests().size(), 1);
        const seams::MessageRequest& box = script.requests().at(0);
        QCOMPARE(box.icon, 2);
        QCOMPARE(box.title, QStringLiteral("Error"));
        QCOMPARE(box.message, QStringLiteral("Unable to send your ticket. Please try again later."));
        // Neither the message nor its explanation shows the token.
        QVERIFY(!box.message.contains(kToken) && !box.explanation.contains(kToken));
        dropClosedWindows();
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QCOMPARE(w->ED_Name()->text(), QStringLiteral("Ann"));
        QCOMPARE(w->ED_Message()->toPlainText(), QStringLiteral("Jams."));
        QCOMPARE(w->Popup_Severity()->currentIndex(), 4);
        QVERIFY(w->PB_Submit()->isEnabled());

        // The user sends again once the help desk answers; that post has all the time the program gives it.
        testsupport::keepTimeLimits();
        m_server->setRoute(kPath, ServerRoute{.body = "1"});
        w->PB_Submit()->click();
        // Polled, because the second click is checked only after the post has been logged.
        QTRY_COMPARE(m_server->requestCount(kPath), 2);
        dropClosedWindows();
        QVERIFY(!w);
        QCOMPARE(script.requests().size(), 2);
        QCOMPARE(script.requests().at(1).message, QStringLiteral("Your ticket has been sent."));
    }

    // What the user does while the ticket waits for the help desk is dropped, neither done at once nor once the
    // wait is over: after the refusal the form is open with everything as it was sent.
    void inputWhileSendingIsDropped_data()
    {
        QTest::addColumn<QString>("input");
        QTest::newRow("typing in the subject") << QStringLiteral("typing");
        QTest::newRow("a click into the subject") << QStringLiteral("click");
        QTest::newRow("a click on Cancel") << QStringLiteral("cancel");
        QTest::newRow("Escape") << QStringLiteral("escape");
    }
    void inputWhileSendingIsDropped()
    {
        QFETCH(QString, input);
        MessageBoxScript script;
        script.answer(1);
        QPointer<Dlg_NewTicket> w = formWhoseSendStalls();
        w->Popup_Severity()->setCurrentIndex(4);
        // Focus starts in the message, so that a click into the subject during the wait can be
        // seen to have moved nothing.
        w->ED_Message()->setFocus();
        QString subjectNow;
        QWidget* focusNow = nullptr;
        bool openNow = false;
        // The lambda runs while the post to kPath waits and records the subject, the focus and the
        // window's visibility as they were at that moment.
        testsupport::InputWhilePosting during(kPath, [&] {
            testsupport::tryInput(input, w->ED_Subject(), w->PB_Cancel(), w);
            subjectNow = w->ED_Subject()->text();
            focusNow = w->focusWidget();
            openNow = w->isVisible();
        });
        w->PB_Submit()->click();
        // Shows that the lambda ran at all, so the values it recorded mean something.
        QVERIFY(during.acted());
        QCOMPARE(subjectNow, QStringLiteral("Printing"));
        QCOMPARE(focusNow, w->ED_Message());
        QVERIFY(openNow);

        expectRefusedAndOpen(script, w);
        // The helper's QCOMPARE and QVERIFY return only from the helper, so the case checks here
        // whether any of them failed before going on.
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(w->ED_Subject()->text(), QStringLiteral("Printing"));
    }

    // The wait holds only the ticket window: what the program and the user do elsewhere acts at once, and the
    // post then ends with its own outcome.
    void otherWindowsWorkWhileSending_data()
    {
        testsupport::addElsewhereRows();
    }
    void otherWindowsWorkWhileSending()
    {
        QFETCH(QString, elsewhere);
        MessageBoxScript script;
        script.answer(1);
        QPointer<Dlg_NewTicket> w = formWhoseSendStalls();
        QString wrong = QStringLiteral("not run");
        // workElsewhere reports a problem as text and an empty string when all went well; "not
        // run" stays if the lambda never ran.
        testsupport::InputWhilePosting during(kPath, [&] { wrong = testsupport::workElsewhere(elsewhere, w); });
        w->PB_Submit()->click();
        QVERIFY(during.acted());
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        expectRefusedAndOpen(script, w);
    }

    void untrustedServerGetsNoTicket()
    {
        // The base URL points at a server the program does not accept: one box is shown, no
        // request reaches the log and the form stays open.
        network::config().serverBase = m_server->untrustedBaseUrl();
        m_server->setRoute(kPath, ServerRoute{.body = "1"});
        MessageBoxScript script;
        script.answer(1);
        QPointer<Dlg_NewTicket> w = Dlg_NewTicket::ImplicitInstance();
        QVERIFY(showActive(w));
        fill(w, "a", "b", "c", "d");
        w->PB_Submit()->click();
        QCOMPARE(script.requests().size(), 1);
        QCOMPARE(m_server->requests().size(), 0);
        dropClosedWindows();
        QVERIFY(w && w->isVisible());
    }

    void emptyBuildTokenStillPosts()
    {
        // An empty token still lets the ticket go, and it is posted as an empty last field.
        support::HelpDesk_ReplaceToken(QString());
        m_server->setRoute(kPath, ServerRoute{.body = "1"});
        MessageBoxScript script;
        script.answer(1);
        Dlg_NewTicket* w = Dlg_NewTicket::ImplicitInstance();
        QVERIFY(showActive(w));
        fill(w, "a", "b", "c", "d");
        w->PB_Submit()->click();
        QCOMPARE(m_server->requestCount(kPath), 1);
        QCOMPARE(postedFields(0).last(), (QPair<QString, QString>("token", "")));
    }
};

VIMBREL_TEST_MAIN(TestNewTicket)
#include "tst_newticket.moc"
