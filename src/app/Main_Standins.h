#pragma once
// Stand-ins for what other parts of the program will provide: the update checker; the About and
// version-notes windows are in WindowStandins.h. Each goes when its real form lands.

#include <QFileInfo>
#include <QObject>
#include <QString>

// The update checker: one object per check. This stand-in sends nothing and goes away.
class cVersionChecker : public QObject {
    Q_OBJECT
public:
    cVersionChecker() = default;
    void Check(const QString& productId, const QString& productName, bool manual);
};

// The document file types and the saved form of a file reference are the loan documents'.
#include "documents/DocumentFiles.h"
#include "documents/FileTypes.h"
