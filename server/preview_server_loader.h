// The program's preview server: it comes from the module libtindlewick-preview-server.so, loaded at the
// first call and kept for the whole run, so that the program links none of Qt's network libraries.
// Tests and tools that link the server itself (tindlewick_server) make one with makeLinkedPreviewServer
// (preview_server.h) instead.
#pragma once

#include "server/preview_host.h"

namespace tindlewick::server {

// A new server from the module: installed, in its own folder beside the programs' folder; in the build,
// beside the program (QCoreApplication::applicationDirPath() either way). When the module cannot be
// loaded, a stand-in whose start() fails with the loader's reason, so that the preview is the page's file.
std::unique_ptr<PreviewHost> makePreviewServerFromModule();

} // namespace tindlewick::server
