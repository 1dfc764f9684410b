// Stand-in bodies of what other parts of the program will provide: the review invitation.

#include "app/Main.h"
#include "app/Main_Standins.h"

#include "texts/Texts.h"
#include "ui/MenuBar.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

void Review_ShowIfDue(QWidget*)
{
}
