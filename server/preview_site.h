// What the preview server answers, apart from sockets and Host checks: under one folder named by a
// random token, the simulator page and the few files it needs, the preview page as written, and the
// same page with the simulator's hook in its head; and the box's separate files, if any, at the paths the
// page loads them from; nothing else.
#pragma once

#include "generator/popup.h"
#include "server/preview_host.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QList>
#include <QPair>

namespace tindlewick::server {

struct Answer {
    QHttpServerResponder::StatusCode status = QHttpServerResponder::StatusCode::Ok;
    QByteArray contentType;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers; // beyond those every answer carries
};

class PreviewSite {
  public:
    explicit PreviewSite(QByteArray token) : m_token(std::move(token)) {}

    const QByteArray& token() const { return m_token; }
    void setPage(const ServedPage& page);
    // `path` as the request line gave it, still percent-encoded: only the exact names are served.
    Answer answer(QHttpServerRequest::Method method, const QByteArray& path);
    // Whether the simulator asked for the page's version a moment ago.
    bool isWatched() const;

  private:
    Answer resource(const QByteArray& name);
    Answer page(const QByteArray& bytes) const;
    Answer siteFile(const QByteArray& path) const;
    Answer version();

    QByteArray m_token;
    QByteArray m_page;
    QByteArray m_visit; // the page with the hook
    PopupStyle m_style = PopupStyle::Classic;
    std::vector<SiteFile> m_siteFiles;
    QByteArray m_policy;
    int m_version = 0;
    QElapsedTimer m_sinceVersionAsked;
};

// What every answer carries, and the refusal of a Host that is not this server's own name.
QList<QPair<QByteArray, QByteArray>> commonHeaders();
Answer misdirected();

} // namespace tindlewick::server
