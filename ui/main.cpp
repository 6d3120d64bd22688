// The windowed program: the start-up window first; "Run Program" opens the main window.
#include "ui/appearance.h"
#include "ui/desktop_services.h"
#include "ui/fonts.h"
#include "ui/splash_window.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tindlewick"));
    QApplication::setWindowIcon(tindlewick::ui::programIcon());
    tindlewick::ui::installFontSubstitutes();

    auto* splash = new tindlewick::ui::SplashWindow(tindlewick::ui::desktopUrlOpener());
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->show();
    return app.exec();
}
