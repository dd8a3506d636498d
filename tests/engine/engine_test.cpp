// The feature engine over the real host: which items a printer has, the keyword prefix of
// its PPD both ways, values in the three stores, hidden options, pre-configured items and
// the defaults cascade.
#include <gtest/gtest.h>

#include <algorithm>

#include "processrun.h"
#include "enginefixture.h"
#include "platform/wstring.h"

namespace enginetest {
namespace {

bool Has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

using Values = std::vector<std::pair<std::string, std::string>>;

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

TEST_F(EngineTest, CustomPageSizeIsChosenAndPutBackThroughTheEngine)
{
    Open("Lumeno 4100DN");
    std::vector<std::string> sizes;
    ASSERT_TRUE(E().EnumOptions("PageSize", &sizes));
    EXPECT_TRUE(Has(sizes, "CustomPageSize"));
    ASSERT_TRUE(E().SetOption("%CustomPageSize", "400 600 0 0 ShortEdge"));
    ASSERT_TRUE(E().SetOption("PageSize", "CustomPageSize"));
    EXPECT_EQ(Value("PageSize"), "CustomPageSize");
    // A size the printer cannot take is refused and the size stays.
    EXPECT_FALSE(E().SetOption("%CustomPageSize", "100 600 0 0 ShortEdge"));
    EXPECT_EQ(Value("%CustomPageSize"), "400 600 0 0 ShortEdge");
    // Defaults put both back: the named default paper, and the custom size of that paper.
    ASSERT_TRUE(E().restoreDefaults({"PageSize", "%CustomPageSize"}));
    EXPECT_EQ(Value("PageSize"), "A4");
    EXPECT_EQ(Value("%CustomPageSize"), "595 842 0 0 ShortEdge");
}

}  // namespace
}  // namespace enginetest

namespace enginetest {
namespace {

std::string Name(const OPTITEM& item) { return platform::Narrow(item.pName); }

std::string OptionName(const OPTITEM& item, int i) { return platform::Narrow(item.pOptType->pOptParam[i].pData); }

int OptionIndex(const OPTITEM& item, const std::string& name)
{
    for (int i = 0; i < item.pOptType->Count; ++i)
        if (OptionName(item, i) == name) return i;
    return -1;
}

TEST_F(EngineTest, AdvancedTreeShowsThePresentItemsWithTheirMarks)
{
    const DWORD dwCapability = 0xFFFFFFFF & ~0x1000000u;
    Open("Lumeno 4100DN", "", "", &dwCapability);
    AdvancedTree& tree = E().Tree();
    ASSERT_GT(tree.Count(), 0u);
    // Headings lead their groups; the first group is the paper's.
    EXPECT_EQ(tree.Items()[0].Level, 1);
    EXPECT_EQ(Name(tree.Items()[0]), "Paper / Output");
    EXPECT_EQ(tree.Find("QNStaple"), nullptr);
    EXPECT_EQ(tree.Find("!HelpButton"), nullptr);  // page controls are not in the tree
    OPTITEM* copies = tree.Find("#Copies");
    ASSERT_NE(copies, nullptr);
    ASSERT_NE(copies->pExtChkBox, nullptr);
    EXPECT_EQ(platform::Narrow(copies->pExtChkBox->pTitle), "Collated");
    struct FlagCase {
        ItemFlagOperation op;
        DWORD dwSet, dwClear;
    } flagCases[] = {
        {IFO_CHECK, OPTIF_ECB_CHECKED, 0},
        {IFO_DISABLE, OPTIF_EXT_DISABLED, 0},
        {IFO_UNCHECK, 0, OPTIF_ECB_CHECKED},
        {IFO_ENABLE, 0, OPTIF_EXT_DISABLED},
        {IFO_MARK_CHANGED, OPTIF_CHANGED | OPTIF_CHANGEONCE, 0},
    };
    for (const FlagCase& f : flagCases) {
        ASSERT_TRUE(E().SetItemFlag("#Copies", f.op));
        EXPECT_EQ(copies->Flags & f.dwSet, f.dwSet) << f.op;
        EXPECT_EQ(copies->Flags & f.dwClear, 0u) << f.op;
    }
    EXPECT_FALSE(E().SetItemFlag("Duplex", IFO_CHECK));  // no extended check box
    EXPECT_EQ(copies->pOptType->Type, TVOT_UDARROW);
    EXPECT_EQ(copies->pOptType->pOptParam[1].lParam, 1);
    EXPECT_EQ(copies->pOptType->pOptParam[1].IconID, 9999u);
    OPTITEM* pages = tree.Find("%PagePerSheet");
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(OptionName(*pages, 6), "Booklet");
    EXPECT_EQ(OptionName(*pages, 1), "2 Pages per Sheet");
    // The PPD's display names; the options ruled out carry the warning overlay.
    OPTITEM* duplex = tree.Find("Duplex");
    ASSERT_NE(duplex, nullptr);
    EXPECT_EQ(Name(*duplex), "2-Sided Printing");
    const int longEdge = OptionIndex(*duplex, "Long Edge");
    ASSERT_GE(longEdge, 0);
    EXPECT_EQ(duplex->pOptType->pOptParam[longEdge].Flags & OPTPF_OVERLAY_WARNING_ICON, 0);
    ASSERT_TRUE(E().SetOption("MediaType", "Transparency"));
    EXPECT_NE(duplex->pOptType->pOptParam[longEdge].Flags & OPTPF_OVERLAY_WARNING_ICON, 0);
    EXPECT_NE(tree.Find("MediaType")->Flags & OPTIF_CHANGEONCE, 0u);
    EXPECT_EQ(tree.Find("MediaType")->Sel, OptionIndex(*tree.Find("MediaType"), "Transparency"));
    // Booklet is hidden on this printer (its PPD has a signature feature).
    EXPECT_NE(pages->pOptType->pOptParam[6].Flags & OPTPF_HIDE, 0);
    // A fax job greys the finishing items and opens the fax settings.
    Given({{"KTFaxModule", "True"}});
    EXPECT_NE(tree.Find("$FaxResolution")->Flags & OPTIF_DISABLED, 0u);
    ASSERT_TRUE(E().SetOption("$JobType", "DFax"));
    EXPECT_NE(duplex->Flags & OPTIF_DISABLED, 0u);
    EXPECT_EQ(E().StoredState("Duplex"), ITEM_DISABLED);
    EXPECT_EQ(tree.Find("$FaxResolution")->Flags & OPTIF_DISABLED, 0u);
}

}  // namespace
}  // namespace enginetest

