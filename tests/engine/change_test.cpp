// Changes through the feature engine over the real host: constraints refuse with their
// explanation, dependent settings follow with their notices, and what a cancelled notice
// or a refused change leaves behind.
#include <gtest/gtest.h>

#include <algorithm>

#include "enginefixture.h"

namespace enginetest {
namespace {

using Values = std::vector<std::pair<std::string, std::string>>;

bool Has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

class ChangeTest : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        OpenSheet();
    }
    void OpenSheet(bool bBookletPpd = false)
    {
        const DWORD dwCapability = 0xFFFFFFFF & ~0x1000000u;  // every job type; no bidirectional link
        Open("Lumeno 4100DN", bBookletPpd ? RewrittenPpd("QN4100DN.PPD", "QN", {{"QNSignature", "QNSaddleSignature"}}) : "",
             "", &dwCapability);
    }
};

struct ChangeCase {
    const char* name;
    bool bBookletPpd;  // a PPD without a signature feature, so that booklets are offered
    Values given;
    const char* keyword;
    const char* option;
    bool bChanged;
    Values after;
    std::vector<std::string> boxStarts;  // the beginning of each message box, in order
};

TEST_F(ChangeTest, DependentSettingsFollowAChange)
{
    const ChangeCase cases[] = {
        {"D2: leaving mixed-size stapling", false,
         {{"KTOutputOptions", "Finisher2Holes"}, {"PageSize", "A3"}, {"$UIStaple", "MixStapleSingle"},
          {"KTMixSizePrint", "True"}, {"$ImageRotation", "All"}},
         "$UIStaple", "None", true,
         {{"$UIStaple", "None"}, {"KTMixSizePrint", "False"}, {"$ImageRotation", "None"}, {"$MixSizedStapleDocument", "False"}},
         {"Your settings will be changed as follows.\n\n[Mixed Size Print] : [Off]\n[Rotate Image] : [None]\n"}},
        {"D72 and D70: a booklet prints on both sides", true,
         {{"Duplex", "None"}, {"%MetafileSpooling", "False"}}, "%PagePerSheet", "Booklet", true,
         {{"%PagePerSheet", "Booklet"}, {"Duplex", "DuplexNoTumble"}, {"%MetafileSpooling", "True"}}, {}},
        {"D73: one side ends the booklet", true,
         {{"%PagePerSheet", "Booklet"}, {"Duplex", "DuplexTumble"}}, "Duplex", "None", true,
         {{"Duplex", "None"}, {"%PagePerSheet", "1"}}, {}},
        {"D77: any colour mode resets the screening", false,
         {{"KTEngineScreen", "Fine"}}, "KTColorMode", "Black", true,
         {{"KTColorMode", "Black"}, {"KTEngineScreen", "Auto"}}, {}},
        {"D76 and D74: colour management by the system", false,
         {{"KTOutputMode", "Speed"}, {"KTBrightness", "2"}, {"$ColorBalanceAdjustment", "True"}, {"KTCMYKCorrectionSTD", "SWOP"}},
         "#ICMMethod", "System", true,
         {{"KTOutputMode", "HighQuality"}, {"KTBrightness", "0"}, {"$ColorBalanceAdjustment", "False"},
          {"KTCMYKCorrectionSTD", "None"}}, {}},
        {"D89 with D90: a stored job (24 targets)", false,
         {{"KTHardDisk", "True"}, {"KTOutputOptions", "Finisher2Holes"}, {"PageSize", "A3"}, {"$UIStaple", "MixStapleSingle"},
          {"KTMixSizePrint", "True"}, {"InputSlot", "Tray2"}, {"MediaType", "Recycled"}, {"KTIntCoverSheet", "MSI"}},
         "$JobType", "Box", true,
         {{"$JobType", "Box"}, {"$UIStaple", "None"}, {"KTMixSizePrint", "False"}, {"$ImageRotation", "None"},
          {"InputSlot", "AutoSelect"}, {"MediaType", "Plain"}, {"KTIntCoverSheet", "None"}},
         {"Your settings will be changed as follows.\n\n[Mixed Size Print] : [Off]\n[Rotate Image] : [None]\n"}},
        {"D96: transparencies are clear", false,
         {{"KTMediaColor", "Yellow"}}, "MediaType", "Transparency", true,
         {{"MediaType", "Transparency"}, {"KTMediaColor", "Clear"}}, {}},
        {"D33: no punching, default holes", false,
         {{"KTOutputOptions", "Finisher2Holes"}, {"$UIPunch", "LeftPort"}, {"KTNumPunchHoles", "3Holes"}}, "$UIPunch", "None",
         true, {{"$UIPunch", "None"}, {"KTNumPunchHoles", "Auto"}}, {}},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Close();
        OpenSheet(c.bBookletPpd);
        Given(c.given);
        EXPECT_EQ(E().SetOption(c.keyword, c.option), c.bChanged);
        for (const auto& [k, v] : c.after) EXPECT_EQ(Value(k.c_str()), v) << k;
        ASSERT_EQ(boxes_.size(), c.boxStarts.size()) << (boxes_.empty() ? "" : boxes_[0].text);
        for (size_t i = 0; i < boxes_.size(); ++i) EXPECT_EQ(boxes_[i].text.rfind(c.boxStarts[i], 0), 0u) << boxes_[i].text;
    }
}

