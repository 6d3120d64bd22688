/*
 * Tests the preview server over real loopback connections. Each case starts its own server through
 * Running, which holds a classic page from PageOf, built the way Preview Box builds it. Each case
 * then asks the server either through Fetch, which uses Qt's client, or through SendRaw with bytes
 * written exactly as given, and compares statuses, headers and bodies. Table-driven cases get
 * their rows from the matching _data slot, where "{T}" stands for the token and "{P}" for the port
 * until the case fills them in. The last case runs serve_preview as a child process and ends it by
 * closing its standard input.
 */
#include "served.h"
#include "support.h"

#include "generator/popup.h"
#include "preview/preview_page.h"
#include "server/preview_server.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkInterface>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

using namespace tindlewick;
using tindlewick::server::PreviewServer;

namespace {

// The preview page of that style, with text beyond ASCII, as Preview Box makes it.
QByteArray PageOf(PopupStyle style) {
    // The message holds characters beyond ASCII, so each style's charset matters. The rows below
    // expect ISO-8859-1 for classic and UTF-8 for modern, and a wrong charset would change the
    // bytes that are compared.
    PopupSettings settings = DefaultPopupSettings();
    settings.style = style;
    settings.strMessage = "Gr\u00fc\u00dfe: 5 \u20ac, \u2713 and \u00e9";
    GeneratorState state;
    BuildSnippets(settings, state);
    return Bytes(PreviewPageBytes(state));
}

QByteArray Request(const QByteArray& method, const QByteArray& target, const QByteArray& host) {
    QByteArray request = method + ' ' + target + " HTTP/1.1\r\n";
    if (!host.isNull())
        request += "Host: " + host + "\r\n";
    return request + "\r\n";
}

// True once a connection to `address` at `port` is made, false once it is refused.
bool Connects(const QHostAddress& address, quint16 port) {
    // The wait ends on either outcome, a connection or a return to the unconnected state after a
    // refusal. A socket still trying after ten seconds also counts as false.
    QTcpSocket socket;
    socket.connectToHost(address, port);
    (void)QTest::qWaitFor(
        [&] {
            return socket.state() == QAbstractSocket::ConnectedState ||
                   socket.state() == QAbstractSocket::UnconnectedState;
        },
        10000);
    return socket.state() == QAbstractSocket::ConnectedState;
}

// A body that is not JSON gives an empty object, so the comparison fails instead of crashing.
QJsonObject About(const Served& version) {
    return QJsonDocument::fromJson(version.body).object();
}

// A server on its port with a classic page, and its addresses.
struct Running {
    PreviewServer server;
    QByteArray page = PageOf(PopupStyle::Classic);
    // If the server cannot listen, qFatal stops the whole run, because no case can go on without a
    // port.
    Running() {
        if (!server.start())
            qFatal("the preview server cannot listen: %s", qPrintable(server.errorString()));
        // The page is set right after start. This first setPage is what makes /version report 1 in
        // newPageReplacesTheOld.
        server.setPage({page, PopupStyle::Classic});
    }
    QUrl url(const QString& name) const { return server.simulatorUrl().resolved(QUrl(name)); }
    QByteArray own() const { return "127.0.0.1:" + QByteArray::number(server.port()); }
    // The target is taken by value, so replacing every "{T}" leaves the table's own text
    // untouched.
    QByteArray withToken(QByteArray target) const { return target.replace("{T}", server.token()); }
};

} // namespace

// Each slot ending in _data fills the row table for the slot of the same name without it, and
// QtTest runs that slot once per row.
class TestPreviewServer : public QObject {
    Q_OBJECT
  private slots:
    void pageIsTheFileByteForByte_data();
    void pageIsTheFileByteForByte();
    void visitHasTheHookAfterTheHeadLine_data();
    void visitHasTheHookAfterTheHeadLine();
    void answers_data();
    void answers();
    void everySimulatorScriptAsJavaScript();
    void onlyItsOwnHost_data();
    void onlyItsOwnHost();
    void newPageReplacesTheOld();
    void separateFilesAndThePolicy();
    void addressAndTokenNewForEachServer();
    void listensOnLoopbackOnly();
    void portClosesWhenTheProgramEnds();
};

