// The bridge window: painting and PNG encoding run on the UI thread, asked for by message.
#include "bridgewindow.h"

#include "itempicture.h"
#include "platform/ui/gdi.h"

namespace browser {

namespace {

constexpr const char16_t* kBridgeClass = u"LumenoBrowserBridge";
// Private to this window class: wParam the PictureRequest (or ItemRequest) to fill.
constexpr UINT kMsgPicture = WM_USER + 1;
constexpr UINT kMsgItemPicture = WM_USER + 2;

struct PictureRequest {
    HWND topLevel;
    RECT area;
    std::string png;
};

struct ItemRequest {
    HWND combo;
    int index;
    bool selected;
    std::string png;
};

// The area of a surface copied into a bitmap of its own, so only that much is encoded.
std::string EncodeArea(HBITMAP surface, const RECT& area)
{
    const SIZE size = platform::ui::GetBitmapSize(surface);
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    if (width <= 0 || height <= 0 || area.left < 0 || area.top < 0 || area.right > size.cx || area.bottom > size.cy) return {};
    HBITMAP part = platform::ui::CreateColorBitmap(width, height);
    if (!part) return {};
    HDC source = platform::ui::CreateBitmapDC(surface, POINT{0, 0}, RECT{0, 0, size.cx, size.cy});
    HDC target = platform::ui::CreateBitmapDC(part, POINT{0, 0}, RECT{0, 0, width, height});
    BitBlt(target, 0, 0, width, height, source, area.left, area.top, SRCCOPY);
    DeleteDC(target);
    DeleteDC(source);
    std::string png = platform::ui::EncodeBitmapPng(part);
    DeleteObject(part);
    return png;
}

// Paints what is waiting, then encodes the asked part of the window's surface.
LRESULT BridgeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kMsgItemPicture) {
        auto* item = reinterpret_cast<ItemRequest*>(wParam);
        item->png = PaintItemPng(item->combo, item->index, item->selected);
        return 0;
    }
    if (message != kMsgPicture) return DefWindowProcW(window, message, wParam, lParam);
    auto* request = reinterpret_cast<PictureRequest*>(wParam);
    if (!IsWindow(request->topLevel)) return 0;
    platform::ui::PaintNow(request->topLevel);
    HBITMAP surface = platform::ui::WindowSurface(request->topLevel);
    if (surface) request->png = EncodeArea(surface, request->area);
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

std::string PictureOf(HWND bridge, HWND topLevel, const RECT& area)
{
    PictureRequest request{topLevel, area, {}};
    SendMessageW(bridge, kMsgPicture, reinterpret_cast<WPARAM>(&request), 0);
    return std::move(request.png);
}

std::string ItemPictureOf(HWND bridge, HWND combo, int index, bool selected)
{
    ItemRequest request{combo, index, selected, {}};
    SendMessageW(bridge, kMsgItemPicture, reinterpret_cast<WPARAM>(&request), 0);
    return std::move(request.png);
}

}  // namespace browser
