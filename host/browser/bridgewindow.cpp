// The bridge window: painting and PNG encoding run on the UI thread, asked for by message.
#include "bridgewindow.h"

#include "platform/ui/gdi.h"

namespace browser {

namespace {

constexpr const char16_t* kBridgeClass = u"LumenoBrowserBridge";
// Private to this window class: wParam the top-level window, lParam the std::string to fill.
constexpr UINT kMsgPicture = WM_USER + 1;

// Paints what is waiting, then encodes the window's surface.
LRESULT BridgeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != kMsgPicture) return DefWindowProcW(window, message, wParam, lParam);
    auto* top = reinterpret_cast<HWND>(wParam);
    auto* out = reinterpret_cast<std::string*>(lParam);
    if (!IsWindow(top)) return 0;
    platform::ui::PaintNow(top);
    HBITMAP surface = platform::ui::WindowSurface(top);
    if (surface) *out = platform::ui::EncodeBitmapPng(surface);
    return 0;
}

}  // namespace

HWND CreateBridgeWindow()
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = BridgeProc;
    windowClass.lpszClassName = kBridgeClass;
    RegisterClassW(&windowClass);  // a second bridge in the process finds the class already there
    return CreateWindowExW(0, kBridgeClass, u"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
}

std::string PictureOf(HWND bridge, HWND topLevel)
{
    std::string png;
    SendMessageW(bridge, kMsgPicture, reinterpret_cast<WPARAM>(topLevel), reinterpret_cast<LPARAM>(&png));
    return png;
}

}  // namespace browser
