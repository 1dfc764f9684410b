// The yardstick of bench_startup: a bare Qt main window with a menu bar, a toolbar and a table, in an executable
// of its own that links only Qt Core, Gui and Widgets. It shows its window and runs until it is ended.
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMainWindow>
#include <QMenuBar>
#include <QStringList>
#include <QTableWidget>
#include <QToolBar>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Untitled"));

    const QStringList menus{QStringLiteral("&File"), QStringLiteral("&Edit"), QStringLiteral("&Help")};
    for (const QString& title : menus) {
        QMenu* menu = window.menuBar()->addMenu(title);
        for (int i = 1; i <= 5; ++i)
            menu->addAction(QStringLiteral("Command %1").arg(i));
    }
    QToolBar* toolbar = window.addToolBar(QStringLiteral("Toolbar"));
    for (const char* name : {"Compute", "Clear", "Export", "Print", "Support", "Preferences"})
        toolbar->addAction(QString::fromLatin1(name));

    auto* table = new QTableWidget(24, 7, &window);
    table->setHorizontalHeaderLabels({QStringLiteral("No."), QStringLiteral("Date"), QStringLiteral("Payment"),
                                      QStringLiteral("Interest"), QStringLiteral("Principal"),
                                      QStringLiteral("Balance"), QStringLiteral("Total interest")});
    table->horizontalHeader()->setStretchLastSection(true);
    window.setCentralWidget(table);
    window.resize(760, 560);
    window.show();
    return app.exec();
}
