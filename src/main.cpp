#include "app/Main.h"
#include "app/Startup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    ignoreFileSizeSignal();
    QApplication app(argc, argv);
    const std::unique_ptr<Main> application = Program_Startup(QApplication::arguments());
    return app.exec();
}
