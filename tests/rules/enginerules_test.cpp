// The option rules read through the real feature engine over the shipped 4100DN PPD: own
// constraints and their reasons, dependent settings written by SetOption, and item states,
// each case starting from the sheet's defaults.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "enginefixture.h"
#include "common/printerdata.h"
#include "ui/constraintrules.h"
#include "ui/condition.h"
#include "ui/dependentrules.h"

namespace {

using Values = std::vector<std::pair<std::string, std::string>>;
using OptionSet = std::set<std::string>;

// Runs the option-rule functions against the live feature engine opened on the 4100DN sheet, with
// every capability bit set except 0x01000000, the bit itemstate_test names CAP_BIDI. Each
// table-driven test walks its cases in order. Each case calls Start, which returns the sheet to
// the values captured once in SetUp and then applies the case's given values. The case then checks
// own constraints, their reasons, values written by SetOption, collected dependent targets or item
// states. defaults_ is the state shared across cases. The prefix test and the bidirectional test
// skip Start: one reopens the engine on a rewritten PPD, the other writes printer data directly.
constexpr DWORD CAP_ALL_BUT_BIDI = 0xFFFFFFFF & ~0x01000000u;
// These keywords are read with ReadInstallableOption rather than Value, so SetUp captures them
// separately. That lets Start also undo a case that fits a disk or a fax module.
constexpr const char* kInstallables[] = {"KTOutputOptions", "KTHardDisk", "KTFaxModule", "KTColorModeSetting",
                                         "KTDuplexOption"};

class RulesOverTheEngine : public enginetest::EngineFixture {
protected:
    // Captures a snapshot of the starting sheet. It records each reported feature whose keyword
    // does not start with '!', read through Value, and then the installables above. Keywords
    // starting with '!' are left out; in the item-state tests such names are buttons and bitmaps,
    // not settings.
    void SetUp() override
    {
        EngineFixture::SetUp();
        Open("Lumeno 4100DN", "", "", &CAP_ALL_BUT_BIDI);
        for (const std::string& keyword : E().Features()) {
            if (keyword[0] != '!') defaults_.emplace_back(keyword, Value(keyword.c_str()));
        }
        for (const char* keyword : kInstallables) defaults_.emplace_back(keyword, Installed(keyword));
    }

    std::string Installed(const char* keyword)
    {
        // If the installable cannot be read, the method returns the marker text "(unreadable)"
        // instead of failing. The snapshot still holds a value that Start can compare.
        char szOption[RULE_TEXT_MAX] = {};
        return E().ReadInstallableOption(keyword, szOption, sizeof szOption) ? szOption : "(unreadable)";
    }
    std::string Current(const std::string& keyword)
    {
        // Keywords the engine does not report as features are read as installables. This lets
        // Start treat the mixed list in defaults_ uniformly.
        return E().HasFeature(keyword.c_str()) ? Value(keyword.c_str()) : Installed(keyword.c_str());
    }

    // Puts back every value the previous case changed (dependent settings of the puts included),
    // then sets the case's starting values and checks that all of them hold.
    void Start(const Values& given)
    {
        // Restoring one value can trigger dependent settings that change another defaulted value,
        // so the method reapplies what still differs, for up to three passes. It stops early once
        // a pass finds nothing changed. If the sheet has not settled after three passes, the
        // assertions below name the keyword that still differs.
        for (int nPass = 0; nPass < 3; ++nPass) {
            Values changed;
            for (const auto& [keyword, value] : defaults_) {
                if (Current(keyword) != value) changed.emplace_back(keyword, value);
            }
            if (changed.empty()) break;
            Given(changed);
        }
        // A case therefore never starts from values left behind by the case before it.
        for (const auto& [keyword, value] : defaults_) ASSERT_EQ(Current(keyword), value) << keyword;
        Given(given);
        // Checked after all given values are applied. A given value that a later one's dependent
        // rule rewrote fails here, instead of silently changing what the case tests.
        for (const auto& [keyword, value] : given) ASSERT_EQ(Current(keyword), value) << keyword << " did not hold";
        boxes_.clear();
    }

