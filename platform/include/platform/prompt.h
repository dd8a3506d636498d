// Message boxes and the prompt service that answers them. A box is put to whoever the host
// installed: a front end (a person in the browser), a script of answers, or the terminal.
// With nobody to ask (no handler, no terminal) the box takes its default button and says so
// on standard error, so a run without a person never hangs on a question.
#pragma once

#include <functional>
#include <string>

#include "platform/types.h"

// Buttons, icons and the default button of a box; the answers.
constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_ICONERROR = 0x00000010;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONWARNING = 0x00000030;
constexpr UINT MB_ICONINFORMATION = 0x00000040;
constexpr UINT MB_DEFBUTTON2 = 0x00000100;
constexpr UINT MB_DEFBUTTON3 = 0x00000200;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

namespace platform {

struct PromptRequest {
    std::u16string text;
    std::u16string caption;
    UINT uType = MB_OK;
};

// Answers a box with one of its buttons (IDOK, IDCANCEL, IDYES, IDNO).
using PromptHandler = std::function<int(const PromptRequest&)>;

// Installs the handler for this process (an empty one restores the terminal); returns the
// previous one.
PromptHandler SetPromptHandler(PromptHandler handler);
// The button a box takes when nobody answers: its default button.
int DefaultAnswer(UINT uType);

}  // namespace platform

// Shows a box through the prompt service and returns the button chosen.
int MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType);
