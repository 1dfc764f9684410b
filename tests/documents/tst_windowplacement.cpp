// Where a new document's window goes on fake screens: the remembered frame, kept on a screen and at least the
// minimum size, a size from the screen height when none was remembered, and 25 pixels further for every new
// window while others are open.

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

QRect frameOf(const QWidget* w)
{
    return QRect(w->pos(), w->size());
}

// A width or height of 0 stands for the window's minimum.
QRect withMinimum(QRect r, const QWidget* w)
{
    if (r.width() == 0)
        r.setWidth(w->minimumWidth());
    if (r.height() == 0)
        r.setHeight(w->minimumHeight());
    return r;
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
    void cascade();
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
    const QRect expected = withMinimum(QRect(QPoint(0, 0), size), w);
    QCOMPARE(frameOf(w), expected);
    QCOMPARE(remembered(app), expected);
    QVERIFY(w->isVisible());
}

void tst_WindowPlacement::rememberedFrame_data()
{
    QTest::addColumn<QRect>("remembered");
    // A null rectangle: the frame a new window has; a width or height of 0: the window's minimum.
    QTest::addColumn<QRect>("expected");
    QTest::newRow("on the screen") << QRect(100, 120, 800, 600) << QRect(100, 120, 800, 600);
    QTest::newRow("short but usable: raised to the minimum")
        << QRect(100, 120, 800, 450) << QRect(100, 120, 800, 0);
    QTest::newRow("height 399: from the screen") << QRect(100, 120, 800, 399) << QRect(100, 120, 700, 867);
    QTest::newRow("width 539: from the screen") << QRect(100, 120, 539, 600) << QRect(100, 120, 700, 867);
    QTest::newRow("taller than the screen: the minimum")
        << QRect(100, 120, 800, 1100) << QRect(100, 120, 800, 0);
    QTest::newRow("wider than the screen: the minimum")
        << QRect(100, 120, 2000, 600) << QRect(100, 120, 0, 600);
    QTest::newRow("above the usable area: pulled down")
        << QRect(100, -50, 800, 600) << QRect(100, 0, 800, 600);
    QTest::newRow("off every screen: where a new window goes") << QRect(5000, 5000, 800, 600) << QRect();
}

void tst_WindowPlacement::rememberedFrame()
{
    QFETCH(QRect, remembered);
    QFETCH(QRect, expected);
    testsupport::FakeScreens screens(screenOfHeight(1040));
    AppUnderTest app;
    testsupport::MessageBoxScript box;
    if (expected.isNull()) {
        Dlg_Loan probe;
        expected = probe.frameGeometry();
    }
    remember(app, remembered);

    Dlg_Loan* w = app.newDocument();
    expected = withMinimum(expected, w);
    QCOMPARE(frameOf(w), expected);
    QCOMPARE(::remembered(app), expected);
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
    QCOMPARE(frameOf(first), QRect(200, 100, 800, 600));
    Dlg_Loan* second = app.newDocument();
    QCOMPARE(frameOf(second), QRect(225, 125, 800, 600));
    // A document's window goes where its document says and leaves the next new window's place alone.
    const QString path = dir.filePath(QStringLiteral("Elsewhere.vimb"));
    QVERIFY(writeFile(path, documentLines({"FileVersion\t2", "WindowWidth\t700", "WindowHeight\t600",
                                           "WindowLeft\t900", "WindowTop\t500"})));
    QVERIFY(app.open(path));
    QCOMPARE(remembered(app), QRect(225, 125, 800, 600));
    Dlg_Loan* third = app.newDocument();
    QCOMPARE(frameOf(third), QRect(250, 150, 800, 600));

    // With only one window open there is nothing to step away from.
    for (Dlg_Loan* w : {first, second, third})
        QVERIFY(w->close());
    for (Dlg_Loan* w : loanWindows())
        if (w->LoanFile == path)
            QVERIFY(w->close());
    flushDeletes();
    remember(app, QRect(200, 100, 800, 600));
    Dlg_Loan* alone = app.newDocument();
    QCOMPARE(frameOf(alone), QRect(200, 100, 800, 600));
}

VIMBREL_TEST_MAIN(tst_WindowPlacement)
#include "tst_windowplacement.moc"
