// Shorthands that reach a dialog's controls by id.
#include <string>

#include "platform/errors.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"

// A missing control sends nothing and answers 0, which is indistinguishable from a control that
// answered 0.
LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND control = GetDlgItem(dialog, id);
    return control ? SendMessageW(control, message, wParam, lParam) : 0;
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text)
{
    HWND control = GetDlgItem(dialog, id);
    return control ? SetWindowTextW(control, text) : FALSE;
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int size)
{
    HWND control = GetDlgItem(dialog, id);
    // With no control the buffer, when it has room, is left as an empty string and the answer is
    // 0.
    if (!control) {
        if (buffer && size > 0) buffer[0] = 0;
        return 0;
    }
    return static_cast<UINT>(GetWindowTextW(control, buffer, size));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned)
{
    // With isSigned the bits are read as an int, so a value of 0xFFFFFFFF is written as "-1".
    const std::string digits = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
    return SetDlgItemTextW(dialog, id, std::u16string(digits.begin(), digits.end()).c_str());
}

// Leading and trailing blanks are allowed; anything else that is not a digit fails.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned)
{
    if (translated) *translated = FALSE;
    WCHAR text[64];
    // An existing control with empty text still goes on and fails at the blank check below; only a
    // missing control returns here.
    if (!GetDlgItemTextW(dialog, id, text, 64) && !GetDlgItem(dialog, id)) return 0;
    std::u16string value(text);
    const size_t first = value.find_first_not_of(u' ');
    const size_t last = value.find_last_not_of(u' ');
    if (first == std::u16string::npos) return 0;
    value = value.substr(first, last - first + 1);
    const bool negative = isSigned && value[0] == u'-';
    long long number = 0;
    for (size_t i = negative ? 1 : 0; i < value.size(); ++i) {
        if (value[i] < u'0' || value[i] > u'9') return 0;
        number = number * 10 + (value[i] - u'0');
        // The signed bound is 2147483648 so that "-2147483648" parses; a positive number that
        // large is rejected below.
        if (number > (isSigned ? 0x80000000LL : 0xFFFFFFFFLL)) return 0;
    }
    // A lone "-" has no digits and fails.
    if ((negative ? 1u : 0u) == value.size() || (isSigned && !negative && number > 0x7FFFFFFF)) return 0;
    if (translated) *translated = TRUE;
    // A negative result wraps into the UINT, so "-5" answers 0xFFFFFFFB.
    return static_cast<UINT>(negative ? -number : number);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check)
{
    HWND button = GetDlgItem(dialog, id);
    if (!button) return FALSE;
    SendMessageW(button, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    return static_cast<UINT>(SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0));
}

BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId)
{
    // The button to check must exist; ids in the range that have no control are skipped.
    if (!GetDlgItem(dialog, checkId)) return FALSE;
    for (int id = firstId; id <= lastId; ++id)
        if (HWND button = GetDlgItem(dialog, id)) SendMessageW(button, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}
