// Tracking a popup menu: each open level is a window of its own that the snapshot shows, and
// the menu loop runs until an item is chosen or the menu is dismissed.
#include <algorithm>
#include <vector>

#include "platform/ui/dialog.h"
#include "platform/ui/menu.h"
#include "platform/ui/snapshot.h"
#include "ui/builtin.h"
#include "ui/menurecord.h"
#include "ui/message.h"
#include "ui/windowrecord.h"

namespace platform::ui {
namespace {

constexpr LONG kItemPadding = 24;  // pixels beside an item's text, for the check mark and arrow

struct MenuSession {
    HWND owner;
    std::vector<HWND> levels;  // open popup windows, outermost first
    UINT chosen = 0;
    bool ended = false;
};

struct PopupState : ControlState {
    HMENU menu = nullptr;
    MenuSession* session = nullptr;
    void Describe(WindowNode& node) const override
    {
        MenuRecord* record = LiveMenu(menu);
        if (!record) return;
        for (const MenuItem& item : record->items) {
            node.items.push_back(item.text);
            node.itemFlags.push_back(item.flags);
        }
    }
};

// Opens one level of the menu at a screen point, sized for its longest item.
HWND OpenLevel(MenuSession& session, HMENU menu, POINT at)
{
    const LONG base = LOWORD(static_cast<DWORD>(GetDialogBaseUnits()));
    const LONG line = HIWORD(static_cast<DWORD>(GetDialogBaseUnits())) + 4;
    size_t longest = 0;
    for (const MenuItem& item : LiveMenu(menu)->items) longest = std::max(longest, item.text.size());
    const LONG width = static_cast<LONG>(longest) * base + 2 * kItemPadding;
    const LONG height = static_cast<LONG>(LiveMenu(menu)->items.size()) * line;
    HWND owner = session.levels.empty() ? session.owner : session.levels.back();
    HWND popup = CreateWindowExW(0, WC_POPUPMENU, u"", WS_POPUP, at.x, at.y, width, height, owner, nullptr, nullptr, nullptr);
    if (!popup) return nullptr;
    PopupState* state = StateOf<PopupState>(popup);
    state->menu = menu;
    state->session = &session;
    session.levels.push_back(popup);
    ShowWindow(popup, SW_SHOWNA);
    return popup;
}

// Ends the menu loop with the chosen command (0 for none) and wakes it.
void End(MenuSession& session, UINT chosen)
{
    session.chosen = chosen;
    session.ended = true;
    PostMessageW(session.owner, WM_NULL, 0, 0);
}

// An item picked in an open level: a popup opens the next level, a command ends the menu.
void Choose(HWND popup, size_t index)
{
    PopupState* state = StateOf<PopupState>(popup);
    MenuRecord* menu = state ? LiveMenu(state->menu) : nullptr;
    if (!menu || index >= menu->items.size()) return;
    MenuSession& session = *state->session;
    const MenuItem item = menu->items[index];
    if (item.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)) return;
    const UINT select = (item.flags & MF_POPUP) ? static_cast<UINT>(index) : item.id;
    SendMessageW(session.owner, WM_MENUSELECT, MAKEWPARAM(static_cast<WORD>(select), static_cast<WORD>(item.flags)),
                 reinterpret_cast<LPARAM>(state->menu));
    if (!item.subMenu) {
        End(session, item.id);
        return;
    }
    // Levels below this one close before the chosen submenu opens.
    while (!session.levels.empty() && session.levels.back() != popup) {
        DestroyWindow(session.levels.back());
        session.levels.pop_back();
    }
    SendMessageW(session.owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(item.subMenu), MAKELPARAM(static_cast<WORD>(index), FALSE));
    RECT rect;
    GetWindowRect(popup, &rect);
    OpenLevel(session, item.subMenu, POINT{rect.right, rect.top});
}

// Whether the window is a level of a pop-up menu.
bool IsPopup(HWND window) { return Live(window) && Live(window)->windowClass->name == WC_POPUPMENU; }

// The menu loop's own view of input: Esc closes the innermost level, a click outside the menu
// dismisses it; anything else is handled as usual.
void HandleInMenu(MenuSession& session, MSG& msg)
{
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
        DestroyWindow(session.levels.back());
        session.levels.pop_back();
        if (session.levels.empty()) End(session, 0);
        return;
    }
    const bool press = msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN;
    if (press && !IsPopup(msg.hwnd)) {
        End(session, 0);
        return;
    }
    if (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP || msg.message == WM_CHAR) return;
    DispatchMessageW(&msg);
}

}  // namespace

LRESULT PopupMenuProc(HWND popup, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRecord* record = Live(popup);
    if (!record) return 0;
    PopupState* state = StateOf<PopupState>(popup);
    switch (message) {
    case WM_NCCREATE:
        record->control = std::make_unique<PopupState>();
        return TRUE;
    case UIM_CHOOSEITEM: Choose(popup, wParam); return 0;
    case UIM_HASITEM: {
        MenuRecord* menu = state ? LiveMenu(state->menu) : nullptr;
        return menu && wParam < menu->items.size();
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: return 0;
    default: return DefWindowProcW(popup, message, wParam, lParam);
    }
}

}  // namespace platform::ui

using namespace platform::ui;

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*)
{
    if (!LiveMenu(menu) || !Live(owner)) return FALSE;
    MenuSession session{owner, {}};
    SendMessageW(owner, WM_ENTERMENULOOP, TRUE, 0);
    SendMessageW(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, FALSE));
    if (!OpenLevel(session, menu, POINT{x, y})) return FALSE;
    MSG msg;
    while (!session.ended) {
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        HandleInMenu(session, msg);
    }
    RunQueuedMarkers();
    for (auto it = session.levels.rbegin(); it != session.levels.rend(); ++it) DestroyWindow(*it);
    SendMessageW(owner, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    SendMessageW(owner, WM_EXITMENULOOP, TRUE, 0);
    if (flags & TPM_RETURNCMD) return static_cast<BOOL>(session.chosen);
    if (session.chosen && !(flags & TPM_NONOTIFY)) PostMessageW(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(session.chosen), 0), 0);
    return TRUE;
}
