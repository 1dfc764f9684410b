#include "support/InputWhilePosting.h"

#include "support/TimeLimits.h"

#include <QTest>
#include <QTimer>
#include <QWidget>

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

void tryInput(const QString& input, QWidget* field, QWidget* cancel, QWidget* window)
{
    if (input == QLatin1String("typing"))
        QTest::keyClicks(field, QStringLiteral("zz"));
    else if (input == QLatin1String("cancel"))
        QTest::mouseClick(cancel, Qt::LeftButton);
    else if (input == QLatin1String("escape"))
        QTest::keyClick(window, Qt::Key_Escape);
    else
        QFAIL(qPrintable(QStringLiteral("No such input: ") + input));
}

} // namespace testsupport