void TestPreviewServer::pageIsTheFileByteForByte_data() {
    QTest::addColumn<PopupStyle>("style");
    QTest::addColumn<QByteArray>("contentType");
    QTest::newRow("classic: ISO-8859-1")
        << PopupStyle::Classic << QByteArray("text/html; charset=iso-8859-1");
    QTest::newRow("modern: UTF-8") << PopupStyle::Modern << QByteArray("text/html; charset=utf-8");
}

void TestPreviewServer::pageIsTheFileByteForByte() {
    QFETCH(PopupStyle, style);
    QFETCH(QByteArray, contentType);
    QTemporaryDir folder;
    const QByteArray bytes = PageOf(style);
    // The page is written by PreviewWriter into a temporary folder, so the served body is checked
    // against the file Preview Box would write, not against the bytes given.
    const Result<WrittenPage> written =
        PreviewWriter({folder.path().toStdString(), {}}).Write(std::string_view(bytes.data(), bytes.size()));
    QVERIFY(written.ok());
    const QByteArray file = ReadFile(QString::fromStdString(written.value().path.string()));

    Running running;
    running.server.setPage({bytes, style});
    const Served page = Fetch(running.url(QStringLiteral("preview.htm")));
    QCOMPARE(page.status, 200);
    QCOMPARE(page.body, file);
    QCOMPARE(page.headers.value("content-type"), contentType);

    // HEAD must give the same type and length as GET, with an empty body; the length is that of
    // the written file.
    const Served head = Fetch(running.url(QStringLiteral("preview.htm")), "HEAD");
    QCOMPARE(head.status, 200);
    QCOMPARE(head.headers.value("content-type"), contentType);
    QCOMPARE(head.headers.value("content-length"), QByteArray::number(file.size()));
    QVERIFY(head.body.isEmpty());
}

// A box in separate files: its files where the site serves them (outside the token's folder, nothing else
// there), and both pages under the policy the site needs; a page without files is served under none.
void TestPreviewServer::separateFilesAndThePolicy() {
    Running running;
    const QByteArray policy = "script-src 'self'; style-src 'self'; form-action mailto:";
    running.server.setPage({PageOf(PopupStyle::Modern),
                            PopupStyle::Modern,
                            {{"tindlewick-0a.css", "/static/tindlewick-0a.css", "b{}"},
                             {"tindlewick-0b.js", "/static/tindlewick-0b.js", "x()"}},
                            policy});
    // The policy goes with the preview page and with the hooked visit page alike.
    for (const char* page : {"preview.htm", "visit.htm"})
        QCOMPARE(Fetch(running.url(page)).headers.value("content-security-policy"), policy);
    // Site files live at their site paths from the root, outside the token's folder, so they are
    // resolved against "/".
    const QUrl top = running.server.simulatorUrl().resolved(QUrl("/"));
    const Served sheet = Fetch(top.resolved(QUrl("/static/tindlewick-0a.css")));
    QCOMPARE(sheet.status, 200);
    QCOMPARE(sheet.body, QByteArray("b{}"));
    QCOMPARE(sheet.headers.value("content-type"), QByteArray("text/css; charset=utf-8"));
    const Served script = Fetch(top.resolved(QUrl("/static/tindlewick-0b.js")));
    QCOMPARE(script.body, QByteArray("x()"));
    QCOMPARE(script.headers.value("content-type"), QByteArray("text/javascript; charset=utf-8"));
    // Three requests must all be 404: the folder itself, an unlisted name in it, and a listed
    // file's name at the root instead of at its path.
    for (const char* other : {"/static/", "/static/tindlewick-0c.js", "/tindlewick-0a.css"})
        QCOMPARE(Fetch(top.resolved(QUrl(other))).status, 404);
    // A site file accepts only reading methods, as the simulator's pages do.
    QCOMPARE(Fetch(top.resolved(QUrl("/static/tindlewick-0a.css")), "POST").status, 405);

    // A page given with only bytes and style drops the earlier files and policy, so the style
    // sheet disappears with them.
    running.server.setPage({PageOf(PopupStyle::Modern), PopupStyle::Modern});
    QVERIFY(!Fetch(running.url("preview.htm")).headers.contains("content-security-policy"));
    QCOMPARE(Fetch(top.resolved(QUrl("/static/tindlewick-0a.css"))).status, 404);
}

