// Helpers of the window-system tests.
#include "uitest.h"

#include <chrono>
#include <map>

#include "platform/ui/snapshot.h"

namespace uitest {
namespace {

// Maps each spied window to the procedure it had before Spy; Watched maps it to the messages to
// log. Both are created on first use.
std::map<HWND, WNDPROC>& Originals()
{
    static std::map<HWND, WNDPROC> originals;
    return originals;
}

std::map<HWND, std::vector<UINT>>& Watched()
{
    static std::map<HWND, std::vector<UINT>> watched;
    return watched;
}

const char* MessageName(UINT message)
{
    // Only these messages have names; any other below WM_APP is printed as "WM_?".
    static const std::map<UINT, const char*> names = {
        {WM_CREATE, "WM_CREATE"}, {WM_DESTROY, "WM_DESTROY"}, {WM_NCCREATE, "WM_NCCREATE"},
        {WM_NCDESTROY, "WM_NCDESTROY"}, {WM_SETFOCUS, "WM_SETFOCUS"}, {WM_KILLFOCUS, "WM_KILLFOCUS"},
        {WM_ENABLE, "WM_ENABLE"}, {WM_SETTEXT, "WM_SETTEXT"}, {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
        {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"}, {WM_LBUTTONUP, "WM_LBUTTONUP"}, {WM_RBUTTONDOWN, "WM_RBUTTONDOWN"},
        {WM_RBUTTONUP, "WM_RBUTTONUP"}, {WM_MOUSEMOVE, "WM_MOUSEMOVE"}, {WM_KEYDOWN, "WM_KEYDOWN"},
        {WM_KEYUP, "WM_KEYUP"}, {WM_CHAR, "WM_CHAR"}, {WM_COMMAND, "WM_COMMAND"}, {WM_NOTIFY, "WM_NOTIFY"},
        {WM_TIMER, "WM_TIMER"}, {WM_HSCROLL, "WM_HSCROLL"}, {WM_VSCROLL, "WM_VSCROLL"},
        {WM_CONTEXTMENU, "WM_CONTEXTMENU"}, {WM_HELP, "WM_HELP"}, {WM_INITDIALOG, "WM_INITDIALOG"},
        {WM_MEASUREITEM, "WM_MEASUREITEM"}, {WM_DRAWITEM, "WM_DRAWITEM"}, {WM_PAINT, "WM_PAINT"},
        {WM_INITMENUPOPUP, "WM_INITMENUPOPUP"}, {WM_MENUSELECT, "WM_MENUSELECT"},
        {WM_ENTERMENULOOP, "WM_ENTERMENULOOP"}, {WM_EXITMENULOOP, "WM_EXITMENULOOP"},
        {WM_UNINITMENUPOPUP, "WM_UNINITMENUPOPUP"}, {BM_SETCHECK, "BM_SETCHECK"}, {BM_CLICK, "BM_CLICK"},
        {BM_SETSTATE, "BM_SETSTATE"}, {EM_SETSEL, "EM_SETSEL"}, {WM_GETDLGCODE, "WM_GETDLGCODE"},
    };
    auto it = names.find(message);
    return it == names.end() ? "WM_?" : it->second;
}

std::string CommandName(HWND control, WORD code)
{
    WCHAR className[64] = {};
    GetClassNameW(control, className, 64);
    const std::u16string kind = className;
    // Keyed by control class and code, because the same notification number means different things
    // in different classes. An unlisted pair is printed as its number.
    static const std::map<std::pair<std::u16string, WORD>, const char*> names = {
        {{WC_BUTTON, BN_CLICKED}, "BN_CLICKED"}, {{WC_EDIT, EN_CHANGE}, "EN_CHANGE"},
        {{WC_EDIT, EN_UPDATE}, "EN_UPDATE"}, {{WC_EDIT, EN_SETFOCUS}, "EN_SETFOCUS"},
        {{WC_EDIT, EN_KILLFOCUS}, "EN_KILLFOCUS"}, {{WC_EDIT, EN_MAXTEXT}, "EN_MAXTEXT"},
        {{WC_COMBOBOX, CBN_SELCHANGE}, "CBN_SELCHANGE"}, {{WC_COMBOBOX, CBN_DROPDOWN}, "CBN_DROPDOWN"},
        {{WC_COMBOBOX, CBN_CLOSEUP}, "CBN_CLOSEUP"}, {{WC_COMBOBOX, CBN_SELENDOK}, "CBN_SELENDOK"},
        {{WC_COMBOBOX, CBN_SELENDCANCEL}, "CBN_SELENDCANCEL"}, {{WC_COMBOBOX, CBN_SETFOCUS}, "CBN_SETFOCUS"},
        {{WC_COMBOBOX, CBN_KILLFOCUS}, "CBN_KILLFOCUS"}, {{WC_COMBOBOX, CBN_EDITCHANGE}, "CBN_EDITCHANGE"},
        {{WC_COMBOBOX, CBN_EDITUPDATE}, "CBN_EDITUPDATE"}, {{WC_LISTBOX, LBN_SELCHANGE}, "LBN_SELCHANGE"},
        {{WC_LISTBOX, LBN_SETFOCUS}, "LBN_SETFOCUS"}, {{WC_LISTBOX, LBN_KILLFOCUS}, "LBN_KILLFOCUS"},
    };
    auto it = names.find({kind, code});
    return it == names.end() ? std::to_string(code) : it->second;
}

std::string NotifyName(UINT code)
{
    static const std::map<UINT, const char*> names = {
        {UDN_DELTAPOS, "UDN_DELTAPOS"}, {DTN_DATETIMECHANGE, "DTN_DATETIMECHANGE"},
        {TCN_SELCHANGING, "TCN_SELCHANGING"}, {TCN_SELCHANGE, "TCN_SELCHANGE"},
    };
    auto it = names.find(code);
    return it == names.end() ? std::to_string(static_cast<int>(code)) : it->second;
}

LRESULT SpyProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only messages on the window's list are logged, and each is logged before the original
    // procedure sees it.
    const std::vector<UINT>& watched = Watched()[window];
    if (std::find(watched.begin(), watched.end(), message) != watched.end()) Log().push_back(Describe(window, message, wParam, lParam));
    // The original is read before the entries are erased on WM_NCDESTROY. The final message
    // therefore still reaches it, and the maps drop the dead handle.
    const WNDPROC original = Originals()[window];
    if (message == WM_NCDESTROY) {
        Originals().erase(window);
        Watched().erase(window);
    }
    return CallWindowProcW(original, window, message, wParam, lParam);
}

}  // namespace

HINSTANCE Module()
{
    // Loaded once, on the first call, and never freed; every later call returns the same handle.
    static HINSTANCE module = LoadLibraryW(platform::Widen(UIMODULE_PATH).c_str());
    return module;
}

std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

std::string Describe(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Each line starts with the control id, which is 0 for a top-level window; application
    // messages are shown as an offset from WM_APP.
    std::string line = std::to_string(GetDlgCtrlID(window)) + ": " +
                       (message >= WM_APP ? "WM_APP+" + std::to_string(message - WM_APP) : MessageName(message));
    // A nonzero lParam means the command came from a control, so its notification is named.
    // Otherwise only the menu or accelerator id is printed.
    if (message == WM_COMMAND && lParam)
        line += " " + std::to_string(LOWORD(static_cast<DWORD>(wParam))) + " " +
                CommandName(reinterpret_cast<HWND>(lParam), HIWORD(static_cast<DWORD>(wParam)));
    else if (message == WM_COMMAND)
        line += " " + std::to_string(LOWORD(static_cast<DWORD>(wParam)));
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        line += " " + std::to_string(header->idFrom) + " " + NotifyName(header->code);
    }
    if (message == WM_HSCROLL || message == WM_VSCROLL)
        line += " " + std::to_string(LOWORD(static_cast<DWORD>(wParam))) + " " + std::to_string(HIWORD(static_cast<DWORD>(wParam)));
    if (message == WM_CHAR || message == WM_KEYDOWN || message == WM_KEYUP || message == BM_SETCHECK)
        line += " " + std::to_string(wParam);
    return line;
}

void Spy(HWND window, std::vector<UINT> messages)
{
    Watched()[window] = std::move(messages);
    // The window's procedure is replaced by SpyProc, and the returned old procedure is kept for
    // forwarding.
    Originals()[window] = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SpyProc)));
}

