#include "support/TestMain.h"

#include "updates/Dlg_Progress.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

// Every test starts without a progress window.
void closeProgressWindow()
{
    if (Dlg_Progress* open = Dlg_Progress::openInstance())
        open->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestProgressWindow : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        testsupport::resetFixture();
        closeProgressWindow();
    }
    void cleanup() { closeProgressWindow(); }

    void builtWindow()
    {
        Dlg_Progress* w = Dlg_Progress::ImplicitInstance();
        QVERIFY(w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("Progress"));
        QCOMPARE(w->size(), QSize(400, 64));
        QCOMPARE(w->minimumSize(), QSize(400, 64));
        QCOMPARE(w->maximumSize(), QSize(400, 64));
        QVERIFY(!w->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!w->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(w->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QCOMPARE(w->ProgressBar1()->geometry(), QRect(16, 14, 364, 18));
        QCOMPARE(w->ProgressBar1()->value(), 0);
        QCOMPARE(w->ProgressBar1()->maximum(), 0);
        QCOMPARE(w->ST_Status()->geometry(), QRect(16, 39, 364, 16));
        QCOMPARE(w->ST_Status()->text(), QStringLiteral(" "));
        QCOMPARE(w->ST_Status()->palette().color(QPalette::WindowText), QColor(0x4C, 0x4C, 0x4C));
        QCOMPARE(w->PB_Cancel()->geometry(), QRect(422, 13, 90, 20));
        QCOMPARE(w->PB_Cancel()->text(), QStringLiteral("Cancel"));
        QVERIFY(w->PB_Cancel()->isVisibleTo(w));
        QVERIFY(!w->PB_Cancel()->isDefault());
        QVERIFY(!w->isCancelled);
    }

    // The Cancel button brought in, taken out, and both again: the geometry depends only on the built window.
    void cancelButtonGeometry()
    {
        Dlg_Progress* w = Dlg_Progress::ImplicitInstance();
        for (int round = 0; round < 2; ++round) {
            w->ShowCancelButton(true);
            QCOMPARE(w->PB_Cancel()->geometry(), QRect(290, 13, 90, 20));
            QVERIFY(w->PB_Cancel()->isVisible());
            QCOMPARE(w->ProgressBar1()->geometry(), QRect(16, 14, 260, 18));
            QCOMPARE(w->ST_Status()->width(), 364);
        }
        for (int round = 0; round < 2; ++round) {
            w->ShowCancelButton(false);
            QVERIFY(!w->PB_Cancel()->isVisibleTo(w));
            QCOMPARE(w->PB_Cancel()->geometry(), QRect(290, 13, 90, 20));
            QCOMPARE(w->ProgressBar1()->geometry(), QRect(16, 14, 380, 18));
        }
    }

    void hidingOnABuiltWindow()
    {
        Dlg_Progress* w = Dlg_Progress::ImplicitInstance();
        w->ShowCancelButton(false);
        QCOMPARE(w->ProgressBar1()->width(), 380);
        QCOMPARE(w->PB_Cancel()->pos(), QPoint(422, 13));
    }

    // done of total on a bar with maximum 100: always finite and within the bar's range, busy without a total.
    void percentage_data()
    {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("done");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("maximum");
        QTest::newRow("a quarter") << qint64(200) << qint64(50) << 25 << 100;
        QTest::newRow("all") << qint64(1000) << qint64(1000) << 100 << 100;
        QTest::newRow("a third") << qint64(3) << qint64(1) << 33 << 100;
        QTest::newRow("more than the total") << qint64(100) << qint64(150) << 100 << 100;
        QTest::newRow("negative done") << qint64(100) << qint64(-5) << 0 << 100;
        QTest::newRow("zero total") << qint64(0) << qint64(10) << 0 << 0;
        QTest::newRow("zero of zero") << qint64(0) << qint64(0) << 0 << 0;
        QTest::newRow("unknown total") << qint64(-1) << qint64(4096) << 0 << 0;
        QTest::newRow("largest counts") << Q_INT64_C(9223372036854775807) << Q_INT64_C(9223372036854775807) << 100
                                        << 100;
    }
    void percentage()
    {
        QFETCH(qint64, total);
        QFETCH(qint64, done);
        QFETCH(int, value);
        QFETCH(int, maximum);
        Dlg_Progress* w = Dlg_Progress::ImplicitInstance();
        w->ProgressBar1()->setValue(0);
        w->ProgressBar1()->setMaximum(100);
        w->UpdateStatus(QStringLiteral("Downloading new version..."), total, done);
        QCOMPARE(w->ST_Status()->text(), QStringLiteral("Downloading new version..."));
        QCOMPARE(w->ProgressBar1()->value(), value);
        QCOMPARE(w->ProgressBar1()->maximum(), maximum);
    }

    // A busy bar goes back to the caller's scale as soon as a total is known (a redirection that announces one).
    void busyThenKnown()
    {
        Dlg_Progress* w = Dlg_Progress::ImplicitInstance();
        w->ProgressBar1()->setValue(0);
        w->ProgressBar1()->setMaximum(100);
        w->UpdateStatus(QStringLiteral("x"), -1, 100);
        QCOMPARE(w->ProgressBar1()->maximum(), 0);
        w->UpdateStatus(QStringLiteral("x"), 400, 100);
        QCOMPARE(w->ProgressBar1()->maximum(), 100);
        QCOMPARE(w->ProgressBar1()->value(), 25);
    }

    // One step per call, never past the maximum; a bar without a maximum stays at 0.
    void steps()
    {
        Dlg_Progress* w = Dlg_Progress::ImplicitInstance();
        for (int i = 0; i < 3; ++i)
            w->UpdateStatus(QStringLiteral("step"));
        QCOMPARE(w->ProgressBar1()->value(), 0);
        QCOMPARE(w->ProgressBar1()->maximum(), 0);
        w->ProgressBar1()->setMaximum(4);
        for (int i = 0; i < 6; ++i)
            w->UpdateStatus(QStringLiteral("step"));
        QCOMPARE(w->ProgressBar1()->value(), 4);
        QCOMPARE(w->ST_Status()->text(), QStringLiteral("step"));
    }

    // Cancel (the button or Escape) only records the wish; the window stays as it was.
    void cancel_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("button") << false;
        QTest::newRow("Escape") << true;
    }
    void cancel()
    {
        QFETCH(bool, escape);
        Dlg_Progress* w = Dlg_Progress::ImplicitInstance();
        w->ShowCancelButton(true);
        w->ST_Status()->setText(QStringLiteral("Downloading new version..."));
        for (int press = 0; press < 2; ++press) {
            if (escape)
                QTest::keyClick(w, Qt::Key_Escape);
            else
                QTest::mouseClick(w->PB_Cancel(), Qt::LeftButton);
        }
        QVERIFY(w->isCancelled);
        QVERIFY(w->isVisible());
        QVERIFY(w->PB_Cancel()->isEnabled());
        QCOMPARE(w->ST_Status()->text(), QStringLiteral("Downloading new version..."));
        QCOMPARE(Dlg_Progress::ImplicitInstance(), w);
    }

    void escapeWithoutCancelButtonDoesNothing()
    {
        Dlg_Progress* w = Dlg_Progress::ImplicitInstance();
        w->ShowCancelButton(false);
        QTest::keyClick(w, Qt::Key_Escape);
        QVERIFY(!w->isCancelled);
    }

    // Shown again (a second manual check does so), the window comes back from the task bar.
    void showBringsBackAMinimisedWindow()
    {
        Dlg_Progress* w = Dlg_Progress::ImplicitInstance();
        w->showMinimized();
        QVERIFY(w->isMinimized());
        w->Show();
        QVERIFY(!w->isMinimized());
        QVERIFY(w->isVisible());
    }

    // A new window comes up centred over the window its caller names, whatever kind of window that is; the
    // open window stays where it is.
    void centredOverTheNamedWindow()
    {
        QWidget over;
        over.setGeometry(100, 200, 800, 600);
        over.show();
        Dlg_Progress* w = Dlg_Progress::ImplicitInstance(&over);
        // 100 + 800 / 2 - 400 / 2 across, 200 + 600 / 2 - 64 / 2 down.
        QCOMPARE(w->geometry(), QRect(300, 468, 400, 64));
        over.setGeometry(0, 0, 400, 300);
        QCOMPARE(Dlg_Progress::ImplicitInstance(&over), w);
        QCOMPARE(w->geometry(), QRect(300, 468, 400, 64));
    }

    // One window: the same one while open, a fresh one after Close, even before the old one is deleted.
    void singleInstance()
    {
        Dlg_Progress* first = Dlg_Progress::ImplicitInstance();
        QCOMPARE(Dlg_Progress::ImplicitInstance(), first);
        first->ShowCancelButton(true);
        first->isCancelled = true;
        first->setWindowTitle(QStringLiteral("Vimbrel Update"));
        first->ST_Status()->setText(QStringLiteral("Downloading new version..."));
        first->Close();
        QVERIFY(!Dlg_Progress::openInstance());
        Dlg_Progress* second = Dlg_Progress::ImplicitInstance();
        QVERIFY(second != first);
        QVERIFY(!second->isCancelled);
        QCOMPARE(second->windowTitle(), QStringLiteral("Progress"));
        QCOMPARE(second->ST_Status()->text(), QStringLiteral(" "));
        QCOMPARE(second->PB_Cancel()->pos(), QPoint(422, 13));
    }
};

VIMBREL_TEST_MAIN(TestProgressWindow)
#include "tst_progresswindow.moc"
