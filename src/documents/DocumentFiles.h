#pragma once
// What the loan documents need to know about files and their names: the window title a file gives, the name
// a save dialog suggests, whether a file may be written, the error code a failed write is reported with, the
// file's tags, and the text a Recent Documents entry keeps for its file.

#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>

namespace documents {

// The document extension; a file's title is its name up to the first occurrence.
inline constexpr char kDocumentExtension[] = ".vimb";

// The name up to the first ".vimb" (the whole name when it has none).
QString titleFromFileName(const QString& fileName);

// What Save and Save As suggest: the title up to ".vimb" followed by ".vimb", or the untitled text followed
// by
// ".vimb" when that part is blank.
QString suggestedSaveName(const QString& title);

// The title of a new window: the untitled text alone for window 0, with a blank and the number after it.
QString untitledTitle(qint64 windowNumber);

// Whether the same file: equal absolute paths, or equal resolved paths when both files exist.
bool sameFile(const QString& a, const QString& b);

// False when something that is there refuses writing: the file exists and may not be written, or its folder
// exists and may not be written (a document is replaced through a new file in the same folder). A folder that
// is missing is left to the write to report. A symbolic link is judged by the file it leads to.
bool isWriteable(const QString& path);

// False only when the file itself is there and may not be written (a read-only file); its folder is not
// asked.
bool fileIsWriteable(const QString& path);

// The folder that holds a file (where its symbolic links lead), as the error messages show it.
QString folderShownFor(const QString& path);

// The code a system error number is reported with: 100 the file or folder does not exist, 102 access denied,
// 103 not enough memory, 104 the file is in use, 105 the name is invalid; otherwise the number itself.
int fileErrorCode(int systemError);

// The code a failed write is reported with (as fileErrorCode, -1 unknown); reason is the system's text for the
// failure, as the write reported it. A path that leads to no regular file gives 105.
int writeErrorCode(const QString& path, const QString& reason);

// The tags the desktop keeps for a file (empty when it keeps none or the file system has no tags), and giving
// them back; a file replaced by a save is a new file and would lose them.
QStringList fileTags(const QString& path);
void setFileTags(const QString& path, const QStringList& tags);

// The text a Recent Documents entry keeps for its file, and the file it stands for again (an empty QFileInfo
// when the text names none).
QString savedFileReference(const QFileInfo& file);
QFileInfo resolveSavedFileReference(const QString& saved);

// The Recent Documents submenu holds at most this many entries.
inline constexpr qsizetype kRecentDocumentsLimit = 26;

// What stored Recent Documents references (oldest first) leave in the submenu when each file is put at its
// top in turn: the newest files that exist, each once, at most kRecentDocumentsLimit of them, oldest first.
// The list is read from its newest end and only until the submenu is full, however long it is.
QList<QFileInfo> recentFilesShown(const QStringList& tagsOldestFirst);

} // namespace documents

// The names the rest of the program already uses.
using documents::resolveSavedFileReference;
using documents::savedFileReference;