INT_PTR RecordingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: return TRUE;
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_HSCROLL:
    case WM_VSCROLL:
        Log().push_back(Describe(dialog, message, wParam, lParam));
        // IDOK or IDCANCEL ends the dialog with that id as the result, after the command has been
        // logged.
        if (message == WM_COMMAND && (LOWORD(static_cast<DWORD>(wParam)) == IDOK || LOWORD(static_cast<DWORD>(wParam)) == IDCANCEL))
            EndDialog(dialog, LOWORD(static_cast<DWORD>(wParam)));
        return TRUE;
    default: return FALSE;
    }
}

Driver::Driver(std::function<void()> work)
    : thread_([this, work = std::move(work)] {
          work();
          // finished_ is set only after the work returns, so the destructor's loop keeps pumping
          // until then.
          finished_ = true;
          PostMessageW(nullptr, WM_NULL, 0, 0);
      })
{
}

Driver::~Driver()
{
    MSG msg;
    while (!finished_ && GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    thread_.join();
}

platform::ui::ActionResult Click(HWND window) { return platform::ui::Perform({platform::ui::ActionKind::Click, window}); }

platform::ui::ActionResult Key(WORD key, bool shift)
{
    platform::ui::UserAction action{platform::ui::ActionKind::PressKey};
    action.key = key;
    action.shift = shift;
    return platform::ui::Perform(action);
}

platform::ui::ActionResult Choose(HWND window, int index)
{
    return platform::ui::Perform({platform::ui::ActionKind::ChooseItem, window, index});
}

platform::ui::ActionResult Type(HWND window, std::u16string text)
{
    return platform::ui::Perform({platform::ui::ActionKind::TypeText, window, 0, std::move(text)});
}

HWND FindTopLevel(const std::u16string& caption)
{
    const platform::ui::Snapshot snapshot = platform::ui::TakeSnapshot();
    for (auto it = snapshot.windows.rbegin(); it != snapshot.windows.rend(); ++it)
        if (it->text == caption && it->visible) return it->handle;
    return nullptr;
}

HWND WaitForWindow(const std::u16string& caption)
{
    // A bound on the tries, so that a window that never comes fails the test instead of hanging it.
    for (int attempt = 0; attempt < 5000; ++attempt) {
        if (HWND window = FindTopLevel(caption)) return window;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return nullptr;
}

std::u16string TextOf(HWND window)
{
    WCHAR text[256] = {};
    // At most 255 characters are read; longer text is cut off.
    GetWindowTextW(window, text, 256);
    return text;
}

}  // namespace uitest
