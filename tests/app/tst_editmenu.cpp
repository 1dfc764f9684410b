/*
 * Checks the Edit menu's Select All. Edit_EnableMenuItems sets the action from the window's
 * focused control, and Edit_SelectAll selects all of that control's content. makeControl builds
 * one control of each kind, and selectionOf reads back what is selected as one text that a row can
 * compare. The remaining tests cover a list's viewport standing in for the list, typing into an
 * empty field and calls missing the window or the action.
 */
#include "support/TestMain.h"

#include "app/EditMenu.h"
#include "app/RuntimeFault.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// "none" gives no control. Any kind containing "list" gives a list whose selection mode comes from
// its prefix ("single", "extended", otherwise multiple), with the content split on commas into
// rows. Any unknown kind falls through to a push button.
QWidget* makeControl(const QString& kind, const QString& content, QWidget* window)
{
    if (kind == "none")
        return nullptr;
    if (kind == "text field")
        return new QLineEdit(content, window);
    if (kind == "text area")
        return new QTextEdit(content, window);
    if (kind == "plain text area")
        return new QPlainTextEdit(content, window);
    if (kind == "combo box" || kind == "popup menu") {
        auto* combo = new QComboBox(window);
        // Only "combo box" is editable; "popup menu" builds the same combo without a line edit.
        combo->setEditable(kind == "combo box");
        combo->addItems({"Monthly", "Weekly"});
        combo->setEditText(content);
        return combo;
    }
    if (kind.contains("list")) {
        auto* list = new QListWidget(window);
        list->setSelectionMode(kind.startsWith("single")     ? QAbstractItemView::SingleSelection
                               : kind.startsWith("extended") ? QAbstractItemView::ExtendedSelection
                                                             : QAbstractItemView::MultiSelection);
        if (!content.isEmpty())
            list->addItems(content.split(','));
        return list;
    }
    if (kind == "check box")
        return new QCheckBox(content, window);
    return new QPushButton(content, window);
}

// What is selected in a control, as one text: the selected text, or the selected row numbers.
QString selectionOf(QWidget* control)
{
    // A line edit reads as start, length and text, so "1200" fully selected gives "0+4:1200"; with
    // nothing selected Qt reports start -1, giving "-1+0:".
    if (auto* line = qobject_cast<QLineEdit*>(control))
        return QStringLiteral("%1+%2:%3")
            .arg(line->selectionStart())
            .arg(line->selectedText().size())
            .arg(line->selectedText());
    if (auto* edit = qobject_cast<QTextEdit*>(control))
        return edit->textCursor().selectedText();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        return plain->textCursor().selectedText();
    // A combo is read through its line edit, so an editable one reads like a text field and a
    // popup reads as empty.
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return combo->lineEdit() ? selectionOf(combo->lineEdit()) : QString();
    if (auto* list = qobject_cast<QListWidget*>(control)) {
        QStringList rows;
        // Selected rows as ascending numbers joined by commas, for example "0,1,2" for three rows.
        for (const QModelIndex& index : list->selectionModel()->selectedRows())
            rows << QString::number(index.row());
        rows.sort();
        return rows.join(',');
    }
    return QString();
}

} // namespace

class TestEditMenu : public QObject {
    Q_OBJECT
private slots:
    void init() { testsupport::resetFixture(); }

    void selectAllPerControlKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("selection"); // after Select All
        // Select All is enabled only where there is something to select all of: non-empty text, an
        // editable combo with text, or a multiple or extended list with rows. A single-selection
        // list, a popup and buttons stay disabled and end with nothing selected.
        QTest::newRow("no focused control") << "none" << "" << false << "";
        QTest::newRow("empty text field") << "text field" << "" << false << "-1+0:";
        QTest::newRow("text field") << "text field" << "1200" << true << "0+4:1200";
        QTest::newRow("empty text area") << "text area" << "" << false << "";
        QTest::newRow("text area") << "text area" << "a note" << true << "a note";
        QTest::newRow("plain text area") << "plain text area" << "a note" << true << "a note";
        QTest::newRow("combo box, four characters") << "combo box" << "Week" << true << "0+4:Week";
        QTest::newRow("empty combo box") << "combo box" << "" << false << "-1+0:";
        QTest::newRow("popup menu") << "popup menu" << "" << false << "";
        QTest::newRow("multiple list, no rows") << "multiple list" << "" << false << "";
        QTest::newRow("multiple list, 3 rows") << "multiple list" << "a,b,c" << true << "0,1,2";
        QTest::newRow("extended list, 3 rows") << "extended list" << "a,b,c" << true << "0,1,2";
        QTest::newRow("single list with rows") << "single list" << "a,b,c" << false << "";
        QTest::newRow("push button") << "push button" << "OK" << false << "";
        QTest::newRow("check box") << "check box" << "Beep" << false << "";
    }
    void selectAllPerControlKind()
    {
        QFETCH(QString, kind);
        QFETCH(QString, content);
        QFETCH(bool, enabled);
        QFETCH(QString, selection);
        QWidget window;
        new QVBoxLayout(&window);
        QWidget* control = makeControl(kind, content, &window);
        if (control) {
            window.layout()->addWidget(control);
            control->setFocus();
            QCOMPARE(window.focusWidget() != nullptr, true);
        }
        QAction selectAll(QStringLiteral("Select All"));
        selectAll.setObjectName(QStringLiteral("EditSelectAllMenu"));
        // Starting from the opposite state proves the call sets the action both on and off.
        selectAll.setEnabled(!enabled); // the state must be set both ways
        Edit_EnableMenuItems(&window, &selectAll);
        QCOMPARE(selectAll.isEnabled(), enabled);

        // Select All runs even in rows where the item is disabled, including on a null focus
        // widget, and must leave those controls unselected.
        Edit_SelectAll(window.focusWidget());
        QCOMPARE(selectionOf(control), selection);
    }

    void listViewportCountsAsTheList()
    {
        QWidget window;
        QListWidget list(&window);
        list.setSelectionMode(QAbstractItemView::ExtendedSelection);
        list.addItems({"a", "b"});
        // The viewport of an extended list is classed as a multiple list box, and Select All on it
        // selects both of the list's rows.
        QCOMPARE(editmenu::kindOf(list.viewport()), editmenu::ControlKind::MultipleListBox);
        Edit_SelectAll(list.viewport());
        QCOMPARE(list.selectionModel()->selectedRows().size(), 2);
    }

    void typingEnablesSelectAll()
    {
        QWidget window;
        QLineEdit field(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field.setFocus();
        QAction selectAll;
        Edit_EnableMenuItems(&window, &selectAll);
        QVERIFY(!selectAll.isEnabled());
        QTest::keyClicks(&field, "7");
        Edit_EnableMenuItems(&window, &selectAll);
        QVERIFY(selectAll.isEnabled());
    }

    void missingItemIsARuntimeFault()
    {
        QWidget window;
        // A missing action raises RuntimeFault, while a missing window only switches the action
        // off.
        QVERIFY_THROWS_EXCEPTION(RuntimeFault, Edit_EnableMenuItems(&window, nullptr));
        QAction selectAll;
        selectAll.setEnabled(true);
        Edit_EnableMenuItems(nullptr, &selectAll);
        QVERIFY(!selectAll.isEnabled());
    }
};

VIMBREL_TEST_MAIN(TestEditMenu)
#include "tst_editmenu.moc"
