#include "platform/Platform.h"

#include <QGuiApplication>
#include <QPalette>
#include <QStandardPaths>
#include <QStyleHints>
#include <QSysInfo>

namespace platform {

QString preferencesBaseFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

bool isDarkMode()
{
    // Qt 6.4 has no colour-scheme query: a window colour darker than its text means a dark scheme.
    if (!qGuiApp)
        return false;
    const QPalette p = QGuiApplication::palette();
    return p.color(QPalette::Window).lightness() < p.color(QPalette::WindowText).lightness();
}

QString osVersionText()
{
    const QString text = QSysInfo::prettyProductName();
    return text.isEmpty() ? QStringLiteral("Unknown") : text;
}

} // namespace platform
