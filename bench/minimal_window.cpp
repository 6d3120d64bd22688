// The start-up floor: a Qt program that shows one frameless 500x287 window, the start-up window's size and
// kind, and nothing else. With --text the window shows one line of text in the default font: any window
// that shows text pays for the font system, so that is the floor the start-up window is measured against;
// the empty window is kept as a reference.
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    window.setFixedSize(500, 287);
    if (argc > 1 && std::strcmp(argv[1], "--text") == 0)
        new QLabel(QStringLiteral("One line of text."), &window);
    window.show();
    return app.exec();
}
