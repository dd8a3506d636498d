// The records behind GDI handles. Each starts with the same header, so a handle of any kind can
// be checked and told apart through HGDIOBJ; every live handle is registered, and a handle that
// is not is refused rather than followed.
#pragma once

#include <cairo.h>

#include "platform/ui/gdi.h"

struct GdiObjectRecord {
    enum Kind { Bitmap, Pen, Brush, Font } kind;
    bool permanent = false;  // stock and shared objects: DeleteObject leaves them
    int selections = 0;      // DCs that have it selected
};

struct BitmapRecord {
    GdiObjectRecord header{GdiObjectRecord::Bitmap};
    cairo_surface_t* surface = nullptr;  // CAIRO_FORMAT_RGB24, pixels 0x00RRGGBB
    bool monochrome = false;             // only black and white pixels
};

struct PenRecord {
    GdiObjectRecord header{GdiObjectRecord::Pen};
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};

struct BrushRecord {
    GdiObjectRecord header{GdiObjectRecord::Brush};
    COLORREF color = 0;
    bool hollow = false;
};

struct FontRecord {
    GdiObjectRecord header{GdiObjectRecord::Font};
    LOGFONTW log{};
    LONG emHeight = 0;  // pixels
};

struct IconRecord {
    cairo_surface_t* surface = nullptr;  // CAIRO_FORMAT_ARGB32
    bool shared = false;
};

struct DcRecord {
    HBITMAP bitmap = nullptr;
    HBITMAP ownBitmap = nullptr;  // a memory DC's first 1x1 monochrome bitmap
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HFONT font = nullptr;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    POINT position{0, 0};
    POINT origin{0, 0};  // logical (0, 0) in the bitmap
    RECT clip{};         // bitmap coordinates
};

namespace platform::ui {

// Registration of live handles; Find* answer null for anything not registered as that kind.
void RegisterObject(GdiObjectRecord* header);
void RegisterDc(DcRecord* dc);
void UnregisterDc(DcRecord* dc);
GdiObjectRecord* FindObject(HGDIOBJ object);
BitmapRecord* FindBitmap(HGDIOBJ object);
BrushRecord* FindBrush(HGDIOBJ object);
DcRecord* FindDc(HDC dc);
IconRecord* FindIcon(HICON icon);
void RegisterIcon(IconRecord* icon);
void UnregisterIcon(IconRecord* icon);

HBITMAP NewBitmap(int width, int height, bool monochrome);
// A bitmap record that owns an existing RGB24 surface.
HBITMAP AdoptSurface(cairo_surface_t* surface, bool monochrome);
HBRUSH NewBrush(COLORREF color, bool hollow, bool permanent);
// The DC's drawing area in bitmap coordinates: its clip within the bitmap.
RECT DrawableArea(const DcRecord& dc);

// 0x00BBGGRR to cairo's 0x00RRGGBB and back; on a monochrome bitmap a colour is stored as the
// nearer of black and white.
uint32_t PixelOf(COLORREF color, bool monochrome);
COLORREF ColorOf(uint32_t pixel);
// A cairo context on the DC's bitmap, clipped, with logical coordinates; the caller destroys it.
cairo_t* CreateContext(const DcRecord& dc);
void SetSourceColor(cairo_t* cr, COLORREF color, bool monochrome);

}  // namespace platform::ui

namespace platform::ui {

// Defined with the text functions: a font record for a logical font.
HFONT NewFont(const LOGFONTW& log, bool permanent);
void FreeFont(HFONT font);

}  // namespace platform::ui
