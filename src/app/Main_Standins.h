#pragma once
// Stand-ins for what other parts of the program will provide: the review invitation. Each goes when its real
// form lands.

#include <QFileInfo>
#include <QObject>
#include <QString>

// The document file types and the saved form of a file reference are the loan documents'.
#include "documents/DocumentFiles.h"
#include "documents/FileTypes.h"

class QWidget;

// The review invitation, run once per launch for the first loan window. This stand-in invites nobody.
void Review_ShowIfDue(QWidget* loanWindow);
