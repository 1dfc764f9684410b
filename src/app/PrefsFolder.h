#pragma once
// The preferences folder ("Dorveth/Vimbrel" inside the per-user preferences folder) and the one-time carrying
// over of the preferences file of an old version ("Vimbrel Preferences" beside "Dorveth").

#include <QString>
#include <QStringConverter>

#include <optional>

namespace prefs {

inline constexpr char kMakerFolderName[] = "Dorveth";
inline constexpr char kProductFolderName[] = "Vimbrel";
inline constexpr char kOldPrefsFileName[] = "Vimbrel Preferences";
inline constexpr char kOldPrefsCopyName[] = "Preferences";

// The encoding in which old preference files are read: the program's one text-file encoding, the same that the
// text exports write.
inline constexpr QStringConverter::Encoding kLegacyEncoding = QStringConverter::Utf8;

// A folder that could not be made, and the system's reason.
struct FolderFailure {
    QString path;
    QString reason;
};

// Finds or makes base/Dorveth/Vimbrel, clearing any write protection of both folders. Answers the folder's
// path, also when it could not be made: failure (when given) then names the first folder on the way that could
// not be made and why, and is reset otherwise. An empty base answers an empty string.
QString createFolders(const QString& base, std::optional<FolderFailure>* failure = nullptr);

enum class CopyOutcome {
    NothingToDo,   // no old file, or a copy already exists
    Copied,        // copy written and old file deleted
    ReadFailed,    // old file kept
    WriteFailed,   // old file kept, no copy
    DeleteFailed,  // copy written, old file could not be deleted
};

// Copies base/"Vimbrel Preferences" into folder/"Preferences" as UTF-8 (line ends unchanged) when the old file
// exists and no copy does; deletes the old file only once the copy is safely written.
CopyOutcome copyOldFiles(const QString& base, const QString& folder);

} // namespace prefs
