/*
 * Sends each outside effect through the one Seams object that current() keeps. Each convenience
 * call runs the installed function when its member is set, and otherwise the real Qt or platform
 * facility. reset() assigns a default-built Seams, which empties every member so that every call
 * falls back again.
 */
#include "app/Seams.h"

#include "platform/Platform.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>

namespace seams {

Seams& current()
{
    // A function-local static is built on the first call and shared by every later one, so an
    // assignment made through current() stays in force until reset().
    static Seams s;
    return s;
}

void reset()
{
    current() = Seams{};
}

QDate today()
{
    return current().today ? current().today() : QDate::currentDate();
}

QDateTime now()
{
    return current().now ? current().now() : QDateTime::currentDateTime();
}

void beep()
{
    if (current().beep)
        current().beep();
    else
        QApplication::beep();
}

bool openUrl(const QUrl& url)
{
    return current().openUrl ? current().openUrl(url) : QDesktopServices::openUrl(url);
}

QString fileDialog(const FileDialogRequest& request)
{
    if (current().fileDialog)
        return current().fileDialog(request);
    // Without a title the prompt becomes the window title: an empty title and the prompt "Save"
    // give a window titled "Save" with the default accept label.
    QFileDialog dialog(nullptr, request.title.isEmpty() ? request.prompt : request.title, request.initialFolder);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Beside a title, the prompt names what accepting does; alone, it is the title.
    if (!request.title.isEmpty() && !request.prompt.isEmpty())
        dialog.setLabelText(QFileDialog::Accept, request.prompt);
    // Saving accepts a name that does not exist yet, while opening accepts only an existing file.
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!request.filters.isEmpty())
        dialog.setNameFilters(request.filters);
    if (request.save && !request.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.suggestedName.isEmpty())
        dialog.selectFile(request.suggestedName);
    // Any ending other than acceptance counts as cancelled and answers an empty string, and so
    // does an accepted dialog with no selection.
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

QList<ScreenInfo> screens()
{
    if (current().screens)
        return current().screens();
    QList<ScreenInfo> out;
    // The primary screen goes first and the loop skips it, so it appears once. With no primary
    // screen the list holds only the others, possibly none.
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        out.append({primary->geometry(), primary->availableGeometry()});
    for (QScreen* s : QGuiApplication::screens())
        if (s != primary)
            out.append({s->geometry(), s->availableGeometry()});
    return out;
}

QString preferencesBaseFolder()
{
    return current().preferencesBaseFolder ? current().preferencesBaseFolder()
                                           : platform::preferencesBaseFolder();
}

bool darkMode()
{
    return current().darkMode ? current().darkMode() : platform::isDarkMode();
}

void quit()
{
    if (current().quit)
        current().quit();
    else
        QCoreApplication::quit();
}

} // namespace seams
