// A quit asked for while the review or the ticket waits for the server, in the program's own event loop: it
// does not come during the wait, it comes once the post has ended and its outcome has been answered, and it
// then closes the windows as every quit does (an unsaved document's question can still stop it).

#include "support/InputWhilePosting.h"
#include "support/MessageBoxScript.h"
#include "support/TestHttpsServer.h"
#include "support/TestMain.h"
#include "support/TimeLimits.h"

#include "app/Main.h"
#include "app/Seams.h"
#include "documents/DocumentTestKit.h"
#include "support/Dlg_NewTicket.h"
#include "support/Dlg_Review.h"
#include "ui/Canvas.h"
#include "ui/Dlg_Loan.h"
#include "ui/MenuBar.h"
#include "ui/MenuItem.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include <functional>
#include <memory>

using testsupport::MessageBoxScript;
using testsupport::ServerRoute;

namespace {

const QString kReviewPath = QStringLiteral("/store/add_rating_and_review.php");
const QString kTicketPath = QStringLiteral("/site/support/helpdesk.php");

// A window whose post the server leaves unanswered, so that it runs out; shown modal, as the program shows it.
struct StalledPost {
    QPointer<QWidget> window;
    QPointer<QPushButton> submit;
    QString path;
};

StalledPost stalledPost(testsupport::TestHttpsServer& server, const QString& window)
{
    if (window == QLatin1String("review")) {
        server.setRoute(kReviewPath, ServerRoute{.body = "1", .stallAfterHeaders = true});
        Dlg_Review* w = Dlg_Review::ImplicitInstance();
        QTest::mouseClick(w->CV_Star_4(), Qt::LeftButton);
        w->ED_Title()->setText(QStringLiteral("Great"));
        w->setWindowModality(Qt::ApplicationModal);
        w->show();
        return {w, w->PB_Submit(), kReviewPath};
    }
    server.setRoute(kTicketPath, ServerRoute{.body = "1", .stallAfterHeaders = true});
    Dlg_NewTicket* w = Dlg_NewTicket::ImplicitInstance();
    w->ED_Name()->setText(QStringLiteral("Ann"));
    w->ED_Email()->setText(QStringLiteral("ann"));
    w->ED_Subject()->setText(QStringLiteral("Printing"));
    w->ED_Message()->setPlainText(QStringLiteral("Jams."));
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
    return {w, w->PB_Submit(), kTicketPath};
}

// The ways a quit is asked for.
void askToQuit(const QString& way)
{
    if (way == QLatin1String("after a download")) {
        seams::quit(); // as the update check does once "Download successful" is answered
    } else if (way == QLatin1String("File > Quit")) {
        menus::item(QStringLiteral("FileQuit"))->trigger();
    } else if (way == QLatin1String("session ends")) {
        QEvent quit(QEvent::Quit); // as the session manager's "die" message arrives
        QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
    } else {
        QFAIL(qPrintable(QStringLiteral("No such way: ") + way));
    }
}

// Calls seen each time a quit reaches the program (past any hold, which is installed after it).
class QuitWatch : public QObject {
public:
    explicit QuitWatch(std::function<void()> seen) : m_seen(std::move(seen))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Quit && watched == QCoreApplication::instance())
            m_seen();
        return false;
    }

private:
    std::function<void()> m_seen;
};

// Runs the program's event loop with start inside it. Answers 0 when the program quits, 2 when no quit comes
// (only a failing test waits for that).
int runProgram(const std::function<void()>& start)
{
    QTimer noQuit;
    noQuit.setSingleShot(true);
    noQuit.setInterval(testsupport::kReplyWaitMs);
    QObject::connect(&noQuit, &QTimer::timeout, [] { QCoreApplication::exit(2); });
    QTimer::singleShot(0, &noQuit, [&] {
        start();
        noQuit.start();
    });
    return QApplication::exec();
}

} // namespace

class TestQuitWhilePosting : public QObject {
    Q_OBJECT

    testsupport::TestHttpsServer* m_server = nullptr;
    std::unique_ptr<Main> m_app;

    // The user's document window, which the quit closes.
    static QPointer<Dlg_Loan> shownLoanWindow()
    {
        auto* loan = new Dlg_Loan();
        loan->show();
        return loan;
    }

private slots:
    void initTestCase()
    {
        m_server = new testsupport::TestHttpsServer();
        QVERIFY(m_server->isListening());
    }
    void cleanupTestCase() { delete m_server; }
    void init()
    {
        testsupport::resetFixture();
        m_server->clearRoutes();
        m_server->clearLog();
        m_server->use();
        m_app.reset(App_Bootstrap());
        m_app->Prefs_CreateFolders();
    }
    void cleanup()
    {
        // Deleting one window can take others with it.
        QList<QPointer<QWidget>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            windows.append(w);
        for (const QPointer<QWidget>& w : std::as_const(windows))
            if (qobject_cast<Dlg_Review*>(w) || qobject_cast<Dlg_NewTicket*>(w) || qobject_cast<Dlg_Loan*>(w))
                delete w;
        doctest::flushDeletes();
        m_app.reset();
    }

