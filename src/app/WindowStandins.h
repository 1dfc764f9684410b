#pragma once
// Stand-ins for the About window and the version-notes window, which the application's Help menu opens. They
// keep the commands working (a window appears, with the title and values it will have) until the real windows
// replace them.

#include <QDialog>
#include <QString>

// The About window; one instance.
class Dlg_About : public QDialog {
    Q_OBJECT
public:
    // The single instance, created on first use; a closed window counts as gone.
    static Dlg_About* ImplicitInstance();

private:
    Dlg_About();
};

// The version-notes window; a new one for every use, gone when closed.
class Dlg_VersionHistory : public QDialog {
    Q_OBJECT
public:
    Dlg_VersionHistory(const QString& title, const QString& productId, const QString& fromVersion,
                       const QString& toVersion);

    const QString ProductID;
    const QString FromVersion;
    const QString ToVersion;
};
