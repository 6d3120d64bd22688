// Preview Box through the program's own loopback server: the address the browser is given, the page
// behind it, the server made only at the first preview, and the file when no server can listen.
#include "../served.h"
#include "support.h"

#include "preview/preview_page.h"
#include "server/preview_server.h"
#include "ui/main_window.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QTest>

#include <memory>

using namespace tindlewick;

namespace {

// The real server, counted as it is made.
struct CountedServers {
    int made = 0;
    server::PreviewHostFactory factory() {
        return [this] {
            ++made;
            return server::makeLinkedPreviewServer();
        };
    }
};

// A server that cannot listen, as on a machine whose loopback is down or out of ports.
struct RefusingHost final : server::PreviewHost {
    static constexpr const char* kReason = "The address is not available";
    bool start() override { return false; }
    QString errorString() const override { return QString::fromLatin1(kReason); }
    void setPage(const server::ServedPage&) override { qFatal("a page for a server that is not listening"); }
    QUrl simulatorUrl() const override { return {}; }
    bool isWatched() const override { return false; }
};

struct Fixture : MainWindowFixture {
    using MainWindowFixture::MainWindowFixture;
    void setMessage(const QString& text) {
        Find<QPlainTextEdit>(*window, QStringLiteral("strMessage"))->setPlainText(text);
    }
};

QByteArray ServedPage(const QUrl& simulator) {
    return Fetch(simulator.resolved(QUrl(QStringLiteral("preview.htm")))).body;
}

} // namespace

class TestServedPreview : public QObject {
    Q_OBJECT
  private slots:
    void previewOpensTheServedPageMadeAtTheFirstPreview();
    void anOpenSimulatorTakesUpTheNewPage();
    void fileWhenTheServerCannotListenToldOnce();
};

void TestServedPreview::previewOpensTheServedPageMadeAtTheFirstPreview() {
    CountedServers servers;
    Fixture f(servers.factory());
    ModalWatcher watcher;
    Click(*f.window, "cmdCode"); // the code window, closed by the watcher
    QCOMPARE(servers.made, 0);   // nothing listens before the first preview
    watcher.seen.clear();

    f.setMessage(QStringLiteral("First: caf\u00e9?"));
    Click(*f.window, "cmdPreview");
    QCOMPARE(servers.made, 1);
    QCOMPARE(f.opener.requests.size(), 1);
    const QUrl address = f.opener.requests.first();
    QVERIFY2(IsSimulatorAddress(address), qPrintable(address.toString()));
    // The file is written as before, and the server serves those very bytes.
    const QByteArray first = ReadFile(f.pagePath());
    QCOMPARE(first, Bytes(PreviewPageBytes(f.window->state())));
    QCOMPARE(ServedPage(address), first);
    QVERIFY(first.contains("First: caf\xe9?"));

    // The same address for the whole run, with the new page behind it.
    f.setMessage(QStringLiteral("Second"));
    Click(*f.window, "cmdPreview");
    QCOMPARE(servers.made, 1);
    QCOMPARE(f.opener.requests, (QList<QUrl>{address, address}));
    const QByteArray second = ReadFile(f.pagePath());
    QVERIFY(second.contains("Second") && second != first);
    QCOMPARE(ServedPage(address), second);
    QVERIFY(watcher.seen.isEmpty());
}

void TestServedPreview::anOpenSimulatorTakesUpTheNewPage() {
    Fixture f(server::makeLinkedPreviewServer);
    Click(*f.window, "cmdPreview");
    QCOMPARE(f.opener.requests.size(), 1);
    const QUrl version = f.opener.requests.first().resolved(QUrl(QStringLiteral("version")));
    const QByteArray before = Fetch(version).body; // as an open simulator asks, every second
    f.setMessage(QStringLiteral("Changed"));
    Click(*f.window, "cmdPreview");
    // No second tab: the simulator sees a new version and loads the new page itself.
    QCOMPARE(f.opener.requests.size(), 1);
    QVERIFY(Fetch(version).body != before);
    QVERIFY(ServedPage(f.opener.requests.first()).contains("Changed"));
}

void TestServedPreview::fileWhenTheServerCannotListenToldOnce() {
    int made = 0;
    Fixture f([&made]() -> std::unique_ptr<server::PreviewHost> {
        ++made;
        return std::make_unique<RefusingHost>();
    });
    ModalWatcher watcher;
    Click(*f.window, "cmdPreview");
    QCOMPARE(f.opener.requests, QList<QUrl>{QUrl::fromLocalFile(f.pagePath())});
    QCOMPARE(ReadFile(f.pagePath()), Bytes(PreviewPageBytes(f.window->state())));
    QCOMPARE(watcher.seen.size(), 1);
    QVERIFY2(watcher.seen.first().text.contains(QString::fromLatin1(RefusingHost::kReason)),
             qPrintable(watcher.seen.first().text));

    // Tried again, and the file opened again, without a second word.
    Click(*f.window, "cmdPreview");
    QCOMPARE(made, 2);
    QCOMPARE(f.opener.requests.size(), 2);
    QCOMPARE(f.opener.requests.last(), QUrl::fromLocalFile(f.pagePath()));
    QCOMPARE(watcher.seen.size(), 1);
}

QTEST_MAIN(TestServedPreview)
#include "test_served_preview.moc"
