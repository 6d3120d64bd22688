// What the main window asks of the loopback server: behind an interface, so that a window test can
// stand in a server that cannot listen, and the real one is only made at the first preview.
#pragma once

#include "generator/popup.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace tindlewick::server {

class PreviewHost {
  public:
    virtual ~PreviewHost() = default;
    // Starts listening; false, with the system's reason in errorString(), when it cannot.
    virtual bool start() = 0;
    virtual QString errorString() const = 0;
    // Serves `page` (the preview page's bytes, in the charset of its style) from now on.
    virtual void setPage(const QByteArray& page, PopupStyle style) = 0;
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
