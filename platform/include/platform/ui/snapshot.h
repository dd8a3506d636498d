// A picture of the window tree for the front ends: every window with what a person would see
// of it, and a counter that moves on whenever anything visible changes.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/window.h"

namespace platform::ui {

struct WindowNode {
    HWND handle = nullptr;
    std::u16string className;
    UINT id = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect{};         // screen pixels
    std::u16string text;  // a password edit shows its mask character, never the text
    bool enabled = false;
    bool visible = false;
    bool focused = false;
    int check = -1;                     // buttons: BST_* of check boxes and radio buttons
    std::vector<std::u16string> items;  // combo and list box items, tabs, menu items
    std::vector<UINT> itemFlags;        // menu items: MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_POPUP, MF_SEPARATOR
    int selection = -1;                 // selected item, current tab; edits: the selection's start
    int selectionEnd = -1;              // edits: the selection's end (equal to its start: just a caret)
    bool caretAtStart = false;          // edits: the caret is at the selection's start (selected leftwards)
    std::vector<int> tabStops;          // list boxes with LBS_USETABSTOPS, in dialog units
    bool dropped = false;               // a combo box with its list open
    int position = 0;                   // up-down and trackbar positions
    int rangeMin = 0;
    int rangeMax = 0;
    HANDLE image = nullptr;  // the bitmap or icon a static or button shows
    std::vector<WindowNode> children;
};

struct Snapshot {
    ULONGLONG changeCount = 0;
    HWND focus = nullptr;
    std::vector<WindowNode> windows;  // top-level windows in creation order, owners first
};

// From any thread; runs on the UI thread. Empty (change count 0) when there is no UI thread.
Snapshot TakeSnapshot();
// The counter alone, without a trip to the UI thread.
ULONGLONG SnapshotChangeCount();
// The node of a window in a snapshot, or null.
const WindowNode* FindNode(const Snapshot& snapshot, HWND window);

}  // namespace platform::ui
