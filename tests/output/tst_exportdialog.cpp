// The export format dialog: its starting state on every showing, the choices as they reach the application
// object, and the ways out (Export, Return, Cancel, Escape, any other close).

#include "support/TestMain.h"

#include "app/Main.h"
#include "output/Dlg_ExportFormat.h"
#include "texts/Texts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

const QString kTab = QStringLiteral("\t");

// Applies a choice as the user would make it: "xls", "txt", "html" press a radio button, "0".."3" pick a row
// of the delimiter popup.
void choose(Dlg_ExportFormat* dialog, const QString& choice) {
    if (choice == QLatin1String("xls"))
        dialog->Radio_Excel()->click();
    else if (choice == QLatin1String("txt"))
        dialog->Radio_PlainText()->click();
    else if (choice == QLatin1String("html"))
        dialog->Radio_HTML()->click();
    else
        dialog->Popup_Delimiter()->setCurrentIndex(choice.toInt());
}

// Picks a row of the popup as the user does: opens its list, then clicks the row or moves to it with the arrow
// keys and presses Return.
void pickFromPopup(QComboBox* popup, int row, bool mouse) {
    testsupport::AllowModal allowPopup;
    popup->showPopup();
    QAbstractItemView* list = popup->view();
    QTRY_VERIFY(list->isVisible());
    const QModelIndex index = list->model()->index(row, 0);
    if (mouse) {
        // The list takes no release as a pick this soon after it opened: that would be the opening click's.
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        const QPoint at = list->visualRect(index).center();
        QTest::mouseMove(list->viewport(), at);
        QTRY_COMPARE(list->currentIndex(), index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    } else {
        for (int at = list->currentIndex().row(); at < row; ++at)
            QTest::keyClick(list, Qt::Key_Down);
        for (int at = list->currentIndex().row(); at > row; --at)
            QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(list->currentIndex(), index);
        QTest::keyClick(list, Qt::Key_Return);
    }
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(popup->currentIndex(), row);
}

QStringList popupRows(const QComboBox* popup) {
    QStringList rows;
    for (int i = 0; i < popup->count(); ++i)
        rows << popup->itemText(i);
    return rows;
}

// Shows the dialog modally as the toolbar does and runs act inside that showing; act must close it.
void showModal(const std::function<void(Dlg_ExportFormat*)>& act) {
    testsupport::AllowModal allow;
    QPointer<Dlg_ExportFormat> dialog = Dlg_ExportFormat::ImplicitInstance();
    QTimer::singleShot(0, dialog, [&act, dialog] { act(dialog); });
    QTimer::singleShot(5000, dialog, [dialog] {
        if (dialog && dialog->isVisible()) {
            testsupport::failTest(QStringLiteral("the export format dialog did not close"));
            dialog->done(QDialog::Rejected);
        }
    });
    dialog->ShowModal();
    QVERIFY(!dialog || !dialog->isVisible());
}

void pressKey(Dlg_ExportFormat* dialog, Qt::Key key) {
    QWidget* target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
    QTest::keyClick(target, key);
}

void dropClosedWindows() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestExportDialog : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Main> m_app;

    // The state every showing starts in, whatever the application object held before.
    void verifyStartingState(Dlg_ExportFormat* dialog) {
        QVERIFY(dialog->Radio_Excel()->isChecked());
        QVERIFY(!dialog->Radio_PlainText()->isChecked());
        QVERIFY(!dialog->Radio_HTML()->isChecked());
        QVERIFY(!dialog->Popup_Delimiter()->isEnabled());
        QVERIFY(!dialog->ST_Delimiter()->isEnabled());
        QCOMPARE(dialog->Popup_Delimiter()->currentText(), QStringLiteral("Tab"));
        QCOMPARE(m_app->Prefs_ExportFormat, QStringLiteral("xls"));
        QCOMPARE(m_app->Prefs_ExportDelimiter, kTab);
        QCOMPARE(m_app->Transfer_Bool_Data, false);
    }

    // What a previous export left behind.
    void leaveOtherValues() {
        m_app->Prefs_ExportFormat = QStringLiteral("txt");
        m_app->Prefs_ExportDelimiter = QStringLiteral(";");
        m_app->Transfer_Bool_Data = true;
    }

private slots:
    void init() {
        m_app.reset(App_Bootstrap());
        m_app->Prefs_ExportDelimiter = kTab;
    }

    void cleanup() {
        dropClosedWindows();
        texts::setTranslationSource(texts::qtTranslatorSource());
        m_app.reset();
    }

    void builtFromItsLayout() {
        QPointer<Dlg_ExportFormat> dialog = Dlg_ExportFormat::ImplicitInstance();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Format"));
        QCOMPARE(dialog->size(), QSize(310, 227));
        QCOMPARE(dialog->minimumSize(), dialog->maximumSize()); // not resizable
        QVERIFY(!(dialog->windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(dialog->GroupBox1()->title(), QStringLiteral("Export"));
        QCOMPARE(dialog->GroupBox1()->geometry(), QRect(14, 13, 281, 126));
        // Frames are given relative to the window; the buttons sit inside the group box.
        QCOMPARE(dialog->Radio_Excel()->parentWidget(), dialog->GroupBox1());
        QCOMPARE(dialog->Radio_PlainText()->mapTo(dialog, QPoint(0, 0)), QPoint(33, 72));
        QCOMPARE(dialog->Radio_HTML()->size(), QSize(251, 20));
        QCOMPARE(dialog->Radio_Excel()->text(), QStringLiteral("As Excel Sheet"));
        QCOMPARE(dialog->Radio_PlainText()->text(), QStringLiteral("As Plain Text"));
        QCOMPARE(dialog->Radio_HTML()->text(), QStringLiteral("As HTML"));
        QCOMPARE(dialog->ST_Delimiter()->text(), QStringLiteral("Field Delimiter:"));
        QVERIFY(dialog->ST_Delimiter()->alignment() & Qt::AlignRight);
        QCOMPARE(popupRows(dialog->Popup_Delimiter()), (QStringList{"Tab", "Comma", "Colon", "Semicolon"}));
        // Opening swaps the two buttons: Export on the left, Cancel on the right, heights as declared.
        QCOMPARE(dialog->Push_Export()->text(), QStringLiteral("Export"));
        QCOMPARE(dialog->Push_Export()->geometry(), QRect(101, 187, 90, 20));
        QCOMPARE(dialog->Push_Cancel()->text(), QStringLiteral("Cancel"));
        QCOMPARE(dialog->Push_Cancel()->geometry(), QRect(205, 187, 92, 20));
        QVERIFY(dialog->Push_Export()->isDefault());
        QVERIFY(!dialog->Push_Cancel()->isDefault());
        dialog->reject();
    }

    // The group's title is drawn inside its frame, as the user sees it: the frame's top edge lies above the
    // title's text.
    void groupTitleInsideItsFrame() {
        QPointer<Dlg_ExportFormat> dialog = Dlg_ExportFormat::ImplicitInstance();
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QGroupBox* group = dialog->GroupBox1();
        const QImage image = group->grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        const int window = qGray(group->palette().color(QPalette::Window).rgb());
        // The frame's top edge: the first line clearly darker than the window, looked for right of the title.
        int frameTop = -1;
        for (int y = 0; y < image.height() / 2 && frameTop < 0; ++y)
            if (window - qGray(image.pixel(int(image.width() - 40 * ratio), y)) > 16)
                frameTop = y;
        // The title's text: the dark pixels above the first radio button.
        const int titleArea = int(dialog->Radio_Excel()->y() * ratio);
        int textTop = -1;
        for (int y = 0; y < titleArea && textTop < 0; ++y)
            for (int x = 0; x < int(80 * ratio); ++x)
                if (qGray(image.pixel(x, y)) < 96) {
                    textTop = y;
                    break;
                }
        QVERIFY2(frameTop >= 0, "no frame drawn");
        QVERIFY2(textTop >= 0, "no title drawn");
        QVERIFY2(frameTop < textTop, qPrintable(QStringLiteral("frame at %1, title at %2").arg(frameTop).arg(textTop)));
        dialog->reject();
    }

    void everyShowingStartsAfresh() {
        leaveOtherValues();
        showModal([this](Dlg_ExportFormat* dialog) {
            verifyStartingState(dialog);
            choose(dialog, QStringLiteral("txt"));
            choose(dialog, QStringLiteral("3"));
            dialog->Push_Export()->click();
        });
        QCOMPARE(m_app->Transfer_Bool_Data, true);
        QCOMPARE(m_app->Prefs_ExportFormat, QStringLiteral("txt"));
        QCOMPARE(m_app->Prefs_ExportDelimiter, QStringLiteral(";"));

        // The next showing is a new window: nothing of the last one's choices is shown or kept.
        showModal([this](Dlg_ExportFormat* dialog) {
            verifyStartingState(dialog);
            dialog->Push_Cancel()->click();
        });
        dropClosedWindows();
        QPointer<Dlg_ExportFormat> third = Dlg_ExportFormat::ImplicitInstance();
        QCOMPARE(Dlg_ExportFormat::ImplicitInstance(), third.data()); // one instance while it is open
        verifyStartingState(third);
        third->reject();
    }

    void choices_data() {
        QTest::addColumn<QStringList>("choices");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("delimiter");
        QTest::addColumn<bool>("delimiterEnabled");
        QTest::addColumn<QString>("popupShows");

        QTest::newRow("plain text") << QStringList{"txt"} << "txt" << kTab << true << "Tab";
        QTest::newRow("plain text, comma") << QStringList{"txt", "1"} << "txt"
                                           << "," << true << "Comma";
        QTest::newRow("plain text, colon") << QStringList{"txt", "2"} << "txt"
                                           << ":" << true << "Colon";
        QTest::newRow("plain text, semicolon, tab")
            << QStringList{"txt", "3", "0"} << "txt" << kTab << true << "Tab";
        // Excel writes TAB; the popup keeps showing the old row until the user picks one again.
        QTest::newRow("plain text, comma, excel, plain text")
            << QStringList{"txt", "1", "xls", "txt"} << "txt" << kTab << true << "Comma";
        QTest::newRow("html") << QStringList{"html"} << "html" << kTab << false << "Tab";
        QTest::newRow("plain text, semicolon, html")
            << QStringList{"txt", "3", "html"} << "html" << kTab << false << "Semicolon";
        QTest::newRow("plain text, excel") << QStringList{"txt", "xls"} << "xls" << kTab << false << "Tab";
    }
    void choices() {
        QFETCH(QStringList, choices);
        QFETCH(QString, format);
        QFETCH(QString, delimiter);
        QFETCH(bool, delimiterEnabled);
        QFETCH(QString, popupShows);

        QPointer<Dlg_ExportFormat> dialog = Dlg_ExportFormat::ImplicitInstance();
        for (const QString& choice : choices)
            choose(dialog, choice);
        QCOMPARE(m_app->Prefs_ExportFormat, format);
        QCOMPARE(m_app->Prefs_ExportDelimiter, delimiter);
        QCOMPARE(dialog->Popup_Delimiter()->isEnabled(), delimiterEnabled);
        QCOMPARE(dialog->ST_Delimiter()->isEnabled(), delimiterEnabled);
        QCOMPARE(dialog->Popup_Delimiter()->currentText(), popupShows);
        dialog->reject();
    }

    // A row the user picks in the popup sets the delimiter, also the row the popup shows already: after "As Plain
    // Text", a row, then Excel or HTML (which write TAB) and "As Plain Text" again, the popup shows the old row
    // while the delimiter is TAB, until the user picks a row again.
    void aPickedRowSetsTheDelimiter_data() {
        QTest::addColumn<bool>("mouse");
        QTest::addColumn<QString>("between"); // the format chosen between the two picks
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<QString>("delimiter");

        for (const bool mouse : {false, true}) {
            const char* const way = mouse ? "clicked" : "keyboard";
            QTest::addRow("%s: comma, excel, comma again", way) << mouse << "xls" << 1 << 1 << ",";
            QTest::addRow("%s: semicolon, html, semicolon again", way) << mouse << "html" << 3 << 3 << ";";
            QTest::addRow("%s: colon, excel, comma", way) << mouse << "xls" << 2 << 1 << ",";
            QTest::addRow("%s: tab, tab again", way) << mouse << "" << 0 << 0 << kTab;
        }
    }
    void aPickedRowSetsTheDelimiter() {
        QFETCH(bool, mouse);
        QFETCH(QString, between);
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(QString, delimiter);

        QPointer<Dlg_ExportFormat> dialog = Dlg_ExportFormat::ImplicitInstance();
        const auto closed = qScopeGuard([&dialog] {
            if (dialog && dialog->isVisible())
                dialog->reject();
        });
        dialog->show();
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QComboBox* popup = dialog->Popup_Delimiter();
        choose(dialog, QStringLiteral("txt"));
        QVERIFY(popup->isEnabled());
        pickFromPopup(popup, first, mouse);
        if (QTest::currentTestFailed())
            return;
        const QString firstDelimiter = QStringList{kTab, ",", ":", ";"}.at(first);
        QCOMPARE(m_app->Prefs_ExportDelimiter, firstDelimiter);
        if (!between.isEmpty()) {
            choose(dialog, between);
            choose(dialog, QStringLiteral("txt"));
            // The state before the next pick: the popup enabled on the row picked, the delimiter TAB.
            QVERIFY(popup->isEnabled());
            QCOMPARE(popup->currentIndex(), first);
            QCOMPARE(m_app->Prefs_ExportDelimiter, kTab);
            QCOMPARE(m_app->Prefs_ExportFormat, QStringLiteral("txt"));
        }
        pickFromPopup(popup, second, mouse);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(m_app->Prefs_ExportDelimiter, delimiter);
        QCOMPARE(m_app->Prefs_ExportFormat, QStringLiteral("txt"));
        pressKey(dialog, Qt::Key_Return);
        QCOMPARE(m_app->Transfer_Bool_Data, true);
        QCOMPARE(m_app->Prefs_ExportDelimiter, delimiter);
    }

    void leaving_data() {
        QTest::addColumn<QStringList>("choices");
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("exported");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("delimiter");

        QTest::newRow("Return at once") << QStringList{} << "return" << true << "xls" << kTab;
        QTest::newRow("Escape at once") << QStringList{} << "escape" << false << "xls" << kTab;
        QTest::newRow("Export after html") << QStringList{"html"} << "export" << true << "html" << kTab;
        QTest::newRow("Return after plain text, colon")
            << QStringList{"txt", "2"} << "return" << true << "txt"
            << ":";
        // Cancel keeps what was chosen: a File-menu export afterwards uses that delimiter.
        QTest::newRow("Cancel after plain text, semicolon")
            << QStringList{"txt", "3"} << "cancel" << false << "txt"
            << ";";
        QTest::newRow("Escape after plain text, comma")
            << QStringList{"txt", "1"} << "escape" << false << "txt"
            << ",";
        // A previous Export's true never survives a showing that ends without Export.
        QTest::newRow("closed by the window system")
            << QStringList{"html"} << "close" << false << "html" << kTab;
    }
    void leaving() {
        QFETCH(QStringList, choices);
        QFETCH(QString, way);
        QFETCH(bool, exported);
        QFETCH(QString, format);
        QFETCH(QString, delimiter);

        leaveOtherValues();
        QPointer<Dlg_ExportFormat> shown;
        showModal([&](Dlg_ExportFormat* dialog) {
            shown = dialog;
            for (const QString& choice : choices)
                choose(dialog, choice);
            if (way == QLatin1String("return"))
                pressKey(dialog, Qt::Key_Return);
            else if (way == QLatin1String("escape"))
                pressKey(dialog, Qt::Key_Escape);
            else if (way == QLatin1String("export"))
                QTest::mouseClick(dialog->Push_Export(), Qt::LeftButton);
            else if (way == QLatin1String("cancel"))
                QTest::mouseClick(dialog->Push_Cancel(), Qt::LeftButton);
            else
                dialog->close();
        });
        QCOMPARE(m_app->Transfer_Bool_Data, exported);
        QCOMPARE(m_app->Prefs_ExportFormat, format);
        QCOMPARE(m_app->Prefs_ExportDelimiter, delimiter);
        dropClosedWindows();
        QVERIFY2(shown.isNull(), "a closed dialog goes away");
    }

    void translatedCaptionsLoseEveryPeriod() {
        texts::setTranslationSource([](const QString& fullName, const QString&) -> QString {
            if (fullName == QLatin1String("Multilingua.kAsExcelSheet"))
                return QStringLiteral("Als .Excel-Tabelle...");
            if (fullName == QLatin1String("Multilingua.kAsHTML"))
                return QStringLiteral("A.l.s. HTML.");
            return {};
        });
        QPointer<Dlg_ExportFormat> dialog = Dlg_ExportFormat::ImplicitInstance();
        QCOMPARE(dialog->Radio_Excel()->text(), QStringLiteral("Als Excel-Tabelle"));
        QCOMPARE(dialog->Radio_HTML()->text(), QStringLiteral("Als HTML"));
        QCOMPARE(dialog->Radio_PlainText()->text(), QStringLiteral("As Plain Text"));
        dialog->reject();
    }
};

VIMBREL_TEST_MAIN(TestExportDialog)
#include "tst_exportdialog.moc"
