// The button class: push and default buttons, check boxes (two and three states), radio
// buttons with their group, and group boxes.
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/snapshot.h"
#include "ui/builtin.h"
#include "ui/windowrecord.h"

namespace platform::ui {
namespace {

struct ButtonState : ControlState {
    WPARAM check = BST_UNCHECKED;
    bool pushed = false;
    HANDLE image = nullptr;
    void Describe(WindowNode& node) const override
    {
        const DWORD kind = node.style & BS_TYPEMASK;
        if (kind != BS_PUSHBUTTON && kind != BS_DEFPUSHBUTTON && kind != BS_GROUPBOX) node.check = static_cast<int>(check);
        node.image = image;
    }
};

DWORD Kind(HWND button)
{
    WindowRecord* record = Live(button);
    return record ? (record->style & BS_TYPEMASK) : BS_PUSHBUTTON;
}

bool IsRadio(DWORD kind) { return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON; }
bool IsPush(DWORD kind) { return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON; }

LRESULT DialogCode(DWORD kind)
{
    if (kind == BS_GROUPBOX) return DLGC_STATIC;
    if (kind == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    if (kind == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    if (IsRadio(kind)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
    return DLGC_BUTTON;
}

void SetCheck(HWND button, WPARAM check)
{
    ButtonState* state = StateOf<ButtonState>(button);
    const DWORD kind = Kind(button);
    if (!state || IsPush(kind) || kind == BS_GROUPBOX) return;
    if (check == BST_INDETERMINATE && kind != BS_3STATE && kind != BS_AUTO3STATE) check = BST_CHECKED;
    if (state->check == check) return;
    state->check = check;
    MarkChanged();
    InvalidateRect(button, nullptr, TRUE);
}

// What a completed click does to an automatic button before the parent hears of it.
void AutoClick(HWND button)
{
    const DWORD kind = Kind(button);
    ButtonState* state = StateOf<ButtonState>(button);
    if (kind == BS_AUTOCHECKBOX) SendMessageW(button, BM_SETCHECK, state->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
    if (kind == BS_AUTO3STATE) SendMessageW(button, BM_SETCHECK, (state->check + 1) % 3, 0);
    if (kind != BS_AUTORADIOBUTTON) return;
    SendMessageW(button, BM_SETCHECK, BST_CHECKED, 0);
    for (HWND other : GroupOf(button))
        if (other != button && Kind(other) == BS_AUTORADIOBUTTON) SendMessageW(other, BM_SETCHECK, BST_UNCHECKED, 0);
}

void Release(HWND button, bool click)
{
    ButtonState* state = StateOf<ButtonState>(button);
    if (!state || !state->pushed) return;
    state->pushed = false;
    MarkChanged();
    InvalidateRect(button, nullptr, TRUE);
    if (!click) return;
    AutoClick(button);
    NotifyParent(button, BN_CLICKED);
}

void Press(HWND button)
{
    ButtonState* state = StateOf<ButtonState>(button);
    if (!state || state->pushed) return;
    state->pushed = true;
    MarkChanged();
    InvalidateRect(button, nullptr, TRUE);
}

void FocusChanged(HWND button, WORD code)
{
    if (code == BN_KILLFOCUS) Release(button, false);
    InvalidateRect(button, nullptr, TRUE);
    WindowRecord* record = Live(button);
    if (record && (record->style & BS_NOTIFY)) NotifyParent(button, code);
}

}  // namespace

LRESULT ButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRecord* record = Live(button);
    if (!record) return 0;
    ButtonState* state = StateOf<ButtonState>(button);
    const DWORD kind = record->style & BS_TYPEMASK;
    switch (message) {
    case WM_NCCREATE:
        record->control = std::make_unique<ButtonState>();
        return DefWindowProcW(button, message, wParam, lParam);
    case WM_GETDLGCODE: return DialogCode(kind);
    case BM_GETCHECK: return state ? static_cast<LRESULT>(state->check) : 0;
    case BM_SETCHECK: SetCheck(button, wParam); return 0;
    case BM_GETSTATE:
        return state ? static_cast<LRESULT>(state->check) | (state->pushed ? BST_PUSHED : 0) | (GetFocus() == button ? BST_FOCUS : 0) : 0;
    case BM_SETSTATE:
        if (wParam) Press(button); else Release(button, false);
        return 0;
    case BM_SETSTYLE:
        record->style = (record->style & ~0xFFFFu) | static_cast<DWORD>(wParam & 0xFFFF);
        MarkChanged();
        if (lParam) InvalidateRect(button, nullptr, TRUE);
        return 0;
    case BM_CLICK:
        SendMessageW(button, WM_LBUTTONDOWN, 0, 0);
        SendMessageW(button, WM_LBUTTONUP, 0, 0);
        return 0;
    case BM_GETIMAGE: return state ? reinterpret_cast<LRESULT>(state->image) : 0;
    case BM_SETIMAGE: {
        if (!state) return 0;
        HANDLE old = state->image;
        state->image = reinterpret_cast<HANDLE>(lParam);
        MarkChanged();
        InvalidateRect(button, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case WM_LBUTTONDOWN:
        if (kind == BS_GROUPBOX) return 0;
        SetFocus(button);
        Press(button);
        return 0;
    case WM_LBUTTONUP: Release(button, true); return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && kind != BS_GROUPBOX) Press(button);
        return DefWindowProcW(button, message, wParam, lParam);
    case WM_KEYUP:
        if (wParam == VK_SPACE) Release(button, true);
        return 0;
    case WM_SETFOCUS: FocusChanged(button, BN_SETFOCUS); return 0;
    case WM_KILLFOCUS: FocusChanged(button, BN_KILLFOCUS); return 0;
    case WM_ENABLE: InvalidateRect(button, nullptr, TRUE); return 0;
    default: return DefWindowProcW(button, message, wParam, lParam);
    }
}

}  // namespace platform::ui
