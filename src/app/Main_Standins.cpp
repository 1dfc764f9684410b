// Stand-in bodies of what other parts of the program will provide: the update checker.

#include "app/Main.h"
#include "app/Main_Standins.h"

#include "texts/Texts.h"
#include "ui/MenuBar.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

void cVersionChecker::Check(const QString&, const QString&, bool)
{
    deleteLater();
}
