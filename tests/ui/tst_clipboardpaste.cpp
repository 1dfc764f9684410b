// Ctrl+V with another program's data on the clipboard, into the review text, the ticket message and a loan
// field: whatever that program does (answering only a few requests before it leaves, or gone before the
// paste), the paste never crashes and never loses the typed text, and a paste it can still answer arrives
// whole.

#include "support/ClipboardOwner.h"
#include "support/TestMain.h"

#include "app/Main.h"
#include "support/Dlg_NewTicket.h"
#include "support/Dlg_Review.h"
#include "ui/Dlg_Loan.h"

#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTextEdit>

#include <functional>
#include <memory>

namespace {

using Control = std::function<QWidget*()>;

QString textOf(QWidget* control)
{
    if (auto* line = qobject_cast<QLineEdit*>(control))
        return line->text();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        return plain->toPlainText();
    return qobject_cast<QTextEdit*>(control)->toPlainText();
}

} // namespace

Q_DECLARE_METATYPE(Control)

class tst_ClipboardPaste : public QObject {
    Q_OBJECT

    std::unique_ptr<Main> m_app;

private slots:
    void init()
    {
        testsupport::resetFixture();
        m_app.reset(App_Bootstrap());
    }

    void cleanup()
    {
        QApplication::clipboard()->clear();
        // Closing one window may take others with it.
        QList<QPointer<QWidget>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<Dlg_Review*>(w) || qobject_cast<Dlg_NewTicket*>(w) || qobject_cast<Dlg_Loan*>(w))
                windows << w;
        for (const QPointer<QWidget>& w : windows)
            delete w.data();
        m_app.reset();
    }

    void pasteWhateverTheOwnerDoes_data()
    {
        QTest::addColumn<Control>("control");
        QTest::addColumn<int>("answers");
        QTest::addColumn<bool>("arrives");

        const Control review = [] { return Dlg_Review::ImplicitInstance()->ED_Review(); };
        const Control ticket = [] { return Dlg_NewTicket::ImplicitInstance()->ED_Message(); };
        const Control amount = [] { return (new Dlg_Loan)->ImportePrestadoField(); };
        // Three answers are as many as the paste itself needs: the formats and the text.
        QTest::newRow("review text, owner leaves after 3 answers") << review << 3 << true;
        QTest::newRow("review text, owner gone") << review << 0 << false;
        QTest::newRow("ticket message, owner leaves after 3 answers") << ticket << 3 << true;
        QTest::newRow("ticket message, owner gone") << ticket << 0 << false;
        QTest::newRow("loan amount, owner leaves after 3 answers") << amount << 3 << true;
        QTest::newRow("loan amount, owner gone") << amount << 0 << false;
    }

    void pasteWhateverTheOwnerDoes()
    {
        QFETCH(Control, control);
        QFETCH(int, answers);
        QFETCH(bool, arrives);
        QPointer<QWidget> field = control();
        QWidget* window = field->window();
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        field->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(field, QStringLiteral("12"));
        const QString typed = textOf(field);
        QVERIFY(typed.endsWith(QStringLiteral("12")));

        const QString pasted(1100, QLatin1Char('3'));
        QApplication::clipboard()->setMimeData(new testsupport::ClipboardOwner(pasted, answers));
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);

        QVERIFY(field);
        QCOMPARE(textOf(field), arrives ? typed + pasted : typed);
    }
};

VIMBREL_TEST_MAIN(tst_ClipboardPaste)

#include "tst_clipboardpaste.moc"
