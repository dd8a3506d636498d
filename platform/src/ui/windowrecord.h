// The record behind an HWND, shared by the files of the window system. Only the UI thread
// reads or writes one.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/gditypes.h"
#include "platform/ui/window.h"

namespace platform::ui {

struct WindowNode;

// What a built-in control keeps beyond the window record; it describes itself to the snapshot.
struct ControlState {
    virtual ~ControlState() = default;
    virtual void Describe(WindowNode& node) const = 0;
};

struct WindowClass {
    std::u16string name;
    WNDPROC proc;
    HINSTANCE instance;
    bool builtIn;
};

// A dialog's own window longs, behind DWLP_MSGRESULT, DWLP_DLGPROC and DWLP_USER.
struct DialogState {
    LONG_PTR msgResult = 0;
    LONG_PTR dlgProc = 0;
    LONG_PTR user = 0;
    bool ended = false;
    INT_PTR result = 0;
    UINT defaultId = 0;
    SIZE baseUnits{};  // of the dialog's font, for dialog units
};

}  // namespace platform::ui

struct WindowRecord {
    const platform::ui::WindowClass* windowClass = nullptr;
    WNDPROC proc = nullptr;
    HWND parent = nullptr;  // the parent of a child, else null
    HWND owner = nullptr;   // the owner of a top-level window
    std::vector<HWND> children;
    UINT id = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    DWORD helpId = 0;
    std::u16string text;
    RECT rect{};  // in the parent's client coordinates, or the screen's for a top-level window
    HINSTANCE instance = nullptr;
    LONG_PTR userData = 0;
    LONG_PTR font = 0;
    bool needsPaint = false;
    HBITMAP surface = nullptr;  // a top-level window's pixels, which its children paint into too
    bool destroying = false;
    std::unique_ptr<platform::ui::DialogState> dialog;
    std::unique_ptr<platform::ui::ControlState> control;
};

namespace platform::ui {

// The live record behind a handle, or null (with ERROR_INVALID_WINDOW_HANDLE) for a handle
// that is not, or no longer, a window.
WindowRecord* Live(HWND window);
// Top-level windows in the order they were created.
const std::vector<HWND>& TopLevelWindows();
// The control state of a window, when it has one of the given type.
template <typename T>
T* StateOf(HWND window)
{
    WindowRecord* record = Live(window);
    return record ? dynamic_cast<T*>(record->control.get()) : nullptr;
}
// Sends WM_COMMAND with a notification code to the control's parent.
void NotifyParent(HWND control, WORD code);
// Anything a front end can see changed: the snapshot's counter moves on.
void MarkChanged();
// A control's content changed: front ends hear of it and the control paints itself again.
void ShowChange(HWND control);
ULONGLONG ChangeCount();
bool IsUiThread();
// Frees a top-level window's surface when the window goes.
void ReleaseSurface(WindowRecord* record);
// DWLP_MSGRESULT, DWLP_DLGPROC and DWLP_USER of a dialog; null for another index or window.
LONG_PTR* DialogLong(WindowRecord* record, int index);

}  // namespace platform::ui
