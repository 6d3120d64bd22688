// What the main window asks of the loopback server: behind an interface, so that a window test can
// stand in a server that cannot listen, and the real one is only made at the first preview.
#pragma once

#include "generator/popup.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

namespace tindlewick::server {

// The preview page's bytes, in the charset of its style, and for a box in separate files those files, at
// the paths the page loads them from, and the Content-Security-Policy the page is served under: the one
// the site then needs, so that what works in the preview works on the site.
struct ServedPage {
    QByteArray bytes;
    PopupStyle style = PopupStyle::Classic;
    std::vector<SiteFile> siteFiles{};
    QByteArray policy{};
};

class PreviewHost {
  public:
    virtual ~PreviewHost() = default;
    // Starts listening; false, with the system's reason in errorString(), when it cannot.
    virtual bool start() = 0;
    virtual QString errorString() const = 0;
    // Serves `page` from now on.
    virtual void setPage(const ServedPage& page) = 0;
    // The simulator's address, the same for the whole run.
    virtual QUrl simulatorUrl() const = 0;
    // Whether a simulator asked for the page's version a moment ago: it picks up a new page itself.
    virtual bool isWatched() const = 0;
};

// Two make the real server, under names that say where it comes from: makePreviewServerFromModule
// (preview_server_loader.h), the program's, from the module beside it; makeLinkedPreviewServer
// (preview_server.h), for what links the server itself (tests, tools).
using PreviewHostFactory = std::function<std::unique_ptr<PreviewHost>()>;

} // namespace tindlewick::server
