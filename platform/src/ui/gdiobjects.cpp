// Creation, selection and deletion of pens, brushes and bitmaps, the stock objects, and the
// registry every handle is checked against.
#include "gdiobjects.h"

#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/errors.h"

namespace platform::ui {

namespace {

// Upper limit for each side of a bitmap made by NewBitmap; 16384 passes the check and 16385 is
// refused.
constexpr int kMaxSide = 16384;

// Pens, brushes, fonts and bitmaps all register under Object and are told apart afterwards by
// their header kind; DCs and icons have tags of their own.
enum class Tag { Object, Dc, Icon };

// Taken by IsRegistered, Register and Unregister around every access to the map.
std::mutex g_registryLock;

// Every live handle with its kind; kept for the life of the process.
std::unordered_map<const void*, Tag>& Registry()
{
    // Built on the first call, which C++ makes thread-safe, and never destroyed, so a lookup made
    // while other statics are being torn down still finds a valid map.
    static auto* registry = new std::unordered_map<const void*, Tag>;
    return *registry;
}

// Whether the handle is live and of that kind.
bool IsRegistered(const void* handle, Tag tag)
{
    std::lock_guard guard(g_registryLock);
    // A handle registered under another tag answers false, so a DC passed where a GDI object is
    // expected is refused.
    auto it = Registry().find(handle);
    return it != Registry().end() && it->second == tag;
}

// Adds and removes live handles.
void Register(const void* handle, Tag tag)
{
    std::lock_guard guard(g_registryLock);
    // Registering an address that is already present just replaces its tag.
    Registry()[handle] = tag;
}

// Forgets a handle that was deleted.
void Unregister(const void* handle)
{
    std::lock_guard guard(g_registryLock);
    // Erasing an address that is not present does nothing.
    Registry().erase(handle);
}

// A registered pen; widths below one draw one pixel wide.
HPEN NewPen(int style, int width, COLORREF color, bool permanent)
{
    auto* pen = new PenRecord;
    pen->style = style;
    // For example, width 0 or -3 is stored as 1.
    pen->width = width < 1 ? 1 : width;
    pen->color = color;
    pen->header.permanent = permanent;
    RegisterObject(&pen->header);
    return pen;
}

// The stock object of an index, made on first use.
HGDIOBJ CreateStockObject(int index)
{
    // Called only from GetStockObject under its lock. Every object made here is permanent, so
    // DeleteObject answers TRUE and frees nothing.
    switch (index) {
    case WHITE_BRUSH: return NewBrush(RGB(255, 255, 255), false, true);
    case LTGRAY_BRUSH: return NewBrush(RGB(192, 192, 192), false, true);
    case GRAY_BRUSH: return NewBrush(RGB(128, 128, 128), false, true);
    case DKGRAY_BRUSH: return NewBrush(RGB(64, 64, 64), false, true);
    case BLACK_BRUSH: return NewBrush(RGB(0, 0, 0), false, true);
    // The hollow flag makes FillRect and Rectangle skip the fill; the colour is unused.
    case NULL_BRUSH: return NewBrush(0, true, true);
    case WHITE_PEN: return NewPen(PS_SOLID, 1, RGB(255, 255, 255), true);
    case BLACK_PEN: return NewPen(PS_SOLID, 1, RGB(0, 0, 0), true);
    case NULL_PEN: return NewPen(PS_NULL, 1, 0, true);
    // Both are the dialog font at its default size.
    case SYSTEM_FONT: case DEFAULT_GUI_FONT: return NewFont(LOGFONTW{0, 0, 0, 0, FW_NORMAL}, true);
    // Indexes without a stock object leave the cache slot empty, so they come back here on every
    // call.
    default: return nullptr;
    }
}

// Swaps one selected object of a DC, keeping the selection counts.
template <typename Handle>
HGDIOBJ Swap(Handle* slot, Handle next)
{
    // The slot is null on a DC's first selection of this kind. The counts are what let
    // DeleteObject refuse an object that is still selected. Reselecting the object already in the
    // slot drops and raises its count, leaving it unchanged.
    Handle previous = *slot;
    if (previous) --previous->header.selections;
    ++next->header.selections;
    *slot = next;
    return previous;
}

}  // namespace

// The header is the first member of every record, so its address is also the handle's address;
// that is what FindObject and the reinterpret_casts back to records depend on.
void RegisterObject(GdiObjectRecord* header) { Register(header, Tag::Object); }
void RegisterDc(DcRecord* dc) { Register(dc, Tag::Dc); }
void UnregisterDc(DcRecord* dc) { Unregister(dc); }
void RegisterIcon(IconRecord* icon) { Register(icon, Tag::Icon); }
void UnregisterIcon(IconRecord* icon) { Unregister(icon); }

GdiObjectRecord* FindObject(HGDIOBJ object)
{
    // Null is answered before the lock is taken.
    return object && IsRegistered(object, Tag::Object) ? static_cast<GdiObjectRecord*>(object) : nullptr;
}

BitmapRecord* FindBitmap(HGDIOBJ object)
{
    GdiObjectRecord* header = FindObject(object);
    // A registered object of any other kind, such as a pen, gives null.
    return header && header->kind == GdiObjectRecord::Bitmap ? reinterpret_cast<BitmapRecord*>(header) : nullptr;
}

BrushRecord* FindBrush(HGDIOBJ object)
{
    GdiObjectRecord* header = FindObject(object);
    return header && header->kind == GdiObjectRecord::Brush ? reinterpret_cast<BrushRecord*>(header) : nullptr;
}

DcRecord* FindDc(HDC dc) { return dc && IsRegistered(dc, Tag::Dc) ? dc : nullptr; }

IconRecord* FindIcon(HICON icon) { return icon && IsRegistered(icon, Tag::Icon) ? icon : nullptr; }

HBITMAP NewBitmap(int width, int height, bool monochrome)
{
    // Each side must lie in 1..16384; 0x10 and 20000x10 both fail.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The surface is RGB24 whichever kind is asked for; monochrome is only a flag that PixelOf
    // reads.
    return AdoptSurface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height), monochrome);
}

