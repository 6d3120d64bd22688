/*
 * Serves the preview over HTTP on the loopback interface only. The constructor makes a 128-bit
 * token and hands it to the PreviewSite that names the served folder. start() binds a QTcpServer
 * at a port the system picks. Each request's Host header is checked against that port; an own Host
 * gets the site's answer for the still-encoded path, and any other Host gets misdirected(). send()
 * then writes the status, the common headers, the answer's own headers, the type and the length.
 */
#include "server/preview_server.h"

#include <QHttpServerResponder>
#include <QRandomGenerator>
#include <QTcpServer>

#include <array>

namespace tindlewick::server {
namespace {

// Four 32-bit words from the system generator, hex-encoded: always 32 characters.
QByteArray randomToken() {
    std::array<quint32, 4> words{}; // 128 bits
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    return QByteArray(reinterpret_cast<const char*>(words.data()), qsizetype(sizeof(words))).toHex();
}

// A HEAD request gets every header, including Content-Length for the full body, but an empty body.
void send(QHttpServerResponder& responder, const Answer& answer, bool headOnly) {
    responder.writeStatusLine(answer.status);
    for (const auto& [name, value] : commonHeaders())
        responder.writeHeader(name, value);
    for (const auto& [name, value] : answer.headers)
        responder.writeHeader(name, value);
    responder.writeHeader("Content-Type", answer.contentType);
    responder.writeHeader("Content-Length", QByteArray::number(answer.body.size()));
    responder.writeBody(headOnly ? QByteArray() : answer.body);
}

} // namespace

std::unique_ptr<PreviewHost> makeLinkedPreviewServer() {
    return std::make_unique<PreviewServer>();
}

PreviewServer::PreviewServer(QObject* parent) : QAbstractHttpServer(parent), m_site(randomToken()) {}

// Repeat calls are harmless. After a failure m_listener stays null and the error is kept, so a
// later call tries again.
bool PreviewServer::start() {
    if (m_listener)
        return true;
    auto* listener = new QTcpServer(this);
    if (!listener->listen(QHostAddress::LocalHost, 0)) {
        m_error = listener->errorString();
        delete listener;
        return false;
    }
    bind(listener);
    m_listener = listener;
    return true;
}

quint16 PreviewServer::port() const {
    return m_listener ? m_listener->serverPort() : 0;
}

void PreviewServer::setPage(const ServedPage& page) {
    m_site.setPage(page);
}

QUrl PreviewServer::simulatorUrl() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1/%2/").arg(port()).arg(QString::fromLatin1(token())));
}

// The port must match exactly, and only the name's case is ignored: with port 5123,
// "LocalHost:5123" passes, while "localhost" and "[::1]:5123" do not.
bool PreviewServer::isOwnHost(const QByteArray& host) const {
    const QByteArray port = ':' + QByteArray::number(this->port());
    const QByteArray name = host.toLower();
    return name == "127.0.0.1" + port || name == "localhost" + port;
}

bool PreviewServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    QHttpServerResponder responder = makeResponder(request, socket);
    const Answer answer =
        isOwnHost(request.value("Host"))
            ? m_site.answer(request.method(), request.url().path(QUrl::FullyEncoded).toLatin1())
            : misdirected();
    send(responder, answer, request.method() == QHttpServerRequest::Method::Head);
    // True for every request, so missingHandler is never reached from here.
    return true;
}

void PreviewServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    // Not reached: every request is answered above.
    QHttpServerResponder responder = makeResponder(request, socket);
    send(responder, misdirected(), false);
}

} // namespace tindlewick::server
