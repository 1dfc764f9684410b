// Controls locked to the edges of their window: placed from the table, kept at their distances when the window
// is resized, and kept where code moved them, also when that happened before the window was first shown.

#include "support/TestMain.h"

#include "app/Main.h"
#include "output/Dlg_ExportFormat.h"
#include "ui/Anchors.h"
#include "ui/LayoutTable.h"

#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <memory>

class tst_Anchors : public QObject {
    Q_OBJECT
private slots:
    void movedWhileHiddenKeepsItsPlaceWhenShown();
    void shownExportDialogHasExportOnTheLeft();
};

void tst_Anchors::movedWhileHiddenKeepsItsPlaceWhenShown()
{
    QWidget window;
    window.resize(300, 200);
    auto* stays = new QWidget(&window);
    auto* moved = new QWidget(&window);
    auto* right = new QWidget(&window);
    stays->setGeometry(10, 10, 50, 20);
    moved->setGeometry(70, 10, 50, 20);
    right->setGeometry(230, 150, 60, 20); // 10 from the right edge, 30 from the bottom
    auto* anchors = new layout::Anchors(&window);
    anchors->add(stays, layout::kLocksLT);
    anchors->add(moved, layout::kLocksLT);
    anchors->add(right, layout::LockRight | layout::LockBottom);

    // Code places two controls while the window is hidden: Qt holds their move events back.
    moved->move(120, 40);
    right->move(200, 150); // now 40 from the right edge
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(stays->geometry(), QRect(10, 10, 50, 20));
    QCOMPARE(moved->geometry(), QRect(120, 40, 50, 20));
    QCOMPARE(right->geometry(), QRect(200, 150, 60, 20));

    // The new places are the base of the locks from then on.
    window.resize(400, 260);
    QTRY_COMPARE(right->geometry(), QRect(300, 210, 60, 20));
    QCOMPARE(moved->geometry(), QRect(120, 40, 50, 20));
}

void tst_Anchors::shownExportDialogHasExportOnTheLeft()
{
    // Opening the export format dialog puts its buttons into the platform's order before it is shown; the
    // shown dialog has Export on the left and Cancel on the right.
    std::unique_ptr<Main> app(App_Bootstrap());
    testsupport::AllowModal allow;
    QPointer<Dlg_ExportFormat> dialog = Dlg_ExportFormat::ImplicitInstance();
    QRect exportPlace;
    QRect cancelPlace;
    QTimer::singleShot(0, dialog, [&] {
        exportPlace = dialog->Push_Export()->geometry();
        cancelPlace = dialog->Push_Cancel()->geometry();
        dialog->Push_Cancel()->click();
    });
    QTimer::singleShot(5000, dialog, [dialog] {
        if (dialog && dialog->isVisible())
            dialog->done(QDialog::Rejected);
    });
    dialog->ShowModal();
    QCOMPARE(exportPlace, QRect(101, 187, 90, 20));
    QCOMPARE(cancelPlace, QRect(205, 187, 92, 20));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

VIMBREL_TEST_MAIN(tst_Anchors)
#include "tst_anchors.moc"
