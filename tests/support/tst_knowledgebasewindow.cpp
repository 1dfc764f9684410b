// The knowledge-base window's build and geometry: its designed layout, the divider dragged and pushed by the
// window's bottom edge, the Contact button on activation, and the frame and divider stored on closing and
// restored on opening (frame, not content; sizes raised to the minimum; places off every screen; a divider
// that does not fit the window).

#include "support/TestMain.h"

#include "app/Main.h"
#include "app/DialogLayout.h"
#include "ui/PageView.h"
#include "loan/LoanWindowStandins.h"
#include "support/Dlg_NewTicket.h"
#include "support/Dlg_Tickets.h"
#include "support/ModalAnswer.h"
#include "support/FakeSeams.h"
#include "support/PagePanel.h"
#include "support/WindowSplitter.h"

#include <QFile>
#include <QHeaderView>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

namespace {

const QList<seams::ScreenInfo> kScreen{{QRect(0, 0, 1280, 900), QRect(0, 25, 1280, 875)}};

bool showActive(QWidget* w)
{
    w->show();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

// The frame of a control in the window's content coordinates.
QRect frameIn(const QWidget* window, const QWidget* control)
{
    return QRect(control->mapTo(window, QPoint(0, 0)), control->size());
}

// The tops and heights that the layout rule gives: list height, viewer top, viewer height.
struct Around {
    int listHeight;
    int viewerTop;
    int viewerHeight;
};

Around around(const Dlg_Tickets* w)
{
    const QRect viewer = frameIn(w, w->HTMLViewer_Ticket());
    return {w->LB_KnowledgeBase()->height(), viewer.top(), viewer.height()};
}

void dragSplitter(Dlg_Tickets* w, int toTop)
{
    WindowSplitter* bar = w->Window_Splitter();
    const QPoint grip(300, 8);
    QTest::mousePress(bar, Qt::LeftButton, {}, grip);
    const QPoint target = bar->mapFrom(w, QPoint(300, toTop + 8));
    QTest::mouseMove(bar, target);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, bar->mapFrom(w, QPoint(300, bar->y() + 8)));
}

void closeAll()
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows)
        w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestKnowledgeBaseWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<Main> m_app;
    std::unique_ptr<QTemporaryDir> m_folder;

    void setSaved(qint64 left, qint64 top, qint64 width, qint64 height, qint64 splitter)
    {
        m_app->Prefs_KnowledgeBaseWindow_Left = left;
        m_app->Prefs_KnowledgeBaseWindow_Top = top;
        m_app->Prefs_KnowledgeBaseWindow_Width = width;
        m_app->Prefs_KnowledgeBaseWindow_Height = height;
        m_app->Prefs_KnowledgeBaseWindow_Splitter_Top = splitter;
    }
    QRect saved() const
    {
        return QRect(int(m_app->Prefs_KnowledgeBaseWindow_Left), int(m_app->Prefs_KnowledgeBaseWindow_Top),
                     int(m_app->Prefs_KnowledgeBaseWindow_Width), int(m_app->Prefs_KnowledgeBaseWindow_Height));
    }

    // The knowledge-base lines of the preferences file, in file order.
    QStringList storedLines() const
    {
        QFile file(m_app->Folder_Prefs + QStringLiteral("/Preferences.ini"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines;
        for (const QString& line : QString::fromUtf8(file.readAll()).split(QRegularExpression("\r?\n")))
            if (line.startsWith(QLatin1String("\\KnowledgeBaseWindow_")))
                lines << line;
        return lines;
    }

private slots:
    void init()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        m_app.reset(App_Bootstrap());
        m_app->Folder_Prefs = m_folder->path();
    }
    void cleanup()
    {
        closeAll();
        m_app.reset();
    }

    void builtFromItsLayout()
    {
        testsupport::FakeScreens screens(kScreen);
        QPointer<Dlg_Tickets> w = Dlg_Tickets::ImplicitInstance();
        QCOMPARE(Dlg_Tickets::ImplicitInstance(), w.data());
        QCOMPARE(w->windowTitle(), QStringLiteral("Help"));
        QCOMPARE(w->size(), QSize(600, 600));
        QCOMPARE(w->minimumSize(), QSize(600, 600));
        QCOMPARE(frameIn(w, w->PagePanel1()), QRect(0, 0, 600, 615));
        QCOMPARE(frameIn(w, w->Progress_Bar()), QRect(20, 0, 560, 20));
        QCOMPARE(frameIn(w, w->LB_KnowledgeBase()), QRect(20, 20, 560, 250));
        QCOMPARE(frameIn(w, w->Window_Splitter()), QRect(0, 272, 600, 17));
        QCOMPARE(frameIn(w, w->HTMLViewer_Ticket()), QRect(20, 292, 560, 251));
        QCOMPARE(frameIn(w, w->PB_Contact()), QRect(453, 560, 127, 20));
        QCOMPARE(w->PB_Contact()->text(), QStringLiteral("Contact Support"));
        QVERIFY(w->PB_Contact()->isDefault());
        QCOMPARE(w->Window_Splitter()->MinBeforeArea, 250);
        QCOMPARE(w->Window_Splitter()->MinAfterArea, 250);
        QVERIFY(w->Progress_Bar()->isVisibleTo(w));
        QVERIFY(!w->HTMLViewer_Spare()->isVisibleTo(w));
        QTableView* list = w->LB_KnowledgeBase();
        QCOMPARE(list->model()->columnCount(), 3);
        QCOMPARE(list->model()->rowCount(), 0);
        QVERIFY(!list->horizontalHeader()->isVisible());

        QVERIFY(showActive(w));
        QCOMPARE(list->columnWidth(1), 30);
        QCOMPARE(list->columnWidth(2), 30);
        QCOMPARE(list->columnWidth(0), list->viewport()->width() - 60);
        // Active: the button is as wide as its caption plus 40 and keeps 20 pixels to the right edge.
        const QFont font = w->PB_Contact()->font();
        const int width = int(Interface_GetTextWidth(QStringLiteral("Contact Support"), font.family(),
                                                     qint64(font.pointSizeF()), false)) + 40;
        QCOMPARE(frameIn(w, w->PB_Contact()), QRect(600 - width - 20, 560, width, 20));

        // Closed, the window is gone and the next use builds a new one.
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w);
        QVERIFY(Dlg_Tickets::ImplicitInstance() != nullptr);
    }

    void dividerDragged_data()
    {
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("listHeight");
        QTest::addColumn<int>("viewerTop");
        QTest::addColumn<int>("viewerHeight");
        QTest::newRow("down") << 300 << 300 << 278 << 320 << 223;
        QTest::newRow("up") << 260 << 260 << 238 << 280 << 263;
        QTest::newRow("above the room kept before it") << 100 << 250 << 228 << 270 << 273;
        QTest::newRow("below the room kept after it") << 500 << 350 << 328 << 370 << 173;
    }
    void dividerDragged()
    {
        QFETCH(int, to);
        QFETCH(int, top);
        QFETCH(int, listHeight);
        QFETCH(int, viewerTop);
        QFETCH(int, viewerHeight);
        testsupport::FakeScreens screens(kScreen);
        Dlg_Tickets* w = Dlg_Tickets::ImplicitInstance();
        QVERIFY(showActive(w));
        dragSplitter(w, to);
        QCOMPARE(frameIn(w, w->Window_Splitter()).top(), top);
        const Around a = around(w);
        QCOMPARE(a.listHeight, listHeight);
        QCOMPARE(a.viewerTop, viewerTop);
        QCOMPARE(a.viewerHeight, viewerHeight);
    }

    void resizePushesTheDivider()
    {
        testsupport::FakeScreens screens(kScreen);
        Dlg_Tickets* w = Dlg_Tickets::ImplicitInstance();
        QVERIFY(showActive(w));
        w->resize(700, 800);
        dragSplitter(w, 500);
        QCOMPARE(w->Window_Splitter()->y(), 500);

        // Growing: divider and list stay, the viewer grows, the button follows the bottom-right corner.
        const int buttonWidth = w->PB_Contact()->width();
        w->resize(800, 900);
        QCOMPARE(w->Window_Splitter()->y(), 500);
        QCOMPARE(w->Window_Splitter()->width(), 800);
        QCOMPARE(frameIn(w, w->LB_KnowledgeBase()), QRect(20, 20, 760, 478));
        QCOMPARE(frameIn(w, w->HTMLViewer_Ticket()), QRect(20, 520, 760, 323));
        QCOMPARE(frameIn(w, w->PB_Contact()), QRect(800 - 20 - buttonWidth, 860, buttonWidth, 20));

        // Shrinking until the divider is 250 above the bottom edge: from then on it rises with the edge and
        // the viewer keeps 173.
        w->resize(800, 750);
        QCOMPARE(w->Window_Splitter()->y(), 500);
        QCOMPARE(around(w).viewerHeight, 173);
        w->resize(800, 700);
        QCOMPARE(w->Window_Splitter()->y(), 450);
        const Around a = around(w);
        QCOMPARE(a.listHeight, 428);
        QCOMPARE(a.viewerTop, 470);
        QCOMPARE(a.viewerHeight, 173);
        w->resize(800, 600);
        QCOMPARE(w->Window_Splitter()->y(), 350);
        QCOMPARE(around(w).viewerHeight, 173);
    }

    void closingStoresTheFrame()
    {
        testsupport::FakeScreens screens(kScreen);
        QWidget loanWindow;
        QVERIFY(showActive(&loanWindow));
        Dlg_Tickets* w = Dlg_Tickets::ImplicitInstance();
        QVERIFY(showActive(w));
        w->move(130, 90);
        w->resize(640, 700);
        dragSplitter(w, 300);
        QTRY_COMPARE(w->pos(), QPoint(130, 90));
        const QRect frame = w->frameGeometry();
        // The frame is stored, not the content: the two differ by the title bar and borders.
        QVERIFY(frame.size() != w->size());
        QPointer<Dlg_Tickets> closed(w);
        w->close();
        QCOMPARE(saved(), frame);
        QCOMPARE(m_app->Prefs_KnowledgeBaseWindow_Splitter_Top, qint64(300));
        const QStringList expected{
            QStringLiteral("\\KnowledgeBaseWindow_Top=\t%1").arg(frame.top()),
            QStringLiteral("\\KnowledgeBaseWindow_Left=\t%1").arg(frame.left()),
            QStringLiteral("\\KnowledgeBaseWindow_Width=\t%1").arg(frame.width()),
            QStringLiteral("\\KnowledgeBaseWindow_Height=\t%1").arg(frame.height()),
            QStringLiteral("\\KnowledgeBaseWindow_Splitter_Top=\t300"),
        };
        QCOMPARE(storedLines(), expected);

        // Opened again, the window has the frame and divider it was closed with. The closed window is gone
        // first: its address says nothing once it is deleted, as a new window may be given the same memory.
        QTRY_VERIFY(closed.isNull());
        Dlg_Tickets* again = Dlg_Tickets::ImplicitInstance();
        QVERIFY(showActive(again));
        QTRY_COMPARE(again->frameGeometry(), frame);
        QCOMPARE(again->size(), QSize(640, 700));
        QCOMPARE(again->Window_Splitter()->y(), 300);
        QCOMPARE(around(again).viewerHeight, 700 - 320 - 57);
    }

    void restore_data()
    {
        QTest::addColumn<QList<seams::ScreenInfo>>("screens");
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<qint64>("splitter");
        QTest::addColumn<QRect>("restored"); // the frame asked of the window and kept in memory
        QTest::addColumn<int>("splitterTop");
        const QList<seams::ScreenInfo> two{{QRect(0, 0, 1280, 900), QRect(0, 25, 1280, 875)},
                                           {QRect(1280, 0, 1024, 768), QRect(1280, 0, 1024, 768)}};
        const QList<seams::ScreenInfo> small{{QRect(0, 0, 800, 500), QRect(0, 0, 800, 500)}};
        QTest::newRow("first launch") << kScreen << QRect(0, 0, 0, 0) << qint64(0) << QRect(0, 25, 600, 600)
                                      << 272;
        QTest::newRow("stored place") << kScreen << QRect(40, 60, 700, 800) << qint64(420)
                                      << QRect(40, 60, 700, 800) << 420;
        QTest::newRow("sizes raised to the minimum")
            << kScreen << QRect(40, 60, 400, 300) << qint64(0) << QRect(40, 60, 600, 600) << 272;
        QTest::newRow("each size on its own") << kScreen << QRect(40, 60, 700, 300) << qint64(0)
                                              << QRect(40, 60, 700, 600) << 272;
        QTest::newRow("second screen") << two << QRect(1400, 100, 900, 700) << qint64(0)
                                       << QRect(1400, 100, 900, 700) << 272;
        QTest::newRow("left of the main screen")
            << kScreen << QRect(-300, 100, 700, 650) << qint64(0) << QRect(0, 100, 700, 650) << 272;
        QTest::newRow("above the main screen")
            << kScreen << QRect(30, 0, 700, 650) << qint64(0) << QRect(30, 25, 700, 650) << 272;
        QTest::newRow("screen lower than the minimum")
            << small << QRect(10, 10, 700, 800) << qint64(0) << QRect(10, 10, 700, 600) << 272;
        // A stored divider is placed as stored, minimum areas or not; only one that would leave the viewer
        // less than no height (below 600 - 77 = 523) is placed where a resize would push it.
        QTest::newRow("divider above the list")
            << kScreen << QRect(40, 60, 600, 600) << qint64(30) << QRect(40, 60, 600, 600) << 30;
        QTest::newRow("divider of a taller window")
            << kScreen << QRect(40, 60, 600, 400) << qint64(500) << QRect(40, 60, 600, 600) << 500;
        QTest::newRow("divider leaving the viewer no height")
            << kScreen << QRect(40, 60, 600, 600) << qint64(523) << QRect(40, 60, 600, 600) << 523;
        QTest::newRow("divider one below that")
            << kScreen << QRect(40, 60, 600, 600) << qint64(524) << QRect(40, 60, 600, 600) << 350;
        QTest::newRow("divider beyond the window")
            << kScreen << QRect(40, 60, 600, 600) << qint64(2000) << QRect(40, 60, 600, 600) << 350;
    }
    void restore()
    {
        QFETCH(QList<seams::ScreenInfo>, screens);
        QFETCH(QRect, stored);
        QFETCH(qint64, splitter);
        QFETCH(QRect, restored);
        QFETCH(int, splitterTop);
        testsupport::FakeScreens fake(screens);
        // The loan window whose Help button opens the knowledge base; its frame is what the stored frame
        // adds to the content before the new window has one of its own.
        QWidget loanWindow;
        loanWindow.resize(300, 300);
        QVERIFY(showActive(&loanWindow));
        const QSize extra = loanWindow.frameGeometry().size() - loanWindow.size();
        QVERIFY(!extra.isEmpty());
        const QSize content = (restored.size() - extra).expandedTo(QSize(600, 600));

        setSaved(stored.left(), stored.top(), stored.width(), stored.height(), splitter);
        Dlg_Tickets* w = Dlg_Tickets::ImplicitInstance();
        QCOMPARE(saved(), restored);
        QCOMPARE(w->size(), content);
        const auto verifyLayout = [&] {
            QCOMPARE(w->Window_Splitter()->y(), splitterTop);
            const Around a = around(w);
            QCOMPARE(a.listHeight, splitterTop - 22);
            QCOMPARE(a.viewerTop, splitterTop + 20);
            QCOMPARE(a.viewerHeight, content.height() - splitterTop - 20 - 57);
        };
        verifyLayout();
        // Shown, the frame lies where it was stored and nothing moves inside.
        QVERIFY(showActive(w));
        QTRY_COMPARE(w->frameGeometry().topLeft(), restored.topLeft());
        QCOMPARE(w->size(), content);
        verifyLayout();
        // The next resize pushes a divider below the lower minimum area up to it.
        w->resize(w->width() + 10, content.height());
        QCOMPARE(w->Window_Splitter()->y(), std::min(splitterTop, content.height() - 250));
    }

    void placeOnNoScreenKeepsTheLayout_data()
    {
        QTest::addColumn<qint64>("left");
        QTest::addColumn<qint64>("top");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("splitter");
        QTest::addColumn<int>("splitterTop");
        QTest::newRow("right of every screen") << qint64(5000) << qint64(100) << qint64(700) << qint64(0) << 272;
        QTest::newRow("below every screen") << qint64(100) << qint64(5000) << qint64(700) << qint64(0) << 272;
        QTest::newRow("beyond what a window takes") << qint64(5000000000) << qint64(-5000000000)
                                                     << qint64(9000000000) << qint64(0) << 272;
        // The divider of the 700-high window lies below the 600-high layout's kept room (600 - 250 = 350):
        // placed as stored, with the list and the viewer around it (list 500 - 22, viewer from 500 + 20).
        QTest::newRow("divider below the kept room")
            << qint64(5000) << qint64(100) << qint64(700) << qint64(500) << 500;
        QTest::newRow("divider within the kept room")
            << qint64(5000) << qint64(100) << qint64(700) << qint64(300) << 300;
    }
    void placeOnNoScreenKeepsTheLayout()
    {
        QFETCH(qint64, left);
        QFETCH(qint64, top);
        QFETCH(qint64, size);
        QFETCH(qint64, splitter);
        QFETCH(int, splitterTop);
        testsupport::FakeScreens fake(kScreen);
        setSaved(left, top, size, size, splitter);
        QPointer<Dlg_Tickets> w = Dlg_Tickets::ImplicitInstance();
        QCOMPARE(w->size(), QSize(600, 600));
        QCOMPARE(m_app->Prefs_KnowledgeBaseWindow_Left, left);
        QCOMPARE(m_app->Prefs_KnowledgeBaseWindow_Top, top);
        QCOMPARE(m_app->Prefs_KnowledgeBaseWindow_Width, size);
        QCOMPARE(m_app->Prefs_KnowledgeBaseWindow_Height, size);
        const auto verifyLayout = [&] {
            QCOMPARE(w->Window_Splitter()->y(), splitterTop);
            const Around a = around(w);
            QCOMPARE(a.listHeight, splitterTop - 22);
            QCOMPARE(a.viewerTop, splitterTop + 20);
            QCOMPARE(a.viewerHeight, 600 - splitterTop - 20 - 57);
        };
        verifyLayout();
        // Shown without a resize, the divider stays, and closing stores it where it stands.
        QVERIFY(showActive(w));
        QCOMPARE(w->size(), QSize(600, 600));
        verifyLayout();
        w->close();
        QCOMPARE(m_app->Prefs_KnowledgeBaseWindow_Splitter_Top, qint64(splitterTop));

        // The next resize pushes a divider below the kept room up to it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w);
        setSaved(left, top, size, size, splitter);
        w = Dlg_Tickets::ImplicitInstance();
        QVERIFY(showActive(w));
        w->resize(610, 600);
        QCOMPARE(w->Window_Splitter()->y(), std::min(splitterTop, 350));
    }

    void helpButtonOpensIt()
    {
        testsupport::FakeScreens fake(kScreen);
        QWidget loanWindow;
        loanWindow.setGeometry(100, 100, 800, 700);
        QVERIFY(showActive(&loanWindow));
        // Nothing stored: centred over the loan window.
        loanwindow::knowledgeBaseWindow()(&loanWindow);
        Dlg_Tickets* w = Dlg_Tickets::ImplicitInstance();
        QVERIFY(w->isVisible());
        QCOMPARE(w->geometry(), QRect(100 + 400 - 300, 100 + 350 - 300, 600, 600));
        // Open already: the same window, no second list request.
        loanwindow::knowledgeBaseWindow()(nullptr);
        QCOMPARE(Dlg_Tickets::ImplicitInstance(), w);
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // Stored: shown where the restore put it.
        setSaved(60, 80, 700, 650, 0);
        loanwindow::knowledgeBaseWindow()(nullptr);
        w = Dlg_Tickets::ImplicitInstance();
        QVERIFY(w->isVisible());
        QTRY_COMPARE(w->frameGeometry().topLeft(), QPoint(60, 80));
    }

    // The Help button brings a minimised window back from the task bar, by either road it takes.
    void helpButtonBringsBackAMinimisedWindow_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::newRow("centred over the loan window") << false;
        QTest::newRow("where it was stored") << true;
    }
    void helpButtonBringsBackAMinimisedWindow()
    {
        QFETCH(bool, stored);
        testsupport::FakeScreens fake(kScreen);
        QWidget loanWindow;
        loanWindow.setGeometry(100, 100, 800, 700);
        QVERIFY(showActive(&loanWindow));
        if (stored)
            setSaved(60, 80, 700, 650, 0);
        loanwindow::knowledgeBaseWindow()(stored ? nullptr : &loanWindow);
        QPointer<Dlg_Tickets> w = Dlg_Tickets::ImplicitInstance();
        w->showMinimized();
        QVERIFY(w->isMinimized());
        loanwindow::knowledgeBaseWindow()(stored ? nullptr : &loanWindow);
        QCOMPARE(Dlg_Tickets::ImplicitInstance(), w.data());
        QVERIFY(!w->isMinimized());
        QVERIFY(w->isVisible());
    }

    void contactOpensTheTicketOverTheWindow()
    {
        testsupport::FakeScreens fake(kScreen);
        Dlg_Tickets* w = Dlg_Tickets::ImplicitInstance();
        QVERIFY(showActive(w));
        testsupport::AllowModal allow;
        bool shown = false;
        testsupport::answerModal<Dlg_NewTicket>([&](Dlg_NewTicket* ticket) {
            shown = true;
            QCOMPARE(ticket->parentWidget(), w);
            ticket->PB_Cancel()->click();
        });
        // Return presses the window's default button from the list, which does not take the key.
        w->LB_KnowledgeBase()->setFocus();
        QTest::keyClick(w->LB_KnowledgeBase(), Qt::Key_Return);
        QVERIFY(shown);
        QVERIFY(w->isVisible());
        // Escape in the knowledge base closes nothing.
        QTest::keyClick(w->LB_KnowledgeBase(), Qt::Key_Escape);
        QVERIFY(w->isVisible());
    }
};

VIMBREL_TEST_MAIN(TestKnowledgeBaseWindow)
#include "tst_knowledgebasewindow.moc"
