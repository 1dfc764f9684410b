#pragma once
// Answers the next modal window that the code under test shows and waits for: act runs with it once its event
// loop runs, and must close it. When that window is not of the class asked for, or no window is modal then,
// the test fails. Hold an AllowModal (Fixture.h) until the window has closed.
//
//     testsupport::AllowModal allow;
//     testsupport::answerModal<Dlg_ExportFormat>([](Dlg_ExportFormat* dialog) {
//         dialog->Push_Export()->click();
//     });
//     ...code that shows the dialog modally...

#include "support/Fixture.h"

#include <QApplication>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace testsupport {

template <class Window> void answerModal(std::function<void(Window*)> act)
{
    QTimer::singleShot(0, [act = std::move(act)] {
        auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
        if (!window) {
            failTest(
                QStringLiteral("No %1 is shown").arg(QLatin1String(Window::staticMetaObject.className())));
            return;
        }
        act(window);
    });
}

} // namespace testsupport
