// The trackbar: a slider over a range, moved by dragging its thumb or by keys.
#include <algorithm>

#include "platform/ui/commctrl.h"
#include "platform/ui/dialog.h"
#include "platform/ui/snapshot.h"
#include "ui/builtin.h"
#include "ui/windowrecord.h"

namespace platform::ui {
namespace {

constexpr LONG kThumbMargin = 8;  // pixels between each end of the control and the channel's ends

struct TrackbarState : ControlState {
    LONG min = 0;
    LONG max = 100;
    LONG pos = 0;
    LONG line = 1;
    LONG page = 20;
    bool tracking = false;
    void Describe(WindowNode& node) const override
    {
        node.position = pos;
        node.rangeMin = min;
        node.rangeMax = max;
    }
};

// Whether the thumb runs top to bottom.
bool Vertical(HWND trackbar) { return (Live(trackbar)->style & TBS_VERT) != 0; }

// The length the thumb travels, in pixels; at least 1.
LONG Channel(HWND trackbar)
{
    RECT rect;
    GetClientRect(trackbar, &rect);
    return std::max<LONG>((Vertical(trackbar) ? rect.bottom : rect.right) - 2 * kThumbMargin, 1);
}

// The position under a point of the channel, to the nearest whole step.
LONG PositionAt(HWND trackbar, const TrackbarState& state, LPARAM point)
{
    const LONG along = (Vertical(trackbar) ? GET_Y_LPARAM(point) : GET_X_LPARAM(point)) - kThumbMargin;
    const long long span = static_cast<long long>(state.max) - state.min;
    const long long channel = Channel(trackbar);
    const long long value = state.min + (std::clamp<long long>(along, 0, channel) * span * 2 + channel) / (channel * 2);
    return static_cast<LONG>(std::clamp<long long>(value, state.min, state.max));
}

// Tells the parent of a move by its scroll code; the position rides along for thumb codes only.
void Scroll(HWND trackbar, WORD code, LONG pos)
{
    const UINT message = Vertical(trackbar) ? WM_VSCROLL : WM_HSCROLL;
    const WORD shown = (code == TB_THUMBPOSITION || code == TB_THUMBTRACK) ? static_cast<WORD>(pos) : 0;
    if (HWND parent = GetParent(trackbar))
        SendMessageW(parent, message, MAKEWPARAM(code, shown), reinterpret_cast<LPARAM>(trackbar));
}

// Moves the thumb to pos, kept in range; false when it was there already.
bool Move(HWND trackbar, TrackbarState& state, long long pos)
{
    const LONG next = static_cast<LONG>(std::clamp<long long>(pos, state.min, state.max));
    if (next == state.pos) return false;
    state.pos = next;
    MarkChanged();
    InvalidateRect(trackbar, nullptr, TRUE);
    return true;
}

// Whether the key is one the trackbar moves by.
bool IsTrackKey(WPARAM key)
{
    return key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT ||
           key == VK_HOME || key == VK_END;
}

// Moves by a key: a line for the arrows, a page for Page Up and Down, to the ends for Home and End.
void Key(HWND trackbar, TrackbarState& state, WPARAM key)
{
    WORD code;
    long long pos = state.pos;
    switch (key) {
    case VK_LEFT: case VK_UP: code = TB_LINEUP; pos -= state.line; break;
    case VK_RIGHT: case VK_DOWN: code = TB_LINEDOWN; pos += state.line; break;
    case VK_PRIOR: code = TB_PAGEUP; pos -= state.page; break;
    case VK_NEXT: code = TB_PAGEDOWN; pos += state.page; break;
    case VK_HOME: code = TB_TOP; pos = state.min; break;
    case VK_END: code = TB_BOTTOM; pos = state.max; break;
    default: return;
    }
    Move(trackbar, state, pos);
    Scroll(trackbar, code, state.pos);
}

// The messages of the range, the position and the step sizes.
LRESULT RangeMessage(HWND trackbar, TrackbarState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case TBM_GETPOS: return state.pos;
    case TBM_SETPOS: Move(trackbar, state, static_cast<LONG>(lParam)); return 0;
    case TBM_GETRANGEMIN: return state.min;
    case TBM_GETRANGEMAX: return state.max;
    case TBM_SETRANGE:
        state.min = static_cast<SHORT>(LOWORD(static_cast<DWORD>(lParam)));
        state.max = static_cast<SHORT>(HIWORD(static_cast<DWORD>(lParam)));
        break;
    case TBM_SETRANGEMIN: state.min = static_cast<LONG>(lParam); break;
    case TBM_SETRANGEMAX: state.max = static_cast<LONG>(lParam); break;
    case TBM_SETTICFREQ: return 0;
    case TBM_SETPAGESIZE: { const LONG old = state.page; state.page = static_cast<LONG>(lParam); return old; }
    case TBM_GETPAGESIZE: return state.page;
    case TBM_SETLINESIZE: { const LONG old = state.line; state.line = static_cast<LONG>(lParam); return old; }
    case TBM_GETLINESIZE: return state.line;
    default: return DefWindowProcW(trackbar, message, wParam, lParam);
    }
    // A new range keeps the position inside it.
    state.pos = std::clamp(state.pos, state.min, std::max(state.min, state.max));
    MarkChanged();
    InvalidateRect(trackbar, nullptr, TRUE);
    return 0;
}

}  // namespace

LRESULT TrackbarProc(HWND trackbar, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRecord* record = Live(trackbar);
    if (!record) return 0;
    TrackbarState* state = StateOf<TrackbarState>(trackbar);
    switch (message) {
    case WM_NCCREATE:
        record->control = std::make_unique<TrackbarState>();
        return TRUE;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
        SetFocus(trackbar);
        if ((state = StateOf<TrackbarState>(trackbar))) state->tracking = true;
        return 0;
    case WM_MOUSEMOVE:
        if (!state || !state->tracking) return 0;
        if (Move(trackbar, *state, PositionAt(trackbar, *state, lParam))) Scroll(trackbar, TB_THUMBTRACK, state->pos);
        return 0;
    case WM_LBUTTONUP:
        if (!state || !state->tracking) return 0;
        state->tracking = false;
        Move(trackbar, *state, PositionAt(trackbar, *state, lParam));
        Scroll(trackbar, TB_THUMBPOSITION, state->pos);
        Scroll(trackbar, TB_ENDTRACK, state->pos);
        return 0;
    case WM_KEYDOWN:
        if (state) Key(trackbar, *state, wParam);
        return DefWindowProcW(trackbar, message, wParam, lParam);
    case WM_KEYUP:
        if (IsTrackKey(wParam)) Scroll(trackbar, TB_ENDTRACK, 0);
        return 0;
    default: return state ? RangeMessage(trackbar, *state, message, wParam, lParam) : DefWindowProcW(trackbar, message, wParam, lParam);
    }
}

// Where a position lies along the channel, for the input API's drags.
LONG TrackbarOffsetOf(HWND trackbar, LONG pos)
{
    TrackbarState* state = StateOf<TrackbarState>(trackbar);
    if (!state) return 0;
    const long long span = std::max<long long>(static_cast<long long>(state->max) - state->min, 1);
    return kThumbMargin + static_cast<LONG>((static_cast<long long>(std::clamp(pos, state->min, state->max)) - state->min) * Channel(trackbar) / span);
}

}  // namespace platform::ui
