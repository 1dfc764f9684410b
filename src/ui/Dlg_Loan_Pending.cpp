// Loan window members whose behaviour is not built yet: the loan computation and window behaviour, the
// documents and the output. Each body here gives way to its real one when that lands in its own file of this
// class (delete it here then). Until then the window builds, shows and closes, and commands do nothing.

#include "ui/Dlg_Loan.h"
