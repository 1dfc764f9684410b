#pragma once
// The preferences file: one "\Key=<TAB>value" line per setting, UTF-8, native line ends. The writer produces
// the exact bytes; the reader takes any bytes, keeps the last of duplicate keys, ignores what it does not
// know and takes every value as it stands, apart from the few that would harm the program (see parse()).

#include "app/PrefsRecord.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <limits>

namespace prefs {

inline constexpr char kFileName[] = "Preferences.ini";
inline constexpr char kLegacyIniName[] = "Vimbrel.ini";

// The unsent review is written whole, however long, so no size of a regular file is refused: the program must
// always read back what it wrote. Only memory bounds the read (a file beyond it reads as too large).
inline constexpr qint64 kMaxFileBytes = std::numeric_limits<qsizetype>::max() / 2;

// The platform's line end ("\r\n" on Windows, "\n" elsewhere).
QByteArray lineEnd();

// The whole file for a record; recentTagsOldestFirst are the saved file references of the Recent Documents
// entries, oldest first (empty tags are left out).
QByteArray encode(const PrefsRecord& record, const QStringList& recentTagsOldestFirst);

// The shorter file written when a start finds no preferences file.
QByteArray firstRunContents();

struct ParseResult {
    qint64 fileVersion = 0;  // the version the file declares, 0 when it has none
    QStringList recentTags;  // Recent Documents references in file order (oldest first); empty ones dropped
};

// Reads every known key into record; settings without a line keep their value. An integer is the leading
// number cut toward zero, 0 when there is none; it is refused (the setting takes its default) only where it
// would do harm: beyond the 64-bit range, a launch count that cannot be counted up once more, a popup row that
// does not exist, a window position or size beyond what a window can have.
ParseResult parse(const QByteArray& contents, PrefsRecord& record);

// The integer a stored value stands for: the leading number truncated toward zero, 0 when there is none.
// ok turns false (and the result is 0) when the number lies beyond the 64-bit range.
qint64 toInteger(const QString& value, bool* ok = nullptr);

// --- The file in the preferences folder --------------------------------------------------------------------

// Gives a legacy "Vimbrel.ini" the name "Preferences.ini", but only while no "Preferences.ini" exists.
// Answers whether a rename happened.
bool adoptLegacyIni(const QString& folder);

enum class ReadStatus {
    Read,       // the file was read (possibly just created with the first-run contents)
    Missing,    // there is no file and none could be created
    Unreadable, // something exists but could not be read (also a device, a pipe or an oversized file): it
                // must not be replaced by defaults
};

struct LoadResult {
    ReadStatus status = ReadStatus::Missing;
    bool createdFirstRunFile = false;
    qint64 fileVersion = 0;
    QStringList recentTags; // file order
    QString reason;         // Unreadable: why, in the words a failed write of that file would use
    QByteArray contents;    // Read: the file as it was read
};

// Adopts a legacy file, gives the record its load defaults, writes the first-run file when there is no file,
// then reads the file into the record.
LoadResult load(const QString& folder, PrefsRecord& record);

// Whether a load calls for rewriting the file in the current format (which also drops the printer set-up).
// A file that exists but could not be read is never rewritten.
bool needsVersionRewrite(const LoadResult& result);

struct SaveResult {
    bool ok = false;
    QString path;        // the file that was (to be) written
    QString error;       // what went wrong, for the user
    QByteArray contents; // what was (to be) written
};

// Rewrites the whole file through a temporary file; on failure the previous file is left as it was.
SaveResult save(const QString& folder, const PrefsRecord& record, const QStringList& recentTagsOldestFirst);

// --- Two programs on one file ------------------------------------------------------------------------------
// A program that runs beside another on the same preferences folder (a start while the other quit, or past the
// bounds of the hand-over) finds the file rewritten by the other since it read or wrote it last. Its save takes
// in what the other changed and keeps its own changes since then, instead of writing the other's over.

// The settings as a program last read or wrote them.
struct Snapshot {
    PrefsRecord record;
    QStringList recentTags; // oldest first
    QByteArray contents;    // the file's bytes
};

// The settings this program changed since base (where mine differs from base) as mine has them, the others as
// theirs has them; the launches counted on each side since base add up.
PrefsRecord merge(const PrefsRecord& base, const PrefsRecord& mine, const PrefsRecord& theirs);

// Recent Documents references, oldest first, each list read from its newest end and up to limit entries: the
// documents this program put on top since base, newest last, above the others' list. What this program took off
// the list since base (cleared it) stays off, unless the other put it on top since.
QStringList mergeRecent(const QStringList& base, const QStringList& mine, const QStringList& theirs, qsizetype limit);

// Held while a save reads the file and writes it anew: two programs on one folder save in turn. Where the folder
// cannot be locked, or another program keeps it locked for long, the save goes on without.
class SaveTurn {
public:
    explicit SaveTurn(const QString& folder);
    ~SaveTurn();
    SaveTurn(const SaveTurn&) = delete;
    SaveTurn& operator=(const SaveTurn&) = delete;

private:
    int m_fd = -1;
};

} // namespace prefs
