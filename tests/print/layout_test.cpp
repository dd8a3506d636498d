// Pages laid out by the driver host, checked by running the job through Ghostscript: how many
// sides come out, and where each page's marks land on them (A4 sheets, 595 x 842 points).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "printrun.h"

namespace {

using printtest::Box;
using testsupport::RunLumeno;

constexpr double kTolerance = 1.0;  // points

class LayoutTest : public printtest::PrintFixture {
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        ASSERT_EQ(RunLumeno({"printer", "add", "Lumeno 4100DN"}).status, 0);
        // No capability the printer turns sheets for: the sheets render as the host lays them out.
        SetCapability("00000000 00000000 00000000 00000000");
    }
    void SetCapability(const std::string& hex)
    {
        const auto r = RunLumeno({"printer", "data", "set", "Lumeno 4100DN", "OEMSupportCapability", "binary", hex});
        ASSERT_EQ(r.status, 0) << r.err;
    }
    // Prints a document with the options; the boxes of its sides.
    std::vector<Box> Sides(const std::string& document, std::vector<std::string> options)
    {
        testsupport::WriteFile(TempPath() + "/doc.ps", document);
        options.push_back(TempPath() + "/doc.ps");
        if (PrintToFile(options).empty()) return {};
        return printtest::PageBoxes(JobPath());
    }
    static void ExpectBox(const Box& got, const Box& want)
    {
        EXPECT_NEAR(got.x0, want.x0, kTolerance);
        EXPECT_NEAR(got.y0, want.y0, kTolerance);
        EXPECT_NEAR(got.x1, want.x1, kTolerance);
        EXPECT_NEAR(got.y1, want.y1, kTolerance);
    }
    // The bar of page n (BarsDocument) as the heights of the boxes tell it, side by side.
    static std::vector<int> BarPages(const std::vector<Box>& sides)
    {
        std::vector<int> pages;
        for (const Box& b : sides) pages.push_back(static_cast<int>(b.Height() / 20 + 0.5));
        return pages;
    }
};

