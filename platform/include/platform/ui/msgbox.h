// Message boxes, and the prompt service that may answer them in place of a person at the
// window system (a script, the terminal, a non-interactive run).
#pragma once

#include <string>
#include <vector>

#include "platform/ui/dialog.h"  // the answers are the dialog button ids (IDOK, IDCANCEL, ...)
#include "platform/ui/window.h"

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_RETRYCANCEL = 0x00000005;
constexpr UINT MB_CANCELTRYCONTINUE = 0x00000006;
constexpr UINT MB_ICONHAND = 0x00000010;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x00000040;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_DEFBUTTON1 = 0x00000000;
constexpr UINT MB_DEFBUTTON2 = 0x00000100;
constexpr UINT MB_DEFBUTTON3 = 0x00000200;
constexpr UINT MB_DEFBUTTON4 = 0x00000300;
constexpr UINT MB_APPLMODAL = 0x00000000;
constexpr UINT MB_SYSTEMMODAL = 0x00001000;
constexpr UINT MB_TASKMODAL = 0x00002000;
constexpr UINT MB_HELP = 0x00004000;
constexpr UINT MB_SETFOREGROUND = 0x00010000;
constexpr UINT MB_TOPMOST = 0x00040000;
constexpr UINT MB_TYPEMASK = 0x0000000F;
constexpr UINT MB_ICONMASK = 0x000000F0;
constexpr UINT MB_DEFMASK = 0x00000F00;

// Shows a modal message box owned by the owner's top-level window and answers the id of the
// button chosen (IDOK, IDYES, ...), or 0 when the box cannot be shown. When a prompt service is
// installed and answers, no window appears.
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

namespace platform::ui {

struct PromptRequest {
    std::u16string text;
    std::u16string caption;
    UINT type = 0;
    std::vector<int> buttons;  // ids in the order shown
    int defaultButton = 0;     // the id Enter would choose
};

// Answers message boxes without a window. Answer returns a button id of the request, or 0 to
// let the box appear as a window for a person (the front end) to answer.
class PromptService {
public:
    virtual ~PromptService() = default;
    virtual int Answer(const PromptRequest& request) = 0;
};

// Installs the service for the process (null removes it); returns the one before.
PromptService* SetPromptService(PromptService* service);

// The button ids of a message-box type, its default, and a button's caption ("OK", "&Yes", ...).
PromptRequest DescribeMessageBox(LPCWSTR text, LPCWSTR caption, UINT type);
const char16_t* ButtonCaption(int id);

}  // namespace platform::ui
