// Device contexts: memory DCs with their own bitmap, the window system's DCs on a window's
// bitmap, their colours and modes, and single pixels.
#include <algorithm>
#include <utility>

#include "gdiobjects.h"
#include "platform/errors.h"
#include "platform/ui/dialogfont.h"

using namespace platform::ui;

namespace {

constexpr int kColorBitsPerPixel = 32;

// A DC with the stock pen, brush and font.
DcRecord* NewDc(HBITMAP bitmap)
{
    auto* dc = new DcRecord;
    dc->bitmap = bitmap;
    ++bitmap->header.selections;
    dc->pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
    dc->brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    dc->font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    ++dc->pen->header.selections;
    ++dc->brush->header.selections;
    ++dc->font->header.selections;
    RegisterDc(dc);
    return dc;
}

// Whether a bitmap pixel lies in the area.
bool InArea(const RECT& area, int x, int y) { return x >= area.left && x < area.right && y >= area.top && y < area.bottom; }

// The address of a bitmap pixel of the DC's bitmap.
uint32_t* PixelAddress(const DcRecord& dc, int x, int y)
{
    cairo_surface_t* surface = dc.bitmap->surface;
    unsigned char* data = cairo_image_surface_get_data(surface);
    return reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * cairo_image_surface_get_stride(surface)) + x;
}

}  // namespace

namespace platform::ui {

HDC CreateBitmapDC(HBITMAP target, POINT origin, const RECT& clip)
{
    if (!FindBitmap(target)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    DcRecord* dc = NewDc(target);
    dc->origin = origin;
    dc->clip = clip;
    return dc;
}

}  // namespace platform::ui

HDC CreateCompatibleDC(HDC)
{
    HBITMAP own = NewBitmap(1, 1, true);
    own->header.permanent = true;  // SelectObject hands it out; only DeleteDC frees it
    DcRecord* dc = NewDc(own);
    dc->ownBitmap = own;
    dc->clip = RECT{0, 0, 1, 1};
    cairo_surface_flush(own->surface);
    *PixelAddress(*dc, 0, 0) = 0;
    cairo_surface_mark_dirty(own->surface);
    return dc;
}

BOOL DeleteDC(HDC handle)
{
    DcRecord* dc = FindDc(handle);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    UnregisterDc(dc);
    --dc->bitmap->header.selections;
    --dc->pen->header.selections;
    --dc->brush->header.selections;
    --dc->font->header.selections;
    if (dc->ownBitmap) {
        dc->ownBitmap->header.permanent = false;
        DeleteObject(dc->ownBitmap);
    }
    delete dc;
    return TRUE;
}

HBITMAP CreateCompatibleBitmap(HDC handle, int width, int height)
{
    DcRecord* dc = FindDc(handle);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return NewBitmap(width, height, dc->bitmap->monochrome);
}

namespace {

// Puts a new colour in one of a DC's colour slots and gives the old one; CLR_INVALID for an
// unknown DC.
COLORREF ExchangeColor(HDC handle, COLORREF DcRecord::*slot, COLORREF color)
{
    DcRecord* dc = FindDc(handle);
    return dc ? std::exchange(dc->*slot, color) : CLR_INVALID;
}

// One of a DC's colour slots; CLR_INVALID for an unknown DC.
COLORREF ReadColor(HDC handle, COLORREF DcRecord::*slot)
{
    DcRecord* dc = FindDc(handle);
    return dc ? dc->*slot : CLR_INVALID;
}

}  // namespace

COLORREF SetTextColor(HDC handle, COLORREF color) { return ExchangeColor(handle, &DcRecord::textColor, color); }

COLORREF GetTextColor(HDC handle) { return ReadColor(handle, &DcRecord::textColor); }

COLORREF SetBkColor(HDC handle, COLORREF color) { return ExchangeColor(handle, &DcRecord::bkColor, color); }

COLORREF GetBkColor(HDC handle) { return ReadColor(handle, &DcRecord::bkColor); }

int SetBkMode(HDC handle, int mode)
{
    DcRecord* dc = FindDc(handle);
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return std::exchange(dc->bkMode, mode);
}

int GetBkMode(HDC handle)
{
    DcRecord* dc = FindDc(handle);
    return dc ? dc->bkMode : 0;
}

COLORREF GetPixel(HDC handle, int x, int y)
{
    DcRecord* dc = FindDc(handle);
    if (!dc) return CLR_INVALID;
    const int bx = x + dc->origin.x, by = y + dc->origin.y;
    if (!InArea(DrawableArea(*dc), bx, by)) return CLR_INVALID;
    cairo_surface_flush(dc->bitmap->surface);
    return ColorOf(*PixelAddress(*dc, bx, by));
}

COLORREF SetPixel(HDC handle, int x, int y, COLORREF color)
{
    DcRecord* dc = FindDc(handle);
    if (!dc) return CLR_INVALID;
    const int bx = x + dc->origin.x, by = y + dc->origin.y;
    if (!InArea(DrawableArea(*dc), bx, by)) return CLR_INVALID;
    cairo_surface_flush(dc->bitmap->surface);
    const uint32_t pixel = PixelOf(color, dc->bitmap->monochrome);
    *PixelAddress(*dc, bx, by) = pixel;
    cairo_surface_mark_dirty(dc->bitmap->surface);
    return ColorOf(pixel);
}

int GetDeviceCaps(HDC handle, int index)
{
    DcRecord* dc = FindDc(handle);
    if (!dc) return 0;
    switch (index) {
    case BITSPIXEL: return dc->bitmap->monochrome ? 1 : kColorBitsPerPixel;
    case LOGPIXELSX: case LOGPIXELSY: return kScreenDpi;
    default: return 0;
    }
}
