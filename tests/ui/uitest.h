// Helpers of the window-system tests: the test module, a subclassing spy that records the
// messages windows receive, and a dialog procedure that records what its controls report.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/commctrl.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/input.h"
#include "platform/win32.h"
#include "uimodule_ids.h"

namespace uitest {

// What the tests read and drive windows with, named once for every window-system test.
using platform::ui::ActionKind;
using platform::ui::ActionResult;
using platform::ui::Perform;
using Lines = std::vector<std::string>;

// The module whose resources the tests use; loaded once for the process.
HINSTANCE Module();

// One line per message: "<id>: WM_NAME", "<id>: WM_COMMAND <control id> <code name>" or
// "<id>: WM_NOTIFY <control id> <code name>".
std::vector<std::string>& Log();
std::string Describe(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Subclasses the window and records every message the list names that it receives.
void Spy(HWND window, std::vector<UINT> messages);

// A dialog procedure that records WM_COMMAND, WM_NOTIFY and the scroll messages, answers
// WM_INITDIALOG with TRUE and ends the dialog on IDOK and IDCANCEL.
INT_PTR RecordingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Runs work on a thread of its own, as a front end would, while the caller (the UI thread) runs
// a modal loop. When destroyed it keeps the UI thread's queue running, as an application's main
// loop would, until the work is over.
class Driver {
public:
    explicit Driver(std::function<void()> work);
    ~Driver();

private:
    std::atomic<bool> finished_{false};
    std::thread thread_;
};

platform::ui::ActionResult Click(HWND window);
platform::ui::ActionResult Key(WORD key, bool shift = false);
platform::ui::ActionResult Choose(HWND window, int index);
platform::ui::ActionResult Type(HWND window, std::u16string text);

// The top-level window created last whose caption is the given text, or null.
HWND FindTopLevel(const std::u16string& caption);
// Waits (from a driver thread) until the UI thread shows a top-level window with the caption.
HWND WaitForWindow(const std::u16string& caption);

std::u16string TextOf(HWND window);

}  // namespace uitest