    // The post runs out (the refusal is told), then the program quits: the quit reaches it once, after the
    // refusal was answered, and closes every window.
    void quitComesAfterThePost_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("way");
        for (const char* window : {"review", "ticket"})
            for (const char* way : {"after a download", "File > Quit", "session ends"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(window, way)))
                    << QString::fromLatin1(window) << QString::fromLatin1(way);
    }
    void quitComesAfterThePost()
    {
        QFETCH(QString, window);
        QFETCH(QString, way);
        const testsupport::AllowModal modal;
        MessageBoxScript boxes;
        boxes.answer(1);
        const QPointer<Dlg_Loan> loan = shownLoanWindow();
        const StalledPost post = stalledPost(*m_server, window);
        QList<qsizetype> answeredAtQuit;
        const QuitWatch watch([&] { answeredAtQuit.append(boxes.requests().size()); });
        testsupport::InputWhilePosting during(post.path, [&] { askToQuit(way); });

        const int ended = runProgram([&] { post.submit->click(); });
        QVERIFY(during.acted());
        QCOMPARE(answeredAtQuit, QList<qsizetype>{1});
        QCOMPARE(ended, 0);
        QCOMPARE(boxes.requests().size(), 1);
        QCOMPARE(boxes.requests().at(0).title, QStringLiteral("Error"));
        doctest::flushDeletes();
        QVERIFY(!loan || !loan->isVisible());
        QVERIFY(!post.window || !post.window->isVisible());
    }

    // The held quit asks about an unsaved document like any quit; Cancel there keeps the program running with
    // the document as it was.
    void heldQuitStopsAtCancelForUnsavedDocument()
    {
        const testsupport::AllowModal modal;
        MessageBoxScript boxes;
        boxes.answer(1).answer(0); // the refusal, then Cancel at the question
        const QPointer<Dlg_Loan> loan = shownLoanWindow();
        loan->setWindowModified(true);
        const StalledPost post = stalledPost(*m_server, QStringLiteral("review"));
        QList<qsizetype> answeredAtQuit;
        const QuitWatch watch([&] {
            answeredAtQuit.append(boxes.requests().size());
            // Once the quit has had its way: still running with the window, it was stopped.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [&] {
                    if (loan && loan->isVisible())
                        QCoreApplication::exit(3);
                },
                Qt::QueuedConnection);
        });
        testsupport::InputWhilePosting during(post.path, [] { askToQuit(QStringLiteral("after a download")); });

        const int ended = runProgram([&] { post.submit->click(); });
        QVERIFY(during.acted());
        QCOMPARE(answeredAtQuit, QList<qsizetype>{1});
        QCOMPARE(ended, 3);
        QCOMPARE(boxes.requests().size(), 2);
        QCOMPARE(boxes.requests().at(1).message,
                 QStringLiteral("Do you want to save changes to this document before closing?"));
        QVERIFY(loan && loan->isVisible());
        QVERIFY(loan->isWindowModified());
    }

    // A ticket sent while the review waits, and the quit asked for while both wait: it comes once both have
    // ended and both outcomes are answered.
    void quitWaitsForEveryPost()
    {
        const testsupport::AllowModal modal;
        MessageBoxScript boxes;
        boxes.answer(1).answer(1);
        const QPointer<Dlg_Loan> loan = shownLoanWindow();
        const StalledPost review = stalledPost(*m_server, QStringLiteral("review"));
        const StalledPost ticket = stalledPost(*m_server, QStringLiteral("ticket"));
        QList<qsizetype> answeredAtQuit;
        const QuitWatch watch([&] { answeredAtQuit.append(boxes.requests().size()); });
        bool askedInside = false;
        testsupport::InputWhilePosting duringReview(kReviewPath, [&] {
            testsupport::InputWhilePosting duringTicket(kTicketPath,
                                                        [] { askToQuit(QStringLiteral("after a download")); });
            ticket.submit->click();
            askedInside = duringTicket.acted();
            // The review's wait goes on with the ticket over, whether or not its own time has run out meanwhile.
            QCoreApplication::processEvents();
        });

        const int ended = runProgram([&] { review.submit->click(); });
        QVERIFY(duringReview.acted());
        QVERIFY(askedInside);
        QCOMPARE(answeredAtQuit, QList<qsizetype>{2});
        QCOMPARE(ended, 0);
        doctest::flushDeletes();
        QVERIFY(!loan || !loan->isVisible());
    }
};

VIMBREL_TEST_MAIN(TestQuitWhilePosting)
#include "tst_quitwhileposting.moc"
