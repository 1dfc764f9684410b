// The loan window's popups: their rows (from the loan choice tables), the rows a new window starts on, and
// what a selection does. A selection from code runs the same handler as a pick by the user, which is how
// TermsYear and Compounding follow their popups.

#include "ui/Dlg_Loan.h"

#include "loan/LoanPopupRows.h"
#include "loan/LoanTables.h"
#include "loan/LoanWindowMarks.h"
#include "texts/Texts.h"
#include "ui/MenuBar.h"

#include <QComboBox>
#include <QLabel>

namespace {

// A separator moves the selection to row 0 (which runs the handler again, nested, for row 0); then the value
// of the row now selected, or the old value when no row is.
void followSelection(QComboBox* popup, std::span<const loan::ChoiceRow> rows, qint64& value)
{
    if (loan::isSeparatorRow(popup, popup->currentIndex()))
        popup->setCurrentIndex(0);
    if (const auto v = loan::valueAtRow(rows, popup->currentIndex()))
        value = *v;
}

} // namespace

void Dlg_Loan::Popup_Period_Opening(QComboBox* popup)
{
    loan::fillPeriodPopup(popup);
    TermsYear = loan::kInitialTermsYear;
}

void Dlg_Loan::Popup_Period_SelectionChanged(QComboBox* popup, int)
{
    followSelection(popup, loan::periodRows(), TermsYear);
    loanwindow::markChanged(this);
    menus::refreshEnabling();
}

void Dlg_Loan::Popup_InterestType_Opening(QComboBox* popup)
{
    loan::fillInterestTypePopup(popup);
}

void Dlg_Loan::Popup_InterestType_SelectionChanged(QComboBox* popup, int)
{
    // Compounded interest carries its own compounding; the popup keeps its row for the other types.
    Popup_Compounding()->setEnabled(popup->currentIndex() != loan::Compounded);
    loanwindow::markChanged(this);
    menus::refreshEnabling();
}

void Dlg_Loan::Popup_Compounding_Opening(QComboBox* popup)
{
    loan::fillCompoundingPopup(popup);
    Compounding = loan::kInitialCompounding;
}

void Dlg_Loan::Popup_Compounding_SelectionChanged(QComboBox* popup, int)
{
    followSelection(popup, loan::compoundingRows(), Compounding);
    loanwindow::markChanged(this);
    menus::refreshEnabling();
}

void Dlg_Loan::Popup_StartMonth_Opening(QComboBox* popup)
{
    // No month yet: the window's opening selects the current one.
    loan::fillChoicePopup(popup, loan::startMonthRows());
}

void Dlg_Loan::Popup_StartMonth_SelectionChanged(QComboBox*, int)
{
    loanwindow::markChanged(this);
}

// Payments fall at the end of each period.
void Dlg_Loan::Popup_StartOrEnd_Opening(QComboBox* popup)
{
    popup->setCurrentIndex(static_cast<int>(loan::kTimingEnding));
}

void Dlg_Loan::Popup_StartOrEnd_SelectionChanged(QComboBox*, int)
{
    loanwindow::markChanged(this);
    menus::refreshEnabling();
}

void Dlg_Loan::StaticText4_Opening(QLabel* label)
{
    if (texts::Version::kLanguageCode() == QLatin1String("DE"))
        label->setText(QStringLiteral("Tilgung"));
}
