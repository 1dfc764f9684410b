// The loan window's number and date fields: key filtering, the editing and display forms of the number
// fields, and the record of the field being edited in Main.FocusedControl, which tells the computation
// whether the user is typing a payment or a term.

#include "ui/Dlg_Loan.h"

#include "app/Main.h"
#include "app/NumberFormat.h"
#include "loan/EntrySelection.h"
#include "texts/Texts.h"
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

// The text a number field showed when the user entered it: what leaving it shows again when no figure can be
// told from what the user put there.
const char kEnteredText[] = "vimbrel_enteredText";

void reformat(QLineEdit* field, const QString& pattern)
{
    field->setText(numfmt::format(numfmt::parseLocaleNumber(field->text()), pattern, QLocale()));
}

// Leaving a number field shows its number in the display form. Text whose marks leave no telling which figure
// was meant ("250,000,00" pasted) is refused with the input alert, and the field keeps the value it had.
void leaveNumberField(Dlg_Loan& window, QLineEdit* field, const QString& pattern)
{
    bool misgrouped = false;
    double value = numfmt::parseLocaleNumber(field->text(), nullptr, QLocale(), &misgrouped);
    if (misgrouped) {
        window.Interface_ShowStatus(texts::Multilingua::kStatus_PleaseEnterRequiredData(), true);
        value = numfmt::parseLocaleNumber(field->property(kEnteredText).toString());
    }
    field->setText(numfmt::format(value, pattern, QLocale()));
}

void setFocusedControl(QWidget* field)
{
    if (Main* app = App())
        app->FocusedControl = field;
}

} // namespace

bool Dlg_Loan::NumberField_KeyDown(QLineEdit* field, const QString& key)
{
    // The window is marked changed by the change the key makes to the text, if any (Event_Opening).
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
    field->setProperty(kEnteredText, field->text());
    loanwindow::selectForNewValue(field);
    setFocusedControl(field);
}

void Dlg_Loan::NumberField_FocusLost(QLineEdit* field)
{
    leaveNumberField(*this, field, kDisplayForm);
    setFocusedControl(nullptr);
}

void Dlg_Loan::ImportePlazoField_FocusLost(QLineEdit* field)
{
    leaveNumberField(*this, field, kPaymentDisplayForm);
    setFocusedControl(nullptr);
}

bool Dlg_Loan::EntryField_MouseDown(QLineEdit*, qint64, qint64)
{
    return false;
}

bool Dlg_Loan::DateField_KeyDown(QLineEdit*, const QString&)
{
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
