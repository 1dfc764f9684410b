#include "support/FileDialogScript.h"

#include "support/Fixture.h"

namespace testsupport {

FileDialogScript::FileDialogScript() : m_previous(seams::current().fileDialog)
{
    seams::current().fileDialog = [this](const seams::FileDialogRequest& request) {
        m_requests.append(request);
        if (m_answers.isEmpty()) {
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

} // namespace testsupport
