#pragma once
// Stand-ins for what other parts of the program will provide: the update checker and the saved form of a
// file reference. Main's operations that belong to the loan documents, printing, the about box, help and the
// version notes have their stand-in bodies in Main_Standins.cpp. Each goes when its real form lands.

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

// Registers the document file types (loan document, spreadsheet text, plain text, any file) for the open and
// save dialogs; runs once before the application object exists. This stand-in has none to register yet.
void FileTypes_Register();

// The text a Recent Documents entry keeps for its file, and the file it stands for again (an empty QFileInfo
// when the text names none).
QString savedFileReference(const QFileInfo& file);
QFileInfo resolveSavedFileReference(const QString& saved);
