/*
 * Opens addresses with the desktop's default handler through QDesktopServices.
 */
#include "ui/desktop.h"

#include <QDesktopServices>

namespace tindlewick::ui {

bool DesktopUrlOpener::open(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

} // namespace tindlewick::ui
