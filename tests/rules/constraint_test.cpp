// The plug-in's own constrained options and their reasons: the table rules per family, the
// coded rules (storage and fax job types, reverse order with the account tool, finisher A with
// mixed-size stapling) and the list writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "rulesheet.h"
#include "ui/constraintrules.h"

// gtest uses this to print a ConstraintReason, so a failed comparison of reasons or reason vectors
// shows keyword, value and message.
void PrintTo(const ConstraintReason& r, std::ostream* os)
{
    *os << "{" << r.keyword << ", " << r.value << ", " << r.dwMessage << "}";
}

namespace {

using rulestest::EverydaySheet;
using rulestest::MemoryView;
using rulestest::Values;
using OptionSet = std::set<std::string>;

// Returns the options EnumOwnConstrainedOptions lists for the keyword, starting from an empty
// list, and fails the running test if the call returns false.
OptionSet Constrained(MemoryView& view, const char* keyword)
{
    std::vector<std::string> list;
    EXPECT_TRUE(EnumOwnConstrainedOptions(&view, keyword, &list)) << keyword;
    OptionSet set(list.begin(), list.end());
    // Turning the list into a set would hide an option listed twice, so the sizes are compared
    // first.
    EXPECT_EQ(set.size(), list.size()) << keyword << ": duplicates";
    return set;
}

// Every option of the item except those listed.
OptionSet AllBut(MemoryView& view, const char* keyword, const OptionSet& kept)
{
    // Collects every option the view offers for the keyword that is not in kept, so a row using
    // exceptFor expects all the remaining options to be constrained.
    OptionSet set;
    for (const std::string& option : view.options[keyword]) {
        if (!kept.count(option)) set.insert(option);
    }
    return set;
}

// Both mixed-stapling options, which several rows expect to be constrained together.
const OptionSet kMixStaples = {"MixStapleSingle", "MixStapleDouble"};

// The changes are applied on top of the everyday sheet, and keyword names the item whose
// constrained options are compared.
struct ConstraintCase {
    const char* name;
    Values changes;
    const char* keyword;
    OptionSet expected;
    OptionSet exceptFor;   // when set: every option except these, added to expected
};

// Rows are named after the rules they exercise. In "C39 with C40", expected holds the two mixed
// staples and exceptFor holds None and the same two, so the union covers every staple option
// except None. "C1 without a punch item" sets $UIPunch to an empty value and expects PageSize to
// be left free, while "C1 through punching" with MixPunch expects every size outside the ten
// listed.
const ConstraintCase kCases[] = {
    {"everyday sheet: nothing on the page size", {}, "PageSize", {}, {}},
    {"C2: mixed stapling needs A3", {}, "$UIStaple", kMixStaples, {}},
    {"C3: mixed punching needs A3", {}, "$UIPunch", {"MixPunch"}, {}},
    {"C2/C3 lifted on A3", {{"PageSize", "A3"}}, "$UIStaple", {}, {}},
    {"C1: mixed stapling keeps the mixable sizes", {{"$UIStaple", "MixStapleSingle"}, {"PageSize", "A3"}}, "PageSize", {},
     {"A3", "B4", "A4", "B5", "Letter", "Tabloid", "KT8-KAI", "KT16-KAI", "KT8-KAI-GCO", "KT16-KAI-GCO"}},
    {"C1 through punching", {{"$UIPunch", "MixPunch"}}, "PageSize", {},
     {"A3", "B4", "A4", "B5", "Letter", "Tabloid", "KT8-KAI", "KT16-KAI", "KT8-KAI-GCO", "KT16-KAI-GCO"}},
    {"C1 without a punch item", {{"$UIPunch", ""}}, "PageSize", {}, {}},
    {"C4: top short-edge binding forbids long-edge duplex", {{"$BindMarginLocation", "TopSef"}}, "Duplex",
     {"DuplexNoTumble"}, {}},
    {"C5: top long-edge binding forbids short-edge duplex", {{"$BindMarginLocation", "TopLef"}}, "Duplex",
     {"DuplexTumble"}, {}},
    {"C6: top short-edge binding keeps its staple positions", {{"$BindMarginLocation", "TopSef"}}, "$UIStaple", {},
     {"None", "UpperLeftSinglePort", "TopDoublePort", "UpperRightSinglePort", "UpperRightSingleLand",
      "RightDoubleLand", "LowerRightSingleLand"}},
    {"C13: bottom long-edge binding", {{"$BindMarginLocation", "BottomLef"}, {"PageSize", "A3"}}, "$UIStaple", {},
     {"None", "UpperRightSinglePort", "RightDoublePort", "RightQuadPort", "LowerRightSinglePort",
      "LowerRightSingleLand", "BottomDoubleLand", "BottomQuadLand", "LowerLeftSingleLand"}},
    {"C15: left short-edge binding punches", {{"$BindMarginLocation", "LeftSef"}}, "$UIPunch", {},
     {"None", "LeftLand", "BottomPort"}},
    {"C21: bottom long-edge binding punches", {{"$BindMarginLocation", "BottomLef"}}, "$UIPunch", {},
     {"None", "RightPort", "BottomLand"}},
    {"C22: binding margin stops mixed-size printing", {{"$BindMarginLocation", "LeftLef"}}, "KTMixSizePrint", {},
     {"False"}},
    {"C23 and C33: mixed-size printing stops binding margins", {{"KTMixSizePrint", "True"}}, "$BindMarginLocation",
     {}, {"None"}},
    {"C24-C31 with C33: stapling rules out every binding edge", {{"$UIStaple", "TopDoublePort"}},
     "$BindMarginLocation", {"TopSef", "LeftSef", "RightSef", "BottomSef", "TopLef", "LeftLef", "RightLef", "BottomLef"},
     {}},
    {"C24-C27 with C32: long-edge duplex, 2 up portrait", {{"Duplex", "DuplexNoTumble"}, {"%PagePerSheet", "2"}},
     "$BindMarginLocation", {"TopSef", "LeftSef", "RightSef", "BottomSef", "LeftLef", "RightLef"}, {}},
    {"C32: 2 up portrait", {{"%PagePerSheet", "2"}}, "$BindMarginLocation",
     {"LeftLef", "RightLef", "TopSef", "BottomSef"}, {}},
    {"C32: 16 up landscape", {{"%PagePerSheet", "16"}, {"%Orientation", "Landscape"}}, "$BindMarginLocation",
     {"LeftLef", "RightLef", "TopSef", "BottomSef"}, {}},
    {"C33: 1 up portrait", {}, "$BindMarginLocation", {"LeftSef", "RightSef", "TopLef", "BottomLef"}, {}},
    {"C33: 6 up landscape", {{"%PagePerSheet", "6"}, {"%Orientation", "Landscape"}}, "$BindMarginLocation",
     {"LeftSef", "RightSef", "TopLef", "BottomLef"}, {}},
    {"C34 and C36: binding margin and several up stop signatures",
     {{"$BindMarginLocation", "LeftSef"}, {"%PagePerSheet", "4"}}, "KTSignature", {}, {"None"}},
    {"C37: a signature keeps 1 up and booklet", {{"KTSignature", "LeftBinding"}}, "%PagePerSheet",
     {"2", "4", "6", "9", "16"}, {}},
    {"C38: high-speed printing stops fax", {{"$HighSpeedPrint", "True"}}, "$JobType", {"DFax"}, {}},
    {"C39 with C2: punching stops mixed stapling", {{"$UIPunch", "TopPort"}, {"PageSize", "A3"}}, "$UIStaple",
     kMixStaples, {}},
    {"C39 with C40: mixed punching leaves no staple", {{"$UIPunch", "MixPunch"}, {"PageSize", "A3"}}, "$UIStaple",
     kMixStaples, {"None", "MixStapleSingle", "MixStapleDouble"}},
    {"C41/C42: mixed stapling", {{"$UIStaple", "MixStapleSingle"}, {"PageSize", "A3"}}, "$UIPunch", {},
     {"None"}},
    {"C43: booklet stops binding margins", {{"%PagePerSheet", "Booklet"}}, "$BindMarginLocation", {}, {"None"}},
    {"C44: binding margin stops booklet", {{"$BindMarginLocation", "LeftSef"}}, "%PagePerSheet", {"Booklet"}, {}},
    {"C47/C49: booklet stops mixed stapling", {{"%PagePerSheet", "Booklet"}, {"PageSize", "A3"}}, "$UIStaple",
     kMixStaples, {}},
    {"C51: mixed stapling keeps 1 up", {{"$UIStaple", "MixStapleSingle"}}, "%PagePerSheet", {}, {"1"}},
    {"C52: several up stops fit to page", {{"%PagePerSheet", "2"}}, "$FitToPage", {}, {"None"}},
    {"C55: repeat printing stops fit to page", {{"KTTwoRepeatPrint", "True"}}, "$FitToPage", {}, {"None"}},
    {"C56: fit to page keeps 1 up and booklet", {{"$FitToPage", "A3"}}, "%PagePerSheet", {}, {"1", "Booklet"}},
    {"C57: fit to page stops mixed stapling", {{"$FitToPage", "A3"}, {"PageSize", "A3"}}, "$UIStaple", kMixStaples, {}},
    {"C59: fit to page stops mixed-size printing", {{"$FitToPage", "A3"}}, "KTMixSizePrint", {"True"}, {}},
    {"C60: fit to page stops repeat printing", {{"$FitToPage", "A3"}}, "KTTwoRepeatPrint", {"True"}, {}},
    {"C62/C63: tray table stops tab shifting", {{"InputSlot", "*UseFormTrayTable"}}, "KTTabMarginShiftEx", {"True"}, {}},
    {"C61/C64/C65: tab shift", {{"KTSignature", "LeftBinding"}}, "KTTabMarginShift", {"True"}, {}},
    {"C66: tab shift keeps 1 up", {{"KTTabMarginShift", "True"}}, "%PagePerSheet", {}, {"1"}},
    {"C69: tab shift stops the tray table", {{"KTTabMarginShift", "True"}}, "InputSlot", {"*UseFormTrayTable"}, {}},
    {"C70: tab shift stops signatures", {{"KTTabMarginShift", "True"}}, "KTSignature", {}, {"None"}},
    {"C74: extended tab shift keeps 1 up", {{"KTTabMarginShiftEx", "True"}}, "%PagePerSheet", {}, {"1"}},
    {"C78: extended tab shift stops signatures", {{"KTTabMarginShiftEx", "True"}}, "KTSignature", {}, {"None"}},
    {"C79: fax stops full rotation", {{"$JobType", "DFax"}}, "$ImageRotation", {"All"}, {}},
    {"C80/C82/C83: fax, box and inserts stop booklet", {{"KTIntSheet", "Front"}}, "%PagePerSheet", {"Booklet"}, {}},
    {"C81: booklet stops storing in a box", {{"%PagePerSheet", "Booklet"}}, "$JobType", {"Box"}, {}},
    {"C84: inserts stop fax", {{"KTIntSheet", "Front"}}, "$JobType", {"DFax"}, {}},
    {"C85: booklet stops inserts", {{"%PagePerSheet", "Booklet"}}, "KTIntSheet", {}, {"None"}},
    {"C87: a box job stops inserts", {{"$JobType", "Box"}}, "KTIntSheet", {}, {"None"}},
    {"C88: A5 stops booklet", {{"PageSize", "A5"}}, "%PagePerSheet", {"Booklet"}, {}},
    {"C89: thick paper stops booklet", {{"MediaType", "ThickPaper"}}, "%PagePerSheet", {"Booklet"}, {}},
};

TEST(OwnConstraints, TableRulesPerFamily)
{
    for (const ConstraintCase& c : kCases) {
        MemoryView view = EverydaySheet(c.changes);
        OptionSet expected = c.expected;
        // With exceptFor empty the row's expected set is used as it stands; otherwise the options
        // are read from the view after the row's changes are applied.
        if (!c.exceptFor.empty()) {
            OptionSet others = AllBut(view, c.keyword, c.exceptFor);
            expected.insert(others.begin(), others.end());
        }
        EXPECT_EQ(Constrained(view, c.keyword), expected) << c.name;
    }
}

TEST(OwnConstraints, AnEveryOtherRuleNeedsTheItemsOptions)
{
    // Booklet makes C43 constrain every binding option except None, and that list can only be
    // built from the item's options.
    MemoryView view = EverydaySheet({{"%PagePerSheet", "Booklet"}});
    // With the options removed, the test expects the call to return false rather than succeed with
    // an empty list.
    view.options.erase("$BindMarginLocation");
    std::vector<std::string> list;
    EXPECT_FALSE(EnumOwnConstrainedOptions(&view, "$BindMarginLocation", &list));
    // An empty keyword is expected to fail as well; the list is not inspected after either call.
    EXPECT_FALSE(EnumOwnConstrainedOptions(&view, "", &list));
}

// The job types expected to be constrained when no hard disk is fitted.
const OptionSet kStorageJobs = {"Secure", "Proof", "Delay", "MailBox", "Hi_Secure", "Box"};

// Each row gives the state of both installable options and the model flag, together with the full
// set of $JobType options expected to be constrained.
struct JobTypeCase {
    const char* name;
    const char* hardDisk;        // installable option; nullptr: unreadable
    DWORD dwDiskInstalled;       // model function 450
    const char* faxModule;
    OptionSet expected;
};

TEST(OwnConstraints, StorageAndFaxJobTypesFollowTheFittedHardware)
{
    // nothingFitted is the storage set plus DFax, for the row that has neither disk nor fax
    // module.
    OptionSet withoutDisk = kStorageJobs;
    OptionSet nothingFitted = kStorageJobs;
    nothingFitted.insert("DFax");
    // Storage types are expected to be free only when KTHardDisk reads "True" or the model flag is
    // 1, and DFax only when KTFaxModule reads "True". A missing entry is expected to behave like
    // "False".
    const JobTypeCase cases[] = {
        {"disk and fax fitted", "True", 0, "True", {}},
        {"no disk", "False", 0, "True", withoutDisk},
        {"disk option unreadable", nullptr, 0, "True", withoutDisk},
        {"the model has the disk built in", "False", 1, "True", {}},
        {"no fax module", "True", 0, "False", {"DFax"}},
        {"fax module unreadable", "True", 0, nullptr, {"DFax"}},
        {"nothing fitted", "False", 0, "False", nothingFitted},
    };
    for (const JobTypeCase& c : cases) {
        MemoryView view = EverydaySheet();
        view.dwHardDiskInstalled = c.dwDiskInstalled;
        // Both entries are erased first, so a nullptr row leaves the entry missing instead of
        // keeping the everyday sheet's value.
        view.installed.erase("KTHardDisk");
        view.installed.erase("KTFaxModule");
        if (c.hardDisk) view.installed["KTHardDisk"] = c.hardDisk;
        if (c.faxModule) view.installed["KTFaxModule"] = c.faxModule;
        EXPECT_EQ(Constrained(view, "$JobType"), c.expected) << c.name;
    }
}

// BackToFront is expected to be constrained only in the first row, where the capabilities are
// 0x100000, the account tool is creatable and slot 1 holds 0x2. Each other row changes exactly one
// of the three and expects nothing constrained.
TEST(OwnConstraints, ReverseOrderOnlyWhileTheAccountToolIsInUse)
{
    struct {
        DWORD dwCapabilities;
        bool bCreatable;
        DWORD dwEnable;
        OptionSet expected;
    } cases[] = {
        {0x100000, true, 0x2, {"BackToFront"}},
        {0, true, 0x2, {}},
        {0x100000, false, 0x2, {}},
        {0x100000, true, 0x4, {}},
    };
    for (const auto& c : cases) {
        MemoryView view = EverydaySheet();
        view.dwCapabilities = c.dwCapabilities;
        view.bAccountTool = c.bCreatable;
        view.dwEnableSlot1 = c.dwEnable;
        // The failure message streams the row's three inputs one after another, so the row can be
        // identified.
        EXPECT_EQ(Constrained(view, "%PageOrder"), c.expected) << c.dwCapabilities << c.bCreatable << c.dwEnable;
    }
}

// before seeds the list handed to the call, so a row can check that options the host already
// constrained are kept or removed.
struct FinisherCase {
    const char* name;
    Values changes;
    const char* keyword;
    std::vector<std::string> before;   // what the host already constrained
    OptionSet expected;
};

TEST(OwnConstraints, FinisherAWithMixedSizeStapling)
{
    const Values mixedA3 = {{"$MixSizedStapleDocument", "True"}, {"PageSize", "A3"}};
    // The last two rows start from host conflicts on two sizes and expect the call to remove one
    // of them: A3 in portrait and A4 in landscape, leaving A5 and A3 respectively.
    const FinisherCase cases[] = {
        {"A3 portrait: portrait is out", mixedA3, "%Orientation", {}, {"Portrait"}},
        {"A4: landscape is out", {{"$MixSizedStapleDocument", "True"}}, "%Orientation", {}, {"Landscape"}},
        {"not mixed: orientation free", {{"PageSize", "A3"}}, "%Orientation", {}, {}},
        {"A3 portrait: single mixed staple out", {{"PageSize", "A3"}}, "$UIStaple", {}, {"MixStapleSingle"}},
        {"A4 landscape: single mixed staple out", {{"%Orientation", "Landscape"}}, "$UIStaple", {}, kMixStaples},
        {"A3 landscape: single mixed staple allowed", {{"PageSize", "A3"}, {"%Orientation", "Landscape"}}, "$UIStaple", {},
         {}},
        {"portrait: the host's A3 conflict is lifted", {{"$MixSizedStapleDocument", "True"}}, "PageSize", {"A3", "A5"},
         {"A5"}},
        {"landscape: the host's A4 conflict is lifted",
         {{"$MixSizedStapleDocument", "True"}, {"%Orientation", "Landscape"}}, "PageSize", {"A3", "A4"}, {"A3"}},
    };
    for (const FinisherCase& c : cases) {
        MemoryView view = EverydaySheet(c.changes);
        // Set after the sheet is built, so every row runs with finisher A whatever its changes
        // are.
        view.installed["KTOutputOptions"] = "FinisherTypeA";
        std::vector<std::string> list = c.before;
        ASSERT_TRUE(EnumOwnConstrainedOptions(&view, c.keyword, &list)) << c.name;
        // The call edits the seeded list in place, and the result is compared as a set, so order
        // does not matter.
        EXPECT_EQ(OptionSet(list.begin(), list.end()), c.expected) << c.name;
    }
}

struct ReasonCase {
    const char* name;
    Values changes;
    const char* keyword;
    const char* option;
    // An ordered list, so both the reasons and their order are checked.
    std::vector<ConstraintReason> expected;
};

TEST(WhyConstrained, ReasonsNameTheTestThatCompletedEachRule)
{
    // "C25 through duplex, C33 too" expects two reasons in rule order: the duplex setting for C25,
    // then the portrait orientation for C33, which holds on the 1 up portrait sheet. Asking about
    // "Bogus", an option PageSize does not offer, yields no reasons but the call still succeeds.
    const ReasonCase cases[] = {
        {"C4", {{"$BindMarginLocation", "TopSef"}}, "Duplex", "DuplexNoTumble", {{"$BindMarginLocation", "TopSef", 1}}},
        {"C24 through stapling", {{"$UIStaple", "TopDoublePort"}}, "$BindMarginLocation", "TopSef",
         {{"$UIStaple", "TopDoublePort", 1}}},
        {"C25 through duplex, C33 too", {{"Duplex", "DuplexNoTumble"}}, "$BindMarginLocation", "LeftSef",
         {{"Duplex", "DuplexNoTumble", 1}, {"%Orientation", "Portrait", 1}}},
        {"C2 reports the current size", {}, "$UIStaple", "MixStapleDouble", {{"PageSize", "A4", 1}}},
        {"C1 on an option the item does not offer", {{"$UIStaple", "MixStapleSingle"}}, "PageSize", "Bogus", {}},
        {"not constrained", {}, "Duplex", "DuplexNoTumble", {}},
    };
    for (const ReasonCase& c : cases) {
        MemoryView view = EverydaySheet(c.changes);
        std::vector<ConstraintReason> reasons;
        // The call is expected to succeed even when the option is not constrained, and in that
        // case the empty vector is the answer.
        ASSERT_TRUE(WhyConstrainedAll(&view, c.keyword, c.option, &reasons)) << c.name;
        EXPECT_EQ(reasons, c.expected) << c.name;
    }
}

// With disk and fax module both "False" and all three account-tool conditions met, each coded rule
// is checked for its own message: 1 for DFax, IDS_NO_STORAGE_DEVICE for a storage type, and
// IDS_ACCOUNT_TOOL_ORDER with an empty keyword and value for reverse order.
TEST(WhyConstrained, CodedRulesGiveTheirMessages)
{
    MemoryView view = EverydaySheet();
    view.installed["KTHardDisk"] = "False";
    view.installed["KTFaxModule"] = "False";
    view.dwCapabilities = 0x100000;
    view.bAccountTool = true;
    view.dwEnableSlot1 = 0x2;
    std::vector<ConstraintReason> reasons;
    ASSERT_TRUE(WhyConstrainedAll(&view, "$JobType", "DFax", &reasons));
    EXPECT_EQ(reasons, (std::vector<ConstraintReason>{{"KTFaxModule", "False", 1}}));
    // Cleared before each call so that every comparison sees only the reasons from that call.
    reasons.clear();
    ASSERT_TRUE(WhyConstrainedAll(&view, "$JobType", "Secure", &reasons));
    EXPECT_EQ(reasons, (std::vector<ConstraintReason>{{"KTHardDisk", "False", IDS_NO_STORAGE_DEVICE}}));
    reasons.clear();
    ASSERT_TRUE(WhyConstrainedAll(&view, "%PageOrder", "BackToFront", &reasons));
    EXPECT_EQ(reasons, (std::vector<ConstraintReason>{{"", "", IDS_ACCOUNT_TOOL_ORDER}}));
}

// The host's reasons are expected in their original order. When the memory test passes, the
// KTHardDisk reason, which is first in the list, is expected to be dropped for Collate while
// InstalledMemory stays.
TEST(WhyConstrained, HostReasonsFollowAndCollateDropsTheDiskWhenMemorySuffices)
{
    for (bool bMemory : {false, true}) {
        MemoryView view = EverydaySheet();
        view.bMemoryTest = bMemory;
        view.hostReasons = {{"KTHardDisk", "False", 1}, {"InstalledMemory", "128MB", 1}};
        std::vector<ConstraintReason> reasons;
        ASSERT_TRUE(WhyConstrainedAll(&view, "Collate", "True", &reasons));
        std::vector<ConstraintReason> expected = view.hostReasons;
        if (bMemory) expected.erase(expected.begin());
        EXPECT_EQ(reasons, expected) << bMemory;
    }
}

// Each option is written with its own NUL and the list ends with a further NUL, so "A3" and "B4"
// need 3 + 3 + 1 = 7 bytes, and an empty list needs just the final byte.
TEST(OptionListWriter, DoubleNulWithTheSizeNeeded)
{
    char buffer[16];
    DWORD cbNeeded = 0;
    EXPECT_EQ(WriteOptionList({}, buffer, sizeof(buffer), &cbNeeded), S_OK);
    EXPECT_EQ(cbNeeded, 1u);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(WriteOptionList({"A3", "B4"}, buffer, sizeof(buffer), &cbNeeded), S_OK);
    EXPECT_EQ(cbNeeded, 7u);
    // The comparison uses explicit lengths, since the embedded NULs would otherwise cut both
    // strings short at "A3".
    EXPECT_EQ(std::string(buffer, 7), std::string("A3\0B4\0\0", 7));
    // A 6-byte buffer is one byte short, so the call fails with E_OUTOFMEMORY yet still reports
    // the 7 bytes it needs; the buffer is not inspected afterwards.
    EXPECT_EQ(WriteOptionList({"A3", "B4"}, buffer, 6, &cbNeeded), E_OUTOFMEMORY);
    EXPECT_EQ(cbNeeded, 7u);
}

}  // namespace
