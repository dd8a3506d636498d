// The exact text of each remaining fragment kind at its injection point, with its arguments:
// insert sheet, frame N-up, signature shift, outline and auto-fit, paper orientation, line
// correction, mixed-size staple and both 180-degree rotations. Expected texts are written out
// from the fragments' rules; a fragment that must not be written is named by what would show.
#include <gtest/gtest.h>

#include <cstdio>

#include "fragmenttext.h"
#include "jobfixture.h"

namespace {

using testsupport::Bracketed;
using testsupport::CustomCall;
using testsupport::JobTest;
using testsupport::NonPpdFeature;
using testsupport::PpdFeature;

struct FragmentCase {
    const char* what;
    std::vector<std::string> options;
    std::vector<std::string> present;  // each written exactly so somewhere in the job
    std::vector<std::string> absent;   // none of these anywhere in the job
};

class FragmentTextTest : public JobTest {
protected:
    void SetUp() override
    {
        JobTest::SetUp();
        Lumeno({"printer", "add", "Lumeno 4100DN"});
    }
    // Prints the sample with each case's options and checks the texts it names.
    void Run(const std::vector<FragmentCase>& cases)
    {
        for (const FragmentCase& c : cases) {
            SCOPED_TRACE(c.what);
            std::vector<std::string> args;
            for (const std::string& o : c.options) args.insert(args.end(), {"-o", o});
            const std::string job = Print(args);
            ASSERT_FALSE(job.empty());
            for (const std::string& text : c.present) EXPECT_TRUE(Has(job, text)) << text;
            for (const std::string& text : c.absent) EXPECT_FALSE(Has(job, text)) << text;
        }
    }
};

// The insert-sheet size call; the direction is 1 when the sheet is at least as wide as tall.
std::string InsertSheet(long width, long height, int direction)
{
    char body[512];
    std::snprintf(body, sizeof body,
                  "/Custom /ProcSet findresource dup /setinsertsheet known {\r\n"
                  "    /setinsertsheet get 2 dict dup\r\n"
                  "    /ManualPageSize [%ld %ld] put\r\n"
                  "    dup /ManualDirection %d put\r\n"
                  "    exch exec pop\r\n"
                  "}{pop} ifelse",
                  width, height, direction);
    return Bracketed(NonPpdFeature("IntManualSize", "Custom", body));
}

TEST_F(FragmentTextTest, InsertSheetSizeAndDirection)
{
    Run({
        {"taller than wide", {"$IntUserSize=True", "$IntUserPtWidth=595", "$IntUserPtHeight=842"},
         {InsertSheet(595, 842, 0)}, {}},
        {"wider than tall", {"$IntUserSize=True", "$IntUserPtWidth=842", "$IntUserPtHeight=595"},
         {InsertSheet(842, 595, 1)}, {}},
        {"square counts as wide", {"$IntUserSize=True", "$IntUserPtWidth=600", "$IntUserPtHeight=600"},
         {InsertSheet(600, 600, 1)}, {}},
        {"switched off", {"$IntUserSize=False", "$IntUserPtWidth=595", "$IntUserPtHeight=842"}, {},
         {"OEMPluginIntManualSize"}},
    });
}

TEST_F(FragmentTextTest, FrameNupSwitchOnlyWithSeveralPagesPerSheet)
{
    const std::string frameOff =
        Bracketed(NonPpdFeature("FrameNup", "False", "/framenup where {pop /framenup false store} if"));
    Run({
        {"2-up", {"%PagePerSheet=2", "$DisableFrameNup=True"}, {frameOff}, {}},
        {"4-up", {"%PagePerSheet=4", "$DisableFrameNup=True"}, {frameOff}, {}},
        {"1-up", {"%PagePerSheet=1", "$DisableFrameNup=True"}, {}, {"OEMPluginFrameNup"}},
        {"frames kept", {"%PagePerSheet=2", "$DisableFrameNup=False"}, {}, {"OEMPluginFrameNup"}},
    });
}

// The auto-fit switch for a signature, with the matrix line while fit-to-page is active.
std::string AutoFit(bool on)
{
    const char* value = on ? "true" : "false";
    return NonPpdFeature("SignatureAutoFit", value,
                         std::string("/Custom/ProcSet findresource/setsignatureautoscale 2 copy known\r\n{get ") + value +
                             " exch exec}{pop pop} ifelse");
}

TEST_F(FragmentTextTest, SignatureShiftOutlineAndAutoFit)
{
    // A booklet signature needs a finisher: print refuses it on a printer without one.
    Lumeno({"settings", "set", "QNOutputOptions", "FinisherTypeA"});
    // Frames are switched off by default; the outline needs them on.
    const std::vector<std::string> sig = {"QNSignature=LeftBinding", "QNSigSize=A4", "PageSize=A4", "$SaddleMargin=True",
                                          "$SaddleMarginWidth=5000", "$DisableFrameNup=False"};
    const std::string shift = CustomCall("SignatureImageShift", "setsignatureimageshift", "5.000");
    const std::string outline = Bracketed(PpdFeature("QNSigDrawOutline", "True", "<</QNSigOutline true>> setpagedevice"));
    const std::string matrix = "OEMPluginDict/PrimaryMatrix matrix currentmatrix put\r\n";
    auto with = [&sig](std::vector<std::string> more) {
        more.insert(more.begin(), sig.begin(), sig.end());
        return more;
    };
    Run({
        // Page and signature of one family with the check on: fit-to-page stays off.
        {"auto-fit on, no fit-to-page", with({"$AutoFit=True", "$NoSignatureFTP=True"}),
         {Bracketed(shift + AutoFit(true)), outline}, {matrix}},
        {"auto-fit off", with({"$AutoFit=False", "$NoSignatureFTP=True"}), {Bracketed(shift + AutoFit(false)), outline},
         {matrix}},
        // Without the check the signature always fits its page: the matrix is kept for it.
        {"auto-fit on with fit-to-page", with({"$AutoFit=True", "$NoSignatureFTP=False"}),
         {Bracketed(shift + AutoFit(true) + matrix)}, {}},
        {"no outline with frames off", with({"$AutoFit=True", "$NoSignatureFTP=True", "$DisableFrameNup=True"}),
         {Bracketed(shift + AutoFit(true))}, {"QNSigDrawOutline True\r\n<</QNSigOutline true>>"}},
        {"no shift without the saddle margin", with({"$SaddleMargin=False", "$AutoFit=True"}), {},
         {"OEMPluginSignatureImageShift", "OEMPluginSignatureAutoFit"}},
    });
}

TEST_F(FragmentTextTest, PaperOrientationOfEachNewSheet)
{
    auto orientation = [](const char* value) {
        return CustomCall("PaperOrientation", "setpaperorientation", value);
    };
    Run({
        {"1-up portrait", {"%PagePerSheet=1", "%Orientation=Portrait"}, {Bracketed(orientation("0"))}, {orientation("1")}},
        {"1-up landscape", {"%PagePerSheet=1", "%Orientation=Landscape"}, {Bracketed(orientation("1"))},
         {orientation("0")}},
        {"2-up portrait", {"%PagePerSheet=2", "%Orientation=Portrait"}, {Bracketed(orientation("1"))}, {orientation("0")}},
        {"2-up landscape", {"%PagePerSheet=2", "%Orientation=Landscape"}, {Bracketed(orientation("0"))},
         {orientation("1")}},
        {"4-up portrait", {"%PagePerSheet=4", "%Orientation=Portrait"}, {Bracketed(orientation("0"))}, {orientation("1")}},
        {"6-up portrait", {"%PagePerSheet=6", "%Orientation=Portrait"}, {Bracketed(orientation("1"))}, {orientation("0")}},
    });
}

TEST_F(FragmentTextTest, LineCorrectionKeepsTheOriginalMatrix)
{
    const std::string keep =
        "featurebegin {\r\n userdict /Pscript_WinNT_Incr known {\r\n  userdict /Pscript_WinNT_Incr get dup /OrgMx known {\r\n"
        "   begin\r\n   /OrgMx matrix currentmatrix d\r\n   end\r\n  }{\r\n   pop\r\n  }ifelse\r\n } if\r\n} featurecleanup\r\n";
    Run({
        {"on", {"$LineCorrection=True"}, {Bracketed(keep)}, {}},
        {"off", {"$LineCorrection=False"}, {}, {"/OrgMx"}},
    });
}

// The A4 imageable area of the printer description, in points, and the micrometres the host
// hands the plug-in for each edge.
constexpr double kA4Left = 12, kA4Bottom = 12, kA4Right = 583, kA4Top = 830;
long Micrometres(double points) { return static_cast<long>(points * 25400.0 / 72.0 + 0.5); }

// One coordinate of the rotation origin: micrometres in hundred-thousandths of a point.
std::string OriginValue(double points)
{
    const long long n = static_cast<long long>(Micrometres(points)) * 7200000 / 25400;
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%05lld", n / 100000, n % 100000);
    return text;
}

// The rotation call at the end of the page setup, about the origin (x, y).
std::string VerticalRotation(double x, double y)
{
    return Bracketed(OriginValue(x) + " " + OriginValue(y) + " OEMPluginDict /VerticalRotation get exec\r\n");
}

TEST_F(FragmentTextTest, ImageRotationProcedureAndOrigin)
{
    const std::string resource =
        "%%BeginResource: file OEMVerticalRotation 1.0 0\r\n"
        "/VerticalRotation{2 dict begin/OrgY exch def/OrgX exch def mysetup 180 matrix\r\n"
        "rotate matrix concatmatrix dup 4 OrgX put dup 5 OrgY put mysetup matrix\r\n"
        "invertmatrix concat concat end}bind def\r\n%%EndResource\r\n";
    const std::string a4 = "PageSize=A4";
    Run({
        {"all, portrait", {a4, "$ImageRotation=All", "%Orientation=Portrait"},
         {resource, VerticalRotation(kA4Right, kA4Top)}, {}},
        {"all, landscape", {a4, "$ImageRotation=All", "%Orientation=Landscape"},
         {resource, VerticalRotation(kA4Right, kA4Bottom)}, {}},
        {"mirrored portrait", {a4, "$ImageRotation=All", "%Orientation=Portrait", "%Mirroring=True"},
         {VerticalRotation(kA4Left, kA4Top)}, {}},
        {"mirrored landscape", {a4, "$ImageRotation=All", "%Orientation=Landscape", "%Mirroring=True"},
         {VerticalRotation(kA4Left, kA4Bottom)}, {}},
        {"landscape only, on a landscape job", {a4, "$ImageRotation=LandOnly", "%Orientation=Landscape"},
         {VerticalRotation(kA4Right, kA4Bottom)}, {}},
        // The procedure is defined, but no page of the other orientation calls it.
        {"portrait only, on a landscape job", {a4, "$ImageRotation=PortOnly", "%Orientation=Landscape"}, {resource},
         {"/VerticalRotation get exec"}},
        {"none", {a4, "$ImageRotation=None"}, {}, {"VerticalRotation"}},
    });
}

TEST_F(FragmentTextTest, MixedSizeStapleOffForTheFinishersOtherFeed)
{
    Lumeno({"settings", "set", "QNOutputOptions", "FinisherTypeA"});
    const std::string noStaple = Bracketed(PpdFeature("QNStaple", "None", "<</QNStaple 0>> setpagedevice"));
    const std::string mixed = "$MixSizedStapleDocument=True";
    Run({
        {"A3 portrait", {mixed, "PageSize=A3", "%Orientation=Portrait"}, {noStaple}, {}},
        {"B4 portrait", {mixed, "PageSize=B4", "%Orientation=Portrait"}, {noStaple}, {}},
        {"Tabloid portrait", {mixed, "PageSize=Tabloid", "%Orientation=Portrait"}, {noStaple}, {}},
        {"A4 landscape", {mixed, "PageSize=A4", "%Orientation=Landscape"}, {noStaple}, {}},
        {"A3 landscape", {mixed, "PageSize=A3", "%Orientation=Landscape"}, {}, {noStaple}},
        {"A4 portrait", {mixed, "PageSize=A4", "%Orientation=Portrait"}, {}, {noStaple}},
        {"not a mixed-size document", {"$MixSizedStapleDocument=False", "PageSize=A3", "%Orientation=Portrait"}, {},
         {noStaple}},
    });
}

TEST_F(FragmentTextTest, UpsideDownSecondPageOfATwoOrSixUpSheet)
{
    Data("OEMSupportCapability", "binary", "08000000 00000000 00000000 00000000");  // capability bit 0x8
    const std::string turn = "grestore\r\ngrestore\r\n180 rotate\r\nclippath pathbbox exch 4 -1 roll add 3 1 roll add "
                             "translate\r\nstartpage\r\n";
    const std::string speed = Bracketed(turn + "gsave mysetup concat colspRefresh\r\n");
    const std::string portable =
        Bracketed("userdict pagesave restore\r\n" + turn + "gsave userdict begin /pagesave save def end mysetup concat "
                                                           "colspRefresh\r\n");
    Run({
        {"2-up portrait", {"%PagePerSheet=2", "%Orientation=Portrait", "%OutputFormat=Speed"}, {speed}, {}},
        {"2-up portrait, portable output", {"%PagePerSheet=2", "%Orientation=Portrait", "%OutputFormat=Portability"},
         {portable}, {}},
        {"6-up portrait", {"%PagePerSheet=6", "%Orientation=Portrait"}, {speed}, {}},
        {"2-up landscape", {"%PagePerSheet=2", "%Orientation=Landscape"}, {}, {"180 rotate"}},
        {"4-up portrait", {"%PagePerSheet=4", "%Orientation=Portrait"}, {}, {"180 rotate"}},
        {"1-up", {"%PagePerSheet=1", "%Orientation=Portrait"}, {}, {"180 rotate"}},
    });
    Data("OEMSupportCapability", "binary", "00000000 00000000 00000000 00000000");
    Run({{"2-up portrait, printer without the capability", {"%PagePerSheet=2", "%Orientation=Portrait"}, {}, {"180 rotate"}}});
}

}  // namespace
