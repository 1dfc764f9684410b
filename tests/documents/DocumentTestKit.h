#pragma once
// What the loan document tests share: an application object set up as at start-up, the loan windows it made,
// document lines, a user without write rights, and under short names the shared scripted file dialog, file
// helpers, file size limit and preferences file.

#include "app/Main.h"
#include "app/Seams.h"
#include "support/FileDialogScript.h"
#include "support/FileHelpers.h"
#include "support/Fixture.h"
#include "ui/Dlg_Loan.h"
#include "ui/MenuBar.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QTest>

#include <memory>
#include <unistd.h>

namespace doctest {

using testsupport::FileDialogScript;
using testsupport::FileSizeLimit;
using testsupport::folderEntries;
using testsupport::makeSpecialFile;
using testsupport::preferencesFile;
using testsupport::readFile;
using testsupport::writeFile;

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

    // The texts of every entry of the Recent Documents list, superseded ones included, newest first.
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

// The captions of the Recent Documents submenu's document entries, top to bottom (the built-in items carry
// names).
inline QStringList recentMenuTitles()
{
    QStringList titles;
    for (QAction* a : MenuBar_Shared().menu(QStringLiteral("FileMenuRecentDocuments"))->actions())
        if (a->objectName().isEmpty() && a->isVisible())
            titles << a->text();
    return titles;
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

} // namespace doctest
