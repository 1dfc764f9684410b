/*
 * Scripts file dialogs in two ways. FileDialogScript swaps the file-dialog seam for a queue that
 * records each request and hands out answers in order. typeIntoFileDialog answers a real
 * QFileDialog through answerModal by typing into it. Failures are reported through failTest, and
 * the dialog is still cancelled or answered, so nothing is left waiting.
 */
#include "support/FileDialogScript.h"

#include "support/Fixture.h"
#include "support/ModalAnswer.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

namespace testsupport {

FileDialogScript::FileDialogScript() : m_previous(seams::current().fileDialog)
{
    seams::current().fileDialog = [this](const seams::FileDialogRequest& request) {
        m_requests.append(request);
        if (m_answers.isEmpty()) {
            // The empty string returned next is the seam's cancel.
            failTest(QStringLiteral("Unexpected file dialog for \"%1\"").arg(request.suggestedName));
            return QString();
        }
        return m_answers.takeFirst();
    };
}

FileDialogScript::~FileDialogScript()
{
    seams::current().fileDialog = m_previous;
    if (!m_answers.isEmpty())
        failTest(QStringLiteral("A file dialog that was expected never came"));
}

FileDialogScript& FileDialogScript::answer(const QString& path)
{
    m_answers.append(path);
    return *this;
}

void typeIntoFileDialog(const QString& folder, const QString& name)
{
    answerModal<QFileDialog>([folder, name](QFileDialog* dialog) {
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!edit) {
            failTest(QStringLiteral("The file dialog has no file-name box"));
            dialog->reject();
            return;
        }
        // Typing goes to the focused box of the active dialog, as at the desktop.
        QApplication::setActiveWindow(dialog);
        edit->setFocus(Qt::OtherFocusReason);
        edit->clear();
        // The typed path joins folder and name: folder /tmp/x and name a.vimb give /tmp/x/a.vimb.
        QTest::keyClicks(edit, QDir(folder).filePath(name));
        QTest::keyClick(edit, Qt::Key_Return);
        // Still visible after Return means the dialog did not accept the name.
        if (dialog->isVisible()) {
            failTest(QStringLiteral("The file dialog did not take \"%1\"").arg(name));
            dialog->reject();
        }
    });
}

} // namespace testsupport
