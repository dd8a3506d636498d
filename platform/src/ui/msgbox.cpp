// Message boxes: a modal dialog made in code, unless the prompt service answers first.
#include <algorithm>
#include <atomic>

#include "platform/ui/controls.h"
#include "platform/ui/msgbox.h"
#include "platform/errors.h"
#include "ui/dialogcore.h"
#include "ui/message.h"
#include "ui/windowrecord.h"

namespace platform::ui {
namespace {

constexpr int kTextId = 0xFFFF;
// Layout in dialog units.
constexpr LONG kMargin = 7;
constexpr LONG kButtonWidth = 50;
constexpr LONG kButtonHeight = 14;
constexpr LONG kButtonGap = 4;
constexpr LONG kLineHeight = 8;

std::atomic<PromptService*> g_prompt{nullptr};

// The buttons of a message box type, left to right.
std::vector<int> ButtonsOf(UINT type)
{
    std::vector<int> buttons;
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: buttons = {IDOK, IDCANCEL}; break;
    case MB_ABORTRETRYIGNORE: buttons = {IDABORT, IDRETRY, IDIGNORE}; break;
    case MB_YESNOCANCEL: buttons = {IDYES, IDNO, IDCANCEL}; break;
    case MB_YESNO: buttons = {IDYES, IDNO}; break;
    case MB_RETRYCANCEL: buttons = {IDRETRY, IDCANCEL}; break;
    case MB_CANCELTRYCONTINUE: buttons = {IDCANCEL, IDTRYAGAIN, IDCONTINUE}; break;
    default: buttons = {IDOK}; break;
    }
    if (type & MB_HELP) buttons.push_back(IDHELP);
    return buttons;
}

// Whether the buttons include the id.
bool Has(const std::vector<int>& buttons, int id) { return std::find(buttons.begin(), buttons.end(), id) != buttons.end(); }

// Esc answers Cancel when there is one, OK when OK stands alone, and nothing otherwise.
int EscapeAnswer(const std::vector<int>& buttons)
{
    if (Has(buttons, IDCANCEL)) return IDCANCEL;
    if (buttons.front() == IDOK) return IDOK;
    return 0;
}

// The message box's dialog procedure: the default button takes the focus, Help goes to the
// owner, a button that is there ends the box with its id, Esc with the answer it stands for.
INT_PTR MessageBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(box, DWLP_USER, lParam);
        const PromptRequest& request = *reinterpret_cast<const PromptRequest*>(lParam);
        SendMessageW(box, DM_SETDEFID, static_cast<WPARAM>(request.defaultButton), 0);
        SetFocus(GetDlgItem(box, request.defaultButton));
        return FALSE;
    }
    if (message != WM_COMMAND) return FALSE;
    const auto& request = *reinterpret_cast<const PromptRequest*>(GetWindowLongPtrW(box, DWLP_USER));
    int id = LOWORD(static_cast<DWORD>(wParam));
    if (id == IDHELP) {
        HELPINFO info{sizeof(HELPINFO), HELPINFO_WINDOW, IDHELP, box, 0, POINT{}};
        if (HWND owner = GetWindow(box, GW_OWNER)) SendMessageW(owner, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        return TRUE;
    }
    if (id == IDCANCEL && !Has(request.buttons, IDCANCEL)) id = EscapeAnswer(request.buttons);
    if (id && Has(request.buttons, id)) EndDialog(box, id);
    return TRUE;
}

// The length of the longest line of the text, in characters.
LONG Longest(const std::u16string& text)
{
    size_t longest = 0, start = 0;
    while (start <= text.size()) {
        size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos) end = text.size();
        longest = std::max(longest, end - start);
        start = end + 1;
    }
    return static_cast<LONG>(longest);
}

// A control of the box placed in dialog units.
HWND AddControl(HWND box, const char16_t* className, const char16_t* text, int id, DWORD style, RECT units)
{
    MapDialogRect(box, &units);
    return CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, units.left, units.top, units.right - units.left,
                           units.bottom - units.top, box, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
}

