#include <gtest/gtest.h>

#include "platform/ui/dialogfont.h"

namespace {

using platform::ui::GetDialogFontMetrics;

TEST(DialogFont, IsTheInstalledSansFont)
{
    const std::string file = platform::ui::DialogFontFile();
    EXPECT_NE(file.find("DejaVuSans.ttf"), std::string::npos) << file;
}

// At 96 dots per inch an 8-point font is 11 pixels high; the base units a dialog is laid out in
// must be in the range of a legible small font, and grow with the point size.
TEST(DialogFont, MetricsFollowThePointSize)
{
    const platform::ui::DialogFontMetrics small = GetDialogFontMetrics(8);
    EXPECT_EQ(small.emHeight, 11);
    EXPECT_EQ(small.height, small.ascent + small.descent);
    EXPECT_GE(small.height, 12);
    EXPECT_LE(small.height, 14);
    EXPECT_GE(small.averageCharWidth, 5);
    EXPECT_LE(small.averageCharWidth, 7);
    const platform::ui::DialogFontMetrics large = GetDialogFontMetrics(16);
    EXPECT_EQ(large.emHeight, 21);
    EXPECT_GT(large.averageCharWidth, small.averageCharWidth);
    EXPECT_GT(large.height, small.height);
    EXPECT_EQ(GetDialogFontMetrics(0).height, small.height) << "no size given means 8 points";
    EXPECT_GE(GetDialogFontMetrics(8, 700).averageCharWidth, small.averageCharWidth) << "bold is no narrower";
}

TEST(DialogFont, BaseUnitsAreWidthAndHeight)
{
    const SIZE units = platform::ui::GetDialogFontBaseUnits(8);
    const platform::ui::DialogFontMetrics metrics = GetDialogFontMetrics(8);
    EXPECT_EQ(units.cx, metrics.averageCharWidth);
    EXPECT_EQ(units.cy, metrics.height);
}

}  // namespace
