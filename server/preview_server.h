// The preview's own web server: on 127.0.0.1 only, at a port the system picks, under a folder named
// by 128 random bits new for every run; it answers to no Host but its own, so that a site that
// rebinds its name to 127.0.0.1 still cannot read the page. The port stays open until the server
// is destroyed or the program ends.
#pragma once

#include "server/preview_host.h"
#include "server/preview_site.h"

#include <QAbstractHttpServer>

class QTcpServer;

namespace tindlewick::server {

class PreviewServer final : public QAbstractHttpServer, public PreviewHost {
    Q_OBJECT
  public:
    explicit PreviewServer(QObject* parent = nullptr);

    bool start() override;
    QString errorString() const override { return m_error; }
    void setPage(const ServedPage& page) override;
    QUrl simulatorUrl() const override;
    bool isWatched() const override { return m_site.isWatched(); }

    // 0 until started.
    quint16 port() const;
    const QByteArray& token() const { return m_site.token(); }

  protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

  private:
    bool isOwnHost(const QByteArray& host) const;

    PreviewSite m_site;
    QTcpServer* m_listener = nullptr;
    QString m_error;
};

// A PreviewServer made directly, from the server linked into the caller (tindlewick_server): for the
// tests and tools that link it. The program links no server: it has makePreviewServerFromModule.
std::unique_ptr<PreviewHost> makeLinkedPreviewServer();

} // namespace tindlewick::server
