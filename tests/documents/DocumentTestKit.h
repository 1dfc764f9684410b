#pragma once
// What the loan document tests share: an application object set up as at start-up, the loan windows it made,
// a scripted file dialog, file helpers, and the injected write failures (a file size limit, a user without
// write rights).

#include "app/Main.h"
#include "app/Seams.h"
#include "support/Fixture.h"
#include "ui/Dlg_Loan.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

namespace doctest {

inline QList<Dlg_Loan*> loanWindows()
{
    QList<Dlg_Loan*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* loan = qobject_cast<Dlg_Loan*>(w))
            out.append(loan);
    return out;
}

inline QList<Dlg_Loan*> visibleLoanWindows()
{
    QList<Dlg_Loan*> out;
    for (Dlg_Loan* w : loanWindows())
        if (w->isVisible())
            out.append(w);
    return out;
}

// Lets closed windows go (they delete themselves later).
inline void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The application object as the start-up leaves it before the first window; windows go before it does.
class AppUnderTest {
public:
    AppUnderTest()
    {
        m_app.reset(App_Bootstrap());
        m_app->Event_Opening();
    }
    ~AppUnderTest()
    {
        flushDeletes();
        qDeleteAll(loanWindows());
        m_app.reset();
    }
    Main* operator->() const { return m_app.get(); }
    Main* get() const { return m_app.get(); }

    // A new, empty document's window.
    Dlg_Loan* newDocument()
    {
        m_app->Document_Create(QFileInfo(), true, false, QString());
        return m_app->LoanDlg;
    }
    // Opens a document file; the window made for it (nullptr when none was made).
    Dlg_Loan* open(const QString& path)
    {
        const QPointer<Dlg_Loan> before = m_app->LoanDlg;
        m_app->Document_Create(QFileInfo(path), false, false, QString());
        return m_app->LoanDlg != before ? m_app->LoanDlg.data() : nullptr;
    }

    QStringList recentTitles() const
    {
        QStringList titles;
        for (const auto& entry : std::as_const(m_app->RecentMenuItem))
            titles << (entry ? entry->text() : QStringLiteral("<gone>"));
        return titles;
    }

private:
    std::unique_ptr<Main> m_app;
};

// Answers file dialogs from a queue (an empty answer is a cancel) and records every request. A dialog with no
// answer queued fails the test; answers left over fail it too.
class FileDialogScript {
public:
    FileDialogScript()
        : m_previous(seams::current().fileDialog)
    {
        seams::current().fileDialog = [this](const seams::FileDialogRequest& r) {
            m_requests.append(r);
            if (m_answers.isEmpty()) {
                testsupport::failTest(
                    QStringLiteral("Unexpected file dialog for \"%1\"").arg(r.suggestedName));
                return QString();
            }
            return m_answers.takeFirst();
        };
    }
    ~FileDialogScript()
    {
        seams::current().fileDialog = m_previous;
        if (!m_answers.isEmpty())
            testsupport::failTest(QStringLiteral("A file dialog that was expected never came"));
    }
    FileDialogScript& answer(const QString& path)
    {
        m_answers.append(path);
        return *this;
    }
    const QList<seams::FileDialogRequest>& requests() const { return m_requests; }

private:
    QStringList m_answers;
    QList<seams::FileDialogRequest> m_requests;
    std::function<QString(const seams::FileDialogRequest&)> m_previous;
};

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Lines joined with the platform's line end, the last one ended too.
inline QByteArray documentLines(const QList<QByteArray>& lines)
{
#ifdef Q_OS_WIN
    const QByteArray end = "\r\n";
#else
    const QByteArray end = "\n";
#endif
    QByteArray out;
    for (const QByteArray& l : lines)
        out += l + end;
    return out;
}

// While one lives, no file of this process may grow beyond `bytes` (writes past it fail with "File too large"
// instead of killing the process), which also holds for root.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = SIG_DFL;
};

// While one lives, files are written with the rights of an ordinary user, so that read-only files and
// folders refuse writing even when the tests run as root. Without the rights to switch, active() is false.
class OrdinaryUser {
public:
    static constexpr uid_t kNobody = 65534;
    OrdinaryUser()
        : m_previous(geteuid())
    {
        m_active = m_previous == 0 && seteuid(kNobody) == 0;
    }
    ~OrdinaryUser()
    {
        if (m_active && seteuid(m_previous) != 0)
            qFatal("cannot switch the user back");
    }
    OrdinaryUser(const OrdinaryUser&) = delete;
    OrdinaryUser& operator=(const OrdinaryUser&) = delete;
    bool active() const { return m_active; }

private:
    uid_t m_previous;
    bool m_active = false;
};

// The files in a folder, for seeing that a failed save left no temporary file behind.
inline QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace doctest
