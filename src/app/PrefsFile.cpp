#include "app/PrefsFile.h"

#include "app/SafeFile.h"

#include "app/NumberFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtNumeric>

#include <algorithm>
#include <bitset>
#include <cerrno>
#include <cmath>
#include <limits>
#include <vector>

#ifdef Q_OS_UNIX
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace prefs {

namespace {

// Window geometry is handed to Qt as int, and the screen code adds sizes to positions: keep every stored
// coordinate and size within what a widget can have (QWIDGETSIZE_MAX) so those sums cannot overflow.
constexpr qint64 kMaxExtent = 16777215;
constexpr qint64 kInt64Min = std::numeric_limits<qint64>::min();
constexpr qint64 kInt64Max = std::numeric_limits<qint64>::max();

struct IntegerKey {
    const char* key; // as it stands before the TAB
    qint64 PrefsRecord::*field;
    qint64 min;
    qint64 max;
    qint64 fallback; // the value the setting has when the file does not set it
};

// Every value is taken as it stands, except where it would do harm: popup rows beyond the period (11 rows),
// interest-type (3) and compounding (12) popups, window coordinates and sizes beyond what a widget can have,
// and a launch count that cannot be counted up once more. Any number of decimals is kept as stored: the
// amount pattern shows at most nine of them.
const IntegerKey kIntegerKeys[] = {
    {"\\CheckForUpdatesAtLaunch=", &PrefsRecord::Prefs_CheckForUpdatesAtLaunch, kInt64Min, kInt64Max, -1},
    {"\\LastUpdateCheckDate=", &PrefsRecord::Prefs_LastUpdateCheckDate, kInt64Min, kInt64Max, 0},
    {"\\WindowLeft=", &PrefsRecord::Prefs_Window_Left, -kMaxExtent, kMaxExtent, 0},
    {"\\WindowTop=", &PrefsRecord::Prefs_Window_Top, -kMaxExtent, kMaxExtent, 0},
    {"\\WindowHeight=", &PrefsRecord::Prefs_Window_Height, 0, kMaxExtent, 0},
    {"\\WindowWidth=", &PrefsRecord::Prefs_Window_Width, 0, kMaxExtent, 0},
    {"\\KnowledgeBaseWindow_Top=", &PrefsRecord::Prefs_KnowledgeBaseWindow_Top, -kMaxExtent, kMaxExtent, 0},
    {"\\KnowledgeBaseWindow_Left=", &PrefsRecord::Prefs_KnowledgeBaseWindow_Left, -kMaxExtent, kMaxExtent, 0},
    {"\\KnowledgeBaseWindow_Width=", &PrefsRecord::Prefs_KnowledgeBaseWindow_Width, 0, kMaxExtent, 0},
    {"\\KnowledgeBaseWindow_Height=", &PrefsRecord::Prefs_KnowledgeBaseWindow_Height, 0, kMaxExtent, 0},
    {"\\KnowledgeBaseWindow_Splitter_Top=", &PrefsRecord::Prefs_KnowledgeBaseWindow_Splitter_Top, 0,
     kMaxExtent, 0},
    {"\\Numbers_UseThousandsSeparator=", &PrefsRecord::Prefs_Numbers_UseThousandsSeparator, kInt64Min,
     kInt64Max, 1},
    {"\\Numbers_DisplayDecimalPlaces=", &PrefsRecord::Prefs_Numbers_DisplayDecimalPlaces, kInt64Min,
     kInt64Max, 2},
    {"\\Numbers_DisplayCurrencySymbol=", &PrefsRecord::Prefs_Numbers_DisplayCurrencySymbol, kInt64Min,
     kInt64Max, 0},
    {"\\Numbers_SymbolPosition=", &PrefsRecord::Prefs_Numbers_SymbolPosition, kInt64Min, kInt64Max, 0},
    {"\\DefaultPeriod=", &PrefsRecord::Prefs_DefaultPeriod, 0, 10, 2},
    {"\\DefaultInterestType=", &PrefsRecord::Prefs_DefaultInterestType, 0, 2, 0},
    {"\\DefaultCompounding=", &PrefsRecord::Prefs_DefaultCompounding, 0, 11, 3},
    {"\\LaunchCount=", &PrefsRecord::LaunchCount, kInt64Min, kInt64Max - 1, 0},
};

qint64 rangeChecked(const QString& value, qint64 min, qint64 max, qint64 fallback)
{
    bool ok = false;
    const qint64 n = toInteger(value, &ok);
    return ok && n >= min && n <= max ? n : fallback;
}

// The bytes of a view as a QByteArray, without a copy (a save's review may take megabytes), for as long as the view
// lives.
QByteArray unowned(QByteArrayView bytes)
{
    return QByteArray::fromRawData(bytes.constData(), bytes.size());
}

QString fromBase64(QByteArrayView value)
{
    return QString::fromUtf8(QByteArray::fromBase64(unowned(value)));
}

QByteArray toBase64(const QString& text)
{
    return text.toUtf8().toBase64();
}

class Writer {
public:
    void integer(const char* key, qint64 value) { line(key, QByteArray::number(value)); }
    void flag(const char* key, bool value) { line(key, value ? "1" : "0"); }
    void base64(const char* key, const QString& value) { line(key, toBase64(value)); }
    void text(const char* key, const QString& value) { line(key, value.toUtf8()); }
    void keyOnly(const char* key)
    {
        m_out += '\\';
        m_out += key;
        m_out += '=';
        m_out += lineEnd();
    }
    QByteArray result() const { return m_out; }

private:
    void line(const char* key, const QByteArray& value)
    {
        m_out += '\\';
        m_out += key;
        m_out += "=\t";
        m_out += value;
        m_out += lineEnd();
    }
    QByteArray m_out;
};

// A TAB would end the value and a line end would start a new setting: neither may reach the file.
QString withoutLineBreakers(QString text)
{
    text.remove(QLatin1Char('\t'));
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text;
}

QString filePath(const QString& folder, const char* name)
{
    return QDir(folder).filePath(QString::fromLatin1(name));
}

// Why the file at path could not be read: a folder or a pipe with the reasons the writer gives for them, a
// file too large to be ours as the system says it, otherwise the system's reason for the refused read.
QString unreadableReason(const QString& path, const safefile::ReadResult& read)
{
    switch (read.status) {
    case safefile::ReadStatus::NotRegular:
        return QFileInfo(path).isDir() ? qt_error_string(EISDIR) : safefile::notRegularFileReason();
    case safefile::ReadStatus::TooLarge:
        return qt_error_string(EFBIG);
    default:
        return read.reason;
    }
}

} // namespace

QByteArray lineEnd()
{
    return QByteArray(safefile::kNativeLineEnd);
}

qint64 toInteger(const QString& value, bool* ok)
{
    const double d = numfmt::parseLeadingNumber(value);
    const double t = std::trunc(d);
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    const bool fits = std::isfinite(t) && t >= -9223372036854775808.0 && t < 9223372036854775808.0;
    if (ok)
        *ok = fits;
    return fits ? static_cast<qint64>(t) : 0;
}

QByteArray encode(const PrefsRecord& r, const QStringList& recentTagsOldestFirst)
{
    Writer w;
    w.integer("FileVersion", r.Prefs_FileVersion);
    w.integer("LaunchCount", r.LaunchCount);
    w.flag("Reviewed", r.Reviewed);
    w.base64("Review_Title", r.Review_Title);
    w.base64("Review_Text", r.Review_Text);
    w.integer("CheckForUpdatesAtLaunch", r.Prefs_CheckForUpdatesAtLaunch);
    w.integer("LastUpdateCheckDate", r.Prefs_LastUpdateCheckDate);
    w.base64("PrinterSetup", r.Prefs_PrinterSettings);
    w.integer("WindowLeft", r.Prefs_Window_Left);
    w.integer("WindowTop", r.Prefs_Window_Top);
    w.integer("WindowHeight", r.Prefs_Window_Height);
    w.integer("WindowWidth", r.Prefs_Window_Width);
    w.integer("KnowledgeBaseWindow_Top", r.Prefs_KnowledgeBaseWindow_Top);
    w.integer("KnowledgeBaseWindow_Left", r.Prefs_KnowledgeBaseWindow_Left);
    w.integer("KnowledgeBaseWindow_Width", r.Prefs_KnowledgeBaseWindow_Width);
    w.integer("KnowledgeBaseWindow_Height", r.Prefs_KnowledgeBaseWindow_Height);
    w.integer("KnowledgeBaseWindow_Splitter_Top", r.Prefs_KnowledgeBaseWindow_Splitter_Top);
    w.integer("Numbers_UseThousandsSeparator", r.Prefs_Numbers_UseThousandsSeparator);
    w.integer("Numbers_DisplayDecimalPlaces", r.Prefs_Numbers_DisplayDecimalPlaces);
    w.integer("Numbers_DisplayCurrencySymbol", r.Prefs_Numbers_DisplayCurrencySymbol);
    w.text("Numbers_CurrencySymbol", withoutLineBreakers(r.Prefs_Numbers_CurrencySymbol));
    w.integer("Numbers_SymbolPosition", r.Prefs_Numbers_SymbolPosition);
    w.integer("DefaultPeriod", r.Prefs_DefaultPeriod);
    w.integer("DefaultInterestType", r.Prefs_DefaultInterestType);
    w.integer("DefaultCompounding", r.Prefs_DefaultCompounding);
    for (const QString& tag : recentTagsOldestFirst)
        if (!tag.isEmpty())
            w.base64("Recent_Document", tag);
    return w.result();
}

QByteArray firstRunContents()
{
    const PrefsRecord d = defaultRecord();
    Writer w;
    w.integer("FileVersion", kCurrentFileVersion);
    w.integer("CheckForUpdatesAtLaunch", d.Prefs_CheckForUpdatesAtLaunch);
    w.integer("LastUpdateCheckDate", d.Prefs_LastUpdateCheckDate);
    w.keyOnly("PrinterSetup");
    w.integer("WindowLeft", 0);
    w.integer("WindowTop", 0);
    w.integer("WindowHeight", 0);
    w.integer("WindowWidth", 0);
    w.integer("Numbers_UseThousandsSeparator", d.Prefs_Numbers_UseThousandsSeparator);
    w.integer("Numbers_DisplayDecimalPlaces", d.Prefs_Numbers_DisplayDecimalPlaces);
    w.integer("Numbers_DisplayCurrencySymbol", d.Prefs_Numbers_DisplayCurrencySymbol);
    w.text("Numbers_CurrencySymbol", QString());
    w.integer("Numbers_SymbolPosition", d.Prefs_Numbers_SymbolPosition);
    w.integer("DefaultPeriod", d.Prefs_DefaultPeriod);
    w.integer("DefaultInterestType", d.Prefs_DefaultInterestType);
    w.integer("DefaultCompounding", d.Prefs_DefaultCompounding);
    return w.result();
}

ParseResult parse(const QByteArray& contents, PrefsRecord& record)
{
    ParseResult result;
    // Lines and values are cut from the bytes and only then read as UTF-8: no copy of the whole file as text.
    const qsizetype size = contents.size();
    qsizetype pos = 0;
    while (pos <= size) {
        // One line, ended by CR LF, LF or CR (or the end of the text).
        qsizetype end = pos;
        while (end < size && contents[end] != '\n' && contents[end] != '\r')
            ++end;
        const QByteArrayView line(contents.constData() + pos, end - pos);
        if (end < size && contents[end] == '\r' && end + 1 < size && contents[end + 1] == '\n')
            ++end;
        pos = end + 1;

        const qsizetype tab1 = line.indexOf('\t');
        const QByteArrayView key = tab1 < 0 ? line : line.first(tab1);
        QByteArrayView value;
        if (tab1 >= 0) {
            const qsizetype tab2 = line.indexOf('\t', tab1 + 1);
            value = tab2 < 0 ? line.sliced(tab1 + 1) : line.sliced(tab1 + 1, tab2 - tab1 - 1);
        }
        if (key.isEmpty())
            continue;

        bool matched = false;
        for (const IntegerKey& k : kIntegerKeys) {
            if (key == QByteArrayView(k.key)) {
                record.*k.field = rangeChecked(QString::fromUtf8(value), k.min, k.max, k.fallback);
                matched = true;
                break;
            }
        }
        if (matched)
            continue;
        if (key == "\\FileVersion=") {
            result.fileVersion = rangeChecked(QString::fromUtf8(value), kInt64Min, kInt64Max, 0);
        } else if (key == "\\PrinterSetup=") {
            record.Prefs_PrinterSettings = fromBase64(value);
        } else if (key == "\\Numbers_CurrencySymbol=") {
            record.Prefs_Numbers_CurrencySymbol = QString::fromUtf8(value);
        } else if (key == "\\Reviewed=") {
            record.Reviewed = value == "1";
        } else if (key == "\\Review_Title=") {
            record.Review_Title = fromBase64(value);
        } else if (key == "\\Review_Text=") {
            record.Review_Text = fromBase64(value);
        } else if (key == "\\Recent_Document=") {
            const QString tag = fromBase64(value);
            if (!tag.isEmpty())
                result.recentTags.append(tag);
        }
    }
    return result;
}

namespace {

// --- What a save writes, line by line ----------------------------------------------------------------------

enum class ValueForm { Integer, Flag, Base64, Text };

struct SaveLine {
    QByteArrayView key; // as it stands before the TAB
    ValueForm form;
    qint64 min = kInt64Min; // Integer: the values the reader takes
    qint64 max = kInt64Max;
    int setting = -1; // which of the settings a save writes; -1 for a Recent Documents line
};

// Every line a save writes: the 25 settings, then any number of Recent Documents.
constexpr int kSettingsSaved = int(std::size(kIntegerKeys)) + 6;

const std::vector<SaveLine>& saveLines()
{
    static const std::vector<SaveLine> lines = [] {
        std::vector<SaveLine> out;
        for (const IntegerKey& k : kIntegerKeys)
            out.push_back({k.key, ValueForm::Integer, k.min, k.max, int(out.size())});
        out.push_back({"\\FileVersion=", ValueForm::Integer, kInt64Min, kInt64Max, int(out.size())});
        out.push_back({"\\Reviewed=", ValueForm::Flag, 0, 0, int(out.size())});
        out.push_back({"\\Review_Title=", ValueForm::Base64, 0, 0, int(out.size())});
        out.push_back({"\\Review_Text=", ValueForm::Base64, 0, 0, int(out.size())});
        out.push_back({"\\PrinterSetup=", ValueForm::Base64, 0, 0, int(out.size())});
        out.push_back({"\\Numbers_CurrencySymbol=", ValueForm::Text, 0, 0, int(out.size())});
        Q_ASSERT(int(out.size()) == kSettingsSaved);
        out.push_back({"\\Recent_Document=", ValueForm::Base64, 0, 0, -1});
        return out;
    }();
    return lines;
}

const SaveLine* saveLine(QByteArrayView key)
{
    for (const SaveLine& line : saveLines())
        if (line.key == key)
            return &line;
    return nullptr;
}

qsizetype longestKey()
{
    static const qsizetype longest = [] {
        qsizetype n = 0;
        for (const SaveLine& line : saveLines())
            n = std::max(n, line.key.size());
        return n;
    }();
    return longest;
}

// As Writer::integer writes it: no sign but "-", no leading zero, no "-0"; and a value the reader takes.
bool isSavedInteger(QByteArrayView value, qint64 min, qint64 max)
{
    const QByteArrayView digits = value.startsWith('-') ? value.sliced(1) : value;
    if (digits.isEmpty() || digits.size() > 19 || (digits.front() == '0' && value.size() > 1))
        return false;
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    bool ok = false;
    const qint64 n = value.toLongLong(&ok);
    return ok && n >= min && n <= max;
}

// As Writer::base64 writes it: standard Base64, padded, of UTF-8 text. Read without copying the value: a review
// may take megabytes.
bool isSavedBase64(QByteArrayView value)
{
    if (value.size() % 4 != 0)
        return false;
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(unowned(value), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return false;
    // Padding only at the end, and the last group as the encoder writes it (no bits set beyond the bytes).
    const qsizetype padding = value.endsWith("==") ? 2 : value.endsWith('=') ? 1 : 0;
    const qsizetype bytes = value.size() / 4 * 3 - padding;
    if (decoded.decoded.size() != bytes)
        return false;
    if (bytes > 0 && decoded.decoded.sliced((value.size() / 4 - 1) * 3).toBase64() != value.last(4))
        return false;
    return decoded.decoded.isValidUtf8();
}

// Tells, as a file is read a piece at a time, whether it is a save (see isSave()). A line is looked at once,
// when its end has been read; the line being read is looked at only as far as its key and, for the short
// values, their length, so that junk is turned down in its first piece.
class SaveCheck {
public:
    // False as soon as what was read so far cannot be the beginning of a save.
    bool carryOn(QByteArrayView soFar)
    {
        for (;;) {
            const qsizetype end = soFar.indexOf('\n', std::max(m_next, m_searched));
            if (end < 0)
                break;
            if (!wholeLine(soFar.sliced(m_next, end - m_next)))
                return false;
            m_next = end + 1;
        }
        m_searched = soFar.size();
        return lineBegun(soFar.sliced(m_next));
    }
    // After the last piece: whether the whole file is a save.
    bool isSave(QByteArrayView all) { return carryOn(all) && m_next == all.size() && m_seen.all(); }

private:
    // The line without its "\n".
    bool wholeLine(QByteArrayView line)
    {
        // The line end a save writes on this platform, and no other.
        const QByteArrayView lineEnd(safefile::kNativeLineEnd);
        if (lineEnd.size() == 2) {
            if (!line.endsWith('\r'))
                return false;
            line.chop(1);
        }
        if (line.contains('\r'))
            return false;
        const qsizetype tab = line.indexOf('\t');
        if (tab < 0)
            return false;
        const SaveLine* rule = saveLine(line.first(tab));
        if (!rule)
            return false;
        const QByteArrayView value = line.sliced(tab + 1);
        bool asSaved = false;
        switch (rule->form) {
        case ValueForm::Integer:
            asSaved = isSavedInteger(value, rule->min, rule->max);
            break;
        case ValueForm::Flag:
            asSaved = value == "0" || value == "1";
            break;
        case ValueForm::Base64:
            asSaved = isSavedBase64(value);
            break;
        case ValueForm::Text:
            asSaved = !value.contains('\t') && value.isValidUtf8();
            break;
        }
        if (asSaved && rule->setting >= 0)
            m_seen.set(size_t(rule->setting));
        return asSaved;
    }

    // Whether a line begun this way can still become a save's line.
    bool lineBegun(QByteArrayView line) const
    {
        const qsizetype tab = line.first(std::min(line.size(), longestKey() + 1)).indexOf('\t');
        if (tab < 0) {
            const auto begins = [&](const SaveLine& rule) { return rule.key.startsWith(line); };
            return std::any_of(saveLines().begin(), saveLines().end(), begins);
        }
        const SaveLine* rule = saveLine(line.first(tab));
        if (!rule)
            return false;
        // The longest integer with its sign, or a flag, and a CR of a CR LF line end.
        const qsizetype value = line.size() - tab - 1;
        return rule->form == ValueForm::Integer ? value <= 21 : rule->form != ValueForm::Flag || value <= 2;
    }

    qsizetype m_next = 0;     // where the first line not yet looked at begins
    qsizetype m_searched = 0; // how far that line has been searched for its end
    std::bitset<kSettingsSaved> m_seen;
};

} // namespace

bool isSave(QByteArrayView contents)
{
    SaveCheck check;
    return check.isSave(contents);
}

bool adoptLegacyIni(const QString& folder)
{
    const QString legacy = filePath(folder, kLegacyIniName);
    const QString current = filePath(folder, kFileName);
    // Never let an old file take the place of current settings.
    if (!QFileInfo(legacy).isFile() || QFileInfo::exists(current))
        return false;
    return QFile::rename(legacy, current);
}

LoadResult load(const QString& folder, PrefsRecord& record)
{
    LoadResult result;
    adoptLegacyIni(folder);
    applyLoadDefaults(record);

    const QString path = filePath(folder, kFileName);
    if (!QFileInfo::exists(path))
        result.createdFirstRunFile = safefile::writeAtomically(path, firstRunContents());

    const safefile::ReadResult read = safefile::readRegularFile(path, kMaxFileBytes);
    if (read.status != safefile::ReadStatus::Read) {
        result.status = read.status == safefile::ReadStatus::Missing ? ReadStatus::Missing : ReadStatus::Unreadable;
        if (result.status == ReadStatus::Unreadable)
            result.reason = unreadableReason(path, read);
        return result;
    }

    const ParseResult parsed = parse(read.bytes, record);
    result.status = ReadStatus::Read;
    result.fileVersion = parsed.fileVersion;
    result.recentTags = parsed.recentTags;
    result.contents = read.bytes;
    result.stamp = read.stamp;
    return result;
}

bool needsVersionRewrite(const LoadResult& result)
{
    return result.status != ReadStatus::Unreadable && result.fileVersion < kCurrentFileVersion;
}

SaveResult save(const QString& folder, const PrefsRecord& record, const QStringList& recentTagsOldestFirst)
{
    SaveResult result;
    adoptLegacyIni(folder);
    result.path = filePath(folder, kFileName);
    result.contents = encode(record, recentTagsOldestFirst);
    result.ok = safefile::writeAtomically(result.path, result.contents, &result.error, &result.stamp);
    return result;
}

std::optional<Snapshot> otherProgramsSave(const QString& folder, const Snapshot& last)
{
    const QString path = filePath(folder, kFileName);
    // Looked at without opening it: a file as this program left it is not read again.
    const std::optional<safefile::FileStamp> now = safefile::stampOf(path);
    if (!now || *now == last.stamp)
        return std::nullopt;
    SaveCheck check;
    const safefile::ReadResult read = safefile::readRegularFile(
        path, kMaxFileBytes, [&check](QByteArrayView soFar) { return check.carryOn(soFar); });
    if (read.status != safefile::ReadStatus::Read || !check.isSave(read.bytes) || read.bytes == last.contents)
        return std::nullopt;
    Snapshot theirs{last.record, {}, read.bytes, read.stamp};
    theirs.recentTags = parse(read.bytes, theirs.record).recentTags;
    return theirs;
}

PrefsRecord merge(const PrefsRecord& base, const PrefsRecord& mine, const PrefsRecord& theirs)
{
    PrefsRecord out = theirs;
    const auto keepMine = [&](auto PrefsRecord::*field) {
        if (mine.*field != base.*field)
            out.*field = mine.*field;
    };
    for (const IntegerKey& k : kIntegerKeys)
        keepMine(k.field);
    keepMine(&PrefsRecord::Prefs_FileVersion);
    keepMine(&PrefsRecord::Prefs_PrinterSettings);
    keepMine(&PrefsRecord::Prefs_Numbers_CurrencySymbol);
    keepMine(&PrefsRecord::Reviewed);
    keepMine(&PrefsRecord::Review_Title);
    keepMine(&PrefsRecord::Review_Text);
    // Within the range the reader accepts, so the sum can always be read back and counted up once more.
    qint64 counted = 0;
    if (qSubOverflow(mine.LaunchCount, base.LaunchCount, &counted))
        counted = mine.LaunchCount > base.LaunchCount ? kInt64Max : kInt64Min;
    qint64 sum = 0;
    if (qAddOverflow(theirs.LaunchCount, counted, &sum))
        sum = counted > 0 ? kInt64Max : kInt64Min;
    out.LaunchCount = std::min(sum, kInt64Max - 1);
    return out;
}

namespace {

// The newest limit entries, newest first, each once (at its newest place).
QStringList newestFirst(const QStringList& oldestFirst, qsizetype limit)
{
    QStringList out;
    for (auto tag = oldestFirst.crbegin(); tag != oldestFirst.crend() && out.size() < limit; ++tag)
        if (!out.contains(*tag))
            out.append(*tag);
    return out;
}

// The entries that a program put on top of its list (newest first) since base: the shortest head of the list
// below which the rest stands in base's order.
QStringList putOnTop(const QStringList& base, const QStringList& list)
{
    for (qsizetype head = 0; head < list.size(); ++head) {
        const QStringList rest = list.mid(head);
        QStringList kept;
        for (const QString& tag : base)
            if (rest.contains(tag))
                kept.append(tag);
        if (kept == rest)
            return list.first(head);
    }
    return list;
}

} // namespace

QStringList mergeRecent(const QStringList& base, const QStringList& mine, const QStringList& theirs, qsizetype limit)
{
    const QStringList b = newestFirst(base, limit);
    const QStringList m = newestFirst(mine, limit);
    const QStringList t = newestFirst(theirs, limit);
    const QStringList ours = putOnTop(b, m);
    const QStringList others = putOnTop(b, t);
    QStringList out = ours;
    for (const QString& tag : t) {
        const bool takenOffHere = b.contains(tag) && !m.contains(tag);
        if (!ours.contains(tag) && (!takenOffHere || others.contains(tag)))
            out.append(tag);
    }
    out = out.first(std::min(out.size(), limit));
    std::reverse(out.begin(), out.end());
    return out;
}

#ifdef Q_OS_UNIX
namespace {

// A lock file that may serve as the turn: this user's own regular file that only this user can open. A file that
// others could open may be held open by them, locked or not, whatever its rights now; one of another user can
// be made open to others at any time.
bool fitForTurn(const struct stat& st)
{
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 07777) == 0600;
}

enum class TurnTry {
    Taken, // fd holds the lock on the file that path names
    Busy,  // another program of this user holds it
    None,  // no turn can be had here
    Again, // another program changed the file meanwhile: look again
};

// The turn on the locked lock file fd is had when path still names that file (another program may have put a
// new one in its place meanwhile).
TurnTry confirmTurn(int fd, const QByteArray& path, int* taken)
{
    if (!safefile::stillNamed(fd, path)) {
        ::close(fd);
        return TurnTry::Again;
    }
    *taken = fd;
    return TurnTry::Taken;
}

// Locks the open lock file fd; the turn is had when path still names that file afterwards.
TurnTry lockAndConfirm(int fd, const QByteArray& path, int* taken)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int lockError = errno;
        ::close(fd);
        return lockError == EWOULDBLOCK ? TurnTry::Busy : TurnTry::None;
    }
    return confirmTurn(fd, path, taken);
}

