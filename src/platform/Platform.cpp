#include "platform/Platform.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QStandardPaths>
#include <QStyleHints>
#include <QSysInfo>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>

#include <vector>
#endif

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

#ifdef Q_OS_WIN
namespace {
using GetVersionExFn = BOOL(WINAPI*)(void*);

GetVersionExFn kernelFunction(const char* name)
{
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    FARPROC proc = kernel ? GetProcAddress(kernel, name) : nullptr;
    return reinterpret_cast<GetVersionExFn>(reinterpret_cast<void (*)()>(proc));
}

// One query with a fresh, zeroed record of exactly `size` bytes whose first field holds that size.
bool askVersion(GetVersionExFn fn, DWORD size)
{
    std::vector<DWORD> record(size / sizeof(DWORD), 0);
    record[0] = size;
    return fn(record.data()) != 0;
}
} // namespace
#endif

QString shippedPath(const QString& programFolder, const QString& name)
{
    const QDir program(programFolder);
    const QString beside = program.filePath(name);
    if (QFileInfo::exists(beside))
        return beside;
    const QString installed = QDir::cleanPath(program.filePath(QStringLiteral("../share/vimbrel/") + name));
    return QFileInfo::exists(installed) ? installed : beside;
}

QString osVersionText()
{
#ifdef Q_OS_WIN
    // The extended and basic version records, wide first; a system that answers none of them is not named.
    // A function missing from kernel32 counts as a query that failed.
    const GetVersionExFn wide = kernelFunction("GetVersionExW");
    bool answered = wide && (askVersion(wide, 284) || askVersion(wide, 276));
    if (!answered) {
        const GetVersionExFn ansi = kernelFunction("GetVersionExA");
        answered = ansi && (askVersion(ansi, 156) || askVersion(ansi, 148));
    }
    if (!answered)
        return QStringLiteral("Unknown");
#endif
    // "Windows 10 Version 22H2", "macOS Sonoma (14.4)", "Debian GNU/Linux 12 (bookworm)": one line.
    const QString text = QSysInfo::prettyProductName().simplified();
    return text.isEmpty() ? QStringLiteral("Unknown") : text;
}

void releaseFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void returnLargeBlocksWhenFreed()
{
#if defined(__GLIBC__)
    // The library's own starting threshold; setting it keeps it there.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

} // namespace platform
