/*
 * Maps the page's option keywords to bitmap ids through constant tables, answering 0 for any
 * keyword not listed. Most rules are one table lookup; duplex adds an orientation column and punch
 * adds a hole-count column. NumberOfHoles derives that count from the model, the printer's
 * number-of-holes setting, the hole-punching value and the installed finisher, and callers pass
 * its result to PunchPicture.
 */
#include "ui/paperoutputpictures.h"

#include <algorithm>
#include <iterator>

namespace {

// One table row: the exact keyword and its picture id, found by Lookup.
struct OptionPicture {
    const char* pszOption;
    DWORD dwPicture;
};

constexpr DWORD IDB_JOB_SECURE = 12167;
constexpr DWORD IDB_JOB_BOX = 12178;

// Hi_Secure shares the secure picture but never switches to the box, since JobTypePicture also
// requires the keyword Secure.
constexpr OptionPicture kJobTypes[] = {
    {"Normal", 12166}, {"Secure", IDB_JOB_SECURE}, {"Proof", 12168},  {"Delay", 12169},
    {"DFax", 12170},   {"Box", IDB_JOB_BOX},       {"Hi_Secure", 12167}, {"MailBox", 12179},
};

constexpr OptionPicture kStaples[] = {
    {"None", 12144},                 {"LeftDoublePort", 12152},       {"LeftQuadPort", 12174},
    {"LeftDoubleLand", 12153},       {"UpperLeftSinglePort", 12160},  {"UpperLeftSingleLand", 12161},
    {"TopDoublePort", 12158},        {"TopDoubleLand", 12159},        {"TopQuadLand", 12175},
    {"UpperRightSinglePort", 12162}, {"UpperRightSingleLand", 12163}, {"RightDoublePort", 12156},
    {"RightQuadPort", 12176},        {"RightDoubleLand", 12157},      {"LowerRightSinglePort", 12149},
    {"LowerRightSingleLand", 12150}, {"BottomDoublePort", 12145},     {"BottomDoubleLand", 12146},
    {"BottomQuadLand", 12177},       {"LowerLeftSinglePort", 12147},  {"LowerLeftSingleLand", 12148},
    {"SaddleStaple", 12151},         {"MixStapleSingle", 12154},      {"MixStapleDouble", 12155},
};

// BiFold and BiFoldInside share one picture.
constexpr OptionPicture kFolds[] = {
    {"None", 12106},          {"ZFoldLeft", 12112},     {"ZFoldRight", 12113},   {"ZLFoldInside", 12114},
    {"ZLFoldOutside", 12115}, {"CLFoldInside", 12110},  {"CLFoldOutside", 12111}, {"BiFoldInside", 12107},
    {"BiFoldOutside", 12109}, {"BiFoldMulti", 12108},   {"BiFold", 12107},
};

// Duplex: portrait, landscape.
struct DuplexPictures {
    const char* pszOption;
    DWORD dwPortrait;
    DWORD dwLandscape;
};
constexpr DuplexPictures kDuplex[] = {
    {"None", 12102, 12103}, {"DuplexNoTumble", 12100, 12101}, {"DuplexTumble", 12104, 12105}};

// Hole punch: 2, 3 and 4 holes.
struct PunchPictures {
    const char* pszOption;
    // Indexed by holes minus 2: [0] two holes, [1] three, [2] four.
    DWORD adwByHoles[3];
};
constexpr PunchPictures kPunches[] = {
    {"None", {12116, 12116, 12116}},       {"LeftPort", {12123, 12125, 12127}},   {"LeftLand", {12124, 12126, 12128}},
    {"TopPort", {12138, 12140, 12142}},    {"TopLand", {12139, 12141, 12143}},    {"RightPort", {12132, 12134, 12136}},
    {"RightLand", {12133, 12135, 12137}},  {"BottomPort", {12117, 12119, 12121}}, {"BottomLand", {12118, 12120, 12122}},
    {"MixPunch", {12129, 12130, 12131}},
};

constexpr DWORD IDB_COLOR = 12164;
constexpr DWORD IDB_MONO = 12165;

// Finishers that punch three holes, those that also do when the number is left to the
// printer, and those that punch four.
constexpr const char* kThreeHoleFinishers[] = {"Finisher3Holes", "FinisherTypeC3Holes", "FinisherTypeD3Holes",
                                               "FinisherTypeD3HolesCZ"};
constexpr const char* kAutoThreeHoleFinishers[] = {"FinisherTypeD2and3Holes", "FinisherTypeD2and3HolesCZ",
                                                   "FinisherTypeSB2and3Holes"};
constexpr const char* kFourHoleFinishers[] = {"Finisher4Holes", "FinisherTypeC4Holes"};
constexpr const char* kThreeHoleSettings[] = {"3_Holes", "2_3_Holes"};

template <typename Table>
auto FindOption(const Table& table, const std::string& option)
{
    // Exact, case-sensitive match; the first matching row wins.
    return std::find_if(std::begin(table), std::end(table), [&](const auto& row) { return option == row.pszOption; });
}

template <typename Table>
DWORD Lookup(const Table& table, const std::string& option)
{
    auto it = FindOption(table, option);
    // Answers 0, the no-picture id, for an unlisted keyword.
    return it == std::end(table) ? 0 : it->dwPicture;
}

template <size_t N>
bool Among(const char* const (&names)[N], const std::string& value)
{
    // The comparison goes through std::string's operator==, so it compares the text rather than
    // the pointers.
    return std::find(std::begin(names), std::end(names), value) != std::end(names);
}

// The finisher decides; with the number left to the printer, the 2-and-3 finishers give 3.
int HolesOfFinisher(const PunchHoleFacts& facts, bool bAuto)
{
    // Order matters: a three-hole finisher wins first, and four holes count only when the printer
    // offers no number-of-holes setting. So Finisher4Holes gives 4 with no setting, but 2 when the
    // setting exists and is empty.
    if (Among(kThreeHoleFinishers, facts.outputOptions)) return 3;
    if (bAuto && Among(kAutoThreeHoleFinishers, facts.outputOptions)) return 3;
    if (!facts.bHasHolesSetting && Among(kFourHoleFinishers, facts.outputOptions)) return 4;
    return 2;
}

}  // namespace

