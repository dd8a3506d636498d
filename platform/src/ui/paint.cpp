// Painting: invalid windows, WM_PAINT, and the DCs that draw into a top-level window's surface.
#include <algorithm>

#include "platform/ui/gdi.h"
#include "ui/message.h"
#include "ui/windowrecord.h"

namespace platform::ui {
namespace {

// The top-level window a window belongs to; null for a window that went.
HWND TopOf(HWND window)
{
    while (WindowRecord* record = Live(window)) {
        if (!record->parent) return window;
        window = record->parent;
    }
    return nullptr;
}

// The top-level window's surface, made or remade at its current size.
HBITMAP SurfaceOf(HWND top)
{
    WindowRecord* record = Live(top);
    RECT rect;
    GetClientRect(top, &rect);
    const LONG width = std::max<LONG>(rect.right, 1), height = std::max<LONG>(rect.bottom, 1);
    if (record->surface) {
        const SIZE size = GetBitmapSize(record->surface);
        if (size.cx == width && size.cy == height) return record->surface;
        DeleteObject(record->surface);
    }
    record->surface = CreateColorBitmap(width, height);
    return record->surface;
}

// A DC whose origin is the window's corner in its top-level window, clipped to the window and
// every ancestor.
HDC DCFor(HWND window)
{
    HWND top = TopOf(window);
    if (!top) return nullptr;
    HBITMAP surface = SurfaceOf(top);
    RECT topRect, own;
    GetWindowRect(top, &topRect);
    GetWindowRect(window, &own);
    RECT clip = own;
    for (HWND w = Live(window)->parent; w; w = Live(w)->parent) {
        RECT rect;
        GetWindowRect(w, &rect);
        clip = RECT{std::max(clip.left, rect.left), std::max(clip.top, rect.top), std::min(clip.right, rect.right),
                    std::min(clip.bottom, rect.bottom)};
    }
    const RECT inSurface{clip.left - topRect.left, clip.top - topRect.top, std::max(clip.left, clip.right) - topRect.left,
                         std::max(clip.top, clip.bottom) - topRect.top};
    return CreateBitmapDC(surface, POINT{own.left - topRect.left, own.top - topRect.top}, inSurface);
}

// Marks the window and everything below it to be painted.
void MarkTree(HWND window)
{
    WindowRecord* record = Live(window);
    if (!record) return;
    record->needsPaint = true;
    for (HWND child : record->children) MarkTree(child);
}

// Paints the window, then its children.
void PaintTree(HWND window)
{
    UpdateWindow(window);
    WindowRecord* record = Live(window);
    if (!record) return;
    for (HWND child : std::vector<HWND>(record->children)) PaintTree(child);
}

}  // namespace

void ReleaseSurface(WindowRecord* record)
{
    if (record->surface) DeleteObject(record->surface);
    record->surface = nullptr;
}

HBITMAP WindowSurface(HWND window)
{
    WindowRecord* record = Live(window);
    return record ? record->surface : nullptr;
}

void PaintNow(HWND window) { PaintTree(window); }

}  // namespace platform::ui

using platform::ui::Live;

BOOL InvalidateRect(HWND window, const RECT*, BOOL)
{
    if (!Live(window)) return FALSE;
    // Children paint after their parent, so a parent's background never covers them.
    platform::ui::MarkTree(window);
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

HDC BeginPaint(HWND window, PAINTSTRUCT* paint)
{
    if (!Live(window) || !paint) return nullptr;
    *paint = PAINTSTRUCT{};
    paint->hdc = platform::ui::DCFor(window);
    if (!paint->hdc) return nullptr;
    GetClientRect(window, &paint->rcPaint);
    paint->fErase = SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0) ? FALSE : TRUE;
    ValidateRect(window, nullptr);
    return paint->hdc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* paint)
{
    if (!paint || !paint->hdc) return FALSE;
    DeleteDC(paint->hdc);
    platform::ui::MarkChanged();
    return TRUE;
}

HDC GetDC(HWND window) { return Live(window) ? platform::ui::DCFor(window) : nullptr; }

int ReleaseDC(HWND, HDC dc)
{
    if (!dc) return 0;
    DeleteDC(dc);
    platform::ui::MarkChanged();
    return 1;
}
