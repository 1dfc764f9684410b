/*
 * Tests the preferences file: its exact bytes, how odd or out-of-range values read back, loading
 * and saving in a temporary folder, merging two programs' changes and the lock that orders their
 * saves. Small helpers build records from file text and map a row's field name to a record member,
 * so data-driven rows can share one test body. On Unix this file also defines flock, which hands
 * each call on to the C library's and, when a test asks, first plays another program's cleanup of
 * a leftover lock file at the moment the lock is asked for. Tests that need a feature of the
 * platform skip where it is missing.
 */
#include "support/FileHelpers.h"
#include "support/TestMain.h"

#include "app/PrefsFile.h"
#include "app/PrefsFolder.h"
#include "app/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <utility>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <climits>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using testsupport::folderEntries;
using testsupport::readFile;
using testsupport::writeFile;

// Turns a literal written with \n into the file's own line ends, so expected bytes match wherever
// prefs::lineEnd() is not a bare LF; every \n is replaced, including one inside a value.
QByteArray nativeLines(const char* text)
{
    QByteArray out(text);
    out.replace("\n", prefs::lineEnd());
    return out;
}

// Maps a row's field name, spelled as the file's key, to the record member it fills (PrinterSetup
// reads Prefs_PrinterSettings), so one test body can check any setting. An unknown name aborts the
// whole run through qFatal rather than failing one row.
QVariant fieldValue(const PrefsRecord& r, const QString& name)
{
    if (name == "CheckForUpdatesAtLaunch") return r.Prefs_CheckForUpdatesAtLaunch;
    if (name == "LastUpdateCheckDate") return r.Prefs_LastUpdateCheckDate;
    if (name == "PrinterSetup") return r.Prefs_PrinterSettings;
    if (name == "WindowLeft") return r.Prefs_Window_Left;
    if (name == "WindowWidth") return r.Prefs_Window_Width;
    if (name == "KnowledgeBaseWindow_Splitter_Top") return r.Prefs_KnowledgeBaseWindow_Splitter_Top;
    if (name == "Numbers_UseThousandsSeparator") return r.Prefs_Numbers_UseThousandsSeparator;
    if (name == "Numbers_DisplayDecimalPlaces") return r.Prefs_Numbers_DisplayDecimalPlaces;
    if (name == "Numbers_DisplayCurrencySymbol") return r.Prefs_Numbers_DisplayCurrencySymbol;
    if (name == "Numbers_CurrencySymbol") return r.Prefs_Numbers_CurrencySymbol;
    if (name == "Numbers_SymbolPosition") return r.Prefs_Numbers_SymbolPosition;
    if (name == "DefaultPeriod") return r.Prefs_DefaultPeriod;
    if (name == "DefaultInterestType") return r.Prefs_DefaultInterestType;
    if (name == "DefaultCompounding") return r.Prefs_DefaultCompounding;
    if (name == "LaunchCount") return r.LaunchCount;
    if (name == "Reviewed") return r.Reviewed;
    if (name == "Review_Title") return r.Review_Title;
    qFatal("unknown field %s", qPrintable(name));
}

// A record with a value of its own in every setting the file holds, read from such a file: each variant gives
// each setting another value.
PrefsRecord everySettingSet(int variant)
{
    // Each integer key gets the variant itself. Values 0 to 2 are inside every popup's rows and
    // are not negative window sizes, so parse keeps them instead of falling back to a default.
    const char* const integers[] = {"CheckForUpdatesAtLaunch", "LastUpdateCheckDate", "WindowLeft", "WindowTop",
                                    "WindowHeight", "WindowWidth", "KnowledgeBaseWindow_Top",
                                    "KnowledgeBaseWindow_Left", "KnowledgeBaseWindow_Width",
                                    "KnowledgeBaseWindow_Height", "KnowledgeBaseWindow_Splitter_Top",
                                    "Numbers_UseThousandsSeparator", "Numbers_DisplayDecimalPlaces",
                                    "Numbers_DisplayCurrencySymbol", "Numbers_SymbolPosition", "DefaultPeriod",
                                    "DefaultInterestType", "DefaultCompounding"};
    // LaunchCount is 10 plus the variant, so base, mine and theirs read 10, 11 and 12. The merge
    // test can then show that the launches of both sides add up: 10 + 1 + 2 = 13.
    QByteArray file = "\\FileVersion=\t2\n\\LaunchCount=\t" + QByteArray::number(10 + variant) + "\n";
    for (const char* key : integers)
        file += QByteArray("\\") + key + "=\t" + QByteArray::number(variant) + "\n"; // 0 to 2 fit every row
    // The text fields get a string that differs per variant. Review and printer text go in base64,
    // as the file stores them, and the currency symbol goes in raw.
    const QByteArray text = "text " + QByteArray::number(variant);
    // Reviewed alternates: variants 0 and 2 read false and 1 reads true, so base and theirs agree
    // there while mine differs.
    file += "\\Reviewed=\t" + QByteArray(variant % 2 ? "1" : "0") + "\n";
    file += "\\Review_Title=\t" + text.toBase64() + "\n\\Review_Text=\t" + text.toBase64() + "\n";
    file += "\\PrinterSetup=\t" + text.toBase64() + "\n\\Numbers_CurrencySymbol=\t" + text + "\n";
    // The record starts default-constructed; parse overwrites each field whose key appears, which
    // here is every field the file holds.
    PrefsRecord record;
    prefs::parse(file, record);
    return record;
}

// What another program's cleanup of leftover lock files did to the new lock file a replacement just made, by the
// time the replacement asks for its lock on it: it holds the file (and removes it), or it removed it already.
enum class Cleanup { None, Holding, Removed };

} // namespace

#ifdef Q_OS_UNIX
namespace {

Cleanup s_cleanup = Cleanup::None; // set by a test for the next lock on a new lock file only
// Counts the cleanups played, so a test can check that exactly one lock met one.
int s_cleanups = 0;

// Looks up the next flock after this one in symbol order, the C library's, once on first use, and
// calls it. A plain lookup would find this file's flock and recurse without end.
int realFlock(int fd, int operation)
{
    using Real = int (*)(int, int);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "flock"));
    return real(fd, operation);
}

// Reads the path of an open descriptor from its /proc/self/fd link. readlink adds no terminating
// zero, so its returned size bounds the copy. A failure (-1) gives an empty path, which never
// matches a new lock file's name.
QByteArray pathOf(int fd)
{
    char target[PATH_MAX];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t size = readlink(link.constData(), target, sizeof target);
    return QByteArray(target, size > 0 ? size : 0);
}

} // namespace