void TestPreviewServer::visitHasTheHookAfterTheHeadLine_data() {
    QTest::addColumn<PopupStyle>("style");
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<bool>("hooked");
    QTest::newRow("classic") << PopupStyle::Classic << PageOf(PopupStyle::Classic) << true;
    QTest::newRow("modern") << PopupStyle::Modern << PageOf(PopupStyle::Modern) << true;
    // Not a layout of the program's: served as it is rather than guessed at.
    QTest::newRow("another page") << PopupStyle::Classic << QByteArray("<p>plain <head>\r\n</p>") << false;
}

void TestPreviewServer::visitHasTheHookAfterTheHeadLine() {
    QFETCH(PopupStyle, style);
    QFETCH(QByteArray, page);
    QFETCH(bool, hooked);
    Running running;
    running.server.setPage({page, style});
    QByteArray expected = page;
    // The hook is inserted after the first "<head>\r\n"; 8 is that marker's length. The row with a
    // page of another layout expects its bytes unchanged.
    if (hooked)
        expected.insert(page.indexOf("<head>\r\n") + 8, "<script src=\"hook.js\"></script>\r\n");
    const Served visit = Fetch(running.url(QStringLiteral("visit.htm")));
    QCOMPARE(visit.status, 200);
    QCOMPARE(visit.body, expected);
    // Before every script of the page, so that it sees the first confirm() and the first cookie.
    if (hooked)
        QCOMPARE(visit.body.toLower().indexOf("<script"), visit.body.indexOf("<script src=\"hook.js\">"));
    // The visit page keeps the preview page's charset, since both are the same bytes apart from
    // the hook.
    QCOMPARE(visit.headers.value("content-type"), Fetch(running.url("preview.htm")).headers["content-type"]);
}

