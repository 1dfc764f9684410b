/*
 * Tests the Interface_ helpers: message boxes, showing dialogs, swapping and resizing controls,
 * and measuring text. Message boxes are checked two ways: through the scripted seam, which records
 * each request and returns a chosen answer, and as real QMessageBox windows. OnModal acts on any
 * real modal window from inside that window's own event loop, so calls that block until the window
 * closes still return. Each test starts from a fixture reset in init().
 */
#include "support/MessageBoxScript.h"
#include "support/TestMain.h"

#include "app/DialogLayout.h"
#include "app/Interface.h"
#include "app/RuntimeFault.h"
#include "ui/Anchors.h"

#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <cmath>

// Stand-ins for the older button classes that Interface_AdjustButtonHeights recognises by class name.
class PushButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
};
// Derives from QWidget, not a button class, so only its class name can single it out for the
// height change in adjustButtonHeights.
class SegmentedButton : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

namespace {

// What a message box looked like while it was on screen.
struct SeenBox {
    bool seen = false;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title, text, informative;
    Qt::TextFormat textFormat = Qt::AutoText;
    Qt::TextFormat informativeFormat = Qt::AutoText;
    Qt::WindowModality modality = Qt::NonModal;
    // Starts true so that the later check for a parentless box fails if the callback never
    // recorded a QMessageBox; seen stays false in that case too.
    bool hasParent = true;
    QStringList buttons;
};

// Runs act on the application's modal window as soon as one shows (inside its event loop).
class OnModal {
public:
    // The timer keeps firing inside the nested event loop that a modal window runs. So polling
    // every 5 ms finds the window while the blocking show call is still waiting.
    explicit OnModal(std::function<void(QWidget*)> act) : m_act(std::move(act))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                // Stopped before act runs, so act runs at most once even when it spins its own
                // event loop (qWaitFor) or closes the window slowly.
                m_timer.stop();
                m_act(w);
            }
        });
        m_timer.start(5);
    }

private:
    std::function<void(QWidget*)> m_act;
    // Declared after m_act, so it is destroyed first and its timeout can never call an already
    // destroyed m_act.
    QTimer m_timer;
    testsupport::AllowModal m_allow;
};

} // namespace

