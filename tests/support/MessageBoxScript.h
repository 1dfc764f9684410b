#pragma once
// Answers Interface_ShowMessage from a queue of scripted answers and records every request (icon, title,
// message, explanation, captions, which buttons show, beep). Installed while it lives; keep it a local of the
// test function. A message with no answer queued fails the test and answers 0; answers still queued when the
// script ends fail the test too (a question that was expected never came).
//
//     testsupport::MessageBoxScript script;
//     script.answer(2);                     // 1 action, 0 cancel, 2 alternate
//     ...code that asks...
//     QCOMPARE(script.requests().size(), 1);
//     QCOMPARE(script.requests()[0].icon, 3);

#include "app/Seams.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace testsupport {

class MessageBoxScript {
public:
    MessageBoxScript();
    ~MessageBoxScript();
    MessageBoxScript(const MessageBoxScript&) = delete;
    MessageBoxScript& operator=(const MessageBoxScript&) = delete;

    MessageBoxScript& answer(int result);
    qsizetype pending() const { return m_answers.size(); }
    const QList<seams::MessageRequest>& requests() const { return m_requests; }

    // Captions of the buttons the user would see, in the order action, cancel, alternate.
    static QStringList shownButtons(const seams::MessageRequest& request);

private:
    int respond(const seams::MessageRequest& request);

    QList<int> m_answers;
    QList<seams::MessageRequest> m_requests;
    std::function<int(const seams::MessageRequest&)> m_previous;
};

} // namespace testsupport