    // Returns each option EnumOptions offers for keyword that is not in kept. Example: $UIPunch
    // with kept {None, RightPort, BottomLand} yields all the other punch options. If enumeration
    // fails, it records a non-fatal failure and returns an empty set.
    OptionSet AllBut(const char* keyword, const OptionSet& kept)
    {
        std::vector<std::string> options;
        EXPECT_TRUE(E().EnumOptions(keyword, &options)) << keyword;
        OptionSet set;
        for (const std::string& option : options) {
            if (!kept.count(option)) set.insert(option);
        }
        return set;
    }

    // Keyword and value pairs in capture order: features first, then installables. Start compares
    // and restores in that order.
    Values defaults_;
};

// One row of the own-constraint table. The full expected set is the union of expected and, when
// exceptFor is set, the keyword's offered options minus exceptFor.
struct ConstraintCase {
    const char* name;
    Values given;
    const char* keyword;
    OptionSet expected;
    OptionSet exceptFor;   // when set: every offered option except these, added to expected
};

// The two mixed staple options. Under the default sheet, the reasons test traces both back to
// PageSize A4.
const OptionSet kMixStaples = {"MixStapleSingle", "MixStapleDouble"};

TEST_F(RulesOverTheEngine, OwnConstraintsPerFamilyJoinTheEnginesLists)
{
    // Each row's expected set must equal the own-rule constrained options exactly, not just be
    // contained in them. For example, "C22" expects every KTMixSizePrint option except False, so
    // False is the only choice binding leaves.
    const ConstraintCase cases[] = {
        {"defaults: mixed stapling and punching need A3", {}, "$UIStaple", kMixStaples, {}},
        {"C1: mixed stapling keeps the mixable sizes", {{"PageSize", "A3"}, {"$UIStaple", "MixStapleSingle"}},
         "PageSize", {}, {"A3", "B4", "A4", "B5", "Letter", "Tabloid", "KT8-KAI", "KT16-KAI", "KT8-KAI-GCO",
                          "KT16-KAI-GCO"}},
        {"C4 with C6: top short-edge binding", {{"$BindMarginLocation", "TopSef"}}, "Duplex", {"DuplexNoTumble"}, {}},
        {"C6 with C2", {{"$BindMarginLocation", "TopSef"}}, "$UIStaple", {},
         {"None", "UpperLeftSinglePort", "TopDoublePort", "UpperRightSinglePort", "UpperRightSingleLand",
          "RightDoubleLand", "LowerRightSingleLand"}},
        {"C20: right long-edge binding punches", {{"$BindMarginLocation", "RightLef"}}, "$UIPunch", {},
         {"None", "RightPort", "BottomLand"}},
        {"C22: binding stops mixed-size printing", {{"$BindMarginLocation", "LeftSef"}}, "KTMixSizePrint", {},
         {"False"}},
        {"C24-C31 with C33: stapling rules out every edge", {{"$UIStaple", "TopDoublePort"}}, "$BindMarginLocation",
         {"TopSef", "LeftSef", "RightSef", "BottomSef", "TopLef", "LeftLef", "RightLef", "BottomLef"}, {}},
        {"C32: 2 up portrait", {{"%PagePerSheet", "2"}}, "$BindMarginLocation",
         {"LeftLef", "RightLef", "TopSef", "BottomSef"}, {}},
        {"C34 and C36: several up stops signatures", {{"%PagePerSheet", "4"}}, "KTSignature", {}, {"None"}},
        {"C37: a signature keeps 1 up", {{"KTSignature", "LeftBinding"}}, "%PagePerSheet", {"2", "4", "6", "9", "16"}, {}},
        {"C38: high-speed printing stops fax", {{"KTHardDisk", "True"}, {"KTFaxModule", "True"}, {"$HighSpeedPrint", "True"}}, "$JobType",
         {"DFax"}, {}},
        {"C52: several up stops fit to page", {{"%PagePerSheet", "9"}}, "$FitToPage", {}, {"None"}},
        {"C66 and C74: tab shifts keep 1 up", {{"KTTabMarginShiftEx", "True"}}, "%PagePerSheet", {}, {"1"}},
        {"C69: tab shift stops the tray table", {{"KTTabMarginShift", "True"}}, "InputSlot", {"*UseFormTrayTable"}, {}},
        {"C79: fax stops full rotation", {{"KTFaxModule", "True"}, {"$JobType", "DFax"}}, "$ImageRotation", {"All"}, {}},
        {"C84: inserts stop fax", {{"KTHardDisk", "True"}, {"KTFaxModule", "True"}, {"KTIntSheet", "Tray2"}}, "$JobType", {"DFax"}, {}},
        {"C87: a box job stops inserts", {{"KTHardDisk", "True"}, {"$JobType", "Box"}}, "KTIntSheet", {}, {"None"}},
        {"C88 and C89", {{"PageSize", "A5"}, {"MediaType", "ThickPaper"}}, "%PagePerSheet", {"Booklet"}, {}},
        {"coded: no disk, no fax", {{"KTHardDisk", "False"}, {"KTFaxModule", "False"}}, "$JobType",
         {"Secure", "Proof", "Delay", "MailBox", "Hi_Secure", "Box", "DFax"}, {}},
        {"coded: disk and fax fitted", {{"KTHardDisk", "True"}, {"KTFaxModule", "True"}}, "$JobType", {}, {}},
        {"coded: finisher A, mixed stapling on A3 portrait",
         {{"KTOutputOptions", "FinisherTypeA"}, {"PageSize", "A3"}, {"$UIStaple", "MixStapleSingle"}}, "%Orientation",
         {"Portrait"}, {}},
    };
    for (const ConstraintCase& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.given);
        OptionSet expected = c.expected;
        // Expands the "all but" form. For "C34 and C36", KTSignature expects every offered option
        // except None.
        if (!c.exceptFor.empty()) {
            OptionSet others = AllBut(c.keyword, c.exceptFor);
            expected.insert(others.begin(), others.end());
        }
        std::vector<std::string> own;
        // EnumOwnConstrainedOptions reports only the rules this code adds itself, not the host's
        // UIConstraints.
        ASSERT_TRUE(EnumOwnConstrainedOptions(&E(), c.keyword, &own));
        // Compared as sets, so the order in which own rules report options does not matter.
        EXPECT_EQ(OptionSet(own.begin(), own.end()), expected);
        std::vector<std::string> all;
        // Each own-constrained option must also appear in the engine's full list. This checks that
        // own rules are merged into what the engine reports, not kept apart.
        ASSERT_TRUE(E().EnumConstrainedOptionsAll(c.keyword, &all));
        for (const std::string& option : own) EXPECT_NE(std::find(all.begin(), all.end(), option), all.end()) << option;
    }
}

