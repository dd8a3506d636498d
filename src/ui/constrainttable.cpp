// The constraint table. Option lists are double-NUL-terminated (each name written as its own
// literal so that a digit after "\0" never becomes an octal escape).
#include "ui/constrainttable.h"

#include <iterator>

namespace {

// The options of the list are constrained while the condition holds.
template <size_t N>
constexpr ConstraintRule Only(LPCSTR pszKeyword, LPCSTR pmszOptions, const Condition (&conditions)[N])
{
    return {pszKeyword, pmszOptions, CVT_TEXT, 0, 0, static_cast<DWORD>(N), conditions, MSG_GENERIC_CONFLICT};
}

// Every option except those of the list is constrained while the condition holds.
template <size_t N>
constexpr ConstraintRule AllBut(LPCSTR pszKeyword, LPCSTR pmszOptions, const Condition (&conditions)[N])
{
    return {pszKeyword, pmszOptions, CVT_TEXT, 1, 0, static_cast<DWORD>(N), conditions, MSG_GENERIC_CONFLICT};
}

constexpr LPCSTR STAPLE = "$UIStaple";
constexpr LPCSTR PUNCH = "$UIPunch";
constexpr LPCSTR BIND = "$BindMarginLocation";
constexpr LPCSTR NUP = "%PagePerSheet";
constexpr LPCSTR ORIENT = "%Orientation";
constexpr LPCSTR FIT = "$FitToPage";

// Conditions, named by what they test.
constexpr Condition kMixedSizeSet[] = {Is(STAPLE, "MixStapleSingle", CC_OR), Is(PUNCH, "MixPunch", CC_END)};
constexpr Condition kPageNotA3[] = {IsNot("PageSize", "A3", CC_END)};
constexpr Condition kBindTopSef[] = {Is(BIND, "TopSef", CC_END)};
constexpr Condition kBindLeftSef[] = {Is(BIND, "LeftSef", CC_END)};
constexpr Condition kBindRightSef[] = {Is(BIND, "RightSef", CC_END)};
constexpr Condition kBindBottomSef[] = {Is(BIND, "BottomSef", CC_END)};
constexpr Condition kBindTopLef[] = {Is(BIND, "TopLef", CC_END)};
constexpr Condition kBindLeftLef[] = {Is(BIND, "LeftLef", CC_END)};
constexpr Condition kBindRightLef[] = {Is(BIND, "RightLef", CC_END)};
constexpr Condition kBindBottomLef[] = {Is(BIND, "BottomLef", CC_END)};
constexpr Condition kBindSet[] = {IsNot(BIND, "None", CC_END)};
constexpr Condition kMixSizePrintSet[] = {IsNot("KTMixSizePrint", "False", CC_END)};
constexpr Condition kFinishingOrLongEdge[] = {IsNot(STAPLE, "None", CC_OR), IsNot(PUNCH, "None", CC_OR),
                                              Is("Duplex", "DuplexNoTumble", CC_END)};
constexpr Condition kFinishingOrShortEdge[] = {IsNot(STAPLE, "None", CC_OR), IsNot(PUNCH, "None", CC_OR),
                                               Is("Duplex", "DuplexTumble", CC_END)};
// Layouts whose sheet is turned against the page: (2 or 6 up) portrait, (1, 4, 9, 16 up) landscape.
constexpr Condition kSheetTurned[] = {
    Is(NUP, "2", CC_OR), Is(NUP, "6", CC_AND), Is(ORIENT, "Portrait", CC_END_ALT),
    Is(NUP, "1", CC_OR), Is(NUP, "4", CC_OR), Is(NUP, "9", CC_OR), Is(NUP, "16", CC_AND),
    Is(ORIENT, "Landscape", CC_END)};
// Layouts whose sheet runs with the page: (1, 4, 9, 16 up) portrait, (2 or 6 up) landscape.
constexpr Condition kSheetUpright[] = {
    Is(NUP, "1", CC_OR), Is(NUP, "4", CC_OR), Is(NUP, "9", CC_OR), Is(NUP, "16", CC_AND),
    Is(ORIENT, "Portrait", CC_END_ALT),
    Is(NUP, "2", CC_OR), Is(NUP, "6", CC_AND), Is(ORIENT, "Landscape", CC_END)};
constexpr Condition kSignatureSet[] = {IsNot("KTSignature", "None", CC_END)};
constexpr Condition kSeveralUp[] = {Is(NUP, "2", CC_OR), Is(NUP, "4", CC_OR), Is(NUP, "6", CC_OR),
                                    Is(NUP, "9", CC_OR), Is(NUP, "16", CC_END)};
constexpr Condition kHighSpeed[] = {Is("$HighSpeedPrint", "True", CC_END)};
constexpr Condition kPunchSet[] = {IsNot(PUNCH, "None", CC_END)};
constexpr Condition kMixPunch[] = {Is(PUNCH, "MixPunch", CC_END)};
constexpr Condition kStapleSet[] = {IsNot(STAPLE, "None", CC_END)};
constexpr Condition kMixStapleSingle[] = {Is(STAPLE, "MixStapleSingle", CC_END)};
constexpr Condition kBooklet[] = {Is(NUP, "Booklet", CC_END)};
constexpr Condition kNotOneUp[] = {IsNot(NUP, "1", CC_END)};
constexpr Condition kTwoRepeat[] = {Is("KTTwoRepeatPrint", "True", CC_END)};
constexpr Condition kFitToPage[] = {IsNot(FIT, "None", CC_END)};
constexpr Condition kFormTrayTable[] = {Is("InputSlot", "*UseFormTrayTable", CC_END)};
constexpr Condition kTabShift[] = {Is("KTTabMarginShift", "True", CC_END)};
constexpr Condition kTabShiftEx[] = {Is("KTTabMarginShiftEx", "True", CC_END)};
constexpr Condition kFaxJob[] = {Is("$JobType", "DFax", CC_END)};
constexpr Condition kBoxJob[] = {Is("$JobType", "Box", CC_END)};
constexpr Condition kInsertSheet[] = {IsNot("KTIntSheet", "None", CC_END)};
constexpr Condition kPageA5[] = {Is("PageSize", "A5", CC_END)};
constexpr Condition kThickPaper[] = {Is("MediaType", "ThickPaper", CC_END)};

// Option lists.
constexpr LPCSTR kMixedSizes = "A3\0" "B4\0" "A4\0" "B5\0" "Letter\0" "Tabloid\0" "KT8-KAI\0" "KT16-KAI\0"
                               "KT8-KAI-GCO\0" "KT16-KAI-GCO\0";
constexpr LPCSTR kMixStaples = "MixStapleSingle\0" "MixStapleDouble\0";
constexpr LPCSTR kMixPunchOnly = "MixPunch\0";
constexpr LPCSTR kStaplesTopSef = "None\0" "UpperLeftSinglePort\0" "TopDoublePort\0" "UpperRightSinglePort\0"
                                  "UpperRightSingleLand\0" "RightDoubleLand\0" "LowerRightSingleLand\0";
constexpr LPCSTR kStaplesLeftSef = "None\0" "LeftDoubleLand\0" "UpperLeftSingleLand\0" "LowerRightSinglePort\0"
                                   "BottomDoublePort\0" "LowerLeftSinglePort\0" "LowerLeftSingleLand\0";
constexpr LPCSTR kStaplesTopLef = "None\0" "LeftDoublePort\0" "LeftQuadPort\0" "UpperLeftSinglePort\0"
                                  "UpperLeftSingleLand\0" "TopDoubleLand\0" "TopQuadLand\0" "UpperRightSingleLand\0"
                                  "LowerLeftSinglePort\0";
constexpr LPCSTR kStaplesRightLef = "None\0" "UpperRightSinglePort\0" "RightDoublePort\0" "RightQuadPort\0"
                                    "LowerRightSinglePort\0" "LowerRightSingleLand\0" "BottomDoubleLand\0"
                                    "BottomQuadLand\0" "LowerLeftSingleLand\0";
constexpr LPCSTR kPunchesTopSef = "None\0" "TopPort\0" "RightLand\0";
constexpr LPCSTR kPunchesLeftSef = "None\0" "LeftLand\0" "BottomPort\0";
constexpr LPCSTR kPunchesTopLef = "None\0" "LeftPort\0" "TopLand\0";
constexpr LPCSTR kPunchesRightLef = "None\0" "RightPort\0" "BottomLand\0";
constexpr LPCSTR kNone = "None\0";
constexpr LPCSTR kFalse = "False\0";
constexpr LPCSTR kTrue = "True\0";
constexpr LPCSTR kBindTurned = "LeftLef\0" "RightLef\0" "TopSef\0" "BottomSef\0";
constexpr LPCSTR kBindUpright = "LeftSef\0" "RightSef\0" "TopLef\0" "BottomLef\0";
constexpr LPCSTR kSeveralUpOptions = "2\0" "4\0" "6\0" "9\0" "16\0";
constexpr LPCSTR kOneUp = "1\0";
constexpr LPCSTR kOneUpOrBooklet = "1\0" "Booklet\0";
constexpr LPCSTR kBookletOnly = "Booklet\0";
constexpr LPCSTR kStapleNoneOrMixed = "None\0" "MixStapleSingle\0" "MixStapleDouble\0";
constexpr LPCSTR kPunchNoneOrMixed = "None\0" "MixPunch\0";

constexpr ConstraintRule kRules[] = {
    AllBut("PageSize", kMixedSizes, kMixedSizeSet),                      // C1
    Only(STAPLE, kMixStaples, kPageNotA3),                               // C2
    Only(PUNCH, kMixPunchOnly, kPageNotA3),                              // C3
    Only("Duplex", "DuplexNoTumble\0", kBindTopSef),                     // C4
    Only("Duplex", "DuplexTumble\0", kBindTopLef),                       // C5
    AllBut(STAPLE, kStaplesTopSef, kBindTopSef),                         // C6
    AllBut(STAPLE, kStaplesLeftSef, kBindLeftSef),                       // C7
    AllBut(STAPLE, kStaplesTopSef, kBindRightSef),                       // C8
    AllBut(STAPLE, kStaplesLeftSef, kBindBottomSef),                     // C9
    AllBut(STAPLE, kStaplesTopLef, kBindTopLef),                         // C10
    AllBut(STAPLE, kStaplesTopLef, kBindLeftLef),                        // C11
    AllBut(STAPLE, kStaplesRightLef, kBindRightLef),                     // C12
    AllBut(STAPLE, kStaplesRightLef, kBindBottomLef),                    // C13
    AllBut(PUNCH, kPunchesTopSef, kBindTopSef),                          // C14
    AllBut(PUNCH, kPunchesLeftSef, kBindLeftSef),                        // C15
    AllBut(PUNCH, kPunchesTopSef, kBindRightSef),                        // C16
    AllBut(PUNCH, kPunchesLeftSef, kBindBottomSef),                      // C17
    AllBut(PUNCH, kPunchesTopLef, kBindTopLef),                          // C18
    AllBut(PUNCH, kPunchesTopLef, kBindLeftLef),                         // C19
    AllBut(PUNCH, kPunchesRightLef, kBindRightLef),                      // C20
    AllBut(PUNCH, kPunchesRightLef, kBindBottomLef),                     // C21
    AllBut("KTMixSizePrint", kFalse, kBindSet),                          // C22
    AllBut(BIND, kNone, kMixSizePrintSet),                               // C23
    Only(BIND, "TopSef\0", kFinishingOrLongEdge),                        // C24
    Only(BIND, "LeftSef\0", kFinishingOrLongEdge),                       // C25
    Only(BIND, "RightSef\0", kFinishingOrLongEdge),                      // C26
    Only(BIND, "BottomSef\0", kFinishingOrLongEdge),                     // C27
    Only(BIND, "TopLef\0", kFinishingOrShortEdge),                       // C28
    Only(BIND, "LeftLef\0", kFinishingOrShortEdge),                      // C29
    Only(BIND, "RightLef\0", kFinishingOrShortEdge),                     // C30
    Only(BIND, "BottomLef\0", kFinishingOrShortEdge),                    // C31
    Only(BIND, kBindTurned, kSheetTurned),                               // C32
    Only(BIND, kBindUpright, kSheetUpright),                             // C33
    AllBut("KTSignature", kNone, kBindSet),                              // C34
    AllBut(BIND, kNone, kSignatureSet),                                  // C35
    AllBut("KTSignature", kNone, kSeveralUp),                            // C36
    Only(NUP, kSeveralUpOptions, kSignatureSet),                         // C37
    Only("$JobType", "DFax\0", kHighSpeed),                              // C38
    Only(STAPLE, kMixStaples, kPunchSet),                                // C39
    AllBut(STAPLE, kStapleNoneOrMixed, kMixPunch),                       // C40
    Only(PUNCH, kMixPunchOnly, kStapleSet),                              // C41
    AllBut(PUNCH, kPunchNoneOrMixed, kMixStapleSingle),                  // C42
    AllBut(BIND, kNone, kBooklet),                                       // C43
    Only(NUP, kBookletOnly, kBindSet),                                   // C44
    Only(NUP, kBookletOnly, kMixStapleSingle),                           // C45
    Only(NUP, kBookletOnly, kMixPunch),                                  // C46
    Only(STAPLE, kMixStaples, kBooklet),                                 // C47
    Only(PUNCH, kMixPunchOnly, kBooklet),                                // C48
    Only(STAPLE, kMixStaples, kNotOneUp),                                // C49
    Only(PUNCH, kMixPunchOnly, kNotOneUp),                               // C50
    AllBut(NUP, kOneUp, kMixedSizeSet),                                  // C51
    AllBut(FIT, kNone, kNotOneUp),                                       // C52
    AllBut(FIT, kNone, kMixStapleSingle),                                // C53
    AllBut(FIT, kNone, kMixPunch),                                       // C54
    AllBut(FIT, kNone, kTwoRepeat),                                      // C55
    AllBut(NUP, kOneUpOrBooklet, kFitToPage),                            // C56
    Only(STAPLE, kMixStaples, kFitToPage),                               // C57
    Only(PUNCH, kMixPunchOnly, kFitToPage),                              // C58
    Only("KTMixSizePrint", kTrue, kFitToPage),                           // C59
    Only("KTTwoRepeatPrint", kTrue, kFitToPage),                         // C60
    Only("KTTabMarginShift", kTrue, kMixedSizeSet),                      // C61
    Only("KTTabMarginShift", kTrue, kFormTrayTable),                     // C62
    Only("KTTabMarginShiftEx", kTrue, kFormTrayTable),                   // C63
    Only("KTTabMarginShift", kTrue, kNotOneUp),                          // C64
    Only("KTTabMarginShift", kTrue, kSignatureSet),                      // C65
    AllBut(NUP, kOneUp, kTabShift),                                      // C66
    Only(STAPLE, kMixStaples, kTabShift),                                // C67
    Only(PUNCH, kMixPunchOnly, kTabShift),                               // C68
    Only("InputSlot", "*UseFormTrayTable\0", kTabShift),                 // C69
    AllBut("KTSignature", kNone, kTabShift),                             // C70
    Only("KTTabMarginShiftEx", kTrue, kMixedSizeSet),                    // C71
    Only("KTTabMarginShiftEx", kTrue, kNotOneUp),                        // C72
    Only("KTTabMarginShiftEx", kTrue, kSignatureSet),                    // C73
    AllBut(NUP, kOneUp, kTabShiftEx),                                    // C74
    Only(STAPLE, kMixStaples, kTabShiftEx),                              // C75
    Only(PUNCH, kMixPunchOnly, kTabShiftEx),                             // C76
    Only("InputSlot", "*UseFormTrayTable\0", kTabShiftEx),               // C77
    AllBut("KTSignature", kNone, kTabShiftEx),                           // C78
    Only("$ImageRotation", "All\0", kFaxJob),                            // C79
    Only(NUP, kBookletOnly, kFaxJob),                                    // C80
    Only("$JobType", "Box\0", kBooklet),                                 // C81
    Only(NUP, kBookletOnly, kBoxJob),                                    // C82
    Only(NUP, kBookletOnly, kInsertSheet),                               // C83
    Only("$JobType", "DFax\0", kInsertSheet),                            // C84
    AllBut("KTIntSheet", kNone, kBooklet),                               // C85
    AllBut("KTIntSheet", kNone, kFaxJob),                                // C86
    AllBut("KTIntSheet", kNone, kBoxJob),                                // C87
    Only(NUP, kBookletOnly, kPageA5),                                    // C88
    Only(NUP, kBookletOnly, kThickPaper),                                // C89
};
static_assert(std::size(kRules) == 89, "the constraint table has 89 rules");

}  // namespace

const ConstraintRule* GetConstraintRules(DWORD* pdwCount)
{
    *pdwCount = static_cast<DWORD>(std::size(kRules));
    return kRules;
}
