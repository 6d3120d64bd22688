// The start-up baseline: a Qt program that shows one empty 500x287 window and nothing else.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(500, 287);
    window.show();
    return app.exec();
}
