// Block transfers with the raster operations a transparent-colour mask needs, pixel by pixel,
// converting between colour and monochrome bitmaps by the DCs' text and background colours.
#include <algorithm>
#include <vector>

#include "gdiobjects.h"
#include "platform/errors.h"

using namespace platform::ui;

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

// One raster operation on one pixel's 24 bits.
uint32_t Combine(DWORD rop, uint32_t source, uint32_t dest)
{
    switch (rop) {
    case SRCCOPY: return source;
    case SRCAND: return source & dest;
    case SRCPAINT: return source | dest;
    default: return source ^ dest;  // SRCINVERT
    }
}

// A source pixel as the destination's format sees it.
uint32_t Convert(uint32_t pixel, const DcRecord& source, const DcRecord& dest)
{
    const bool fromMono = source.bitmap->monochrome, toMono = dest.bitmap->monochrome;
    if (!fromMono && toMono) return pixel == PixelOf(source.bkColor, false) ? kWhite : 0;
    if (fromMono && !toMono) return PixelOf(pixel ? dest.bkColor : dest.textColor, false);
    return pixel;
}

// The first pixel of a surface's row.
uint32_t* Row(cairo_surface_t* surface, LONG y)
{
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface) +
                                       static_cast<size_t>(y) * cairo_image_surface_get_stride(surface));
}

}  // namespace

BOOL BitBlt(HDC destHandle, int x, int y, int width, int height, HDC sourceHandle, int sourceX, int sourceY, DWORD rop)
{
    DcRecord* dest = FindDc(destHandle);
    DcRecord* source = FindDc(sourceHandle);
    if (!dest || !source || (rop != SRCCOPY && rop != SRCAND && rop != SRCPAINT && rop != SRCINVERT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const RECT destArea = DrawableArea(*dest), sourceArea = DrawableArea(*source);
    // Both corners in bitmap coordinates; dx/dy carry a destination pixel to its source pixel.
    const LONG dx = (sourceX + source->origin.x) - (x + dest->origin.x);
    const LONG dy = (sourceY + source->origin.y) - (y + dest->origin.y);
    const LONG left = std::max({x + dest->origin.x, destArea.left, sourceArea.left - dx});
    const LONG top = std::max({y + dest->origin.y, destArea.top, sourceArea.top - dy});
    const LONG right = std::min({x + dest->origin.x + width, destArea.right, sourceArea.right - dx});
    const LONG bottom = std::min({y + dest->origin.y + height, destArea.bottom, sourceArea.bottom - dy});
    if (left >= right || top >= bottom) return TRUE;
    cairo_surface_t* from = source->bitmap->surface;
    cairo_surface_t* to = dest->bitmap->surface;
    cairo_surface_flush(from);
    cairo_surface_flush(to);
    // Rows are copied out first, so a transfer within one bitmap reads what was there before.
    std::vector<uint32_t> line(static_cast<size_t>(right - left));
    const bool downwards = from == to && dy < 0;
    for (LONG i = 0; i < bottom - top; ++i) {
        const LONG row = downwards ? bottom - 1 - i : top + i;
        std::copy_n(Row(from, row + dy) + left + dx, line.size(), line.begin());
        uint32_t* target = Row(to, row) + left;
        for (size_t k = 0; k < line.size(); ++k)
            target[k] = Combine(rop, Convert(line[k] & kWhite, *source, *dest), target[k] & kWhite) & kWhite;
    }
    cairo_surface_mark_dirty(to);
    return TRUE;
}
