// The snapshot of the window tree, taken on the UI thread.
#include "platform/ui/snapshot.h"

#include "ui/message.h"
#include "ui/windowrecord.h"

namespace platform::ui {
namespace {

// Builds the node for one window and, recursively, its whole subtree, keeping the child order of
// the record; a control's own state adds its fields through its Describe.
WindowNode Describe(HWND window)
{
    WindowRecord* record = Live(window);
    WindowNode node;
    node.handle = window;
    node.className = record->windowClass->name;
    node.id = record->id;
    node.style = record->style;
    node.exStyle = record->exStyle;
    GetWindowRect(window, &node.rect);
    node.text = record->text;
    node.enabled = !(record->style & WS_DISABLED);
    node.visible = IsWindowVisible(window) != FALSE;
    node.focused = GetFocus() == window;
    if (record->control) record->control->Describe(node);
    // Depth-first recursion, so a deep tree makes an equally deep call stack.
    for (HWND child : record->children) node.children.push_back(Describe(child));
    return node;
}

// Depth-first search that checks each node before its children; the pointer points into the
// snapshot's vectors and lives only as long as they do.
const WindowNode* FindIn(const std::vector<WindowNode>& nodes, HWND window)
{
    for (const WindowNode& node : nodes) {
        if (node.handle == window) return &node;
        if (const WindowNode* found = FindIn(node.children, window)) return found;
    }
    return nullptr;
}

}  // namespace

Snapshot TakeSnapshot()
{
    Snapshot snapshot;
    RunOnUiThread([&] {
        // Read in the same UI-thread call as the tree, so the count belongs to this exact tree.
        snapshot.changeCount = ChangeCount();
        snapshot.focus = GetFocus();
        for (HWND window : TopLevelWindows()) snapshot.windows.push_back(Describe(window));
    });
    return snapshot;
}

ULONGLONG SnapshotChangeCount() { return ChangeCount(); }

const WindowNode* FindNode(const Snapshot& snapshot, HWND window) { return FindIn(snapshot.windows, window); }

}  // namespace platform::ui
