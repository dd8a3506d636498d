// The sheet's web server. Every request passes the guard first: loopback peers only, our own
// Host name (so another site's page cannot reach us by a name that resolves to loopback), and
// the session the one-time token opened.
#include "sheetserver.h"

#include <httplib.h>

#include <array>
#include <cctype>
#include <fstream>
#include <sstream>

#include "actionjson.h"
#include "bridgewindow.h"
#include "browserhelp.h"
#include "eventstream.h"
#include "pagelauncher.h"
#include "sessiontoken.h"
#include "sheetcloser.h"
#include "snapshotcache.h"
#include "snapshotjson.h"

namespace browser {

namespace {

constexpr const char* kLoopback = "127.0.0.1";
constexpr size_t kMaxRequestBody = 64 * 1024;
// An idle kept-alive connection holds a server thread this long, and so delays the end.
constexpr time_t kKeepAliveSeconds = 1;
constexpr const char* kRefusedText = "refused: open the address lumeno printed (it is for one browser session only)\n";
constexpr const char* kJson = "application/json";
constexpr size_t kMaxPageId = 64;
constexpr size_t kMaxIndexDigits = 6;

struct PageFile {
    const char* path;
    const char* file;
    const char* type;
};
constexpr std::array<PageFile, 4> kPageFiles = {{
    {"/sheet.css", "sheet.css", "text/css; charset=utf-8"},
    {"/sheet.js", "sheet.js", "text/javascript; charset=utf-8"},
    {"/editfield.js", "editfield.js", "text/javascript; charset=utf-8"},
    {"/", "sheet.html", "text/html; charset=utf-8"},
}};

// A whole file, or false.
bool ReadWhole(const std::string& path, std::string* bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream content;
    content << in.rdbuf();
    *bytes = content.str();
    return true;
}

// A fresh snapshot, kept for later requests, with the help topic shown beside it.
std::string SnapshotText(const ServerConfig& config, SnapshotCache& cache)
{
    nlohmann::json out = SnapshotToJson(*cache.Refresh(), config.baseUnits);
    out["help"] = {{"revision", config.help->Revision()}, {"page", config.help->PageName()}};
    out["launch"] = {{"revision", config.launcher->Revision()}, {"address", config.launcher->Address()}};
    return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The id a page made for itself when it loaded ("page" in the query), or empty when it is
// missing or not a short hexadecimal word.
std::string PageId(const httplib::Request& req)
{
    const std::string page = req.get_param_value("page");
    if (page.empty() || page.size() > kMaxPageId) return {};
    for (char c : page) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return {};
    }
    return page;
}

// Answers a refusal in words with its status.
void Refuse(httplib::Response& res, int status, const std::string& reason)
{
    res.status = status;
    res.set_content(nlohmann::json{{"error", reason}}.dump(), kJson);
}

// Runs one action the page sent and answers what the window system made of it.
void HandleAction(SnapshotCache& cache, const httplib::Request& req, httplib::Response& res)
{
    const nlohmann::json in = nlohmann::json::parse(req.body, nullptr, false);
    if (in.is_discarded()) return Refuse(res, 400, "the action is not JSON");
    platform::ui::UserAction action{platform::ui::ActionKind::Click};
    std::string error;
    if (!ActionFromJson(in, *cache.Latest(), &action, &error)) return Refuse(res, 400, error);
    const platform::ui::ActionResult result = platform::ui::Perform(action);
    if (result != platform::ui::ActionResult::Done) return Refuse(res, 409, platform::ui::ActionResultText(result));
    res.set_content(nlohmann::json{{"result", "done"}}.dump(), kJson);
}

// True when the window is the node or below it.
bool Holds(const platform::ui::WindowNode& node, HWND window)
{
    if (node.handle == window) return true;
    for (const auto& child : node.children) {
        if (Holds(child, window)) return true;
    }
    return false;
}

// The top-level window a window of the snapshot belongs to, or null.
const platform::ui::WindowNode* TopLevelOf(const platform::ui::Snapshot& snapshot, HWND window)
{
    for (const auto& top : snapshot.windows) {
        if (Holds(top, window)) return &top;
    }
    return nullptr;
}

// A window of the snapshot as painted: its part of its top-level window's surface.
void HandlePicture(const ServerConfig& config, SnapshotCache& cache, const httplib::Request& req, httplib::Response& res)
{
    const auto kept = cache.Latest();
    const platform::ui::Snapshot& snapshot = *kept;
    HWND window = HandleFromName(snapshot, req.matches[1]);
    const platform::ui::WindowNode* top = window ? TopLevelOf(snapshot, window) : nullptr;
    if (!top) return Refuse(res, 404, "no such window on the page");
    const RECT at = platform::ui::FindNode(snapshot, window)->rect;
    const RECT area{at.left - top->rect.left, at.top - top->rect.top, at.right - top->rect.left, at.bottom - top->rect.top};
    const std::string png = PictureOf(config.bridge, top->handle, area);
    if (png.empty()) return Refuse(res, 404, "the window has no picture yet");
    res.set_content(png, "image/png");
}

// An item of an owner-drawn list of the snapshot as its owner paints it ("?selected=1" for the
// highlighted look).
void HandleItemPicture(const ServerConfig& config, SnapshotCache& cache, const httplib::Request& req, httplib::Response& res)
{
    const auto kept = cache.Latest();
    HWND combo = HandleFromName(*kept, req.matches[1]);
    const std::string index = req.matches[2];
    if (!combo || index.size() > kMaxIndexDigits) return Refuse(res, 404, "no such list on the page");
    const std::string png = ItemPictureOf(config.bridge, combo, std::stoi(index), req.get_param_value("selected") == "1");
    if (png.empty()) return Refuse(res, 404, "the list has no such painted item");
    res.set_content(png, "image/png");
}

// A file of the help topic's collection.
void HandleHelp(const ServerConfig& config, const httplib::Request& req, httplib::Response& res)
{
    std::string bytes, type;
    if (!config.help->ReadFile(req.matches[1], &bytes, &type)) return Refuse(res, 404, "no such help page");
    res.set_content(bytes, type.c_str());
}

}  // namespace

bool IsLoopbackPeer(const std::string& address)
{
    return address.rfind("127.", 0) == 0 || address == "::1" || address.rfind("::ffff:127.", 0) == 0;
}

SheetServer::SheetServer(ServerConfig config)
    : config_(std::move(config)),
      server_(std::make_unique<httplib::Server>()),
      token_(std::make_unique<SessionToken>()),
      cache_(std::make_unique<SnapshotCache>())
{
}

SheetServer::~SheetServer() { Stop(); }

// What moves without the window system's counter: help topics shown and addresses launched.
unsigned SheetServer::Revisions() const { return config_.help->Revision() + config_.launcher->Revision(); }

bool SheetServer::Allowed(const std::string& remote, const std::string& host) const
{
    return IsLoopbackPeer(remote) && host == std::string(kLoopback) + ":" + std::to_string(port_);
}

// The guard, then the page's files, the snapshot and its stream, pictures, help and actions.
void SheetServer::Route()
{
    server_->set_payload_max_length(kMaxRequestBody);
    server_->set_keep_alive_timeout(kKeepAliveSeconds);
    // Small answers and events go out at once, not held back waiting for an acknowledgement.
    server_->set_tcp_nodelay(true);
    server_->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        res.set_header("Cache-Control", "no-store");
        res.set_header("X-Content-Type-Options", "nosniff");
        // Only a request from here, under our name, may use the token up.
        const bool allowed = !stopping_ && Allowed(req.remote_addr, req.get_header_value("Host"));
        const bool redeem = allowed && req.path == "/" && req.has_param("token") && token_->Redeem(req.get_param_value("token"));
        if (redeem) res.set_header("Set-Cookie", token_->CookieHeader());
        if (!allowed || !(redeem || token_->Admits(req.get_header_value("Cookie")))) {
            res.status = 403;
            res.set_content(kRefusedText, "text/plain; charset=utf-8");
            return httplib::Server::HandlerResponse::Handled;
        }
        if (req.method == "POST" && req.path != "/close") config_.closer->Touch();
        return httplib::Server::HandlerResponse::Unhandled;
    });
    for (const PageFile& file : kPageFiles) {
        server_->Get(file.path, [this, file](const httplib::Request&, httplib::Response& res) {
            std::string bytes;
            if (!ReadWhole(config_.pageDir + "/" + file.file, &bytes)) return Refuse(res, 500, std::string("the page's ") + file.file + " is missing");
            res.set_content(bytes, file.type);
        });
    }
    server_->Get("/font", [this](const httplib::Request&, httplib::Response& res) {
        std::string bytes;
        if (config_.fontFile.empty() || !ReadWhole(config_.fontFile, &bytes)) return Refuse(res, 404, "the dialog font is not installed");
        res.set_content(bytes, "font/ttf");
    });
    server_->Get("/snapshot", [this](const httplib::Request&, httplib::Response& res) { res.set_content(SnapshotText(config_, *cache_), kJson); });
    server_->Get("/events", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string page = PageId(req);
        if (page.empty()) return Refuse(res, 400, "the page must name itself");
        config_.closer->PageAttached(page);
        res.set_chunked_content_provider("text/event-stream", [this](size_t, httplib::DataSink& sink) {
            ULONGLONG count = platform::ui::SnapshotChangeCount();
            unsigned help = Revisions();
            std::string first = EventText(SnapshotText(config_, *cache_));
            if (!sink.write(first.data(), first.size())) return false;
            while (!stopping_) {
                const bool changed = WaitForChange(count, help, [this] { return Revisions(); }, stopping_);
                if (stopping_) break;
                count = platform::ui::SnapshotChangeCount();
                help = Revisions();
                const std::string text = changed ? EventText(SnapshotText(config_, *cache_)) : kHeartbeat;
                if (!sink.write(text.data(), text.size())) return false;
            }
            sink.done();
            return true;
        });
    });
    server_->Get(R"(/picture/([0-9a-f]+)\.png)", [this](const httplib::Request& req, httplib::Response& res) { HandlePicture(config_, *cache_, req, res); });
    server_->Get(R"(/picture/([0-9a-f]+)/item/([0-9]+)\.png)", [this](const httplib::Request& req, httplib::Response& res) { HandleItemPicture(config_, *cache_, req, res); });
    server_->Get(R"(/help/([A-Za-z0-9_.-]+))", [this](const httplib::Request& req, httplib::Response& res) { HandleHelp(config_, req, res); });
    server_->Post("/action", [this](const httplib::Request& req, httplib::Response& res) { HandleAction(*cache_, req, res); });
    server_->Post("/close", [this](const httplib::Request& req, httplib::Response& res) {
        config_.closer->RequestClose(PageId(req));
        res.set_content(nlohmann::json{{"result", "closing"}}.dump(), kJson);
    });
}

bool SheetServer::Start(std::string* error)
{
    if (!token_->Valid()) {
        *error = "cannot draw a random token from /dev/urandom";
        return false;
    }
    Route();
    port_ = server_->bind_to_any_port(kLoopback);
    if (port_ <= 0) {
        *error = "cannot listen on 127.0.0.1";
        return false;
    }
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    return true;
}

std::string SheetServer::Url() const
{
    return std::string("http://") + kLoopback + ":" + std::to_string(port_) + "/?token=" + token_->Token();
}

void SheetServer::Stop()
{
    stopping_ = true;
    token_->End();
    if (!thread_.joinable()) return;
    server_->stop();
    thread_.join();
}

}  // namespace browser