// The code under test reaches flock through this definition, which hands the call on, and plays the other
// program's cleanup first when a test asks for it.
extern "C" int flock(int fd, int operation) noexcept
{
    // With no cleanup pending, every call goes straight through, so the other tests and the code
    // under test use the real lock unchanged.
    if (s_cleanup == Cleanup::None)
        return realFlock(fd, operation);
    const QByteArray path = pathOf(fd);
    // Only a descriptor on a replacement lock file, whose path holds Preferences.lock.new-,
    // triggers the cleanup. Locks on Preferences.lock itself or on any other file pass through.
    if (!path.contains("/Preferences.lock.new-"))
        return realFlock(fd, operation);
    // The pending cleanup is taken and cleared first, so the cleanup's own lock and the
    // replacement's next attempt go straight through and the cleanup happens once.
    const Cleanup cleanup = std::exchange(s_cleanup, Cleanup::None);
    ++s_cleanups;
    // Opens the same file again to act as the other program. The exclusive non-blocking lock on
    // this separate open must succeed, because the replacement has not locked yet. If it fails,
    // the scenario did not happen and the run aborts.
    const int other = open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (other < 0 || realFlock(other, LOCK_EX | LOCK_NB) != 0)
        qFatal("the cleanup could not take %s", path.constData());
    int result = 0;
    int lockError = 0;
    // Holding: the replacement's own lock is asked for while the other open still holds the file.
    // errno is saved at once because the unlink and close below may change it.
    if (cleanup == Cleanup::Holding) {
        result = realFlock(fd, operation);
        lockError = errno;
    }
    // The cleanup removes the name and lets go. The replacement's descriptor now refers to a file
    // that no longer has a name in the folder.
    unlink(path.constData());
    close(other);
    // Removed: the lock is asked for only after the name is gone, so it can succeed on a file
    // nobody else sees. The test expects the replacement to notice this and make another file.
    if (cleanup == Cleanup::Removed) {
        result = realFlock(fd, operation);
        lockError = errno;
    }
    // Hands back the errno of the replacement's lock call, not that of unlink or close, so the
    // caller sees why its own flock failed.
    errno = lockError;
    return result;
}
#endif

// Each private slot is one QtTest case; a slot ending in _data supplies the rows for the slot of
// the same name without that suffix.
class TestPrefsFile : public QObject {
    Q_OBJECT
private slots:
    // Pins the file's byte layout: key order, a tab after each =, base64 for review and printer
    // text, and raw UTF-8 for the currency symbol. Recent entries come last. Fields left alone
    // show the default record's values, such as CheckForUpdatesAtLaunch -1 and DefaultCompounding
    // 3.
    void writesExactBytes()
    {
        PrefsRecord r = prefs::defaultRecord();
        r.LaunchCount = 7;
        r.Reviewed = true;
        r.Review_Title = QStringLiteral("Très bien");
        // An empty Review_Text still gets its line: the key, a tab and nothing after it.
        r.Review_Text = QString();
        r.Prefs_LastUpdateCheckDate = 20260307;
        r.Prefs_PrinterSettings = QStringLiteral("A4;portrait");
        r.Prefs_Window_Left = -12;
        r.Prefs_Window_Top = 40;
        r.Prefs_Window_Width = 640;
        r.Prefs_Window_Height = 480;
        r.Prefs_KnowledgeBaseWindow_Top = 1;
        r.Prefs_KnowledgeBaseWindow_Left = 2;
        r.Prefs_KnowledgeBaseWindow_Width = 3;
        r.Prefs_KnowledgeBaseWindow_Height = 4;
        r.Prefs_KnowledgeBaseWindow_Splitter_Top = 5;
        r.Prefs_Numbers_DisplayCurrencySymbol = 1;
        r.Prefs_Numbers_CurrencySymbol = QStringLiteral("€");
        r.Prefs_Numbers_SymbolPosition = 1;

        // Recent entries go in oldest first: C, B, A when A is the most recent.
        const QByteArray bytes = prefs::encode(r, {"/docs/C.vimb", "/docs/B.vimb", "/docs/A.vimb"});
        // WindowHeight comes before WindowWidth here, and the currency symbol's UTF-8 bytes stand
        // in the file as they are, without base64.
        const QByteArray expected = nativeLines("\\FileVersion=\t2\n"
                                                "\\LaunchCount=\t7\n"
                                                "\\Reviewed=\t1\n"
                                                "\\Review_Title=\tVHLDqHMgYmllbg==\n"
                                                "\\Review_Text=\t\n"
                                                "\\CheckForUpdatesAtLaunch=\t-1\n"
                                                "\\LastUpdateCheckDate=\t20260307\n"
                                                "\\PrinterSetup=\tQTQ7cG9ydHJhaXQ=\n"
                                                "\\WindowLeft=\t-12\n"
                                                "\\WindowTop=\t40\n"
                                                "\\WindowHeight=\t480\n"
                                                "\\WindowWidth=\t640\n"
                                                "\\KnowledgeBaseWindow_Top=\t1\n"
                                                "\\KnowledgeBaseWindow_Left=\t2\n"
                                                "\\KnowledgeBaseWindow_Width=\t3\n"
                                                "\\KnowledgeBaseWindow_Height=\t4\n"
                                                "\\KnowledgeBaseWindow_Splitter_Top=\t5\n"
                                                "\\Numbers_UseThousandsSeparator=\t1\n"
                                                "\\Numbers_DisplayDecimalPlaces=\t2\n"
                                                "\\Numbers_DisplayCurrencySymbol=\t1\n"
                                                "\\Numbers_CurrencySymbol=\t\xE2\x82\xAC\n"
                                                "\\Numbers_SymbolPosition=\t1\n"
                                                "\\DefaultPeriod=\t2\n"
                                                "\\DefaultInterestType=\t0\n"
                                                "\\DefaultCompounding=\t3\n"
                                                "\\Recent_Document=\tL2RvY3MvQy52aW1i\n"
                                                "\\Recent_Document=\tL2RvY3MvQi52aW1i\n"
                                                "\\Recent_Document=\tL2RvY3MvQS52aW1i\n");
        QCOMPARE(bytes, expected);
    }

    // Empty recent paths are not written, so a default record given two empty entries ends at its
    // DefaultCompounding line.
    void withoutRecentEntriesEndsAtDefaultCompounding()
    {
        const QByteArray bytes = prefs::encode(prefs::defaultRecord(), {QString(), QString()});
        const QList<QByteArray> lines = bytes.split('\n');
        QCOMPARE(lines.size(), 26); // 25 lines and the empty rest after the last line end
        // Index 24 is the 25th and last line. Splitting on LF alone works for CRLF line ends as
        // well, leaving a CR at each line's end, which startsWith ignores.
        QVERIFY(lines.at(24).startsWith("\\DefaultCompounding=\t3"));
        QVERIFY(bytes.endsWith(prefs::lineEnd()));
        // No UTF-8 byte-order mark goes in front of the first key.
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    }

    // Each row gives a symbol that holds control characters and the text the file must hold for
    // it. Tabs, CRs and LFs are dropped; every other character stays, even a leading blank, a
    // backslash or an =.
    void currencySymbolCannotInjectALine_data()
    {
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("tab") << QStringLiteral("\tkr") << QByteArray("kr");
        // If the CRLF were kept, the injected LaunchCount=99 would stand on a line of its own and
        // read back as 99. With the CRLF and the tab dropped, it stays inside the symbol's value.
        QTest::newRow("line end with a key") << QStringLiteral("$\r\n\\LaunchCount=\t99") << QByteArray("$\\LaunchCount=99");
        QTest::newRow("lone CR and LF") << QStringLiteral("a\rb\nc") << QByteArray("abc");
        QTest::newRow("leading blank kept") << QStringLiteral(" kr") << QByteArray(" kr");
    }
    void currencySymbolCannotInjectALine()
    {
        QFETCH(QString, symbol);
        QFETCH(QByteArray, written);
        PrefsRecord r = prefs::defaultRecord();
        r.Prefs_Numbers_CurrencySymbol = symbol;
        r.LaunchCount = 3;
        const QByteArray bytes = prefs::encode(r, {});
        QVERIFY(bytes.contains("\\Numbers_CurrencySymbol=\t" + written + prefs::lineEnd()));
        // There are always 25 line ends, the count of a default record's file without recent
        // entries, so the symbol made no extra line.
        QCOMPARE(bytes.count(prefs::lineEnd()), 25);

        PrefsRecord back = prefs::defaultRecord();
        prefs::parse(bytes, back);
        // Reading back shows the dropped characters never reached LaunchCount and never split the
        // symbol.
        QCOMPARE(back.LaunchCount, qint64(3));
        QCOMPARE(back.Prefs_Numbers_CurrencySymbol, QString::fromUtf8(written));
    }

