/*
 * Checks EncodeBitmapPng and WriteBitmapPng by decoding the output with cairo and comparing pixels
 * with those set on a Canvas. A PngReader hands cairo the encoded string in the pieces it asks
 * for, advancing its offset.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <string>

#include "canvas.h"
#include "platform/ui/gdi.h"
#include "tempdir.h"

namespace {

struct PngReader {
    const std::string* bytes;
    size_t at = 0;
};

cairo_status_t ReadPng(void* closure, unsigned char* data, unsigned int length)
{
    auto* reader = static_cast<PngReader*>(closure);
    // A request past the end of the string is a read error, so a short stream fails the decode
    // instead of reading beyond the bytes.
    if (reader->at + length > reader->bytes->size()) return CAIRO_STATUS_READ_ERROR;
    reader->bytes->copy(reinterpret_cast<char*>(data), length, reader->at);
    reader->at += length;
    return CAIRO_STATUS_SUCCESS;
}

// What the front ends receive decodes to the bitmap's own pixels.
TEST(Png, EncodedBitmapDecodesToTheSamePixels)
{
    gditest::Canvas canvas(3, 2);
    SetPixel(canvas.dc(), 0, 0, RGB(255, 0, 255));
    SetPixel(canvas.dc(), 2, 1, RGB(1, 2, 3));
    const std::string png = platform::ui::EncodeBitmapPng(canvas.bitmap());
    // The output must begin with the eight-byte PNG signature.
    ASSERT_EQ(png.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
    PngReader reader{&png};
    cairo_surface_t* decoded = cairo_image_surface_create_from_png_stream(ReadPng, &reader);
    ASSERT_EQ(cairo_surface_status(decoded), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(decoded), 3);
    EXPECT_EQ(cairo_image_surface_get_height(decoded), 2);
    const int stride = cairo_image_surface_get_stride(decoded);
    const unsigned char* data = cairo_image_surface_get_data(decoded);
    // Rows are stride bytes apart and each pixel is one 32-bit word; the mask drops the top byte
    // so only RGB is compared, e.g. RGB(1, 2, 3) reads 0x010203.
    auto pixel = [&](int x, int y) { return reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0xFFFFFF; };
    EXPECT_EQ(pixel(0, 0), 0xFF00FFu);
    EXPECT_EQ(pixel(2, 1), 0x010203u);
    // A pixel left alone is the canvas's white paper.
    EXPECT_EQ(pixel(1, 0), 0xFFFFFFu);
    cairo_surface_destroy(decoded);

    testsupport::TempDir dir;
    EXPECT_TRUE(platform::ui::WriteBitmapPng(canvas.bitmap(), dir.File("out.png")));
    EXPECT_EQ(testsupport::ReadFile(dir.File("out.png")), png);
    // A successful write leaves no .tmp file behind; writing into a missing directory fails.
    EXPECT_FALSE(testsupport::FileExists(dir.File("out.png.tmp")));
    EXPECT_FALSE(platform::ui::WriteBitmapPng(canvas.bitmap(), dir.File("absent/out.png")));
    EXPECT_TRUE(platform::ui::EncodeBitmapPng(nullptr).empty());
}

}  // namespace
