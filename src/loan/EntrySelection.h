#pragma once
// Entering a loan window's field selects its whole text, so that what the user types replaces it. The first
// click into the field keeps that selection: Qt places the cursor on a press, which would leave the old text
// ("0.00") with the cursor in it and turn a typed 10000 into "0.0010000". This holds for a click that gives the
// field the focus and for a click into a field that has it already (a new window's amount field, or the
// amount field after Clear). A change to the text, a drag, a double click or leaving the field ends it; from
// then on clicks place the cursor as usual. A key that changes nothing (Ctrl, Alt, Escape, an arrow) does not.

class QLineEdit;

namespace loanwindow {

void selectForNewValue(QLineEdit* field);

} // namespace loanwindow
