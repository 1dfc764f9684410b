/*
 * Checks how a position is matched to a screen and pulled onto it, with the screen list supplied
 * through the screens seam so each row picks its own layout. Screen_IndexAt gives the screen
 * holding a point and 0 when none does. Screen_FitPosition moves a point lying left of or above
 * the usable area onto that edge, leaves points beyond the right or bottom where they are, and
 * reports whether the result lies on a usable area.
 */
#include "app/ScreenFit.h"
#include "app/Seams.h"
#include "support/TestMain.h"

namespace {
// Each value picks a layout in screensFor; NoScreen falls to the default branch and gives an empty
// list.
enum Setup { BottomBar, LeftBar, TwoScreens, NoScreen };

QList<seams::ScreenInfo> screensFor(int setup)
{
    switch (setup) {
    // Each entry pairs the full screen rectangle with its usable area; here a 40-pixel bar at the
    // bottom leaves rows 0 to 1039 usable.
    case BottomBar: return {{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)}};
    // A 60-pixel bar on the left, so usable x runs from 60 to 1919.
    case LeftBar: return {{QRect(0, 0, 1920, 1080), QRect(60, 0, 1860, 1080)}};
    case TwoScreens:
        return {{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1080)},
                {QRect(1920, 0, 1280, 1024), QRect(1920, 0, 1280, 1024)}};
    default: return {};
    }
}
} // namespace

class TestScreenFit : public QObject {
    Q_OBJECT
private slots:
    // Drops the screens override so it does not reach the next test.
    void cleanup() { seams::reset(); }

    void fit_data()
    {
        QTest::addColumn<int>("setup");
        QTest::addColumn<qint64>("x");
        QTest::addColumn<qint64>("y");
        QTest::addColumn<qint64>("index");
        QTest::addColumn<qint64>("left");
        QTest::addColumn<qint64>("top");
        QTest::addColumn<bool>("fits");
        auto row = [](const char* name, int setup, qint64 x, qint64 y, qint64 index, qint64 left, qint64 top,
                      bool fits) { QTest::newRow(name) << setup << x << y << index << left << top << fits; };
        row("inside", BottomBar, 100, 100, 0, 100, 100, true);
        row("left of the screen", BottomBar, -50, 20, 0, 0, 20, true);
        row("above the screen", BottomBar, 100, -40, 0, 100, 0, true);
        row("right of the screen stays", BottomBar, 2500, 100, 0, 2500, 100, false);
        row("on the task bar stays", BottomBar, 100, 1050, 0, 100, 1050, false);
        row("last usable pixel", BottomBar, 1919, 1039, 0, 1919, 1039, true);
        row("far up and left", BottomBar, -100000, -100000, 0, 0, 0, true);
        // x 30 lies under the left bar and is moved to the usable edge at 60.
        row("under a left task bar", LeftBar, 30, 10, 0, 60, 10, true);
        // Expected not to fit although 1870 is below 1920: the limit counted here is the full left
        // edge 0 plus the usable width 1860, giving 1860.
        row("right limit from the full left edge", LeftBar, 1870, 10, 0, 1870, 10, false);
        row("second screen", TwoScreens, 2000, 100, 1, 2000, 100, true);
        // The point is on no screen, so the index is 0, yet once top moves from -30 to 0 it lies
        // on the second screen and fits.
        row("above the second screen", TwoScreens, 2000, -30, 0, 2000, 0, true);
        row("below the second screen", TwoScreens, 2000, 1050, 0, 2000, 1050, false);
        row("no screen", NoScreen, -50, -50, 0, -50, -50, false);
    }
    void fit()
    {
        QFETCH(int, setup);
        QFETCH(qint64, x);
        QFETCH(qint64, y);
        QFETCH(qint64, index);
        QFETCH(qint64, left);
        QFETCH(qint64, top);
        QFETCH(bool, fits);
        // The lambda copies the row's layout, and every call of the seam builds the list afresh.
        seams::current().screens = [setup] { return screensFor(setup); };
        QCOMPARE(Screen_IndexAt(x, y), index);
        qint64 l = x;
        qint64 t = y;
        QCOMPARE(Screen_FitPosition(l, t), fits);
        QCOMPARE(l, left);
        QCOMPARE(t, top);
    }

    void readsScreensAtEachCall()
    {
        int setup = TwoScreens;
        // Captured by reference, so changing setup below changes what the next call of the seam
        // returns.
        seams::current().screens = [&setup] { return screensFor(setup); };
        qint64 left = 2000, top = 100;
        QVERIFY(Screen_FitPosition(left, top));
        QCOMPARE(Screen_IndexAt(2000, 100), 1);
        setup = BottomBar; // the second screen was unplugged
        QVERIFY(!Screen_FitPosition(left, top));
        QCOMPARE(Screen_IndexAt(2000, 100), 0);
    }
};

VIMBREL_TEST_MAIN(TestScreenFit)
#include "tst_screenfit.moc"
