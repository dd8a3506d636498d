// Every kind of fragment the rendering plug-in writes runs under the printer emulation that
// previews use, so a preview shows each setting instead of failing on it.
#include <gtest/gtest.h>

#include "jobfixture.h"

namespace {

using testsupport::JobTest;

// Each case prints with its own options and asks for a preview, then checks that the job holds the
// PostScript fragments that setting produces and that the preview PNG was written.
TEST_F(JobTest, EveryFragmentKindPreviews)
{
    // The pre-configuration enforces gray colour and short-edge duplex for every case below. The
    // last case passes no options, so its ColorMode and Duplex fragments can only come from this
    // enforcement.
    UsePreConfiguration("[DEFAULT]\nColorMode.enforced=gray\nDuplex.enforced=duplex_short\n");
    Lumeno({"printer", "add", "Lumeno 4100DN"});
    Data("OEMSupportCapability", "binary", "08000000 00000000 00000000 00000000");  // rotated second page
    Lumeno({"settings", "set", "QNOutputOptions", "FinisherTypeA"});
    struct Case {
        const char* what;
        std::vector<std::string> options;
        std::vector<std::string> fragments;
    } cases[] = {
        {"insert sheet", {"$IntUserSize=True", "$IntUserPtWidth=595", "$IntUserPtHeight=842"}, {"/setinsertsheet get"}},
        {"n-up sheet", {"%PagePerSheet=2", "$DisableFrameNup=True"},
         {"180 rotate", "/framenup false store", "setpaperorientation get exec"}},
        {"image rotation", {"$ImageRotation=All"}, {"OEMPluginDict /VerticalRotation get exec"}},
        {"fit to page", {"$FitToPage=3"}, {"FitToPageInit get exec", "OEMPluginDict /FitToPage get exec"}},
        {"image shift", {"$BindMarginLocation=LeftSef", "$BindMarginFrontWidth=10000"}, {"setimageshift get exec"}},
        {"signature",
         {"QNSignature=LeftBinding", "QNSigSize=A4", "$SaddleMargin=True", "$SaddleMarginWidth=5000", "$AutoFit=True"},
         {"setsignatureimageshift get exec", "setsignatureautoscale", "OEMPluginDict/PrimaryMatrix"}},
        {"colour balance", {"$ColorBalanceAdjustment=True"}, {"setcolorbalance get exec"}},
        {"mixed-size staple", {"$MixSizedStapleDocument=True", "PageSize=A3"}, {"}featurecleanup\r\n%-OEMPluginInsertEnd"}},
        {"line correction", {"$LineCorrection=True"}, {"/OrgMx matrix currentmatrix d"}},
        {"separator pages", {"QNIntSheet=MSI", "$SeparatorLocation1=2"}, {"setcoverseparator get exec"}},
        {"pre-configured colour and duplex", {}, {"get/ColorMode{", "get/Duplex{"}},
    };
    // Every case writes to the same preview path, so each one runs a separate print with a
    // separate argument list.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string png = TempPath() + "/preview.png";
        // Removing the preview first means the FileExists check at the end proves this case wrote
        // it, not an earlier one.
        std::remove(png.c_str());
        std::vector<std::string> args = {"--preview", png};
        // Each option becomes its own "-o" and value pair, placed after the preview arguments.
        for (const std::string& o : c.options) args.insert(args.end(), {"-o", o});
        const std::string job = Print(args);
        for (const std::string& f : c.fragments) EXPECT_TRUE(Has(job, f)) << f;
        EXPECT_TRUE(testsupport::FileExists(png));
    }
}

}  // namespace
