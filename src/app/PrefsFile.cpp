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

#ifdef Q_OS_UNIX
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

QString fromBase64(const QString& value)
{
    return QString::fromUtf8(QByteArray::fromBase64(value.toLatin1()));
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
    // The settings a save writes: the integer keys, then the six others below.
    constexpr size_t kIntegerCount = std::size(kIntegerKeys);
    enum : size_t {
        FileVersion = kIntegerCount,
        PrinterSetup,
        CurrencySymbol,
        Reviewed,
        ReviewTitle,
        ReviewText,
        All
    };
    std::bitset<All> seen;
    ParseResult result;
    const QString text = QString::fromUtf8(contents);
    qsizetype pos = 0;
    const qsizetype size = text.size();
    while (pos <= size) {
        // One line, ended by CR LF, LF or CR (or the end of the text).
        qsizetype end = pos;
        while (end < size && text[end] != QLatin1Char('\n') && text[end] != QLatin1Char('\r'))
            ++end;
        const QString line = text.mid(pos, end - pos);
        if (end < size && text[end] == QLatin1Char('\r') && end + 1 < size && text[end + 1] == QLatin1Char('\n'))
            ++end;
        pos = end + 1;

        const qsizetype tab1 = line.indexOf(QLatin1Char('\t'));
        const QString key = tab1 < 0 ? line : line.left(tab1);
        QString value;
        if (tab1 >= 0) {
            const qsizetype tab2 = line.indexOf(QLatin1Char('\t'), tab1 + 1);
            value = tab2 < 0 ? line.mid(tab1 + 1) : line.mid(tab1 + 1, tab2 - tab1 - 1);
        }
        if (key.isEmpty())
            continue;

        bool matched = false;
        for (size_t i = 0; i < kIntegerCount; ++i) {
            const IntegerKey& k = kIntegerKeys[i];
            if (key == QLatin1String(k.key)) {
                record.*k.field = rangeChecked(value, k.min, k.max, k.fallback);
                seen.set(i);
                matched = true;
                break;
            }
        }
        if (matched)
            continue;
        if (key == QLatin1String("\\FileVersion=")) {
            result.fileVersion = rangeChecked(value, kInt64Min, kInt64Max, 0);
            seen.set(FileVersion);
        } else if (key == QLatin1String("\\PrinterSetup=")) {
            record.Prefs_PrinterSettings = fromBase64(value);
            seen.set(PrinterSetup);
        } else if (key == QLatin1String("\\Numbers_CurrencySymbol=")) {
            record.Prefs_Numbers_CurrencySymbol = value;
            seen.set(CurrencySymbol);
        } else if (key == QLatin1String("\\Reviewed=")) {
            record.Reviewed = value == QLatin1String("1");
            seen.set(Reviewed);
        } else if (key == QLatin1String("\\Review_Title=")) {
            record.Review_Title = fromBase64(value);
            seen.set(ReviewTitle);
        } else if (key == QLatin1String("\\Review_Text=")) {
            record.Review_Text = fromBase64(value);
            seen.set(ReviewText);
        } else if (key == QLatin1String("\\Recent_Document=")) {
            const QString tag = fromBase64(value);
            if (!tag.isEmpty())
                result.recentTags.append(tag);
        }
    }
    result.savedWhole = seen.all();
    return result;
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
    if (!now || *now == last.stamp || now->size > kMaxMergeBytes)
        return std::nullopt;
    const safefile::ReadResult read = safefile::readRegularFile(path, kMaxMergeBytes);
    if (read.status != safefile::ReadStatus::Read || read.bytes == last.contents)
        return std::nullopt;
    Snapshot theirs{last.record, {}, read.bytes, read.stamp};
    const ParseResult parsed = parse(read.bytes, theirs.record);
    if (!parsed.savedWhole)
        return std::nullopt;
    theirs.recentTags = parsed.recentTags;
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

SaveTurn::SaveTurn(const QString& folder)
{
#ifdef Q_OS_UNIX
    const QByteArray path = QFile::encodeName(filePath(folder, kTurnFileName));
    // Never through a link, and without waiting on whatever stands there.
    const int fd = ::open(path.constData(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        return;
    }
    // Whoever may open the file can hold the turn.
    if ((st.st_mode & 077) != 0)
        ::fchmod(fd, 0600);
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        m_fd = fd;
        return;
    }
    m_busy = errno == EWOULDBLOCK;
    ::close(fd);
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
