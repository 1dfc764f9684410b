// A fault inside an event handler reaches the user: window events, control events, menu commands and painting
// show the run-time fault message instead of vanishing, and a closing question that fails keeps its window.

#include "support/MessageBoxScript.h"
#include "support/TestMain.h"

#include "app/Main.h"
#include "app/RuntimeFault.h"
#include "ui/Dlg_Loan.h"
#include "ui/MenuBar.h"
#include "ui/MenuHandlerHost.h"

#include <QLineEdit>
#include <QScopeGuard>
#include <QTableView>

#include <memory>

namespace {

// A loan window whose handlers fail where the test says.
class FailingLoan : public Dlg_Loan {
public:
    // Names the handler that throws. Nowhere, the default, lets every handler behave as in
    // Dlg_Loan.
    enum Where { Nowhere, ClosingQuestion, Activation, AmountKey, SaveCommand, SchedulePainting };
    Where where = Nowhere;

    // Each override calls failIf before the base handler, so a thrown fault skips the base handler
    // entirely. Here that means the closing bookkeeping never runs.
    bool Event_CancelClosing(bool quitting) override
    {
        failIf(ClosingQuestion, FaultKind::NilObject);
        return Dlg_Loan::Event_CancelClosing(quitting);
    }
    void Event_Activated() override
    {
        failIf(Activation, FaultKind::OutOfBounds);
        Dlg_Loan::Event_Activated();
    }
    bool ImportePrestadoField_KeyDown(QLineEdit* field, const QString& key) override
    {
        failIf(AmountKey, FaultKind::TypeMismatch);
        return Dlg_Loan::ImportePrestadoField_KeyDown(field, key);
    }
    bool _FileSave_Action() override
    {
        failIf(SaveCommand, FaultKind::IllegalCast);
        return Dlg_Loan::_FileSave_Action();
    }
    bool LB_Payments_PaintCellBackground(QTableView* list, QPainter& g, qint64 row, qint64 column) override
    {
        failIf(SchedulePainting, FaultKind::OutOfBounds);
        return Dlg_Loan::LB_Payments_PaintCellBackground(list, g, row, column);
    }

private:
    // Throws only when where matches w, so at most one handler fails in a window.
    void failIf(Where w, FaultKind kind)
    {
        if (where == w)
            throw RuntimeFault(kind);
    }
};

// Records the commands that reach the application.
class CommandRecorder : public QObject, public MenuHandlerHost {
public:
    QStringList commands;
    // Returning true reports the command as handled. The list shows whether a command got past the
    // window.
    bool handleMenuCommand(const QString& itemName) override
    {
        commands << itemName;
        return true;
    }
    void enableMenuItems() override {}
};

bool showActive(QWidget& w)
{
    w.show();
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w);
}

// Collects the text of each message box the script was asked to show, in order.
QStringList shownMessages(const testsupport::MessageBoxScript& script)
{
    QStringList messages;
    for (const seams::MessageRequest& r : script.requests())
        messages << r.message;
    return messages;
}

} // namespace

class tst_HandlerFaults : public QObject {
    Q_OBJECT
private slots:
    // One application serves every test here, and cleanupTestCase releases it.
    void initTestCase() { m_app.reset(App_Bootstrap()); }
    void cleanupTestCase() { m_app.reset(); }

    void closingQuestionThatFailsKeepsTheWindow();
    void faultsAreShown_data();
    void faultsAreShown();
    void paintingFaultIsShownOnce();

private:
    std::unique_ptr<Main> m_app;
};

void tst_HandlerFaults::closingQuestionThatFailsKeepsTheWindow()
{
    testsupport::MessageBoxScript script;
    script.answer(1);
    // Made on the heap and deleted by hand at the end, since the failed close leaves it open.
    auto* w = new FailingLoan;
    QVERIFY(showActive(*w));
    // Read after showing, so only a change made by the close itself would differ.
    const qint64 open = m_app->MainWindowCount;
    w->where = FailingLoan::ClosingQuestion;

    // The fault in the closing question must leave close() returning false and the window still
    // visible.
    QVERIFY(!w->close());
    QVERIFY(w->isVisible());
    QCOMPARE(m_app->MainWindowCount, open); // the closing bookkeeping did not run
    // QTRY_COMPARE waits, since the message may appear after close() returns.
    QTRY_COMPARE(shownMessages(script),
                 QStringList{QStringLiteral("[Dlg_Loan.Event_CancelClosing]\nNil Object Exception")});

    delete w;
}

void tst_HandlerFaults::faultsAreShown_data()
{
    QTest::addColumn<int>("where");
    QTest::addColumn<QString>("message");
    QTest::newRow("window event") << int(FailingLoan::Activation)
                                  << QStringLiteral("[Dlg_Loan.Event_Activated]\nOut of Bounds Exception");
    QTest::newRow("control event") << int(FailingLoan::AmountKey)
                                   << QStringLiteral("[Dlg_Loan.ImportePrestadoField.KeyDown]\n"
                                                     "Type Mismatch Exception");
    QTest::newRow("menu command") << int(FailingLoan::SaveCommand)
                                  << QStringLiteral("[Dlg_Loan._FileSave_Action]\nIllegal cast Exception");
}

void tst_HandlerFaults::faultsAreShown()
{
    QFETCH(int, where);
    QFETCH(QString, message);
    testsupport::MessageBoxScript script;
    script.answer(1);
    CommandRecorder application;
    // The recorder stands in for the application as menu host, so a command that passed the window
    // would be recorded. The guard puts the real application back even when a check fails.
    menus::setApplicationHost(&application);
    const auto restore = qScopeGuard([this] { menus::setApplicationHost(m_app.get()); });

    FailingLoan w;
    w.where = FailingLoan::Where(where);
    // For the Activation row, showing and activating the window is what raises the fault.
    QVERIFY(showActive(w));
    if (where == FailingLoan::AmountKey)
        QTest::keyClick(w.ImportePrestadoField(), Qt::Key_5);
    if (where == FailingLoan::SaveCommand)
        MenuBar_Shared().dispatch(menus::item(QStringLiteral("FileSave")));

    QTRY_COMPARE(shownMessages(script), QStringList{message});
    // A command whose handler failed has ended: it does not go on to the application.
    QCOMPARE(application.commands, QStringList());
}

void tst_HandlerFaults::paintingFaultIsShownOnce()
{
    // The list paints again as soon as the message closes; the fault is shown once, not on every painting.
    testsupport::MessageBoxScript script;
    script.answer(1);
    FailingLoan w;
    // Three rows give the payments list cells to paint. The last argument falls from 900 to 800 to
    // 700.
    for (int day = 1; day <= 3; ++day)
        w.Repayment_AddToList(QDate(2024, 1, day), 100, 5, 105, 1000 - 100 * day);
    w.where = FailingLoan::SchedulePainting;
    QVERIFY(showActive(w));
    // Each forced repaint, followed by event processing, paints the cells again and would raise
    // the fault again. The single expected message shows that the fault is reported only once.
    for (int i = 0; i < 3; ++i) {
        w.LB_Payments()->viewport()->repaint();
        QCoreApplication::processEvents();
    }
    QTRY_COMPARE(shownMessages(script),
                 QStringList{QStringLiteral("[Dlg_Loan.LB_Payments.PaintCellBackground]\nOut of Bounds Exception")});
}

VIMBREL_TEST_MAIN(tst_HandlerFaults)
#include "tst_handlerfaults.moc"
