#pragma once
// The program's 22 named pictures. Each getter builds its picture on the first call that finds its files
// ("<name>.png", "<name>@2x.png" and, where there is one, "<name>@3x.png" in the picture folder) and returns
// that same object for the rest of the run. A picture whose files are all missing or unreadable is nullptr
// ("no picture"); its getter tries again on the next call.

#include <QString>
#include <QStringList>

class Picture;

namespace pictures {

// The folder that holds the picture files: folderFor() the executable's folder unless set.
QString folder();
// The picture folder of a program in programFolder: "Vimbrel Resources" beside it, or where that is missing
// and the program is installed, "../share/vimbrel/Vimbrel Resources" from it.
QString folderFor(const QString& programFolder);
// Sets the folder (an empty path goes back to the default). Pictures already built are kept.
void setFolder(const QString& path);

// The file names a picture is opened from, 1x first (for tests and tools).
QStringList fileNames(const QString& pictureName);
// Every picture name, in the order of the table.
QStringList names();
// The picture of a name through its getter; nullptr for an unknown name.
const Picture* byName(const QString& pictureName);

const Picture* Icon_App_128x128();
const Picture* Btn_Compute_Blue();
const Picture* Btn_Clear_Red();
const Picture* Btn_Export_Green();
const Picture* Btn_Print_Orange();
const Picture* Btn_Support_Blue();
const Picture* Btn_Prefs();
const Picture* IconAlert();
const Picture* IconNote();
const Picture* Icon_Menu_TextFile();
const Picture* Icon_Menu_License_Show();
const Picture* Icon_Menu_License_ResetPrefs();
const Picture* Btn_small_others();
const Picture* LogoDorveth();
const Picture* LogoDorveth_Inverted();
const Picture* Icon_App_Default();
const Picture* Icon_Star_Rating_off();
const Picture* Icon_Star_Rating_on();
const Picture* Icon_Star_Rating_blue();
const Picture* Icon_Doc_Grey();
const Picture* Icon_Screenshot();
const Picture* Icon_YouTube();

} // namespace pictures
