#pragma once
// The preferences file: one "\Key=<TAB>value" line per setting, UTF-8, native line ends. The writer produces
// the exact bytes; the reader takes any bytes, keeps the last of duplicate keys, ignores what it does not
// know and takes every value as it stands, apart from the few that would harm the program (see parse()).

#include "app/PrefsRecord.h"
#include "app/SafeFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <limits>
#include <optional>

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
    qint64 fileVersion = 0; // the version the file declares, 0 when it has none
    QStringList recentTags; // Recent Documents references in file order (oldest first); empty ones dropped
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
    safefile::FileStamp stamp; // Read: its stamp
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
    safefile::FileStamp stamp; // ok: the stamp of the file written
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
    safefile::FileStamp stamp;
};

// Whether contents are a save of this program, as encode() writes one: a line for every setting it writes, every
// line one that it writes, with a value in the form it writes (an integer in its shortest decimal form and within
// what the reader takes, a flag "0" or "1", standard Base64 of UTF-8 text, the currency symbol in UTF-8), each
// line ended by the platform's line end. A file cut short, inside a line or before a setting's line, is none.
bool isSave(QByteArrayView contents);

// What another program saved to the file in folder since last: its settings read over last's and its Recent
// Documents. None when the file is as last left it (its stamp, or else its bytes, unchanged) or when it is no save
// (isSave()): gone, unreadable, empty, foreign text or junk, a file cut short, the shorter file of a first start.
// Such a file holds no other program's settings, and this program's own are written whole over it. A save is read
// whatever its size, as far as the loader reads (the unsent review is saved whole); anything else is read only
// until a line shows that it is no save.
std::optional<Snapshot> otherProgramsSave(const QString& folder, const Snapshot& last);

// The settings this program changed since base (where mine differs from base) as mine has them, the others as
// theirs has them; the launches counted on each side since base add up.
PrefsRecord merge(const PrefsRecord& base, const PrefsRecord& mine, const PrefsRecord& theirs);

// Recent Documents references, oldest first, each list read from its newest end and up to limit entries: the
// documents this program put on top since base, newest last, above the others' list. What this program took off
// the list since base (cleared it) stays off, unless the other put it on top since.
QStringList mergeRecent(const QStringList& base, const QStringList& mine, const QStringList& theirs, qsizetype limit);

// The file in the preferences folder whose lock is the turn to save. Made for this user alone (read and write for
// the owner, nothing for anyone else), it stays in the folder: removing it would let two programs lock two files.
inline constexpr char kTurnFileName[] = "Preferences.lock";

// Held while a save reads the file and writes it anew: programs of this user on one folder save in turn. The turn
// is a lock on kTurnFileName, which no other user can open, so no other user can take it or hold a save up.
// Whatever stands there that is not this user's own regular file of rights 0600 (a file that was open to others,
// which they may hold open, another user's file, a link, a pipe) is replaced by a new file first, never reused.
// Taking the turn never waits: busy() says that another program of this user has it now, and the save must be
// made again later. Where no turn can be had at all (a file system without locks, a folder where the file cannot
// be made or replaced, a folder of that name) the save goes on, as a lone program's does.
class SaveTurn {
public:
    explicit SaveTurn(const QString& folder);
    ~SaveTurn();
    SaveTurn(const SaveTurn&) = delete;
    SaveTurn& operator=(const SaveTurn&) = delete;

    bool busy() const { return m_busy; }

private:
    int m_fd = -1;
    bool m_busy = false;
};

} // namespace prefs
