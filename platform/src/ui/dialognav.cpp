// The dialog manager's keyboard: Tab order, groups, Enter for the default button and Esc.
#include <algorithm>

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "ui/builtin.h"
#include "ui/windowrecord.h"

namespace platform::ui {
namespace {

// Whether a user can reach the window: shown and enabled.
bool Reachable(WindowRecord* record) { return (record->style & WS_VISIBLE) && !(record->style & WS_DISABLED); }

// Controls that take the focus by Tab, in order; child dialogs (property-sheet pages) that
// carry WS_EX_CONTROLPARENT lend their own controls to the order.
void CollectTabStops(HWND parent, std::vector<HWND>& out)
{
    for (HWND child : Live(parent)->children) {
        WindowRecord* record = Live(child);
        if (!Reachable(record)) continue;
        if (record->exStyle & WS_EX_CONTROLPARENT)
            CollectTabStops(child, out);
        else if (record->style & WS_TABSTOP)
            out.push_back(child);
    }
}

// The next (or previous) window of the order after from, wrapping; the first (or last) when from is
// not in it.
HWND Step(const std::vector<HWND>& order, HWND from, bool previous)
{
    if (order.empty()) return nullptr;
    auto it = std::find(order.begin(), order.end(), from);
    if (it == order.end()) return previous ? order.back() : order.front();
    const size_t at = static_cast<size_t>(it - order.begin());
    const size_t n = order.size();
    return order[previous ? (at + n - 1) % n : (at + 1) % n];
}

// Tab lands on a control; an edit's whole text is selected, as a person expects to retype it.
void TabTo(HWND control)
{
    if (!control) return;
    SetFocus(control);
    if (SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageW(control, EM_SETSEL, 0, -1);
}

// Enter in a dialog: a focused push button is clicked, otherwise the default button (IDOK
// without one), unless it is disabled.
void PressEnter(HWND dialog, HWND focus, LRESULT code)
{
    if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
        if (IsWindowEnabled(focus)) SendMessageW(focus, BM_CLICK, 0, 0);
        return;
    }
    const LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
    const int id = HIWORD(static_cast<DWORD>(def)) == DC_HASDEFID ? LOWORD(static_cast<DWORD>(def)) : IDOK;
    HWND button = GetDlgItem(dialog, id);
    if (button && !IsWindowEnabled(button)) return;
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// The dialog's answer to a key, or false to let the control have it.
bool DialogKey(HWND dialog, const MSG& msg)
{
    HWND focus = GetFocus();
    const LRESULT code = focus ? SendMessageW(focus, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg)) : 0;
    if (code & DLGC_WANTALLKEYS) return false;
    switch (msg.wParam) {
    case VK_TAB:
        if (code & DLGC_WANTTAB) return false;
        TabTo(GetNextDlgTabItem(dialog, focus, GetKeyState(VK_SHIFT) < 0));
        return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
        if (code & DLGC_WANTARROWS) return false;
        HWND next = GetNextDlgGroupItem(dialog, focus, msg.wParam == VK_LEFT || msg.wParam == VK_UP);
        if (!next || next == focus) return true;
        SetFocus(next);
        if (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) SendMessageW(next, BM_CLICK, 0, 0);
        return true;
    }
    case VK_RETURN: PressEnter(dialog, focus, code); return true;
    case VK_ESCAPE:
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
        return true;
    default: return false;
    }
}

}  // namespace

std::vector<HWND> GroupOf(HWND control)
{
    WindowRecord* record = Live(control);
    if (!record || !record->parent) return {};
    const std::vector<HWND>& siblings = Live(record->parent)->children;
    auto at = std::find(siblings.begin(), siblings.end(), control);
    auto first = at;
    while (first != siblings.begin() && !(Live(*first)->style & WS_GROUP)) --first;
    auto last = at + 1;
    while (last != siblings.end() && !(Live(*last)->style & WS_GROUP)) ++last;
    return std::vector<HWND>(first, last);
}

}  // namespace platform::ui

using namespace platform::ui;

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous)
{
    if (!Live(dialog)) return nullptr;
    std::vector<HWND> order;
    CollectTabStops(dialog, order);
    return Step(order, control, previous != FALSE);
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous)
{
    if (!Live(dialog) || !Live(control)) return nullptr;
    std::vector<HWND> group;
    for (HWND member : GroupOf(control))
        if (member == control || Reachable(Live(member))) group.push_back(member);
    return Step(group, control, previous != FALSE);
}

BOOL IsDialogMessageW(HWND dialog, MSG* msg)
{
    if (!msg || !Live(dialog) || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd))) return FALSE;
    if (msg->message == WM_KEYDOWN && DialogKey(dialog, *msg)) return TRUE;
    TranslateMessage(msg);
    DispatchMessageW(msg);
    return TRUE;
}