// A new lock file is made beside the lock file under this name and six random letters or digits, until it takes
// the lock file's place. A program killed in between leaves it behind, or the old file put aside under its name.
QString replacementStem()
{
    return QLatin1String(kTurnFileName) + QLatin1String(".new-");
}

// Removes what a replacement put aside: never through a link, a folder only while it is empty.
void removeAside(const QByteArray& path)
{
    if (::unlink(path.constData()) != 0 && errno == EISDIR)
        ::rmdir(path.constData());
}

// Puts a new lock file in the place of one unfit for the turn. The new file is made for this user alone and
// locked before it takes the name, so that no other program can have a turn on it first. Where the system can,
// it swaps names with what stands there: should that be a file fit for the turn (another program of this user
// replaced the unfit one a moment before, and may hold it now), it is put back and the turn is looked for again.
TurnTry replaceUnfit(const QByteArray& path, const QString& folder, int* taken)
{
    QByteArray fresh;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        fresh = QFile::encodeName(QDir(folder).filePath(safefile::withRandomLetters(replacementStem())));
        fd = ::open(fresh.constData(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno != EEXIST)
                return TurnTry::None;
            continue;
        }
        // Whatever the process's mask took away: a file of other rights would be taken for an unfit one, and
        // removed as a leftover however it is held.
        if (::fchmod(fd, 0600) != 0) {
            ::close(fd);
            ::unlink(fresh.constData());
            return TurnTry::None;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int lockError = errno;
            ::close(fd);
            fd = -1;
            // Another program's cleanup took the file for a leftover between its making and the lock, and
            // removes it.
            if (lockError == EWOULDBLOCK)
                continue;
            ::unlink(fresh.constData());
            return TurnTry::None;
        }
        // Or removed it already.
        if (!safefile::stillNamed(fd, fresh)) {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0)
        return TurnTry::None;
    bool placed = false;
#ifdef Q_OS_LINUX
    if (::renameat2(AT_FDCWD, fresh.constData(), AT_FDCWD, path.constData(), RENAME_EXCHANGE) == 0) {
        placed = true;
        struct stat old {};
        if (::lstat(fresh.constData(), &old) == 0 && fitForTurn(old)
            && ::renameat2(AT_FDCWD, fresh.constData(), AT_FDCWD, path.constData(), RENAME_EXCHANGE) == 0) {
            ::close(fd);
            ::unlink(fresh.constData());
            return TurnTry::Again;
        }
        // The unfit file leaves the folder; whoever holds it open holds nothing that counts any more.
        removeAside(fresh);
    } else if (errno == ENOENT) {
        // Gone meanwhile: the name is free for whoever makes it first.
        ::close(fd);
        ::unlink(fresh.constData());
        return TurnTry::Again;
    }
#endif
    // A system that cannot swap names: the new file takes the name over the old one.
    if (!placed && ::rename(fresh.constData(), path.constData()) != 0) {
        ::close(fd);
        ::unlink(fresh.constData());
        return TurnTry::None;
    }
    // Locked already: the turn is had once the name is confirmed.
    return confirmTurn(fd, path, taken);
}

