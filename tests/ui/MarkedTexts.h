#pragma once
// A catalogue lookup that answers "«English»" for every text, so that a caption taken from the catalogue is
// told from a literal. Install it with texts::setTranslationSource.

#include "texts/Texts.h"

#include <QString>

// The marked English text of a catalogue entry ("Module.Constant"); empty for a name the catalogue lacks.
inline QString marked(const QString& fullName)
{
    for (const texts::Entry& e : texts::catalogue())
        if (fullName == QLatin1String(e.module) + QLatin1Char('.') + QLatin1String(e.constant))
            return QStringLiteral("«%1»").arg(QString::fromUtf8(e.english));
    return {};
}
