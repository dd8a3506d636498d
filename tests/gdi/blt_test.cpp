/*
 * Checks the GDI emulation's bitmap drawing on small canvases, reading the result back pixel by
 * pixel. It covers raster operations, clipping, overlapping copies, conversion between colour and
 * monochrome bitmaps, and monochrome bitmaps built from row bytes. The ModuleImages tests load
 * bitmaps and icons from the test module by numeric id. They check transparency through a mask,
 * scaling, shared handles, refused requests and alpha blending.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "canvas.h"
#include "gdimodule_ids.h"
#include "moduletest.h"
#include "platform/ui/gdi.h"
#include "platform/win32.h"

namespace {

using gditest::Canvas;
using Picture = std::vector<std::string>;

// Besides the two plain colours, magenta is the colour the module's pictures treat as transparent.
constexpr COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0), kMagenta = RGB(255, 0, 255);

// Every raster operation on colour bitmaps, bit by bit on the 24 bits of a pixel.
TEST(BitBlt, RasterOperationsCombineSourceAndDestination)
{
    struct Case {
        const char* name;
        DWORD rop;
        COLORREF expected;
    };
    // Worked per byte: SRCAND gives 0xF0&0xCC=0xC0, 0x0F&0x33=0x03, 0x55&0x0F=0x05; SRCPAINT gives
    // 0xFC, 0x3F, 0x5F; SRCINVERT gives 0x3C, 0x3C, 0x5A.
    const COLORREF source = RGB(0xF0, 0x0F, 0x55), dest = RGB(0xCC, 0x33, 0x0F);
    const Case cases[] = {
        {"SRCCOPY", SRCCOPY, source},
        {"SRCAND", SRCAND, RGB(0xC0, 0x03, 0x05)},
        {"SRCPAINT", SRCPAINT, RGB(0xFC, 0x3F, 0x5F)},
        {"SRCINVERT", SRCINVERT, RGB(0x3C, 0x3C, 0x5A)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas from(2, 2, source);
        Canvas to(3, 3, dest);
        // A 2×2 block at (1,1) covers (1,1) through (2,2), leaving the corner (0,0) as a check on
        // the block's edges.
        EXPECT_TRUE(BitBlt(to.dc(), 1, 1, 2, 2, from.dc(), 0, 0, c.rop));
        EXPECT_EQ(GetPixel(to.dc(), 1, 1), c.expected);
        EXPECT_EQ(GetPixel(to.dc(), 2, 2), c.expected);
        EXPECT_EQ(GetPixel(to.dc(), 0, 0), dest) << "outside the block";
    }
    Canvas a(1, 1), b(1, 1);
    // A raster operation that is not drawn makes the call fail rather than draw something else.
    EXPECT_FALSE(BitBlt(a.dc(), 0, 0, 1, 1, b.dc(), 0, 0, 0x00990066)) << "an operation we do not draw";
    // A null source DC fails even for a plain copy.
    EXPECT_FALSE(BitBlt(a.dc(), 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));
}

TEST(BitBlt, ClipsToBothBitmapsAndKeepsOverlapsIntact)
{
    Canvas canvas(4, 1);
    SetPixel(canvas.dc(), 0, 0, RGB(1, 1, 1));
    SetPixel(canvas.dc(), 1, 0, RGB(2, 2, 2));
    SetPixel(canvas.dc(), 2, 0, RGB(3, 3, 3));
    // The width 10 is clipped to the three pixels that fit. A left-to-right copy onto itself would
    // give 1,1,1; the expected 1,2,3 shows that the source is read before it is overwritten.
    EXPECT_TRUE(BitBlt(canvas.dc(), 1, 0, 10, 10, canvas.dc(), 0, 0, SRCCOPY)) << "shifted right onto itself";
    EXPECT_EQ(GetPixel(canvas.dc(), 1, 0), RGB(1, 1, 1));
    EXPECT_EQ(GetPixel(canvas.dc(), 2, 0), RGB(2, 2, 2));
    EXPECT_EQ(GetPixel(canvas.dc(), 3, 0), RGB(3, 3, 3));
    // The whole block lies outside the bitmap, yet the call still succeeds.
    EXPECT_TRUE(BitBlt(canvas.dc(), -5, -5, 2, 2, canvas.dc(), 0, 0, SRCCOPY)) << "nothing left to draw is no error";
}

// A colour pixel equal to the source's background colour turns white in a monochrome bitmap,
// every other black; back in colour, black takes the text colour and white the background.
TEST(BitBlt, MonochromeConversionFollowsTheDcColours)
{
    Canvas picture(3, 1);
    SetPixel(picture.dc(), 0, 0, kMagenta);
    SetPixel(picture.dc(), 1, 0, RGB(10, 20, 30));
    HDC maskDc = CreateCompatibleDC(nullptr);
    // One plane at one bit per pixel makes a monochrome bitmap.
    HBITMAP mask = CreateBitmap(3, 1, 1, 1, nullptr);
    HGDIOBJ old = SelectObject(maskDc, mask);
    // The source DC's background colour decides which colour pixels turn white in the mask.
    SetBkColor(picture.dc(), kMagenta);
    EXPECT_TRUE(BitBlt(maskDc, 0, 0, 3, 1, picture.dc(), 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(maskDc, 0, 0), kWhite);
    EXPECT_EQ(GetPixel(maskDc, 1, 0), kBlack);
    EXPECT_EQ(GetPixel(maskDc, 2, 0), kBlack) << "white is not the background colour";
    Canvas out(3, 1);
    // In the reverse direction it is the destination DC's colours that matter: white mask pixels
    // become (4,5,6) and black ones (1,2,3).
    SetTextColor(out.dc(), RGB(1, 2, 3));
    SetBkColor(out.dc(), RGB(4, 5, 6));
    EXPECT_TRUE(BitBlt(out.dc(), 0, 0, 3, 1, maskDc, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(out.dc(), 0, 0), RGB(4, 5, 6));
    EXPECT_EQ(GetPixel(out.dc(), 1, 0), RGB(1, 2, 3));
    // The original bitmap goes back into the DC before the mask is deleted.
    SelectObject(maskDc, old);
    DeleteObject(mask);
    DeleteDC(maskDc);
}

TEST(BitBlt, CreateBitmapReadsMonochromeRows)
{
    // Each row of three pixels is padded to two bytes; per the assertions, a set bit reads white
    // and a clear bit black.
    const BYTE rows[] = {0xA0, 0x00, 0x40, 0x00};  // 16-bit aligned rows: 1 0 1 and 0 1 0
    HBITMAP bitmap = CreateBitmap(3, 2, 1, 1, rows);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, bitmap);
    EXPECT_EQ(GetPixel(dc, 0, 0), kWhite);
    EXPECT_EQ(GetPixel(dc, 1, 0), kBlack);
    EXPECT_EQ(GetPixel(dc, 2, 0), kWhite);
    EXPECT_EQ(GetPixel(dc, 1, 1), kWhite);
    EXPECT_EQ(GetPixel(dc, 0, 1), kBlack);
    DeleteDC(dc);
    // Deleting the DC first lets the bitmap be deleted, which the call's success confirms.
    EXPECT_TRUE(DeleteObject(bitmap)) << "free once its DC is gone";
    // An 8-bit request returns null.
    EXPECT_EQ(CreateBitmap(2, 2, 1, 8, nullptr), nullptr) << "only 1 and 32 bits per pixel";
}

class ModuleImages : public gditest::ModuleTest {};

// The pictures' rule: magenta is transparent. The mask is made from the colour, the picture's
// magenta turned black, and the two are laid on the background with SRCAND and SRCPAINT.
TEST_F(ModuleImages, MagentaIsTransparentThroughTheMask)
{
    // The module is loaded by the ModuleTest fixture; bitmaps are found by numeric id.
    HBITMAP picture = LoadBitmapW(module_, MAKEINTRESOURCEW(IDB_PAL8));
    ASSERT_NE(picture, nullptr);
    HDC pictureDc = CreateCompatibleDC(nullptr);
    SelectObject(pictureDc, picture);
    HDC maskDc = CreateCompatibleDC(nullptr);
    HBITMAP mask = CreateCompatibleBitmap(maskDc, 5, 3);
    SelectObject(maskDc, mask);
    SetBkColor(pictureDc, kMagenta);
    // Magenta pixels become white in the mask and every other pixel black.
    BitBlt(maskDc, 0, 0, 5, 3, pictureDc, 0, 0, SRCCOPY);
    // Magenta to black in the picture: white mask pixels become the text colour black.
    SetTextColor(pictureDc, kWhite);
    // With a black background, the mask's white (transparent) pixels come out black and its black
    // pixels white, so SRCAND turns the picture's magenta black and leaves the rest.
    SetBkColor(pictureDc, kBlack);
    BitBlt(pictureDc, 0, 0, 5, 3, maskDc, 0, 0, SRCAND);

    const COLORREF background = RGB(0, 200, 200);
    Canvas screen(7, 5, background);
    // With these colours the mask ANDs as white where it is transparent, keeping the background,
    // and as black where it is opaque, clearing it; SRCPAINT then ORs in the picture, whose
    // transparent pixels are now black.
    SetTextColor(screen.dc(), kBlack);
    SetBkColor(screen.dc(), kWhite);
    BitBlt(screen.dc(), 1, 1, 5, 3, maskDc, 0, 0, SRCAND);
    BitBlt(screen.dc(), 1, 1, 5, 3, pictureDc, 0, 0, SRCPAINT);
    // 'M' is in the legend so that any magenta leaking through would show in the rows.
    const std::map<COLORREF, char> legend = {
        {background, '.'}, {RGB(255, 0, 0), 'r'}, {RGB(0, 128, 0), 'g'}, {RGB(0, 0, 255), 'b'}, {kMagenta, 'M'}};
    EXPECT_EQ(screen.Rows(legend), (Picture{
                                       ".......",
                                       "..rgb..",
                                       ".rr.gg.",
                                       ".b...b.",
                                       ".......",
                                   }));
    // The DCs go first, so the bitmaps are no longer selected when they are deleted.
    DeleteDC(maskDc);
    DeleteDC(pictureDc);
    EXPECT_TRUE(DeleteObject(mask));
    EXPECT_TRUE(DeleteObject(picture));
}

TEST_F(ModuleImages, LoadImageScalesSharesAndRefuses)
{
    // Asking for 6×4 scales the bitmap to that size.
    HBITMAP big = static_cast<HBITMAP>(LoadImageW(module_, MAKEINTRESOURCEW(IDB_RGB24), IMAGE_BITMAP, 6, 4, 0));
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(platform::ui::GetBitmapSize(big).cx, 6);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, big);
    // The corner pixel keeps an exact source colour, so the scaling picks pixels rather than
    // blending them.
    EXPECT_EQ(GetPixel(dc, 5, 3), RGB(250, 251, 252)) << "nearest pixel, no blending";
    EXPECT_EQ(GetPixel(dc, 0, 2), kMagenta);
    DeleteDC(dc);
    DeleteObject(big);

    HANDLE shared = LoadImageW(module_, MAKEINTRESOURCEW(IDB_MONO), IMAGE_BITMAP, 0, 0, LR_SHARED);
    // With LR_SHARED, loading the same id again returns the same handle.
    EXPECT_EQ(LoadImageW(module_, MAKEINTRESOURCEW(IDB_MONO), IMAGE_BITMAP, 0, 0, LR_SHARED), shared);
    EXPECT_TRUE(DeleteObject(shared));
    // DeleteObject reports success, but the shared bitmap can still be read.
    EXPECT_EQ(platform::ui::GetBitmapSize(static_cast<HBITMAP>(shared)).cx, 10) << "a shared image stays";

    // Cleared first, so the error code read afterwards comes from the failed load.
    SetLastError(0);
    EXPECT_EQ(LoadBitmapW(module_, MAKEINTRESOURCEW(999)), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    // A string name is refused; the module's resources are looked up by number.
    EXPECT_EQ(LoadBitmapW(module_, u"PICTURE"), nullptr) << "names are numbers";
    EXPECT_EQ(LoadImageW(module_, MAKEINTRESOURCEW(IDB_PAL8), IMAGE_BITMAP, 0, 0, 0x0010), nullptr)
        << "loading from a file is not offered";
    EXPECT_EQ(LoadIconW(module_, MAKEINTRESOURCEW(IDB_PAL8)), nullptr) << "a bitmap is no icon";
}

// An icon's alpha blends over what is below; fully transparent pixels leave it.
TEST_F(ModuleImages, IconsBlendTheirAlpha)
{
    HICON icon = static_cast<HICON>(LoadImageW(module_, MAKEINTRESOURCEW(IDI_ALPHA_BMP), IMAGE_ICON, 0, 0, 0));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(platform::ui::GetIconSize(icon).cx, 2);
    Canvas canvas(4, 4);
    // Zero width and height draw the icon at its own 2×2 size.
    EXPECT_TRUE(DrawIconEx(canvas.dc(), 1, 1, icon, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(GetPixel(canvas.dc(), 1, 1), RGB(255, 0, 0));
    const COLORREF half = GetPixel(canvas.dc(), 2, 1);
    // Green at half alpha over white keeps green at 255 and brings red to about half.
    EXPECT_NEAR(GetRValue(half), 127, 1) << "green at half alpha over white";
    EXPECT_EQ(GetGValue(half), 255);
    EXPECT_EQ(GetPixel(canvas.dc(), 1, 2), kWhite) << "transparent";
    EXPECT_EQ(GetPixel(canvas.dc(), 2, 2), RGB(9, 8, 7));
    EXPECT_TRUE(DestroyIcon(icon));
    // Destroying the same icon a second time fails.
    EXPECT_FALSE(DestroyIcon(icon));

    HICON standard = LoadIconW(module_, MAKEINTRESOURCEW(IDI_ALPHA_PNG));
    ASSERT_NE(standard, nullptr);
    EXPECT_EQ(platform::ui::GetIconSize(standard).cx, 32) << "the system's icon size";
    // A second load of the same id returns the same handle.
    EXPECT_EQ(LoadIconW(module_, MAKEINTRESOURCEW(IDI_ALPHA_PNG)), standard);
}

}  // namespace
