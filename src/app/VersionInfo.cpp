/*
 * Builds the version text and answers the operating-system, model and sandbox questions. Only the
 * operating-system name consults a seam; the rest are fixed answers.
 */
#include "app/VersionInfo.h"

#include "app/Seams.h"
#include "platform/Platform.h"
#include "texts/Texts.h"

AppVersion AppVersion::thisRelease()
{
    return {VIMBREL_VERSION_MAJOR, VIMBREL_VERSION_MINOR, VIMBREL_VERSION_BUGFIX, 3, 9};
}

QString App_GetVersionString(const AppVersion& version)
{
    return App_GetVersionString(version, texts::Version::kLanguageCode());
}

QString App_GetVersionString(const AppVersion& version, const QString& languageCode)
{
    // Fix appears only when above zero, and stage 3 adds no letter. For example 2, 9, 0 with stage
    // 2, code "US" and non-release 4 gives "2.9b-US (4)".
    QString out = QString::number(version.major) + u'.' + QString::number(version.minor);
    if (version.fix > 0)
        out += u'.' + QString::number(version.fix);
    switch (version.stage) {
    case 0: out += u'd'; break;
    case 1: out += u'a'; break;
    case 2: out += u'b'; break;
    default: break;
    }
    if (!languageCode.isEmpty())
        out += u'-' + languageCode;
    if (version.nonRelease > 0)
        out += QStringLiteral(" (") + QString::number(version.nonRelease) + u')';
    return out;
}

QString System_GetOSVersionName()
{
    // A test-installed osVersionText replaces the platform query, and an empty answer from either
    // becomes "Unknown".
    const auto& seam = seams::current().osVersionText;
    const QString text = seam ? seam() : platform::osVersionText();
    return text.isEmpty() ? QStringLiteral("Unknown") : text;
}

QString System_GetModelName()
{
    return QStringLiteral("-");
}

bool SandBox_IsSandboxed()
{
    return false;
}

QString SandBox_ResolveBookmark(const QString&)
{
    return {};
}

void SandBox_StopAccess(const QString&) {}
