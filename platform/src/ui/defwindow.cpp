// The default window procedure: text, closing, and passing help and context-menu requests
// up to the parent.
#include "platform/errors.h"
#include "platform/ui/gdi.h"
#include "platform/wstring.h"
#include "ui/windowrecord.h"

using platform::ui::Live;

namespace {

// WM_SETTEXT: the window's text, repainted.
LRESULT SetText(HWND window, LPCWSTR text)
{
    WindowRecord* record = Live(window);
    if (!record) return FALSE;
    record->text = text ? text : u"";
    platform::ui::MarkChanged();
    InvalidateRect(window, nullptr, TRUE);
    return TRUE;
}

// WM_GETTEXT: copies the text, cut to the buffer; its length.
LRESULT GetText(HWND window, WPARAM size, LPWSTR buffer)
{
    WindowRecord* record = Live(window);
    if (!record || !buffer || size == 0) return 0;
    lstrcpynW(buffer, record->text.c_str(), static_cast<int>(size));
    return lstrlenW(buffer);
}

// F1 asks for help on the window that has the focus.
void SendHelp(HWND window)
{
    WindowRecord* record = Live(window);
    HELPINFO info{sizeof(HELPINFO), HELPINFO_WINDOW, static_cast<int>(record->id), window, record->helpId, POINT{}};
    RECT rect;
    GetWindowRect(window, &rect);
    info.MousePos = POINT{rect.left, rect.top};
    SendMessageW(window, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
}

}  // namespace

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRecord* record = Live(window);
    if (!record) return 0;
    switch (message) {
    case WM_NCCREATE: return TRUE;
    case WM_SETTEXT: return SetText(window, reinterpret_cast<LPCWSTR>(lParam));
    case WM_GETTEXT: return GetText(window, wParam, reinterpret_cast<LPWSTR>(lParam));
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(record->text.size());
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        if (BeginPaint(window, &paint)) EndPaint(window, &paint);
        return 0;
    }
    case WM_ERASEBKGND: {
        RECT rect;
        GetClientRect(window, &rect);
        FillRect(reinterpret_cast<HDC>(wParam), &rect, GetSysColorBrush(COLOR_3DFACE));
        return 1;
    }
    case WM_SETFONT: record->font = static_cast<LONG_PTR>(wParam); return 0;
    case WM_GETFONT: return record->font;
    case WM_KEYDOWN:
        if (wParam == VK_F1) SendHelp(window);
        // The menu key asks for the context menu of the focus, at no particular point.
        if (wParam == VK_APPS) SendMessageW(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), MAKELPARAM(0xFFFF, 0xFFFF));
        return 0;
    case WM_RBUTTONUP: {
        POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(window, &at);
        SendMessageW(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y)));
        return 0;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
        // A child passes the request on; the dialog (or the application) answers it.
        if (record->parent) return SendMessageW(record->parent, message, wParam, lParam);
        return 0;
    default: return 0;
    }
}
