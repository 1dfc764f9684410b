#include "support/InputWhilePosting.h"

#include "support/TimeLimits.h"

#include <QTimer>

namespace testsupport {

InputWhilePosting::InputWhilePosting(const QString& path, std::function<void()> act)
    : m_timer(new QTimer)
{
    m_timer->setSingleShot(true);
    QObject::connect(m_timer, &QTimer::timeout, [this, act = std::move(act)] {
        act();
        m_acted = true;
    });
    // Started before the post, so due before its time limit, which starts when the post is sent.
    m_timer->start(1);
    shortenTimeLimit(path, 300);
}

InputWhilePosting::~InputWhilePosting()
{
    delete m_timer;
}

} // namespace testsupport
