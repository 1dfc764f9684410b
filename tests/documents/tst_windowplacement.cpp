// Where a new document's window goes on fake screens: the remembered frame, kept on a screen and at least the
// minimum size, a size from the screen height when none was remembered, and 25 pixels further for every new
// window while others are open. Frames are the windows' real outer frames: the test platform decorates every
// window with frame margins, as a window manager does.

#include "documents/DocumentTestKit.h"
#include "support/FakeSeams.h"
#include "support/MessageBoxScript.h"
#include "support/TestMain.h"

#include <QTemporaryDir>

using namespace doctest;

namespace {

QList<seams::ScreenInfo> screenOfHeight(int availableHeight, int availableTop = 0)
{
    return {{QRect(0, 0, 1920, availableTop + availableHeight + 40),
             QRect(0, availableTop, 1920, availableHeight)}};
}

QRect remembered(const AppUnderTest& app)
{
    return QRect(int(app->Prefs_Window_Left), int(app->Prefs_Window_Top), int(app->Prefs_Window_Width),
                 int(app->Prefs_Window_Height));
}

void remember(AppUnderTest& app, const QRect& r)
{
    app->Prefs_Window_Left = r.x();
    app->Prefs_Window_Top = r.y();
    app->Prefs_Window_Width = r.width();
    app->Prefs_Window_Height = r.height();
}

// The decorations of a shown window: the frame that the platform puts around its content.
QMargins decorations(const QWidget* w)
{
    const QRect outer = w->frameGeometry();
    const QRect inner = w->geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

// A width or height of 0 stands for the window's minimum size.
QRect withMinimum(QRect r, const QWidget* w)
{
    if (r.width() == 0)
        r.setWidth(w->minimumWidth());
    if (r.height() == 0)
        r.setHeight(w->minimumHeight());
    return r;
}

// The frame a window shows for a remembered frame: its content cannot be smaller than the window's minimum,
// so a frame of the minimum size gets the decorations around that.
QRect shownFrame(const QRect& r, const QWidget* w)
{
    return QRect(r.topLeft(), r.size().expandedTo(w->minimumSize().grownBy(decorations(w))));
}

} // namespace

class tst_WindowPlacement : public QObject {
    Q_OBJECT
private slots:
    void init() { testsupport::resetFixture(); }

