// The start-up baseline: a Qt program that shows one empty 500x287 window and nothing else.
// With --text the window holds one line of text, which shows what the font system costs on its own.
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(500, 287);
    if (argc > 1 && std::strcmp(argv[1], "--text") == 0)
        new QLabel(QStringLiteral("One line of text."), &window);
    window.show();
    return app.exec();
}