TurnTry tryTurn(const QByteArray& path, const QString& folder, int* taken)
{
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0) {
        if (errno != ENOENT)
            return TurnTry::None;
        // None yet: made for this user alone.
        const int fd = ::open(path.constData(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            return errno == EEXIST ? TurnTry::Again : TurnTry::None;
        ::fchmod(fd, 0600);
        return lockAndConfirm(fd, path, taken);
    }
    // A folder cannot be put aside whole; the save goes on as a lone program's.
    if (S_ISDIR(st.st_mode))
        return TurnTry::None;
    if (!fitForTurn(st))
        return replaceUnfit(path, folder, taken);
    // Never through a link, and without waiting on whatever stands there.
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ELOOP ? TurnTry::Again : TurnTry::None;
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino
        || !fitForTurn(opened)) {
        ::close(fd);
        return TurnTry::Again;
    }
    return lockAndConfirm(fd, path, taken);
}

// What replacements of programs that were killed left in folder. A new file that another program holds is about
// to take the lock file's place and stays; it is removed only while this program holds it and it still has the
// name, so that its maker, once it has its lock, finds it gone or held and makes another. Anything else under
// such a name is an old file put aside, which no program takes a turn on any more.
void removeLeftoverReplacements(const QString& folder)
{
    const QDir dir(folder);
    const QString stem = replacementStem();
    const QStringList names =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QString& name : names) {
        if (!safefile::hasRandomLetters(name, stem))
            continue;
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0)
            continue;
        if (!fitForTurn(st)) {
            removeAside(path);
            continue;
        }
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && safefile::stillNamed(fd, path))
            ::unlink(path.constData());
        ::close(fd);
    }
}

} // namespace
#endif

SaveTurn::SaveTurn(const QString& folder)
{
#ifdef Q_OS_UNIX
    const QByteArray path = QFile::encodeName(filePath(folder, kTurnFileName));
    // Programs of this user that change the file at the same moment settle within a few looks; should they not,
    // the save is made again later.
    for (int look = 0; look < 16; ++look) {
        switch (tryTurn(path, folder, &m_fd)) {
        case TurnTry::Taken:
            removeLeftoverReplacements(folder);
            return;
        case TurnTry::None:
            return;
        case TurnTry::Busy:
            m_busy = true;
            return;
        case TurnTry::Again:
            break;
        }
    }
    m_busy = true;
#else
    Q_UNUSED(folder);
#endif
}

SaveTurn::~SaveTurn()
{
#ifdef Q_OS_UNIX
    if (m_fd >= 0)
        ::close(m_fd);
#endif
}

} // namespace prefs