    void firstRun_data();
    void firstRun();
    void rememberedFrame_data();
    void rememberedFrame();
    void closingAndReopeningKeepsTheFrame();
    void cascade();
    void documentTitleBarOnScreen();
    void failedOpenLeavesTheCascadeAlone_data();
    void failedOpenLeavesTheCascadeAlone();
};

void tst_WindowPlacement::firstRun_data()
{
    QTest::addColumn<int>("availableHeight");
    QTest::addColumn<QSize>("size"); // 0: the window's minimum
    QTest::newRow("1040") << 1040 << QSize(700, 867);
    QTest::newRow("1400") << 1400 << QSize(700, 875);
    QTest::newRow("1499") << 1499 << QSize(700, 937);
    QTest::newRow("1500") << 1500 << QSize(700, 833);
    QTest::newRow("2160") << 2160 << QSize(700, 1200);
    QTest::newRow("1200") << 1200 << QSize(700, 857);
    QTest::newRow("850") << 850 << QSize(700, 708);
    QTest::newRow("768") << 768 << QSize(700, 760);
    QTest::newRow("599: the minimum") << 599 << QSize(0, 0);
}

void tst_WindowPlacement::firstRun()
{
    QFETCH(int, availableHeight);
    QFETCH(QSize, size);
    testsupport::FakeScreens screens(screenOfHeight(availableHeight));
    AppUnderTest app;
    testsupport::MessageBoxScript box;
    remember(app, QRect());

    Dlg_Loan* w = app.newDocument();
    QVERIFY(w->isVisible());
    QVERIFY2(!decorations(w).isNull(), "the test platform decorates windows");
    const QRect expected = withMinimum(QRect(QPoint(0, 0), size), w);
    QCOMPARE(w->frameGeometry(), shownFrame(expected, w));
    QCOMPARE(remembered(app), expected);
}

void tst_WindowPlacement::rememberedFrame_data()
{
    QTest::addColumn<int>("availableTop");
    QTest::addColumn<QRect>("remembered");
    // A null rectangle: the frame a new window has, at the top left of the usable area; a width or height of 0:
    // the window's minimum.
    QTest::addColumn<QRect>("expected");
    QTest::newRow("on the screen") << 0 << QRect(100, 120, 800, 600) << QRect(100, 120, 800, 600);
    QTest::newRow("short but usable: raised to the minimum")
        << 0 << QRect(100, 120, 800, 450) << QRect(100, 120, 800, 0);
    QTest::newRow("height 399: from the screen") << 0 << QRect(100, 120, 800, 399) << QRect(100, 120, 700, 867);
    QTest::newRow("width 539: from the screen") << 0 << QRect(100, 120, 539, 600) << QRect(100, 120, 700, 867);
    QTest::newRow("taller than the screen: the minimum")
        << 0 << QRect(100, 120, 800, 1100) << QRect(100, 120, 800, 0);
    QTest::newRow("wider than the screen: the minimum")
        << 0 << QRect(100, 120, 2000, 600) << QRect(100, 120, 0, 600);
    QTest::newRow("above the usable area: pulled down")
        << 0 << QRect(100, -50, 800, 600) << QRect(100, 0, 800, 600);
    QTest::newRow("off every screen: where a new window goes") << 0 << QRect(5000, 5000, 800, 600) << QRect();
    // A title bar that cannot be taken hold of moves the window onto the screen, as far as it fits.
    QTest::newRow("title bar at the right edge: moved in")
        << 0 << QRect(1900, 120, 800, 600) << QRect(1120, 120, 800, 600);
    QTest::newRow("title bar at the bottom edge: moved up")
        << 0 << QRect(100, 1039, 800, 600) << QRect(100, 440, 800, 600);
    QTest::newRow("enough of the title bar shows: left alone")
        << 0 << QRect(1880, 120, 800, 600) << QRect(1880, 120, 800, 600);
    QTest::newRow("a new window's place under a panel: moved below it")
        << 30 << QRect(5000, 5000, 800, 600) << QRect(0, 30, -1, -1);
}

void tst_WindowPlacement::rememberedFrame()
{
    QFETCH(int, availableTop);
    QFETCH(QRect, remembered);
    QFETCH(QRect, expected);
    testsupport::FakeScreens screens(screenOfHeight(1040, availableTop));
    AppUnderTest app;
    testsupport::MessageBoxScript box;
    // The frame a loan window is built with, decorated.
    const QSize builtFrame = [] {
        Dlg_Loan probe;
        probe.show();
        return probe.frameGeometry().size();
    }();
    remember(app, remembered);

    Dlg_Loan* w = app.newDocument();
    if (expected.isNull())
        expected = QRect(QPoint(0, 0), builtFrame);
    else if (expected.width() < 0)
        expected.setSize(builtFrame);
    expected = withMinimum(expected, w);
    QCOMPARE(w->frameGeometry(), shownFrame(expected, w));
    QCOMPARE(::remembered(app), expected);
}

void tst_WindowPlacement::closingAndReopeningKeepsTheFrame()
{
    // The frame a window closes with is the frame the next one opens with, cycle after cycle.
    testsupport::FakeScreens screens(screenOfHeight(1040));
    AppUnderTest app;
    testsupport::MessageBoxScript box;
    remember(app, QRect(100, 120, 800, 600));
    for (int cycle = 1; cycle <= 3; ++cycle) {
        Dlg_Loan* w = app.newDocument();
        QVERIFY(!decorations(w).isNull());
        QCOMPARE(w->frameGeometry(), QRect(100, 120, 800, 600));
        QVERIFY(w->close());
        flushDeletes();
        QCOMPARE(remembered(app), QRect(100, 120, 800, 600));
    }
    const QByteArray stored = readFile(preferencesFile());
    QVERIFY(stored.contains("\\WindowWidth=\t800"));
    QVERIFY(stored.contains("\\WindowHeight=\t600"));
}

void tst_WindowPlacement::cascade()
{
    testsupport::FakeScreens screens(screenOfHeight(1040, 30));
    AppUnderTest app;
    testsupport::MessageBoxScript box;
    QTemporaryDir dir;
    remember(app, QRect(200, 100, 800, 600));

    // The first window after start-up goes exactly where the last one was.
    Dlg_Loan* first = app.newDocument();
    QCOMPARE(first->frameGeometry(), QRect(200, 100, 800, 600));
    Dlg_Loan* second = app.newDocument();
    QCOMPARE(second->frameGeometry(), QRect(225, 125, 800, 600));
    // A document's window goes where its document says and leaves the next new window's place alone.
    const QString path = dir.filePath(QStringLiteral("Elsewhere.vimb"));
    QVERIFY(writeFile(path, documentLines({"FileVersion\t2", "WindowWidth\t700", "WindowHeight\t600",
                                           "WindowLeft\t900", "WindowTop\t500"})));
    QVERIFY(app.open(path));
    QCOMPARE(remembered(app), QRect(225, 125, 800, 600));
    Dlg_Loan* third = app.newDocument();
    QCOMPARE(third->frameGeometry(), QRect(250, 150, 800, 600));

    // With only one window open there is nothing to step away from.
    for (Dlg_Loan* w : {first, second, third})
        QVERIFY(w->close());
    for (Dlg_Loan* w : loanWindows())
        if (w->LoanFile == path)
            QVERIFY(w->close());
    flushDeletes();
    remember(app, QRect(200, 100, 800, 600));
    Dlg_Loan* alone = app.newDocument();
    QCOMPARE(alone->frameGeometry(), QRect(200, 100, 800, 600));

    // Stepping past the right edge leaves too little of the title bar: the window comes back onto the screen.
    remember(app, QRect(1880, 100, 800, 600));
    Dlg_Loan* atTheEdge = app.newDocument();
    QCOMPARE(atTheEdge->frameGeometry(), QRect(1120, 125, 800, 600));
}

void tst_WindowPlacement::documentTitleBarOnScreen()
{
    // A document keeps its window's content place; one whose title bar would stand above the screen's usable
    // area comes down just far enough to show it.
    testsupport::FakeScreens screens(screenOfHeight(1040, 30));
    AppUnderTest app;
    testsupport::MessageBoxScript box;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("High.vimb"));
    QVERIFY(writeFile(path, documentLines({"FileVersion\t2", "WindowWidth\t700", "WindowHeight\t600",
                                           "WindowLeft\t300", "WindowTop\t10"})));
    Dlg_Loan* w = app.open(path);
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCOMPARE(w->frameGeometry().top(), 30);
    QCOMPARE(w->geometry().left(), 300);
    QCOMPARE(w->geometry().size(), QSize(700, 600));
}

