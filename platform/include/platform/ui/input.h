// User actions, turned into the messages Windows sends for them, in Windows' order (the order
// each action follows is written down in docs/window-messages.md). Usable from any thread: the
// action goes through the UI thread's queue, and the call returns once the UI thread has handled
// it and waits for input again (in whichever loop, so an action that opens a modal dialog
// returns while the dialog runs).
#pragma once

#include <string>

#include "platform/ui/commctrl.h"

namespace platform::ui {

enum class ActionKind {
    Click,            // left button down and up at the window's centre
    ChooseItem,       // an item of a combo box (opening its list first), list box, tab control or popup menu
    TypeText,         // characters typed into the window, which gets the focus first
    PressKey,         // a key (with Shift when asked) to the window with the focus
    OpenContextMenu,  // right button down and up on the window
    Spin,             // one press of an up-down arrow
    DragSlider,       // a trackbar's thumb dragged to a position
    SetTime,          // a new value entered into a date-time picker
    ClickAt,          // left button down and up at a point of the window's client area
    DragAt,           // left button down at a point, moved with the button held to another, up there
};

struct UserAction {
    ActionKind kind;
    HWND target = nullptr;  // for PressKey: null sends to the focus, or the active window
    int index = 0;          // ChooseItem: the item; DragSlider: the position
    std::u16string text;    // TypeText
    WORD key = 0;           // PressKey: VK_*
    bool shift = false;     // PressKey; ClickAt, DragAt: Shift held
    bool up = true;         // Spin
    SYSTEMTIME time{};      // SetTime
    POINT point{};          // ClickAt, DragAt: client coordinates
    POINT to{};             // DragAt: where the button comes up (client coordinates, may lie outside)
};

enum class ActionResult {
    Done,
    NoWindow,     // no such window, or no UI thread
    Disabled,     // the window or one of its ancestors is disabled, e.g. behind a modal dialog
    Hidden,       // the window is not visible
    NoItem,       // ChooseItem: no such item
    WrongTarget,  // the action does not apply to this kind of window
    Outside,      // ClickAt, DragAt: the (starting) point lies outside the window
};

ActionResult Perform(const UserAction& action);
const char* ActionResultText(ActionResult result);

}  // namespace platform::ui
