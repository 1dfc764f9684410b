// The knowledge base against the local HTTPS test server: the list request at opening and its reply into
// rows, the cells' painting, a selection into the exact article request, the article's HTML into the viewer,
// replies read whatever their status, replies past their ceiling, replies that arrive late or fail, and nothing
// fetched from inside an article.

#include "support/PageCost.h"
#include "support/PageTests.h"
#include "support/TestMain.h"
#include "support/TimeLimits.h"

#include "app/Main.h"
#include "app/Seams.h"
#include "network/Network.h"
#include "ui/PageView.h"
#include "support/Dlg_Tickets.h"
#include "support/TestHttpsServer.h"
#include "ui/Pictures.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>

#include <memory>

using testsupport::ServerRoute;

namespace {

const QString kPath = QStringLiteral("/store/get_knowledge_base.php");
const QString kGerman = QStringLiteral(u"\U0001F1E9\U0001F1EA");
const QString kAmerican = QStringLiteral(u"\U0001F1FA\U0001F1F8");

// Three articles: Printing (German, video), Setup (US, screenshot), Other (no flag, no media).
const QByteArray kList = "17\t\t3\tPrinting\t2\n4\tx\t0\tSetup\t1\n9\t\t5\tOther\t3";

// An article reply: four fields nobody reads, then the HTML in Base64 with a line end after it.
QByteArray articleReply(const QByteArray& html)
{
    return "1\t2\t3\t4\t" + html.toBase64() + "\r\n";
}

// As long as rewriting an article of a few lines may take on this machine now.
int smallArticleWaitMs(Dlg_Tickets* w)
{
    return testsupport::pageWaitMs(testsupport::rewriteWork(1), *w->HTMLViewer_Ticket());
}

QString cellText(const QTableView* list, int row, int column)
{
    return list->model()->index(row, column).data().toString();
}

bool titleBold(const QTableView* list, int row)
{
    return list->model()->index(row, 0).data(Qt::FontRole).value<QFont>().bold();
}

QColor pixel(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}


} // namespace

class TestKnowledgeBaseArticles : public QObject {
    Q_OBJECT

    testsupport::TestHttpsServer* m_server = nullptr;
    std::unique_ptr<Main> m_app;
    QTemporaryDir m_folder;
    int m_beeps = 0;

    QList<testsupport::LoggedRequest> articleRequests() const
    {
        QList<testsupport::LoggedRequest> found;
        for (const auto& r : m_server->requests())
            if (r.path == kPath && !r.queryValue(QStringLiteral("id")).isNull())
                found << r;
        return found;
    }

