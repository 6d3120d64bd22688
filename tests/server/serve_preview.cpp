// Test-only: serves a preview page with the program's own server, as Preview Box does, without a
// window. Prints the simulator's address on a line of its own, then serves until standard input
// ends. Each line read meanwhile, "classic FILE" or "modern FILE", serves that page instead and is
// answered with "ok" once it is served. With a FOLDER, a SITE PATH and a POLICY, the files in the folder
// (the box's separate files) are served at that path of the site, and the page under that
// Content-Security-Policy, for every page served.
//
//   serve_preview classic|modern FILE [FOLDER SITE-PATH POLICY]
#include "server/preview_server.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>

#include <cstdio>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

std::optional<tindlewick::PopupStyle> styleNamed(const QByteArray& name) {
    if (name == "classic")
        return tindlewick::PopupStyle::Classic;
    if (name == "modern")
        return tindlewick::PopupStyle::Modern;
    return std::nullopt;
}

// The box's separate files and the policy served with every page.
std::vector<tindlewick::SiteFile> siteFiles;
QByteArray policy;

void readSiteFiles(const QString& folder, const QString& sitePath) {
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        QFile file(QDir(folder).filePath(name));
        if (file.open(QIODevice::ReadOnly))
            siteFiles.push_back(
                {name.toStdString(), (sitePath + name).toStdString(), file.readAll().toStdString()});
    }
}

// "STYLE FILE": the page served from now on; false when either is wrong.
bool servePage(tindlewick::server::PreviewServer& server, const QByteArray& style, const QString& path) {
    const auto popupStyle = styleNamed(style);
    QFile file(path);
    if (!popupStyle || !file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "serve_preview: cannot serve %s page %s\n", style.constData(), qPrintable(path));
        return false;
    }
    server.setPage({file.readAll(), *popupStyle, siteFiles, policy});
    return true;
}

void answerLine(tindlewick::server::PreviewServer& server, const QByteArray& line) {
    const qsizetype blank = line.indexOf(' ');
    const bool ok =
        blank > 0 && servePage(server, line.left(blank), QString::fromLocal8Bit(line.mid(blank + 1)));
    std::printf("%s\n", ok ? "ok" : "error");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3 && argc != 6) {
        std::fprintf(stderr, "usage: serve_preview classic|modern FILE [FOLDER SITE-PATH POLICY]\n");
        return 2;
    }
    if (argc == 6) {
        readSiteFiles(QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
        policy = argv[5];
    }
    tindlewick::server::PreviewServer server;
    if (!server.start()) {
        std::fprintf(stderr, "serve_preview: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    if (!servePage(server, argv[1], QString::fromLocal8Bit(argv[2])))
        return 2;
    std::printf("%s\n", server.simulatorUrl().toString().toUtf8().constData());
    std::fflush(stdout);

    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char chunk[4096];
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (got <= 0) {
            QCoreApplication::quit();
            return;
        }
        pending.append(chunk, got);
        for (qsizetype end; (end = pending.indexOf('\n')) >= 0; pending.remove(0, end + 1))
            answerLine(server, pending.left(end));
    });
    return app.exec();
}
