#pragma once
// The version line of the about box and the page windows: the program's version text and " 64bit".

#include "app/Main.h"
#include "app/RuntimeFault.h"

#include <QString>

inline QString versionLine()
{
    const Main* main = App();
    if (!main)
        throw RuntimeFault(FaultKind::NilObject);
    return main->Prefs_AppVersion + QStringLiteral(" 64bit");
}
