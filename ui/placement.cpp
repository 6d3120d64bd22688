/*
 * Centres a window on its screen's usable area, and leaves it where it is when it has no screen.
 */
#include "ui/placement.h"

#include <QScreen>
#include <QWidget>

namespace tindlewick::ui {

void centreOnScreen(QWidget& window) {
    if (const QScreen* screen = window.screen())
        window.move(screen->availableGeometry().center() - window.rect().center());
}

} // namespace tindlewick::ui