TEST_F(RulesOverTheEngine, ReasonsOfOwnCodedAndHostRules)
{
    const struct {
        const char* name;
        Values given;
        const char* keyword;
        const char* option;
        // The expected reasons are compared index by index. The order of reasons is part of the
        // contract: in "C2, then the host's finisher constraint", the own PageSize reason comes
        // before the host's KTOutputOptions reason.
        std::vector<ConstraintReason> expected;
    } cases[] = {
        {"C4", {{"$BindMarginLocation", "TopSef"}}, "Duplex", "DuplexNoTumble", {{"$BindMarginLocation", "TopSef", 1}}},
        {"C24 names the staple", {{"$UIStaple", "TopDoublePort"}}, "$BindMarginLocation", "TopSef",
         {{"$UIStaple", "TopDoublePort", 1}}},
        {"C2 names the current size", {{"KTOutputOptions", "Finisher2Holes"}}, "$UIStaple", "MixStapleDouble",
         {{"PageSize", "A4", 1}}},
        {"C2, then the host's finisher constraint", {}, "$UIStaple", "MixStapleDouble",
         {{"PageSize", "A4", 1}, {"KTOutputOptions", "None", 1}}},
        {"no fax module", {{"KTFaxModule", "False"}}, "$JobType", "DFax", {{"KTFaxModule", "False", 1}}},
        {"no storage device", {{"KTHardDisk", "False"}}, "$JobType", "Secure",
         {{"KTHardDisk", "False", IDS_NO_STORAGE_DEVICE}}},
        {"the host's UIConstraints follow", {{"KTHardDisk", "False"}}, "KTOutputMode", "BoxStore",
         {{"KTHardDisk", "False", 1}}},
        {"nothing against it", {}, "Duplex", "DuplexNoTumble", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.given);
        std::vector<ConstraintReason> reasons;
        ASSERT_TRUE(WhyConstrainedAll(&E(), c.keyword, c.option, &reasons));
        // On a count mismatch, the message prints the last reason's keyword, which is usually the
        // extra or unexpected one.
        ASSERT_EQ(reasons.size(), c.expected.size()) << (reasons.empty() ? "" : reasons.back().keyword);
        for (size_t i = 0; i < reasons.size(); ++i) {
            EXPECT_EQ(reasons[i].keyword, c.expected[i].keyword);
            EXPECT_EQ(reasons[i].value, c.expected[i].value);
            // Message ids are compared exactly. The storage-device case must carry
            // IDS_NO_STORAGE_DEVICE, not the value the other rows use.
            EXPECT_EQ(reasons[i].dwMessage, c.expected[i].dwMessage);
        }
    }
}

