// The loan window's part of the loan documents: Save, Save As and the writer, the question about unsaved
// changes when the window closes, File > Close, and reading a document into a new window.

#include "ui/Dlg_Loan.h"

#include "app/Interface.h"
#include "app/Main.h"
#include "app/NumberFormat.h"
#include "app/RuntimeFault.h"
#include "app/SafeFile.h"
#include "app/ScreenFit.h"
#include "app/Seams.h"
#include "documents/DocumentFiles.h"
#include "documents/DocumentWindows.h"
#include "documents/FileTypes.h"
#include "documents/LoanDocument.h"
#include "loan/LoanTables.h"
#include "texts/Texts.h"
#include "ui/MenuBar.h"
#include "ui/WindowFrame.h"

#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>

namespace {

namespace GE = texts::GenericErrors;
namespace GS = texts::GenericStrings;
namespace SB = texts::kStandardButtons;

// The form the amount, rate and years fields show their numbers in.
const QString kFieldPattern = QStringLiteral("###,###,###,##0.00#");

// Whether the writer's last run put the document on disk; the callers decide on it right after the call.
bool s_lastWriteSucceeded = false;

QString errorCodeExplanation(int code, const QString& path)
{
    switch (code) {
    case 100:
        return GE::kError_FileDoesNotExist();
    case 101:
        return GE::kError_FileNotFoundGeneric();
    case 102:
        return texts::fill(GE::kError_DirectoryHasWrongPrivileges(), {documents::folderShownFor(path)});
    case 103:
        return GE::kError_NotEnoughMemory();
    case 104:
        return GE::kError_FileInUse();
    case 105:
        return GE::kError_FilenameInvalid();
    default:
        return GE::kError_Unexpected_Relaunch();
    }
}

// A document that could not be written: the code and what it means.
void errorCodeAlert(const QString& path, const QString& reason)
{
    const int code = documents::writeErrorCode(path, reason);
    Interface_ShowError(GS::kError() + QLatin1Char(' ') + QString::number(code) + GE::kGenericError_CreatingFileShort(),
                        errorCodeExplanation(code, path));
}

// Reads a loan document whole. False when the file is no document that can be read: nothing there, something
// other than a regular file (a pipe or device would never end), a file larger than any document, a file that
// refused reading, or one in which not a single key of the format stands.
bool readDocument(const QString& path, documents::LoanDocumentValues& values)
{
    if (path.isEmpty())
        return false;
    const safefile::ReadResult file = safefile::readRegularFile(path, documents::kMaxDocumentBytes);
    if (file.status != safefile::ReadStatus::Read)
        return false;
    QBuffer buffer;
    buffer.setData(file.bytes);
    buffer.open(QIODevice::ReadOnly);
    values = documents::readLoanDocument(buffer);
    // An empty file holds nothing a save could destroy; it opens as a new loan.
    return values.loanKeyFound || file.bytes.isEmpty();
}

// Sets the flag for as long as the writer runs, whichever way it ends.
class SavingDocument {
public:
    explicit SavingDocument(bool& flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    ~SavingDocument() { m_flag = false; }
    SavingDocument(const SavingDocument&) = delete;
    SavingDocument& operator=(const SavingDocument&) = delete;

private:
    bool& m_flag;
};

// The save dialog for a loan document; the chosen file as an absolute path, or empty when cancelled.
QString askForDocumentFile(const QString& suggestedName)
{
    seams::FileDialogRequest request;
    request.save = true;
    request.suggestedName = suggestedName;
    request.filters = QStringList{FileTypes_LoanDocumentFilter()};
    // A name typed without extension still becomes a document that File > Open lists.
    request.defaultSuffix = QString::fromLatin1(documents::kDocumentExtension).mid(1);
    const QString chosen = seams::fileDialog(request);
    return chosen.isEmpty() ? QString() : QFileInfo(chosen).absoluteFilePath();
}

// The window's entry in the Window menu gets the window's title.
void retitleWindowEntry(Dlg_Loan& window)
{
    MenuItem* entry = nullptr;
    if (window.WindowNumber > 0) {
        if (Main* app = App(); app && window.WindowNumber < app->WindowMenuItem.size())
            entry = app->WindowMenuItem.at(window.WindowNumber);
    } else {
        entry = MenuBar_Shared().item(QStringLiteral("WindowMenuUntitled"));
    }
    if (entry)
        entry->setText(literalMenuText(window.documentTitle()));
}

// A file chosen for Save or Save As that is itself read only is refused with the caution alert before anything is
// written. A folder that refuses the write is left to the writer, whose alert names that folder.
bool refusesFile(Dlg_Loan& window, const QString& file)
{
    if (documents::fileIsWriteable(file))
        return false;
    Interface_ShowMessage(1, GS::kWarning(), GE::kError_CantSaveFile(), QString(), SB::kOkBtn(), QString(),
                          QString(), false, false, &window, true);
    return true;
}

// Titles the window and its Window-menu entry after the file its document is about to be written to.
void titleAfterFile(Dlg_Loan& window, const QString& title)
{
    window.setDocumentTitle(title);
    retitleWindowEntry(window);
    menus::refreshEnabling();
}

// Titles the window after its file and writes the document there, giving the file back the tags the desktop
// kept for it (replacing the file makes a new one). The window keeps the file and the title also when the write
// fails: its next save goes to the same place. Answers whether the document reached the disk.
bool writeUnderTitle(Dlg_Loan& window, const QString& title)
{
    const QString file = window.LoanFile;
    titleAfterFile(window, title);
    const QStringList tags = documents::fileTags(file);
    window.SaveLoanFile();
    documents::setFileTags(file, tags);
    return s_lastWriteSucceeded;
}

void selectRow(QComboBox* popup, int row)
{
    if (row >= 0 && row < popup->count())
        popup->setCurrentIndex(row);
}

QString fieldText(double value)
{
    return numfmt::format(value, kFieldPattern, QLocale());
}

} // namespace

// --- saving ------------------------------------------------------------------------------------------------

bool Dlg_Loan::_FileSave_Action()
{
    if (LoanFile.isEmpty()) {
        const QString chosen = askForDocumentFile(documents::suggestedSaveName(documentTitle()));
        if (chosen.isEmpty())
            return false;
        LoanFile = chosen;
    }
    if (refusesFile(*this, LoanFile))
        return false;
    writeUnderTitle(*this, documents::titleFromFileName(QFileInfo(LoanFile).fileName()));
    return false;
}

bool Dlg_Loan::_FileSaveas_Action()
{
    // The answer is the window's file from now on, also when the user cancels: the next Save then asks again.
    LoanFile = askForDocumentFile(documents::suggestedSaveName(documentTitle()));
    if (LoanFile.isEmpty() || refusesFile(*this, LoanFile))
        return false;
    titleAfterFile(*this, documents::titleFromFileName(QFileInfo(LoanFile).fileName()).trimmed());
    SaveLoanFile();
    return false;
}

void Dlg_Loan::SaveLoanFile()
{
    s_lastWriteSucceeded = false;
    SavingDocument saving(Status_Saving_Document);
    try {
        if (LoanFile.isEmpty()) {
            Interface_ShowError(GE::kError_Unexpected(), GE::kGenericError_CreatingFileShort());
            return;
        }
        if (!documents::isWriteable(LoanFile)) {
            Interface_ShowError(GE::kError_Unexpected(), texts::fill(GE::kError_DirectoryHasWrongPrivileges(),
                                                           {documents::folderShownFor(LoanFile)}));
            return;
        }

        documents::LoanDocument document;
        document.windowMaximized = Prefs_WindowMaximized;
        const QRect bounds = geometry();
        document.windowWidth = bounds.width();
        document.windowHeight = bounds.height();
        document.windowLeft = bounds.left();
        document.windowTop = bounds.top();
        document.amount = documents::storedFieldText(ImportePrestadoField()->text());
        document.interest = documents::storedFieldText(InteresField()->text());
        document.interestType = Popup_InterestType()->currentIndex();
        document.years = documents::storedFieldText(AnosField()->text());
        document.timesYear = TermsYear;
        document.compounding = Compounding;
        document.startDay = ED_StartDay()->text();
        document.startMonth = Popup_StartMonth()->currentIndex();
        document.startYear = ED_StartYear()->text();

        // The old document is replaced only once the new one is completely on disk.
        QString reason;
        const bool written = safefile::writeAtomically(
            LoanFile,
            [&](QIODevice& device) {
                if (!documents::writeLoanDocument(device, document))
                    return false;
                // A full disk first shows as a short write with no reason; the next attempt says why.
                auto* file = qobject_cast<QFileDevice*>(&device);
                for (int attempt = 0; file && attempt < 2 && file->bytesToWrite() > 0; ++attempt)
                    file->flush();
                return !file || file->bytesToWrite() == 0;
            },
            &reason);
        if (!written) {
            errorCodeAlert(LoanFile, reason);
            return;
        }

        setWindowModified(false);
        menus::refreshEnabling();
        s_lastWriteSucceeded = true;
        if (Main* app = App()) {
            app->Interface_UpdateRecentItemMenu(QFileInfo(LoanFile));
            app->Prefs_Save();
        }
    } catch (const RuntimeFault& fault) {
        Status_Saving_Document = false;
        Main::showRuntimeFault("[SaveLoanFile]", fault.kind);
    }
}

// --- closing -----------------------------------------------------------------------------------------------

bool Dlg_Loan::_FileClose_Action()
{
    if (!Status_Saving_Document)
        close();
    return false;
}

bool Dlg_Loan::Event_CancelClosing(bool)
{
    if (!isWindowModified())
        return false;
    const int answer = Interface_ShowMessage(
        3, GS::kCaution(), texts::kGenericAlerts::kAlert_SaveChangesBeforeClosing(),
        texts::kGenericAlerts::kAlert_SaveChangesBeforeClosing_Explanation(), SB::kSaveBtn(),
        SB::kCancelBtn(), QStringLiteral("&") + SB::kDoNotSaveBtn(), true, true, this, false);
    if (answer == 1) {
        if (LoanFile.isEmpty()) {
            const QString chosen = askForDocumentFile(documents::titleFromFileName(documentTitle()));
            if (chosen.isEmpty())
                return true;
            LoanFile = chosen;
        }
        // Only a document that reached the disk lets the window go; otherwise it stays, changes and all.
        if (writeUnderTitle(*this, QFileInfo(LoanFile).fileName()))
            setWindowModified(false);
    } else if (answer == 2) {
        setWindowModified(false);
    } else {
        setWindowModified(true);
    }
    return isWindowModified();
}

// --- opening -----------------------------------------------------------------------------------------------

void Dlg_Loan::OpenLoanFile()
{
    // A document that cannot be read leaves a window for a new document under the document's title, tied to no
    // file: its Save asks where to write, so nothing is later saved over that file by mistake.
    auto detachFromFile = [this] { LoanFile.clear(); };
    try {
        documents::LoanDocumentValues values;
        if (!readDocument(LoanFile, values)) {
            Interface_ShowError(GE::kError_Unexpected(), GE::kGenericError_FileNotFoundUndefined());
            detachFromFile();
        } else {
            // The reader keeps only values the window can show, so every popup agrees with what is computed.
            QRect bounds = geometry();
            const QSize minimum = documents::minimumWindowSize(this);
            if (values.windowMaximized)
                Prefs_WindowMaximized = *values.windowMaximized;
            if (values.windowWidth)
                bounds.setWidth(int(qMax<qint64>(*values.windowWidth, minimum.width())));
            if (values.windowHeight)
                bounds.setHeight(int(qMax<qint64>(*values.windowHeight, minimum.height())));
            if (values.amount)
                ImportePrestadoField()->setText(fieldText(*values.amount));
            if (values.interest)
                InteresField()->setText(fieldText(*values.interest));
            if (values.interestType)
                selectRow(Popup_InterestType(), *values.interestType);
            if (values.years)
                AnosField()->setText(fieldText(*values.years));
            if (values.timesYear) {
                TermsYear = *values.timesYear;
                selectRow(Popup_Period(), loan::rowForValue(loan::periodRows(), *values.timesYear));
            }
            if (values.compounding) {
                Compounding = *values.compounding;
                selectRow(Popup_Compounding(),
                          loan::rowForValue(loan::compoundingRows(), *values.compounding));
            }
            if (values.startDay)
                ED_StartDay()->setText(*values.startDay);
            if (values.startMonth)
                selectRow(Popup_StartMonth(), *values.startMonth);
            if (values.startYear)
                ED_StartYear()->setText(*values.startYear);

            qint64 left = values.windowLeft;
            qint64 top = values.windowTop;
            const bool placed = Screen_FitPosition(left, top);
            if (placed) {
                bounds.moveLeft(int(left));
                // Versions before 2 stored the top differently.
                if (values.fileVersion >= 2)
                    bounds.moveTop(int(top));
            }
            const QList<seams::ScreenInfo> screens = seams::screens();
            const qint64 index = Screen_IndexAt(left, top);
            if (index >= 0 && index < screens.size()) {
                const QRect available = screens.at(index).available;
                if (bounds.height() > available.height())
                    bounds.setHeight(minimum.height());
                if (bounds.width() > available.width())
                    bounds.setWidth(minimum.width());
            }
            // Left where a new window goes unless the document's place lies on a screen.
            if (placed)
                setGeometry(bounds);
            else
                resize(bounds.size());
            windowframe::keepTitleBarOnScreen(this);
            if (Prefs_WindowMaximized)
                setWindowState(windowState() | Qt::WindowMaximized);
            setWindowModified(false);
            menus::refreshEnabling();
        }
    } catch (const RuntimeFault& fault) {
        Main::showRuntimeFault("[OpenLoanFile]", fault.kind);
        detachFromFile();
    }

    try {
        Compute(true);
    } catch (const RuntimeFault& fault) {
        Main::showRuntimeFault("[OpenLoanFile]", fault.kind);
    }
    show();
}
