// The yardstick for start-up: a bare Qt Widgets window of the calculator's opening size.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.resize(720, 420);
    window.show();
    return app.exec();
}
