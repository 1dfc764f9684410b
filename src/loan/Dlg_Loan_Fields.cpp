// The loan window's number and date fields: key filtering, the editing and display forms of the number
// fields, and the record of the field being edited in Main.FocusedControl, which tells the computation
// whether the user is typing a payment or a term.

#include "ui/Dlg_Loan.h"

#include "app/Main.h"
#include "app/NumberFormat.h"
#include "loan/EntrySelection.h"
#include "loan/LoanWindowMarks.h"
#include "ui/MenuBar.h"

#include <QLineEdit>
#include <QLocale>

namespace {

const QString kEditingForm = QStringLiteral("0.00#");
const QString kDisplayForm = QStringLiteral("###,###,###,##0.00#");
const QString kPaymentDisplayForm = QStringLiteral("###,###,###,##0.00");

// The user's decimal mark, as the display patterns show it.
QString decimalMark()
{
    const QString zero = numfmt::format(0.0, QStringLiteral("0.0"), QLocale());
    return zero.size() >= 2 ? zero.mid(1, 1) : QLocale().decimalPoint();
}

void reformat(QLineEdit* field, const QString& pattern)
{
    field->setText(numfmt::format(numfmt::parseLocaleNumber(field->text()), pattern, QLocale()));
}

void setFocusedControl(QWidget* field)
{
    if (Main* app = App())
        app->FocusedControl = field;
}

} // namespace

bool Dlg_Loan::NumberField_KeyDown(QLineEdit* field, const QString& key)
{
    loanwindow::markChanged(this);
    menus::refreshEnabling();
    if (key.size() != 1 || !numfmt::typesDecimalMark(key.at(0)))
        return false;
    // Either mark types the user's own decimal mark, and a number holds at most one.
    const QString mark = decimalMark();
    if (field->hasSelectedText())
        field->del();
    if (!field->text().contains(mark))
        field->insert(mark);
    return true;
}

void Dlg_Loan::NumberField_FocusReceived(QLineEdit* field)
{
    reformat(field, kEditingForm);
    loanwindow::selectForNewValue(field);
    setFocusedControl(field);
}

void Dlg_Loan::NumberField_FocusLost(QLineEdit* field)
{
    reformat(field, kDisplayForm);
    setFocusedControl(nullptr);
}

void Dlg_Loan::ImportePlazoField_FocusLost(QLineEdit* field)
{
    reformat(field, kPaymentDisplayForm);
    setFocusedControl(nullptr);
}

bool Dlg_Loan::EntryField_MouseDown(QLineEdit*, qint64, qint64)
{
    return false;
}

bool Dlg_Loan::DateField_KeyDown(QLineEdit*, const QString&)
{
    loanwindow::markChanged(this);
    menus::refreshEnabling();
    return false;
}

void Dlg_Loan::DateField_FocusReceived(QLineEdit* field)
{
    loanwindow::selectForNewValue(field);
    setFocusedControl(field);
}

void Dlg_Loan::DateField_FocusLost(QLineEdit*)
{
    setFocusedControl(nullptr);
}
