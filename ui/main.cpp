// The windowed program: the start-up window first; "Run Program" opens the main window. Given a project
// file (as the desktop does for a double-clicked one), the main window opens at once with that project.
#include "ui/appearance.h"
#include "ui/desktop_services.h"
#include "ui/fonts.h"
#include "ui/main_window.h"
#include "ui/splash_window.h"

#include <QApplication>
#include <QStringList>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tindlewick"));
    QApplication::setWindowIcon(tindlewick::ui::programIcon());
    tindlewick::ui::installFontSubstitutes();

    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1) {
        auto* main = new tindlewick::ui::MainWindow(tindlewick::ui::desktopUrlOpener());
        main->setAttribute(Qt::WA_DeleteOnClose);
        main->show();
        // Once the window is up, so that a file it cannot read is told over it, which keeps the opening
        // values.
        const QString path = arguments.at(1);
        QTimer::singleShot(0, main, [main, path] { main->openProjectFile(path); });
        return app.exec();
    }
    auto* splash = new tindlewick::ui::SplashWindow(tindlewick::ui::desktopUrlOpener());
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->show();
    return app.exec();
}
