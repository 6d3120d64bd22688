#include "ui/desktop_services.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>

namespace tindlewick::ui {

bool DesktopUrlOpener::open(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

bool SystemClipboard::setText(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(text, QClipboard::Clipboard);
    // Without a clipboard owner (no X11 selection manager, a failed request) the text is not
    // there; reading it back is the only way Qt tells.
    return clipboard->text(QClipboard::Clipboard) == text;
}

} // namespace tindlewick::ui