    // A window whose list has been filled from kList.
    Dlg_Tickets* openWithList()
    {
        m_server->queueRoute(kPath, ServerRoute{.body = kList});
        Dlg_Tickets* w = Dlg_Tickets::ImplicitInstance();
        w->show();
        if (!QTest::qWaitFor([w] { return w->LB_KnowledgeBase()->model()->rowCount() == 3; },
                             testsupport::kReplyWaitMs))
            return nullptr;
        return w;
    }

private slots:
    void initTestCase()
    {
        m_server = new testsupport::TestHttpsServer();
        QVERIFY(m_server->isListening());
        pictures::setFolder(QStringLiteral(VIMBREL_BINARY_DIR "/Vimbrel Resources"));
    }
    void cleanupTestCase() { delete m_server; }
    void init()
    {
        testsupport::resetFixture();
        m_server->clearRoutes();
        m_server->clearLog();
        m_server->use();
        m_beeps = 0;
        seams::current().beep = [this] { ++m_beeps; };
        m_app.reset(App_Bootstrap());
        m_app->Folder_Prefs = m_folder.path();
    }
    void cleanup()
    {
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget* w : windows)
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_app.reset();
    }

    void listReplyIntoRows()
    {
        Dlg_Tickets* w = openWithList();
        QVERIFY(w);
        const QList<testsupport::LoggedRequest> sent = m_server->requests();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).method, QByteArray("GET"));
        QCOMPARE(sent.at(0).rawQuery, QByteArray("sku=2"));
        QTRY_VERIFY(!w->Progress_Bar()->isVisible());

        const QTableView* list = w->LB_KnowledgeBase();
        const auto* model = qobject_cast<const QStandardItemModel*>(list->model());
        QVERIFY(model);
        QCOMPARE(cellText(list, 0, 0), QStringLiteral("Printing"));
        QCOMPARE(cellText(list, 1, 0), QStringLiteral("Setup"));
        QCOMPARE(cellText(list, 2, 0), QStringLiteral("Other"));
        QCOMPARE(cellText(list, 0, 2), kGerman);
        QCOMPARE(cellText(list, 1, 2), kAmerican);
        QCOMPARE(cellText(list, 2, 2), QString());
        for (int row = 0; row < 3; ++row) {
            QVERIFY(titleBold(list, row));
            QVERIFY(!model->item(row, 0)->icon().isNull()); // the document picture
            QCOMPARE(cellText(list, row, 1), QString());
        }
    }

    // Lines are taken as they come: an empty line, the one after a final LF included, is a row of empty
    // fields, and with CR LF line ends the CR stays in the last field, so media kind "1" before it draws no
    // icon.
    void listLinesTakenAsTheyAre() {
        m_server->queueRoute(kPath, ServerRoute{.body = "17\t\t3\tPrinting\t1\r\n\n9\t\t5\tOther\t3\n"});
        Dlg_Tickets* w = Dlg_Tickets::ImplicitInstance();
        w->show();
        QTRY_VERIFY(!w->Progress_Bar()->isVisible());
        QTableView* list = w->LB_KnowledgeBase();
        const auto* model = qobject_cast<const QStandardItemModel*>(list->model());
        QVERIFY(model);
        QCOMPARE(model->rowCount(), 4);
        QCOMPARE(cellText(list, 0, 0), QStringLiteral("Printing"));
        QCOMPARE(cellText(list, 2, 0), QStringLiteral("Other"));
        for (int row : {1, 3}) {
            QCOMPARE(cellText(list, row, 0), QString());
            QCOMPARE(cellText(list, row, 2), QString());
            QVERIFY(titleBold(list, row));
            QVERIFY(!model->item(row, 0)->icon().isNull()); // the document picture
        }
        QCOMPARE(cellText(list, 0, 2), kGerman);
        const QImage image = list->viewport()->grab().toImage();
        const QRect media = list->visualRect(list->model()->index(0, 1));
        QCOMPARE(pixel(image, media.left() + 3, media.top() + 10), QColor(0xF5, 0xF5, 0xF5));
    }

    // A list is read whatever its HTTP status: an error page's lines are rows too, with empty titles as their
    // lines have no fourth field, and a row's id is its line's first field as in any list.
    void errorStatusListReadAsAnyOther_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<QString>("lastId");
        // Twelve lines separated by LF, without a final LF.
        const QByteArray page = "<!DOCTYPE html>\n<html>\n<head>\n<title>404 Not Found</title>\n</head>\n<body>\n"
                                "<h1>Not Found</h1>\n<p>The requested URL was not found.</p>\n<hr>\n"
                                "<address>Apache Server at 127.0.0.1</address>\n</body>\n</html>";
        const QStringList twelve(12, QString());
        QTest::newRow("404 page") << 404 << page << twelve << twelve << "</html>";
        QTest::newRow("500 page") << 500 << page << twelve << twelve << "</html>";
        QTest::newRow("404 list") << 404 << kList << QStringList{"Printing", "Setup", "Other"}
                                  << QStringList{kGerman, kAmerican, QString()} << "9";
    }
    void errorStatusListReadAsAnyOther()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, flags);
        QFETCH(QString, lastId);
        m_server->queueRoute(kPath, ServerRoute{.status = status, .body = body});
        m_server->queueRoute(kPath, ServerRoute{.body = articleReply("<p>x</p>")});
        Dlg_Tickets* w = Dlg_Tickets::ImplicitInstance();
        w->show();
        QVERIFY(w->Progress_Bar()->isVisible());
        QTRY_VERIFY(!w->Progress_Bar()->isVisible());
        QTableView* list = w->LB_KnowledgeBase();
        const auto* model = qobject_cast<const QStandardItemModel*>(list->model());
        QVERIFY(model);
        QCOMPARE(model->rowCount(), titles.size());
        for (int row = 0; row < titles.size(); ++row) {
            QCOMPARE(cellText(list, row, 0), titles.at(row));
            QCOMPARE(cellText(list, row, 2), flags.at(row));
            QVERIFY(titleBold(list, row));
            QVERIFY(!model->item(row, 0)->icon().isNull()); // the document picture
        }
        list->selectRow(titles.size() - 1);
        QTRY_COMPARE(articleRequests().size(), 1);
        QCOMPARE(articleRequests().at(0).queryValue(QStringLiteral("id")), lastId);
        QCOMPARE(m_beeps, 0);
    }

    // A list longer than its ceiling shows the whole lines within it, and the bar goes. The line the ceiling
    // cuts shows nothing, even when the cut falls inside a character, which leaves the lines before it UTF-8.
    // The ceiling is lowered to a few lines, save in the last row.
    void listPastItsCeilingShowsItsWholeLines_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<qint64>("ceiling"); // 0: the window's own
        QTest::addColumn<QStringList>("titles");
        // Lines of 13, 13, 13 and 12 bytes: "Caf\u00e9" and "\u00c9t\u00e9" take two for each accented letter.
        const QByteArray four = "1\t\t0\tCaf\xc3\xa9\t0\n"
                                "2\t\t3\t\xc3\x89t\xc3\xa9\t1\n"
                                "3\t\t4\tNotes\t2\n"
                                "4\t\t1\tSetup\t1";
        const QString cafe = QStringLiteral(u"Caf\u00e9");
        const QString summer = QStringLiteral(u"\u00c9t\u00e9");
        QTest::newRow("cut inside the third line") << 200 << four << qint64(30) << QStringList{cafe, summer};
        QTest::newRow("cut right after an LF") << 200 << four << qint64(26) << QStringList{cafe, summer};
        QTest::newRow("cut inside a character") << 200 << four << qint64(13 + 5 + 4) << QStringList{cafe};
        QTest::newRow("cut inside the first line") << 200 << four << qint64(8) << QStringList{};
        QTest::newRow("404, cut inside the third line") << 404 << four << qint64(30) << QStringList{cafe, summer};
        QTest::newRow("exactly the ceiling") << 200 << four << qint64(51)
                                             << QStringList{cafe, summer, "Notes", "Setup"};
        // 13,000 lines of 92 bytes, 1.2 MB: the megabyte holds 11,397 whole lines, of which the list takes 10,000.
        QByteArray lines;
        QStringList shown;
        for (int i = 1; i <= 13000; ++i) {
            const QByteArray title = "Article " + QByteArray::number(i).rightJustified(5, '0');
            lines += QByteArray::number(i).rightJustified(5, '0') + "\t\t0\t" + title.leftJustified(80, '.')
                     + "\t1\n";
            if (i <= 10000)
                shown << QString::fromLatin1(title.leftJustified(80, '.'));
        }
        QTest::newRow("13,000 lines, 1.2 MB") << 200 << lines << qint64(0) << shown;
    }
    void listPastItsCeilingShowsItsWholeLines()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(qint64, ceiling);
        QFETCH(QStringList, titles);
        if (ceiling > 0) {
            network::config().sizeLimit = [ceiling](qint64 requested) {
                return requested == Dlg_Tickets::kArticleListBytes ? ceiling : requested;
            };
        }
        m_server->setRoute(kPath, ServerRoute{.status = status, .body = body});
        Dlg_Tickets* w = Dlg_Tickets::ImplicitInstance();
        w->show();
        QTRY_VERIFY_WITH_TIMEOUT(!w->Progress_Bar()->isVisible(), testsupport::kReplyWaitMs);
        const QTableView* list = w->LB_KnowledgeBase();
        QCOMPARE(list->model()->rowCount(), titles.size());
        for (int row = 0; row < titles.size(); ++row)
            QCOMPARE(cellText(list, row, 0), titles.at(row));
        QCOMPARE(m_beeps, 0);
    }

    // A read that fails brings no reply: the list stays empty and the bar stays, without a message or a beep.
    // An error status does not make a reply of a body cut short.
    void failedListReadKeepsTheBar_data() {
        QTest::addColumn<QString>("server");
        QTest::newRow("no server") << "closed";
        QTest::newRow("untrusted certificate") << "untrusted";
        QTest::newRow("time limit") << "stall";
        QTest::newRow("404 cut short") << "cut short";
    }
    void failedListReadKeepsTheBar() {
        QFETCH(QString, server);
        if (server == QLatin1String("closed"))
            network::config().serverBase = testsupport::TestHttpsServer::closedPortBaseUrl();
        else if (server == QLatin1String("untrusted"))
            network::config().serverBase = m_server->untrustedBaseUrl();
        else if (server == QLatin1String("stall"))
            testsupport::shortenTimeLimit(kPath, 400);
        const bool cutShort = server == QLatin1String("cut short");
        m_server->setRoute(kPath, ServerRoute{.status = cutShort ? 404 : 200,
                                              .body = "7\t\t0\tPrinting\t1\n8\t\t0\tSetup\t1\n",
                                              .stallAfterHeaders = server == QLatin1String("stall"),
                                              .closeAfterBodyBytes = cutShort ? 16 : -1});
        Dlg_Tickets* w = Dlg_Tickets::ImplicitInstance();
        w->show();
        QVERIFY(w->findChild<network::Reply*>());
        QTRY_VERIFY_WITH_TIMEOUT(!w->findChild<network::Reply*>(), testsupport::kReplyWaitMs);
        QVERIFY(w->Progress_Bar()->isVisible());
        QCOMPARE(w->LB_KnowledgeBase()->model()->rowCount(), 0);
        QCOMPARE(m_beeps, 0);
        if (server == QLatin1String("closed") || server == QLatin1String("untrusted"))
            QCOMPARE(m_server->requests().size(), 0); // no request got past the connection
    }

    void selectionSendsTheArticleRequest()
    {
        Dlg_Tickets* w = openWithList();
        QVERIFY(w);
        QTRY_VERIFY(!w->Progress_Bar()->isVisible());
        m_server->setRoute(kPath, ServerRoute{.body = articleReply("<p>How to print</p>"), .delayMs = 300});
        QTableView* list = w->LB_KnowledgeBase();

        list->selectRow(0);
        // Opened at once, before the reply; busy until it arrives.
        QVERIFY(!titleBold(list, 0));
        QVERIFY(titleBold(list, 1));
        QVERIFY(w->Progress_Bar()->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(w->HTMLViewer_Ticket()->toPlainText(), QStringLiteral("How to print"),
                                  smallArticleWaitMs(w));
        QVERIFY(!w->Progress_Bar()->isVisible());
        QCOMPARE(articleRequests().size(), 1);
        QCOMPARE(articleRequests().at(0).rawQuery, QByteArray("id=17"));

        // Another row, then the first again: its request goes out again and it stays plain.
        list->selectRow(1);
        QTRY_COMPARE(articleRequests().size(), 2);
        list->selectRow(0);
        QTRY_COMPARE(articleRequests().size(), 3);
        QCOMPARE(articleRequests().at(1).rawQuery, QByteArray("id=4"));
        QCOMPARE(articleRequests().at(2).rawQuery, QByteArray("id=17"));
        QVERIFY(!titleBold(list, 0));
        QVERIFY(!titleBold(list, 1));
        QVERIFY(titleBold(list, 2));
        QTRY_VERIFY(!w->Progress_Bar()->isVisible());
        QCOMPARE(m_beeps, 0);
    }

    void idsStayOneValue_data()
    {
        QTest::addColumn<QByteArray>("id");
        QTest::addColumn<QByteArray>("query");
        QTest::newRow("ampersand") << QByteArray("1&sku=3") << QByteArray("id=1%26sku%3D3");
        QTest::newRow("hash") << QByteArray("7#top") << QByteArray("id=7%23top");
        QTest::newRow("blank and plus") << QByteArray("a b+c") << QByteArray("id=a%20b%2Bc");
        QTest::newRow("non-ASCII") << QByteArray("\xc3\xa9") << QByteArray("id=%C3%A9");
    }
    void idsStayOneValue()
    {
        QFETCH(QByteArray, id);
        QFETCH(QByteArray, query);
        m_server->queueRoute(kPath, ServerRoute{.body = id + "\t\t0\tTitle\t0"});
        Dlg_Tickets* w = Dlg_Tickets::ImplicitInstance();
        QTRY_COMPARE(w->LB_KnowledgeBase()->model()->rowCount(), 1);
        w->LB_KnowledgeBase()->selectRow(0);
        QTRY_COMPARE(articleRequests().size(), 1);
        QCOMPARE(articleRequests().at(0).rawQuery, query);
        QCOMPARE(articleRequests().at(0).queryValue(QStringLiteral("id")), QString::fromUtf8(id));
    }

    void deselectingBeepsAndSendsNothing()
    {
        Dlg_Tickets* w = openWithList();
        QVERIFY(w);
        QTRY_VERIFY(!w->Progress_Bar()->isVisible());
        m_server->setRoute(kPath, ServerRoute{.body = articleReply("<p>x</p>")});
        w->LB_KnowledgeBase()->selectRow(1);
        QTRY_COMPARE_WITH_TIMEOUT(w->HTMLViewer_Ticket()->toPlainText(), QStringLiteral("x"), smallArticleWaitMs(w));
        w->LB_KnowledgeBase()->clearSelection();
        QCOMPARE(m_beeps, 1);
        QVERIFY(!w->Progress_Bar()->isVisible());
        QTest::qWait(100);
        QCOMPARE(articleRequests().size(), 1);
        QCOMPARE(w->HTMLViewer_Ticket()->toPlainText(), QStringLiteral("x"));
    }

    void onlyTheLatestArticleCounts()
    {
        Dlg_Tickets* w = openWithList();
        QVERIFY(w);
        QTRY_VERIFY(!w->Progress_Bar()->isVisible());
        // The first article is slow, the second fast.
        m_server->setRoute(kPath, ServerRoute{.body = articleReply("<p>slow</p>"), .delayMs = 800});
        m_server->queueRoute(kPath, ServerRoute{.body = articleReply("<p>fast</p>")});
        w->LB_KnowledgeBase()->selectRow(0);
        QTRY_COMPARE(articleRequests().size(), 1);
        w->LB_KnowledgeBase()->selectRow(1);
        QTRY_COMPARE_WITH_TIMEOUT(w->HTMLViewer_Ticket()->toPlainText(), QStringLiteral("fast"), smallArticleWaitMs(w));
        QVERIFY(testsupport::waitPastServerDelay(*m_server, 800)); // past the moment the slow one is sent
        QCOMPARE(w->HTMLViewer_Ticket()->toPlainText(), QStringLiteral("fast"));
        QVERIFY(!w->Progress_Bar()->isVisible());
    }

    void articleReplies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");
        QTest::newRow("UTF-8 article") << 200 << articleReply("<h1>Caf\xc3\xa9</h1>") << QStringLiteral(u"Caf\u00e9");
        QTest::newRow("fewer than five fields") << 200 << QByteArray("1\t2\t3") << QString();
        // Read whatever the status: an error page has no fifth field as a rule, which gives an empty page.
        QTest::newRow("404 article") << 404 << articleReply("<p>gone</p>") << QStringLiteral("gone");
        QTest::newRow("503 page") << 503 << QByteArray("busy") << QString();
        // An article's HTML may be 256 KB, which its reply carries in Base64.
        const QByteArray paragraph = "<p>" + QByteArray(200 - 7, 'a') + "</p>";
        const QByteArray longest = paragraph.repeated(256 * 1024 / 200);
        QStringList lines(256 * 1024 / 200, QString(200 - 7, u'a'));
        QTest::newRow("256 KB article") << 200 << articleReply(longest) << lines.join(u'\n');
    }
    void articleReplies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        Dlg_Tickets* w = openWithList();
        QVERIFY(w);
        w->HTMLViewer_Ticket()->showHtml(QStringLiteral("<p>before</p>"), QUrl());
        m_server->setRoute(kPath, ServerRoute{.status = status, .body = body});
        // As long as the article's rewriting may take on this machine now.
        const QList<QByteArray> fields = body.split('\t');
        const QString html = QString::fromUtf8(QByteArray::fromBase64(fields.value(4)));
        const int wait = testsupport::pageWaitMs(
            testsupport::rewriteWork(testsupport::layoutYardsticks(html, false, *w->HTMLViewer_Ticket(), 1)),
            *w->HTMLViewer_Ticket());
        w->LB_KnowledgeBase()->selectRow(2);
        QTRY_COMPARE(articleRequests().size(), 1);
        // The article's HTML is rewritten off the window thread and shows once that is done.
        QTRY_VERIFY_WITH_TIMEOUT(!w->Progress_Bar()->isVisible() && !w->HTMLViewer_Ticket()->isLoading(), wait);
        QCOMPARE(w->HTMLViewer_Ticket()->toPlainText(), shown);
    }

    // Pictures inline cost an article none of its text: all 60 notes show.
    void articleWithScreenshotsShowsAllItsText()
    {
        Dlg_Tickets* w = openWithList();
        QVERIFY(w);
        QTRY_VERIFY(!w->Progress_Bar()->isVisible());
        m_server->setRoute(kPath, ServerRoute{.body = articleReply(testsupport::pageWithScreenshots())});
        w->LB_KnowledgeBase()->selectRow(1);
        QTRY_VERIFY_WITH_TIMEOUT(!w->Progress_Bar()->isVisible() && !w->HTMLViewer_Ticket()->isLoading(),
                                 testsupport::kReplyWaitMs);
        QCOMPARE(w->HTMLViewer_Ticket()->toPlainText(), testsupport::notes(60));
    }

    // An article longer than the window takes shows its start and an ellipsis, and the bar goes. The ceiling is
    // lowered here to the four fields and 26 characters of Base64: six whole groups, "<p>Note 1</p><p>Ca", and two
    // characters of the next.
    void articlePastItsCeilingShowsItsStart()
    {
        Dlg_Tickets* w = openWithList();
        QVERIFY(w);
        QTRY_VERIFY(!w->Progress_Bar()->isVisible());
        network::config().sizeLimit = [](qint64 requested) {
            return requested == Dlg_Tickets::kArticleReplyBytes ? 8 + 26 : requested;
        };
        m_server->setRoute(kPath, ServerRoute{.body = articleReply("<p>Note 1</p><p>Caf\xc3\xa9</p>")});
        w->LB_KnowledgeBase()->selectRow(1);
        QTRY_VERIFY_WITH_TIMEOUT(!w->Progress_Bar()->isVisible() && !w->HTMLViewer_Ticket()->isLoading(),
                                 testsupport::kReplyWaitMs);
        QCOMPARE(w->HTMLViewer_Ticket()->toPlainText(), QStringLiteral(u"Note 1\nCa\n\u2026"));
    }

    // An error page chosen after an article shows an empty page under its title, never the article before it,
    // and the bar goes.
    void errorPageAfterAnArticleEmptiesTheViewer_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("404") << 404;
        QTest::newRow("500") << 500;
    }
    void errorPageAfterAnArticleEmptiesTheViewer()
    {
        QFETCH(int, status);
        Dlg_Tickets* w = openWithList();
        QVERIFY(w);
        QTRY_VERIFY(!w->Progress_Bar()->isVisible());
        m_server->setRoute(kPath, ServerRoute{.body = articleReply("<p>How to print</p>")});
        QTableView* list = w->LB_KnowledgeBase();
        list->selectRow(0);
        QTRY_COMPARE_WITH_TIMEOUT(w->HTMLViewer_Ticket()->toPlainText(), QStringLiteral("How to print"),
                                  smallArticleWaitMs(w));
        QTRY_VERIFY(!w->Progress_Bar()->isVisible());
        m_server->setRoute(kPath, ServerRoute{.status = status,
                                              .body = "<html>\n<head><title>Not Found</title></head>\n"
                                                      "<body>\t<h1>Not Found</h1>\t</body>\n</html>\n"});
        list->selectRow(1);
        QVERIFY(w->Progress_Bar()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!w->Progress_Bar()->isVisible() && !w->HTMLViewer_Ticket()->isLoading(),
                                 smallArticleWaitMs(w));
        QCOMPARE(articleRequests().size(), 2);
        QCOMPARE(w->HTMLViewer_Ticket()->toPlainText(), QString());
        QVERIFY(!titleBold(list, 1));
        QCOMPARE(m_beeps, 0);
    }

    // An article that does not come whole is a failed read, whatever its status: the viewer keeps its page and
    // the bar stays.
    void failedArticleReadKeepsPageAndBar_data() {
        QTest::addColumn<QString>("server");
        QTest::newRow("no server") << "closed";
        QTest::newRow("time limit") << "stall";
        QTest::newRow("404 cut short") << "cut short";
    }
    void failedArticleReadKeepsPageAndBar() {
        QFETCH(QString, server);
        Dlg_Tickets* w = openWithList();
        QVERIFY(w);
        QTRY_VERIFY(!w->Progress_Bar()->isVisible());
        w->HTMLViewer_Ticket()->showHtml(QStringLiteral("<p>before</p>"), QUrl());
        QTRY_VERIFY(!w->HTMLViewer_Ticket()->isLoading());
        if (server == QLatin1String("closed"))
            network::config().serverBase = testsupport::TestHttpsServer::closedPortBaseUrl();
        else if (server == QLatin1String("stall"))
            testsupport::shortenTimeLimit(kPath, 400);
        const bool cutShort = server == QLatin1String("cut short");
        m_server->setRoute(kPath, ServerRoute{.status = cutShort ? 404 : 200,
                                              .body = articleReply("<p>late</p>"),
                                              .stallAfterHeaders = server == QLatin1String("stall"),
                                              .closeAfterBodyBytes = cutShort ? 12 : -1});
        w->LB_KnowledgeBase()->selectRow(2);
        QVERIFY(w->findChild<network::Reply*>());
        QTRY_VERIFY_WITH_TIMEOUT(!w->findChild<network::Reply*>(), testsupport::kReplyWaitMs);
        QVERIFY(w->Progress_Bar()->isVisible());
        QCOMPARE(w->HTMLViewer_Ticket()->toPlainText(), QStringLiteral("before"));
        QVERIFY(!titleBold(w->LB_KnowledgeBase(), 2));
        QCOMPARE(m_beeps, 0);
    }

    void articleFetchesNothing()
    {
        Dlg_Tickets* w = openWithList();
        QVERIFY(w);
        const QString base = m_server->baseUrl().toString();
        const QByteArray html = "<p>pictures</p><img src=\"" + base.toUtf8() + "/remote.png\">"
                                "<img src=\"file:///etc/hostname\"><link rel=stylesheet href=\"" + base.toUtf8()
                                + "/style.css\"><img src=\"local.png\">";
        m_server->setRoute(kPath, ServerRoute{.body = articleReply(html)});
        w->LB_KnowledgeBase()->selectRow(0);
        QTRY_COMPARE_WITH_TIMEOUT(w->HTMLViewer_Ticket()->toPlainText().left(8), QStringLiteral("pictures"),
                                  smallArticleWaitMs(w));
        QTest::qWait(200);
        QCOMPARE(m_server->requestCount(QStringLiteral("/remote.png")), 0);
        QCOMPARE(m_server->requestCount(QStringLiteral("/style.css")), 0);
        QCOMPARE(m_server->requests().size(), 2); // the list and the article
    }

    void closedWindowDropsItsReplies()
    {
        m_server->setRoute(kPath, ServerRoute{.body = kList, .delayMs = 300});
        QPointer<Dlg_Tickets> w = Dlg_Tickets::ImplicitInstance();
        w->show();
        QTRY_COMPARE(m_server->requestCount(kPath), 1);
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w);
        // The reply's time comes and goes without a window to fill.
        QVERIFY(testsupport::waitPastServerDelay(*m_server, 300));
    }

    void cellsPainted()
    {
        Dlg_Tickets* w = openWithList();
        QVERIFY(w);
        QTableView* list = w->LB_KnowledgeBase();
        list->selectRow(2);
        QTRY_COMPARE(articleRequests().size(), 1);

        const QImage image = list->viewport()->grab().toImage();
        auto at = [&](int row, int column, int dx, int dy) {
            const QRect cell = list->visualRect(list->model()->index(row, column));
            return pixel(image, cell.left() + dx, cell.top() + dy);
        };
        // Backgrounds: even rows #F5F5F5, odd #FFFFFF, the selected one #2E8AF7, whatever the column.
        QCOMPARE(at(0, 2, 28, 1), QColor(0xF5, 0xF5, 0xF5));
        QCOMPARE(at(1, 2, 28, 1), QColor(0xFF, 0xFF, 0xFF));
        QCOMPARE(at(2, 0, 300, 1), QColor(0x2E, 0x8A, 0xF7));
        // Row 0 has the video icon, 16 high in a 20-high cell: drawn from y = 2, so its red disc (y 1 to 15
        // in the icon) covers the cell's middle left of its white triangle, but not y = 2.
        QCOMPARE(list->rowHeight(0), 20);
        QCOMPARE(at(0, 1, 3, 10), QColor(0xE0, 0x48, 0x3E));
        QCOMPARE(at(0, 1, 8, 2), QColor(0xF5, 0xF5, 0xF5));
        // Row 2's media kind 3 draws nothing.
        QCOMPARE(at(2, 1, 3, 10), QColor(0x2E, 0x8A, 0xF7));

        // Text: white on the selected row, black elsewhere; column 1 never shows text.
        QImage scratch(40, 20, QImage::Format_ARGB32);
        QPainter g(&scratch);
        QVERIFY(!w->LB_KnowledgeBase_PaintCellText(list, g, 2, 0, 0, 0));
        QCOMPARE(g.pen().color(), QColor(Qt::white));
        QVERIFY(!w->LB_KnowledgeBase_PaintCellText(list, g, 1, 2, 0, 0));
        QCOMPARE(g.pen().color(), QColor(Qt::black));
        QVERIFY(w->LB_KnowledgeBase_PaintCellText(list, g, 1, 1, 0, 0));
    }
};

VIMBREL_TEST_MAIN(TestKnowledgeBaseArticles)
#include "tst_knowledgebasearticles.moc"
