// Decodes the BMP files of the pictures and the PNG files of icons at build time, checking every
// size against the file before reading.
#include "rcimage.h"

#include <cairo.h>

#include <fstream>
#include <iterator>

namespace rc {

namespace {

constexpr int kMaxSide = 4096;
constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;  // the smallest header with the fields we read
constexpr uint32_t kCompressionNone = 0;

// A little-endian 16-bit field of the file; the caller has checked the size.
uint32_t Read16(const std::vector<unsigned char>& b, size_t at) { return b[at] | (b[at + 1] << 8); }
// A little-endian 32-bit field of the file; the caller has checked the size.
uint32_t Read32(const std::vector<unsigned char>& b, size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// An opaque pixel of the three channels.
uint32_t Opaque(uint32_t blue, uint32_t green, uint32_t red) { return 0xFF000000u | (red << 16) | (green << 8) | blue; }

// One pixel of a stored row: a palette index for 1, 4 and 8 bits, the colour itself above.
uint32_t PixelAt(const unsigned char* row, int x, int bits, const std::vector<uint32_t>& palette, bool* badIndex)
{
    if (bits == 24) return Opaque(row[x * 3], row[x * 3 + 1], row[x * 3 + 2]);
    if (bits == 32) {
        const unsigned char* p = row + x * 4;
        return (static_cast<uint32_t>(p[3]) << 24) | (p[2] << 16) | (p[1] << 8) | p[0];
    }
    const int perByte = 8 / bits;
    const unsigned shift = static_cast<unsigned>((perByte - 1 - x % perByte) * bits);
    const unsigned index = (row[x / perByte] >> shift) & ((1u << bits) - 1);
    if (index >= palette.size()) {
        *badIndex = true;
        return 0;
    }
    return palette[index];
}

// Reads an uncompressed BMP of 1, 4, 8, 24 or 32 bits into ARGB pixels; false with the reason
// otherwise.
bool ReadBmp(const std::vector<unsigned char>& file, Image* image, std::string* error)
{
    if (file.size() < kFileHeaderSize + kInfoHeaderSize || file[0] != 'B' || file[1] != 'M') {
        *error = "not a BMP file";
        return false;
    }
    const uint32_t dataOffset = Read32(file, 10);
    const uint32_t headerSize = Read32(file, 14);
    const int32_t width = static_cast<int32_t>(Read32(file, 18));
    const int32_t rawHeight = static_cast<int32_t>(Read32(file, 22));
    const int bits = static_cast<int>(Read16(file, 28));
    const uint32_t compression = Read32(file, 30);
    const uint32_t colorsUsed = Read32(file, 46);
    const bool topDown = rawHeight < 0;
    const int32_t height = topDown ? -rawHeight : rawHeight;
    if (headerSize < kInfoHeaderSize || compression != kCompressionNone) {
        *error = "only uncompressed BMP files with a 40-byte or longer header are read";
        return false;
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) {
        *error = "unsupported bits per pixel " + std::to_string(bits);
        return false;
    }
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        *error = "image size out of range";
        return false;
    }
    std::vector<uint32_t> palette;
    if (bits <= 8) {
        const uint32_t count = colorsUsed ? colorsUsed : (1u << bits);
        const size_t at = kFileHeaderSize + headerSize;
        if (count > 256 || at + size_t{count} * 4 > file.size()) {
            *error = "palette out of range";
            return false;
        }
        for (uint32_t i = 0; i < count; ++i) palette.push_back(Opaque(file[at + i * 4], file[at + i * 4 + 1], file[at + i * 4 + 2]));
    }
    const size_t stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
    if (dataOffset > file.size() || stride * height > file.size() - dataOffset) {
        *error = "pixel data runs past the end of the file";
        return false;
    }
    image->width = width;
    image->height = height;
    image->pixels.resize(static_cast<size_t>(width) * height);
    bool badIndex = false;
    bool anyAlpha = false;
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = file.data() + dataOffset + stride * (topDown ? y : height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const uint32_t pixel = PixelAt(row, x, bits, palette, &badIndex);
            anyAlpha = anyAlpha || (pixel >> 24) != 0;
            image->pixels[static_cast<size_t>(y) * width + x] = pixel;
        }
    }
    if (badIndex) {
        *error = "palette index out of range";
        return false;
    }
    // 32-bit files whose fourth byte is unused throughout are opaque.
    if (bits == 32 && !anyAlpha)
        for (uint32_t& pixel : image->pixels) pixel |= 0xFF000000u;
    return true;
}

// Reads a PNG into ARGB pixels; false with cairo's reason when it cannot.
bool ReadPng(const std::string& path, Image* image, std::string* error)
{
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        *error = cairo_status_to_string(cairo_surface_status(surface));
        cairo_surface_destroy(surface);
        return false;
    }
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const bool hasAlpha = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32;
    const unsigned char* data = cairo_image_surface_get_data(surface);
    if (width > kMaxSide || height > kMaxSide) {
        cairo_surface_destroy(surface);
        *error = "image size out of range";
        return false;
    }
    image->width = width;
    image->height = height;
    image->pixels.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            uint32_t pixel = row[x];
            const uint32_t alpha = hasAlpha ? pixel >> 24 : 0xFF;
            // cairo keeps colours premultiplied by alpha; our pixels are straight.
            auto channel = [&](int shift) {
                const uint32_t c = (pixel >> shift) & 0xFF;
                return alpha ? (c * 255 + alpha / 2) / alpha : 0;
            };
            pixel = (alpha << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
            image->pixels[static_cast<size_t>(y) * width + x] = pixel;
        }
    }
    cairo_surface_destroy(surface);
    return true;
}

}  // namespace

bool ReadImage(const std::string& path, Image* image, std::string* error)
{
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0) return ReadPng(path, image, error);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot open " + path;
        return false;
    }
    const std::vector<unsigned char> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return ReadBmp(file, image, error);
}

}  // namespace rc