// The record takes over the caller's surface reference, and DeleteObject destroys it.
HBITMAP AdoptSurface(cairo_surface_t* surface, bool monochrome)
{
    auto* bitmap = new BitmapRecord;
    bitmap->surface = surface;
    bitmap->monochrome = monochrome;
    RegisterObject(&bitmap->header);
    return bitmap;
}

HBRUSH NewBrush(COLORREF color, bool hollow, bool permanent)
{
    auto* brush = new BrushRecord;
    brush->color = color;
    brush->hollow = hollow;
    brush->header.permanent = permanent;
    RegisterObject(&brush->header);
    return brush;
}

// The clip intersected with the bitmap: a clip of {-5, -5, 300, 300} on a 200x100 bitmap gives {0,
// 0, 200, 100}. The result can be empty or inverted, and an unregistered bitmap measures 0x0, so
// callers check for that before drawing.
RECT DrawableArea(const DcRecord& dc)
{
    const SIZE size = GetBitmapSize(dc.bitmap);
    return RECT{std::max<LONG>(dc.clip.left, 0), std::max<LONG>(dc.clip.top, 0), std::min(dc.clip.right, size.cx),
                std::min(dc.clip.bottom, size.cy)};
}

uint32_t PixelOf(COLORREF color, bool monochrome)
{
    const uint32_t r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    // The colour is thresholded on the sum of its channels: RGB(128, 128, 128) sums to 384 and
    // becomes white, while RGB(127, 128, 128) sums to 383 and becomes black.
    if (monochrome) return r + g + b >= 384 ? 0xFFFFFFu : 0u;
    // The byte order is reversed, so RGB(0x12, 0x34, 0x56) becomes pixel 0x123456.
    return (r << 16) | (g << 8) | b;
}

COLORREF ColorOf(uint32_t pixel)
{
    // The top byte of the pixel is ignored.
    return RGB(static_cast<BYTE>(pixel >> 16), static_cast<BYTE>(pixel >> 8), static_cast<BYTE>(pixel));
}

