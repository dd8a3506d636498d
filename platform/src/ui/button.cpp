// The button class: push and default buttons, check boxes (two and three states), radio
// buttons with their group, and group boxes.
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/snapshot.h"
#include "ui/builtin.h"
#include "ui/controlpaint.h"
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

// The button's kind (BS_TYPEMASK); a window that went counts as a push button.
DWORD Kind(HWND button)
{
    WindowRecord* record = Live(button);
    return record ? (record->style & BS_TYPEMASK) : BS_PUSHBUTTON;
}

// Whether the kind is a radio button.
bool IsRadio(DWORD kind) { return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON; }
// Whether the kind is a push button.
bool IsPush(DWORD kind) { return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON; }

// What the button tells dialog navigation it is (WM_GETDLGCODE).
LRESULT DialogCode(DWORD kind)
{
    if (kind == BS_GROUPBOX) return DLGC_STATIC;
    if (kind == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    if (kind == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    if (IsRadio(kind)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
    return DLGC_BUTTON;
}

// Sets the check state; push buttons and group boxes have none, and a two-state box takes
// indeterminate as checked.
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

// Lets the button up; click: the release completes a click, which the button reports.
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

// Shows the button pressed down.
void Press(HWND button)
{
    ButtonState* state = StateOf<ButtonState>(button);
    if (!state || state->pushed) return;
    state->pushed = true;
    MarkChanged();
    InvalidateRect(button, nullptr, TRUE);
}

// Focus moved: a lost focus lets the button up; BS_NOTIFY buttons tell the parent.
void FocusChanged(HWND button, WORD code)
{
    if (code == BN_KILLFOCUS) Release(button, false);
    InvalidateRect(button, nullptr, TRUE);
    WindowRecord* record = Live(button);
    if (record && (record->style & BS_NOTIFY)) NotifyParent(button, code);
}

constexpr LONG kBoxSize = 12;  // pixels of a check box's or radio button's square

// Asks the parent to draw an owner-drawn button (WM_DRAWITEM).
void DrawOwnerButton(HWND button, HDC dc, const RECT& rect)
{
    WindowRecord* record = Live(button);
    ButtonState* state = StateOf<ButtonState>(button);
    UINT itemState = (state && state->pushed ? ODS_SELECTED : 0) | (GetFocus() == button ? ODS_FOCUS : 0) |
                     (IsWindowEnabled(button) ? 0 : ODS_DISABLED);
    DRAWITEMSTRUCT draw{ODT_BUTTON, record->id, 0, ODA_DRAWENTIRE, itemState, button, dc, rect, 0};
    if (record->parent) SendMessageW(record->parent, WM_DRAWITEM, record->id, reinterpret_cast<LPARAM>(&draw));
}

// Paints the button by its kind.
void PaintButton(HWND button)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(button, &paint);
    if (!dc) return;
    WindowRecord* record = Live(button);
    ButtonState* state = StateOf<ButtonState>(button);
    const DWORD kind = record->style & BS_TYPEMASK;
    const RECT rect = paint.rcPaint;
    const bool enabled = IsWindowEnabled(button) != FALSE;
    const std::u16string text = record->text;
    if (kind == BS_OWNERDRAW) {
        DrawOwnerButton(button, dc, rect);
    } else if (IsPush(kind)) {
        FillRect(dc, &rect, GetSysColorBrush(state && state->pushed ? COLOR_3DSHADOW : COLOR_3DFACE));
        FrameRect(dc, &rect, GetSysColorBrush(COLOR_WINDOWFRAME));
        if (kind == BS_DEFPUSHBUTTON) {
            const RECT inner{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
            FrameRect(dc, &inner, GetSysColorBrush(COLOR_WINDOWFRAME));
        }
        DrawLabel(dc, rect, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE, enabled);
    } else if (kind == BS_GROUPBOX) {
        const RECT frame{rect.left, rect.top + 6, rect.right, rect.bottom};
        FrameRect(dc, &frame, GetSysColorBrush(COLOR_3DSHADOW));
        SIZE extent{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        const RECT label{rect.left + 8, rect.top, rect.left + 12 + extent.cx, rect.top + extent.cy};
        FillRect(dc, &label, GetSysColorBrush(COLOR_3DFACE));
        DrawLabel(dc, RECT{label.left + 2, label.top, label.right, label.bottom}, text, DT_LEFT | DT_SINGLELINE, enabled);
    } else {
        const LONG middle = (rect.top + rect.bottom) / 2;
        const RECT box{rect.left, middle - kBoxSize / 2, rect.left + kBoxSize, middle + kBoxSize / 2};
        FillRect(dc, &box, GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_3DFACE));
        FrameRect(dc, &box, GetSysColorBrush(COLOR_WINDOWFRAME));
        if (state && state->check != BST_UNCHECKED) {
            const RECT mark{box.left + 3, box.top + 3, box.right - 3, box.bottom - 3};
            FillRect(dc, &mark, GetSysColorBrush(state->check == BST_CHECKED ? COLOR_WINDOWTEXT : COLOR_3DSHADOW));
        }
        DrawLabel(dc, RECT{box.right + 4, rect.top, rect.right, rect.bottom}, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE, enabled);
    }
    EndPaint(button, &paint);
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
    case WM_PAINT: PaintButton(button); return 0;
    case WM_ERASEBKGND:
        // A group box is drawn over what lies inside it, so it leaves its background alone.
        if (kind == BS_GROUPBOX) return 1;
        return DefWindowProcW(button, message, wParam, lParam);
    default: return DefWindowProcW(button, message, wParam, lParam);
    }
}

}  // namespace platform::ui
