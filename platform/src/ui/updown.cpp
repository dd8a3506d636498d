// The up-down control: a position within a 32-bit range, shown in its buddy window.
#include <algorithm>
#include <string>

#include "platform/ui/commctrl.h"
#include "platform/ui/dialog.h"
#include "platform/ui/snapshot.h"
#include "ui/builtin.h"
#include "ui/windowrecord.h"

namespace platform::ui {
namespace {

struct UpDownState : ControlState {
    int low = 100;  // the documented default range runs from 100 down to 0
    int high = 0;
    int pos = 0;
    HWND buddy = nullptr;
    void Describe(WindowNode& node) const override
    {
        node.position = pos;
        node.rangeMin = low;
        node.rangeMax = high;
    }
};

// The value kept inside the range, whichever way round the range was given.
int Clamp(const UpDownState& state, long long value)
{
    return static_cast<int>(std::clamp<long long>(value, std::min(state.low, state.high), std::max(state.low, state.high)));
}

// The scroll message the control sends: WM_HSCROLL for a horizontal one.
UINT ScrollMessage(HWND upDown) { return (Live(upDown)->style & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL; }

// Writes the position into the buddy window when UDS_SETBUDDYINT asks for it.
void ShowInBuddy(HWND upDown, const UpDownState& state)
{
    if (!(Live(upDown)->style & UDS_SETBUDDYINT) || !IsWindow(state.buddy)) return;
    const std::string digits = std::to_string(state.pos);
    SetWindowTextW(state.buddy, std::u16string(digits.begin(), digits.end()).c_str());
}

// A number typed into the buddy counts as the position; text that is not one is left alone.
void ReadBuddy(HWND upDown, UpDownState& state)
{
    if (!(Live(upDown)->style & UDS_SETBUDDYINT) || !IsWindow(state.buddy)) return;
    HWND parent = GetParent(state.buddy);
    BOOL ok = FALSE;
    const int value = static_cast<int>(GetDlgItemInt(parent, GetDlgCtrlID(state.buddy), &ok, TRUE));
    if (ok) state.pos = Clamp(state, value);
}

// One press of an arrow: the parent may refuse the step through UDN_DELTAPOS.
void Spin(HWND upDown, bool up)
{
    UpDownState* state = StateOf<UpDownState>(upDown);
    if (!state) return;
    SetFocus(state->buddy && IsWindow(state->buddy) ? state->buddy : upDown);
    ReadBuddy(upDown, *state);
    const int delta = (state->low <= state->high) == up ? 1 : -1;
    NMUPDOWN change{{}, state->pos, delta};
    if (SendNotify(upDown, UDN_DELTAPOS, &change.hdr)) return;
    if (!(state = StateOf<UpDownState>(upDown))) return;
    long long next = static_cast<long long>(state->pos) + change.iDelta;
    const int lo = std::min(state->low, state->high), hi = std::max(state->low, state->high);
    if ((Live(upDown)->style & UDS_WRAP) && (next < lo || next > hi)) next = next < lo ? hi : lo;
    state->pos = Clamp(*state, next);
    MarkChanged();
    ShowInBuddy(upDown, *state);
    if (HWND parent = GetParent(upDown))
        SendMessageW(parent, ScrollMessage(upDown), MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(state->pos)), reinterpret_cast<LPARAM>(upDown));
}

// Tells the parent the spin is over (SB_ENDSCROLL).
void EndSpin(HWND upDown)
{
    if (HWND parent = GetParent(upDown))
        SendMessageW(parent, ScrollMessage(upDown), MAKEWPARAM(SB_ENDSCROLL, 0), reinterpret_cast<LPARAM>(upDown));
}

// Whether a click lands on the half that counts up: the upper, or the right of a horizontal control.
bool UpperHalf(HWND upDown, LPARAM point)
{
    RECT rect;
    GetClientRect(upDown, &rect);
    if (Live(upDown)->style & UDS_HORZ) return GET_X_LPARAM(point) >= rect.right / 2;
    return GET_Y_LPARAM(point) < rect.bottom / 2;
}

// Moves to the value, kept in range, and shows it in the buddy; the old position.
LRESULT SetPos(HWND upDown, UpDownState& state, long long value)
{
    const int old = state.pos;
    state.pos = Clamp(state, value);
    MarkChanged();
    ShowInBuddy(upDown, state);
    return old;
}

// The messages of the range and the position.
LRESULT RangeMessage(HWND upDown, UpDownState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case UDM_SETRANGE32:
        state.low = static_cast<int>(wParam);
        state.high = static_cast<int>(lParam);
        state.pos = Clamp(state, state.pos);
        MarkChanged();
        return 0;
    case UDM_SETRANGE:
        state.high = static_cast<SHORT>(LOWORD(static_cast<DWORD>(lParam)));
        state.low = static_cast<SHORT>(HIWORD(static_cast<DWORD>(lParam)));
        state.pos = Clamp(state, state.pos);
        MarkChanged();
        return 0;
    case UDM_GETRANGE32:
        if (wParam) *reinterpret_cast<int*>(wParam) = state.low;
        if (lParam) *reinterpret_cast<int*>(lParam) = state.high;
        return 0;
    case UDM_GETRANGE:
        return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(state.high), static_cast<WORD>(state.low)));
    case UDM_SETPOS32: return SetPos(upDown, state, static_cast<int>(lParam));
    case UDM_SETPOS: return SetPos(upDown, state, static_cast<SHORT>(LOWORD(static_cast<DWORD>(lParam))));
    case UDM_GETPOS32:
        ReadBuddy(upDown, state);
        if (lParam) *reinterpret_cast<BOOL*>(lParam) = FALSE;
        return state.pos;
    case UDM_GETPOS: ReadBuddy(upDown, state); return static_cast<WORD>(state.pos);
    case UDM_SETBUDDY: {
        HWND old = state.buddy;
        state.buddy = reinterpret_cast<HWND>(wParam);
        return reinterpret_cast<LRESULT>(old);
    }
    case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(state.buddy);
    default: return DefWindowProcW(upDown, message, wParam, lParam);
    }
}

}  // namespace

LRESULT UpDownProc(HWND upDown, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRecord* record = Live(upDown);
    if (!record) return 0;
    UpDownState* state = StateOf<UpDownState>(upDown);
    switch (message) {
    case WM_NCCREATE:
        record->control = std::make_unique<UpDownState>();
        return TRUE;
    case WM_CREATE:
        // The window created just before becomes the buddy.
        if (record->style & UDS_AUTOBUDDY) StateOf<UpDownState>(upDown)->buddy = GetWindow(upDown, GW_HWNDPREV);
        return 0;
    case WM_LBUTTONDOWN: Spin(upDown, UpperHalf(upDown, lParam)); return 0;
    case WM_LBUTTONUP: EndSpin(upDown); return 0;
    default: return state ? RangeMessage(upDown, *state, message, wParam, lParam) : DefWindowProcW(upDown, message, wParam, lParam);
    }
}

}  // namespace platform::ui