class TestInterface : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before every test function, so seams and scripts set in one test do not
    // leak into the next.
    void init() { testsupport::resetFixture(); }

    // icon is qint64 so the rows can pass values outside int. Icons 0 to 3 reach the seam
    // unchanged and anything else becomes -1. Answers 0, 1 and 2 come back as the result, and any
    // other answer (7 here) becomes 0.
    void seamGetsRequestAndAnswer_data()
    {
        QTest::addColumn<qint64>("icon");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("expectedIcon");
        QTest::addColumn<int>("expectedResult");
        QTest::newRow("action") << qint64(0) << 1 << 0 << 1;
        QTest::newRow("cancel") << qint64(1) << 0 << 1 << 0;
        QTest::newRow("alternate") << qint64(3) << 2 << 3 << 2;
        QTest::newRow("other ending") << qint64(2) << 7 << 2 << 0;
        QTest::newRow("icon 4 is none") << qint64(4) << 1 << -1 << 1;
        QTest::newRow("icon -1 is none") << qint64(-1) << 1 << -1 << 1;
        // 2^32 + 2 would read as icon 2 if it were cut to 32 bits. The expected -1 shows the whole
        // 64-bit value is range-checked.
        QTest::newRow("icon beyond int is none") << (qint64(1) << 32) + 2 << 1 << -1 << 1;
    }
    void seamGetsRequestAndAnswer()
    {
        QFETCH(qint64, icon);
        QFETCH(int, answer);
        QFETCH(int, expectedIcon);
        QFETCH(int, expectedResult);
        testsupport::MessageBoxScript script;
        script.answer(answer);
        QWidget parent;
        // Cancel is shown and the alternate is not, so the seam lists only Save and Cancel. The
        // last argument asks for the beep.
        const int result = Interface_ShowMessage(icon, "Title", "Message", "", "&Save", "Cancel",
                                                 "&Don't Save", true, false, &parent, true);
        QCOMPARE(result, expectedResult);
        QCOMPARE(script.requests().size(), 1);
        const seams::MessageRequest& r = script.requests()[0];
        QCOMPARE(r.icon, expectedIcon);
        QCOMPARE(r.title, QStringLiteral("Title"));
        QCOMPARE(r.message, QStringLiteral("Message"));
        QCOMPARE(r.explanation, QString());
        QCOMPARE(r.alternateCaption, QStringLiteral("&Don't Save")); // kept although hidden
        QCOMPARE(testsupport::MessageBoxScript::shownButtons(r), (QStringList{"&Save", "Cancel"}));
        QVERIFY(r.beep);
    }

    void beepSoundsOnceBeforeShowing_data()
    {
        QTest::addColumn<bool>("beep");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("beep") << true << QStringList{"beep", "show"};
        QTest::newRow("silent") << false << QStringList{"show"};
    }
    // Only the order of seam calls is recorded: with beep on, the beep seam runs exactly once and
    // before the box seam; with it off it never runs.
    void beepSoundsOnceBeforeShowing()
    {
        QFETCH(bool, beep);
        QFETCH(QStringList, events);
        QStringList seen;
        seams::current().beep = [&] { seen << "beep"; };
        seams::current().messageBox = [&](const seams::MessageRequest&) {
            seen << "show";
            return 1;
        };
        Interface_ShowMessage(2, "Error", "Text", "", "OK", "", "", false, false, nullptr, beep);
        QCOMPARE(seen, events);
    }

    // Icons map 0 to Information, 1 to Warning, 2 to Critical and 3 to Question, and anything else
    // to no icon. An empty press rejects the box, which must count as 0 just like Cancel.
    void realBoxShowsPlainTextAndAnswers_data()
    {
        QTest::addColumn<qint64>("icon");
        QTest::addColumn<bool>("showCancel");
        QTest::addColumn<bool>("showAlternate");
        QTest::addColumn<QString>("press"); // caption to click, or empty to close the box without a button
        QTest::addColumn<int>("qtIcon");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<int>("result");
        const QStringList all{"Cancel", "Later", "OK"};
        QTest::newRow("note, action only")
            << qint64(0) << false << false << "OK" << int(QMessageBox::Information) << QStringList{"OK"} << 1;
        QTest::newRow("caution, cancel pressed")
            << qint64(1) << true << false << "Cancel" << int(QMessageBox::Warning)
            << QStringList{"Cancel", "OK"} << 0;
        QTest::newRow("stop") << qint64(2) << false << false << "OK" << int(QMessageBox::Critical)
                              << QStringList{"OK"} << 1;
        QTest::newRow("question, alternate pressed")
            << qint64(3) << true << true << "Later" << int(QMessageBox::Question) << all << 2;
        QTest::newRow("icon 4, closed without a button")
            << qint64(4) << true << true << "" << int(QMessageBox::NoIcon) << all << 0;
        QTest::newRow("icon -1, only alternate")
            << qint64(-1) << false << true << "Later" << int(QMessageBox::NoIcon)
            << QStringList{"Later", "OK"} << 2;
    }
    void realBoxShowsPlainTextAndAnswers()
    {
        QFETCH(qint64, icon);
        QFETCH(bool, showCancel);
        QFETCH(bool, showAlternate);
        QFETCH(QString, press);
        QFETCH(int, qtIcon);
        QFETCH(QStringList, buttons);
        QFETCH(int, result);

        SeenBox seen;
        // Any other modal window is closed, so an unexpected dialog cannot leave the test waiting
        // forever.
        OnModal answer([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (box == nullptr) {
                w->close();
                return;
            }
            seen.seen = true;
            seen.icon = box->icon();
            seen.title = box->windowTitle();
            seen.text = box->text();
            seen.textFormat = box->textFormat();
            // The informative text lives in a child label that QMessageBox names internally; its
            // format is checked separately from the main text.
            if (auto* label = box->findChild<QLabel*>("qt_msgbox_informativelabel")) {
                seen.informative = label->text();
                seen.informativeFormat = label->textFormat();
            }
            seen.modality = box->windowModality();
            seen.hasParent = box->parentWidget() != nullptr;
            QAbstractButton* toPress = nullptr;
            for (QAbstractButton* b : box->buttons()) {
                // Only buttons visible within the box are listed, so a caption that is added but
                // hidden does not count as shown.
                if (b->isVisibleTo(box))
                    seen.buttons << b->text();
                if (b->text() == press)
                    toPress = b;
            }
            // Sorted so the comparison does not depend on the order in which the box arranges its
            // buttons.
            seen.buttons.sort();
            if (toPress)
                toPress->click();
            else
                box->reject();
        });
        QWidget parent;
        // The strings carry markup and a bare ampersand. The expected PlainText formats show they
        // are displayed literally, not as rich text. A parent is passed, yet the box must have
        // none and be application-modal.
        const int got = Interface_ShowMessage(icon, "<b>Title</b>", "<b>Saved</b> & done", "<i>why</i>", "OK",
                                              "Cancel", "Later", showCancel, showAlternate, &parent, false);
        QVERIFY(seen.seen);
        QCOMPARE(got, result);
        QCOMPARE(int(seen.icon), qtIcon);
        QCOMPARE(seen.title, QStringLiteral("<b>Title</b>"));
        QCOMPARE(seen.text, QStringLiteral("<b>Saved</b> & done"));
        QCOMPARE(seen.textFormat, Qt::PlainText);
        QCOMPARE(seen.informative, QStringLiteral("<i>why</i>"));
        QCOMPARE(seen.informativeFormat, Qt::PlainText);
        QCOMPARE(seen.modality, Qt::ApplicationModal);
        QVERIFY(!seen.hasParent);
        QCOMPARE(seen.buttons, buttons);
    }

    // The dialog is centred on the parent, with half-pixel remainders cut toward zero. For top
    // truncated, y = 100 + (501-300)/2 = 200.5, giving 200. For the left case, x = -1000 +
    // (801-300)/2 = -749.5, giving -749 rather than -750. When the dialog is larger than its
    // parent, x = 300 + (200-400)/2 = 200.
    void showDialogCentresOverParent_data()
    {
        QTest::addColumn<QRect>("parent");
        QTest::addColumn<QRect>("dialog");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("top truncated")
            << QRect(0, 100, 600, 501) << QRect(0, 0, 300, 300) << QPoint(150, 200);
        QTest::newRow("left of the main screen, toward zero")
            << QRect(-1000, 0, 801, 400) << QRect(0, 0, 300, 200) << QPoint(-749, 100);
        QTest::newRow("dialog larger than parent") << QRect(300, 300, 200, 100) << QRect(0, 0, 400, 300)
                                                   << QPoint(200, 200);
        QTest::newRow("no parent keeps position") << QRect() << QRect(37, 41, 300, 200) << QPoint(37, 41);
    }
    void showDialogCentresOverParent()
    {
        QFETCH(QRect, parent);
        QFETCH(QRect, dialog);
        QFETCH(QPoint, expected);
        QWidget parentWindow;
        parentWindow.setGeometry(parent);
        QDialog window;
        window.setGeometry(dialog);
        // A null QRect stands for no parent, so nullptr is passed and the dialog keeps its own
        // position.
        Interface_ShowDialog(&window, parent.isNull() ? nullptr : &parentWindow, false);
        QVERIFY(window.isVisible());
        QVERIFY(!window.isModal());
        // The parent only positions the window; it is not reparented.
        QVERIFY(window.parentWidget() == nullptr);
        QCOMPARE(window.geometry(), QRect(expected, dialog.size()));
    }

    void showDialogModalReturnsWhenClosed_data()
    {
        QTest::addColumn<bool>("isDialog");
        QTest::addColumn<bool>("deleteOnClose");
        QTest::newRow("dialog") << true << false;
        QTest::newRow("plain window") << false << false;
        QTest::newRow("dialog deleting itself") << true << true;
        QTest::newRow("plain window deleting itself") << false << true;
    }
    void showDialogModalReturnsWhenClosed()
    {
        QFETCH(bool, isDialog);
        QFETCH(bool, deleteOnClose);
        QWidget* window = isDialog ? new QDialog : new QWidget;
        QPointer<QWidget> guard(window);
        // Owns the window only when it does not delete itself on close. Otherwise the window's own
        // deletion would make this a double delete.
        std::unique_ptr<QWidget> owner(deleteOnClose ? nullptr : window);
        window->setAttribute(Qt::WA_DeleteOnClose, deleteOnClose);
        window->resize(200, 100);
        QWidget* modalSeen = nullptr;
        Qt::WindowModality modality = Qt::NonModal;
        OnModal closer([&](QWidget* w) {
            modalSeen = w;
            modality = w->windowModality();
            w->close();
        });
        Interface_ShowDialog(window, nullptr, true);
        QCOMPARE(modalSeen, window);
        QCOMPARE(modality, Qt::ApplicationModal);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        if (deleteOnClose) {
            // Deletion on close is deferred to the event loop, so the pointer is polled until it
            // clears.
            QTRY_VERIFY(guard.isNull());
            return;
        }
        QVERIFY(!window->isVisible());
        // Modal for that showing only.
        QCOMPARE(window->windowModality(), Qt::NonModal);
        Interface_ShowDialog(window, nullptr, false);
        QVERIFY(window->isVisible());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    // Showing a window that sits minimised brings it back: raising alone would leave it out of sight.
    void showDialogBringsBackAMinimisedWindow_data()
    {
        QTest::addColumn<bool>("withParent");
        QTest::newRow("no parent") << false;
        QTest::newRow("centred over a parent") << true;
    }
    void showDialogBringsBackAMinimisedWindow()
    {
        QFETCH(bool, withParent);
        QWidget parent;
        parent.setGeometry(100, 100, 600, 400);
        QDialog window;
        window.resize(200, 100);
        window.show();
        // The window is shown before it is minimised so that the minimise applies to a visible
        // window.
        window.showMinimized();
        QVERIFY(window.isMinimized());
        Interface_ShowDialog(&window, withParent ? &parent : nullptr, false);
        QVERIFY(!window.isMinimized());
        QVERIFY(window.isVisible());
    }

    // A window manager may put a minimise button on a modal window that asks for none. Gone to the task bar,
    // the window would leave every other window ignoring input: while it is modal the minimise is undone.
    void modalWindowComesBackWhenMinimised_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("dialog") << "dialog";
        QTest::newRow("plain window") << "plain window";
        QTest::newRow("message box") << "message box";
        QTest::newRow("Qt's own file dialog") << "file dialog";
    }
    void modalWindowComesBackWhenMinimised()
    {
        QFETCH(QString, kind);
        bool minimised = false;
        bool back = false;
        OnModal minimiser([&](QWidget* w) {
            // The minimise is ORed into the current state so other state flags are kept. minimised
            // records that it took effect, which makes back mean the window was restored, not that
            // the minimise was ignored.
            w->setWindowState(w->windowState() | Qt::WindowMinimized);
            minimised = w->isMinimized();
            // Waits up to qWaitFor's default timeout for the window to come back before closing
            // it, so the blocking call can return either way.
            back = QTest::qWaitFor([w] { return !w->isMinimized() && w->isVisible(); });
            w->close();
        });
        if (kind == QLatin1String("message box")) {
            const int answer =
                Interface_ShowMessage(0, "Title", "Text", "", "OK", "", "", false, false, nullptr, false);
            QCOMPARE(answer, 1);
            QVERIFY(minimised);
            QVERIFY(back);
            return;
        }
        if (kind == QLatin1String("file dialog")) {
            // Qt's file, page set-up and printer dialogs run their own modal loop, not through ours.
            QFileDialog dialog;
            // Forces Qt's widget-based dialog, a window OnModal's poll can find and minimise.
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            dialog.exec();
            QVERIFY(minimised);
            QVERIFY(back);
            return;
        }
        std::unique_ptr<QWidget> window(kind == QLatin1String("dialog") ? new QDialog : new QWidget);
        window->resize(200, 100);
        Interface_ShowDialog(window.get(), nullptr, true);
        QVERIFY(minimised);
        QVERIFY(back);

        // Shown modelessly afterwards, it may be minimised like any other window.
        Interface_ShowDialog(window.get(), nullptr, false);
        // The same state change that was undone while modal must stick now, so the guard applies
        // only while the window is modal.
        window->setWindowState(Qt::WindowMinimized);
        QCoreApplication::processEvents();
        QVERIFY(window->isMinimized());
    }

    // A null dialog is passed to the log callback as a place and a kind of fault. Without a
    // callback the call must still return without throwing.
    void showDialogWithoutDialogReachesOnlyTheLog()
    {
        QWidget parent;
        QStringList logged;
        Interface_ShowDialog(nullptr, &parent, true,
                             [&](const QString& where, const QString& kind) { logged << where << kind; });
        QCOMPARE(logged, (QStringList{"[Main] ShowDialog (method)", "Nil Object Exception"}));
        Interface_ShowDialog(nullptr, nullptr, false); // no log: swallowed all the same
    }

    // Each control takes the other's top-left corner and keeps its own size. Cancel, 92 wide,
    // moves to x 205 and the export button, 90 wide, moves to x 101. A second swap restores both,
    // and a null control throws RuntimeFault.
    void swapTwiceRestores()
    {
        QWidget window;
        QPushButton cancel(&window), exportButton(&window);
        exportButton.setGeometry(205, 187, 90, 20);
        cancel.setGeometry(101, 187, 92, 20);
        Interface_SwapControlPositions(&cancel, &exportButton);
        QCOMPARE(exportButton.geometry(), QRect(101, 187, 90, 20));
        QCOMPARE(cancel.geometry(), QRect(205, 187, 92, 20));
        Interface_SwapControlPositions(&cancel, &exportButton);
        QCOMPARE(exportButton.geometry(), QRect(205, 187, 90, 20));
        QCOMPARE(cancel.geometry(), QRect(101, 187, 92, 20));
        QVERIFY_THROWS_EXCEPTION(RuntimeFault, Interface_SwapControlPositions(&cancel, nullptr));
    }

    // Swapped while the window is being opened, the buttons keep their new places once it shows and resizes.
    void swappedButtonsStaySwappedWhenShown()
    {
        // The anchors are recorded before the swap. After growing the window by 10 each way, the
        // right- and bottom-locked export button moves from its swapped place 101,187 to 111,197.
        // So the anchors must follow the swapped positions, not the ones they first saw.
        QDialog window;
        window.resize(310, 227);
        QPushButton cancel(&window), exportButton(&window);
        exportButton.setGeometry(205, 187, 90, 20);
        cancel.setGeometry(101, 187, 92, 20);
        auto* anchors = new layout::Anchors(&window);
        anchors->add(&exportButton, layout::LockRight | layout::LockBottom);
        anchors->add(&cancel, layout::kLocksLT);
        Interface_SwapControlPositions(&cancel, &exportButton);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(exportButton.geometry(), QRect(101, 187, 90, 20));
        QCOMPARE(cancel.geometry(), QRect(205, 187, 92, 20));
        window.resize(320, 237);
        QCOMPARE(exportButton.geometry(), QRect(111, 197, 90, 20));
        QCOMPARE(cancel.geometry(), QRect(205, 187, 92, 20));
    }

    // The two older button kinds grow from 20 to 24 high and move up by 2, keeping their centre at
    // 197 (187+10 = 185+12). The program's own QPushButton and a label are left unchanged.
    void adjustButtonHeights_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("older push button") << "PushButton" << QRect(10, 185, 80, 24);
        QTest::newRow("segmented button") << "SegmentedButton" << QRect(10, 185, 80, 24);
        QTest::newRow("the program's push button") << "QPushButton" << QRect(10, 187, 80, 20);
        QTest::newRow("label") << "QLabel" << QRect(10, 187, 80, 20);
    }
    void adjustButtonHeights()
    {
        QFETCH(QString, kind);
        QFETCH(QRect, expected);
        QWidget window;
        // Declared after window, so it is destroyed first and detaches from its parent; the window
        // then has no child left to delete again.
        std::unique_ptr<QWidget> control;
        if (kind == "PushButton")
            control = std::make_unique<PushButton>(&window);
        else if (kind == "SegmentedButton")
            control = std::make_unique<SegmentedButton>(&window);
        else if (kind == "QPushButton")
            control = std::make_unique<QPushButton>(&window);
        else
            control = std::make_unique<QLabel>(&window);
        control->setGeometry(10, 187, 80, 20);
        Interface_AdjustButtonHeights(control.get());
        QCOMPARE(control->geometry(), expected);
    }

    // Only the non-editable combo box, reached through a nested group, changes. It goes from
    // height 22 to 28 and from top 50 to 47, keeping its centre at 61. The editable combo box and
    // the label keep their geometry.
    void adjustPopupHeightsTouchesPopupsOnly()
    {
        QWidget window;
        QWidget group(&window);
        QComboBox popup(&group), combo(&window);
        combo.setEditable(true);
        QLabel label(&window);
        popup.setGeometry(20, 50, 120, 22);
        combo.setGeometry(20, 50, 120, 22);
        label.setGeometry(20, 50, 120, 22);
        Interface_AdjustPopupHeights(&window);
        QCOMPARE(popup.geometry(), QRect(20, 47, 120, 28));
        QCOMPARE(combo.geometry(), QRect(20, 50, 120, 22));
        QCOMPARE(label.geometry(), QRect(20, 50, 120, 22));
    }

    // Only orderings are compared, apart from the zero width of an empty string, so the test does
    // not depend on the exact metrics of the installed font. Bold and a larger size must each give
    // a wider result.
    void textWidthIsTruncatedMeasurement()
    {
        QCOMPARE(Interface_GetTextWidth("", "DejaVu Sans", 12, false), qint64(0));
        const qint64 normal = Interface_GetTextWidth("Not yet", "DejaVu Sans", 12, false);
        QVERIFY(normal > 0);
        QVERIFY(Interface_GetTextWidth("Not yet", "DejaVu Sans", 12, true) > normal);
        QVERIFY(Interface_GetTextWidth("Not yet", "DejaVu Sans", 24, false) > normal);
    }
};

VIMBREL_TEST_MAIN(TestInterface)
#include "tst_interface.moc"
