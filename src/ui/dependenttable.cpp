// The dependent-setting table. Conditions read the values as they stand before the change; the
// trigger tests the new value.
#include "ui/dependenttable.h"

#include <iterator>

namespace {

// Packs the notice into the high word and CVT_TEXT into the low word of the last field, which
// TargetValueType and TargetNotice read back when a rule fires. The notice is a WORD, so it always
// fits. DEPENDENT_NOTICE_LIST asks for a list line, and kTabShiftOff passes a message id in the
// same place.
constexpr DependentTarget Set(LPCSTR pszKeyword, LPCSTR pszValue, WORD wNotice = DEPENDENT_NOTICE_NONE)
{
    return {pszKeyword, pszValue, 0, (static_cast<DWORD>(wNotice) << 16) | CVT_TEXT};
}
// A number target has no text (CollectDependentSettings turns the null into an empty string), no
// notice, and CVT_INTEGER, so lValue carries the setting. The table uses it once, for #Copies 1 in
// fax jobs.
constexpr DependentTarget SetNumber(LPCSTR pszKeyword, LONG lValue)
{
    return {pszKeyword, nullptr, lValue, CVT_INTEGER};
}

// Fires when the new value equals the trigger value and the condition holds.
template <size_t C, size_t T>
constexpr DependentRule When(LPCSTR pszTrigger, LPCSTR pszValue, const Condition (&conditions)[C],
                             const DependentTarget (&targets)[T])
{
    // Fields follow DependentRule: trigger, trigger value, value type, negate flag, condition
    // count, conditions, target count, targets. The template deduces the counts from the arrays,
    // so an edited array never leaves a stale count. Negate 0 makes RuleFires demand an exact
    // strcmp match with the new value: When(PAGE, "A3", ...) fires for "A3", never for "a3".
    return {pszTrigger, pszValue, CVT_TEXT, 0, static_cast<DWORD>(C), conditions, static_cast<DWORD>(T), targets};
}
template <size_t T>
constexpr DependentRule When(LPCSTR pszTrigger, LPCSTR pszValue, const DependentTarget (&targets)[T])
{
    // Without conditions, the rule passes a null pointer and a count of zero to
    // EvaluateConditions.
    return {pszTrigger, pszValue, CVT_TEXT, 0, 0, nullptr, static_cast<DWORD>(T), targets};
}
// Fires when the new value differs from the trigger value and the condition holds.
template <size_t C, size_t T>
constexpr DependentRule WhenNot(LPCSTR pszTrigger, LPCSTR pszValue, const Condition (&conditions)[C],
                                const DependentTarget (&targets)[T])
{
    // Negate 1 turns the trigger around: RuleFires drops the rule when the new value equals the
    // trigger value and goes on to the conditions for every other value. For D2, setting $UIStaple
    // to MixStapleSingle never reaches kStapleLeavesMixed, while any other new value does.
    return {pszTrigger, pszValue, CVT_TEXT, 1, static_cast<DWORD>(C), conditions, static_cast<DWORD>(T), targets};
}
template <size_t T>
constexpr DependentRule WhenNot(LPCSTR pszTrigger, LPCSTR pszValue, const DependentTarget (&targets)[T])
{
    // With an empty trigger value, this form means any non-empty new value. Take D77 with
    // KTColorMode set to "Black": strcmp is non-zero, so equal is false, which differs from negate
    // true, and the rule fires. Only an empty new value is turned away.
    return {pszTrigger, pszValue, CVT_TEXT, 1, 0, nullptr, static_cast<DWORD>(T), targets};
}

// RuleFires compares triggers with strcmp, so each keyword must match the engine's item exactly,
// including case and any leading $, % or #.
constexpr LPCSTR STAPLE = "$UIStaple";
constexpr LPCSTR PUNCH = "$UIPunch";
constexpr LPCSTR BIND = "$BindMarginLocation";
constexpr LPCSTR NUP = "%PagePerSheet";
constexpr LPCSTR ORIENT = "%Orientation";
constexpr LPCSTR PAGE = "PageSize";
constexpr LPCSTR MIXORIENT = "$MixSizedOrientation";
constexpr LPCSTR ROTATION = "$ImageRotation";
constexpr LPCSTR FOLD = "KTFold";
constexpr LPCSTR JOB = "$JobType";
constexpr LPCSTR MSS = "MixStapleSingle";
constexpr LPCSTR MSD = "MixStapleDouble";
constexpr LPCSTR MP = "MixPunch";
// DEF is never written as text. ResolveDefault replaces it with the item's default option. A
// target whose default cannot be read is dropped with a warning, and the rest of the change still
// goes through.
constexpr LPCSTR DEF = DEPENDENT_VALUE_DEFAULT;

// Conditions. "Mixed" is (mixed-size stapling or mixed-size punching).
constexpr Condition kStapleLeavesMixed[] = {
    Is(STAPLE, MSS, CC_AND), IsNotOrAbsent(PUNCH, MP, CC_AND),
    IsNot("KTMixSizePrint", "False", CC_OR), IsNot(ROTATION, "None", CC_END)};
// Pairs with kStapleLeavesMixed for D4, with staple and punch swapped, but its staple test is
// plain IsNot where kStapleLeavesMixed uses IsNotOrAbsent for punch. Its first test reads the
// trigger's own item, $UIPunch, before the change, so it sees the value being left.
constexpr Condition kPunchLeavesMixed[] = {
    Is(PUNCH, MP, CC_AND), IsNot(STAPLE, MSS, CC_AND),
    IsNot("KTMixSizePrint", "False", CC_OR), IsNot(ROTATION, "None", CC_END)};
// Four alternatives: the first three are closed by CC_END_ALT and the last by CC_END, and each
// repeats the rotation test at its head. They cover A3 portrait, A3 landscape with mixed
// landscape, A4 landscape, and A4 portrait with mixed portrait. D5 and D6 use it to reset
// $ImageRotation to None.
constexpr Condition kRotationNotNeeded[] = {
    IsNot(ROTATION, "None", CC_AND), Is(PAGE, "A3", CC_AND), Is(ORIENT, "Portrait", CC_END_ALT),
    IsNot(ROTATION, "None", CC_AND), Is(PAGE, "A3", CC_AND), Is(ORIENT, "Landscape", CC_AND),
    Is(MIXORIENT, "Landscape", CC_END_ALT),
    IsNot(ROTATION, "None", CC_AND), Is(PAGE, "A4", CC_AND), Is(ORIENT, "Landscape", CC_END_ALT),
    IsNot(ROTATION, "None", CC_AND), Is(PAGE, "A4", CC_AND), Is(ORIENT, "Portrait", CC_AND),
    Is(MIXORIENT, "Portrait", CC_END)};
// D7 and D8 set PortOnly from this one; kA4PortraitMixedLandscape gives LandOnly in D9 and D10.
constexpr Condition kA3LandscapeMixedPortrait[] = {
    Is(PAGE, "A3", CC_AND), Is(ORIENT, "Landscape", CC_AND), Is(MIXORIENT, "Portrait", CC_END)};
constexpr Condition kA4PortraitMixedLandscape[] = {
    Is(PAGE, "A4", CC_AND), Is(ORIENT, "Portrait", CC_AND), Is(MIXORIENT, "Landscape", CC_END)};
// New page size A3 / A4.
constexpr Condition kMixedA3Upright[] = {
    Is(STAPLE, MSS, CC_OR), Is(PUNCH, MP, CC_AND), Is(ORIENT, "Portrait", CC_END_ALT),
    Is(STAPLE, MSS, CC_OR), Is(PUNCH, MP, CC_AND), Is(ORIENT, "Landscape", CC_AND), Is(MIXORIENT, "Landscape", CC_END)};
// D11 and D12 use these. No condition of D11 to D32 or D34 to D51, the rules triggered by page
// size, orientation or mixed-size orientation, tests the trigger's own item, whose value would be
// the one from before the change.
constexpr Condition kMixedA4Upright[] = {
    Is(STAPLE, MSS, CC_OR), Is(PUNCH, MP, CC_AND), Is(ORIENT, "Landscape", CC_END_ALT),
    Is(STAPLE, MSS, CC_OR), Is(PUNCH, MP, CC_AND), Is(ORIENT, "Portrait", CC_AND), Is(MIXORIENT, "Portrait", CC_END)};
constexpr Condition kMixedLandscapeMixPortrait[] = {
    Is(STAPLE, MSS, CC_OR), Is(PUNCH, MP, CC_AND), Is(ORIENT, "Landscape", CC_AND), Is(MIXORIENT, "Portrait", CC_END)};
constexpr Condition kMixedPortraitMixLandscape[] = {
    Is(STAPLE, MSS, CC_OR), Is(PUNCH, MP, CC_AND), Is(ORIENT, "Portrait", CC_AND), Is(MIXORIENT, "Landscape", CC_END)};
// New orientation portrait / landscape.
constexpr Condition kMixedPortraitUpright[] = {
    Is(STAPLE, MSS, CC_OR), Is(PUNCH, MP, CC_AND), Is(PAGE, "A3", CC_END_ALT),
    Is(STAPLE, MSS, CC_OR), Is(PUNCH, MP, CC_AND), Is(PAGE, "A4", CC_AND), Is(MIXORIENT, "Portrait", CC_END)};
// In D15 and D16, the A4 alternative of the first and the A3 alternative of the second also test
// the mixed-size orientation.
constexpr Condition kMixedLandscapeUpright[] = {
    Is(STAPLE, MSS, CC_OR), Is(PUNCH, MP, CC_AND), Is(PAGE, "A4", CC_END_ALT),
    Is(STAPLE, MSS, CC_OR), Is(PUNCH, MP, CC_AND), Is(PAGE, "A3", CC_AND), Is(MIXORIENT, "Landscape", CC_END)};
constexpr Condition kMixedA3MixPortrait[] = {
    Is(STAPLE, MSS, CC_OR), Is(PUNCH, MP, CC_AND), Is(PAGE, "A3", CC_AND), Is(MIXORIENT, "Portrait", CC_END)};
constexpr Condition kMixedA4MixLandscape[] = {
    Is(STAPLE, MSS, CC_OR), Is(PUNCH, MP, CC_AND), Is(PAGE, "A4", CC_AND), Is(MIXORIENT, "Landscape", CC_END)};
// New mixed-size orientation landscape / portrait.
constexpr Condition kMixedA3OrLandscapeA4[] = {
    Is(STAPLE, MSS, CC_OR), Is(PUNCH, MP, CC_AND), Is(PAGE, "A3", CC_END_ALT),
    Is(STAPLE, MSS, CC_OR), Is(PUNCH, MP, CC_AND), Is(ORIENT, "Landscape", CC_AND), Is(PAGE, "A4", CC_END)};
constexpr Condition kMixedA4OrPortraitA3[] = {
    Is(STAPLE, MSS, CC_OR), Is(PUNCH, MP, CC_AND), Is(PAGE, "A4", CC_END_ALT),
    Is(STAPLE, MSS, CC_OR), Is(PUNCH, MP, CC_AND), Is(ORIENT, "Portrait", CC_AND), Is(PAGE, "A3", CC_END)};
constexpr Condition kMixedLandscapeA3[] = {
    Is(STAPLE, MSS, CC_OR), Is(PUNCH, MP, CC_AND), Is(ORIENT, "Landscape", CC_AND), Is(PAGE, "A3", CC_END)};
constexpr Condition kMixedPortraitA4[] = {
    Is(STAPLE, MSS, CC_OR), Is(PUNCH, MP, CC_AND), Is(ORIENT, "Portrait", CC_AND), Is(PAGE, "A4", CC_END)};
// Z-fold sides.
constexpr Condition kMixedPortraitFoldLeft[] = {
    Is(STAPLE, MSS, CC_OR), Is(PUNCH, MP, CC_AND), Is(ORIENT, "Portrait", CC_AND), Is(FOLD, "ZFoldLeft", CC_END)};
// Shared by D24 and D26, so the same state flips the fold to the right when the page size becomes
// A4 or when the orientation becomes portrait.
constexpr Condition kMixedFoldLeft[] = {Is(STAPLE, MSS, CC_OR), Is(PUNCH, MP, CC_AND), Is(FOLD, "ZFoldLeft", CC_END)};
constexpr Condition kMixedLandscapeFoldRight[] = {
    Is(STAPLE, MSS, CC_OR), Is(PUNCH, MP, CC_AND), Is(ORIENT, "Landscape", CC_AND), Is(FOLD, "ZFoldRight", CC_END)};
constexpr Condition kMixedA4FoldLeft[] = {
    Is(STAPLE, MSS, CC_OR), Is(PUNCH, MP, CC_AND), Is(PAGE, "A4", CC_AND), Is(FOLD, "ZFoldLeft", CC_END)};
constexpr Condition kMixedA3FoldRight[] = {
    Is(STAPLE, MSS, CC_OR), Is(PUNCH, MP, CC_AND), Is(PAGE, "A3", CC_AND), Is(FOLD, "ZFoldRight", CC_END)};
// D29 and D30 share this condition and the ZFoldRight target, so either new mixed-size orientation
// gives the same fold. D31 and D32 do the same with kMixedA3LandscapeFoldRight and ZFoldLeft.
constexpr Condition kMixedA4OrPortraitA3FoldLeft[] = {
    Is(STAPLE, MSS, CC_OR), Is(PUNCH, MP, CC_AND), Is(PAGE, "A4", CC_AND), Is(FOLD, "ZFoldLeft", CC_END_ALT),
    Is(STAPLE, MSS, CC_OR), Is(PUNCH, MP, CC_AND), Is(PAGE, "A3", CC_AND), Is(ORIENT, "Portrait", CC_AND),
    Is(FOLD, "ZFoldLeft", CC_END)};
constexpr Condition kMixedA3LandscapeFoldRight[] = {
    Is(STAPLE, MSS, CC_OR), Is(PUNCH, MP, CC_AND), Is(PAGE, "A3", CC_AND), Is(ORIENT, "Landscape", CC_AND),
    Is(FOLD, "ZFoldRight", CC_END)};
// Mixed-size double stapling and punching positions.
constexpr Condition kDoublePortrait[] = {Is(STAPLE, MSD, CC_AND), Is(ORIENT, "Portrait", CC_END)};
// One condition serves two positions: D35 picks TopDoubleLand when the page size becomes A4, and
// D36 picks LeftDoubleLand when it becomes A3. kDoublePortrait and the punch pairs follow the same
// scheme in D34 to D41.
constexpr Condition kDoubleLandscape[] = {Is(STAPLE, MSD, CC_AND), Is(ORIENT, "Landscape", CC_END)};
constexpr Condition kPunchPortrait[] = {Is(PUNCH, MP, CC_AND), Is(ORIENT, "Portrait", CC_END)};
constexpr Condition kPunchLandscape[] = {Is(PUNCH, MP, CC_AND), Is(ORIENT, "Landscape", CC_END)};
constexpr Condition kSingleStaple[] = {Is(STAPLE, MSS, CC_END)};
// D44 to D51 mirror D34 to D41, with orientation as the trigger and page size in the condition.
constexpr Condition kDoubleA3[] = {Is(STAPLE, MSD, CC_AND), Is(PAGE, "A3", CC_END)};
constexpr Condition kDoubleA4[] = {Is(STAPLE, MSD, CC_AND), Is(PAGE, "A4", CC_END)};
constexpr Condition kPunchA3[] = {Is(PUNCH, MP, CC_AND), Is(PAGE, "A3", CC_END)};
constexpr Condition kPunchA4[] = {Is(PUNCH, MP, CC_AND), Is(PAGE, "A4", CC_END)};
// Binding margins against layout and orientation.
constexpr Condition kTwoUpLeftBinding[] = {
    Is(BIND, "LeftLef", CC_AND), Is(ORIENT, "Portrait", CC_END_ALT),
    Is(BIND, "LeftSef", CC_AND), Is(ORIENT, "Landscape", CC_END)};
// kTwoUpLeftBinding and kOneUpLeftBinding serve D52 and D53, which set the binding margin to None
// when pages per sheet become 2 or 1.
constexpr Condition kOneUpLeftBinding[] = {
    Is(BIND, "LeftSef", CC_AND), Is(ORIENT, "Portrait", CC_END_ALT),
    Is(BIND, "LeftLef", CC_AND), Is(ORIENT, "Landscape", CC_END)};
// The sixteen conditions from here serve D54 to D69, which move the binding margin as the
// orientation changes, choosing by pages per sheet and the current binding. Example for D54:
// turning %Orientation to Portrait, with %PagePerSheet 2 and $BindMarginLocation BottomSef before
// the change, sets LeftSef.
constexpr Condition kTwoUpBottomSef[] = {Is(NUP, "2", CC_AND), Is(BIND, "BottomSef", CC_END)};
constexpr Condition kOneUpBottomSef[] = {Is(NUP, "1", CC_AND), Is(BIND, "BottomSef", CC_END)};
constexpr Condition kTwoUpTopSef[] = {Is(NUP, "2", CC_AND), Is(BIND, "TopSef", CC_END)};
constexpr Condition kOneUpTopSef[] = {Is(NUP, "1", CC_AND), Is(BIND, "TopSef", CC_END)};
constexpr Condition kTwoUpLeftLef[] = {Is(NUP, "2", CC_AND), Is(BIND, "LeftLef", CC_END)};
constexpr Condition kOneUpLeftLef[] = {Is(NUP, "1", CC_AND), Is(BIND, "LeftLef", CC_END)};
constexpr Condition kTwoUpRightLef[] = {Is(NUP, "2", CC_AND), Is(BIND, "RightLef", CC_END)};
constexpr Condition kOneUpRightLef[] = {Is(NUP, "1", CC_AND), Is(BIND, "RightLef", CC_END)};
constexpr Condition kOneUpLeftSef[] = {Is(NUP, "1", CC_AND), Is(BIND, "LeftSef", CC_END)};
constexpr Condition kTwoUpLeftSef[] = {Is(NUP, "2", CC_AND), Is(BIND, "LeftSef", CC_END)};
constexpr Condition kOneUpRightSef[] = {Is(NUP, "1", CC_AND), Is(BIND, "RightSef", CC_END)};
constexpr Condition kTwoUpRightSef[] = {Is(NUP, "2", CC_AND), Is(BIND, "RightSef", CC_END)};
constexpr Condition kOneUpTopLef[] = {Is(NUP, "1", CC_AND), Is(BIND, "TopLef", CC_END)};
constexpr Condition kTwoUpTopLef[] = {Is(NUP, "2", CC_AND), Is(BIND, "TopLef", CC_END)};
constexpr Condition kOneUpBottomLef[] = {Is(NUP, "1", CC_AND), Is(BIND, "BottomLef", CC_END)};
constexpr Condition kTwoUpBottomLef[] = {Is(NUP, "2", CC_AND), Is(BIND, "BottomLef", CC_END)};
// Booklet, colour and job type.
constexpr Condition kMetafileOff[] = {Is("%MetafileSpooling", "False", CC_END)};
// Shared by D71, D73 and D86. While booklet is set, turning metafile spooling off, duplex to None,
// or the job type to fax sets pages per sheet back to 1.
constexpr Condition kBooklet[] = {Is(NUP, "Booklet", CC_END)};
// D72 is the other side of D73: choosing booklet while duplex is None sets DuplexNoTumble. D70
// likewise turns metafile spooling on for booklet.
constexpr Condition kSimplex[] = {Is("Duplex", "None", CC_END)};
constexpr Condition kColorBalanceOn[] = {Is("$ColorBalanceAdjustment", "True", CC_END)};
// Used by D75 and D88: black colour mode and fax jobs both set the balance target to Black.
constexpr Condition kBalanceTargetNotBlack[] = {IsNot("$ColorBalanceTarget", "Black", CC_END)};
constexpr Condition kRgbCorrectionSet[] = {IsNot("KTRGBCorrection", "None", CC_END)};
// D82 switches mixed-size printing off, with a list line, when fit-to-page gets any value but
// None.
constexpr Condition kMixSizePrintOn[] = {Is("KTMixSizePrint", "True", CC_END)};
constexpr Condition kFitToPage[] = {IsNot("$FitToPage", "None", CC_END)};
// D85 and D90 use this for fax and box jobs. It differs from kStapleLeavesMixed only in its first
// combinator (CC_OR, not CC_AND) and in testing punch with IsOrAbsent rather than IsNotOrAbsent.
constexpr Condition kMixedSizeLeft[] = {
    Is(STAPLE, MSS, CC_OR), IsOrAbsent(PUNCH, MP, CC_AND),
    IsNot("KTMixSizePrint", "False", CC_OR), IsNot(ROTATION, "None", CC_END)};
// D87's tests are all joined by CC_AND; its target is the announced rotation reset.
constexpr Condition kPlainRotationAll[] = {
    IsNot(STAPLE, MSS, CC_AND), IsNot(PUNCH, MP, CC_AND), Is(ROTATION, "All", CC_END)};
// D91 and D92 switch the tab margin shifts off, announced by message, when the tray becomes
// *UseFormTrayTable.
constexpr Condition kTabShiftOn[] = {Is("KTTabMarginShift", "True", CC_END)};
constexpr Condition kTabShiftExOn[] = {Is("KTTabMarginShiftEx", "True", CC_END)};
constexpr Condition kNoSheetFromMsi[] = {
    IsNot("KTIntCoverSheet", "MSI", CC_AND), IsNot("KTIntBackCoverSheet", "MSI", CC_AND),
    IsNot("KTIntSheet", "MSI", CC_END)};
constexpr Condition kMediaColorNotClear[] = {IsNot("KTMediaColor", "Clear", CC_END)};

// Targets.
constexpr DependentTarget kMixSizeOn[] = {Set("KTMixSizePrint", "True")};
// Both changes are announced as list lines. D2, D4, D85 and D90 use this, so mixed-size printing
// and rotation are reset together.
constexpr DependentTarget kMixSizeOff[] = {Set("KTMixSizePrint", "False", DEPENDENT_NOTICE_LIST),
                                           Set(ROTATION, "None", DEPENDENT_NOTICE_LIST)};
// kRotationNone serves D5, D6, D11, D12, D15, D16, D19 and D20. The announced form below is used
// only by D87 for fax jobs.
constexpr DependentTarget kRotationNone[] = {Set(ROTATION, "None")};
constexpr DependentTarget kRotationNoneNoticed[] = {Set(ROTATION, "None", DEPENDENT_NOTICE_LIST)};
constexpr DependentTarget kRotationPortOnly[] = {Set(ROTATION, "PortOnly")};
constexpr DependentTarget kRotationLandOnly[] = {Set(ROTATION, "LandOnly")};
constexpr DependentTarget kFoldRight[] = {Set(FOLD, "ZFoldRight")};
constexpr DependentTarget kFoldLeft[] = {Set(FOLD, "ZFoldLeft")};
// D33: when punching is set to None, the hole count returns to its default, or the target is
// dropped when no default can be read.
constexpr DependentTarget kPunchHolesDefault[] = {Set("KTNumPunchHoles", DEF)};
constexpr DependentTarget kStapleTopDoublePort[] = {Set("KTStaple", "TopDoublePort")};
constexpr DependentTarget kStapleTopDoubleLand[] = {Set("KTStaple", "TopDoubleLand")};
constexpr DependentTarget kStapleLeftDoubleLand[] = {Set("KTStaple", "LeftDoubleLand")};
constexpr DependentTarget kStapleLeftDoublePort[] = {Set("KTStaple", "LeftDoublePort")};
constexpr DependentTarget kStapleUpperLeftPort[] = {Set("KTStaple", "UpperLeftSinglePort")};
constexpr DependentTarget kStapleUpperLeftLand[] = {Set("KTStaple", "UpperLeftSingleLand")};
constexpr DependentTarget kPunchTopPort[] = {Set("KTPunch", "TopPort")};
constexpr DependentTarget kPunchTopLand[] = {Set("KTPunch", "TopLand")};
constexpr DependentTarget kPunchLeftLand[] = {Set("KTPunch", "LeftLand")};
constexpr DependentTarget kPunchLeftPort[] = {Set("KTPunch", "LeftPort")};
constexpr DependentTarget kBindNone[] = {Set(BIND, "None")};
constexpr DependentTarget kBindLeftSef[] = {Set(BIND, "LeftSef")};
constexpr DependentTarget kBindRightSef[] = {Set(BIND, "RightSef")};
constexpr DependentTarget kBindTopLef[] = {Set(BIND, "TopLef")};
constexpr DependentTarget kBindBottomLef[] = {Set(BIND, "BottomLef")};
constexpr DependentTarget kBindBottomSef[] = {Set(BIND, "BottomSef")};
constexpr DependentTarget kBindTopSef[] = {Set(BIND, "TopSef")};
constexpr DependentTarget kBindLeftLef[] = {Set(BIND, "LeftLef")};
constexpr DependentTarget kBindRightLef[] = {Set(BIND, "RightLef")};
constexpr DependentTarget kMetafileOn[] = {Set("%MetafileSpooling", "True")};
constexpr DependentTarget kOneUp[] = {Set(NUP, "1")};
constexpr DependentTarget kLongEdgeDuplex[] = {Set("Duplex", "DuplexNoTumble")};
constexpr DependentTarget kColorBalanceOff[] = {Set("$ColorBalanceAdjustment", "False")};
constexpr DependentTarget kBalanceTargetBlack[] = {Set("$ColorBalanceTarget", "Black")};
// D76 writes these eleven settings whenever #ICMMethod gets any value but None. KTOutputMode and
// KTRGBCorrection are among them, yet D78 and D79 do not fire as well, because one
// CollectDependentSettings call matches rules only against the changed item, never against the
// targets it collects.
constexpr DependentTarget kColorManagedByHost[] = {
    Set("KTOutputMode", "HighQuality"), Set("KTBrightness", DEF), Set("$GraphicsMode", DEF),
    Set("KTRGBImageType", DEF), Set("KTRGBCorrection", DEF), Set("KTCMYKCorrectionSTD", "None"),
    Set("KTEngineScreen", DEF), Set("KTRGBInputProfile", DEF), Set("KTRGBBCorrection", DEF),
    Set("KTColorTemperature", DEF), Set("KTCMYKCorrectionTarget", DEF)};
// Shared by D77 to D80, whose empty trigger value makes each fire on any non-empty value of its
// item.
constexpr DependentTarget kScreenAuto[] = {Set("KTEngineScreen", "Auto")};
constexpr DependentTarget kRgbCorrectionNone[] = {Set("KTRGBCorrection", "None")};
constexpr DependentTarget kMixSizeOffNoticed[] = {Set("KTMixSizePrint", "False", DEPENDENT_NOTICE_LIST)};
constexpr DependentTarget kFitToPageNone[] = {Set("$FitToPage", "None")};
// With D85 to D88, a fax job names at most 21 + 2 + 1 + 1 + 1 = 26 targets. That is within the
// limit of 30, above which CollectDependentSettings keeps nothing for the change.
constexpr DependentTarget kFaxJobDefaults[] = {
    Set("InputSlot", DEF), Set("OutputBin", DEF), Set("MediaType", DEF), Set("Duplex", DEF),
    Set(STAPLE, DEF), Set(PUNCH, DEF), Set("KTNumPunchHoles", DEF), Set(FOLD, DEF),
    Set("KTSignature", DEF), Set("KTSigSize", DEF), Set("KTSigVol", DEF), Set("KTTwoRepeatPrint", DEF),
    Set("%PageOrder", DEF), Set("#ICMMethod", DEF), SetNumber("#Copies", 1), Set("%PSErrorHandler", "False"),
    Set("KTIntSheet", DEF), Set("KTIntSheetMediaType", DEF), Set("KTTabMarginShift", DEF),
    Set("KTTabMarginShiftEx", DEF), Set("KTSlipSheet", DEF)};
// With D90, a box job names at most 22 + 2 = 24 targets. DEPENDENT_VALUE_BOX_STORE is resolved
// last, after every DEF. ChooseBoxStoreOutputMode sees the staple and punch defaults, and sees
// KTMixSizePrint False if D90 fired. It picks BoxStoreMixSize or BoxStore, takes the other when
// one is missing, and drops the target when neither exists.
constexpr DependentTarget kBoxJobDefaults[] = {
    Set("InputSlot", DEF), Set("OutputBin", DEF), Set("MediaType", DEF), Set("Duplex", DEF),
    Set(STAPLE, DEF), Set(PUNCH, DEF), Set("KTNumPunchHoles", DEF), Set(FOLD, DEF),
    Set("KTSignature", DEF), Set("KTSigSize", DEF), Set("KTSigVol", DEF), Set("KTTwoRepeatPrint", DEF),
    Set(BIND, DEF), Set("KTSlipSheet", DEF), Set("KTIntCoverSheet", DEF), Set("KTIntBackCoverSheet", DEF),
    Set("KTIntTabbedPaper", DEF), Set("KTTabMarginShift", DEF), Set("KTTabMarginShiftEx", DEF),
    Set("KTOutputMode", DEPENDENT_VALUE_BOX_STORE), Set("KTIntSheet", DEF), Set("KTIntSheetMediaType", DEF)};
// These pass a message id as the notice in place of the list notice.
constexpr DependentTarget kTabShiftOff[] = {Set("KTTabMarginShift", "False", IDS_DEPENDENT_CANNOT_SELECT)};
constexpr DependentTarget kTabShiftExOff[] = {Set("KTTabMarginShiftEx", "False", IDS_DEPENDENT_CANNOT_SELECT)};
constexpr DependentTarget kSheetMediaDefault[] = {Set("KTIntSheetMediaType", DEF)};
constexpr DependentTarget kMediaColorClear[] = {Set("KTMediaColor", "Clear")};

// CollectDependentSettings scans the rules in this order and appends each firing rule's targets in
// turn, so changes come out in table order. A keyword may appear twice in one change, as
// $ImageRotation can for a fax job through D85 and D87. Both entries are kept, and MixedSizeAfter
// reads the later one. The Dn notes number the rules from 1 in order.
constexpr DependentRule kRules[] = {
    When(STAPLE, MSS, kMixSizeOn),                                          // D1
    WhenNot(STAPLE, MSS, kStapleLeavesMixed, kMixSizeOff),                  // D2
    When(PUNCH, MP, kMixSizeOn),                                            // D3
    WhenNot(PUNCH, MP, kPunchLeavesMixed, kMixSizeOff),                     // D4
    When(STAPLE, MSS, kRotationNotNeeded, kRotationNone),                   // D5
    When(PUNCH, MP, kRotationNotNeeded, kRotationNone),                     // D6
    When(STAPLE, MSS, kA3LandscapeMixedPortrait, kRotationPortOnly),        // D7
    When(PUNCH, MP, kA3LandscapeMixedPortrait, kRotationPortOnly),          // D8
    When(STAPLE, MSS, kA4PortraitMixedLandscape, kRotationLandOnly),        // D9
    When(PUNCH, MP, kA4PortraitMixedLandscape, kRotationLandOnly),          // D10
    When(PAGE, "A3", kMixedA3Upright, kRotationNone),                       // D11
    When(PAGE, "A4", kMixedA4Upright, kRotationNone),                       // D12
    When(PAGE, "A3", kMixedLandscapeMixPortrait, kRotationPortOnly),        // D13
    When(PAGE, "A4", kMixedPortraitMixLandscape, kRotationLandOnly),        // D14
    When(ORIENT, "Portrait", kMixedPortraitUpright, kRotationNone),         // D15
    When(ORIENT, "Landscape", kMixedLandscapeUpright, kRotationNone),       // D16
    When(ORIENT, "Landscape", kMixedA3MixPortrait, kRotationPortOnly),      // D17
    When(ORIENT, "Portrait", kMixedA4MixLandscape, kRotationLandOnly),      // D18
    When(MIXORIENT, "Landscape", kMixedA3OrLandscapeA4, kRotationNone),     // D19
    When(MIXORIENT, "Portrait", kMixedA4OrPortraitA3, kRotationNone),       // D20
    When(MIXORIENT, "Portrait", kMixedLandscapeA3, kRotationPortOnly),      // D21
    When(MIXORIENT, "Landscape", kMixedPortraitA4, kRotationLandOnly),      // D22
    When(PAGE, "A3", kMixedPortraitFoldLeft, kFoldRight),                   // D23
    When(PAGE, "A4", kMixedFoldLeft, kFoldRight),                           // D24
    When(PAGE, "A3", kMixedLandscapeFoldRight, kFoldLeft),                  // D25
    When(ORIENT, "Portrait", kMixedFoldLeft, kFoldRight),                   // D26
    When(ORIENT, "Landscape", kMixedA4FoldLeft, kFoldRight),                // D27
    When(ORIENT, "Landscape", kMixedA3FoldRight, kFoldLeft),                // D28
    When(MIXORIENT, "Landscape", kMixedA4OrPortraitA3FoldLeft, kFoldRight), // D29
    When(MIXORIENT, "Portrait", kMixedA4OrPortraitA3FoldLeft, kFoldRight),  // D30
    When(MIXORIENT, "Portrait", kMixedA3LandscapeFoldRight, kFoldLeft),     // D31
    When(MIXORIENT, "Landscape", kMixedA3LandscapeFoldRight, kFoldLeft),    // D32
    When(PUNCH, "None", kPunchHolesDefault),                                // D33
    When(PAGE, "A3", kDoublePortrait, kStapleTopDoublePort),                // D34
    When(PAGE, "A4", kDoubleLandscape, kStapleTopDoubleLand),               // D35
    When(PAGE, "A3", kDoubleLandscape, kStapleLeftDoubleLand),              // D36
    When(PAGE, "A4", kDoublePortrait, kStapleLeftDoublePort),               // D37
    When(PAGE, "A3", kPunchPortrait, kPunchTopPort),                        // D38
    When(PAGE, "A4", kPunchLandscape, kPunchTopLand),                       // D39
    When(PAGE, "A3", kPunchLandscape, kPunchLeftLand),                      // D40
    When(PAGE, "A4", kPunchPortrait, kPunchLeftPort),                       // D41
    When(ORIENT, "Portrait", kSingleStaple, kStapleUpperLeftPort),          // D42
    When(ORIENT, "Landscape", kSingleStaple, kStapleUpperLeftLand),         // D43
    When(ORIENT, "Portrait", kDoubleA3, kStapleTopDoublePort),              // D44
    When(ORIENT, "Landscape", kDoubleA4, kStapleTopDoubleLand),             // D45
    When(ORIENT, "Landscape", kDoubleA3, kStapleLeftDoubleLand),            // D46
    When(ORIENT, "Portrait", kDoubleA4, kStapleLeftDoublePort),             // D47
    When(ORIENT, "Portrait", kPunchA3, kPunchTopPort),                      // D48
    When(ORIENT, "Landscape", kPunchA4, kPunchTopLand),                     // D49
    When(ORIENT, "Landscape", kPunchA3, kPunchLeftLand),                    // D50
    When(ORIENT, "Portrait", kPunchA4, kPunchLeftPort),                     // D51
    When(NUP, "2", kTwoUpLeftBinding, kBindNone),                           // D52
    When(NUP, "1", kOneUpLeftBinding, kBindNone),                           // D53
    When(ORIENT, "Portrait", kTwoUpBottomSef, kBindLeftSef),                // D54
    When(ORIENT, "Landscape", kOneUpBottomSef, kBindLeftSef),               // D55
    When(ORIENT, "Portrait", kTwoUpTopSef, kBindRightSef),                  // D56
    When(ORIENT, "Landscape", kOneUpTopSef, kBindRightSef),                 // D57
    When(ORIENT, "Portrait", kTwoUpLeftLef, kBindTopLef),                   // D58
    When(ORIENT, "Landscape", kOneUpLeftLef, kBindTopLef),                  // D59
    When(ORIENT, "Portrait", kTwoUpRightLef, kBindBottomLef),               // D60
    When(ORIENT, "Landscape", kOneUpRightLef, kBindBottomLef),              // D61
    When(ORIENT, "Portrait", kOneUpLeftSef, kBindBottomSef),                // D62
    When(ORIENT, "Landscape", kTwoUpLeftSef, kBindBottomSef),               // D63
    When(ORIENT, "Portrait", kOneUpRightSef, kBindTopSef),                  // D64
    When(ORIENT, "Landscape", kTwoUpRightSef, kBindTopSef),                 // D65
    When(ORIENT, "Portrait", kOneUpTopLef, kBindLeftLef),                   // D66
    When(ORIENT, "Landscape", kTwoUpTopLef, kBindLeftLef),                  // D67
    When(ORIENT, "Portrait", kOneUpBottomLef, kBindRightLef),               // D68
    When(ORIENT, "Landscape", kTwoUpBottomLef, kBindRightLef),              // D69
    When(NUP, "Booklet", kMetafileOff, kMetafileOn),                        // D70
    When("%MetafileSpooling", "False", kBooklet, kOneUp),                   // D71
    When(NUP, "Booklet", kSimplex, kLongEdgeDuplex),                        // D72
    When("Duplex", "None", kBooklet, kOneUp),                               // D73
    WhenNot("#ICMMethod", "None", kColorBalanceOn, kColorBalanceOff),       // D74
    When("KTColorMode", "Black", kBalanceTargetNotBlack, kBalanceTargetBlack), // D75
    WhenNot("#ICMMethod", "None", kColorManagedByHost),                     // D76
    WhenNot("KTColorMode", "", kScreenAuto),                                // D77
    WhenNot("KTOutputMode", "", kScreenAuto),                               // D78
    WhenNot("KTRGBCorrection", "", kScreenAuto),                            // D79
    WhenNot("KTRGBImageType", "", kScreenAuto),                             // D80
    When("$GraphicsMode", "General", kRgbCorrectionSet, kRgbCorrectionNone), // D81
    WhenNot("$FitToPage", "None", kMixSizePrintOn, kMixSizeOffNoticed),     // D82
    WhenNot("KTSignature", "None", kFitToPage, kFitToPageNone),             // D83
    When(JOB, "DFax", kFaxJobDefaults),                                     // D84
    When(JOB, "DFax", kMixedSizeLeft, kMixSizeOff),                         // D85
    When(JOB, "DFax", kBooklet, kOneUp),                                    // D86
    When(JOB, "DFax", kPlainRotationAll, kRotationNoneNoticed),             // D87
    When(JOB, "DFax", kBalanceTargetNotBlack, kBalanceTargetBlack),         // D88
    When(JOB, "Box", kBoxJobDefaults),                                      // D89
    When(JOB, "Box", kMixedSizeLeft, kMixSizeOff),                          // D90
    When("InputSlot", "*UseFormTrayTable", kTabShiftOn, kTabShiftOff),      // D91
    When("InputSlot", "*UseFormTrayTable", kTabShiftExOn, kTabShiftExOff),  // D92
    WhenNot("KTIntCoverSheet", "MSI", kNoSheetFromMsi, kSheetMediaDefault), // D93
    WhenNot("KTIntBackCoverSheet", "MSI", kNoSheetFromMsi, kSheetMediaDefault), // D94
    WhenNot("KTIntSheet", "MSI", kNoSheetFromMsi, kSheetMediaDefault),      // D95
    When("MediaType", "Transparency", kMediaColorNotClear, kMediaColorClear), // D96
};
// Adding or removing a rule fails the build until this count and the Dn numbering are updated.
static_assert(std::size(kRules) == 96, "the dependent-setting table has 96 rules");
// Pins the two job lists whose sums with their follow-up rules, 26 for fax and 24 for box, must
// stay within the limit of 30.
static_assert(std::size(kFaxJobDefaults) == 21 && std::size(kBoxJobDefaults) == 22);

}  // namespace

// Returns the static table itself, which stays valid for the program's life; pdwCount must not be
// null.
const DependentRule* GetDependentRules(DWORD* pdwCount)
{
    *pdwCount = static_cast<DWORD>(std::size(kRules));
    return kRules;
}
