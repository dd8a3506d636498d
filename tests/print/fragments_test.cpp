// The PostScript fragments of printed jobs with their exact text and arguments: colour balance,
// separator pages, image shift and the pre-configured colour mode and duplex.
#include <gtest/gtest.h>

#include "fragmenttext.h"
#include "jobfixture.h"

namespace {

using testsupport::CustomCall;
using testsupport::JobTest;

// Each test adds the printer first; Setup prints with the given -o options and returns only the
// document setup, while job_ keeps the whole job for checks that look at the prolog.
class FragmentsTest : public JobTest {
protected:
    void SetUp() override
    {
        JobTest::SetUp();
        Lumeno({"printer", "add", "Lumeno 4100DN"});
    }
    // The job's document setup section (the whole job stays in job_).
    std::string Setup(const std::vector<std::string>& options)
    {
        std::vector<std::string> args;
        for (const std::string& o : options) args.insert(args.end(), {"-o", o});
        job_ = Print(args);
        const std::string& job = job_;
        const size_t begin = job.find("%%BeginSetup"), end = job.find("%%EndSetup");
        EXPECT_NE(begin, std::string::npos);
        EXPECT_NE(end, std::string::npos);
        // The section runs from %%BeginSetup up to, not including, %%EndSetup; when a marker is
        // missing or the end comes first, an empty string comes back, so the caller's searches in
        // it fail as well.
        return begin < end && end != std::string::npos ? job.substr(begin, end - begin) : std::string();
    }
    // Overwritten by each Setup call, so inside a case loop it holds only the current case's job.
    std::string job_;  // the whole of the last job
};

TEST_F(FragmentsTest, ColourBalanceCallsCarryEachDensity)
{
    // Distinct values, so a colour or level taken for another shows.
    const struct {
        const char* colour;
        int high, middle, low;
    } densities[] = {{"Cyan", 1, 2, 3}, {"Magenta", 4, 5, 6}, {"Yellow", 6, 4, 2}, {"Black", 5, 3, 1}};
    // Four colours by three levels give twelve options and twelve calls, e.g.
    // $ColorDensity_CyanHigh=1 gives a call with the arguments /Cyan/High 1; expected keeps them
    // in option order, directly after the insertion bracket opens.
    std::vector<std::string> options = {"$ColorBalanceAdjustment=True"};
    std::string expected;
    for (const auto& d : densities) {
        const std::pair<const char*, int> levels[] = {{"High", d.high}, {"Middle", d.middle}, {"Low", d.low}};
        for (const auto& [level, value] : levels) {
            options.push_back(std::string("$ColorDensity_") + d.colour + level + "=" + std::to_string(value));
            expected += CustomCall("ColorDensity", "setcolorbalance",
                                   std::string("/") + d.colour + "/" + level + " " + std::to_string(value));
        }
    }
    const std::string setup = Setup(options);
    EXPECT_TRUE(Has(setup, "%-OEMPluginInsertBegin\r\n" + expected)) << setup;
    // gs_ must show twelve setcolorbalance reports, one for each call the printed job runs.
    EXPECT_EQ(Count(gs_, "%%[ Custom setcolorbalance"), 12u);
}

TEST_F(FragmentsTest, SeparatorPagesListTheSetPositions)
{
    const std::string body = "/Custom/ProcSet findresource/setcoverseparator get exec\r\n%%EndNonPPDFeature\r\n";
    // Positions are listed in the order of the location numbers, not of their values: locations 1,
    // 3 and 7 give 9 4 30; with location 1 unset the list starts with a blank.
    struct Case {
        const char* what;
        std::vector<std::string> options;
        std::string list;
    } cases[] = {
        {"first and last", {"$SeparatorLocation1=2", "$SeparatorLocation20=65535"}, "2 65535"},
        {"in number order", {"$SeparatorLocation7=30", "$SeparatorLocation1=9", "$SeparatorLocation3=4"}, "9 4 30"},
        {"the first unset starts with a blank", {"$SeparatorLocation2=5", "$SeparatorLocation4=6"}, " 5 6"},
        {"none set", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> options = c.options;
        // Every case adds the Tray2 insert sheet, which the feature header names; with no location
        // set the list is still written, empty.
        options.push_back("QNIntSheet=Tray2");
        EXPECT_TRUE(Has(Setup(options), "featurebegin{\r\n%%BeginNonPPDFeature: OEMPluginIntSheet Tray2\r\n"
                                        "1 dict dup/SeparatorPages[" + c.list + "]put\r\n" + body));
    }
}

TEST_F(FragmentsTest, ImageShiftEdgesAndWidths)
{
    // Edges are coded top 1, bottom 2, left 3, right 4, and each call gives the front edge, the
    // front width, the opposite edge and the back width; each width is divided by 1000 with three
    // decimals, so 12345 becomes 12.345 and 500 becomes 0.500.
    struct Case {
        const char* location;
        std::string args;
    } cases[] = {
        {"TopSef", "1 12.345 2 0.500"},
        {"BottomLef", "2 12.345 1 0.500"},
        {"LeftLef", "3 12.345 4 0.500"},
        {"RightSef", "4 12.345 3 0.500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        const std::string setup = Setup({std::string("$BindMarginLocation=") + c.location, "$BindMarginFrontWidth=12345",
                                         "$BindMarginBackWidth=500"});
        EXPECT_TRUE(Has(setup, CustomCall("ImageShift", "setimageshift", c.args))) << setup;
    }
}

TEST_F(FragmentsTest, TwoResourcesShareOneDictionary)
{
    Setup({"$ImageRotation=All", "$FitToPage=3"});
    // Rotation and fit-to-page each bring a resource, but the shared dictionary is opened only
    // once.
    EXPECT_EQ(Count(job_, "userdict /OEMPluginDict 100 dict dup begin put\r\n"), 1u);
    EXPECT_EQ(Count(job_, "%%BeginResource: file "), 2u);
    EXPECT_TRUE(Has(job_, "%%+ procset OEMVerticalRotation 1.0 0\r\n%%+ procset OEMFitToPage 2.0 0\r\n"));
    // The dictionary is closed once, at the end of the prolog, after both resources.
    const size_t end = job_.find("%%EndResource\r\nend\r\n");
    ASSERT_NE(end, std::string::npos);
    // A second search from just past the first close finds none, so the dictionary is closed
    // exactly once.
    EXPECT_EQ(job_.find("%%EndResource\r\nend\r\n", end + 1), std::string::npos);
    EXPECT_GT(end, job_.find("%%BeginResource: file OEMFitToPage"));
    EXPECT_LT(end, job_.find("%%EndProlog"));
}

TEST_F(FragmentsTest, SignatureDecidesFitToPage)
{
    // A booklet signature needs a finisher: print refuses it on a printer without one.
    Lumeno({"settings", "set", "QNOutputOptions", "FinisherTypeA"});
    const std::vector<std::string> signature = {"QNSignature=LeftBinding"};
    // An A4 page with a B4 signature gives 595 842 729 1032; B4 on B5 with the check on leaves
    // fit-to-page off; with the check off it is on even at $FitToPage=0 and equal sizes; a tray
    // signature on Legal leaves it off.
    struct Case {
        const char* what;
        std::vector<std::string> options;
        std::string numbers;  // the document's page, then the target paper; empty: fit-to-page off
    } cases[] = {
        {"page and signature of other families", {"QNSigSize=B4", "PageSize=A4", "$NoSignatureFTP=True"},
         "595 842 729 1032 "},
        {"page and signature of one family", {"QNSigSize=B4", "PageSize=B5", "$NoSignatureFTP=True"}, ""},
        {"signature fit always on", {"QNSigSize=A4", "PageSize=A4", "$NoSignatureFTP=False", "$FitToPage=0"},
         "595 842 595 842 "},
        {"tray signature on a page of no family", {"QNSigSize=Tray1", "PageSize=Legal", "$NoSignatureFTP=False"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> options = signature;
        options.insert(options.end(), c.options.begin(), c.options.end());
        const std::string setup = Setup(options);
        if (c.numbers.empty()) {
            // With fit-to-page off no FitToPage text may appear anywhere in the job, prolog
            // included.
            EXPECT_FALSE(Has(job_, "FitToPage")) << setup;
            continue;
        }
        EXPECT_TRUE(Has(job_, "%%BeginResource: file OEMFitToPage 2.0 0\r\n"));
        const size_t init = setup.find("OEMPluginDict /FitToPageInit get exec\r\n");
        ASSERT_NE(init, std::string::npos) << setup;
        // The numbers must open the line holding the init call: the substring starts just after
        // the newline before it and is as long as the expected text.
        EXPECT_EQ(setup.substr(setup.rfind("\n", init) + 1, c.numbers.size()), c.numbers) << setup;
    }
}

TEST_F(FragmentsTest, PreConfiguredColourModeAndDuplex)
{
    // Each case writes one [DEFAULT] pre-configuration section before printing; both key
    // spellings, ColorMode and Duplex or MONOCOLOR_PRINT and DUPLEX_PRINT_SHORT, and a .default
    // key lead to the same fragments.
    const std::string dict = "userdict/$$OEMPreConfigDict 2 dict put\r\n";
    const std::string gray = "userdict/$$OEMPreConfigDict get/ColorMode{1 dict dup/ProcessColorModel/DeviceGray put "
                             "setpagedevice}put\r\n";
    const std::string cmyk = "userdict/$$OEMPreConfigDict get/ColorMode{1 dict dup/ProcessColorModel/DeviceCMYK put "
                             "setpagedevice}put\r\n";
    const std::string simplex = "userdict/$$OEMPreConfigDict get/Duplex{1 dict dup/Duplex false put dup "
                                "setpagedevice}put\r\n";
    const std::string longEdge = "userdict/$$OEMPreConfigDict get/Duplex{2 dict dup/Duplex true put dup/Tumble false "
                                 "put setpagedevice}put\r\n";
    const std::string shortEdge = "userdict/$$OEMPreConfigDict get/Duplex{2 dict dup/Duplex true put dup/Tumble true "
                                  "put setpagedevice}put\r\n";
    struct Case {
        const char* what;
        std::string section;
        std::vector<std::string> options;
        std::string fragment;  // empty: no pre-configured fragment at all
    } cases[] = {
        {"gray", "ColorMode=gray\n", {}, dict + gray},
        {"colour", "ColorMode=color\n", {}, dict + cmyk},
        {"automatic colour: the dictionary only", "ColorMode=auto_color\n", {}, dict},
        {"long edge", "Duplex=duplex_long\n", {}, dict + longEdge},
        {"short edge", "Duplex.default=duplex_short\n", {}, dict + shortEdge},
        {"simplex", "Duplex=none_duplex\n", {}, dict + simplex},
        {"both, one dictionary", "MONOCOLOR_PRINT=on\nDUPLEX_PRINT_SHORT=on\n", {}, dict + gray + shortEdge},
        {"a box job prints simplex", "Duplex=duplex_long\n", {"$JobType=Box"}, dict + simplex},
        {"settings already taken over", "ColorMode=gray\nDuplex=duplex_long\n", {"$InitSetting=True"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UsePreConfiguration("[DEFAULT]\n" + c.section);
        const std::string setup = Setup(c.options);
        if (c.fragment.empty()) {
            EXPECT_FALSE(Has(setup, "$$OEMPreConfigDict")) << setup;
        } else {
            // The fragment must end right where the insertion bracket closes, and the dictionary
            // must be defined once even when both colour and duplex are set.
            EXPECT_TRUE(Has(setup, c.fragment + "%-OEMPluginInsertEnd\r\n")) << setup;
            EXPECT_EQ(Count(setup, dict), 1u);
        }
    }
}

}  // namespace
