// The loan window's number and date fields: key filtering, the editing and display forms of the number
// fields, and the record of the field being edited in Main.FocusedControl, which tells the computation
// whether the user is typing a payment or a term.

#include "ui/Dlg_Loan.h"

#include "app/Main.h"
#include "app/NumberFormat.h"
#include "loan/LoanWindowMarks.h"
#include "texts/Texts.h"
#include "ui/MenuBar.h"

#include <QLineEdit>
#include <QLocale>

#include <optional>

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

// The text a number field showed before the user's edit (the user's own figure in its display form, a solved
// figure, a document's value, Clear): the value the field keeps when the user's text cannot be read as a number.
// A text the program sets leaves the field unmodified, so every change seen while the field is unmodified is one;
// setting the text the user typed sends no change at all, so the program's own writes record it as well.
const char kShownText[] = "vimbrel_shownText";

// Leaving a number field shows its number in the display form. Text that holds a digit but that the user's
// locale cannot read as one number ("$250,000", "250,000,00") is refused with the input alert, and the field
// shows the value it had.
QString leavingText(Dlg_Loan& window, const QLineEdit* field, const QString& pattern)
{
    std::optional<double> value = numfmt::readLocaleNumber(field->text());
    const QString kept = field->property(kShownText).toString();
    if (!value) {
        window.Interface_ShowStatus(texts::Multilingua::kStatus_PleaseEnterRequiredData(), true);
        value = numfmt::readLocaleNumber(kept);
    }
    return value ? numfmt::format(*value, pattern, QLocale()) : kept;
}

void setFocusedControl(QWidget* field)
{
    if (Main* app = App())
        app->FocusedControl = field;
}

} // namespace

bool Dlg_Loan::NumberField_KeyDown(QLineEdit* field, const QString& key)
{
    // Every key marks the window changed, also one that changes nothing (an arrow, Tab, Ctrl+A).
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
    // Text the locale cannot read stays as it is, for the user to mend; leaving the field refuses it.
    if (const std::optional<double> value = numfmt::readLocaleNumber(field->text()))
        NumberField_SetText(field, numfmt::format(*value, kEditingForm, QLocale()));
    field->selectAll();
    setFocusedControl(field);
}

void Dlg_Loan::NumberField_FocusLost(QLineEdit* field)
{
    NumberField_SetText(field, leavingText(*this, field, kDisplayForm));
    setFocusedControl(nullptr);
}

void Dlg_Loan::ImportePlazoField_FocusLost(QLineEdit* field)
{
    NumberField_SetText(field, leavingText(*this, field, kPaymentDisplayForm));
    setFocusedControl(nullptr);
}

void Dlg_Loan::NumberField_SetText(QLineEdit* field, const QString& text)
{
    field->setText(text);
    field->setProperty(kShownText, text);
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
    field->selectAll();
    setFocusedControl(field);
}

void Dlg_Loan::DateField_FocusLost(QLineEdit*)
{
    setFocusedControl(nullptr);
}

void Dlg_Loan::EntryFields_WatchEdits()
{
    // Keys mark the window changed in the key handlers. A change made without a key (paste or cut from the
    // field's context menu, a drop, Undo from the Edit menu) marks it too, or closing would lose it unasked.
    for (QLineEdit* field :
         {ImportePrestadoField(), AnosField(), InteresField(), ImportePlazoField(), ED_StartDay(), ED_StartYear()})
        connect(field, &QLineEdit::textEdited, this, [this] {
            loanwindow::markChanged(this);
            menus::refreshEnabling();
        });
    for (QLineEdit* field : {ImportePrestadoField(), AnosField(), InteresField(), ImportePlazoField()})
        connect(field, &QLineEdit::textChanged, this, [field] {
            if (!field->isModified())
                field->setProperty(kShownText, field->text());
        });
}
