#include "app/Main.h"
#include "app/Startup.h"
#include "ui/PageView.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    ignoreFileSizeSignal();
    int code = 0;
    {
        QApplication app(argc, argv);
        int handedOver = 0;
        const std::unique_ptr<Main> application = Program_Startup(QApplication::arguments(), &handedOver);
        code = application ? app.exec() : handedOver;
        // The windows are closed; a preferences save that waits for another program's turn is made now.
        if (application)
            application->finishPendingPrefsSave();
        // Before the windows and the application go: a page still being rewritten or laid out uses Qt's fonts.
        PageView::exitNowIfRewriting(code);
    }
    return code;
}
