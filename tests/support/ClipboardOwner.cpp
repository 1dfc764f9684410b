/*
 * Plays a clipboard owner whose answers count down: the first formats() spends one answer, and
 * every retrieveData() spends one more after that check. Once the count reaches zero, both return
 * nothing.
 */
#include "support/ClipboardOwner.h"

namespace testsupport {

namespace {

const QString kPlainText = QStringLiteral("text/plain");

} // namespace

ClipboardOwner::ClipboardOwner(const QString& text, int answers)
    : m_text(text)
    , m_answers(answers)
{
}

bool ClipboardOwner::answer() const
{
    if (gone())
        return false;
    ++m_requests;
    // A negative count is never decremented, so it never reaches zero and the owner answers for
    // ever.
    if (m_answers > 0)
        --m_answers;
    return true;
}

QStringList ClipboardOwner::formats() const
{
    if (gone())
        return {};
    if (!m_listed) {
        if (!answer())
            return {};
        m_listed = true;
    }
    return {kPlainText};
}

bool ClipboardOwner::hasFormat(const QString& mimeType) const
{
    return formats().contains(mimeType);
}

QVariant ClipboardOwner::retrieveData(const QString& mimeType, QMetaType) const
{
    // A format the owner does not offer is not asked of it.
    if (!hasFormat(mimeType) || !answer())
        return {};
    return m_text;
}

} // namespace testsupport
