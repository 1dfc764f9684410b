// The version-history and licence windows against the local HTTPS test server: the page each asks for, a new
// request at every activation, the busy wheel, failures that show nothing, and the layout at two sizes.

#include "support/TestHttpsServer.h"
#include "support/PageTests.h"
#include "support/TestMain.h"
#include "support/TimeLimits.h"

#include "app/Main.h"
#include "network/Network.h"
#include "ui/PageView.h"
#include "ui/Canvas.h"
#include "ui/ProgressWheel.h"
#include "updates/Dlg_LicenseAgreement.h"
#include "updates/Dlg_VersionHistory.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>

#include <memory>

using testsupport::ServerRoute;

namespace {

// The request paths the test server routes and counts; each window is expected to ask for exactly
// one of them.
const QString kNews = QStringLiteral("/store/getnews.php");
const QString kLicense = QStringLiteral("/site/support/us/common/license_agreement.php");

// Makes another window the active one and then the given window again.
void reactivate(QWidget* window)
{
    // Activating the throwaway window first makes the later activateWindow a real change of active
    // window, which the reload tests depend on.
    QWidget other;
    other.resize(100, 100);
    other.show();
    other.activateWindow();
    // Activation is asynchronous, so each step waits for the window system before going on;
    // otherwise the second activation could land before the first.
    QTRY_VERIFY(other.isActiveWindow());
    window->activateWindow();
    QTRY_VERIFY(window->isActiveWindow());
}


} // namespace

// One HTTPS test server and one application object are shared by all slots, and init resets the
// fixture and the server's routes and request log before every test.
class TestWebPages : public QObject {
    Q_OBJECT

