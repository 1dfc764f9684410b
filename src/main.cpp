#include "app/Main.h"
#include "app/Startup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    ignoreFileSizeSignal();
    QApplication app(argc, argv);
    int handedOver = 0;
    const std::unique_ptr<Main> application = Program_Startup(QApplication::arguments(), &handedOver);
    return application ? app.exec() : handedOver;
}
