#include "app/Startup.h"

#include "app/Interface.h"
#include "app/Main.h"
#include "documents/DocumentFiles.h"
#include "documents/FileTypes.h"
#include "app/RuntimeFault.h"
#include "app/Seams.h"
#include "platform/DocumentHandOver.h"
#include "texts/Texts.h"
#include "ui/Dlg_Loan.h"
#include "ui/MenuBar.h"
#include "ui/MenuItem.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileOpenEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

#include <csignal>
#include <cstdio>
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
    Launcher(Main* app, const QStringList& documents, platform::DocumentHandOver* handOver)
        : QObject(app), m_app(app), m_pending(documents), m_handOver(handOver)
    {
        QCoreApplication::instance()->installEventFilter(this);
        if (handOver) {
            handOver->setParent(this);
            connect(handOver, &platform::DocumentHandOver::documentsHandedOver, this, &Launcher::handedOver);
            // A start from now on opens its documents itself instead of handing them to a program that ends.
            connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, handOver,
                    &platform::DocumentHandOver::close);
            // So does a start while a quit closes the windows (the quit command, or a quit request, which Qt
            // carries out the same way): the quit would close the document's window as well, or its question
            // would keep the program running for a window the user never saw ask.
            handOver->setQuitting([this] { return m_quitRequested || QuitMenuItem::quitting(); });
            // Should the user cancel that quit, the program takes documents again.
            try {
                connect(menus::itemAs<QuitMenuItem>(QStringLiteral("FileQuit")), &QuitMenuItem::quitCancelled,
                        handOver, &platform::DocumentHandOver::quitCancelled);
            } catch (const RuntimeFault&) {
                // No quit command in this menu bar: only quit requests can be cancelled.
            }
        }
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
        if (event->type() == QEvent::Quit && watched == QCoreApplication::instance() && !m_quitRequested) {
            // Delivered here, to know when Qt has done closing the windows for it (or a window refused).
            m_quitRequested = true;
            QCoreApplication::sendEvent(watched, event);
            m_quitRequested = false;
            // A window refused to close: the program goes on.
            if (!event->isAccepted() && m_handOver)
                m_handOver->quitCancelled();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // The documents of a later start of the program. Until the first documents are open they count as the
    // launch's own.
    void handedOver(const QStringList& documents)
    {
        if (!m_started) {
            m_pending += documents;
            return;
        }
        if (documents.isEmpty()) {
            // Started again without a document: what the system asks of a program that is already running.
            guarded([this] { m_app->Event_AppleEventReceived(QStringLiteral("aevt"), QStringLiteral("rapp")); });
            // The window in use comes to the front; when every one is minimised, the one opened last.
            QWidget* window = m_app->loanWindowInUse();
            for (auto it = m_app->OpenedDoc.crbegin(); !window && it != m_app->OpenedDoc.crend(); ++it)
                window = it->data();
            if (window)
                Interface_BringToFront(window);
            return;
        }
        for (const QString& path : documents) {
            const qsizetype opened = m_app->OpenedDoc.size();
            guarded([&] { m_app->Event_DocumentOpened(QFileInfo(path)); });
            // A document that is open already came to the front; a new window comes there too.
            if (m_app->OpenedDoc.size() > opened && m_app->OpenedDoc.last())
                Interface_BringToFront(m_app->OpenedDoc.last());
        }
    }

    void firstDocument()
    {
        m_started = true;
        const QStringList documents = std::exchange(m_pending, {});
        // What later starts hand over meanwhile waits, as it waits for any document's work: an alert for a
        // missing launch document, or the review or update question, is answered before the next one shows.
        if (m_handOver)
            m_handOver->hold();
        if (documents.isEmpty())
            guarded([this] { m_app->Event_DocumentCreated(); });
        for (const QString& path : documents)
            guarded([&] { m_app->Event_DocumentOpened(QFileInfo(path)); });
        if (m_handOver)
            m_handOver->release();
        QGuiApplication::setQuitOnLastWindowClosed(m_quitOnLastWindowClosed);
        // Without a single loan window (none could be built) nothing is left to close: the program would go on
        // with no window at all.
        if (m_quitOnLastWindowClosed && m_app->MainWindowCount <= 0)
            QCoreApplication::quit();
    }

    Main* m_app;
    QStringList m_pending;
    QPointer<platform::DocumentHandOver> m_handOver;
    bool m_started = false;
    bool m_quitOnLastWindowClosed = true;
    bool m_quitRequested = false; // a quit request is closing the windows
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

std::unique_ptr<Main> Program_Startup(const QStringList& arguments, int* handedOverExitCode)
{
    ignoreFileSizeSignal();
    // A relative path names a file in this start's folder, which the running program does not share.
    QStringList documents = launchDocuments(arguments);
    for (QString& path : documents)
        path = QDir::current().absoluteFilePath(path);
    // One running program per preferences folder: two would each rewrite the same file whole.
    auto handOver = std::make_unique<platform::DocumentHandOver>();
    const QString socket = platform::handOverSocketPath(QFile::encodeName(seams::preferencesBaseFolder()));
    switch (handOver->start(socket, documents)) {
    case platform::DocumentHandOver::Outcome::HandedOver:
        if (handedOverExitCode)
            *handedOverExitCode = 0;
        return nullptr;
    case platform::DocumentHandOver::Outcome::Unanswered:
        std::fputs("vimbrel: the running program did not take the documents\n", stderr);
        if (handedOverExitCode)
            *handedOverExitCode = 1;
        return nullptr;
    case platform::DocumentHandOver::Outcome::Alone:
        handOver.reset();
        break;
    case platform::DocumentHandOver::Outcome::Listening:
        break;
    }
    FileTypes_Register();
    std::unique_ptr<Main> app(App_Bootstrap());
    Interface_KeepModalWindowsInSight();
    App_AddMenuHandlers();
    new Launcher(app.get(), documents, handOver.release());
    return app;
}