cairo_t* CreateContext(const DcRecord& dc)
{
    BitmapRecord* bitmap = reinterpret_cast<BitmapRecord*>(dc.bitmap);
    cairo_t* cr = cairo_create(bitmap->surface);
    const RECT area = DrawableArea(dc);
    // The clip is set in bitmap coordinates before the translate, so it stays fixed on the
    // bitmap's pixels whatever the origin. An inverted area is clamped to zero size, which clips
    // everything away.
    cairo_rectangle(cr, area.left, area.top, std::max<LONG>(0, area.right - area.left), std::max<LONG>(0, area.bottom - area.top));
    cairo_clip(cr);
    cairo_translate(cr, dc.origin.x, dc.origin.y);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    return cr;
}

void SetSourceColor(cairo_t* cr, COLORREF color, bool monochrome)
{
    // The colour goes through PixelOf so that strokes and text on a monochrome bitmap get the same
    // black or white that direct fills store.
    const uint32_t pixel = PixelOf(color, monochrome);
    cairo_set_source_rgb(cr, ((pixel >> 16) & 0xFF) / 255.0, ((pixel >> 8) & 0xFF) / 255.0, (pixel & 0xFF) / 255.0);
}

SIZE GetBitmapSize(HBITMAP handle)
{
    BitmapRecord* bitmap = FindBitmap(handle);
    // Null or unknown handles measure 0x0.
    if (!bitmap) return SIZE{0, 0};
    return SIZE{cairo_image_surface_get_width(bitmap->surface), cairo_image_surface_get_height(bitmap->surface)};
}

HBITMAP CreateColorBitmap(int width, int height)
{
    HBITMAP bitmap = NewBitmap(width, height, false);
    if (!bitmap) return nullptr;
    cairo_t* cr = cairo_create(bitmap->surface);
    // The new bitmap is painted white; a failure in NewBitmap passes through with its last error
    // already set.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    return bitmap;
}

}  // namespace platform::ui

using namespace platform::ui;

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    // Only one plane, at 1 or 32 bits per pixel, is accepted.
    if (planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 32)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HBITMAP bitmap = NewBitmap(width, height, bitsPerPixel == 1);
    if (!bitmap) return nullptr;
    cairo_surface_t* surface = bitmap->surface;
    // The surface is flushed before its memory is written directly and marked dirty afterwards, so
    // cairo and the direct writes agree on its contents.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const auto* source = static_cast<const unsigned char*>(bits);
    // Source rows at 1 bit per pixel are padded to whole 16-bit words: width 1 or 16 takes 2 bytes
    // and width 17 takes 4.
    const size_t monoStride = (static_cast<size_t>(width) + 15) / 16 * 2;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            uint32_t pixel = 0;
            // The most significant bit comes first. For x = 9, byte 1 of the row is read and
            // shifted right by 6; a set bit gives white and a clear bit gives black.
            if (source && bitsPerPixel == 1) pixel = (source[y * monoStride + x / 8] >> (7 - x % 8)) & 1 ? 0xFFFFFF : 0;
            // At 32 bits, rows are packed at width * 4 bytes and copied in native byte order. With
            // null bits every pixel stays 0, which is black.
            if (source && bitsPerPixel == 32) std::memcpy(&pixel, source + (static_cast<size_t>(y) * width + x) * 4, 4);
            row[x] = pixel & 0xFFFFFF;
        }
    }
    cairo_surface_mark_dirty(surface);
    return bitmap;
}

HPEN CreatePen(int style, int width, COLORREF color)
{
    if (style != PS_SOLID && style != PS_DASH && style != PS_DOT && style != PS_NULL && style != PS_INSIDEFRAME) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return NewPen(style, width, color, false);
}

HBRUSH CreateSolidBrush(COLORREF color) { return NewBrush(color, false, false); }

HGDIOBJ GetStockObject(int index)
{
    static std::mutex lock;
    static HGDIOBJ stock[DEFAULT_GUI_FONT + 1] = {};
    // Indexes outside 0..DEFAULT_GUI_FONT are answered with null before the lock is taken.
    if (index < 0 || index > DEFAULT_GUI_FONT) return nullptr;
    std::lock_guard guard(lock);
    // The lock keeps concurrent first calls from each building an object, so every call for an
    // index returns the same handle.
    if (!stock[index]) stock[index] = CreateStockObject(index);
    return stock[index];
}

