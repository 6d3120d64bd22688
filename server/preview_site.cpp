#include "server/preview_site.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <string_view>

namespace tindlewick::server {
namespace {

using Status = QHttpServerResponder::StatusCode;
using Header = QPair<QByteArray, QByteArray>;

// A simulator polls once a second; a hidden tab's timers may run only once a second too.
constexpr qint64 kWatchedForMs = 2500;

struct SimulatorFile {
    std::string_view name; // below the token's folder
    const char* resource;
    const char* contentType;
};

constexpr SimulatorFile kSimulatorFiles[] = {
    {"", ":/simulator/simulator.html", "text/html; charset=utf-8"},
    {"simulator.css", ":/simulator/simulator.css", "text/css; charset=utf-8"},
    // The simulator's ES modules, which browsers run only when served as JavaScript.
    {"simulator.js", ":/simulator/simulator.js", "text/javascript; charset=utf-8"},
    {"state.js", ":/simulator/state.js", "text/javascript; charset=utf-8"},
    {"names.js", ":/simulator/names.js", "text/javascript; charset=utf-8"},
    {"log.js", ":/simulator/log.js", "text/javascript; charset=utf-8"},
    {"cookies.js", ":/simulator/cookies.js", "text/javascript; charset=utf-8"},
    {"form-wording.js", ":/simulator/form-wording.js", "text/javascript; charset=utf-8"},
    {"analytics.js", ":/simulator/analytics.js", "text/javascript; charset=utf-8"},
    {"page-reports.js", ":/simulator/page-reports.js", "text/javascript; charset=utf-8"},
    {"actions.js", ":/simulator/actions.js", "text/javascript; charset=utf-8"},
    {"hook.js", ":/simulator/hook.js", "text/javascript; charset=utf-8"},
    {"icon.png", ":/simulator/icon.png", "image/png"},
};

// Scripts only from the files above (modules too: 'self' covers their imports, all of this folder's):
// the simulator page allows nothing inline, nothing from elsewhere.
constexpr char kSimulatorPolicy[] =
    "default-src 'self'; base-uri 'self'; form-action 'self'; frame-ancestors 'self'";

// Both page layouts begin with these lines; the hook goes right after the <head> line, before any
// script of the page, so that it sees the page's first confirm() and cookie.
constexpr const char* kPageStarts[] = {
    "<html>\r\n<head>\r\n",
    "<!DOCTYPE html>\r\n<html lang=\"en\">\r\n<head>\r\n",
};
constexpr char kHookLine[] = "<script src=\"hook.js\"></script>\r\n";

QByteArray withHook(const QByteArray& page) {
    for (const char* start : kPageStarts) {
        if (page.startsWith(start))
            return QByteArray(page).insert(qstrlen(start), kHookLine);
    }
    return page; // not one of ours: served as it is, without the simulator's view into it
}

const SimulatorFile* simulatorFile(const QByteArray& name) {
    for (const SimulatorFile& file : kSimulatorFiles) {
        if (name == QByteArrayView(file.name.data(), qsizetype(file.name.size())))
            return &file;
    }
    return nullptr;
}

bool isServed(const QByteArray& name) {
    return name == "preview.htm" || name == "visit.htm" || name == "version" || simulatorFile(name);
}

Answer plain(Status status, const QByteArray& text) {
    return {status, "text/plain; charset=utf-8", text + '\n', {}};
}

} // namespace

QList<QPair<QByteArray, QByteArray>> commonHeaders() {
    return {{"Cache-Control", "no-store"},
            {"X-Content-Type-Options", "nosniff"},
            {"Referrer-Policy", "no-referrer"}};
}

Answer misdirected() {
    return plain(Status::MisdirectedRequest, "This server answers only to 127.0.0.1 and localhost.");
}

void PreviewSite::setPage(const ServedPage& page) {
    m_page = page.bytes;
    m_visit = withHook(page.bytes);
    m_style = page.style;
    m_siteFiles = page.siteFiles;
    m_policy = page.policy;
    ++m_version;
}

bool PreviewSite::isWatched() const {
    return m_sinceVersionAsked.isValid() && m_sinceVersionAsked.elapsed() < kWatchedForMs;
}

Answer PreviewSite::answer(QHttpServerRequest::Method method, const QByteArray& path) {
    const QByteArray folder = '/' + m_token + '/';
    const QByteArray name = path.mid(folder.size());
    const bool isSiteFile = std::any_of(m_siteFiles.begin(), m_siteFiles.end(),
                                        [&path](const SiteFile& file) { return path == file.path.c_str(); });
    if (!isSiteFile && (!path.startsWith(folder) || !isServed(name)))
        return plain(Status::NotFound, "Not found.");
    using Method = QHttpServerRequest::Method;
    if (method != Method::Get && method != Method::Head) {
        Answer refused = plain(Status::MethodNotAllowed, "Only GET and HEAD.");
        refused.headers.append(Header("Allow", "GET, HEAD"));
        return refused;
    }
    return isSiteFile ? siteFile(path) : resource(name);
}

// The box's own files are served where the site will serve them: outside the token's folder, since the
// page names them by the site's paths. They hold nothing private (the snippets show the same).
Answer PreviewSite::siteFile(const QByteArray& path) const {
    for (const SiteFile& file : m_siteFiles)
        if (path == file.path.c_str())
            return {Status::Ok,
                    file.path.ends_with(".css") ? "text/css; charset=utf-8"
                                                : "text/javascript; charset=utf-8",
                    QByteArray::fromStdString(file.bytes),
                    {}};
    return plain(Status::NotFound, "Not found.");
}

Answer PreviewSite::resource(const QByteArray& name) {
    if (name == "preview.htm")
        return page(m_page);
    if (name == "visit.htm")
        return page(m_visit);
    if (name == "version")
        return version();
    const SimulatorFile* file = simulatorFile(name);
    QFile source(QString::fromLatin1(file->resource));
    if (!source.open(QIODevice::ReadOnly))
        return plain(Status::InternalServerError, "A file of the simulator is missing.");
    Answer answer{Status::Ok, file->contentType, source.readAll(), {}};
    if (file->name.empty())
        answer.headers.append(Header("Content-Security-Policy", kSimulatorPolicy));
    return answer;
}

Answer PreviewSite::page(const QByteArray& bytes) const {
    if (m_version == 0)
        return plain(Status::NotFound, "No page yet.");
    // The charset each style's page declares for itself; said here too, so that no guess is made.
    const QByteArray type =
        m_style == PopupStyle::Modern ? "text/html; charset=utf-8" : "text/html; charset=iso-8859-1";
    Answer answer{Status::Ok, type, bytes, {}};
    if (!m_policy.isEmpty())
        answer.headers.append(Header("Content-Security-Policy", m_policy));
    return answer;
}

Answer PreviewSite::version() {
    m_sinceVersionAsked.start();
    const QJsonObject about{{"version", m_version},
                            {"style", m_style == PopupStyle::Modern ? "modern" : "classic"}};
    return {Status::Ok, "application/json", QJsonDocument(about).toJson(QJsonDocument::Compact), {}};
}

} // namespace tindlewick::server