    // The first-run file is not the default record encoded. It has no LaunchCount, Reviewed,
    // review or knowledge-base window lines, and its PrinterSetup line has no tab.
    void firstRunFile()
    {
        const QByteArray expected = nativeLines("\\FileVersion=\t2\n"
                                                "\\CheckForUpdatesAtLaunch=\t-1\n"
                                                "\\LastUpdateCheckDate=\t0\n"
                                                "\\PrinterSetup=\n"
                                                "\\WindowLeft=\t0\n"
                                                "\\WindowTop=\t0\n"
                                                "\\WindowHeight=\t0\n"
                                                "\\WindowWidth=\t0\n"
                                                "\\Numbers_UseThousandsSeparator=\t1\n"
                                                "\\Numbers_DisplayDecimalPlaces=\t2\n"
                                                "\\Numbers_DisplayCurrencySymbol=\t0\n"
                                                "\\Numbers_CurrencySymbol=\t\n"
                                                "\\Numbers_SymbolPosition=\t0\n"
                                                "\\DefaultPeriod=\t2\n"
                                                "\\DefaultInterestType=\t0\n"
                                                "\\DefaultCompounding=\t3\n");
        QCOMPARE(prefs::firstRunContents(), expected);
    }

    void readsValues_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("expected");
        // Takes the literal as an array reference so that N counts embedded zero bytes; N - 1
        // drops only the terminating zero. A plain const char* would stop at the first zero and
        // cut the stray-bytes row short.
        const auto row = []<std::size_t N>(const char* name, const char (&contents)[N], const char* field,
                                           QVariant expected) {
            QTest::newRow(name) << QByteArray(contents, N - 1) << QString::fromLatin1(field) << expected;
        };
        // The value is what lies between the first tab and the next one, so 3 is read and the
        // trailing 7 is ignored.
        row("value between first and second tab", "\\DefaultPeriod=\t3\t7\n", "DefaultPeriod", qint64(3));
        // Fractions are cut toward zero, not rounded or floored: 2.9 gives 2 and -12.7 gives -12.
        row("fraction truncated", "\\DefaultPeriod=\t2.9\n", "DefaultPeriod", qint64(2));
        row("negative fraction toward zero", "\\WindowLeft=\t-12.7\n", "WindowLeft", qint64(-12));
        row("no number gives 0", "\\Numbers_DisplayDecimalPlaces=\tabc\n", "Numbers_DisplayDecimalPlaces", qint64(0));
        row("line without tab: empty value", "\\PrinterSetup=\n", "PrinterSetup", QString());
        row("base64 value", "\\PrinterSetup=\tQTQ7cG9ydHJhaXQ=\n", "PrinterSetup", QStringLiteral("A4;portrait"));
        row("later duplicate wins", "\\DefaultCompounding=\t1\n\\DefaultCompounding=\t5\n", "DefaultCompounding", qint64(5));
        // A key that does not match exactly, with a blank or without its backslash, is skipped,
        // and DefaultPeriod keeps the default record's 2.
        row("blank before = ignored", "\\DefaultPeriod =\t5\n", "DefaultPeriod", qint64(2));
        row("key without backslash ignored", "DefaultPeriod=\t5\n", "DefaultPeriod", qint64(2));
        row("unknown key ignored", "\\Colour=\tred\n\\DefaultPeriod=\t4\n", "DefaultPeriod", qint64(4));
        row("leading blank of symbol kept", "\\Numbers_CurrencySymbol=\t kr\n", "Numbers_CurrencySymbol", QStringLiteral(" kr"));
        row("reviewed 1", "\\Reviewed=\t1\n", "Reviewed", true);
        row("reviewed 0", "\\Reviewed=\t0\n", "Reviewed", false);
        // Reviewed is true only for the exact value 1. Any other text, including a word for true
        // or nothing, reads false.
        row("reviewed word", "\\Reviewed=\ttrue\n", "Reviewed", false);
        row("reviewed empty", "\\Reviewed=\t\n", "Reviewed", false);
        // A bare CR, CRLF and a missing final line end all end a line the same way.
        row("CR line ends", "\\LaunchCount=\t4\r\\DefaultPeriod=\t5\r", "DefaultPeriod", qint64(5));
        row("CRLF line ends", "\\LaunchCount=\t4\r\n\\DefaultPeriod=\t5\r\n", "LaunchCount", qint64(4));
        row("no final line end", "\\LaunchCount=\t4", "LaunchCount", qint64(4));
        // Bytes that form no key line, even zero bytes, are skipped, and parsing goes on with the
        // lines after them.
        row("stray bytes survive", "\xFF\xFE\x00garbage\n\\LaunchCount=\t6\n", "LaunchCount", qint64(6));
        row("title as UTF-8 base64", "\\Review_Title=\tVHLDqHMgYmllbg==\n", "Review_Title", QStringLiteral("Très bien"));
        // Values are taken as they stand; only one that would do harm falls back to the default.
        row("decimals 9 kept", "\\Numbers_DisplayDecimalPlaces=\t9\n", "Numbers_DisplayDecimalPlaces", qint64(9));
        // More decimals than the amounts show are kept too; only the pattern stops at nine.
        row("decimals 10", "\\Numbers_DisplayDecimalPlaces=\t10\n", "Numbers_DisplayDecimalPlaces", qint64(10));
        row("decimals 12", "\\Numbers_DisplayDecimalPlaces=\t12\n", "Numbers_DisplayDecimalPlaces", qint64(12));
        row("decimals two billion", "\\Numbers_DisplayDecimalPlaces=\t2000000000\n", "Numbers_DisplayDecimalPlaces",
            qint64(2000000000));
        // A number past the 64-bit range is not clamped; the default 2 is kept instead.
        row("decimals beyond int64", "\\Numbers_DisplayDecimalPlaces=\t99999999999999999999\n",
            "Numbers_DisplayDecimalPlaces", qint64(2));
        row("decimals negative", "\\Numbers_DisplayDecimalPlaces=\t-1\n", "Numbers_DisplayDecimalPlaces", qint64(-1));
        // Popup settings are checked against their rows. DefaultPeriod accepts up to 10 and
        // DefaultCompounding up to 11; DefaultInterestType has no row 3. A value past the last row
        // gives the defaults 2, 3 and 0.
        row("period last row", "\\DefaultPeriod=\t10\n", "DefaultPeriod", qint64(10));
        row("period beyond rows", "\\DefaultPeriod=\t11\n", "DefaultPeriod", qint64(2));
        row("interest type beyond rows", "\\DefaultInterestType=\t3\n", "DefaultInterestType", qint64(0));
        row("compounding last row", "\\DefaultCompounding=\t11\n", "DefaultCompounding", qint64(11));
        row("compounding beyond rows", "\\DefaultCompounding=\t12\n", "DefaultCompounding", qint64(3));
        // Flags, the symbol position and the update setting take any integer as it stands.
        row("thousands flag 5", "\\Numbers_UseThousandsSeparator=\t5\n", "Numbers_UseThousandsSeparator", qint64(5));
        row("symbol flag 5", "\\Numbers_DisplayCurrencySymbol=\t5\n", "Numbers_DisplayCurrencySymbol", qint64(5));
        row("symbol position 7", "\\Numbers_SymbolPosition=\t7\n", "Numbers_SymbolPosition", qint64(7));
        row("update setting 5", "\\CheckForUpdatesAtLaunch=\t5\n", "CheckForUpdatesAtLaunch", qint64(5));
        // Text without a number reads as 0 here, not as this setting's default of -1.
        row("update setting without a number", "\\CheckForUpdatesAtLaunch=\tyes\n", "CheckForUpdatesAtLaunch", qint64(0));
        row("update setting 0", "\\CheckForUpdatesAtLaunch=\t0\n", "CheckForUpdatesAtLaunch", qint64(0));
        row("day number", "\\LastUpdateCheckDate=\t20261231\n", "LastUpdateCheckDate", qint64(20261231));
        row("day number negative", "\\LastUpdateCheckDate=\t-3\n", "LastUpdateCheckDate", qint64(-3));
        // Window values that are far off screen, very large or negative read as 0.
        row("window far off", "\\WindowLeft=\t-16777216\n", "WindowLeft", qint64(0));
        row("window width huge", "\\WindowWidth=\t99999999999\n", "WindowWidth", qint64(0));
        row("window width negative", "\\WindowWidth=\t-5\n", "WindowWidth", qint64(0));
        row("splitter", "\\KnowledgeBaseWindow_Splitter_Top=\t250\n", "KnowledgeBaseWindow_Splitter_Top", qint64(250));
        row("launch count negative", "\\LaunchCount=\t-5\n", "LaunchCount", qint64(-5));
        // Read through a double: the largest count it holds below 2^63 is 2^63 - 1024.
        row("launch count 2^63 - 1024", "\\LaunchCount=\t9223372036854774784\n", "LaunchCount",
            qint64(9223372036854774784));
        // Counted up at the start, the largest 64-bit number would overflow.
        row("launch count at int64 max", "\\LaunchCount=\t9223372036854775807\n", "LaunchCount", qint64(0));
        row("launch count beyond int64", "\\LaunchCount=\t99999999999999999999999\n", "LaunchCount", qint64(0));
    }
    // Each row is parsed into a default record, so a key the row lacks, or a value it rejects,
    // shows the default.
    void readsValues()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, field);
        QFETCH(QVariant, expected);
        PrefsRecord r = prefs::defaultRecord();
        prefs::parse(contents, r);
        QCOMPARE(fieldValue(r, field), expected);
    }

    // A file without a FileVersion line reads as version 0. Empty Recent_Document values are
    // skipped, and the decoded paths come back in file order.
    void readsFileVersionAndRecentTags()
    {
        PrefsRecord r;
        QCOMPARE(prefs::parse("\\LaunchCount=\t1\n", r).fileVersion, qint64(0));
        QCOMPARE(prefs::parse("\\FileVersion=\t1\n", r).fileVersion, qint64(1));
        const prefs::ParseResult p = prefs::parse("\\FileVersion=\t2\n"
                                                  "\\Recent_Document=\tL2RvY3MvQy52aW1i\n"
                                                  "\\Recent_Document=\t\n"
                                                  "\\Recent_Document=\tL2RvY3MvQS52aW1i\n",
                                                  r);
        QCOMPARE(p.fileVersion, qint64(2));
        QCOMPARE(p.recentTags, (QStringList{"/docs/C.vimb", "/docs/A.vimb"}));
    }

    // Text holding a tab, a CRLF or an LF survives the round trip because it is stored as base64.
    // Decimals 12, more than amounts show, survive too.
    void roundTrip()
    {
        PrefsRecord r = prefs::defaultRecord();
        r.LaunchCount = 12;
        r.Review_Title = QStringLiteral("Ünïcödé \t title");
        r.Review_Text = QStringLiteral("line one\r\nline two");
        r.Prefs_PrinterSettings = QStringLiteral("opaque\nsettings");
        r.Prefs_Numbers_CurrencySymbol = QStringLiteral("CHF");
        r.Prefs_Window_Left = -300;
        r.Prefs_CheckForUpdatesAtLaunch = 1;
        r.Prefs_Numbers_DisplayDecimalPlaces = 12;
        const QStringList tags{QStringLiteral("/a/ä b.vimb"), QStringLiteral("/c.vimb")};
        PrefsRecord back;
        // The record read into is prepared with applyLoadDefaults. Comparing the whole record with
        // r checks that every field survives encode and then parse.
        prefs::applyLoadDefaults(back);
        const prefs::ParseResult p = prefs::parse(prefs::encode(r, tags), back);
        QCOMPARE(back, r);
        QCOMPARE(p.recentTags, tags);
        QCOMPARE(p.fileVersion, qint64(2));
    }

    // --- the file in its folder -----------------------------------------------------------------------

    void firstLoadCreatesTheFile()
    {
        QTemporaryDir dir;
        PrefsRecord r;
        // In an empty folder, load writes the first-run file and reports that it did. The file is
        // at version 2, so no rewrite is due, and the record equals the default record even though
        // the file lacks several lines.
        const prefs::LoadResult res = prefs::load(dir.path(), r);
        QCOMPARE(res.status, prefs::ReadStatus::Read);
        QVERIFY(res.createdFirstRunFile);
        QCOMPARE(res.fileVersion, qint64(2));
        QVERIFY(!prefs::needsVersionRewrite(res));
        QVERIFY(res.recentTags.isEmpty());
        QCOMPARE(r, prefs::defaultRecord());
        QCOMPARE(readFile(dir.filePath("Preferences.ini")), prefs::firstRunContents());
    }

    void legacyIni_data()
    {
        QTest::addColumn<bool>("currentExists");
        QTest::newRow("only Vimbrel.ini") << false;
        QTest::newRow("both files") << true;
    }
    // The legacy file is read only when Preferences.ini is missing, and it is gone after that
    // load. When both exist, the legacy file is left untouched by the load and by a later save.
    void legacyIni()
    {
        QFETCH(bool, currentExists);
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("Vimbrel.ini"), "\\FileVersion=\t2\n\\LaunchCount=\t41\n"));
        if (currentExists)
            QVERIFY(writeFile(dir.filePath("Preferences.ini"), "\\FileVersion=\t2\n\\LaunchCount=\t5\n"));
        PrefsRecord r;
        prefs::load(dir.path(), r);
        // 41 can only come from the legacy file and 5 only from the current one.
        QCOMPARE(r.LaunchCount, currentExists ? qint64(5) : qint64(41));
        QCOMPARE(QFile::exists(dir.filePath("Vimbrel.ini")), currentExists);

        // A save does the same: the legacy file never replaces current settings.
        r.LaunchCount = 42;
        QVERIFY(prefs::save(dir.path(), r, {}).ok);
        QCOMPARE(QFile::exists(dir.filePath("Vimbrel.ini")), currentExists);
        if (currentExists)
            QCOMPARE(readFile(dir.filePath("Vimbrel.ini")), QByteArray("\\FileVersion=\t2\n\\LaunchCount=\t41\n"));
    }

    // A rewrite is due when the version read is below 2, where a missing line or an empty file
    // counts as 0. A newer version 3 is not rewritten.
    void versionRule_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("rewrite");
        QTest::newRow("no version line") << QByteArray("\\LaunchCount=\t3\n") << true;
        QTest::newRow("version 1") << QByteArray("\\FileVersion=\t1\n") << true;
        QTest::newRow("version 2") << QByteArray("\\FileVersion=\t2\n") << false;
        QTest::newRow("version 3") << QByteArray("\\FileVersion=\t3\n") << false;
        QTest::newRow("empty file") << QByteArray() << true;
    }
    // The file exists, so the load reads it and does not make a first-run file.
    void versionRule()
    {
        QFETCH(QByteArray, contents);
        QFETCH(bool, rewrite);
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("Preferences.ini"), contents));
        PrefsRecord r;
        const prefs::LoadResult res = prefs::load(dir.path(), r);
        QCOMPARE(res.status, prefs::ReadStatus::Read);
        QVERIFY(!res.createdFirstRunFile);
        QCOMPARE(prefs::needsVersionRewrite(res), rewrite);
    }

    // Only a regular file is read: anything else counts as an unreadable file, whose settings stay the defaults
    // and which the load leaves as it is.
    void unreadableFileIsKept_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("folder") << "folder";
        QTest::newRow("pipe") << "pipe";
        QTest::newRow("link to an endless device") << "link to a device";
    }
    void unreadableFileIsKept()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath("Preferences.ini");
        const QString device = dir.filePath("zero");
        // Puts something other than a regular file at the path. Making a device node needs
        // privilege, so that row skips where it is refused.
        if (kind == "folder") {
            QVERIFY(QDir(dir.path()).mkdir("Preferences.ini"));
        } else if (kind == "pipe") {
            QVERIFY(testsupport::makeSpecialFile(path, testsupport::SpecialFile::Pipe));
        } else if (kind == "link to a device") {
            if (!testsupport::makeSpecialFile(device, testsupport::SpecialFile::ZeroDevice))
                QSKIP("this user may not make device nodes");
            QVERIFY(QFile::link(device, path));
        }
        // What stands at the path: kind, where a link leads, size.
        const auto shape = [&path] {
            const QFileInfo info(path);
            return QStringList{info.isSymLink() ? info.symLinkTarget() : QString(),
                               info.isDir() ? "folder" : info.isFile() ? "file" : "other",
                               QString::number(info.size())};
        };
        // Taken before the load, so any change the load or the save makes to the entry shows up.
        const QStringList before = shape();

        PrefsRecord r;
        const prefs::LoadResult res = prefs::load(dir.path(), r);
        QCOMPARE(res.status, prefs::ReadStatus::Unreadable);
        QVERIFY(!res.createdFirstRunFile);
        QVERIFY(!prefs::needsVersionRewrite(res));
        QCOMPARE(r, prefs::defaultRecord());
        // The entry is as it was: a folder not emptied, a pipe not filled, and the link still
        // pointing at the device.
        QCOMPARE(shape(), before);
        // The link still leads to the device, so neither the load nor the save put a file in its
        // place.
        if (kind == "link to a device")
            QCOMPARE(before.first(), device);

        // A later save does not put a plain file in the place of a folder, a pipe or a device either.
        QVERIFY(!prefs::save(dir.path(), r, {}).ok);
        QCOMPARE(shape(), before);
    }

    // The unsent review is stored whole, however long: the file it makes is read back like any other.
    void longUnsentReviewIsReadBack()
    {
        QTemporaryDir dir;
        PrefsRecord r = prefs::defaultRecord();
        r.LaunchCount = 40;
        r.Prefs_Window_Width = 900;
        r.Review_Title = QStringLiteral("Long");
        r.Review_Text = QString(800000, QChar(0x00E9)); // two bytes each in UTF-8
        QVERIFY(prefs::save(dir.path(), r, {QStringLiteral("/docs/A.vimb")}).ok);
        // 800,000 two-byte characters make 1,600,000 bytes, which base64 grows by 4/3 to about
        // 2,133,336, more than 2 MiB (2,097,152).
        QVERIFY(QFileInfo(dir.filePath("Preferences.ini")).size() > 2 * 1024 * 1024);

        PrefsRecord back;
        const prefs::LoadResult res = prefs::load(dir.path(), back);
        QCOMPARE(res.status, prefs::ReadStatus::Read);
        QCOMPARE(back, r);
        QCOMPARE(res.recentTags, QStringList{QStringLiteral("/docs/A.vimb")});
        QVERIFY(!prefs::needsVersionRewrite(res));
    }

    // A foreign key line in the existing file is not carried over. Two saves of one record give
    // the same bytes, equal to what encode returns, and no temporary file is left in the folder.
    void savesTwiceByteIdenticalAndDropsForeignLines()
    {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("Preferences.ini"), "\\FileVersion=\t2\n\\Handmade=\tx\n"));
        PrefsRecord r = prefs::defaultRecord();
        r.Prefs_Numbers_CurrencySymbol = QStringLiteral("€");
        QVERIFY(prefs::save(dir.path(), r, {"/x.vimb"}).ok);
        const QByteArray first = readFile(dir.filePath("Preferences.ini"));
        QVERIFY(prefs::save(dir.path(), r, {"/x.vimb"}).ok);
        QCOMPARE(readFile(dir.filePath("Preferences.ini")), first);
        QCOMPARE(first, prefs::encode(r, {"/x.vimb"}));
        QVERIFY(!first.contains("Handmade"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Preferences.ini"});
    }

    void failedSaveKeepsThePreviousFile()
    {
#ifdef Q_OS_UNIX
        QTemporaryDir dir;
        const QByteArray previous = prefs::encode(prefs::defaultRecord(), {});
        QVERIFY(writeFile(dir.filePath("Preferences.ini"), previous));
        PrefsRecord r = prefs::defaultRecord();
        r.Review_Text = QString(4000, QLatin1Char('x'));

        // A file-size limit makes the write fail part-way, even for a privileged user.
        rlimit old{};
        QVERIFY(getrlimit(RLIMIT_FSIZE, &old) == 0);
        // A write past RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process; with
        // the signal ignored, the write fails with EFBIG instead.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        // 512 bytes is far less than the 4,000 characters of review need once base64-encoded
        // (5,336 bytes), so the save's write fails part-way.
        small.rlim_cur = 512;
        QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
        const prefs::SaveResult res = prefs::save(dir.path(), r, {});
        // The limit and the handler are put back before any check, so a failing QVERIFY cannot
        // leave them in place.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);

        QVERIFY(!res.ok);
        QVERIFY(!res.error.isEmpty());
        // The previous bytes are intact and no partial or temporary file remains beside them.
        QCOMPARE(readFile(dir.filePath("Preferences.ini")), previous);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Preferences.ini"});
#else
        QSKIP("needs a file-size limit");
#endif
    }

    // Another program rewrote the file since this one read or wrote it (base): each setting this program changed
    // since keeps its value, every other one takes the other's; the launches both counted add up.
    void mergeKeepsEachProgramsChanges()
    {
        const PrefsRecord base = everySettingSet(0);
        const PrefsRecord mine = everySettingSet(1);
        const PrefsRecord theirs = everySettingSet(2);
        QVERIFY(base != mine && mine != theirs && base != theirs);

        PrefsRecord expected = mine;
        expected.LaunchCount = 13; // 10 when read, 11 here, 12 there
        // Compared both as encoded bytes and as records.
        QCOMPARE(prefs::encode(prefs::merge(base, mine, theirs), {}), prefs::encode(expected, {}));
        QCOMPARE(prefs::merge(base, mine, theirs), expected);
        // When this program changed nothing, theirs is taken whole, launches included (10 + 0 + 2
        // = 12). When the other program changed nothing, mine is kept (10 + 1 + 0 = 11).
        QCOMPARE(prefs::merge(base, base, theirs), theirs);
        QCOMPARE(prefs::merge(base, mine, base), mine);
    }

    // Recent Documents of two programs on one file, oldest first.
    void mergeRecent_data()
    {
        QTest::addColumn<QStringList>("base");
        QTest::addColumn<QStringList>("mine");
        QTest::addColumn<QStringList>("theirs");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QStringList>("merged");
        using L = QStringList;
        // Entries the other program added after base are appended after the shared ones.
        QTest::newRow("opened there only") << L{"a"} << L{"a"} << L{"a", "b", "c"} << 26 << L{"a", "b", "c"};
        QTest::newRow("opened here only") << L{"a"} << L{"a", "x"} << L{"a"} << 26 << L{"a", "x"};
        // When both sides opened something new, theirs comes first and mine last, as the newest.
        QTest::newRow("opened on both sides") << L{"a", "b"} << L{"a", "b", "x"} << L{"a", "b", "y"} << 26
                                              << L{"a", "b", "y", "x"};
        // An entry reopened here moves to the newest end, after the other program's new d.
        QTest::newRow("opened again here") << L{"a", "b", "c"} << L{"b", "c", "a"} << L{"a", "b", "c", "d"} << 26
                                           << L{"b", "c", "d", "a"};
        // Clearing here drops every entry base had; the other program's later addition c survives.
        QTest::newRow("cleared here") << L{"a", "b"} << L{} << L{"a", "b", "c"} << 26 << L{"c"};
        // The other program moved a after b, that is, opened it again, so it counts as a new open
        // there and survives the clear here.
        QTest::newRow("cleared here, opened again there") << L{"a", "b"} << L{} << L{"b", "a"} << 26 << L{"a"};
        QTest::newRow("cleared there") << L{"a", "b"} << L{"a", "b", "x"} << L{} << 26 << L{"x"};
        // The limit keeps the newest entries: with 3, the oldest fall off the front.
        QTest::newRow("past the limit here") << L{"a", "b", "c"} << L{"b", "c", "x"} << L{"a", "b", "c"} << 3
                                             << L{"b", "c", "x"};
        // Merged as a, b, y, x, then cut to 3, which drops a.
        QTest::newRow("past the limit together") << L{"a", "b"} << L{"a", "b", "x"} << L{"a", "b", "y"} << 3
                                                 << L{"b", "y", "x"};
        // b, listed twice there, comes out once, after a.
        QTest::newRow("listed twice there") << L{"a"} << L{"a"} << L{"b", "a", "b"} << 26 << L{"a", "b"};
    }
    void mergeRecent()
    {
        QFETCH(QStringList, base);
        QFETCH(QStringList, mine);
        QFETCH(QStringList, theirs);
        QFETCH(int, limit);
        QFETCH(QStringList, merged);
        QCOMPARE(prefs::mergeRecent(base, mine, theirs, limit), merged);
    }

    // A save reads the file again only when it changed since this program read or wrote it (last), and takes in
    // only a save of another program, whatever its size: a file with every setting's line, every line as a save
    // writes it and ended. A file cut inside a line, or with a value that does not read, is none.
    void otherProgramsSave_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QByteArray>("from"); // a change of one line of the other program's save
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<bool>("taken");
        const QByteArray none;
        // An unchanged file is not even opened.
        QTest::newRow("as this program left it") << "none" << none << none << false << false;
        QTest::newRow("another program's save") << "save" << none << none << true << true;
        // The test sets the file's size and time back to last's, so the change has to be found
        // without them and is still taken.
        QTest::newRow("another program's save, same size and times")
            << "same size and times" << none << none << true << true;
        // The same bytes written again are opened, but they equal what this program last wrote, so
        // there is nothing to take.
        QTest::newRow("the same bytes saved again") << "same bytes" << none << none << true << false;
        QTest::newRow("a setting's line missing") << "line missing" << none << none << true << false;
        // A first-run file lacks several settings' lines, so it does not count as a save.
        QTest::newRow("the file of a first start") << "first start" << none << none << true << false;
        // A save of any size is taken; there is no cap on the file's size.
        QTest::newRow("a save with a 5 MB review") << "5 MB review" << none << none << true << true;
        // A removed file is not opened and gives nothing.
        QTest::newRow("gone") << "gone" << none << none << false << false;
        // Cut short by a full disk or a crash of a program that wrote it in place.
        QTest::newRow("cut inside its last setting") << "cut after \\DefaultCompounding=\t" << none << none << true
                                                     << false;
        // "cut N" chops N bytes off the end: 5 lands inside the last recent entry's line, and 1
        // takes the last byte of the final line end.
        QTest::newRow("cut inside a document's line") << "cut 5" << none << none << true << false;
        QTest::newRow("its last line without a line end") << "cut 1" << none << none << true << false;
        // Values that would reach the settings as something else than what the other program held.
        QTest::newRow("an integer without digits") << "line" << QByteArray("\\DefaultCompounding=\t3\n")
                                                   << QByteArray("\\DefaultCompounding=\t\n") << true << false;
        QTest::newRow("a popup row that does not exist")
            << "line" << QByteArray("\\DefaultPeriod=\t4\n") << QByteArray("\\DefaultPeriod=\t11\n") << true << false;
        QTest::newRow("a flag as a word") << "line" << QByteArray("\\Reviewed=\t0\n")
                                          << QByteArray("\\Reviewed=\ttrue\n") << true << false;
        QTest::newRow("broken Base64") << "line" << QByteArray("\\Review_Title=\t\n")
                                       << QByteArray("\\Review_Title=\tSGk*\n") << true << false;
        QTest::newRow("Base64 without its padding") << "line" << QByteArray("\\Review_Title=\t\n")
                                                    << QByteArray("\\Review_Title=\tSGk\n") << true << false;
        QTest::newRow("Base64 of text that is not UTF-8") << "line" << QByteArray("\\Review_Title=\t\n")
                                                          << QByteArray("\\Review_Title=\t/w==\n") << true << false;
        QTest::newRow("a currency symbol that is not UTF-8")
            << "line" << QByteArray("\\Numbers_CurrencySymbol=\t\n") << QByteArray("\\Numbers_CurrencySymbol=\t\xff\n")
            << true << false;
        // Adds a line after Reviewed, so the file holds a key that a save never writes.
        QTest::newRow("foreign text after the settings") << "line" << QByteArray("\\Reviewed=\t0\n")
                                                         << QByteArray("\\Reviewed=\t0\nsize=12\n") << true << false;
    }
    void otherProgramsSave()
    {
#ifdef Q_OS_LINUX
        QFETCH(QString, change);
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(bool, opened);
        QFETCH(bool, taken);
        QTemporaryDir dir;
        const QString path = dir.filePath("Preferences.ini");
        PrefsRecord mine = prefs::defaultRecord();
        mine.LaunchCount = 7;
        const prefs::SaveResult written = prefs::save(dir.path(), mine, {"/docs/A.vimb"});
        QVERIFY(written.ok);
        // What this program last wrote: record, recent list, bytes and the file's stamp.
        const prefs::Snapshot last{mine, {"/docs/A.vimb"}, written.contents, written.stamp};

        // The other program counted a launch, changed the default period and opened B: a file of the same size.
        PrefsRecord theirs = mine;
        theirs.LaunchCount = 8;
        theirs.Prefs_DefaultPeriod = 4;
        QByteArray bytes = prefs::encode(theirs, {"/docs/B.vimb"});
        // LaunchCount 7 to 8, period 2 to 4 and A to B each keep the byte count, so the size alone
        // cannot show the change.
        QCOMPARE(bytes.size(), written.contents.size());
        if (change == "same bytes") {
            bytes = written.contents;
        } else if (change == "line missing") {
            bytes.replace(nativeLines("\\Reviewed=\t0\n"), "");
        } else if (change == "first start") {
            bytes = prefs::firstRunContents();
        } else if (change == "5 MB review") {
            // 3,750,000 letters are 5,000,000 bytes of Base64.
            theirs.Review_Text = QString(3750000, QLatin1Char('r'));
            bytes = prefs::encode(theirs, {"/docs/B.vimb"});
            QVERIFY(bytes.size() > 5000000);
        } else if (change.startsWith("cut after ")) {
            // The text after "cut after " is the marker. The file is cut just after it, leaving
            // the last setting's key and tab with no value and no line end.
            const QByteArray cutAfter = change.mid(10).toUtf8();
            bytes.truncate(bytes.indexOf(cutAfter) + cutAfter.size());
        } else if (change.startsWith("cut ")) {
            bytes.chop(change.mid(4).toInt());
        } else if (change == "line") {
            QVERIFY(bytes.contains(nativeLines(from.constData())));
            bytes.replace(nativeLines(from.constData()), nativeLines(to.constData()));
        }
        // Watches the folder for opens, so the test can tell whether the check opened
        // Preferences.ini at all.
        testsupport::FileOpens opens(dir.path());
        QVERIFY(opens.active());
        if (change == "gone") {
            QVERIFY(QFile::remove(path));
        } else if (change != "none") {
            // The other program's save replaces the file whole, leaving a new file at the path.
            QVERIFY(safefile::writeAtomically(path, bytes));
            if (change == "same size and times") {
                // UTIME_OMIT keeps the access time. The modification time is set to last's, split
                // from one count of nanoseconds into seconds and nanoseconds.
                const timespec times[2] = {{0, UTIME_OMIT},
                                           {time_t(last.stamp.modified / 1000000000),
                                            long(last.stamp.modified % 1000000000)}};
                QVERIFY(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0);
                // Size and modification time now match last, so only the content tells the two
                // files apart.
                QCOMPARE(safefile::stampOf(path)->size, last.stamp.size);
                QCOMPARE(safefile::stampOf(path)->modified, last.stamp.modified);
            }
        }
        // Opens caused by the test's own writes are counted before the check, so only the check's
        // opens are compared.
        const int before = opens.count("Preferences.ini");

        const std::optional<prefs::Snapshot> read = prefs::otherProgramsSave(dir.path(), last);
        QCOMPARE(opens.count("Preferences.ini") > before, opened);
        QCOMPARE(read.has_value(), taken);
        if (taken) {
            // A taken save comes back as the other program wrote it, with its own bytes and the
            // file's current stamp.
            QCOMPARE(read->record, theirs);
            QCOMPARE(read->record.Prefs_DefaultPeriod, qint64(4));
            QCOMPARE(read->recentTags, QStringList{"/docs/B.vimb"});
            QCOMPARE(read->contents, bytes);
            QCOMPARE(read->stamp, *safefile::stampOf(path));
        }
#else
        QSKIP("needs inotify");
#endif
    }

    // The turn to save is a lock on a file that only this user can open. Anything else in its place (a file that
    // was open to others, who may hold it open, another user's file, a link) is replaced by a new file, never
    // followed or reused; a folder there cannot be, and the save then goes on without a turn, as a lone program's.
    void saveTurnFile_data()
    {
        QTest::addColumn<QString>("there");
        QTest::addColumn<bool>("turn");     // a second program finds the turn taken while the first holds it
        QTest::addColumn<bool>("replaced"); // what stood there is another file afterwards
        QTest::addColumn<uint>("mode");     // of what stands there afterwards
        QTest::addColumn<uint>("owner");
        // Mode 0100600 is a regular file that only its owner may read and write, and 040700 is a
        // folder only its owner may enter. After a turn, what stands there belongs to this user.
        QTest::newRow("nothing") << "nothing" << true << false << 0100600u << uint(geteuid());
        QTest::newRow("this user's own file") << "own" << true << false << 0100600u << uint(geteuid());
        QTest::newRow("this user's file that others may open") << "open to others" << true << true << 0100600u
                                                                << uint(geteuid());
        QTest::newRow("this user's file that others may write") << "writable by others" << true << true << 0100600u
                                                                 << uint(geteuid());
        QTest::newRow("a link") << "link" << true << true << 0100600u << uint(geteuid());
        QTest::newRow("another user's file") << "another user's" << true << true << 0100600u << uint(geteuid());
        // A folder stays where it is and yields no lock, so a second program is not refused.
        QTest::newRow("a folder") << "folder" << false << false << 040700u << uint(geteuid());
    }
    void saveTurnFile()
    {
#ifdef Q_OS_UNIX
        QFETCH(QString, there);
        QFETCH(bool, turn);
        QFETCH(bool, replaced);
        QFETCH(uint, mode);
        QFETCH(uint, owner);
        QTemporaryDir dir;
        const QByteArray lock = QFile::encodeName(dir.filePath("Preferences.lock"));
        const QByteArray target = QFile::encodeName(dir.filePath("target"));
        if (there == "link") {
            QVERIFY(writeFile(QString::fromLocal8Bit(target), "kept"));
            QVERIFY(symlink(target.constData(), lock.constData()) == 0);
        } else if (there == "folder") {
            QVERIFY(mkdir(lock.constData(), 0700) == 0);
        } else if (there != "nothing") {
            QVERIFY(writeFile(QString::fromLocal8Bit(lock), QByteArray()));
            // The own file gets 0600, the file open to others 0644 and the file writable by others
            // 0666.
            const mode_t made = there == "own" ? 0600 : there == "writable by others" ? 0666 : 0644;
            QVERIFY(chmod(lock.constData(), made) == 0);
            // Giving the file to owner 65534 needs privilege; without it, the row skips.
            if (there == "another user's" && chown(lock.constData(), 65534, 65534) != 0)
                QSKIP("cannot give a file to another user");
        }
        struct stat before {};
        const bool existed = lstat(lock.constData(), &before) == 0;
        {
            // The first turn is held for this block. A second SaveTurn made meanwhile must find it
            // busy, except where a folder stands and no lock exists.
            const prefs::SaveTurn first(dir.path());
            QVERIFY(!first.busy());
            QCOMPARE(prefs::SaveTurn(dir.path()).busy(), turn);
        }
        // Once the first is destroyed the turn is free again, so destroying a SaveTurn releases
        // its lock.
        QVERIFY(!prefs::SaveTurn(dir.path()).busy());
        struct stat st {};
        QVERIFY(lstat(lock.constData(), &st) == 0);
        QCOMPARE(uint(st.st_mode), mode);
        QCOMPARE(uint(st.st_uid), owner);
        if (existed)
            QCOMPARE(st.st_ino != before.st_ino, replaced);
        // The link was not followed: its target keeps its contents.
        if (there == "link")
            QCOMPARE(readFile(QString::fromLocal8Bit(target)), QByteArray("kept"));
        // Nothing else is left in the folder.
        QStringList expected{"Preferences.lock"};
        if (there == "link")
            expected << "target";
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                            QDir::Name),
                 expected);
