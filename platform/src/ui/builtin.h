// The window classes this window system provides, and the procedures behind them.
#pragma once

#include <span>
#include <vector>

#include "platform/ui/commctrl.h"

namespace platform::ui {

struct WindowClass;

// Private messages of this window system, in the range Windows leaves to registered messages:
// the input API picks an item of an open combo list or popup menu with it (wParam: the index).
constexpr UINT UIM_CHOOSEITEM = 0xC100;
// The input API enters a new value into a date-time picker (lParam: the SYSTEMTIME).
constexpr UINT UIM_SETTIME = 0xC101;
// Asks a popup menu window whether it has an item at an index (wParam).
constexpr UINT UIM_HASITEM = 0xC102;

// The class of the window that shows an open popup menu.
constexpr const char16_t* WC_POPUPMENU = u"#32768";

struct BuiltInClass {
    const char16_t* name;
    WNDPROC proc;
};

std::span<const BuiltInClass> BuiltInClasses();
const WindowClass* FindWindowClass(LPCWSTR name);
bool ClassHasWindows(const WindowClass* windowClass);

LRESULT DialogWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ComboBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ListBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT UpDownProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT TrackbarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DateTimeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT TabControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT PopupMenuProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace platform::ui

namespace platform::ui {

// The controls of a control's group: from the sibling that starts it (WS_GROUP) to the next
// one that starts another.
std::vector<HWND> GroupOf(HWND control);
// Fills the header of a notification and sends it to the control's parent with WM_NOTIFY.
LRESULT SendNotify(HWND control, UINT code, NMHDR* header);
// Loads the picture a static's template names (by number) and shows it.
void LoadStaticImage(HWND control, HINSTANCE instance, LPCWSTR name, bool icon);
// The offset along a trackbar's channel at which a position lies.
LONG TrackbarOffsetOf(HWND trackbar, LONG pos);


}  // namespace platform::ui