void TestPreviewServer::answers_data() {
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("target"); // {T}: the token
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentType");

    // The simulator's own answers are UTF-8 whatever the page's style. Only the page itself, as in
    // the query row, follows the classic ISO-8859-1.
    const QByteArray html = "text/html; charset=utf-8", script = "text/javascript; charset=utf-8";
    const QByteArray text = "text/plain; charset=utf-8";
    QTest::newRow("simulator") << QByteArray("GET") << QByteArray("/{T}/") << 200 << html;
    QTest::newRow("simulator, HEAD") << QByteArray("HEAD") << QByteArray("/{T}/") << 200 << html;
    QTest::newRow("its script") << QByteArray("GET") << QByteArray("/{T}/simulator.js") << 200 << script;
    QTest::newRow("its style sheet") << QByteArray("GET") << QByteArray("/{T}/simulator.css") << 200
                                     << QByteArray("text/css; charset=utf-8");
    QTest::newRow("the hook") << QByteArray("GET") << QByteArray("/{T}/hook.js") << 200 << script;
    QTest::newRow("the icon") << QByteArray("GET") << QByteArray("/{T}/icon.png") << 200
                              << QByteArray("image/png");
    QTest::newRow("the version") << QByteArray("GET") << QByteArray("/{T}/version") << 200
                                 << QByteArray("application/json");
    QTest::newRow("page with a query") << QByteArray("GET") << QByteArray("/{T}/preview.htm?x=1") << 200
                                       << QByteArray("text/html; charset=iso-8859-1");

    const QList<QByteArray> missing{
        "/{T}", "/", "/favicon.ico", "/{T}/secret.txt", "/{T}/simulator/", "/{T}/:/simulator/hook.js",
        // Module paths the simulator does not have: only its own modules' exact names are served.
        "/{T}/module.js", "/{T}/simulator.mjs", "/{T}/Log.js", "/{T}/modules/log.js", "/{T}/log.js/",
        "/{T}/log.js%00", "/{T}/simulator.html", "/log.js", "/preview.htm",
        "/0123456789abcdef0123456789abcdef/preview.htm", "/{T}x/preview.htm",
        // Dot segments, plain and escaped, which must not lead out of the folder (nor back into it).
        "/{T}/../{T}/preview.htm", "/{T}/x/../preview.htm", "/{T}/%2e%2e/{T}/preview.htm",
        "/{T}/%2E%2E/{T}/preview.htm", "/{T}/..%2f{T}%2fpreview.htm", "/{T}/..%2f..%2f..%2fetc%2fpasswd",
        "/{T}/%2e%2e%2f%2e%2e%2fetc/passwd", "/{T}//etc/passwd", "//{T}/preview.htm"};
    // Every target in the list must give a plain-text 404, including escaped dot segments and
    // names that differ from a served one only in case, suffix or a trailing slash.
    for (const QByteArray& target : missing)
        QTest::newRow(target.constData()) << QByteArray("GET") << target << 404 << text;
    QTest::newRow("POST elsewhere") << QByteArray("POST") << QByteArray("/elsewhere") << 404 << text;

    // addRow names each row after its method. All five methods on the page must give 405, not 404,
    // because the path exists.
    for (const char* method : {"POST", "PUT", "DELETE", "OPTIONS", "PATCH"})
        QTest::addRow("%s", method) << QByteArray(method) << QByteArray("/{T}/preview.htm") << 405 << text;
    // The simulator's folder refuses POST as the page does.
    QTest::newRow("POST to the simulator") << QByteArray("POST") << QByteArray("/{T}/") << 405 << text;
}

void TestPreviewServer::answers() {
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, target);
    QFETCH(int, status);
    QFETCH(QByteArray, contentType);
    Running running;
    // SendRaw is used so that dot segments and percent escapes reach the server unaltered, with
    // the Host value the server accepts.
    const Served answer =
        SendRaw(running.server.port(), Request(method, running.withToken(target), running.own()));
    QCOMPARE(answer.status, status);
    QCOMPARE(answer.headers.value("content-type"), contentType);
    QCOMPARE(answer.headers.value("cache-control"), QByteArray("no-store"));
    QCOMPARE(answer.headers.value("x-content-type-options"), QByteArray("nosniff"));
    // Allow appears only on a 405 and lists exactly the two reading methods.
    QCOMPARE(answer.headers.value("allow"), status == 405 ? QByteArray("GET, HEAD") : QByteArray());
    // The Content-Length must equal the bytes actually received. HEAD is the exception, where the
    // body is empty whatever the length says.
    if (method == "HEAD")
        QVERIFY(answer.body.isEmpty());
    else
        QCOMPARE(answer.headers.value("content-length"), QByteArray::number(answer.body.size()));
    // The simulator's own page runs only its own files: nothing inline, nothing from elsewhere.
    const QByteArray policy = answer.headers.value("content-security-policy");
    // The comparison uses the target still holding "{T}", so only the simulator's page row expects
    // a policy. Every other answer, pages included, must carry none.
    if (status == 200 && target == "/{T}/") {
        QVERIFY2(policy.startsWith("default-src 'self'"), policy.constData());
        QVERIFY2(!policy.contains("unsafe") && !policy.contains("*") && !policy.contains(":"),
                 policy.constData());
    } else {
        QVERIFY2(policy.isEmpty(), policy.constData());
    }
}