namespace enginetest {
namespace {

TEST_F(EngineTest, SheetOpeningChecksSettleWhatCannotBePrinted)
{
    struct Case {
        const char* name;
        const char* preconfig;
        Values given;
        Values after;
        std::vector<std::pair<std::string, UINT>> boxes;  // beginning of the text, icon
    } cases[] = {
        {"fax with high-speed printing", "", {{"KTFaxModule", "True"}, {"$JobType", "DFax"}, {"$HighSpeedPrint", "True"}},
         {{"$JobType", "Normal"}},
         {{"Fax cannot be specified at Print Job when High Speed Printing", MB_ICONINFORMATION}}},
        {"fax without the fax module", "", {{"$JobType", "DFax"}}, {{"$JobType", "Normal"}},
         {{"Fax cannot be selected at Print Job with Not Available in Fax Module.", MB_ICONWARNING}}},
        {"finisher A and a portrait A3 mixed-size staple", "",
         {{"KTOutputOptions", "FinisherTypeA"}, {"PageSize", "A3"}, {"$UIStaple", "MixStapleSingle"}},
         {{"$UIStaple", "None"}},
         {{"Your settings will be changed as follows.\n\n        [Staple] : [None]\n", MB_ICONINFORMATION}}},
        {"pre-configured duplex and a paper that cannot be duplexed", "[DEFAULT]\nDuplex.default=duplex_long\n",
         {{"PageSize", "EnvDL"}, {"Duplex", "DuplexNoTumble"}}, {{"PageSize", "A4"}}, {}},
        {"pre-configured secure printing", "[DEFAULT]\nJobType.default=secure_print\n", {{"$BannerSheet", "None"}},
         {{"$BannerSheet", "UsePrinterSetting"}}, {}},
    };
    const DWORD dwCapability = 0xFFFFFFFF & ~0x1000000u;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open("Lumeno 4100DN", "", c.preconfig, &dwCapability);
        Given(c.given);
        E().RunOpeningChecks();
        for (const auto& [k, v] : c.after) EXPECT_EQ(Value(k.c_str()), v) << k;
        ASSERT_EQ(boxes_.size(), c.boxes.size()) << (boxes_.empty() ? "" : boxes_[0].text);
        for (size_t i = 0; i < boxes_.size(); ++i) {
            EXPECT_EQ(boxes_[i].text.rfind(c.boxes[i].first, 0), 0u) << boxes_[i].text;
            EXPECT_EQ(boxes_[i].uType & 0xF0, c.boxes[i].second);
        }
        Close();
    }
}

}  // namespace
}  // namespace enginetest
