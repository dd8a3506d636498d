// The tab control: a row of labelled tabs, one of them current.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/commctrl.h"
#include "platform/ui/dialog.h"
#include "platform/ui/snapshot.h"
#include "platform/wstring.h"
#include "ui/builtin.h"
#include "ui/windowrecord.h"

namespace platform::ui {
namespace {

struct Tab {
    std::u16string text;
    int image = -1;
    LPARAM param = 0;
};

struct TabState : ControlState {
    std::vector<Tab> tabs;
    int current = -1;
    void Describe(WindowNode& node) const override
    {
        for (const Tab& tab : tabs) node.items.push_back(tab.text);
        node.selection = current;
    }
};

// Whether a tab of that index exists.
bool Valid(const TabState& state, WPARAM index) { return index < state.tabs.size(); }

// Copies what the item's mask names (text, image, parameter) into the tab.
void Apply(Tab& tab, const TCITEMW& item)
{
    if ((item.mask & TCIF_TEXT) && item.pszText) tab.text = item.pszText;
    if (item.mask & TCIF_IMAGE) tab.image = item.iImage;
    if (item.mask & TCIF_PARAM) tab.param = item.lParam;
}

// Inserts a tab at the index (past the end appends); its index, or -1 without an item.
LRESULT Insert(TabState& state, WPARAM index, const TCITEMW* item)
{
    if (!item) return -1;
    const size_t at = std::min<size_t>(index, state.tabs.size());
    Tab tab;
    Apply(tab, *item);
    state.tabs.insert(state.tabs.begin() + static_cast<std::ptrdiff_t>(at), tab);
    if (state.current == -1) state.current = 0;
    else if (static_cast<size_t>(state.current) >= at) ++state.current;
    MarkChanged();
    return static_cast<LRESULT>(at);
}

// Copies what the item's mask asks for out of a tab; FALSE for a missing tab.
LRESULT Get(const TabState& state, WPARAM index, TCITEMW* item)
{
    if (!item || !Valid(state, index)) return FALSE;
    const Tab& tab = state.tabs[index];
    if ((item->mask & TCIF_TEXT) && item->pszText && item->cchTextMax > 0) lstrcpynW(item->pszText, tab.text.c_str(), item->cchTextMax);
    if (item->mask & TCIF_IMAGE) item->iImage = tab.image;
    if (item->mask & TCIF_PARAM) item->lParam = tab.param;
    return TRUE;
}

// Deletes a tab; the selection stays on its tab, or moves to the first when it was the one deleted.
LRESULT Delete(TabState& state, WPARAM index)
{
    if (!Valid(state, index)) return FALSE;
    state.tabs.erase(state.tabs.begin() + static_cast<std::ptrdiff_t>(index));
    if (state.current == static_cast<int>(index)) state.current = state.tabs.empty() ? -1 : 0;
    else if (state.current > static_cast<int>(index)) --state.current;
    MarkChanged();
    return TRUE;
}

// A click on a tab: the parent may keep the current tab by answering TCN_SELCHANGING with TRUE.
void Choose(HWND tabs, WPARAM index)
{
    TabState* state = StateOf<TabState>(tabs);
    if (!state || !Valid(*state, index) || state->current == static_cast<int>(index)) return;
    NMHDR header;
    if (SendNotify(tabs, TCN_SELCHANGING, &header)) return;
    if (!(state = StateOf<TabState>(tabs)) || !Valid(*state, index)) return;
    state->current = static_cast<int>(index);
    MarkChanged();
    InvalidateRect(tabs, nullptr, TRUE);
    SendNotify(tabs, TCN_SELCHANGE, &header);
}

// The tab control's messages: its items, the selection and its layout.
LRESULT TabMessage(HWND tabs, TabState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case TCM_GETITEMCOUNT: return static_cast<LRESULT>(state.tabs.size());
    case TCM_INSERTITEMW: return Insert(state, wParam, reinterpret_cast<const TCITEMW*>(lParam));
    case TCM_GETITEMW: return Get(state, wParam, reinterpret_cast<TCITEMW*>(lParam));
    case TCM_SETITEMW:
        if (!lParam || !Valid(state, wParam)) return FALSE;
        Apply(state.tabs[wParam], *reinterpret_cast<const TCITEMW*>(lParam));
        MarkChanged();
        return TRUE;
    case TCM_DELETEITEM: return Delete(state, wParam);
    case TCM_DELETEALLITEMS:
        state.tabs.clear();
        state.current = -1;
        MarkChanged();
        return TRUE;
    case TCM_GETCURSEL: return state.current;
    case TCM_SETCURSEL: {
        if (!Valid(state, wParam)) return -1;
        const int old = state.current;
        state.current = static_cast<int>(wParam);
        MarkChanged();
        InvalidateRect(tabs, nullptr, TRUE);
        return old;
    }
    default: return DefWindowProcW(tabs, message, wParam, lParam);
    }
}

}  // namespace

LRESULT TabControlProc(HWND tabs, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRecord* record = Live(tabs);
    if (!record) return 0;
    TabState* state = StateOf<TabState>(tabs);
    switch (message) {
    case WM_NCCREATE:
        record->control = std::make_unique<TabState>();
        return TRUE;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN: SetFocus(tabs); return 0;
    case UIM_CHOOSEITEM: Choose(tabs, wParam); return 0;
    case WM_KEYDOWN:
        if (state && (wParam == VK_LEFT || wParam == VK_RIGHT) && state->current >= 0) {
            const int next = state->current + (wParam == VK_RIGHT ? 1 : -1);
            if (next >= 0) Choose(tabs, static_cast<WPARAM>(next));
        }
        return DefWindowProcW(tabs, message, wParam, lParam);
    default: return state ? TabMessage(tabs, *state, message, wParam, lParam) : DefWindowProcW(tabs, message, wParam, lParam);
    }
}

}  // namespace platform::ui
