/*
 * Keeps a fixed table of picture names, each with the number of scales it ships in, and turns a
 * name or a table index into a Picture opened from that name's files in the picture folder. Each
 * getter passes its fixed index to get(), which returns the cached picture for that slot or opens
 * one from the 1x, 2x and optional 3x file names built by namesFor(). The folder setting and the
 * cache are function-local statics shared by all calls. A slot left empty by a failed open is
 * tried again on the next call, and changing the folder leaves pictures already opened in place.
 */
#include "ui/Pictures.h"

#include "ui/Picture.h"

#include "platform/Platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <array>
#include <memory>

namespace {

// One table entry: a name and how many scale files it has. namesFor() adds the 3x name only when
// scales is 3, so any other value gives just the 1x and 2x names.
struct Slot {
    const char* name;
    int scales; // 2 or 3
};

// resources/CMakeLists.txt renders the files of this same list; the picture tests notice any drift.
constexpr std::array kPictures{
    Slot{"Icon_App_128x128", 3},
    Slot{"Btn_Compute_Blue", 2},
    Slot{"Btn_Clear_Red", 2},
    Slot{"Btn_Export_Green", 2},
    Slot{"Btn_Print_Orange", 2},
    Slot{"Btn_Support_Blue", 2},
    Slot{"Btn_Prefs", 2},
    Slot{"IconAlert", 2},
    Slot{"IconNote", 2},
    Slot{"Icon_Menu_TextFile", 2},
    Slot{"Icon_Menu_License_Show", 2},
    Slot{"Icon_Menu_License_ResetPrefs", 2},
    Slot{"Btn_small_others", 2},
    Slot{"LogoDorveth", 3},
    Slot{"LogoDorveth_Inverted", 3},
    Slot{"Icon_App_Default", 3},
    Slot{"Icon_Star_Rating_off", 3},
    Slot{"Icon_Star_Rating_on", 3},
    Slot{"Icon_Star_Rating_blue", 3},
    Slot{"Icon_Doc_Grey", 2},
    Slot{"Icon_Screenshot", 3},
    Slot{"Icon_YouTube", 3},
};
// The getters below use fixed indexes 0 to 21 into this table, so adding or reordering an entry
// means renumbering them.
static_assert(kPictures.size() == 22);

// Empty means no folder was set, and folder() then falls back to the default; setFolder() writes
// this string directly.
QString& folderSetting()
{
    static QString path;
    return path;
}

std::unique_ptr<Picture>& cacheSlot(std::size_t i)
{
    // One owner per table entry, indexed like kPictures; the getters hand out the addresses of
    // these Pictures, which live for the rest of the run. at() throws on an index past the table.
    static std::array<std::unique_ptr<Picture>, kPictures.size()> cache;
    return cache.at(i);
}

// Linear search by exact, case-sensitive name. It returns -1 for a name not in the table, which
// fileNames() and byName() turn into an empty list and nullptr.
int slotIndex(const QString& name)
{
    for (std::size_t i = 0; i < kPictures.size(); ++i)
        if (name == QLatin1String(kPictures[i].name))
            return int(i);
    return -1;
}

QStringList namesFor(const Slot& s)
{
    const QString base = QString::fromLatin1(s.name);
    QStringList out{base + QStringLiteral(".png"), base + QStringLiteral("@2x.png")};
    if (s.scales == 3)
        out.append(base + QStringLiteral("@3x.png"));
    return out;
}

const Picture* get(std::size_t i)
{
    std::unique_ptr<Picture>& slot = cacheSlot(i);
    // A filled slot is returned without touching the disk again. An empty one (never opened, or
    // opened with no readable file) is opened now.
    if (slot)
        return slot.get();
    // The folder is read at each open, so a folder set later applies only to pictures not yet
    // opened.
    const QDir dir(pictures::folder());
    QStringList paths;
    for (const QString& n : namesFor(kPictures[i]))
        paths.append(dir.filePath(n));
    // nullptr when no file could be read, which leaves the slot empty for the next try.
    slot = Picture::openFiles(paths);
    return slot.get();
}

} // namespace

namespace pictures {

QString folder()
{
    if (!folderSetting().isEmpty())
        return folderSetting();
    return folderFor(QCoreApplication::applicationDirPath());
}

QString folderFor(const QString& programFolder)
{
    return platform::shippedPath(programFolder, QStringLiteral("Vimbrel Resources"));
}

void setFolder(const QString& path)
{
    folderSetting() = path;
}

QStringList fileNames(const QString& pictureName)
{
    const int i = slotIndex(pictureName);
    return i < 0 ? QStringList() : namesFor(kPictures[std::size_t(i)]);
}

QStringList names()
{
    QStringList out;
    for (const Slot& s : kPictures)
        out.append(QString::fromLatin1(s.name));
    return out;
}

const Picture* byName(const QString& pictureName)
{
    const int i = slotIndex(pictureName);
    return i < 0 ? nullptr : get(std::size_t(i));
}

const Picture* Icon_App_128x128()
{
    return get(0);
}
const Picture* Btn_Compute_Blue()
{
    return get(1);
}
const Picture* Btn_Clear_Red()
{
    return get(2);
}
const Picture* Btn_Export_Green()
{
    return get(3);
}
const Picture* Btn_Print_Orange()
{
    return get(4);
}
const Picture* Btn_Support_Blue()
{
    return get(5);
}
const Picture* Btn_Prefs()
{
    return get(6);
}
const Picture* IconAlert()
{
    return get(7);
}
const Picture* IconNote()
{
    return get(8);
}
const Picture* Icon_Menu_TextFile()
{
    return get(9);
}
const Picture* Icon_Menu_License_Show()
{
    return get(10);
}
const Picture* Icon_Menu_License_ResetPrefs()
{
    return get(11);
}
const Picture* Btn_small_others()
{
    return get(12);
}
const Picture* LogoDorveth()
{
    return get(13);
}
const Picture* LogoDorveth_Inverted()
{
    return get(14);
}
const Picture* Icon_App_Default()
{
    return get(15);
}
const Picture* Icon_Star_Rating_off()
{
    return get(16);
}
const Picture* Icon_Star_Rating_on()
{
    return get(17);
}
const Picture* Icon_Star_Rating_blue()
{
    return get(18);
}
const Picture* Icon_Doc_Grey()
{
    return get(19);
}
const Picture* Icon_Screenshot()
{
    return get(20);
}
const Picture* Icon_YouTube()
{
    return get(21);
}

} // namespace pictures
