/*
 * Builds the four dialog file types once, in a function-local static, and hands out references to
 * them for the rest of the run. Every accessor goes through registry(), so whichever is called
 * first builds it, and the loan document's display name is fixed then. Bare extensions and dialog
 * filters are derived from a type's extension string on demand.
 */
#include "documents/FileTypes.h"

#include "texts/Texts.h"

#include <array>

namespace {

// The types in the fixed positions the accessors index (0 loan document, 1 MS Excel Text, 2
// text/plain, 3 special/any), with their names in the same order.
struct Registry {
    std::array<FileType, 4> types;
    QStringList names;
};

FileType makeType(const QString& name, const char* extensions, const char* macType, const char* macCreator,
                  bool imported, const char* conformsTo, const char* uti)
{
    FileType t;
    t.Name = name;
    t.Extensions = QString::fromLatin1(extensions);
    t.MacType = QString::fromLatin1(macType);
    t.MacCreator = QString::fromLatin1(macCreator);
    t.MIMEType = QString();
    t.Imported = imported;
    t.ConformsTo = QString::fromLatin1(conformsTo);
    t.UTI = QString::fromLatin1(uti);
    return t;
}

const Registry& registry()
{
    // The loan document's name is looked up once, in the language in force at start-up.
    static const Registry r = [] {
        Registry built;
        built.types = {
            makeType(texts::Version::kAppDocTypeDisplayName(), ".vimb", "Vimb", "VIMB", false, "public.item",
                     "com.dorveth.vimbrel.loan-document"),
            makeType(QStringLiteral("MS Excel Text"), ".xls", "TEXT", "XCEL", true, "", ""),
            makeType(QStringLiteral("text/plain"),
                     ".asc;.ascii;.bas;.c;.class;.cp;.cpp;.h;.hp;.hpp;.i3;.java;.m2;.m3;.mak;.text;.txt",
                     "TEXT", "????", true, "", ""),
            makeType(QStringLiteral("special/any"), ".*", "????", "", true, "", "public.data"),
        };
        for (const FileType& t : built.types)
            built.names.append(t.Name);
        return built;
    }();
    return r;
}

} // namespace

QStringList FileType::extensionList() const
{
    QStringList out;
    for (const QString& ext : Extensions.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Only one leading dot is dropped: ".*" gives "*", and an extension without a dot is kept
        // as it is.
        QString bare = ext.startsWith(QLatin1Char('.')) ? ext.mid(1) : ext;
        out.append(bare);
    }
    return out;
}

QString FileType::nameFilter() const
{
    QStringList patterns;
    for (const QString& ext : extensionList())
        patterns.append(ext == QLatin1String("*") ? QStringLiteral("*") : QStringLiteral("*.") + ext);
    return Name + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

void FileTypes_Register()
{
    registry();
}

const FileType& FileTypes_LoanDocument()
{
    return registry().types[0];
}

const FileType& FileTypes_MSExcelText()
{
    return registry().types[1];
}

const FileType& FileTypes_TextPlain()
{
    return registry().types[2];
}

const FileType& FileTypes_SpecialAny()
{
    return registry().types[3];
}

QString FileTypes_LoanDocumentFilter()
{
    FileType current = FileTypes_LoanDocument();
    // Uses the name in force now, so the filter follows a later language change while the stored
    // type keeps its start-up name.
    current.Name = texts::Version::kAppDocTypeDisplayName();
    return current.nameFilter();
}

QStringList FileTypes_RegisteredNames()
{
    return registry().names;
}

const FileType* FileTypes_Find(const QString& name)
{
    for (const FileType& t : registry().types)
        if (t.Name == name)
            return &t;
    return nullptr;
}
