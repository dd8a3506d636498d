/*
 * Tests text drawing and measuring on a Canvas whose DC starts with the dialog font at 8 points,
 * comparing results with GetDialogFontMetrics. They check that DrawTextW keeps ink inside its
 * rectangle, that DT_CALCRECT measures as GetTextExtentPoint32W does and draws nothing, and cover
 * word breaking, alignment, the opaque background, and fonts created by logical height.
 */
#include <gtest/gtest.h>

#include <string>

#include "canvas.h"
#include "platform/ui/dialogfont.h"
#include "platform/ui/gdi.h"

namespace {

using gditest::Canvas;

constexpr COLORREF kWhite = RGB(255, 255, 255);

// Text lands inside its rectangle, in the text colour, and the rectangle is as tall as the
// dialog font's lines.
TEST(Text, DrawTextInksOnlyInsideItsRectangle)
{
    Canvas canvas(120, 40);
    SetTextColor(canvas.dc(), RGB(0, 0, 0));
    SetBkMode(canvas.dc(), TRANSPARENT);
    RECT rect{10, 10, 110, 30};
    // -1 means the string runs to its terminator; the answer is the height of the text drawn, one
    // line here.
    const int height = DrawTextW(canvas.dc(), u"Paper &source", -1, &rect, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
    EXPECT_EQ(height, platform::ui::GetDialogFontMetrics(8).height);
    // More than 50 non-white pixels shows the text was really drawn.
    EXPECT_GT(canvas.InkInside(rect, kWhite), 50);
    EXPECT_EQ(canvas.InkOutside(rect, kWhite), 0);
}

TEST(Text, MeasureMatchesWhatIsDrawn)
{
    Canvas canvas(200, 60);
    RECT calc{0, 0, 0, 0};
    // With DT_CALCRECT the rectangle is grown to fit the text; top is 0, so the answered height
    // equals bottom.
    EXPECT_EQ(DrawTextW(canvas.dc(), u"A&&B", -1, &calc, DT_CALCRECT | DT_SINGLELINE), calc.bottom);
    SIZE plain{};
    ASSERT_TRUE(GetTextExtentPoint32W(canvas.dc(), u"A&B", 3, &plain));
    // "&&" draws one '&', so the width matches the plain extent of "A&B".
    EXPECT_EQ(calc.right, plain.cx) << "&& stands for one &";
    EXPECT_EQ(calc.bottom, plain.cy);
    EXPECT_EQ(canvas.InkInside(RECT{0, 0, 200, 60}, kWhite), 0) << "measuring draws nothing";

    RECT twoLines{0, 0, 0, 0};
    DrawTextW(canvas.dc(), u"one\ntwo", -1, &twoLines, DT_CALCRECT);
    // Each line adds one cell height, so two lines give twice plain.cy.
    EXPECT_EQ(twoLines.bottom, 2 * plain.cy);

    SIZE longer{};
    GetTextExtentPoint32W(canvas.dc(), u"A&BC", 4, &longer);
    // Shows the extent depends on the text, so the equal widths above mean the same characters
    // were measured.
    EXPECT_GT(longer.cx, plain.cx);
}

// Words break onto lines no wider than the rectangle, unless a word alone is wider.
TEST(Text, WordBreakWrapsToTheWidth)
{
    Canvas canvas(200, 100);
    SIZE word{};
    GetTextExtentPoint32W(canvas.dc(), u"Tray 2", 6, &word);
    // Two pixels wider than one "Tray 2", too narrow for two of them with a space, so the three
    // words make three lines.
    RECT rect{0, 0, word.cx + 2, 0};
    const int height = DrawTextW(canvas.dc(), u"Tray 2 Tray 2 Tray 2", -1, &rect, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_EQ(height, 3 * word.cy);
    // With DT_CALCRECT and DT_WORDBREAK the given width is kept, not shrunk to the text.
    EXPECT_EQ(rect.right, word.cx + 2) << "the width stays when words break";
}

TEST(Text, AlignmentMovesTheInk)
{
    struct Case {
        UINT format;
        int firstInkAtLeast, firstInkBelow;
    };
    // Bounds for the first inked column in a 200-pixel rectangle: left below 5, centred from 80 to
    // 99, right from 170 to 199.
    const Case cases[] = {{DT_LEFT, 0, 5}, {DT_CENTER, 80, 100}, {DT_RIGHT, 170, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        Canvas canvas(200, 20);
        RECT rect{0, 0, 200, 20};
        DrawTextW(canvas.dc(), u"OK", -1, &rect, c.format | DT_SINGLELINE);
        int first = -1;
        // Scans columns from the left and stops after the first one holding any non-white pixel.
        for (int x = 0; x < 200 && first < 0; ++x)
            for (int y = 0; y < 20; ++y)
                if (GetPixel(canvas.dc(), x, y) != kWhite) first = x;
        EXPECT_GE(first, c.firstInkAtLeast);
        EXPECT_LT(first, c.firstInkBelow);
    }
}

TEST(Text, OpaqueModeFillsTheBackgroundAndTextOutDrawsAtItsCorner)
{
    Canvas canvas(100, 30);
    SetBkColor(canvas.dc(), RGB(255, 255, 0));
    SetTextColor(canvas.dc(), RGB(0, 0, 255));
    // A new DC is in OPAQUE mode, so TextOutW fills the text cell with the yellow background
    // colour.
    EXPECT_EQ(GetBkMode(canvas.dc()), OPAQUE);
    EXPECT_TRUE(TextOutW(canvas.dc(), 5, 5, u"Bin", 3));
    SIZE size{};
    GetTextExtentPoint32W(canvas.dc(), u"Bin", 3, &size);
    // (5,5) is the top-left corner of the text cell, which in opaque mode is background colour.
    EXPECT_EQ(GetPixel(canvas.dc(), 5, 5), RGB(255, 255, 0)) << "the background of the text";
    EXPECT_EQ(canvas.InkOutside(RECT{5, 5, 5 + size.cx, 5 + size.cy}, kWhite), 0);
}

TEST(Text, FontsFollowTheirLogicalHeight)
{
    Canvas canvas(10, 10);
    TEXTMETRICW normal{};
    ASSERT_TRUE(GetTextMetricsW(canvas.dc(), &normal));
    EXPECT_EQ(normal.tmHeight, platform::ui::GetDialogFontMetrics(8).height);
    EXPECT_EQ(normal.tmAveCharWidth, platform::ui::GetDialogFontMetrics(8).averageCharWidth);

    LOGFONTW log{};
    log.lfHeight = -21;  // 16 points at 96 dots per inch
    log.lfWeight = FW_BOLD;
    HFONT big = CreateFontIndirectW(&log);
    HGDIOBJ old = SelectObject(canvas.dc(), big);
    TEXTMETRICW large{};
    GetTextMetricsW(canvas.dc(), &large);
    // A height of -21 asks for a character height, so it matches the 16-point bold metrics.
    EXPECT_EQ(large.tmHeight, platform::ui::GetDialogFontMetrics(16, FW_BOLD).height);
    EXPECT_EQ(large.tmWeight, FW_BOLD);
    LOGFONTW back{};
    // The LOGFONT comes back as created, with the negative height kept.
    EXPECT_EQ(GetObjectW(big, sizeof(back), &back), static_cast<int>(sizeof(LOGFONTW)));
    EXPECT_EQ(back.lfHeight, -21);

    log.lfHeight = large.tmHeight;  // a cell height names the same font
    HFONT cell = CreateFontIndirectW(&log);
    SelectObject(canvas.dc(), cell);
    TEXTMETRICW same{};
    GetTextMetricsW(canvas.dc(), &same);
    // Allows one pixel of difference between asking by cell height and by character height.
    EXPECT_NEAR(same.tmHeight, large.tmHeight, 1);
    SelectObject(canvas.dc(), old);
    // old is selected back above, so neither font is still selected and both deletions succeed.
    EXPECT_TRUE(DeleteObject(big));
    EXPECT_TRUE(DeleteObject(cell));
}

}  // namespace