TEST_F(ChangeTest, TabMarginShiftGivesWayToTheFormTrayAssignment)
{
    Given({{"KTTabMarginShift", "True"}});
    // Chosen by a person: the shift rules the tray assignment out (C69), nothing changes.
    EXPECT_FALSE(E().SetOption("InputSlot", "*UseFormTrayTable"));
    EXPECT_EQ(Value("InputSlot"), "AutoSelect");
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, "There are one or more conflicting settings.\nOne of the conflicting settings is:\n\n "
                              "[Paper Source] : [Automatically Select] \n [Tab Margin Shift] : [On]");
    EXPECT_EQ(boxes_[0].uType & 0xF0, MB_ICONWARNING);
    boxes_.clear();
    // Set without the constraint test (a saved setting): D91 turns the shift off and says why.
    E().SetIgnoreConstraints(true);
    EXPECT_TRUE(E().SetOption("InputSlot", "*UseFormTrayTable"));
    EXPECT_EQ(Value("KTTabMarginShift"), "False");
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, "Paper Source : Automatically Select cannot be selected with the following settings.\n\n"
                              "[Tab Margin Shift] : [On]\n\nYour settings will be changed as follows.\n\n"
                              "[Tab Margin Shift] : [Off]\n");
}

TEST_F(ChangeTest, BindingEdgeConstrainsDuplexAndStaplePositions)
{
    Given({{"KTOutputOptions", "Finisher2Holes"}, {"$BindMarginLocation", "TopSef"}});
    std::vector<std::string> list;
    ASSERT_TRUE(E().EnumConstrainedOptionsAll("Duplex", &list));
    EXPECT_EQ(list, (std::vector<std::string>{"DuplexNoTumble"}));  // C4; C5 needs a long-edge top binding
    ASSERT_TRUE(E().EnumConstrainedOptionsAll("$UIStaple", &list));
    std::vector<std::string> staples;
    ASSERT_TRUE(E().EnumOptions("$UIStaple", &staples));
    const std::vector<std::string> allowed = {"None", "UpperLeftSinglePort", "TopDoublePort", "UpperRightSinglePort",
                                              "UpperRightSingleLand", "RightDoubleLand", "LowerRightSingleLand"};
    for (const std::string& s : staples) EXPECT_EQ(Has(list, s), !Has(allowed, s)) << s;
    // A refused change leaves every store as it was.
    EXPECT_FALSE(E().SetOption("Duplex", "DuplexNoTumble"));
    EXPECT_EQ(Value("Duplex"), "None");
    EXPECT_FALSE(E().SetOption("$UIStaple", "LeftDoublePort"));
    EXPECT_EQ(Value("$UIStaple"), "None");
    EXPECT_TRUE(E().SetOption("$UIStaple", "TopDoublePort"));
    EXPECT_EQ(boxes_.size(), 2u);
}

