// User actions become posted messages in Windows' order, followed by a marker; the caller waits
// until the UI thread reaches the marker.
#include "platform/ui/input.h"

#include <algorithm>
#include <future>
#include <memory>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "ui/builtin.h"
#include "ui/message.h"
#include "ui/windowrecord.h"

namespace platform::ui {
namespace {

// A key press's lParam: repeat count 1. A release adds the previous-state and transition bits.
constexpr LPARAM kKeyDownBits = 1;
constexpr LPARAM kKeyUpBits = static_cast<LPARAM>(0xC0000001u);

struct Step {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Whether the window is of the named class.
bool IsClass(HWND window, const char16_t* name) { return Live(window)->windowClass->name == name; }

// The centre of the window's client area, where a plain click lands.
LPARAM Centre(HWND window)
{
    RECT rect;
    GetClientRect(window, &rect);
    return MAKELPARAM(static_cast<WORD>(rect.right / 2), static_cast<WORD>(rect.bottom / 2));
}

// The right end of the client area: a click there puts an edit's caret after its text.
LPARAM RightEnd(HWND window)
{
    RECT rect;
    GetClientRect(window, &rect);
    return MAKELPARAM(static_cast<WORD>(std::max<LONG>(rect.right - 1, 0)), static_cast<WORD>(rect.bottom / 2));
}

// A mouse click (button down and up) at the point.
void AddClick(std::vector<Step>& steps, HWND window, LPARAM point)
{
    steps.push_back({window, WM_LBUTTONDOWN, 0, point});
    steps.push_back({window, WM_LBUTTONUP, 0, point});
}

// The newest visible, enabled top-level window: the one a person is looking at.
HWND ActiveWindow()
{
    const std::vector<HWND>& windows = TopLevelWindows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (IsWindowVisible(*it) && IsWindowEnabled(*it)) return *it;
    return nullptr;
}

// Whether a user could reach the window: it exists, is shown and neither it nor a parent is disabled.
ActionResult Reachable(HWND window)
{
    if (!Live(window)) return ActionResult::NoWindow;
    if (!IsWindowVisible(window)) return ActionResult::Hidden;
    for (WindowRecord* r = Live(window); r; r = r->parent ? Live(r->parent) : nullptr)
        if (r->style & WS_DISABLED) return ActionResult::Disabled;
    return ActionResult::Done;
}

// The virtual key that types a character on a plain keyboard; 0 when there is none.
WORD KeyOf(WCHAR ch)
{
    if (ch >= u'a' && ch <= u'z') return static_cast<WORD>(ch - 32);
    if ((ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9') || ch == u' ') return ch;
    return 0;
}

// A key press as the keyboard delivers it: down, the character it types, up; Shift around it when asked.
void AddKey(std::vector<Step>& steps, HWND window, WORD key, WCHAR ch, bool shift)
{
    if (shift) steps.push_back({window, WM_KEYDOWN, VK_SHIFT, kKeyDownBits});
    steps.push_back({window, WM_KEYDOWN, key, kKeyDownBits});
    if (ch) steps.push_back({window, WM_CHAR, ch, kKeyDownBits});
    steps.push_back({window, WM_KEYUP, key, kKeyUpBits});
    if (shift) steps.push_back({window, WM_KEYUP, VK_SHIFT, kKeyUpBits});
}

// The character a key types, for the keys whose character a control may want.
WCHAR CharOfKey(WORD key)
{
    if (key == VK_BACK || key == VK_SPACE) return static_cast<WCHAR>(key);
    return 0;
}

// The clicks and keys that choose an item of a combo box, list box, tab control or pop-up menu.
ActionResult ChooseSteps(const UserAction& action, std::vector<Step>& steps)
{
    HWND window = action.target;
    const auto index = static_cast<WPARAM>(action.index);
    if (IsClass(window, WC_COMBOBOX)) {
        if (action.index < 0 || action.index >= SendMessageW(window, CB_GETCOUNT, 0, 0)) return ActionResult::NoItem;
        // The click that opens the list lands on the arrow at the right end.
        RECT rect;
        GetClientRect(window, &rect);
        const LPARAM arrow = MAKELPARAM(static_cast<WORD>(std::max<LONG>(rect.right - 2, 0)), static_cast<WORD>(rect.bottom / 2));
        if (!SendMessageW(window, CB_GETDROPPEDSTATE, 0, 0)) AddClick(steps, window, arrow);
        steps.push_back({window, UIM_CHOOSEITEM, index, 0});
        return ActionResult::Done;
    }
    if (IsClass(window, WC_LISTBOX)) {
        if (action.index < 0 || action.index >= SendMessageW(window, LB_GETCOUNT, 0, 0)) return ActionResult::NoItem;
        const auto height = static_cast<LONG>(SendMessageW(window, LB_GETITEMHEIGHT, 0, 0));
        const auto top = static_cast<LONG>(SendMessageW(window, LB_GETTOPINDEX, 0, 0));
        AddClick(steps, window, MAKELPARAM(2, static_cast<WORD>((action.index - top) * height + height / 2)));
        return ActionResult::Done;
    }
    if (IsClass(window, WC_TABCONTROLW)) {
        if (action.index < 0 || action.index >= SendMessageW(window, TCM_GETITEMCOUNT, 0, 0)) return ActionResult::NoItem;
        steps.push_back({window, WM_LBUTTONDOWN, 0, Centre(window)});
        steps.push_back({window, UIM_CHOOSEITEM, index, 0});
        steps.push_back({window, WM_LBUTTONUP, 0, Centre(window)});
        return ActionResult::Done;
    }
    if (IsClass(window, WC_POPUPMENU)) {
        if (!SendMessageW(window, UIM_HASITEM, index, 0)) return ActionResult::NoItem;
        steps.push_back({window, UIM_CHOOSEITEM, index, 0});
        return ActionResult::Done;
    }
    return ActionResult::WrongTarget;
}

// The clicks that move a slider to a position: on the channel where that position lies.
ActionResult SliderSteps(const UserAction& action, std::vector<Step>& steps)
{
    HWND window = action.target;
    const bool vertical = (Live(window)->style & TBS_VERT) != 0;
    RECT rect;
    GetClientRect(window, &rect);
    auto at = [&](LONG offset) {
        return vertical ? MAKELPARAM(static_cast<WORD>(rect.right / 2), static_cast<WORD>(offset))
                        : MAKELPARAM(static_cast<WORD>(offset), static_cast<WORD>(rect.bottom / 2));
    };
    const LONG from = TrackbarOffsetOf(window, static_cast<LONG>(SendMessageW(window, TBM_GETPOS, 0, 0)));
    const LONG to = TrackbarOffsetOf(window, action.index);
    steps.push_back({window, WM_LBUTTONDOWN, 0, at(from)});
    steps.push_back({window, WM_MOUSEMOVE, 0, at(to)});
    steps.push_back({window, WM_LBUTTONUP, 0, at(to)});
    return ActionResult::Done;
}

LPARAM PointParam(POINT at) { return MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y)); }

bool OnClientArea(HWND window, POINT at)
{
    RECT rect;
    GetClientRect(window, &rect);
    return at.x >= 0 && at.y >= 0 && at.x < rect.right && at.y < rect.bottom;
}

// A click at a point the person chose, which must lie on the window.
ActionResult ClickAtSteps(const UserAction& action, std::vector<Step>& steps)
{
    const POINT at = action.point;
    if (!OnClientArea(action.target, at)) return ActionResult::Outside;
    const WPARAM keys = action.shift ? MK_SHIFT : 0;
    steps.push_back({action.target, WM_LBUTTONDOWN, MK_LBUTTON | keys, PointParam(at)});
    steps.push_back({action.target, WM_LBUTTONUP, keys, PointParam(at)});
    return ActionResult::Done;
}

// A drag with the left button that starts on the window; the window has the mouse until the
// button comes up, so the end may lie outside it (as when a person drags past a field's end).
ActionResult DragAtSteps(const UserAction& action, std::vector<Step>& steps)
{
    const POINT from = action.point;
    if (!OnClientArea(action.target, from)) return ActionResult::Outside;
    const WPARAM keys = action.shift ? MK_SHIFT : 0;
    steps.push_back({action.target, WM_LBUTTONDOWN, MK_LBUTTON | keys, PointParam(from)});
    steps.push_back({action.target, WM_MOUSEMOVE, MK_LBUTTON | keys, PointParam(action.to)});
    steps.push_back({action.target, WM_LBUTTONUP, keys, PointParam(action.to)});
    return ActionResult::Done;
}

// The messages of one action, checked against the window as it is now.
ActionResult Plan(const UserAction& action, std::vector<Step>& steps)
{
    HWND window = action.target;
    if (action.kind == ActionKind::PressKey) {
        HWND focus = window ? window : GetFocus();
        if (!focus) focus = ActiveWindow();
        if (!focus) return ActionResult::NoWindow;
        const ActionResult reachable = Reachable(focus);
        if (reachable != ActionResult::Done) return reachable;
        AddKey(steps, focus, action.key, CharOfKey(action.key), action.shift);
        return ActionResult::Done;
    }
    const ActionResult reachable = Reachable(window);
    if (reachable != ActionResult::Done) return reachable;
    switch (action.kind) {
    case ActionKind::Click: AddClick(steps, window, Centre(window)); return ActionResult::Done;
    case ActionKind::ClickAt: return ClickAtSteps(action, steps);
    case ActionKind::DragAt: return DragAtSteps(action, steps);
    case ActionKind::ChooseItem: return ChooseSteps(action, steps);
    case ActionKind::TypeText:
        if (GetFocus() != window) AddClick(steps, window, IsClass(window, WC_EDIT) ? RightEnd(window) : Centre(window));
        for (WCHAR ch : action.text) AddKey(steps, window, KeyOf(ch), ch, false);
        return ActionResult::Done;
    case ActionKind::OpenContextMenu:
        steps.push_back({window, WM_RBUTTONDOWN, 0, Centre(window)});
        steps.push_back({window, WM_RBUTTONUP, 0, Centre(window)});
        return ActionResult::Done;
    case ActionKind::Spin: {
        if (!IsClass(window, UPDOWN_CLASSW)) return ActionResult::WrongTarget;
        RECT rect;
        GetClientRect(window, &rect);
        const bool horizontal = (Live(window)->style & UDS_HORZ) != 0;
        const LONG x = horizontal ? (action.up ? rect.right * 3 / 4 : rect.right / 4) : rect.right / 2;
        const LONG y = horizontal ? rect.bottom / 2 : (action.up ? rect.bottom / 4 : rect.bottom * 3 / 4);
        AddClick(steps, window, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
        return ActionResult::Done;
    }
    case ActionKind::DragSlider:
        if (!IsClass(window, TRACKBAR_CLASSW)) return ActionResult::WrongTarget;
        return SliderSteps(action, steps);
    case ActionKind::SetTime:
        if (!IsClass(window, DATETIMEPICK_CLASSW)) return ActionResult::WrongTarget;
        AddClick(steps, window, Centre(window));
        return ActionResult::Done;
    default: return ActionResult::WrongTarget;
    }
}

// What an application's own loop does with a message for a modeless dialog.
void DispatchAsLoopWould(MSG& msg)
{
    HWND top = msg.hwnd;
    while (Live(top) && Live(top)->parent) top = Live(top)->parent;
    if (Live(top) && Live(top)->dialog && IsDialogMessageW(top, &msg)) return;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

}  // namespace

ActionResult Perform(const UserAction& action)
{
    auto done = std::make_shared<std::promise<void>>();
    ActionResult result = ActionResult::NoWindow;
    const bool ran = RunOnUiThread([&] {
        std::vector<Step> steps;
        result = Plan(action, steps);
        if (result != ActionResult::Done) return;
        for (const Step& step : steps) PostMessageW(step.window, step.message, step.wParam, step.lParam);
        if (action.kind == ActionKind::SetTime) {
            const SYSTEMTIME time = action.time;
            HWND window = action.target;
            PostTask([window, time] { SendMessageW(window, UIM_SETTIME, 0, reinterpret_cast<LPARAM>(&time)); });
        }
        PostMarker([done] { done->set_value(); });
    });
    if (!ran || result != ActionResult::Done) return ran ? result : ActionResult::NoWindow;
    std::future<void> reached = done->get_future();
    if (!IsUiThread()) {
        reached.wait();
        return result;
    }
    // On the UI thread itself, the caller is the loop: pump until the marker has run.
    while (reached.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        MSG msg;
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) continue;
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        DispatchAsLoopWould(msg);
    }
    return result;
}

const char* ActionResultText(ActionResult result)
{
    switch (result) {
    case ActionResult::Done: return "done";
    case ActionResult::NoWindow: return "no such window";
    case ActionResult::Disabled: return "the window is disabled";
    case ActionResult::Hidden: return "the window is hidden";
    case ActionResult::NoItem: return "no such item";
    case ActionResult::WrongTarget: return "the action does not apply to this window";
    case ActionResult::Outside: return "the point lies outside the window";
    }
    return "unknown";
}

}  // namespace platform::ui
