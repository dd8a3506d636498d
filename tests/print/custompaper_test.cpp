// A job on the custom page size: the driver sets the page up with the PPD's own code and the
// size the job asks for, and Ghostscript prints the page at exactly that size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "printrun.h"

namespace {

using testsupport::RunLumeno;

// Every test starts with the printer model added, so the size limits and the default custom size
// the cases expect are that model's.
class CustomPaperTest : public printtest::PrintFixture {
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        ASSERT_EQ(RunLumeno({"printer", "add", "Lumeno 4100DN"}).status, 0);
    }
};

TEST_F(CustomPaperTest, JobIsSetUpOnTheCustomSizeItAsksFor)
{
    // One page painted all over: Ghostscript's box of its marks is the page itself.
    testsupport::WriteFile(TempPath() + "/doc.ps", printtest::Document({"clippath fill"}));
    // Options go out in the listed order, so the second case checks that a size given before the
    // PageSize choice still applies; ShortEdge shows as the trailing 0 of setup, and width and
    // height are the expected page box in points.
    struct Case {
        const char* name;
        std::vector<std::string> options;
        const char* setup;  // the parameters the PPD's code is given
        double width, height;
    } cases[] = {
        {"custom size", {"PageSize=CustomPageSize", "%CustomPageSize=400 600 0 0 ShortEdge"}, "400 600 0 0 0", 400, 600},
        {"size after the choice", {"%CustomPageSize=842 1224 0 0 ShortEdge", "PageSize=CustomPageSize"},
         "842 1224 0 0 0", 842, 1224},
        {"the driver's own custom size", {"PageSize=CustomPageSize"}, "595 842 0 0 0", 595, 842},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args;
        for (const std::string& o : c.options) args.insert(args.end(), {"-o", o});
        args.push_back(TempPath() + "/doc.ps");
        const std::string job = PrintToFile(args);
        ASSERT_FALSE(job.empty());
        // The three pops drop the offsets and orientation: from 400 600 0 0 0 they leave 400 600,
        // and 5 -2 roll moves those two past the dictionary mark, /PageSize and the array mark, so
        // the array closes as [400 600].
        EXPECT_NE(job.find(std::string("%%BeginFeature: *CustomPageSize True\r\n") + c.setup +
                           "\r\npop pop pop <</PageSize [5 -2 roll] /ImagingBBox null>> setpagedevice\r\n%%EndFeature"),
                  std::string::npos);
        // The size must reach the printer through the custom feature, not as a PageSize choice
        // named Custom.
        EXPECT_EQ(job.find("*PageSize Custom"), std::string::npos);
        EXPECT_NE((last_.out + last_.err).find("paper: CustomPageSize\n"), std::string::npos) << last_.out << last_.err;
        // The all-over fill makes the page box the page: one page, with its corner at the origin
        // and its sides within one point of the size asked.
        const std::vector<printtest::Box> boxes = printtest::PageBoxes(JobPath());
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NEAR(boxes[0].x0, 0, 1);
        EXPECT_NEAR(boxes[0].y0, 0, 1);
        EXPECT_NEAR(boxes[0].Width(), c.width, 1);
        EXPECT_NEAR(boxes[0].Height(), c.height, 1);
    }
}

TEST_F(CustomPaperTest, SavedCustomSizeIsPrintedWithoutBeingAskedAgain)
{
    testsupport::WriteFile(TempPath() + "/doc.ps", printtest::Document({"clippath fill"}));
    // The size is stored before the choice; the print then passes only the document, so the stored
    // pair alone must give 420 by 700.
    for (const std::vector<std::string>& set : {std::vector<std::string>{"%CustomPageSize", "420 700 0 0 ShortEdge"},
                                                std::vector<std::string>{"PageSize", "CustomPageSize"}}) {
        const auto r = RunLumeno({"settings", "set", set[0], set[1]});
        ASSERT_EQ(r.status, 0) << r.err;
    }
    ASSERT_FALSE(PrintToFile({TempPath() + "/doc.ps"}).empty());
    const std::vector<printtest::Box> boxes = printtest::PageBoxes(JobPath());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NEAR(boxes[0].Width(), 420, 1);
    EXPECT_NEAR(boxes[0].Height(), 700, 1);
}

TEST_F(CustomPaperTest, SizesThePrinterCannotTakeAreRefused)
{
    testsupport::WriteFile(TempPath() + "/doc.ps", printtest::Document({"clippath fill"}));
    // Each size has one fault: width 100 is below the model's 283, LongEdge becomes orientation 1
    // where only 0 is allowed, and 400x600 is not the five-field form.
    struct Case {
        const char* size;
        const char* why;
    } cases[] = {
        {"%CustomPageSize=100 600 0 0 ShortEdge", "Width 100 is outside 283 to 842"},
        {"%CustomPageSize=400 600 0 0 LongEdge", "Orientation 1 is outside 0 to 0"},
        {"%CustomPageSize=400x600", "%CustomPageSize takes \"width height widthOffset heightOffset feed\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        PrintToFile({"-o", "PageSize=CustomPageSize", "-o", c.size, TempPath() + "/doc.ps"}, 1);
        EXPECT_NE(last_.err.find(c.why), std::string::npos) << last_.err;
        // A refused size must leave no job file behind.
        EXPECT_FALSE(testsupport::FileExists(JobPath()));
        // The settings command refuses the same sizes with the same words, and keeps none.
        const std::string setting = c.size;
        // The value is the text after '=', e.g. 400x600 in the last case, so the settings command
        // sees the size the print was given.
        const auto r = RunLumeno({"settings", "set", "%CustomPageSize", setting.substr(setting.find('=') + 1)});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
    }
}

}  // namespace