#else
        QSKIP("no turn to save here");
#endif
    }

    // A program killed while it replaced an unfit lock file leaves its new file (empty, this user's, 0600) or,
    // once the two swapped names, the old file under the new one's name. The next program to have the turn
    // removes them, a link without what it leads to; a new file that another program holds (it is about to
    // swap it in) stays, and so do names that only look alike.
    void saveTurnRemovesLeftoverLockFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("left");
        QTest::addColumn<bool>("removed");
        // Six letters or digits after the prefix make a leftover's name; each later row changes
        // one part of it.
        const QString name = QStringLiteral("Preferences.lock.new-Ab12Cz");
        QTest::newRow("a new file") << name << "new" << true;
        QTest::newRow("an old file others may write") << name << "writable by others" << true;
        QTest::newRow("another user's old file") << name << "another user's" << true;
        QTest::newRow("an old link") << name << "link" << true;
        QTest::newRow("an old pipe") << name << "pipe" << true;
        QTest::newRow("an old empty folder") << name << "folder" << true;
        QTest::newRow("a new file another program holds") << name << "held" << false;
        // Other lengths, other characters or another file's prefix do not make a leftover's name,
        // so these files stay.
        QTest::newRow("three letters") << QStringLiteral("Preferences.lock.new-abc") << "new" << false;
        QTest::newRow("seven letters") << QStringLiteral("Preferences.lock.new-abcdefg") << "new" << false;
        QTest::newRow("not only letters and digits") << QStringLiteral("Preferences.lock.new-ab_12c") << "new"
                                                     << false;
        QTest::newRow("first not a letter or digit")
            << QStringLiteral("Preferences.lock.new-.b12Cz") << "new" << false;
        QTest::newRow("last not a letter or digit")
            << QStringLiteral("Preferences.lock.new-Ab12C-") << "new" << false;
        QTest::newRow("a letter outside a to z")
            << QStringLiteral("Preferences.lock.new-Ab12C\u00e9") << "new" << false;
        QTest::newRow("another file's name") << QStringLiteral("Preferences.ini.new-Ab12Cz") << "new" << false;
    }
    void saveTurnRemovesLeftoverLockFiles()
    {
#ifdef Q_OS_UNIX
        QFETCH(QString, name);
        QFETCH(QString, left);
        QFETCH(bool, removed);
        QTemporaryDir dir;
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        const QByteArray target = QFile::encodeName(dir.filePath("target"));
        int held = -1;
        const auto release = qScopeGuard([&] {
            if (held >= 0)
                close(held);
        });
        if (left == "new" || left == "held") {
            // Made as a replacement is made: new, empty and mode 0600. fchmod sets the mode
            // whatever the umask.
            const int fd = open(path.constData(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            QVERIFY(fd >= 0);
            QVERIFY(fchmod(fd, 0600) == 0);
            if (left == "held") {
                // Locked as another program about to swap the file in would hold it. The call goes
                // through this file's flock, which passes straight on because no cleanup is
                // pending.
                QVERIFY(flock(fd, LOCK_EX | LOCK_NB) == 0);
                held = fd;
            } else {
                close(fd);
            }
        } else if (left == "writable by others" || left == "another user's") {
            QVERIFY(writeFile(dir.filePath(name), "the lock file before"));
            QVERIFY(chmod(path.constData(), left == "another user's" ? 0600 : 0666) == 0);
            if (left == "another user's" && chown(path.constData(), 65534, 65534) != 0)
                QSKIP("cannot give a file to another user");
        } else if (left == "link") {
            QVERIFY(writeFile(QString::fromLocal8Bit(target), "kept"));
            QVERIFY(symlink(target.constData(), path.constData()) == 0);
        } else if (left == "pipe") {
            QVERIFY(mkfifo(path.constData(), 0600) == 0);
        } else if (left == "folder") {
            QVERIFY(mkdir(path.constData(), 0700) == 0);
        }
        struct stat before {};
        QVERIFY(lstat(path.constData(), &before) == 0);

        // Taking the turn clears the leftovers and leaves a lock file of its own.
        QVERIFY(!prefs::SaveTurn(dir.path()).busy());
        QStringList expected{"Preferences.lock"};
        if (!removed)
            expected << name;
        if (left == "link")
            expected << "target";
        expected.sort();
        QCOMPARE(folderEntries(dir.path()), expected);
        if (left == "link")
            QCOMPARE(readFile(QString::fromLocal8Bit(target)), QByteArray("kept"));
        if (!removed) {
            struct stat after {};
            QVERIFY(lstat(path.constData(), &after) == 0);
            // A kept entry is the same file, not one made anew.
            QCOMPARE(after.st_ino, before.st_ino);
        }
        // Once the other program lets go of its new file without swapping it in (it was killed), the file is a
        // leftover like any other.
        if (left == "held") {
            // Once its lock is released, the file is an ordinary leftover, and the next turn
            // removes it.
            close(std::exchange(held, -1));
            QVERIFY(!prefs::SaveTurn(dir.path()).busy());
            QCOMPARE(folderEntries(dir.path()), QStringList{"Preferences.lock"});
        }
#else
        QSKIP("no turn to save here");
#endif
    }

    // Another program's cleanup may take the new file a replacement made for an unfit lock file between its
    // making and its lock: the replacement makes another one, and the turn is had all the same.
    void replacementMeetsACleanup_data()
    {
        QTest::addColumn<int>("cleanup");
        QTest::newRow("the cleanup holds the new file") << int(Cleanup::Holding);
        QTest::newRow("the cleanup removed the new file") << int(Cleanup::Removed);
    }
    void replacementMeetsACleanup()
    {
#ifdef Q_OS_LINUX
        QFETCH(int, cleanup);
        QTemporaryDir dir;
        const QByteArray lock = QFile::encodeName(dir.filePath("Preferences.lock"));
        QVERIFY(writeFile(dir.filePath("Preferences.lock"), QByteArray()));
        // Mode 0644 makes the lock file unfit, so taking the turn replaces it with a new file, and
        // the lock on that new file meets the cleanup the test arranged.
        QVERIFY(chmod(lock.constData(), 0644) == 0);
        struct stat before {};
        QVERIFY(lstat(lock.constData(), &before) == 0);
        s_cleanups = 0;
        s_cleanup = Cleanup(cleanup);
        // Clears a cleanup that no lock used up, even when a check fails early, so later tests get
        // plain locks.
        const auto disarm = qScopeGuard([] { s_cleanup = Cleanup::None; });
        {
            const prefs::SaveTurn first(dir.path());
            // Exactly one cleanup happened, on the first new file; the lock on the next new file
            // went straight through.
            QCOMPARE(s_cleanups, 1);
            QVERIFY(!first.busy());
            QVERIFY(prefs::SaveTurn(dir.path()).busy());
        }
        struct stat st {};
        QVERIFY(lstat(lock.constData(), &st) == 0);
        // What ends up at the lock path is a new 0600 file, and no new- file is left beside it.
        QCOMPARE(uint(st.st_mode), 0100600u);
        QVERIFY(st.st_ino != before.st_ino);
        QCOMPARE(folderEntries(dir.path()), QStringList{"Preferences.lock"});
#else
        QSKIP("needs the swap of two names");
#endif
    }

    // The target path runs through a regular file, so its folders cannot be made, and the save
    // reports a failure with a message.
    void saveIntoMissingFolderFails()
    {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("plainfile"), "x"));
        const prefs::SaveResult res = prefs::save(dir.filePath("plainfile/Dorveth/Vimbrel"), prefs::defaultRecord(), {});
        QVERIFY(!res.ok);
        QVERIFY(!res.error.isEmpty());
    }
};

VIMBREL_TEST_MAIN(TestPrefsFile)
#include "tst_prefsfile.moc"