TEST_F(RulesOverTheEngine, DependentSettingsAreWrittenWithTheChange)
{
    const struct {
        const char* name;
        Values given;
        const char* keyword;
        const char* option;
        Values after;
    } cases[] = {
        {"D1 with D7: mixed stapling on A3 landscape, mixed pages portrait",
         {{"KTOutputOptions", "Finisher2Holes"}, {"PageSize", "A3"}, {"%Orientation", "Landscape"}}, "$UIStaple",
         "MixStapleSingle", {{"KTMixSizePrint", "True"}, {"$ImageRotation", "PortOnly"}}},
        {"D11 with D23: A3 portrait with mixed punching",
         {{"KTOutputOptions", "Finisher2Holes"}, {"$UIPunch", "MixPunch"}, {"$ImageRotation", "LandOnly"},
          {"KTFold", "ZFoldLeft"}},
         "PageSize", "A3", {{"$ImageRotation", "None"}, {"KTFold", "ZFoldRight"}}},
        {"D52: two up drops a left long-edge binding", {{"$BindMarginLocation", "LeftLef"}}, "%PagePerSheet", "2",
         {{"$BindMarginLocation", "None"}}},
        {"D58: portrait two up moves it to the top", {{"%Orientation", "Landscape"}, {"%PagePerSheet", "2"},
                                                      {"$BindMarginLocation", "LeftLef"}},
         "%Orientation", "Portrait", {{"$BindMarginLocation", "TopLef"}}},
        {"D75: black and white balances black", {{"$ColorBalanceTarget", "Cyan"}}, "KTColorMode", "Black",
         {{"$ColorBalanceTarget", "Black"}, {"KTEngineScreen", "Auto"}}},
        {"D81: general graphics drops RGB correction", {{"KTRGBCorrection", "Vivid"}}, "$GraphicsMode", "General",
         {{"KTRGBCorrection", "None"}}},
        {"D82: fit to page ends mixed-size printing", {{"KTMixSizePrint", "True"}}, "$FitToPage", "A3",
         {{"KTMixSizePrint", "False"}}},
        {"D83: a signature ends fit to page", {{"KTOutputOptions", "Finisher2Holes"}, {"$FitToPage", "A3"}}, "KTSignature", "LeftBinding",
         {{"$FitToPage", "None"}}},
        {"D84 and D88: a fax job", {{"KTFaxModule", "True"}, {"#Copies", "5"}, {"OutputBin", "Tray2"},
                                    {"$ColorBalanceTarget", "Cyan"}},
         "$JobType", "DFax", {{"#Copies", "1"}, {"OutputBin", "Default"}, {"$ColorBalanceTarget", "Black"}}},
        {"D89: a box job stores with the plain box mode", {{"KTHardDisk", "True"}, {"KTOutputMode", "Speed"}},
         "$JobType", "Box", {{"KTOutputMode", "BoxStore"}}},
        {"D93: no sheet from the manual tray", {{"KTIntSheetMediaType", "ThickPaper"}}, "KTIntCoverSheet", "Tray2",
         {{"KTIntSheetMediaType", "Plain"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.given);
        // SetOption must accept the change and keep it. Then each listed dependent keyword must
        // already hold its new value. For example, in "D82" setting $FitToPage to A3 leaves
        // KTMixSizePrint False, with no further call.
        ASSERT_TRUE(E().SetOption(c.keyword, c.option));
        EXPECT_EQ(Value(c.keyword), c.option);
        for (const auto& [keyword, value] : c.after) EXPECT_EQ(Value(keyword.c_str()), value) << keyword;
    }
}

// A PPD with another maker prefix: the rules still find the hard disk the model library names
// with our prefix, and the host's reasons reach them in the internal form.
TEST_F(RulesOverTheEngine, RulesReadAPpdWithAnotherPrefix)
{
    // Closes the fixture's engine before reopening it on a copy of the PPD rewritten with the ZX
    // prefix. defaults_ still describes the original sheet, so this test sets its own values with
    // Given instead of Start.
    Close();
    Open("Lumeno 4100DN", RewrittenPpd("ZX4100DN.PPD", "ZX"), "", &CAP_ALL_BUT_BIDI);
    Given({{"KTHardDisk", "False"}, {"KTFaxModule", "True"}});
    std::vector<std::string> own;
    ASSERT_TRUE(EnumOwnConstrainedOptions(&E(), "$JobType", &own));
    // With no disk and a fax module, the six storage job types are constrained but DFax is not.
    // This matches "coded: no disk, no fax" minus DFax, so the disk is found despite the prefix.
    EXPECT_EQ(OptionSet(own.begin(), own.end()), (OptionSet{"Secure", "Proof", "Delay", "MailBox", "Hi_Secure", "Box"}));
    std::vector<ConstraintReason> reasons;
    // The reason's keyword comes back as KTHardDisk, in the internal form, even though the PPD
    // spells it with ZX.
    ASSERT_TRUE(WhyConstrainedAll(&E(), "KTOutputMode", "BoxStore", &reasons));
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_EQ(reasons[0].keyword, "KTHardDisk");
    // Fitting the disk removes every own constraint on $JobType.
    Given({{"KTHardDisk", "True"}});
    own.clear();
    ASSERT_TRUE(EnumOwnConstrainedOptions(&E(), "$JobType", &own));
    EXPECT_TRUE(own.empty());
}

// The targets one change implies on the real sheet, with their notices, before anything is written.
TEST_F(RulesOverTheEngine, TargetsOfTheBusiestChangesAreAllOnTheSheet)
{
    const struct {
        const char* name;
        Values given;
        const char* keyword;
        const char* option;
        size_t cTargets;
        std::vector<std::pair<size_t, std::string>> spotChecks;   // index, "keyword=value (notice)"
    } cases[] = {
        {"D89 with D90: 22 targets plus 2",
         {{"KTHardDisk", "True"}, {"KTOutputOptions", "Finisher2Holes"}, {"PageSize", "A3"},
          {"$UIStaple", "MixStapleSingle"}, {"KTMixSizePrint", "True"}},
         "$JobType", "Box", 24,
         {{4, "$UIStaple=None (0)"}, {19, "KTOutputMode=BoxStore (0)"}, {22, "KTMixSizePrint=False (2)"},
          {23, "$ImageRotation=None (2)"}}},
        {"D84 with D85 and D88: a fax job",
         {{"KTFaxModule", "True"}, {"KTOutputOptions", "Finisher2Holes"}, {"PageSize", "A3"},
          {"$UIStaple", "MixStapleSingle"}, {"$ColorBalanceTarget", "Cyan"}},
         "$JobType", "DFax", 24,
         {{14, "#Copies=1 (0)"}, {15, "%PSErrorHandler=False (0)"}, {21, "KTMixSizePrint=False (2)"},
          {23, "$ColorBalanceTarget=Black (0)"}}},
        {"D91: notice 23168", {{"KTTabMarginShift", "True"}}, "InputSlot", "*UseFormTrayTable", 1,
         {{0, "KTTabMarginShift=False (23168)"}}},
        {"D77: any colour mode", {}, "KTColorMode", "Color", 1, {{0, "KTEngineScreen=Auto (0)"}}},
        {"D70 and D72: a booklet needs metafile spooling and both sides", {}, "%PagePerSheet", "Booklet", 2,
         {{0, "%MetafileSpooling=True (0)"}, {1, "Duplex=DuplexNoTumble (0)"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.given);
        std::vector<DependentChange> changes;
        // CollectDependentSettings only gathers the changes the option would cause; nothing is
        // written to the engine.
        ASSERT_TRUE(CollectDependentSettings(&E(), c.keyword, c.option, &changes));
        // The total count is checked in full, but only the listed indices are spot-checked. The
        // position of each target in the collection is therefore part of what is tested.
        ASSERT_EQ(changes.size(), c.cTargets);
        for (const auto& [index, expected] : c.spotChecks) {
            const DependentChange& change = changes[index];
            // Integer-typed targets carry their value in lValue, not in value. For example,
            // "#Copies=1 (0)" is built from lValue 1 and notice 0.
            std::string value = change.wValueType == CVT_INTEGER ? std::to_string(change.lValue) : change.value;
            EXPECT_EQ(change.keyword + "=" + value + " (" + std::to_string(change.wNotice) + ")", expected);
        }
    }
}

// Short aliases keep the table rows on one line each.
constexpr ItemState E_ = ITEMSTATE_ENABLED;
constexpr ItemState D_ = ITEMSTATE_DISABLED;
constexpr ItemState H_ = ITEMSTATE_HIDDEN;

TEST_F(RulesOverTheEngine, ItemStatesFollowTheSheet)
{
    const struct {
        const char* item;
        Values given;
        ItemState expected;
    } cases[] = {
        {"$UIStaple", {{"KTHardDisk", "True"}, {"$JobType", "Box"}}, D_},
        {"$UIStaple", {}, E_},
        {"KTMediaColor", {}, D_},
        {"KTMediaColor", {{"InputSlot", "MediaTypeAPS"}}, E_},
        {"!MixSizeButton", {}, D_},
        {"!MixSizeButton", {{"KTOutputOptions", "Finisher2Holes"}, {"PageSize", "A3"}, {"$UIPunch", "MixPunch"}}, E_},
        {"!PageSizeButton", {}, D_},
        {"!JobTypeButton", {}, D_},
        {"!JobTypeButton", {{"KTHardDisk", "True"}, {"$JobType", "Secure"}}, E_},
        {"!DeviceBitmap", {}, D_},
        {"!BiDiButton", {}, E_},
        {"!BiDiLinkBitmap", {}, H_},
        {"KTIntCoverSheetPrint", {{"KTHardDisk", "True"}, {"$JobType", "Box"}}, D_},
        {"KTIntSheetMediaType", {}, D_},
        {"KTIntSheetMediaType", {{"KTIntBackCoverSheet", "MSI"}}, E_},
        {"$BannerSheet", {{"KTHardDisk", "True"}, {"$JobType", "Delay"}}, D_},
        {"KTSubPaperSelection", {{"KTTabMarginShiftEx", "True"}}, D_},
        {"%PageOrder", {{"KTFaxModule", "True"}, {"$JobType", "DFax"}}, D_},
        {"#Copies", {{"KTHardDisk", "True"}, {"$JobType", "Box"}}, D_},
        {"$DisableFrameNup", {}, D_},
        {"$DisableFrameNup", {{"%PagePerSheet", "2"}}, E_},
        {"$FitToPage", {{"KTSignature", "RightBinding"}}, D_},
        {"KTSigVol", {}, D_},
        {"$AutoFit", {{"KTSignature", "RightBinding"}, {"$SaddleMargin", "True"}}, E_},
        {"$BindMarginBackWidth", {{"$BindMarginLocation", "LeftSef"}}, D_},
        {"$BindMarginBackWidth", {{"$BindMarginLocation", "LeftSef"}, {"Duplex", "DuplexNoTumble"}}, E_},
        {"#ICMIntent", {{"#Color", "Mono"}}, D_},
        {"KTColorMode", {{"KTColorModeSetting", "Black"}}, D_},
        {"KTOutputMode", {{"#ICMMethod", "System"}}, D_},
        {"KTCMYKCorrectionSTD", {{"KTColorMode", "Black"}, {"$GraphicsMode", "General"}}, H_},
        {"KTRGBImageType", {{"KTRGBCorrection", "None"}}, E_},
        {"KTRGBImageType", {{"KTRGBCorrection", "Vivid"}}, D_},
        {"$ColorDensity_MagentaLow", {}, D_},
        {"$ColorDensity_MagentaLow", {{"$ColorBalanceAdjustment", "True"}}, E_},
        {"KTCMYKCorrectionTarget", {{"KTCMYKCorrectionSTD", "SWOP"}}, E_},
        {"$FaxReport", {}, D_},
        {"$FaxReport", {{"KTFaxModule", "True"}, {"$JobType", "DFax"}}, E_},
        {"!PhoneBook", {{"KTFaxModule", "False"}}, D_},
        {"!EwsButton", {}, E_},
    };
    for (const auto& c : cases) {
        // The trace prints the item and its given values, because several rows test the same item.
        SCOPED_TRACE(std::string(c.item) + " " + testing::PrintToString(c.given));
        Start(c.given);
        EXPECT_EQ(E().GetItemState(c.item), c.expected);
    }
}

TEST_F(RulesOverTheEngine, BidirectionalItemsFollowTheCapabilityAndThePrinterData)
{
    // Writes through the engine session's printer data, and reads item states right after each
    // write. The sheet is the one SetUp opened, so Start is not needed.
    PrinterDataReader data(session_->Printer(), PDS_PRINTER);
    // With all capability bits set, including the bidi bit, but no enable bits, the device bitmap
    // dims and the bidi button hides. The CAP_BIDI rows of itemstate_test expect the same.
    ASSERT_TRUE(data.SetCapabilityWord(0xFFFFFFFF));
    EXPECT_EQ(E().GetItemState("!DeviceBitmap"), ITEMSTATE_DISABLED);
    EXPECT_EQ(E().GetItemState("!BiDiButton"), ITEMSTATE_HIDDEN);
    // Sets bit 0x4 in enable slot 1, which itemstate_test names BIDI_ON. That enables both the
    // device bitmap and the bidi button.
    ASSERT_TRUE(data.SetEnableFunctionBits(1, 0x4, true));
    EXPECT_EQ(E().GetItemState("!DeviceBitmap"), ITEMSTATE_ENABLED);
    EXPECT_EQ(E().GetItemState("!BiDiButton"), ITEMSTATE_ENABLED);
    // The link bitmap stays hidden until the printer's BidiLink DWORD reads 1. Capability and
    // enable bits alone are not enough.
    EXPECT_EQ(E().GetItemState("!BiDiLinkBitmap"), ITEMSTATE_HIDDEN);
    const DWORD dwLinkUp = 1;
    ASSERT_TRUE(data.Write(u"Printer Bidi\\BidiLink", REG_DWORD, &dwLinkUp, sizeof dwLinkUp, PDS_PRINTER));
    EXPECT_EQ(E().GetItemState("!BiDiLinkBitmap"), ITEMSTATE_ENABLED);
    // The older page without the custom-size capability hides the edit button instead.
    ASSERT_TRUE(data.SetCapabilityWord(0xFFFFFFFF & ~0x00200000u));
    EXPECT_EQ(E().GetItemState("!PageSizeButton"), ITEMSTATE_HIDDEN);
}

}  // namespace
