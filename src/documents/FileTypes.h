#pragma once
// The document file types the program's open and save dialogs filter by: the loan document and three general
// types. FileTypes_Register builds them once at start-up, before any window exists; the accessors answer the
// same objects for the rest of the run (building them on first use should a caller come before start-up).
// On Linux the loan document type is also known to the desktop through the installed MIME type and desktop
// entry (resources/desktop).

#include <QString>
#include <QStringList>

struct FileType {
    QString Name;       // display name; dialogs name the type by it
    QString Extensions; // ".vimb" or ".a;.b;..."
    QString MacType;
    QString MacCreator;
    QString MIMEType;
    bool Imported = false;
    QString ConformsTo;
    QString UTI;

    // The extensions without their dots, in order ("*" for ".*").
    QStringList extensionList() const;
    // The dialog filter of the type: "Vimbrel Documents (*.vimb)".
    QString nameFilter() const;
};

// Builds and registers the four types, in the order loan document, "MS Excel Text", "text/plain",
// "special/any". Later calls change nothing.
void FileTypes_Register();

const FileType& FileTypes_LoanDocument();
const FileType& FileTypes_MSExcelText();
const FileType& FileTypes_TextPlain();
const FileType& FileTypes_SpecialAny();

// The filter of the loan document dialogs: the display name as the catalogue gives it now, with the type's
// extensions.
QString FileTypes_LoanDocumentFilter();

// The names of the registered types, in registration order.
QStringList FileTypes_RegisteredNames();
// The registered type of a name; nullptr when none has it.
const FileType* FileTypes_Find(const QString& name);
