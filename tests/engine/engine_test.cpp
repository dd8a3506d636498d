// The feature engine over the real host: which items a printer has, the keyword prefix of
// its PPD both ways, values in the three stores, hidden options, pre-configured items and
// the defaults cascade.
#include <gtest/gtest.h>

#include <algorithm>

#include "../support/processrun.h"
#include "enginefixture.h"

namespace enginetest {
namespace {

bool Has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

using EngineTest = EngineFixture;

TEST_F(EngineTest, FeatureListFollowsThePpdAndTheCapabilities)
{
    struct Case {
        DWORD dwCapability;
        std::vector<const char*> present, absent;
    } cases[] = {
        {0,
         {"PageSize", "KTStaple", "%PagePerSheet", "#Copies", "#Color", "$UIStaple", "$FitToPage", "!FoldBitmap",
          "$ColorDensity_CyanHigh", "!BlackOverPrintBitmap", "$SaddleMargin"},
         {"QNStaple", "KTHardDisk", "KTDuplexOption", "PageRegion", "KTSigDrawOutline", "$JobType", "$BannerSheet",
          "!BiDiButton", "!FavoriteBitmap", "$UseDocumentMonitor"}},
        {0x8000 | 0x80 | 0x1000000 | 0x8000000,
         {"$JobType", "$StoredJobUserId", "$BannerSheet", "$StartPrintTime", "!BiDiButton", "!FavoriteSaveButton"},
         {"$MailNotify", "!EwsButton"}},
    };
    for (const Case& c : cases) {
        Open("Lumeno 4100DN", "", "", &c.dwCapability);
        for (const char* k : c.present) EXPECT_TRUE(E().HasFeature(k)) << k << " with " << c.dwCapability;
        for (const char* k : c.absent) EXPECT_FALSE(E().HasFeature(k)) << k << " with " << c.dwCapability;
        Close();
    }
}

TEST_F(EngineTest, KeywordPrefixIsTranslatedBothWays)
{
    struct Case {
        const char* file;
        const char* prefix;
        bool bMapping;
    } cases[] = {{"QN4100DN.PPD", "QN", true}, {"KT4100DN.PPD", "KT", false}, {"LM4100DN.PPD", "LM", true}};
    for (const Case& c : cases) {
        Open("Lumeno 4100DN", RewrittenPpd(c.file, c.prefix));
        EXPECT_STREQ(E().Adapter().Prefix(), c.prefix);
        EXPECT_EQ(E().Adapter().Mapping(), c.bMapping);
        // The engine names the feature "KTStaple"; the host knows it under the PPD's prefix.
        std::vector<std::string> staples;
        ASSERT_TRUE(E().Adapter().ListOptions("KTStaple", &staples)) << c.file;
        EXPECT_TRUE(Has(staples, "MixStapleSingle"));
        EXPECT_TRUE(E().HasFeature("KTStaple"));
        EXPECT_FALSE(E().HasFeature((std::string(c.prefix) + "Staple").c_str()) && c.bMapping);
        // A host answer that names the punch under the PPD's prefix reaches the engine as "KTPunch".
        Given({{"KTPunch", "LeftPort"}});
        std::vector<std::pair<std::string, std::string>> reasons;
        ASSERT_TRUE(E().Adapter().ListReasons("KTOutputOptions", "FinisherTypeA", &reasons));
        EXPECT_EQ(reasons, (std::vector<std::pair<std::string, std::string>>{{"KTPunch", "LeftPort"}})) << c.file;
        EXPECT_EQ(Value("$UIPunch"), "LeftPort");
        Close();
    }
}

TEST_F(EngineTest, ValuesLiveInTheirStores)
{
    Open();
    struct Case {
        const char* keyword;
        const char* value;
    } cases[] = {
        {"#Copies", "5"}, {"#ICMIntent", "Colorimetric"}, {"#TTOption", "Bitmap"}, {"$BindMarginFrontWidth", "12"},
        {"$ColorDensity_BlackLow", "6"}, {"$MixSizedOrientation", "Landscape"}, {"%Orientation", "Landscape"},
        {"KTColorTemperature", "D65"}, {"$FitToPage", "A4"}, {"$HighSpeedPrint", "True"}, {"$DisableFrameNup", "True"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(E().SetOption(c.keyword, c.value)) << c.keyword;
        EXPECT_EQ(Value(c.keyword), c.value) << c.keyword;
    }
    EXPECT_EQ(session_->Public()->dmCopies, 5);
    EXPECT_EQ(session_->Private()->cColorDensity[0], 3);  // shown 0..6, stored -3..+3
    EXPECT_EQ(session_->Core().Option("QNColorTemperature"), "D65");
    // Refused: out of range, not an option, not an item.
    for (const auto& [k, v] : std::vector<std::pair<const char*, const char*>>{
             {"#Copies", "0"}, {"#Copies", "10000"}, {"$ColorDensity_BlackLow", "7"}, {"Duplex", "Sideways"},
             {"QNStaple", "None"}, {"KTHardDisk", "True"}, {"!HelpButton", "1"}}) {
        const std::string before = Value(k);
        EXPECT_FALSE(E().SetOption(k, v)) << k << "=" << v;
        EXPECT_EQ(Value(k), before) << k;
    }
}

TEST_F(EngineTest, BookletIsHiddenWithoutADuplexUnitAndSwitchedBack)
{
    struct Case {
        const char* model;
        const char* signature;  // the name the signature feature goes by in the test's PPD
        bool bHidden;
    } cases[] = {
        {"Lumeno 4100DN", "QNSaddleSignature", false},  // duplex unit, no signature feature
        {"Lumeno 4100N", "QNSaddleSignature", true},    // no duplex unit
        {"Lumeno 4100DN", "QNSignature", true},         // a signature feature makes its own booklets
    };
    for (const Case& c : cases) {
        const std::string ppd = RewrittenPpd(std::string("QN") + (c.bHidden ? "H" : "S") + ".PPD", "QN",
                                             {{"QNSignature", c.signature}},
                                             std::string(c.model) == "Lumeno 4100N");
        Open(c.model, ppd);
        // A saved booklet setting, as the sheet opens.
        ASSERT_TRUE(E().Adapter().WriteOption("%PagePerSheet", "Booklet"));
        std::vector<std::string> hidden;
        ASSERT_TRUE(E().EnumHideOptionsAll("%PagePerSheet", &hidden));
        EXPECT_EQ(Has(hidden, "Booklet"), c.bHidden) << c.model << " " << c.signature;
        EXPECT_EQ(Value("%PagePerSheet"), c.bHidden ? "1" : "Booklet") << c.model << " " << c.signature;
        Close();
    }
}

TEST_F(EngineTest, HiddenOptionsOfTheOwnItems)
{
    const DWORD dwCapability = 0x80;  // job types, but no fax, box or high-security types
    Open("Lumeno 4100DN", "", "", &dwCapability);
    std::vector<std::string> hidden;
    ASSERT_TRUE(E().EnumHideOptionsAll("$JobType", &hidden));
    EXPECT_EQ(hidden, (std::vector<std::string>{"DFax", "Box", "Hi_Secure", "MailBox"}));
    // The printer offers a finisher that staples mixed sizes on both edges.
    ASSERT_TRUE(E().EnumHideOptionsAll("$UIStaple", &hidden));
    EXPECT_TRUE(hidden.empty());
    // Black printing leaves black as the only colour to balance.
    Given({{"$ColorBalanceTarget", "Cyan"}, {"KTColorMode", "Black"}});
    ASSERT_TRUE(E().EnumHideOptionsAll("$ColorBalanceTarget", &hidden));
    EXPECT_EQ(hidden, (std::vector<std::string>{"Cyan", "Magenta", "Yellow"}));
    EXPECT_EQ(Value("$ColorBalanceTarget"), "Black");
    EXPECT_FALSE(E().EnumHideOptionsAll("", &hidden));
}

TEST_F(EngineTest, DoubleMixedStapleNeedsAFinisherThatOffersIt)
{
    // A PPD whose only finisher is type A.
    Open("Lumeno 4100DN", RewrittenPpd("QN4100DN.PPD", "QN",
                                       {{"*QNOutputOptions FinisherTypeB/Finisher B: \"\"", ""},
                                        {"*QNOutputOptions Finisher2Holes/Finisher with 2-Hole Punch: \"\"", ""},
                                        {"*QNOutputOptions Finisher3Holes/Finisher with 3-Hole Punch: \"\"", ""},
                                        {"*QNOutputOptions Finisher2and4Holes/Finisher with 2/4-Hole Punch: \"\"", ""},
                                        {"*QNOutputOptions OffsetCatchTrayFinisher/Offset Catch Tray: \"\"", ""}}));
    std::vector<std::string> hidden;
    ASSERT_TRUE(E().EnumHideOptionsAll("$UIStaple", &hidden));
    EXPECT_EQ(hidden, (std::vector<std::string>{"MixStapleDouble"}));
}

TEST_F(EngineTest, FixedPreConfiguredItemRefusesEveryChange)
{
    Open("Lumeno 4100DN", "", "[DEFAULT]\nDuplex.default=duplex_long\nDuplex.display=hide\nBannerSheet.display=dimout\n");
    E().RunOpeningChecks();
    EXPECT_TRUE(E().IsPreConfigured("Duplex"));
    EXPECT_FALSE(E().IsPreConfigured("PageSize"));
    EXPECT_EQ(E().StoredState("Duplex"), ITEM_FIXED | ITEM_HIDDEN);
    const std::string before = Value("Duplex");
    for (const char* option : {"None", "DuplexNoTumble", "DuplexTumble"}) {
        EXPECT_FALSE(E().SetOption("Duplex", option)) << option;
        EXPECT_EQ(Value("Duplex"), before);
    }
    // Neither a refresh nor a dependent setting touches it.
    E().RefreshAll();
    EXPECT_EQ(E().StoredState("Duplex"), ITEM_FIXED | ITEM_HIDDEN);
    EXPECT_TRUE(E().restoreDefaults({"Duplex"}));
    EXPECT_EQ(Value("Duplex"), before);
    // A keyword the sheet does not have counts as hidden; others follow their rules.
    EXPECT_EQ(E().StoredState("!NoSuchControl"), ITEM_HIDDEN);
    EXPECT_EQ(E().StoredState("PageSize"), 0u);
}

TEST_F(EngineTest, RestoreDefaultsCascadesAndStopsAfterFiveLevels)
{
    // A PPD whose duplex default names an option it does not have: the default never takes.
    Open("Lumeno 4100DN", RewrittenPpd("QN4100DN.PPD", "QN", {{"*DefaultDuplex: None", "*DefaultDuplex: Sideways"}}));
    Given({{"MediaType", "Transparency"}, {"Duplex", "DuplexNoTumble"}, {"KTColorTemperature", "D93"}, {"#Copies", "3"}});
    EXPECT_TRUE(E().restoreDefaults({"KTColorTemperature", "#Copies"}));
    EXPECT_EQ(Value("KTColorTemperature"), "D50");
    EXPECT_EQ(Value("#Copies"), "1");
    EXPECT_TRUE(E().restoreDefaults({}));
    EXPECT_EQ(Log().find("restoreDefaults() failed!"), std::string::npos);
    // Duplex stays in conflict with the transparency and its default cannot be set.
    EXPECT_FALSE(E().restoreDefaults({"Duplex"}));
    EXPECT_NE(Log().find("restoreDefaults() failed!"), std::string::npos) << Log();
    EXPECT_EQ(Value("Duplex"), "DuplexNoTumble");
    // Restoring the paper type as well settles it in one level.
    EXPECT_TRUE(E().restoreDefaults({"MediaType", "Duplex"}));
    EXPECT_EQ(Value("MediaType"), "Plain");
}

}  // namespace
}  // namespace enginetest