// Every script of the simulator's folder (hook.js, and simulator.js with the modules it imports) is served
// at its name as JavaScript, byte for byte: a browser runs no module served as another type.
void TestPreviewServer::everySimulatorScriptAsJavaScript() {
    // The script names are read from the source folder at run time. More than two must be found so
    // that imported modules beyond hook.js and simulator.js are covered, and each is compared with
    // its file.
    const QDir folder(QStringLiteral(SIMULATOR_SOURCE_DIR));
    const QStringList scripts = folder.entryList({QStringLiteral("*.js")}, QDir::Files, QDir::Name);
    QVERIFY2(scripts.size() > 2, qPrintable(scripts.join(' ')));
    Running running;
    for (const QString& name : scripts) {
        const Served script = Fetch(running.url(name));
        QVERIFY2(script.status == 200, qPrintable(name));
        QCOMPARE(script.headers.value("content-type"), QByteArray("text/javascript; charset=utf-8"));
        QCOMPARE(script.body, ReadFile(folder.filePath(name)));
    }
}

void TestPreviewServer::onlyItsOwnHost_data() {
    QTest::addColumn<QByteArray>("host"); // {P}: the port; a null text sends no Host at all
    QTest::addColumn<int>("status");
    QTest::newRow("127.0.0.1") << QByteArray("127.0.0.1:{P}") << 200;
    QTest::newRow("localhost") << QByteArray("localhost:{P}") << 200;
    QTest::newRow("LOCALHOST") << QByteArray("LOCALHOST:{P}") << 200;
    // 421 Misdirected Request: not this server's name, as a site rebinding its own name would send.
    QTest::newRow("a site's name") << QByteArray("attacker.example:{P}") << 421;
    QTest::newRow("a site's name, no port") << QByteArray("attacker.example") << 421;
    QTest::newRow("ours as a prefix") << QByteArray("127.0.0.1.attacker.example:{P}") << 421;
    QTest::newRow("ours with more") << QByteArray("localhost:{P}.attacker.example") << 421;
    QTest::newRow("no port") << QByteArray("127.0.0.1") << 421;
    QTest::newRow("another port") << QByteArray("localhost:1") << 421;
    QTest::newRow("IPv6 loopback") << QByteArray("[::1]:{P}") << 421;
    QTest::newRow("empty") << QByteArray("") << 421;
    QTest::newRow("none") << QByteArray() << 421;
}

void TestPreviewServer::onlyItsOwnHost() {
    QFETCH(QByteArray, host);
    QFETCH(int, status);
    Running running;
    const QByteArray port = QByteArray::number(running.server.port());
    // Replacing "{P}" works on a copy, so the table's value stays as it is. A null host stays
    // null, and Request then leaves out the Host line.
    const QByteArray hostHeader = host.isNull() ? QByteArray() : QByteArray(host).replace("{P}", port);
    const Served answer =
        SendRaw(running.server.port(), Request("GET", running.withToken("/{T}/preview.htm"), hostHeader));
    QCOMPARE(answer.status, status);
    QCOMPARE(answer.headers.value("cache-control"), QByteArray("no-store"));
    QCOMPARE(answer.headers.value("x-content-type-options"), QByteArray("nosniff"));
    // An accepted host gets the exact classic page. A refused one may have a body, but never the
    // page's markup.
    if (status == 200)
        QCOMPARE(answer.body, running.page);
    else
        QVERIFY(!answer.body.contains("<html>"));
}

void TestPreviewServer::newPageReplacesTheOld() {
    Running running;
    const QUrl version = running.url(QStringLiteral("version"));
    // Only the simulator's asking for the version counts as being watched.
    QCOMPARE(Fetch(running.url(QStringLiteral("preview.htm"))).status, 200);
    // Fetching the preview page does not mark the server as watched; only /version does.
    QVERIFY(!running.server.isWatched());
    QCOMPARE(About(Fetch(version)), QJsonObject({{"version", 1}, {"style", "classic"}}));
    QVERIFY(running.server.isWatched());

    const QByteArray modern = PageOf(PopupStyle::Modern);
    running.server.setPage({modern, PopupStyle::Modern});
    // The second setPage raises the version to 2 and switches the reported style. This is how the
    // simulator learns that it should reload.
    QCOMPARE(About(Fetch(version)), QJsonObject({{"version", 2}, {"style", "modern"}}));
    const Served page = Fetch(running.url(QStringLiteral("preview.htm")));
    QCOMPARE(page.body, modern);
    QCOMPARE(page.headers.value("content-type"), QByteArray("text/html; charset=utf-8"));
}

