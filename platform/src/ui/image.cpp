// Bitmaps and icons from a module's resources, icons drawn with their alpha, and bitmaps
// written as PNG for the front ends.
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <tuple>

#include "gdiobjects.h"
#include "platform/errors.h"
#include "platform/ui/uiresource.h"

using namespace platform::ui;

namespace {

constexpr int kDefaultIconSize = 32;  // the system's icon size for LR_DEFAULTSIZE
constexpr UINT kKnownLoadFlags = LR_DEFAULTSIZE | LR_CREATEDIBSECTION | LR_SHARED;

// The number a MAKEINTRESOURCEW name carries; names that are texts are not offered.
bool IdOf(LPCWSTR name, UINT* id)
{
    if (!name || !IS_INTRESOURCE(name)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return false;
    }
    *id = static_cast<UINT>(reinterpret_cast<UINT_PTR>(name));
    return true;
}

// The resource's pixels on a surface of the given format (premultiplied for ARGB32).
cairo_surface_t* SurfaceOf(const ImageResource& image, cairo_format_t format)
{
    cairo_surface_t* surface = cairo_image_surface_create(format, image.width, image.height);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (LONG y = 0; y < image.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (LONG x = 0; x < image.width; ++x) {
            const uint32_t pixel = image.pixels[static_cast<size_t>(y) * image.width + x];
            const uint32_t alpha = format == CAIRO_FORMAT_ARGB32 ? pixel >> 24 : 0xFF;
            auto channel = [&](int shift) { return (((pixel >> shift) & 0xFF) * alpha + 127) / 255; };
            row[x] = (alpha << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

// A copy of a surface stretched to width x height (nearest pixel, so picture edges stay sharp);
// the source is consumed.
cairo_surface_t* Stretch(cairo_surface_t* source, int width, int height)
{
    const int w = cairo_image_surface_get_width(source), h = cairo_image_surface_get_height(source);
    if (w == width && h == height) return source;
    cairo_surface_t* result = cairo_image_surface_create(cairo_image_surface_get_format(source), width, height);
    cairo_t* cr = cairo_create(result);
    cairo_scale(cr, static_cast<double>(width) / w, static_cast<double>(height) / h);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(source);
    return result;
}

// A bitmap or icon of a resource image, stretched when a size is asked for.
HBITMAP NewBitmapFrom(const ImageResource& image, int cx, int cy)
{
    return AdoptSurface(Stretch(SurfaceOf(image, CAIRO_FORMAT_RGB24), cx ? cx : image.width, cy ? cy : image.height),
                        false);
}

// An icon of the picture scaled to cx by cy (its own size for 0).
HICON NewIconFrom(const ImageResource& image, int cx, int cy)
{
    auto* icon = new IconRecord;
    icon->surface = Stretch(SurfaceOf(image, CAIRO_FORMAT_ARGB32), cx ? cx : image.width, cy ? cy : image.height);
    RegisterIcon(icon);
    return icon;
}

// A new image of the module's resource, or null with the last error set.
HANDLE LoadImageResource(HINSTANCE instance, UINT id, UINT type, int cx, int cy)
{
    if (type == IMAGE_BITMAP) {
        const ImageResource* image = FindBitmapResource(instance, id);
        return image ? NewBitmapFrom(*image, cx, cy) : nullptr;
    }
    const ImageResource* image = FindIconResource(instance, id);
    return image ? NewIconFrom(*image, cx, cy) : nullptr;
}

// LR_SHARED images, kept for the life of the process.
HANDLE SharedImage(HINSTANCE instance, UINT id, UINT type, int cx, int cy)
{
    static std::mutex lock;
    static auto* shared = new std::map<std::tuple<HINSTANCE, UINT, UINT, int, int>, HANDLE>;
    std::lock_guard guard(lock);
    const auto key = std::make_tuple(instance, id, type, cx, cy);
    auto it = shared->find(key);
    if (it != shared->end()) return it->second;
    HANDLE image = LoadImageResource(instance, id, type, cx, cy);
    if (!image) return nullptr;
    if (type == IMAGE_BITMAP) static_cast<HBITMAP>(image)->header.permanent = true;
    else static_cast<HICON>(image)->shared = true;
    shared->emplace(key, image);
    return image;
}

// Collects cairo's PNG output in a string.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name)
{
    return static_cast<HBITMAP>(LoadImageW(instance, name, IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
}

HICON LoadIconW(HINSTANCE instance, LPCWSTR name)
{
    return static_cast<HICON>(LoadImageW(instance, name, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}

HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags)
{
    UINT id = 0;
    if (!IdOf(name, &id)) return nullptr;
    if ((type != IMAGE_BITMAP && type != IMAGE_ICON) || (flags & ~kKnownLoadFlags) || cx < 0 || cy < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (type == IMAGE_ICON && (flags & LR_DEFAULTSIZE)) {
        if (!cx) cx = kDefaultIconSize;
        if (!cy) cy = kDefaultIconSize;
    }
    return (flags & LR_SHARED) ? SharedImage(instance, id, type, cx, cy) : LoadImageResource(instance, id, type, cx, cy);
}

BOOL DestroyIcon(HICON handle)
{
    IconRecord* icon = FindIcon(handle);
    if (!icon) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (icon->shared) return TRUE;
    UnregisterIcon(icon);
    cairo_surface_destroy(icon->surface);
    delete icon;
    return TRUE;
}

BOOL DrawIconEx(HDC handle, int x, int y, HICON iconHandle, int cx, int cy, UINT, HBRUSH background, UINT flags)
{
    DcRecord* dc = FindDc(handle);
    IconRecord* icon = FindIcon(iconHandle);
    if (!dc || !icon || !(flags & DI_IMAGE)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const SIZE size = GetIconSize(iconHandle);
    if (!cx) cx = size.cx;
    if (!cy) cy = size.cy;
    if (background) {
        const RECT area{x, y, x + cx, y + cy};
        FillRect(handle, &area, background);
    }
    cairo_t* cr = CreateContext(*dc);
    cairo_translate(cr, x, y);
    cairo_scale(cr, static_cast<double>(cx) / size.cx, static_cast<double>(cy) / size.cy);
    cairo_set_source_surface(cr, icon->surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_destroy(cr);
    return TRUE;
}

namespace platform::ui {

SIZE GetIconSize(HICON handle)
{
    IconRecord* icon = FindIcon(handle);
    if (!icon) return SIZE{0, 0};
    return SIZE{cairo_image_surface_get_width(icon->surface), cairo_image_surface_get_height(icon->surface)};
}

std::string EncodeBitmapPng(HBITMAP handle)
{
    BitmapRecord* bitmap = FindBitmap(handle);
    if (!bitmap) return {};
    std::string png;
    cairo_surface_flush(bitmap->surface);
    if (cairo_surface_write_to_png_stream(bitmap->surface, AppendBytes, &png) != CAIRO_STATUS_SUCCESS) return {};
    return png;
}

bool WriteBitmapPng(HBITMAP handle, const std::string& path)
{
    const std::string png = EncodeBitmapPng(handle);
    if (png.empty()) return false;
    // Written beside and renamed into place, so a reader never sees half a picture.
    const std::string temporary = path + ".tmp";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    out.close();
    if (out && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
    std::remove(temporary.c_str());
    return false;
}

}  // namespace platform::ui
