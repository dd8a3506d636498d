// The shipped PPDs pass CUPS's own conformance test, and offer every feature and option the
// option engine, its rules and its item states name.
#include <gtest/gtest.h>

#include <cups/ppd.h>

#include <filesystem>
#include <string>

#include "processrun.h"
#include "tempdir.h"

namespace {

// Every test in this file checks both shipped PPDs.
const char* const kModels[] = {"QN4100DN.PPD", "QN4100N.PPD"};

std::string PpdPath(const char* file) { return testsupport::SourceDir() + "/data/ppd/" + file; }

// The conformance test, with our CUPS filter where CUPS finds it: in the ServerBin of a root
// directory of the test's own.
TEST(ShippedPpd, PassesTheConformanceTest)
{
    // A fresh root directory for each run, so cupstestppd looks for filters only under it and not
    // in the system's ServerBin.
    testsupport::TempDir root;
    const std::string filters = root.path() + LUMENO_TEST_CUPS_SERVERBIN + "/filter";
    std::filesystem::create_directories(filters);
    // A link rather than a copy, so the filter checked is the one just built.
    std::filesystem::create_symlink(testsupport::BinDir() + "/lumenofilter", filters + "/lumenofilter");
    for (const char* file : kModels) {
        // With -R, cupstestppd looks for the filters the PPD names under the given root.
        const auto r = testsupport::RunProcess({"/usr/bin/cupstestppd", "-R", root.path(), PpdPath(file)});
        EXPECT_EQ(r.status, 0) << file << "\n" << r.out << r.err;
        // The exit status alone is not enough; the report must also say PASS.
        EXPECT_NE(r.out.find(": PASS"), std::string::npos) << r.out;
    }
}

TEST(ShippedPpd, OffersWhatTheEngineNames)
{
    // An empty options list only requires the feature to exist with at least two choices.
    struct Need {
        const char* feature;
        std::vector<const char*> options;
    } needs[] = {
        {"QNStaple", {"None", "MixStapleSingle", "MixStapleDouble", "TopDoublePort", "LowerLeftSingleLand"}},
        {"QNPunch", {"None", "MixPunch", "LeftPort", "BottomLand"}},
        {"QNFold", {"None", "ZFoldLeft", "ZFoldRight"}},
        {"QNSignature", {"None"}},
        {"QNSigSize", {"None"}},
        {"QNSigVol", {}},
        {"QNSigFuncChange", {"True", "False"}},
        {"QNSigDrawOutline", {"True", "False"}},
        {"QNTabMarginShift", {"True", "False"}},
        {"QNTabMarginShiftEx", {"True", "False"}},
        {"QNIntSheet", {"None", "MSI"}},
        {"QNIntCoverSheet", {"None", "MSI"}},
        {"QNIntBackCoverSheet", {"None", "MSI"}},
        {"QNIntCoverSheetPrint", {}},
        {"QNIntSheetMediaType", {}},
        {"QNIntTabbedPaper", {"None"}},
        {"QNSlipSheet", {"None"}},
        {"QNSlipSheetPrint", {"True", "False"}},
        {"QNSlipSheetMediaType", {}},
        {"QNMixSizePrint", {"True", "False"}},
        {"QNTwoRepeatPrint", {"True", "False"}},
        {"QNUncollateSeparator", {}},
        {"QNSubPaperSelection", {}},
        {"QNMSILeadingEdge", {}},
        {"QNMediaColor", {"Clear"}},
        {"MediaType", {"Transparency", "ThickPaper"}},
        {"PageSize", {"A3", "A4", "A5", "B4", "B5", "Letter", "Tabloid", "KT8-KAI", "KT16-KAI"}},
        {"InputSlot", {"MediaTypeAPS"}},
        {"Duplex", {"None", "DuplexNoTumble", "DuplexTumble"}},
        {"QNColorMode", {"Black", "Color"}},
        {"QNOutputMode", {"HighQuality", "BoxStore", "BoxStoreMixSize"}},
        {"QNBrightness", {}},
        {"QNRGBImageType", {}},
        {"QNRGBCorrection", {"None"}},
        {"QNRGBInputProfile", {}},
        {"QNRGBBCorrection", {}},
        {"QNCMYKCorrectionSTD", {"None"}},
        {"QNCMYKCorrectionTarget", {}},
        {"QNColorTemperature", {}},
        {"QNEngineScreen", {"Auto"}},
        {"QNGrayBalance", {}},
        {"QNInvalidateColorProfile", {}},
        {"QNHalftone", {}},
        {"QNTonerSaver", {}},
        {"QNMTF", {}},
        {"QNBlackOverprint", {}},
        {"QNNumPunchHoles", {}},
        {"Jog", {}},
        {"Smoothing", {}},
        {"Collate", {"True", "False"}},
        {"QNFaxModule", {"True", "False"}},
        {"QNColorModeSetting", {"Black"}},
        {"QNOutputOptions", {"None", "FinisherTypeA", "Finisher2Holes"}},
    };
    // Each PPD is opened on its own, and a file that fails to open stops the test before the other
    // is checked.
    for (const char* file : kModels) {
        ppd_file_t* ppd = ppdOpenFile(PpdPath(file).c_str());
        ASSERT_NE(ppd, nullptr) << file;
        for (const Need& n : needs) {
            ppd_option_t* o = ppdFindOption(ppd, n.feature);
            ASSERT_NE(o, nullptr) << file << " " << n.feature;
            // A feature with a single choice would give the user nothing to pick.
            EXPECT_GT(o->num_choices, 1) << n.feature;
            for (const char* option : n.options) EXPECT_NE(ppdFindChoice(o, option), nullptr) << n.feature << " " << option;
        }
        // Skipped when an ASSERT inside the loop returns early.
        ppdClose(ppd);
    }
}

}  // namespace