// A box without an owner stands where the person is looking: over the newest visible window.
HWND NewestVisibleWindow()
{
    const std::vector<HWND>& windows = TopLevelWindows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (IsWindowVisible(*it)) return *it;
    return nullptr;
}

// The box laid out in dialog units: the text above, the buttons in a row below, right-aligned.
HWND CreateBox(HWND owner, const PromptRequest& request)
{
    const LONG lines = static_cast<LONG>(std::count(request.text.begin(), request.text.end(), u'\n')) + 1;
    const LONG buttons = static_cast<LONG>(request.buttons.size());
    const LONG rowWidth = buttons * kButtonWidth + (buttons - 1) * kButtonGap;
    // A character of the dialog font is four horizontal units wide on average.
    const LONG width = std::max(Longest(request.text) * 4, rowWidth) + 2 * kMargin;
    const LONG height = kMargin + lines * kLineHeight + kMargin + kButtonHeight + kMargin;
    HWND box = CreateWindowExW(WS_EX_DLGMODALFRAME, WC_DIALOG, request.caption.c_str(), WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0,
                               0, owner, nullptr, nullptr, nullptr);
    if (!box) return nullptr;
    WindowRecord* record = Live(box);
    const LONG units = GetDialogBaseUnits();
    record->dialog->baseUnits = SIZE{LOWORD(static_cast<DWORD>(units)), HIWORD(static_cast<DWORD>(units))};
    record->dialog->dlgProc = reinterpret_cast<LONG_PTR>(&MessageBoxProc);
    RECT frame{0, 0, width, height};
    MapDialogRect(box, &frame);
    MoveWindow(box, 0, 0, frame.right, frame.bottom, FALSE);
    CentreOver(box, owner ? owner : NewestVisibleWindow());
    AddControl(box, WC_STATIC, request.text.c_str(), kTextId, SS_LEFT | SS_NOPREFIX, RECT{kMargin, kMargin, width - kMargin, kMargin + lines * kLineHeight});
    LONG x = width - kMargin - rowWidth;
    const LONG y = height - kMargin - kButtonHeight;
    for (int id : request.buttons) {
        AddControl(box, WC_BUTTON, ButtonCaption(id), id, WS_TABSTOP | (id == request.defaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
                   RECT{x, y, x + kButtonWidth, y + kButtonHeight});
        x += kButtonWidth + kButtonGap;
    }
    return box;
}

}  // namespace

PromptService* SetPromptService(PromptService* service) { return g_prompt.exchange(service); }

PromptRequest DescribeMessageBox(LPCWSTR text, LPCWSTR caption, UINT type)
{
    PromptRequest request{text ? text : u"", caption ? caption : u"Error", type, ButtonsOf(type), 0};
    const size_t which = (type & MB_DEFMASK) >> 8;
    request.defaultButton = request.buttons[which < request.buttons.size() ? which : 0];
    return request;
}

const char16_t* ButtonCaption(int id)
{
    switch (id) {
    case IDOK: return u"OK";
    case IDCANCEL: return u"Cancel";
    case IDABORT: return u"&Abort";
    case IDRETRY: return u"&Retry";
    case IDIGNORE: return u"&Ignore";
    case IDYES: return u"&Yes";
    case IDNO: return u"&No";
    case IDHELP: return u"Help";
    case IDTRYAGAIN: return u"&Try Again";
    case IDCONTINUE: return u"&Continue";
    default: return u"";
    }
}

}  // namespace platform::ui

using namespace platform::ui;

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    const PromptRequest request = DescribeMessageBox(text, caption, type);
    if (PromptService* service = g_prompt.load())
        if (const int answer = service->Answer(request); answer && Has(request.buttons, answer)) return answer;
    ClaimUiThread();
    if (!IsUiThread()) {
        SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
        return 0;
    }
    owner = TopLevelOf(owner);
    HWND focusBefore = GetFocus();
    HWND box = CreateBox(owner, request);
    if (!box) return 0;
    SendMessageW(box, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(&request));
    return static_cast<int>(RunModal(box, owner, focusBefore));
}
