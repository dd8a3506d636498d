// A PDF document printed through the driver, and the preview of its first page looked at pixel
// by pixel.
#include <gtest/gtest.h>
#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "jobfixture.h"
#include "processrun.h"

namespace {

using testsupport::JobTest;

struct Image {
    unsigned width = 0, height = 0;
    std::vector<unsigned char> rgb;  // 3 bytes a pixel, rows top down
    // The pixel at a fraction of the width and height.
    const unsigned char* At(double x, double y) const
    {
        const size_t col = static_cast<size_t>(x * width), row = static_cast<size_t>(y * height);
        return &rgb[(row * width + col) * 3];
    }
};

// Reads a PNG as 8-bit RGB through cairo, the project's own image library; false when it cannot
// be read.
bool ReadPng(const std::string& path, Image* image)
{
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    if (ok) {
        image->width = static_cast<unsigned>(cairo_image_surface_get_width(surface));
        image->height = static_cast<unsigned>(cairo_image_surface_get_height(surface));
        const int stride = cairo_image_surface_get_stride(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        image->rgb.clear();
        for (unsigned row = 0; row < image->height; ++row) {
            const auto* pixels = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(row) * stride);
            for (unsigned col = 0; col < image->width; ++col) {
                // cairo keeps 0xAARRGGBB words; a preview is opaque, so no alpha to undo.
                const uint32_t p = pixels[col];
                image->rgb.insert(image->rgb.end(), {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                                     static_cast<unsigned char>(p)});
            }
        }
    }
    cairo_surface_destroy(surface);
    return ok;
}

// Two A4 pages; the first has its top-left quarter red and the rest blank.
const char kDocument[] =
    "%!PS\n<< /PageSize [595 842] >> setpagedevice\n"
    "1 0 0 setrgbcolor 0 421 297 421 rectfill showpage\n"
    "0 0 1 setrgbcolor 0 0 297 421 rectfill showpage\n";

TEST_F(JobTest, PdfPrintsAndItsPreviewShowsTheFirstPage)
{
    Lumeno({"printer", "add", "Lumeno 4100DN"});
    const std::string ps = TempPath() + "/doc.ps", pdf = TempPath() + "/doc.pdf", png = TempPath() + "/preview.png";
    testsupport::WriteFile(ps, kDocument);
    const testsupport::ProcessResult made = testsupport::RunProcess(
        {"/usr/bin/gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pdfwrite", "-sOutputFile=" + pdf, ps});
    ASSERT_EQ(made.status, 0) << made.err;

    const std::string job = Print({"--preview", png, pdf});
    EXPECT_TRUE(Has(job, "%!PS-Adobe-3.0"));
    EXPECT_TRUE(Has(err_, "pages: 2")) << err_;

    Image image;
    ASSERT_TRUE(ReadPng(png, &image)) << png;
    ASSERT_GT(image.width, 0u);
    // Portrait: taller than wide, as A4 is.
    EXPECT_GT(image.height, image.width);
    const struct {
        double x, y;
        bool red;
    } points[] = {{0.25, 0.25, true}, {0.10, 0.40, true}, {0.75, 0.25, false}, {0.25, 0.75, false}, {0.75, 0.75, false}};
    for (const auto& p : points) {
        const unsigned char* px = image.At(p.x, p.y);
        SCOPED_TRACE(testing::Message() << "at " << p.x << "," << p.y << ": " << int(px[0]) << " " << int(px[1]) << " "
                                        << int(px[2]));
        EXPECT_GT(px[0], 200);
        EXPECT_EQ(px[1] < 60 && px[2] < 60, p.red);
        EXPECT_EQ(px[1] > 200 && px[2] > 200, !p.red);
    }
}

}  // namespace
