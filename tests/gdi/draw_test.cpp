/*
 * Checks the drawing calls of the platform GDI layer against pictures read back from a Canvas, one
 * legend character per pixel, so each expectation shows which pixels a call covers. The tests
 * cover rectangle fills and frames, pen and brush shapes, lines, single pixels, a window DC with
 * its own origin and clip, and the rules for selecting and deleting objects. Tests that select a
 * brush or pen of their own put the previous object back before deleting it, because a selected
 * object is refused deletion.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "canvas.h"
#include "platform/ui/gdi.h"

namespace {

using gditest::Canvas;
using Picture = std::vector<std::string>;

// GetPixel must return exactly one of these values for a pixel to read as its legend character;
// any other colour reads back as '?'.
constexpr COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0), kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255);
const std::map<COLORREF, char> kLegend = {{kWhite, '.'}, {kBlack, '#'}, {kRed, 'r'}, {kBlue, 'b'}};

TEST(Fill, CoversLeftTopUpToRightBottomAndClipsAtTheEdges)
{
    Canvas canvas(6, 4);
    HBRUSH red = CreateSolidBrush(kRed);
    // Right and bottom are exclusive, so this covers x 1..3 and y 1..2: the 3x2 block of 'r'.
    const RECT inside{1, 1, 4, 3};
    EXPECT_EQ(FillRect(canvas.dc(), &inside, red), 1);
    // Covers x 4..49 and y -5..0; clipped to the 6x4 bitmap, only (4,0) and (5,0) turn black, the
    // '##' of the top row.
    const RECT overEdge{4, -5, 50, 1};
    EXPECT_EQ(FillRect(canvas.dc(), &overEdge, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 1);
    const RECT hollow{0, 0, 6, 4};
    // A null brush still counts as success but paints nothing, so the picture below shows no
    // change from it.
    EXPECT_EQ(FillRect(canvas.dc(), &hollow, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))), 1);
    EXPECT_EQ(canvas.Rows(kLegend), (Picture{
                                        "....##",
                                        ".rrr..",
                                        ".rrr..",
                                        "......",
                                    }));
    // A missing brush makes FillRect answer 0 and draw nothing.
    EXPECT_EQ(FillRect(canvas.dc(), &inside, nullptr), 0) << "no brush";
    DeleteObject(red);
}

TEST(Fill, FrameRectDrawsOnePixelBorder)
{
    Canvas canvas(5, 4);
    HBRUSH blue = CreateSolidBrush(kBlue);
    // A 4x4 frame inks columns 0 and 3 and rows 0 and 3; column 4 stays paper because right is
    // exclusive.
    const RECT frame{0, 0, 4, 4};
    EXPECT_EQ(FrameRect(canvas.dc(), &frame, blue), 1);
    EXPECT_EQ(canvas.Rows(kLegend), (Picture{
                                        "bbbb.",
                                        "b..b.",
                                        "b..b.",
                                        "bbbb.",
                                    }));
    DeleteObject(blue);
}

// The pen outlines inside the rectangle; without a pen the brush fills one pixel less at the
// right and bottom.
TEST(Shapes, RectangleOutlinesWithPenAndFillsWithBrush)
{
    Canvas canvas(7, 5);
    HBRUSH red = CreateSolidBrush(kRed);
    // The default pen, black as the '#' outline shows, draws inside 0..3 by 0..3, and the red
    // brush fills the inner 2x2.
    HGDIOBJ oldBrush = SelectObject(canvas.dc(), red);
    EXPECT_TRUE(Rectangle(canvas.dc(), 0, 0, 4, 4));
    // Under NULL_PEN, Rectangle(4,1,7,5) fills x 4..5 and y 1..3, one pixel short of right and
    // bottom, so column 6 and row 4 stay paper.
    HGDIOBJ oldPen = SelectObject(canvas.dc(), GetStockObject(NULL_PEN));
    EXPECT_TRUE(Rectangle(canvas.dc(), 4, 1, 7, 5));
    EXPECT_EQ(canvas.Rows(kLegend), (Picture{
                                        "####...",
                                        "#rr#rr.",
                                        "#rr#rr.",
                                        "####rr.",
                                        ".......",
                                    }));
    SelectObject(canvas.dc(), oldPen);
    SelectObject(canvas.dc(), oldBrush);
    DeleteObject(red);
}

TEST(Shapes, LinesStopBeforeTheirEndPoint)
{
    Canvas canvas(6, 6);
    // Preset to -1 so the check below proves MoveToEx wrote the previous position.
    POINT previous{-1, -1};
    EXPECT_TRUE(MoveToEx(canvas.dc(), 0, 0, &previous));
    EXPECT_EQ(previous.x, 0) << "a new DC starts at the origin";
    // From (0,0) to (5,0) the default black pen inks x 0..4; the next line starts at the current
    // point (5,0) and inks y 0..4, so (5,5) stays paper.
    EXPECT_TRUE(LineTo(canvas.dc(), 5, 0));
    EXPECT_TRUE(LineTo(canvas.dc(), 5, 5));
    HPEN red = CreatePen(PS_SOLID, 1, kRed);
    HGDIOBJ old = SelectObject(canvas.dc(), red);
    MoveToEx(canvas.dc(), 0, 1, nullptr);
    // Inks (0,1) through (3,4) and stops before (4,5), but leaves (4,5) as the current position,
    // which the next MoveToEx reports.
    EXPECT_TRUE(LineTo(canvas.dc(), 4, 5));
    MoveToEx(canvas.dc(), 0, 0, &previous);
    EXPECT_EQ(previous.x, 4);
    EXPECT_EQ(previous.y, 5);
    EXPECT_EQ(canvas.Rows(kLegend), (Picture{
                                        "######",
                                        "r....#",
                                        ".r...#",
                                        "..r..#",
                                        "...r.#",
                                        "......",
                                    }));
    SelectObject(canvas.dc(), old);
    DeleteObject(red);
}

TEST(Shapes, NullPenDrawsNothing)
{
    Canvas canvas(4, 4);
    SelectObject(canvas.dc(), GetStockObject(NULL_PEN));
    LineTo(canvas.dc(), 3, 3);
    SelectObject(canvas.dc(), GetStockObject(NULL_BRUSH));
    Rectangle(canvas.dc(), 0, 0, 4, 4);
    // The pen line from the origin to (3,3) and the null-brush rectangle both leave all 16 pixels
    // paper.
    EXPECT_EQ(canvas.InkInside(RECT{0, 0, 4, 4}, kWhite), 0);
}

TEST(Pixels, SetAndGetOutsideTheBitmapAreRefused)
{
    Canvas canvas(2, 2);
    // SetPixel answers the colour it set; a coordinate at the width or below zero, or a null DC,
    // answers CLR_INVALID.
    EXPECT_EQ(SetPixel(canvas.dc(), 1, 1, kBlue), kBlue);
    EXPECT_EQ(GetPixel(canvas.dc(), 1, 1), kBlue);
    EXPECT_EQ(GetPixel(canvas.dc(), 2, 0), CLR_INVALID);
    EXPECT_EQ(SetPixel(canvas.dc(), -1, 0, kBlue), CLR_INVALID);
    EXPECT_EQ(GetPixel(nullptr, 0, 0), CLR_INVALID);
}

// The window system's DC: logical (0, 0) at the origin, nothing outside the clip.
TEST(WindowDc, DrawsAtItsOriginInsideItsClip)
{
    HBITMAP surface = platform::ui::CreateColorBitmap(8, 4);
    // Logical (0,0) is device (2,1), and drawing is clipped to device x 2..5, y 1..2, so the
    // oversized fill only reddens that 4x2 block.
    HDC window = platform::ui::CreateBitmapDC(surface, POINT{2, 1}, RECT{2, 1, 6, 3});
    ASSERT_NE(window, nullptr);
    HBRUSH red = CreateSolidBrush(kRed);
    const RECT everything{-10, -10, 10, 10};
    FillRect(window, &everything, red);
    // Logical (0,0) lands on device (2,1), the 'b' in the picture below.
    EXPECT_EQ(SetPixel(window, 0, 0, kBlue), kBlue);
    EXPECT_EQ(GetPixel(window, 0, 0), kBlue);
    // Logical (4,0) is device (6,1), past the clip's right edge.
    EXPECT_EQ(GetPixel(window, 4, 0), CLR_INVALID) << "outside the clip";
    // The surface can't be deleted while the window DC holds it; after DeleteDC it is read through
    // a second DC and then deleted.
    EXPECT_FALSE(DeleteObject(surface)) << "in use by the DC";
    EXPECT_TRUE(DeleteDC(window));
    Canvas reader(8, 4);
    // A DC over the whole surface at origin (0,0), so BitBlt copies all 8x4 device pixels into the
    // canvas for reading back.
    HDC source = platform::ui::CreateBitmapDC(surface, POINT{0, 0}, RECT{0, 0, 8, 4});
    BitBlt(reader.dc(), 0, 0, 8, 4, source, 0, 0, SRCCOPY);
    EXPECT_EQ(reader.Rows(kLegend), (Picture{
                                        "........",
                                        "..brrr..",
                                        "..rrrr..",
                                        "........",
                                    }));
    DeleteDC(source);
    EXPECT_TRUE(DeleteObject(surface));
    DeleteObject(red);
}

TEST(Objects, SelectedObjectsAndStockObjectsStay)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBRUSH brush = CreateSolidBrush(kRed);
    HGDIOBJ old = SelectObject(dc, brush);
    // A new DC starts with WHITE_BRUSH selected, so that is what the first SelectObject hands
    // back.
    EXPECT_EQ(old, GetStockObject(WHITE_BRUSH));
    EXPECT_FALSE(DeleteObject(brush)) << "still selected";
    EXPECT_EQ(SelectObject(dc, old), brush);
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_FALSE(DeleteObject(brush)) << "already gone";
    // Deleting a stock object answers TRUE but leaves the object usable, as the next check shows.
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));
    EXPECT_NE(GetStockObject(BLACK_PEN), nullptr);
    // System colour brushes are shared: asking twice gives the same handle.
    EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), GetSysColorBrush(COLOR_BTNFACE));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), kWhite);
    EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), kBlack);
    // A DC handle passed as a drawing object, and a pen of unknown style 42, are both refused with
    // nullptr.
    EXPECT_EQ(SelectObject(dc, reinterpret_cast<HGDIOBJ>(dc)), nullptr) << "a DC is no drawing object";
    EXPECT_EQ(CreatePen(42, 1, 0), nullptr);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc));
}

// A new memory DC holds a monochrome bitmap, so a bitmap made compatible with it is monochrome.
TEST(Objects, CompatibleBitmapTakesTheSelectedBitmapsFormat)
{
    HDC memory = CreateCompatibleDC(nullptr);
    // Made compatible with the fresh DC's monochrome bitmap, so it has 1 bit per pixel.
    HBITMAP mono = CreateCompatibleBitmap(memory, 3, 2);
    BITMAP info{};
    ASSERT_EQ(GetObjectW(mono, sizeof(info), &info), static_cast<int>(sizeof(BITMAP)));
    EXPECT_EQ(info.bmBitsPixel, 1);
    EXPECT_EQ(info.bmWidth, 3);
    EXPECT_EQ(info.bmHeight, 2);
    HBITMAP colour = platform::ui::CreateColorBitmap(5, 5);
    SelectObject(memory, colour);
    // With the 32-bit colour bitmap selected, a compatible bitmap takes its 32 bits per pixel.
    HBITMAP alike = CreateCompatibleBitmap(memory, 1, 1);
    GetObjectW(alike, sizeof(info), &info);
    EXPECT_EQ(info.bmBitsPixel, 32);
    HDC other = CreateCompatibleDC(memory);
    // colour is still selected into memory, so a second DC can't take it.
    EXPECT_EQ(SelectObject(other, colour), nullptr) << "a bitmap is in one DC at a time";
    // A zero width is refused.
    EXPECT_EQ(CreateCompatibleBitmap(memory, 0, 5), nullptr);
    DeleteDC(other);
    // The DCs go first because colour stays selected into memory until then, and a selected bitmap
    // can't be deleted.
    DeleteDC(memory);
    for (HBITMAP b : {mono, colour, alike}) EXPECT_TRUE(DeleteObject(b));
}

}  // namespace
