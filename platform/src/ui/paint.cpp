// Invalid windows and their WM_PAINT.
#include "ui/windowrecord.h"

using platform::ui::Live;

BOOL InvalidateRect(HWND window, const RECT*, BOOL)
{
    WindowRecord* record = Live(window);
    if (!record) return FALSE;
    if (!record->needsPaint) platform::ui::MarkChanged();
    record->needsPaint = true;
    return TRUE;
}

BOOL ValidateRect(HWND window, const RECT*)
{
    WindowRecord* record = Live(window);
    if (!record) return FALSE;
    record->needsPaint = false;
    return TRUE;
}

BOOL UpdateWindow(HWND window)
{
    WindowRecord* record = Live(window);
    if (!record) return FALSE;
    if (record->needsPaint && IsWindowVisible(window)) SendMessageW(window, WM_PAINT, 0, 0);
    return TRUE;
}
