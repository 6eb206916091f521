// The least a window of the calculator's kind draws: a bare Qt Widgets window of its opening
// size with a menu bar of three menus and one label. Menus and a label load the font stack,
// which a bare window never does, so the program's start is compared with both.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Menu bar window"));
    for (const char* title : {"File", "Edit", "View"})
        window.menuBar()->addMenu(QString::fromLatin1(title))->addAction(QStringLiteral("Item"));
    window.setCentralWidget(new QLabel(QStringLiteral("0.0000")));
    window.resize(720, 420);
    window.show();
    return app.exec();
}
