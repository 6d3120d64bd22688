// Shared by the server and window tests: asking the preview server what a browser asks, with Qt's
// own HTTP client (no proxy), or with a request written out byte for byte where that client would
// tidy it (a Host header, dot segments, percent escapes). Both spin the event loop, so a server in
// the test's own thread answers.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTest>
#include <QUrl>

#include <memory>

struct Served {
    int status = 0;                       // 0: no answer
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
};

inline Served Fetch(const QUrl& url, const QByteArray& method = "GET") {
    QNetworkAccessManager network;
    network.setProxy(QNetworkProxy::NoProxy);
    const QNetworkRequest request(url);
    std::unique_ptr<QNetworkReply> reply(method == "HEAD" ? network.head(request)
                                                          : network.sendCustomRequest(request, method));
    (void)QTest::qWaitFor([&] { return reply->isFinished(); }, 10000);
    Served served;
    served.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    served.body = reply->readAll();
    for (const auto& [name, value] : reply->rawHeaderPairs())
        served.headers.insert(name.toLower(), value);
    return served;
}

// `request` as it is, on a connection of its own; the answer once its head and Content-Length body
// (none for HEAD) are in, or whatever came before the server closed the connection.
inline Served SendRaw(quint16 port, const QByteArray& request) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    QByteArray got;
    socket.write(request);
    Served served;
    qsizetype headEnd = -1;
    (void)QTest::qWaitFor(
        [&] {
            got += socket.readAll();
            headEnd = got.indexOf("\r\n\r\n");
            if (headEnd < 0)
                return socket.state() == QAbstractSocket::UnconnectedState;
            if (request.startsWith("HEAD "))
                return true;
            const QRegularExpression length(QStringLiteral("\\r\\ncontent-length: *(\\d+)"),
                                            QRegularExpression::CaseInsensitiveOption);
            const auto match = length.match(QString::fromLatin1(got.left(headEnd + 2)));
            return !match.hasMatch() || got.size() >= headEnd + 4 + match.captured(1).toLongLong() ||
                   socket.state() == QAbstractSocket::UnconnectedState;
        },
        10000);
    if (headEnd < 0)
        return served;
    const QList<QByteArray> lines = got.left(headEnd).split('\n');
    served.status = lines.first().split(' ').value(1).toInt();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        served.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    served.body = got.mid(headEnd + 4);
    return served;
}

// http://127.0.0.1:PORT/TOKEN/ with a token of 128 bits in hexadecimal.
inline bool IsSimulatorAddress(const QUrl& url) {
    static const QRegularExpression shape(QStringLiteral("^http://127\\.0\\.0\\.1:\\d+/[0-9a-f]{32}/$"));
    return shape.match(url.toString()).hasMatch() && url.port() > 0;
}
