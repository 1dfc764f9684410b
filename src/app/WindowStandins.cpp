/*
 * Builds the About and version-notes windows, and both delete themselves when closed.
 */
#include "app/WindowStandins.h"

#include "app/Main.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

Dlg_About* Dlg_About::ImplicitInstance()
{
    // The QPointer turns null once the closed window deletes itself, so the next call builds a
    // fresh one.
    static QPointer<Dlg_About> instance;
    if (!instance)
        instance = new Dlg_About();
    return instance;
}

Dlg_About::Dlg_About()
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Vimbrel"));
    auto* layout = new QVBoxLayout(this);
    // Without an application object the label shows the fixed text with no version after it.
    const QString version = App() ? App()->Prefs_AppVersion : QString();
    layout->addWidget(new QLabel(QStringLiteral("Vimbrel ") + version, this));
}

Dlg_VersionHistory::Dlg_VersionHistory(const QString& title, const QString& productId, const QString& fromVersion,
                                       const QString& toVersion)
    : ProductID(productId), FromVersion(fromVersion), ToVersion(toVersion)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
}
