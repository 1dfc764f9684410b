#pragma once
// Facts about the program and the machine: the version text, the operating system and the model, and the
// sandbox operations, which do nothing on the platforms this program runs on.

#include <QString>
#include <QtGlobal>

// The version numbers the application object is created with.
struct AppVersion {
    qint64 major = 0;
    qint64 minor = 0;
    qint64 fix = 0;
    qint64 stage = 3; // 0 development, 1 alpha, 2 beta, 3 final
    qint64 nonRelease = 0;

    // The numbers of this release: 2.9.2, final, non-release 9.
    static AppVersion thisRelease();
};

// "2.9.2-US (9)": major.minor[.fix][stage letter][-language code][ (non-release)], with the language code of
// the catalogue's texts.
QString App_GetVersionString(const AppVersion& version);
// The same with a given language code (an empty code drops the "-" part).
QString App_GetVersionString(const AppVersion& version, const QString& languageCode);

// The operating system's name and version on one line ("Windows 10 ..." on Windows), or "Unknown".
QString System_GetOSVersionName();
// Always "-".
QString System_GetModelName();

bool SandBox_IsSandboxed();
// Always a null path: there are no stored sandbox locations to resolve.
QString SandBox_ResolveBookmark(const QString& bookmark);
void SandBox_StopAccess(const QString& bookmark);