HGDIOBJ SelectObject(HDC handle, HGDIOBJ object)
{
    DcRecord* dc = FindDc(handle);
    GdiObjectRecord* header = FindObject(object);
    if (!dc || !header) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Pens, brushes and fonts are swapped straight away; a bitmap goes on to the checks below.
    switch (header->kind) {
    case GdiObjectRecord::Pen: return Swap(&dc->pen, reinterpret_cast<HPEN>(header));
    case GdiObjectRecord::Brush: return Swap(&dc->brush, reinterpret_cast<HBRUSH>(header));
    case GdiObjectRecord::Font: return Swap(&dc->font, reinterpret_cast<HFONT>(header));
    case GdiObjectRecord::Bitmap: break;
    }
    HBITMAP bitmap = reinterpret_cast<HBITMAP>(header);
    // A bitmap belongs to one memory DC at a time, and only memory DCs take bitmaps.
    if (!dc->ownBitmap || (header->selections > 0 && dc->bitmap != bitmap)) {
        // Refused when the DC has no own bitmap, or when the bitmap is already selected into some
        // other DC. Reselecting the bitmap a DC already holds passes.
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const SIZE size = GetBitmapSize(bitmap);
    // Selecting a bitmap resets the clip to the whole bitmap, discarding any earlier clip.
    dc->clip = RECT{0, 0, size.cx, size.cy};
    return Swap(&dc->bitmap, bitmap);
}

BOOL DeleteObject(HGDIOBJ object)
{
    GdiObjectRecord* header = FindObject(object);
    if (!header) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // A permanent object answers TRUE, even while it is selected, and stays alive.
    if (header->permanent) return TRUE;
    if (header->selections > 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The handle is unregistered before it is freed, so a later lookup of it gives null.
    Unregister(header);
    switch (header->kind) {
    case GdiObjectRecord::Bitmap: {
        auto* bitmap = reinterpret_cast<BitmapRecord*>(header);
        cairo_surface_destroy(bitmap->surface);
        delete bitmap;
        break;
    }
    case GdiObjectRecord::Pen: delete reinterpret_cast<PenRecord*>(header); break;
    case GdiObjectRecord::Brush: delete reinterpret_cast<BrushRecord*>(header); break;
    case GdiObjectRecord::Font: FreeFont(reinterpret_cast<HFONT>(header)); break;
    }
    return TRUE;
}

int GetObjectW(HGDIOBJ object, int size, LPVOID buffer)
{
    GdiObjectRecord* header = FindObject(object);
    if (!header) return 0;
    if (header->kind == GdiObjectRecord::Font) {
        // A null buffer asks only for the size needed; a buffer that is too small gives 0.
        if (!buffer) return sizeof(LOGFONTW);
        if (size < static_cast<int>(sizeof(LOGFONTW))) return 0;
        std::memcpy(buffer, &reinterpret_cast<FontRecord*>(header)->log, sizeof(LOGFONTW));
        return sizeof(LOGFONTW);
    }
    // Pens and brushes give 0.
    if (header->kind != GdiObjectRecord::Bitmap) return 0;
    if (!buffer) return sizeof(BITMAP);
    if (size < static_cast<int>(sizeof(BITMAP))) return 0;
    auto* bitmap = reinterpret_cast<BitmapRecord*>(header);
    const SIZE extent = GetBitmapSize(reinterpret_cast<HBITMAP>(header));
    const WORD bits = bitmap->monochrome ? 1 : 32;
    // The row width follows CreateBitmap's layout: a monochrome bitmap 17 wide has 4 bytes per
    // row, and a colour bitmap 10 wide has 40.
    const LONG widthBytes = bitmap->monochrome ? (extent.cx + 15) / 16 * 2 : extent.cx * 4;
    *static_cast<BITMAP*>(buffer) = BITMAP{0, extent.cx, extent.cy, widthBytes, 1, bits, nullptr};
    return sizeof(BITMAP);
}
