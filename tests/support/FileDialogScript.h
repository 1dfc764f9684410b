#pragma once
// Answers the open and save file dialogs (seams::fileDialog) from a queue of scripted answers, an empty answer
// being a cancel, and records every request. Installed while it lives; keep it a local of the test function.
// A dialog with no answer queued fails the test and is cancelled; answers still queued when the script ends
// fail the test too (a dialog that was expected never came).
//
//     testsupport::FileDialogScript dialogs;
//     dialogs.answer(path);
//     ...code that asks...
//     QCOMPARE(dialogs.requests().at(0).suggestedName, QStringLiteral("untitled.vimb"));

#include "app/Seams.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace testsupport {

class FileDialogScript {
public:
    FileDialogScript();
    ~FileDialogScript();
    FileDialogScript(const FileDialogScript&) = delete;
    FileDialogScript& operator=(const FileDialogScript&) = delete;

    FileDialogScript& answer(const QString& path);
    const QList<seams::FileDialogRequest>& requests() const { return m_requests; }

private:
    QStringList m_answers;
    QList<seams::FileDialogRequest> m_requests;
    std::function<QString(const seams::FileDialogRequest&)> m_previous;
};

// Answers the next real file dialog (one shown with no script installed) as a user does: it types name, in
// folder, into the file-name box and presses Return. Hold an AllowModal until the dialog has closed.
void typeIntoFileDialog(const QString& folder, const QString& name);

} // namespace testsupport