    testsupport::TestHttpsServer m_server;
    // Owned here and released in cleanupTestCase, before the server member is destroyed.
    std::unique_ptr<Main> m_app;

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.isListening());
        m_app.reset(App_Bootstrap());
        // The news query's toversion comes from this value, so it is set before any test opens a
        // window.
        m_app->Prefs_AppVersion = QStringLiteral("2.9.2");
    }
    void cleanupTestCase()
    {
        m_app.reset();
    }
    void init()
    {
        testsupport::resetFixture();
        m_server.reset();
    }
    void cleanup()
    {
        // Deleting every leftover page window after each test keeps one test's window from taking
        // the next test's replies or activations.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<Dlg_WebPage*>(w))
                delete w;
    }

    void whatsNewAsksForTheNewsBetweenNoVersionAnd292()
    {
        m_server.setRoute(kNews, ServerRoute{.body = "<p>news</p>"});
        m_app->ShowWhatsNew();
        QTRY_COMPARE(m_server.requestCount(kNews), 1);
        const testsupport::LoggedRequest request = m_server.requests().at(0);
        QCOMPARE(request.method, QByteArray("GET"));
        // The raw query is compared byte for byte: fromversion is empty, toversion is the running
        // version, and parameter order and encoding both count.
        QCOMPARE(request.rawQuery, QByteArray("sku=2&fromversion=&toversion=2.9.2&output=html"));
        Dlg_VersionHistory* window = nullptr;
        // ShowWhatsNew returns no window, so the window is found among the top-level widgets.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<Dlg_VersionHistory*>(w))
                window = found;
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("What's new?"));
        QVERIFY(!window->isModal());
        QTRY_COMPARE(window->HTML_Viewer()->toPlainText(), QStringLiteral("news"));
    }

    void licenceAsksForTheProductsAgreement()
    {
        m_server.setRoute(kLicense, ServerRoute{.body = "<p>terms</p>"});
        // The second argument is the sku that the licence query carries as "sku=2".
        auto* window = new Dlg_LicenseAgreement(QStringLiteral("License Agreement"), QStringLiteral("2"));
        window->Show();
        QTRY_COMPARE(m_server.requestCount(kLicense), 1);
        QCOMPARE(m_server.requests().at(0).rawQuery, QByteArray("sku=2&output=html"));
        QTRY_COMPARE(window->HTML_Viewer()->toPlainText(), QStringLiteral("terms"));
    }

    void versionLineProductNameAndKeys()
    {
        // QPointer turns null when the window deletes itself, which is how the Return key's close
        // is observed.
        QPointer<Dlg_VersionHistory> window =
            new Dlg_VersionHistory(QStringLiteral("t"), QStringLiteral("2"), QString(), QStringLiteral("2.9.2"));
        // The version line adds " 64bit" after the version passed in.
        QCOMPARE(window->StaticText4()->text(), QStringLiteral("2.9.2 64bit"));
        QCOMPARE(window->StaticText7()->text(), QStringLiteral("Vimbrel"));
        QVERIFY(window->StaticText7()->font().bold());
        QCOMPARE(window->PB_Close()->text(), QStringLiteral("Close"));
        window->Show();
        QTest::keyClick(window, Qt::Key_Escape); // no cancel button
        QVERIFY(window->isVisible());
        QTest::keyClick(window, Qt::Key_Return); // Close is the default button
        QTRY_VERIFY(window.isNull());
    }

    // No menu bar of their own: Select All's key reaches the page view, whose own handler selects the page.
    void selectAllKeySelectsThePage_data()
    {
        QTest::addColumn<bool>("licence");
        QTest::newRow("version history") << false;
        QTest::newRow("licence agreement") << true;
    }
    void selectAllKeySelectsThePage()
    {
        QFETCH(bool, licence);
        // The window's own page, as each activation loads it again.
        m_server.setRoute(licence ? kLicense : kNews, ServerRoute{.body = "<p>two words</p>"});
        Dlg_WebPage* window = nullptr;
        if (licence)
            window = new Dlg_LicenseAgreement(QStringLiteral("t"), QStringLiteral("2"));
        else
            window = new Dlg_VersionHistory(QStringLiteral("t"), QStringLiteral("2"), QString(),
                                            QStringLiteral("2.9.2"));
        PageView* view = window->HTML_Viewer();
        QSignalSpy complete(view, &PageView::documentComplete);
        window->Show();
        // The load starts on activation, so the test waits for the window to be active before
        // waiting for the page.
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTRY_VERIFY_WITH_TIMEOUT(!complete.isEmpty(), testsupport::kReplyWaitMs);
        QCOMPARE(view->toPlainText(), QStringLiteral("two words"));
        // Focus goes to the view so that the key event is delivered there and not to a button.
        view->setFocus();
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(view->textCursor().selectedText(), QStringLiteral("two words"));
    }

    void reloadsAtEveryActivationAndHidesTheWheelOnce()
    {
        m_server.setRoute(kNews, ServerRoute{.body = "<p>news</p>"});
        QPointer<Dlg_VersionHistory> window =
            new Dlg_VersionHistory(QStringLiteral("t"), QStringLiteral("2"), QString(), QStringLiteral("2.9.2"));
        QSignalSpy complete(window->HTML_Viewer(), &PageView::documentComplete);
        window->Show();
        // The wheel is visible from Show until the first page completes.
        QVERIFY(window->Progress_Wheel()->isVisible());
        QVERIFY(complete.wait(testsupport::kReplyWaitMs));
        QVERIFY(!window->Progress_Wheel()->isVisible());
        QCOMPARE(m_server.requestCount(kNews), 1);

        // A link followed inside the view is replaced by the window's own page at the next activation.
        window->HTML_Viewer()->showHtml(QStringLiteral("<p>elsewhere</p>"), network::serverUrl(QStringLiteral("/x")));
        reactivate(window);
        // A second request proves that activation reloaded the window's own page instead of
        // keeping the shown one.
        QTRY_COMPARE(m_server.requestCount(kNews), 2);
        QTRY_COMPARE(window->HTML_Viewer()->toPlainText(), QStringLiteral("news"));
        // The wheel stays hidden during the reload: it is hidden once and not shown again.
        QVERIFY(window->Progress_Wheel()->isHidden());
    }

    // Pictures inline cost a page none of its text: all 60 notes show, in either window.
    void aPageWithScreenshotsShowsAllItsText_data()
    {
        QTest::addColumn<bool>("licence");
        QTest::newRow("What's New") << false;
        QTest::newRow("licence") << true;
    }
    void aPageWithScreenshotsShowsAllItsText()
    {
        QFETCH(bool, licence);
        m_server.setRoute(licence ? kLicense : kNews, ServerRoute{.body = testsupport::pageWithScreenshots()});
        // The static_cast gives both arms of the conditional operator the same pointer type.
        Dlg_WebPage* window = licence ? static_cast<Dlg_WebPage*>(new Dlg_LicenseAgreement(
                                            QStringLiteral("t"), QStringLiteral("2")))
                                      : new Dlg_VersionHistory(QStringLiteral("t"), QStringLiteral("2"),
                                                               QString(), QStringLiteral("2.9.2"));
        QSignalSpy complete(window->HTML_Viewer(), &PageView::documentComplete);
        window->Show();
        QVERIFY(complete.wait(testsupport::kReplyWaitMs));
        QCOMPARE(window->HTML_Viewer()->toPlainText(), testsupport::notes(60));
        QVERIFY(window->Progress_Wheel()->isHidden());
    }

    // A page longer than the window takes shows its start and an ellipsis, and the wheel stops. The ceiling is
    // lowered here to 31 bytes.
    void aPagePastTheCeilingShowsItsStartAndStopsTheWheel()
    {
        // The body is 39 bytes; a 31-byte limit keeps "<p>Note 1</p><p>Note 2</p><p>No", which
        // reads as Note 1, Note 2 and No, followed by an ellipsis line.
        m_server.setRoute(kNews, ServerRoute{.body = "<p>Note 1</p><p>Note 2</p><p>Note 3</p>"});
        // Only the page-body limit is lowered; every other requested size passes through
        // unchanged.
        network::config().sizeLimit = [](qint64 requested) {
            return requested == network::kPageBodyBytes ? 31 : requested;
        };
        auto* window = new Dlg_VersionHistory(QStringLiteral("t"), QStringLiteral("2"), QString(),
                                              QStringLiteral("2.9.2"));
        QSignalSpy complete(window->HTML_Viewer(), &PageView::documentComplete);
        window->Show();
        QVERIFY(complete.wait(testsupport::kReplyWaitMs));
        QCOMPARE(window->HTML_Viewer()->toPlainText(), QStringLiteral(u"Note 1\nNote 2\nNo\n\u2026"));
        QVERIFY(window->Progress_Wheel()->isHidden());
    }

    void anUnreachablePageLeavesTheWheelTurning_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("server error") << QStringLiteral("500");
        QTest::newRow("untrusted certificate") << QStringLiteral("untrusted");
        QTest::newRow("closed port") << QStringLiteral("closed");
    }
    void anUnreachablePageLeavesTheWheelTurning()
    {
        QFETCH(QString, where);
        // The same 500 route is set for every row; the other two rows move the base address so
        // that the request never reaches it.
        m_server.setRoute(kNews, ServerRoute{.status = 500, .body = "<p>error page</p>"});
        if (where == QLatin1String("untrusted"))
            network::config().serverBase = m_server.untrustedBaseUrl();
        else if (where == QLatin1String("closed"))
            network::config().serverBase = testsupport::TestHttpsServer::closedPortBaseUrl();
        auto* window =
            new Dlg_VersionHistory(QStringLiteral("t"), QStringLiteral("2"), QString(), QStringLiteral("2.9.2"));
        QSignalSpy complete(window->HTML_Viewer(), &PageView::documentComplete);
        window->Show();
        // Waiting first for loading to start and then for it to end keeps a load that has not yet
        // begun from passing as a finished one.
        QTRY_VERIFY(window->HTML_Viewer()->isLoading());
        QTRY_VERIFY_WITH_TIMEOUT(!window->HTML_Viewer()->isLoading(), testsupport::kReplyWaitMs);
        // A failure leaves no documentComplete signal, an empty view and a still-visible wheel.
        QCOMPARE(complete.size(), 0);
        QVERIFY(window->Progress_Wheel()->isVisible());
        QCOMPARE(window->HTML_Viewer()->toPlainText(), QString());
        // The watchdog of the fixture fails the test on any message box.
    }

    void closingWithAPageOnItsWay()
    {
        // The 300 ms delay keeps the reply in flight while the window is closed.
        m_server.setRoute(kNews, ServerRoute{.body = "<p>late</p>", .delayMs = 300});
        QPointer<Dlg_VersionHistory> window =
            new Dlg_VersionHistory(QStringLiteral("t"), QStringLiteral("2"), QString(), QStringLiteral("2.9.2"));
        window->Show();
        QTRY_COMPARE(m_server.requestCount(kNews), 1);
        window->PB_Close()->click();
        QTRY_VERIFY(window.isNull());
        QVERIFY(testsupport::waitPastServerDelay(m_server, 300)); // the reply is sent now and reaches nothing
    }

    void keepsItsLayoutWhenResized_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("viewer");
        QTest::addColumn<QRect>("close");
        QTest::addColumn<QRect>("wheel");
        QTest::addColumn<QRect>("icon");
        QTest::addColumn<QRect>("name");
        QTest::addColumn<QRect>("version");
        // At 900x500 the viewer fills the width and ends 57 pixels above the bottom, the close
        // button sits 20 pixels in from the right and bottom edges, and the wheel ends 12 pixels
        // left of the button.
        QTest::newRow("built size") << QSize(900, 500) << QRect(0, 0, 900, 443) << QRect(780, 460, 100, 20)
                                    << QRect(752, 463, 16, 16) << QRect(9, 456, 32, 32) << QRect(50, 454, 420, 20)
                                    << QRect(50, 472, 420, 20);
        // At 600x300 the close button and wheel move left by 300 and up by 200, exactly the size
        // change, so they stay anchored to the bottom-right corner while the icon and labels keep
        // their x.
        QTest::newRow("minimum size") << QSize(600, 300) << QRect(0, 0, 600, 243) << QRect(480, 260, 100, 20)
                                      << QRect(452, 263, 16, 16) << QRect(9, 256, 32, 32)
                                      << QRect(50, 254, 420, 20) << QRect(50, 272, 420, 20);
        // Asked for less than the minimum, the window stays at 600x300 and the layout matches the
        // minimum row.
        QTest::newRow("below the minimum") << QSize(400, 200) << QRect(0, 0, 600, 243)
                                           << QRect(480, 260, 100, 20) << QRect(452, 263, 16, 16)
                                           << QRect(9, 256, 32, 32) << QRect(50, 254, 420, 20)
                                           << QRect(50, 272, 420, 20);
    }
    void keepsItsLayoutWhenResized()
    {
        QFETCH(QSize, size);
        QFETCH(QRect, viewer);
        QFETCH(QRect, close);
        QFETCH(QRect, wheel);
        QFETCH(QRect, icon);
        QFETCH(QRect, name);
        QFETCH(QRect, version);
        // The server base points at a closed port, so no page arrives while the geometry is
        // measured.
        network::config().serverBase = testsupport::TestHttpsServer::closedPortBaseUrl();
        Dlg_LicenseAgreement window(QStringLiteral("t"), QStringLiteral("2"));
        window.show();
        window.resize(size);
        // The layout settles after the resize is processed, so the first comparison waits for it.
        QTRY_COMPARE(window.HTML_Viewer()->geometry(), viewer);
        QCOMPARE(window.PB_Close()->geometry(), close);
        QCOMPARE(window.Progress_Wheel()->geometry(), wheel);
        QCOMPARE(window.Canvas1()->geometry(), icon);
        QCOMPARE(window.StaticText7()->geometry(), name);
        QCOMPARE(window.StaticText4()->geometry(), version);
    }
};

// Generates main for the test class; the moc include follows because the class declares Q_OBJECT
// in this source file.
VIMBREL_TEST_MAIN(TestWebPages)
#include "tst_webpages.moc"