void tst_WindowPlacement::failedOpenLeavesTheCascadeAlone_data()
{
    QTest::addColumn<bool>("windowBefore");
    QTest::addColumn<bool>("fileThere");
    QTest::newRow("first window, file gone") << false << false;
    QTest::newRow("beside a new window, no loan document") << true << true;
}

// A document that cannot be read is still a document's window: it is not placed as a new window is, the
// remembered frame stays, and the next new window steps on from that frame.
void tst_WindowPlacement::failedOpenLeavesTheCascadeAlone()
{
    QFETCH(bool, windowBefore);
    QFETCH(bool, fileThere);
    testsupport::FakeScreens screens(screenOfHeight(1040, 30));
    AppUnderTest app;
    testsupport::MessageBoxScript box;
    box.answer(1); // the alert of the failed open
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Broken.vimb"));
    if (fileThere)
        QVERIFY(writeFile(path, "no key of a loan document\n"));
    remember(app, QRect(200, 100, 800, 600));

    if (windowBefore)
        QCOMPARE(app.newDocument()->frameGeometry(), QRect(200, 100, 800, 600));
    Dlg_Loan* w = app.open(path);
    QVERIFY(w);
    QCOMPARE(box.requests().size(), 1);
    QVERIFY(w->LoanFile.isEmpty());
    QVERIFY(w->isVisible());
    QVERIFY(w->frameGeometry() != QRect(200, 100, 800, 600));
    QVERIFY(w->frameGeometry() != QRect(225, 125, 800, 600));
    QCOMPARE(remembered(app), QRect(200, 100, 800, 600));
    QCOMPARE(app.newDocument()->frameGeometry(), QRect(225, 125, 800, 600));
}

VIMBREL_TEST_MAIN(tst_WindowPlacement)
#include "tst_windowplacement.moc"
