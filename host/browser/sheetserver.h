// The web server of the sheet in the browser: loopback only, one-time token, the page's files,
// the snapshot (pushed as server-sent events), pictures, help, and the person's actions.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "platform/ui/window.h"

namespace httplib {
class Server;
}

namespace browser {

class BrowserHelp;
class PageLauncher;
class SessionToken;
class SnapshotCache;
class SheetCloser;

// True for a peer address on the loopback network (IPv4, IPv6, or IPv4 mapped into IPv6): the
// only peers the server answers.
bool IsLoopbackPeer(const std::string& address);

struct ServerConfig {
    std::string pageDir;          // sheet.html, sheet.css, sheet.js
    HWND bridge = nullptr;        // the UI thread's bridge window (pictures)
    LONG baseUnits = 0;           // GetDialogBaseUnits, taken on the UI thread
    std::string fontFile;         // the dialog font's file, so the page shows the same letters
    BrowserHelp* help = nullptr;  // the help service the sheet shows topics through
    PageLauncher* launcher = nullptr;  // web addresses the plug-in opens, for the page to open
    SheetCloser* closer = nullptr;
};

class SheetServer {
public:
    explicit SheetServer(ServerConfig config);
    ~SheetServer();
    SheetServer(const SheetServer&) = delete;
    SheetServer& operator=(const SheetServer&) = delete;

    // Binds 127.0.0.1 on a free port and serves on a thread of its own; false with the reason.
    bool Start(std::string* error);
    // The address with the one-time token, to print and open.
    std::string Url() const;
    // Refuses every request from now on, ends the event streams and stops serving.
    void Stop();

private:
    void Route();
    bool Allowed(const std::string& remote, const std::string& host) const;
    unsigned Revisions() const;

    ServerConfig config_;
    std::unique_ptr<httplib::Server> server_;
    std::unique_ptr<SessionToken> token_;
    std::unique_ptr<SnapshotCache> cache_;
    std::atomic<bool> stopping_{false};
    int port_ = 0;
    std::thread thread_;
};

}  // namespace browser
