#include "app/QuitHold.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

namespace {

// Takes the quit events that reach the application while a hold lives; every other event passes untouched.
class QuitCatcher : public QObject {
public:
    using QObject::QObject;
    bool caught() const { return m_caught; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Quit || watched != QCoreApplication::instance())
            return false;
        m_caught = true;
        // Not accepted: a system that asked (the session ending) learns that the program goes on for now.
        event->ignore();
        return true;
    }

private:
    bool m_caught = false;
};

int s_holds = 0;
QPointer<QuitCatcher> s_catcher; // gone with its application

} // namespace

QuitHold::QuitHold()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (s_holds++ == 0 && app) {
        s_catcher = new QuitCatcher(app);
        app->installEventFilter(s_catcher);
    }
}

QuitHold::~QuitHold()
{
    if (--s_holds > 0 || !s_catcher)
        return;
    const bool caught = s_catcher->caught();
    delete s_catcher;
    // Asked from the event loop, once the code that held it has returned: the closing windows then include the
    // one that held it, which must not go away under its own handler.
    if (caught)
        QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::quit(); },
                                  Qt::QueuedConnection);
}

bool QuitHold::holding()
{
    return s_holds > 0;
}