void TestPreviewServer::addressAndTokenNewForEachServer() {
    PreviewServer first, second;
    // The port is 0 until start, and only start picks one.
    QCOMPARE(first.port(), quint16(0));
    QVERIFY(first.start());
    QVERIFY(second.start());
    QVERIFY2(IsSimulatorAddress(first.simulatorUrl()), qPrintable(first.simulatorUrl().toString()));
    QVERIFY2(IsSimulatorAddress(second.simulatorUrl()), qPrintable(second.simulatorUrl().toString()));
    QCOMPARE(first.simulatorUrl().port(), int(first.port()));
    QVERIFY(first.token() != second.token());
    // Two servers running at once must differ in both token and port.
    QVERIFY(first.port() != second.port());
    // Before its first page a server has the simulator but no page.
    QCOMPARE(Fetch(first.simulatorUrl()).status, 200);
    QCOMPARE(Fetch(first.simulatorUrl().resolved(QUrl(QStringLiteral("preview.htm")))).status, 404);
}

void TestPreviewServer::listensOnLoopbackOnly() {
    Running running;
    const QList<QTcpServer*> listeners = running.server.servers();
    QCOMPARE(listeners.size(), 1);
    QCOMPARE(listeners.first()->serverAddress(), QHostAddress(QHostAddress::LocalHost));
    const quint16 port = running.server.port();
    QVERIFY(Connects(QHostAddress::LocalHost, port));

    // Another loopback address (all of 127/8 reaches this machine), and this machine's other addresses.
    QList<QHostAddress> others{QHostAddress(QStringLiteral("127.0.0.2"))};
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (address != QHostAddress(QHostAddress::LocalHost) && !address.isLinkLocal())
            others.append(address);
    }
    for (const QHostAddress& address : others)
        QVERIFY2(!Connects(address, port), qPrintable(address.toString()));
    qInfo("refused at %lld other local addresses", qlonglong(others.size()));
}

void TestPreviewServer::portClosesWhenTheProgramEnds() {
    QTemporaryDir folder;
    const QString pagePath = folder.filePath(QStringLiteral("page.htm"));
    const QByteArray page = PageOf(PopupStyle::Classic);
    QFile file(pagePath);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(page) == page.size());
    file.close();

    QProcess serving;
    // The first line the child prints is the simulator address; the wait for it also proves the
    // server started.
    serving.start(QStringLiteral(SERVE_PREVIEW_PATH), {QStringLiteral("classic"), pagePath});
    QVERIFY(QTest::qWaitFor([&] { return serving.canReadLine(); }, 10000));
    const QUrl url(QString::fromUtf8(serving.readLine().trimmed()));
    QVERIFY2(IsSimulatorAddress(url), qPrintable(url.toString()));
    QCOMPARE(Fetch(url.resolved(QUrl(QStringLiteral("preview.htm")))).body, page);

    serving.closeWriteChannel(); // the tool's way of being told that its program has ended
    // Once its input closes, serve_preview's read returns 0 and it quits the event loop with exit
    // code 0.
    QVERIFY(serving.waitForFinished(10000));
    QCOMPARE(serving.exitStatus(), QProcess::NormalExit);
    QCOMPARE(serving.exitCode(), 0);
    // After the child ends, nothing may still accept connections on its port.
    QVERIFY(!Connects(QHostAddress::LocalHost, quint16(url.port())));
}

// QtTest's main without a GUI still runs the event loop that qWaitFor spins, so servers in this
// thread answer.
QTEST_GUILESS_MAIN(TestPreviewServer)
#include "test_preview_server.moc"
