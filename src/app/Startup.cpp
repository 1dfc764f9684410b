#include "app/Startup.h"

#include "app/Interface.h"
#include "app/Main.h"
#include "documents/DocumentFiles.h"
#include "documents/FileTypes.h"
#include "app/RuntimeFault.h"
#include "texts/Texts.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileOpenEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

#include <csignal>
#include <exception>

namespace {

// No exception may cross the event loop: a fault that no operation handled is shown and the program goes on.
template <class F> void guarded(F&& f)
{
    QString text;
    try {
        f();
        return;
    } catch (const RuntimeFault& fault) {
        text = faultKindText(fault.kind);
    } catch (const std::exception& e) {
        text = QString::fromLocal8Bit(e.what());
    }
    Interface_ShowMessage(-1, QString(), text, QString(), texts::kStandardButtons::kOkBtn(), QString(), QString(),
                          false, false, nullptr, false);
}

// Delivers the opening and first-document events and the operating system's later document hand-overs.
class Launcher : public QObject {
public:
    Launcher(Main* app, const QStringList& documents) : QObject(app), m_app(app), m_pending(documents)
    {
        QCoreApplication::instance()->installEventFilter(this);
        // An alert, question or review window shown while the program opens is the only window on screen: when
        // it closed, Qt would take it for the last window and end the program before its first loan window.
        // Until the first documents are there, no closing window ends the program.
        m_quitOnLastWindowClosed = QGuiApplication::quitOnLastWindowClosed();
        QGuiApplication::setQuitOnLastWindowClosed(false);
        QTimer::singleShot(0, this, [this] {
            guarded([this] { m_app->Event_Opening(); });
            // One more turn of the loop, so a document that the system hands over at launch counts as the
            // launch document instead of arriving after an untitled window.
            QTimer::singleShot(0, this, [this] { firstDocument(); });
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FileOpen && watched == QCoreApplication::instance()) {
            const QString path = static_cast<QFileOpenEvent*>(event)->file();
            if (!path.isEmpty()) {
                if (m_started)
                    guarded([&] { m_app->Event_DocumentOpened(QFileInfo(path)); });
                else
                    m_pending.append(path);
            }
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void firstDocument()
    {
        m_started = true;
        const QStringList documents = std::exchange(m_pending, {});
        if (documents.isEmpty())
            guarded([this] { m_app->Event_DocumentCreated(); });
        for (const QString& path : documents)
            guarded([&] { m_app->Event_DocumentOpened(QFileInfo(path)); });
        QGuiApplication::setQuitOnLastWindowClosed(m_quitOnLastWindowClosed);
        // Without a single loan window (none could be built) nothing is left to close: the program would go on
        // with no window at all.
        if (m_quitOnLastWindowClosed && m_app->MainWindowCount <= 0)
            QCoreApplication::quit();
    }

    Main* m_app;
    QStringList m_pending;
    bool m_started = false;
    bool m_quitOnLastWindowClosed = true;
};

} // namespace

QStringList launchDocuments(const QStringList& arguments)
{
    QStringList documents;
    for (qsizetype i = 1; i < arguments.size(); ++i)
        if (!arguments.at(i).isEmpty() && !arguments.at(i).startsWith(QLatin1Char('-')))
            documents.append(arguments.at(i));
    return documents;
}

void ignoreFileSizeSignal()
{
#ifdef SIGXFSZ
    // A write past the user's file-size limit would otherwise end the program on the spot, even while the
    // preferences are rewritten at start-up; ignored, it fails like a full disk and is reported as such.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

std::unique_ptr<Main> Program_Startup(const QStringList& arguments)
{
    ignoreFileSizeSignal();
    FileTypes_Register();
    std::unique_ptr<Main> app(App_Bootstrap());
    Interface_KeepModalWindowsInSight();
    App_AddMenuHandlers();
    new Launcher(app.get(), launchDocuments(arguments));
    return app;
}
