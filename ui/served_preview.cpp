/*
 * Starts the preview server at the first publish and keeps it for later ones; while none runs,
 * each publish tries again and returns the page's file instead.
 */
#include "ui/served_preview.h"

namespace tindlewick::ui {

QString ServedPreview::startHost() {
    if (m_host)
        return {};
    std::unique_ptr<server::PreviewHost> host = m_makeHost();
    if (!host->start())
        return host->errorString(); // tried again at the next preview
    m_host = std::move(host);
    return {};
}

PreviewAddress ServedPreview::publish(const server::ServedPage& page, const QString& pagePath) {
    const QString failure = startHost();
    if (!m_host) {
        // Only the first failure in a run asks for the user to be told.
        const bool tell = !m_toldNotServed;
        m_toldNotServed = true;
        return {QUrl::fromLocalFile(pagePath), false, tell, failure};
    }
    m_host->setPage(page);
    return {m_host->simulatorUrl(), m_host->isWatched(), false, {}};
}

} // namespace tindlewick::ui
