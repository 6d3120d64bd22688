// What the windows ask of the desktop beyond Qt's widgets: opening a page with its default handler.
// Behind an interface so that tests record the requests instead of starting a browser.
#pragma once

#include <QUrl>

namespace tindlewick::ui {

class UrlOpener {
  public:
    virtual ~UrlOpener() = default;
    // Hands the address to the desktop without waiting; false when nothing could be started.
    virtual bool open(const QUrl& url) = 0;
};

class DesktopUrlOpener final : public UrlOpener {
  public:
    bool open(const QUrl& url) override;
};

} // namespace tindlewick::ui
