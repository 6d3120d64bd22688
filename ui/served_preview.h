// Where Preview Box sends the browser: the page served on loopback by a server made at the first
// preview and kept for the whole run, or, when no server can listen, the page's file (the user is
// told why once).
#pragma once

#include "generator/popup.h"
#include "server/preview_host.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <memory>

namespace tindlewick::ui {

struct PreviewAddress {
    QUrl url;
    bool watched = false; // a simulator already shows the page: it takes up the new one itself
    // The first time the page cannot be served: the user is to hear why (the system's reason).
    bool tellNotServed = false;
    QString notServedReason;
};

class ServedPreview {
  public:
    explicit ServedPreview(server::PreviewHostFactory makeHost) : m_makeHost(std::move(makeHost)) {}

    // Serves `page` from now on; `pagePath`, where it was written, is the address when it cannot be.
    PreviewAddress publish(const server::ServedPage& page, const QString& pagePath);

  private:
    // The running server, started now if need be; the reason when none can listen.
    QString startHost();

    server::PreviewHostFactory m_makeHost;
    std::unique_ptr<server::PreviewHost> m_host;
    bool m_toldNotServed = false;
};

} // namespace tindlewick::ui
