// The preview server as a module of its own: the program loads it at its first preview
// (preview_server_loader.cpp), so that Qt's network and HTTP server libraries, and what they bring
// with them, are not loaded at every start.
#include "server/preview_server.h"

extern "C" Q_DECL_EXPORT tindlewick::server::PreviewHost* tindlewick_new_preview_server() {
    return new tindlewick::server::PreviewServer;
}
