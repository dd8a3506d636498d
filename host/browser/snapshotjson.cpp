// The snapshot as JSON for the page.
#include "snapshotjson.h"

#include <cstdio>

#include "platform/wstring.h"

namespace browser {

namespace {

// One rectangle as the page places it.
nlohmann::json RectToJson(const RECT& rect)
{
    return {{"x", rect.left}, {"y", rect.top}, {"w", rect.right - rect.left}, {"h", rect.bottom - rect.top}};
}

// The texts of items, in UTF-8.
nlohmann::json TextsToJson(const std::vector<std::u16string>& texts)
{
    nlohmann::json list = nlohmann::json::array();
    for (const auto& text : texts) list.push_back(platform::Narrow(text));
    return list;
}

// Finds a window anywhere below a list of nodes.
bool ContainsHandle(const std::vector<platform::ui::WindowNode>& nodes, HWND window)
{
    for (const auto& node : nodes) {
        if (node.handle == window || ContainsHandle(node.children, window)) return true;
    }
    return false;
}

// One window and its children.
nlohmann::json NodeToJson(const platform::ui::WindowNode& node)
{
    nlohmann::json out = {
        {"id", HandleName(node.handle)}, {"class", platform::Narrow(node.className)}, {"ctrlId", node.id},
        {"style", node.style},           {"exStyle", node.exStyle},         {"rect", RectToJson(node.rect)},
        {"text", platform::Narrow(node.text)},     {"enabled", node.enabled},         {"visible", node.visible},
        {"focused", node.focused},       {"check", node.check},             {"items", TextsToJson(node.items)},
        {"itemFlags", node.itemFlags},   {"selection", node.selection},     {"tabStops", node.tabStops},
        {"dropped", node.dropped},       {"position", node.position},       {"rangeMin", node.rangeMin},
        {"rangeMax", node.rangeMax},     {"image", node.image != nullptr},  {"selectionEnd", node.selectionEnd},
        {"caretAtStart", node.caretAtStart},
    };
    nlohmann::json children = nlohmann::json::array();
    for (const auto& child : node.children) children.push_back(NodeToJson(child));
    out["children"] = std::move(children);
    return out;
}

}  // namespace

// Handles are named in hexadecimal, the form the page sends back.
std::string HandleName(HWND window)
{
    char name[32];
    std::snprintf(name, sizeof name, "%zx", reinterpret_cast<size_t>(window));
    return name;
}

// Only a handle the snapshot shows is accepted; anything else is null.
HWND HandleFromName(const platform::ui::Snapshot& snapshot, const std::string& name)
{
    if (name.empty() || name.size() > 16 || name.find_first_not_of("0123456789abcdef") != std::string::npos) return nullptr;
    auto* window = reinterpret_cast<HWND>(static_cast<size_t>(std::stoull(name, nullptr, 16)));
    return ContainsHandle(snapshot.windows, window) ? window : nullptr;
}

nlohmann::json SnapshotToJson(const platform::ui::Snapshot& snapshot, LONG units)
{
    nlohmann::json windows = nlohmann::json::array();
    for (const auto& node : snapshot.windows) windows.push_back(NodeToJson(node));
    return {{"changeCount", snapshot.changeCount},
            {"focus", snapshot.focus ? HandleName(snapshot.focus) : std::string()},
            {"baseUnits", {{"x", LOWORD(units)}, {"y", HIWORD(units)}}},
            {"windows", std::move(windows)}};
}

}  // namespace browser
