// Dependent settings: which rules fire for a change (trigger on the new value, conditions on
// the values before it), the targets in table order with their notices, "DEFAULT", the box
// output mode, items missing from the sheet, and the job types with the most targets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rulesheet.h"
#include "ui/dependentrules.h"
#include "ui/dependenttable.h"

namespace {

using rulestest::EverydaySheet;
using rulestest::MemoryView;
using rulestest::Values;

// "keyword=value" or "keyword=value (notice)"; numbers as "keyword=#n".
std::vector<std::string> Describe(const std::vector<DependentChange>& changes)
{
    std::vector<std::string> out;
    for (const DependentChange& change : changes) {
        // Integer targets print as "#" followed by lValue, so a copies reset appears as
        // "#Copies=#1"; all other targets print their string value.
        std::string line = change.keyword + "=" +
                           (change.wValueType == CVT_INTEGER ? "#" + std::to_string(change.lValue) : change.value);
        // A notice is appended only when it is nonzero, for example "KTMixSizePrint=False (2)".
        if (change.wNotice) line += " (" + std::to_string(change.wNotice) + ")";
        out.push_back(line);
    }
    return out;
}

// Fails the running test if the call returns false, and keeps the targets in the order returned,
// so rows check that order as well.
std::vector<std::string> Collect(MemoryView& view, const char* keyword, const char* value)
{
    std::vector<DependentChange> changes;
    EXPECT_TRUE(CollectDependentSettings(&view, keyword, value, &changes)) << keyword << " := " << value;
    return Describe(changes);
}

// before is applied to the everyday sheet, and keyword and value are the change being made;
// expected lists the targets as Describe renders them.
struct DependentCase {
    const char* name;
    Values before;
    const char* keyword;
    const char* value;
    std::vector<std::string> expected;
};

// "D2 held back by mixed punching" expects no targets: leaving mixed stapling while MixPunch stays
// set does not switch mixed-size printing off. In the D74 row, items the everyday sheet lacks get
// no target, so only seven remain.
const DependentCase kCases[] = {
    {"D1: mixed stapling turns mixed-size printing on", {}, "$UIStaple", "MixStapleSingle", {"KTMixSizePrint=True"}},
    {"D1 with D9: A4 portrait, mixed pages landscape", {{"$MixSizedOrientation", "Landscape"}}, "$UIStaple",
     "MixStapleSingle", {"KTMixSizePrint=True", "$ImageRotation=LandOnly"}},
    {"D1 with D5: rotation no longer needed", {{"$ImageRotation", "All"}, {"%Orientation", "Landscape"}}, "$UIStaple",
     "MixStapleSingle", {"KTMixSizePrint=True", "$ImageRotation=None"}},
    {"D2: leaving mixed stapling", {{"$UIStaple", "MixStapleSingle"}, {"KTMixSizePrint", "True"}}, "$UIStaple", "None",
     {"KTMixSizePrint=False (2)", "$ImageRotation=None (2)"}},
    {"D2 on a printer without punching", {{"$UIStaple", "MixStapleSingle"}, {"KTMixSizePrint", "True"}, {"$UIPunch", ""}},
     "$UIStaple", "None", {"KTMixSizePrint=False (2)", "$ImageRotation=None (2)"}},
    {"D2 held back by mixed punching",
     {{"$UIStaple", "MixStapleSingle"}, {"KTMixSizePrint", "True"}, {"$UIPunch", "MixPunch"}}, "$UIStaple", "None", {}},
    {"D2 only when leaving mixed stapling", {{"$UIStaple", "TopDoublePort"}, {"KTMixSizePrint", "True"}}, "$UIStaple",
     "None", {}},
    {"D4: leaving mixed punching", {{"$UIPunch", "MixPunch"}, {"$ImageRotation", "PortOnly"}}, "$UIPunch", "TopPort",
     {"KTMixSizePrint=False (2)", "$ImageRotation=None (2)"}},
    {"D33: punching off resets the hole count", {{"$UIPunch", "TopPort"}, {"KTNumPunchHoles", "4Holes"}}, "$UIPunch",
     "None", {"KTNumPunchHoles=Auto"}},
    {"D11 with D23: A3 portrait with mixed stapling",
     {{"$UIStaple", "MixStapleSingle"}, {"$ImageRotation", "LandOnly"}, {"KTFold", "ZFoldLeft"}}, "PageSize", "A3",
     {"$ImageRotation=None", "KTFold=ZFoldRight"}},
    {"D13 with D36: A3 landscape, mixed pages portrait, double stapling",
     {{"$UIStaple", "MixStapleDouble"}, {"$UIPunch", "MixPunch"}, {"%Orientation", "Landscape"}}, "PageSize", "A3",
     {"$ImageRotation=PortOnly", "KTStaple=LeftDoubleLand", "KTPunch=LeftLand"}},
    {"D16, D43: landscape with single mixed stapling on A4", {{"$UIStaple", "MixStapleSingle"}}, "%Orientation",
     "Landscape", {"$ImageRotation=None", "KTStaple=UpperLeftSingleLand"}},
    {"D21 with D31: mixed pages turned portrait", {{"$UIPunch", "MixPunch"}, {"PageSize", "A3"},
                                                   {"%Orientation", "Landscape"}, {"KTFold", "ZFoldRight"},
                                                   {"$MixSizedOrientation", "Landscape"}},
     "$MixSizedOrientation", "Portrait", {"$ImageRotation=PortOnly", "KTFold=ZFoldLeft"}},
    {"D52: two up drops a left binding", {{"$BindMarginLocation", "LeftLef"}}, "%PagePerSheet", "2",
     {"$BindMarginLocation=None"}},
    {"D54: portrait two up moves the bottom binding", {{"%PagePerSheet", "2"}, {"$BindMarginLocation", "BottomSef"},
                                                       {"%Orientation", "Landscape"}},
     "%Orientation", "Portrait", {"$BindMarginLocation=LeftSef"}},
    {"D69: landscape two up moves the bottom long-edge binding",
     {{"%PagePerSheet", "2"}, {"$BindMarginLocation", "BottomLef"}}, "%Orientation", "Landscape",
     {"$BindMarginLocation=RightLef"}},
    {"D72: booklet turns duplex on", {}, "%PagePerSheet", "Booklet", {"Duplex=DuplexNoTumble"}},
    {"D70 with D72: booklet also needs metafile spooling", {{"%MetafileSpooling", "False"}}, "%PagePerSheet", "Booklet",
     {"%MetafileSpooling=True", "Duplex=DuplexNoTumble"}},
    {"D72 not needed with duplex on", {{"Duplex", "DuplexTumble"}}, "%PagePerSheet", "Booklet", {}},
    {"D73: simplex ends the booklet", {{"%PagePerSheet", "Booklet"}, {"Duplex", "DuplexNoTumble"}}, "Duplex", "None",
     {"%PagePerSheet=1"}},
    {"D73 only for simplex", {{"%PagePerSheet", "Booklet"}, {"Duplex", "DuplexNoTumble"}}, "Duplex", "DuplexTumble", {}},
    {"D71: metafile spooling off ends the booklet", {{"%PagePerSheet", "Booklet"}}, "%MetafileSpooling", "False",
     {"%PagePerSheet=1"}},
    {"D75 with D77: black and white", {}, "KTColorMode", "Black",
     {"$ColorBalanceTarget=Black", "KTEngineScreen=Auto"}},
    {"D77: any colour mode resets the screen", {}, "KTColorMode", "Color", {"KTEngineScreen=Auto"}},
    {"D78: so does any output mode", {}, "KTOutputMode", "Speed", {"KTEngineScreen=Auto"}},
    {"D74 with D76: host colour management; absent items are left out", {{"$ColorBalanceAdjustment", "True"}},
     "#ICMMethod", "System",
     {"$ColorBalanceAdjustment=False", "KTOutputMode=HighQuality", "$GraphicsMode=Custom", "KTRGBImageType=Mixed",
      "KTRGBCorrection=Vivid", "KTCMYKCorrectionSTD=None", "KTEngineScreen=Auto"}},
    {"D76 not for None", {{"$ColorBalanceAdjustment", "True"}}, "#ICMMethod", "None", {}},
    {"D81: general graphics drops RGB correction", {}, "$GraphicsMode", "General", {"KTRGBCorrection=None"}},
    {"D82: fit to page ends mixed-size printing", {{"KTMixSizePrint", "True"}}, "$FitToPage", "A3",
     {"KTMixSizePrint=False (2)"}},
    {"D83: a signature ends fit to page", {{"$FitToPage", "A3"}}, "KTSignature", "LeftBinding", {"$FitToPage=None"}},
    {"D91: the tray table ends tab shifting, with its notice", {{"KTTabMarginShift", "True"}}, "InputSlot",
     "*UseFormTrayTable", {"KTTabMarginShift=False (23168)"}},
    {"D91 with D92", {{"KTTabMarginShift", "True"}, {"KTTabMarginShiftEx", "True"}}, "InputSlot", "*UseFormTrayTable",
     {"KTTabMarginShift=False (23168)", "KTTabMarginShiftEx=False (23168)"}},
    {"D93: no sheet from the manual tray", {{"KTIntSheetMediaType", "ThickPaper"}}, "KTIntCoverSheet", "Front",
     {"KTIntSheetMediaType=Plain"}},
    {"D95 held back while the back cover uses the manual tray", {{"KTIntBackCoverSheet", "MSI"}}, "KTIntSheet", "Front",
     {}},
    {"D96: transparencies are clear", {}, "MediaType", "Transparency", {"KTMediaColor=Clear"}},
    {"no rule for the item", {}, "OutputBin", "Tray1", {}},
};

TEST(DependentSettings, RulesPerFamily)
{
    for (const DependentCase& c : kCases) {
        // The view holds only the values from before the change; the new value goes to the call
        // and is never written to the sheet.
        MemoryView view = EverydaySheet(c.before);
        EXPECT_EQ(Collect(view, c.keyword, c.value), c.expected) << c.name;
    }
}

// Every item a job-type rule resets, on the sheet at a value other than its default.
Values JobTypeSheet()
{
    // Each value here differs from that item's default, so every job-type rule that resets one of
    // them yields a target.
    return {{"KTSigSize", "A3"},         {"KTSigVol", "3Sheets"}, {"KTSlipSheet", "Tray1"},
            {"KTIntTabbedPaper", "Tray2"}, {"#Copies", "3"},       {"%PSErrorHandler", "True"},
            {"KTMixSizePrint", "True"},   {"Duplex", "DuplexTumble"}, {"$UIStaple", "MixStapleSingle"},
            {"PageSize", "A3"}};
}

TEST(DependentSettings, BoxJobFiresD89AndD90With24Targets)
{
    MemoryView view = EverydaySheet(JobTypeSheet());
    // A target without a default is left out, as TargetsWithoutADefaultAreLeftOut shows, so this
    // default is needed for the count of 24 to hold.
    view.defaults["KTSigVol"] = "None";
    std::vector<std::string> changes = Collect(view, "$JobType", "Box");
    ASSERT_EQ(changes.size(), 24u);
    EXPECT_EQ(changes[3], "Duplex=None");
    EXPECT_EQ(changes[19], "KTOutputMode=BoxStore");
    EXPECT_EQ(changes[22], "KTMixSizePrint=False (2)");
    EXPECT_EQ(changes[23], "$ImageRotation=None (2)");
}

TEST(DependentSettings, BoxOutputModeFollowsTheMixedSizeSettingsTheChangeLeaves)
{
    struct {
        const char* name;
        const char* stapleDefault;
        std::vector<std::string> modes;
        const char* expected;   // nullptr: no output-mode target
    } cases[] = {
        {"plain document", "None", {"Normal", "BoxStore", "BoxStoreMixSize"}, "KTOutputMode=BoxStore"},
        {"mixed stapling stays by default", "MixStapleSingle", {"Normal", "BoxStore", "BoxStoreMixSize"},
         "KTOutputMode=BoxStoreMixSize"},
        {"mixed, only the plain mode offered", "MixStapleSingle", {"Normal", "BoxStore"}, "KTOutputMode=BoxStore"},
        {"plain, only the mixed mode offered", "None", {"Normal", "BoxStoreMixSize"}, "KTOutputMode=BoxStoreMixSize"},
        {"no mode for storing", "None", {"Normal", "HighQuality"}, nullptr},
    };
    for (const auto& c : cases) {
        MemoryView view = EverydaySheet(JobTypeSheet());
        view.defaults["KTSigVol"] = "None";
        view.defaults["$UIStaple"] = c.stapleDefault;
        view.options["KTOutputMode"] = c.modes;
        std::vector<std::string> changes = Collect(view, "$JobType", "Box");
        bool bFound = false;
        for (const std::string& change : changes) {
            // rfind from position 0 tests for the prefix, so only output-mode entries are checked
            // here.
            if (change.rfind("KTOutputMode=", 0) != 0) continue;
            bFound = true;
            // In a row expecting no target, any output-mode entry is compared with "none" and
            // fails.
            EXPECT_EQ(change, c.expected ? c.expected : "none") << c.name;
        }
        EXPECT_EQ(bFound, c.expected != nullptr) << c.name;
    }
}

TEST(DependentSettings, FaxJobResetsFinishingAndCopies)
{
    MemoryView view = EverydaySheet(JobTypeSheet());
    view.values["$ImageRotation"] = "All";
    view.values["%PagePerSheet"] = "Booklet";
    // With stapling turned off, D85 cannot fire, and the two defaults set next keep the KTSigVol
    // and KTSlipSheet targets in the count.
    view.values["$UIStaple"] = "None";
    view.defaults["KTSigVol"] = "None";
    view.defaults["KTSlipSheet"] = "None";
    std::vector<std::string> changes = Collect(view, "$JobType", "DFax");
    // D84's 21 targets, D86 and D87 (D85 needs mixed stapling or punching, D88 a coloured target).
    ASSERT_EQ(changes.size(), 21u + 1 + 1 + 1);
    EXPECT_EQ(changes[14], "#Copies=#1");
    EXPECT_EQ(changes[15], "%PSErrorHandler=False");
    EXPECT_EQ(changes[21], "%PagePerSheet=1");
    EXPECT_EQ(changes[22], "$ImageRotation=None (2)");
    EXPECT_EQ(changes[23], "$ColorBalanceTarget=Black");
}

TEST(DependentSettings, TargetsWithoutADefaultAreLeftOut)
{
    MemoryView view = EverydaySheet({{"$UIPunch", "TopPort"}});
    // With its default removed, the hole-count reset that D33 makes when punching is turned off is
    // expected to disappear, leaving no target at all.
    view.defaults.erase("KTNumPunchHoles");
    EXPECT_EQ(Collect(view, "$UIPunch", "None"), std::vector<std::string>{});
}

// Conditions aside, the rules one new value can fire never name more targets than one change
// may apply: every value a trigger names is tried, and one that no trigger names.
TEST(DependentSettings, NoNewValueFiresMoreTargetsThanTheLimit)
{
    DWORD dwCount = 0;
    const DependentRule* pRules = GetDependentRules(&dwCount);
    // The table is expected to hold exactly 96 rules.
    ASSERT_EQ(dwCount, 96u);
    for (DWORD i = 0; i < dwCount; ++i) {
        const std::string keyword = pRules[i].pszTrigger;
        // The rule's own trigger value is tried, and also a string that no rule names, which only
        // negated rules on the same keyword can fire.
        for (const std::string& value : {std::string(pRules[i].pszTriggerValue), std::string("(no trigger value)")}) {
            DWORD dwTargets = 0;
            for (DWORD j = 0; j < dwCount; ++j) {
                if (keyword != pRules[j].pszTrigger) continue;
                // A rule counts when equality with its trigger value differs from its negate flag,
                // so a negated rule counts for every value except its own.
                if ((value == pRules[j].pszTriggerValue) != (pRules[j].wNegate != 0)) dwTargets += pRules[j].dwTargets;
            }
            // The sum of dwTargets over all the rules that fire must not exceed
            // DEPENDENT_TARGETS_MAX for any value tried.
            EXPECT_LE(dwTargets, DEPENDENT_TARGETS_MAX) << keyword << " := " << value;
        }
    }
}

}  // namespace
