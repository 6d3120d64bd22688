#include "ui/desktop_services.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>

namespace tindlewick::ui {

namespace {

class DesktopUrlOpener final : public UrlOpener {
  public:
    bool open(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

class SystemClipboard final : public ClipboardWriter {
  public:
    bool setText(const QString& text) override {
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->setText(text, QClipboard::Clipboard);
        // Without a clipboard owner (no X11 selection manager, a failed request) the text is not
        // there; reading it back is the only way Qt tells.
        return clipboard->text(QClipboard::Clipboard) == text;
    }
};

} // namespace

UrlOpener& desktopUrlOpener() {
    static DesktopUrlOpener opener;
    return opener;
}

ClipboardWriter& systemClipboard() {
    static SystemClipboard clipboard;
    return clipboard;
}

} // namespace tindlewick::ui