// N pages a side: side s of the job has only the page at position s marked (a fill of the
// whole page), so each side's box is the cell of one position.
TEST_F(LayoutTest, EachPositionOfEachPagesPerSheet)
{
    struct Cell {
        int position;
        Box box;
    };
    struct Case {
        int perSheet;
        std::vector<Cell> cells;
    } cases[] = {
        // Portrait pages side by side on the sheet turned counter-clockwise: page 1 at the bottom.
        {2, {{0, {0, 0.27, 595, 420.73}}, {1, {0, 421.27, 595, 841.73}}}},
        {4, {{0, {0, 421, 297.5, 842}}, {1, {297.5, 421, 595, 842}}, {2, {0, 0, 297.5, 421}}, {3, {297.5, 0, 595, 421}}}},
        {6, {{0, {0, 35.22, 297.5, 245.45}}, {1, {0, 315.89, 297.5, 526.12}}, {3, {297.5, 35.22, 595, 245.45}},
             {5, {297.5, 596.55, 595, 806.78}}}},
        {9, {{0, {0, 561.33, 198.33, 842}}, {4, {198.33, 280.67, 396.67, 561.33}}, {8, {396.67, 0, 595, 280.67}}}},
        {16, {{0, {0, 631.5, 148.75, 842}}, {15, {446.25, 0, 595, 210.5}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("pages per sheet " + std::to_string(c.perSheet));
        std::vector<std::string> bodies(static_cast<size_t>(c.perSheet * c.perSheet), "");
        for (int s = 0; s < c.perSheet; ++s) bodies[static_cast<size_t>(s * c.perSheet + s)] = "0 0 595 842 rectfill";
        const std::vector<Box> sides =
            Sides(printtest::Document(bodies), {"-o", "%PagePerSheet=" + std::to_string(c.perSheet)});
        ASSERT_EQ(sides.size(), static_cast<size_t>(c.perSheet));
        for (const Cell& cell : c.cells) {
            SCOPED_TRACE("position " + std::to_string(cell.position));
            ExpectBox(sides[static_cast<size_t>(cell.position)], cell.box);
        }
    }
}

TEST_F(LayoutTest, SideCountsOfSevenPages)
{
    struct Case {
        std::vector<std::string> options;
        size_t sides;
    } cases[] = {
        {{}, 7},
        {{"-o", "%PagePerSheet=2"}, 4},
        {{"-o", "%PagePerSheet=4"}, 2},
        {{"-o", "%PagePerSheet=6"}, 2},
        {{"-o", "%PagePerSheet=9"}, 1},
        {{"-o", "%PagePerSheet=16"}, 1},
        {{"-o", "%PagePerSheet=Booklet"}, 4},  // eight pages, two sheets printed on both sides
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.empty() ? "1" : c.options[1]);
        EXPECT_EQ(Sides(printtest::BarsDocument(7), c.options).size(), c.sides);
    }
}

TEST_F(LayoutTest, OrientationTurnsThePage)
{
    // The bar at the page's lower-left corner (40 x 20) as it lands on the sheet.
    struct Case {
        const char* orientation;
        Box bar;
    } cases[] = {
        {"Portrait", {0, 0, 40, 20}},
        {"Landscape", {575, 0, 595, 40}},          // turned counter-clockwise
        {"RotatedLandscape", {0, 802, 20, 842}},   // turned clockwise
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        const std::vector<Box> sides = Sides(printtest::BarsDocument(1), {"-o", std::string("%Orientation=") + c.orientation});
        ASSERT_EQ(sides.size(), 1u);
        ExpectBox(sides[0], c.bar);
    }
}

TEST_F(LayoutTest, PageOrderAndCopies)
{
    struct Case {
        std::vector<std::string> options;
        std::vector<int> pages;  // the page each side shows
    } cases[] = {
        {{"-o", "%PageOrder=BackToFront"}, {3, 2, 1}},
        {{"-n", "2", "-o", "Collate=True"}, {1, 2, 3, 1, 2, 3}},
        {{"-n", "2"}, {1, 1, 2, 2, 3, 3}},
        {{"-o", "#Copies=2", "-o", "Collate=True", "-o", "%PageOrder=BackToFront"}, {3, 2, 1, 3, 2, 1}},
        // Printed on both sides, each copy starts on a sheet of its own: the fourth side is blank.
        {{"-n", "2", "-o", "Collate=True", "-o", "Duplex=DuplexNoTumble"}, {1, 2, 3, 0, 1, 2, 3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.options));
        EXPECT_EQ(BarPages(Sides(printtest::BarsDocument(3), c.options)), c.pages);
    }
}

TEST_F(LayoutTest, BookletImposesFoldedSheets)
{
    // Five pages make a booklet of eight: sheet 1 carries 8|1 and 2|7, sheet 2 carries 6|3 and
    // 4|5; pages 6 to 8 are blank. Page n's bar is 20 * n points long, turned across the sheet.
    const std::vector<Box> sides = Sides(printtest::BarsDocument(5), {"-o", "%PagePerSheet=Booklet"});
    ASSERT_EQ(sides.size(), 4u);
    const double s = 595.0 / 842.0;
    auto bar = [&](int page, bool upperHalf) {
        const double y0 = (upperHalf ? 421.27 : 0.27);
        return Box{595 - s * 20 * page, y0, 595, y0 + s * 40};
    };
    ExpectBox(sides[0], bar(1, true));
    ExpectBox(sides[1], bar(2, false));
    ExpectBox(sides[2], bar(3, true));
    ExpectBox(sides[3], Box{595 - s * 100, 0.27, 595, 421.27 + s * 40});  // 4 below, 5 above
    const std::string job = testsupport::ReadFile(JobPath());
    EXPECT_NE(job.find("%%BeginFeature: *Duplex DuplexTumble"), std::string::npos);
}

TEST_F(LayoutTest, FramesUnlessSwitchedOff)
{
    // An empty page at 4-up: its frame is all the side shows.
    const std::string empty = printtest::Document({""});
    const std::vector<Box> framed = Sides(empty, {"-o", "%PagePerSheet=4", "-o", "$DisableFrameNup=False"});
    ASSERT_EQ(framed.size(), 1u);
    ExpectBox(framed[0], {0, 421, 297.5, 842});
    const std::vector<Box> plain = Sides(empty, {"-o", "%PagePerSheet=4"});
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].Width(), 0.0);
}

TEST_F(LayoutTest, SheetTurnedForThePrinterCarriesAllItsPages)
{
    // With the capability that turns 2-up sheets, the whole sheet turns: both pages' bars
    // lie along the same edge (page 2's bar is the longer one).
    SetCapability("7C2EA908 00000000 00000000 00000000");
    const std::vector<Box> sides = Sides(printtest::BarsDocument(4), {"-o", "%PagePerSheet=2"});
    ASSERT_EQ(sides.size(), 2u);
    const double s = 595.0 / 842.0;
    ExpectBox(sides[0], {0, 421.27 - s * 40, s * 40, 841.73});
}

}  // namespace