TEST_F(ChangeTest, ConstrainedListsJoinTheHostAndTheOwnRules)
{
    // The host's UIConstraints (no finisher) and the own rules (C2: not A3) together.
    std::vector<std::string> list;
    ASSERT_TRUE(E().EnumConstrainedOptionsAll("$UIStaple", &list));
    EXPECT_TRUE(Has(list, "LeftDoublePort"));
    EXPECT_TRUE(Has(list, "MixStapleSingle"));
    EXPECT_FALSE(Has(list, "None"));
    EXPECT_EQ(std::count(list.begin(), list.end(), "MixStapleSingle"), 1);
    // Buffer rules: the size needed, an empty list as one terminator.
    DWORD cb = 0;
    char small[8];
    EXPECT_EQ(E().EnumConstrainedOptionsAll("$UIStaple", small, sizeof small, &cb), E_OUTOFMEMORY);
    EXPECT_GT(cb, sizeof small);
    char one[1] = {'x'};
    EXPECT_EQ(E().EnumConstrainedOptionsAll("PageSize", one, sizeof one, &cb), S_OK);
    EXPECT_EQ(one[0], '\0');
    // While the document is fitted to A3 the mixed-size staple is no longer ruled out by C2.
    Given({{"KTOutputOptions", "Finisher2Holes"}, {"$FitToPage", "A3"}});
    ASSERT_TRUE(E().EnumConstrainedOptionsAll("$UIStaple", &list));
    EXPECT_TRUE(Has(list, "MixStapleSingle"));  // C57: fitting to a page rules mixed sizes out
    EXPECT_EQ(Value("PageSize"), "A4");          // the page size is put back after the look
}

TEST_F(ChangeTest, StorageJobTypesNeedAHardDisk)
{
    EXPECT_FALSE(E().SetOption("$JobType", "Box"));
    EXPECT_EQ(Value("$JobType"), "Normal");
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].uType & 0xF0, MB_ICONWARNING);
    boxes_.clear();
    EXPECT_FALSE(E().SetOption("$JobType", "DFax"));  // no fax module
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_NE(boxes_[0].text.find("Fax Module"), std::string::npos) << boxes_[0].text;
}

}  // namespace
}  // namespace enginetest

namespace enginetest {
namespace {

TEST_F(EngineFixture, CollatedCopiesNeedAHardDiskUnlessTheyFitInMemory)
{
    // The shipped memory sizes all pass the 192 MB test; a smaller one is written into the PPD.
    const std::pair<std::string, std::string> kMonochrome = {"*ColorDevice: True", "*ColorDevice: False"};
    const std::pair<std::string, std::string> kSmallMemory = {"*InstalledMemory 256Meg/256 MB: \"\"",
                                                              "*InstalledMemory 128Meg/128 MB: \"\"\n"
                                                              "*InstalledMemory 256Meg/256 MB: \"\""};
    struct Case {
        const char* name;
        bool bColor;
        const char* memory;
        bool bAllowed;
    } cases[] = {
        {"colour printer without a hard disk", true, "1280Meg", false},
        {"monochrome printer with enough memory", false, "256Meg", true},
        {"monochrome printer with too little memory", false, "128Meg", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open("Lumeno 4100DN", c.bColor ? "" : RewrittenPpd("QN4100DN.PPD", "QN", {kMonochrome, kSmallMemory}));
        Given({{"InstalledMemory", c.memory}});
        EXPECT_EQ(E().SetOption("Collate", "True"), c.bAllowed);
        EXPECT_EQ(Value("Collate"), c.bAllowed ? "True" : "False");
        Close();
    }
}

}  // namespace
}  // namespace enginetest
