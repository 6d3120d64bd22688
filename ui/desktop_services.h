// What the windows ask of the desktop beyond Qt's widgets: opening a page with its default handler
// and writing the clipboard. Behind interfaces so that tests record the requests instead of
// starting a browser, and can make the clipboard fail.
#pragma once

#include <QString>
#include <QUrl>

namespace tindlewick::ui {

class UrlOpener {
  public:
    virtual ~UrlOpener() = default;
    // Hands the address to the desktop without waiting; false when nothing could be started.
    virtual bool open(const QUrl& url) = 0;
};

class ClipboardWriter {
  public:
    virtual ~ClipboardWriter() = default;
    // Replaces the clipboard's text; false when the clipboard did not take it.
    virtual bool setText(const QString& text) = 0;
};

// The desktop's own: its default handler for addresses (QDesktopServices), and the system clipboard.
UrlOpener& desktopUrlOpener();
ClipboardWriter& systemClipboard();

} // namespace tindlewick::ui
