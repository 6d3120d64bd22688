#include "server/preview_server_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace tindlewick::server {

namespace {

using NewServer = PreviewHost* (*)();

// Stands in for the server when its module cannot be loaded: the preview is then the page's file,
// and the user is told why, as when a server cannot listen.
class UnloadedServer final : public PreviewHost {
  public:
    explicit UnloadedServer(QString reason) : m_reason(std::move(reason)) {}
    bool start() override { return false; }
    QString errorString() const override { return m_reason; }
    void setPage(const ServedPage&) override {}
    QUrl simulatorUrl() const override { return {}; }
    bool isWatched() const override { return false; }

  private:
    QString m_reason;
};

// Where the module is: installed, in its own folder beside the programs' (TINDLEWICK_MODULE_DIR,
// relative to it); in the build, beside the program.
QStringList moduleCandidates() {
    const QDir programs(QCoreApplication::applicationDirPath());
    const QString name = QStringLiteral(TINDLEWICK_PREVIEW_SERVER_MODULE);
    return {programs.filePath(QStringLiteral(TINDLEWICK_MODULE_DIR "/") + name), programs.filePath(name)};
}

// The module's entry, loaded once and kept for the whole run; null, with the reason, when it cannot be.
NewServer loadNewServer(QString& reason) {
    static NewServer entry = nullptr;
    if (entry)
        return entry;
    for (const QString& path : moduleCandidates()) {
        QLibrary module(path);
        entry = reinterpret_cast<NewServer>(module.resolve("tindlewick_new_preview_server"));
        if (entry)
            return entry;
        if (reason.isEmpty()) // the installed module's reason: that is the one that should be there
            reason = module.errorString();
    }
    return nullptr;
}

} // namespace

std::unique_ptr<PreviewHost> makePreviewServerFromModule() {
    QString reason;
    if (const NewServer newServer = loadNewServer(reason))
        return std::unique_ptr<PreviewHost>(newServer());
    return std::make_unique<UnloadedServer>(reason);
}

} // namespace tindlewick::server