// A secure job shows the storage box on models whose second capability word says so.
DWORD JobTypePicture(const std::string& jobType, bool bSecureShowsBox)
{
    const DWORD dwPicture = Lookup(kJobTypes, jobType);
    // Example: Secure with bSecureShowsBox gives IDB_JOB_BOX; Secure without it, or any other job
    // type, keeps its table picture.
    return (dwPicture == IDB_JOB_SECURE && jobType == "Secure" && bSecureShowsBox) ? IDB_JOB_BOX : dwPicture;
}

// Any other value, an empty one included, shows the mono picture.
DWORD ColorModePicture(const std::string& colorMode) { return colorMode == "Color" ? IDB_COLOR : IDB_MONO; }

DWORD DuplexPicture(const std::string& duplex, bool bPortrait)
{
    auto it = FindOption(kDuplex, duplex);
    if (it == std::end(kDuplex)) return 0;
    return bPortrait ? it->dwPortrait : it->dwLandscape;
}

DWORD StaplePicture(const std::string& staple) { return Lookup(kStaples, staple); }

DWORD FoldPicture(const std::string& fold) { return Lookup(kFolds, fold); }

DWORD PunchPicture(const std::string& punch, int nHoles)
{
    auto it = FindOption(kPunches, punch);
    // Counts outside 2..4 answer 0 instead of reading past the three-entry array.
    if (it == std::end(kPunches) || nHoles < 2 || nHoles > 4) return 0;
    return it->adwByHoles[nHoles - 2];
}

int NumberOfHoles(const PunchHoleFacts& facts)
{
    // The two-hole model flag overrides every setting.
    if (facts.bTwoHoleModel) return 2;
    if (!facts.bHasHolesSetting || facts.holesSetting.empty()) return HolesOfFinisher(facts, false);
    if (facts.holesSetting == "4Holes") return 4;
    if (facts.holesSetting == "3Holes") return 3;
    // Any other value that is not Auto gives 2.
    if (facts.holesSetting != "Auto") return 2;
    // Auto with no hole-punching value defers to the finisher: FinisherTypeD2and3Holes then gives
    // 3, though without Auto it would give 2.
    if (facts.punchingSettings.empty()) return HolesOfFinisher(facts, true);
    // Example: Auto with 2_3_Holes gives 3; Auto with any unlisted value gives 2.
    return Among(kThreeHoleSettings, facts.punchingSettings) ? 3 : 2;
}
