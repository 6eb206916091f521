#include "app/MainWindow.h"

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName("MainWindow");
    setWindowTitle(QStringLiteral("Tarvo-Q9X Scientific Calculator"));
    resize(720, 420);
}
