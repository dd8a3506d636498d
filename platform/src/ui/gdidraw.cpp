// Fills, frames, rectangles and lines. Fills write the pixels directly so their edges are exact;
// pen strokes go through cairo without antialiasing, on pixel centres.
#include <algorithm>
#include <cmath>

#include "gdiobjects.h"
#include "platform/errors.h"

using namespace platform::ui;

namespace {

constexpr double kPullBack = 1.0 / 64;

// Fills a rectangle in logical coordinates, clipped to the DC's drawing area.
void FillPixels(const DcRecord& dc, RECT rect, COLORREF color)
{
    const RECT area = DrawableArea(dc);
    const LONG left = std::max(rect.left + dc.origin.x, area.left);
    const LONG right = std::min(rect.right + dc.origin.x, area.right);
    const LONG top = std::max(rect.top + dc.origin.y, area.top);
    const LONG bottom = std::min(rect.bottom + dc.origin.y, area.bottom);
    if (left >= right || top >= bottom) return;
    cairo_surface_t* surface = dc.bitmap->surface;
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const uint32_t pixel = PixelOf(color, dc.bitmap->monochrome);
    for (LONG y = top; y < bottom; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        std::fill(row + left, row + right, pixel);
    }
    cairo_surface_mark_dirty(surface);
}

// Sets the DC's pen on a context; false for the null pen, which draws nothing.
bool UsePen(cairo_t* cr, const DcRecord& dc)
{
    const PenRecord& pen = *dc.pen;
    if (pen.style == PS_NULL) return false;
    SetSourceColor(cr, pen.color, dc.bitmap->monochrome);
    cairo_set_line_width(cr, pen.width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    const double dash[] = {pen.style == PS_DOT ? 1.0 : 6.0, pen.style == PS_DOT ? 1.0 : 2.0};
    if (pen.style == PS_DASH || pen.style == PS_DOT) cairo_set_dash(cr, dash, 2, 0);
    return true;
}

}  // namespace

int FillRect(HDC handle, const RECT* rect, HBRUSH brushHandle)
{
    DcRecord* dc = FindDc(handle);
    BrushRecord* brush = FindBrush(brushHandle);
    if (!dc || !rect || !brush) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!brush->hollow) FillPixels(*dc, *rect, brush->color);
    return 1;
}

int FrameRect(HDC handle, const RECT* rect, HBRUSH brushHandle)
{
    DcRecord* dc = FindDc(handle);
    BrushRecord* brush = FindBrush(brushHandle);
    if (!dc || !rect || !brush) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (brush->hollow || rect->left >= rect->right || rect->top >= rect->bottom) return 1;
    const RECT& r = *rect;
    FillPixels(*dc, RECT{r.left, r.top, r.right, r.top + 1}, brush->color);
    FillPixels(*dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, brush->color);
    FillPixels(*dc, RECT{r.left, r.top, r.left + 1, r.bottom}, brush->color);
    FillPixels(*dc, RECT{r.right - 1, r.top, r.right, r.bottom}, brush->color);
    return 1;
}

BOOL Rectangle(HDC handle, int left, int top, int right, int bottom)
{
    DcRecord* dc = FindDc(handle);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    // Without a pen the filled area is one pixel smaller at the right and bottom, as on Windows.
    const bool outlined = dc->pen->style != PS_NULL;
    if (!dc->brush->hollow) {
        const RECT inside = outlined ? RECT{left + 1, top + 1, right - 1, bottom - 1} : RECT{left, top, right - 1, bottom - 1};
        FillPixels(*dc, inside, dc->brush->color);
    }
    if (!outlined || right - left < 1 || bottom - top < 1) return TRUE;
    cairo_t* cr = CreateContext(*dc);
    UsePen(cr, *dc);
    const double inset = dc->pen->width / 2.0;
    cairo_rectangle(cr, left + inset, top + inset, right - left - 2 * inset, bottom - top - 2 * inset);
    cairo_stroke(cr);
    cairo_destroy(cr);
    return TRUE;
}

BOOL MoveToEx(HDC handle, int x, int y, LPPOINT previous)
{
    DcRecord* dc = FindDc(handle);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (previous) *previous = dc->position;
    dc->position = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC handle, int x, int y)
{
    DcRecord* dc = FindDc(handle);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const POINT from = dc->position;
    dc->position = POINT{x, y};
    cairo_t* cr = CreateContext(*dc);
    const double dx = x - from.x, dy = y - from.y, length = std::hypot(dx, dy);
    if (length > 0 && UsePen(cr, *dc)) {
        // Pulled back a hair along the line, so the first pixel's centre is inside the stroke and
        // the last one's outside, whichever way cairo decides points on its edge.
        const double backX = dx / length * kPullBack, backY = dy / length * kPullBack;
        cairo_move_to(cr, from.x + 0.5 - backX, from.y + 0.5 - backY);
        cairo_line_to(cr, x + 0.5 - backX, y + 0.5 - backY);
        cairo_stroke(cr);
    }
    cairo_destroy(cr);
    return TRUE;
}
