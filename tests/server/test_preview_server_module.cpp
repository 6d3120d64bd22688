// The server as the program gets it: makePreviewServerFromModule loads libtindlewick-preview-server.so
// from beside the program at the first call. This test is built beside the program and links no server
// of its own, so a server that answers can only have come from the module the program would load.
#include "served.h"
#include "support.h"

#include "generator/popup.h"
#include "preview/preview_page.h"
#include "server/preview_server_loader.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QtTest>

using namespace tindlewick;

namespace {

// Whether the module built beside the program is mapped into this process.
bool ModuleLoaded() {
    const QString module = QFileInfo(QStringLiteral(PREVIEW_SERVER_MODULE_PATH)).canonicalFilePath();
    return !module.isEmpty() && ReadFile(QStringLiteral("/proc/self/maps")).contains(module.toUtf8());
}

} // namespace

class TestPreviewServerModule : public QObject {
    Q_OBJECT
  private slots:
    void theBuildPutsTheModuleBesideTheProgram();
    void servedFromTheModuleOverLoopback();
};

void TestPreviewServerModule::theBuildPutsTheModuleBesideTheProgram() {
    const QFileInfo module(QStringLiteral(PREVIEW_SERVER_MODULE_PATH));
    QVERIFY2(module.exists(), qPrintable(module.filePath()));
    QCOMPARE(module.canonicalPath(), QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath());
}

void TestPreviewServerModule::servedFromTheModuleOverLoopback() {
    QVERIFY(!ModuleLoaded()); // not before the first server is asked for

    const std::unique_ptr<server::PreviewHost> host = server::makePreviewServerFromModule();
    // The stand-in for a module that cannot be loaded never starts; the loader's reason shows here.
    QVERIFY2(host->start(), qPrintable(host->errorString()));
    QVERIFY(ModuleLoaded());
    QVERIFY(IsSimulatorAddress(host->simulatorUrl()));

    GeneratorState state;
    BuildSnippets(DefaultPopupSettings(), state);
    const QByteArray page = Bytes(PreviewPageBytes(state));
    host->setPage({page, state.style});
    const Served served = Fetch(host->simulatorUrl().resolved(QUrl(QStringLiteral("preview.htm"))));
    QCOMPARE(served.status, 200);
    QCOMPARE(served.body, page);
    // The simulator around it comes from the module's resources.
    const Served simulator = Fetch(host->simulatorUrl());
    QCOMPARE(simulator.status, 200);
    QVERIFY(simulator.body.contains("<title>Tindlewick preview</title>"));
}

QTEST_GUILESS_MAIN(TestPreviewServerModule)
#include "test_preview_server_module.moc"
