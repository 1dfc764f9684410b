/*
 * Replaces the message-box seam with a scripted answerer for the object's lifetime and restores
 * the previous one on destruction; respond records each request, then hands out answers first in,
 * first out.
 */
#include "support/MessageBoxScript.h"

#include "support/Fixture.h"

#include <QTest>

namespace testsupport {

MessageBoxScript::MessageBoxScript() : m_previous(seams::current().messageBox)
{
    // Captures this, so the script must outlive every call through the seam.
    seams::current().messageBox = [this](const seams::MessageRequest& request) { return respond(request); };
}

MessageBoxScript::~MessageBoxScript()
{
    seams::current().messageBox = m_previous;
    // Skipped once the test has failed, so a leftover answer does not add a second failure.
    if (!m_answers.isEmpty() && !QTest::currentTestFailed())
        failTest(QStringLiteral("%1 scripted message box answer(s) never used").arg(m_answers.size()));
}

MessageBoxScript& MessageBoxScript::answer(int result)
{
    m_answers.append(result);
    return *this;
}

QStringList MessageBoxScript::shownButtons(const seams::MessageRequest& request)
{
    QStringList out{request.actionCaption};
    if (request.showCancel)
        out.append(request.cancelCaption);
    if (request.showAlternate)
        out.append(request.alternateCaption);
    return out;
}

int MessageBoxScript::respond(const seams::MessageRequest& request)
{
    m_requests.append(request);
    if (m_answers.isEmpty()) {
        failTest(QStringLiteral("Message box without a scripted answer: \"%1\" \"%2\"")
                     .arg(request.title, request.message));
        return 0;
    }
    return m_answers.takeFirst();
}

} // namespace testsupport
