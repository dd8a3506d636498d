// The item-state table: the first row that lists a name decides it; of the conditions that
// hold, hidden wins over disabled. A value that cannot be read fails the condition that needs it.
#include "ui/itemstate.h"

#include <cstring>

#include "common/capability.h"
#include "ui/bidilink.h"

namespace {


using StateTestFn = bool (*)(IRuleView* pView, LPCSTR pszItem, LPCSTR pszKeyword, LPCSTR pszValue);

struct StateCondition {
    StateTestFn pfnTest;
    LPCSTR pszKeyword;
    LPCSTR pszValue;
};

// The current text of an item of the sheet; false when absent or unreadable.
bool ReadItem(IRuleView* pView, LPCSTR pszKeyword, char (&szValue)[RULE_TEXT_MAX])
{
    return pView->HasFeature(pszKeyword) && pView->GetOptionText(pszKeyword, szValue, sizeof(szValue));
}

// The item is readable and has the value.
bool ItemIs(IRuleView* pView, LPCSTR pszKeyword, LPCSTR pszValue)
{
    char szValue[RULE_TEXT_MAX] = {};
    return ReadItem(pView, pszKeyword, szValue) && std::strcmp(szValue, pszValue) == 0;
}

// The item is readable and has another value.
bool ItemIsNot(IRuleView* pView, LPCSTR pszKeyword, LPCSTR pszValue)
{
    char szValue[RULE_TEXT_MAX] = {};
    return ReadItem(pView, pszKeyword, szValue) && std::strcmp(szValue, pszValue) != 0;
}

// The installable option is readable and (bEqual) is or (!bEqual) is not the value.
bool InstalledMatches(IRuleView* pView, LPCSTR pszKeyword, LPCSTR pszValue, bool bEqual)
{
    char szOption[RULE_TEXT_MAX] = {};
    if (!pView->ReadInstallableOption(pszKeyword, szOption, sizeof(szOption))) return false;
    return (std::strcmp(szOption, pszValue) == 0) == bEqual;
}

// Bidirectional communication switched on for the printer.
bool BidiEnabled(IRuleView* pView)
{
    return pView->TestEnableFunction(ENABLE_BIDI, ENABLE_SLOT_BIDI);
}

// Tests a table row can name.
bool TestIs(IRuleView* pView, LPCSTR, LPCSTR pszKeyword, LPCSTR pszValue) { return ItemIs(pView, pszKeyword, pszValue); }
bool TestIsNot(IRuleView* pView, LPCSTR, LPCSTR pszKeyword, LPCSTR pszValue) { return ItemIsNot(pView, pszKeyword, pszValue); }
bool TestOwnIs(IRuleView* pView, LPCSTR pszItem, LPCSTR, LPCSTR pszValue) { return ItemIs(pView, pszItem, pszValue); }
bool TestInstalledIs(IRuleView* pView, LPCSTR, LPCSTR pszKeyword, LPCSTR pszValue)
{
    return InstalledMatches(pView, pszKeyword, pszValue, true);
}
bool TestInstalledIsNot(IRuleView* pView, LPCSTR, LPCSTR pszKeyword, LPCSTR pszValue)
{
    return InstalledMatches(pView, pszKeyword, pszValue, false);
}

// The media colour only matters for paper fed by hand or chosen by media type.
bool TestTrayIgnoresMediaColor(IRuleView* pView, LPCSTR, LPCSTR, LPCSTR)
{
    char szSlot[RULE_TEXT_MAX] = {};
    if (!ReadItem(pView, "InputSlot", szSlot)) return false;
    return std::strcmp(szSlot, "*UseFormTrayTable") != 0 && std::strcmp(szSlot, "MediaTypeAPS") != 0;
}

// An absent flag counts as not set: a printer may offer only one of the two.
bool TestNoMixedSizeDocument(IRuleView* pView, LPCSTR, LPCSTR, LPCSTR)
{
    return !ItemIs(pView, "$MixSizedStapleDocument", "True") && !ItemIs(pView, "$MixSizedPunchDocument", "True");
}

// The custom-size edit button has nothing to edit: the paper size is a named one.
bool CustomSizeButtonIdle(IRuleView* pView)
{
    return ItemIsNot(pView, "PageSize", "CustomPageSize");
}
// The newer page dims the idle button.
bool TestCustomSizeButtonDimmed(IRuleView* pView, LPCSTR, LPCSTR, LPCSTR)
{
    return CustomSizeButtonIdle(pView) && pView->TestCapability(PDCAP_NEWER_PAGE);
}
// The older page hides the idle button instead of dimming it.
bool TestCustomSizeButtonHidden(IRuleView* pView, LPCSTR, LPCSTR, LPCSTR)
{
    return CustomSizeButtonIdle(pView) && !pView->TestCapability(PDCAP_NEWER_PAGE);
}

// No device picture without the capability or with the link switched off.
bool TestNoBidiDevice(IRuleView* pView, LPCSTR, LPCSTR, LPCSTR)
{
    return !pView->TestCapability(PDCAP_BIDI) || !BidiEnabled(pView);
}
// The button shows only where the capability is but the link is switched off.
bool TestBidiSwitchedOff(IRuleView* pView, LPCSTR, LPCSTR, LPCSTR)
{
    return pView->TestCapability(PDCAP_BIDI) && !BidiEnabled(pView);
}
// The link picture shows only while the link is up.
bool TestBidiLinkDown(IRuleView* pView, LPCSTR, LPCSTR, LPCSTR)
{
    DWORD dwLink = 0;
    bool bUp = pView->TestCapability(PDCAP_BIDI) && BidiEnabled(pView) &&
               pView->ReadPrinterDword(BIDI_LINK_VALUE, &dwLink) && dwLink == BIDI_LINK_UP;
    return !bUp;
}

// The sheet media type only matters while some sheet is fed from the manual tray.
bool TestNoSheetFromManualTray(IRuleView* pView, LPCSTR, LPCSTR, LPCSTR)
{
    for (LPCSTR pszKeyword : {"KTIntCoverSheet", "KTIntBackCoverSheet", "KTIntSheet"}) {
        char szValue[RULE_TEXT_MAX] = {};
        if (!ReadItem(pView, pszKeyword, szValue) || std::strcmp(szValue, "MSI") == 0) return false;
    }
    return true;
}

// Table helpers: a test and the item and value it compares.
constexpr StateCondition Is(LPCSTR pszKeyword, LPCSTR pszValue) { return {TestIs, pszKeyword, pszValue}; }
constexpr StateCondition IsNot(LPCSTR pszKeyword, LPCSTR pszValue) { return {TestIsNot, pszKeyword, pszValue}; }
constexpr StateCondition OwnIs(LPCSTR pszValue) { return {TestOwnIs, nullptr, pszValue}; }
constexpr StateCondition InstalledIs(LPCSTR pszKeyword, LPCSTR pszValue) { return {TestInstalledIs, pszKeyword, pszValue}; }
constexpr StateCondition InstalledIsNot(LPCSTR pszKeyword, LPCSTR pszValue)
{
    return {TestInstalledIsNot, pszKeyword, pszValue};
}
constexpr StateCondition Coded(StateTestFn pfnTest) { return {pfnTest, nullptr, nullptr}; }

constexpr LPCSTR JT = "$JobType";
constexpr StateCondition kFax = Is(JT, "DFax");
constexpr StateCondition kBox = Is(JT, "Box");
constexpr StateCondition kIcmOn = IsNot("#ICMMethod", "None");
constexpr StateCondition kBlack = Is("KTColorMode", "Black");
constexpr StateCondition kNoSignature = Is("KTSignature", "None");

constexpr DWORD STATE_NAMES_MAX = 16;
constexpr DWORD STATE_CONDITIONS_MAX = 4;

// Unused slots stay null and end their list.
struct StateRow {
    LPCSTR names[STATE_NAMES_MAX];
    StateCondition disabled[STATE_CONDITIONS_MAX];
    StateCondition hidden[STATE_CONDITIONS_MAX];
};

constexpr StateRow kRows[] = {
    {{"KTNumPunchHoles"}, {OwnIs("None"), kFax, kBox}, {}},
    {{"$UIStaple", "!StapleBitmap", "$UIPunch", "!PunchBitmap", "KTFold", "!FoldBitmap", "OutputBin", "InputSlot",
      "MediaType"},
     {kFax, kBox},
     {}},
    {{"KTMediaColor"}, {kFax, kBox, Coded(TestTrayIgnoresMediaColor)}, {}},
    {{"!DuplexBitmap", "Duplex"}, {kFax, kBox}, {}},
    {{"!MixSizeButton"}, {Coded(TestNoMixedSizeDocument), kFax}, {}},
    {{"!PageSizeButton"}, {Coded(TestCustomSizeButtonDimmed)}, {Coded(TestCustomSizeButtonHidden)}},
    {{"!JobTypeButton"}, {Is(JT, "Normal"), kFax}, {}},
    {{"!DeviceBitmap"}, {Coded(TestNoBidiDevice)}, {}},
    {{"!BiDiButton"}, {}, {Coded(TestBidiSwitchedOff)}},
    {{"!BiDiLinkBitmap"}, {}, {Coded(TestBidiLinkDown)}},
    {{"KTIntCoverSheetPrint", "KTIntSheet"}, {kBox}, {}},
    {{"KTIntSheetMediaType"}, {Coded(TestNoSheetFromManualTray)}, {}},
    {{"$BannerSheet"}, {Is(JT, "Secure"), Is(JT, "Delay"), kFax, kBox}, {}},
    {{"KTSubPaperSelection"}, {kFax, kBox, Is("KTTabMarginShiftEx", "True")}, {}},
    {{"KTGrayBalance", "KTInvalidateColorProfile", "KTHalftone", "KTTonerSaver", "KTMTF", "#Color", "%PageOrder"},
     {kFax},
     {}},
    {{"#Copies", "Jog", "Smoothing", "KTMSILeadingEdge", "KTMixSizePrint", "KTSlipSheet", "KTSlipSheetPrint",
      "KTSlipSheetMediaType", "KTIntTabbedPaper", "KTIntCoverSheet", "KTIntBackCoverSheet", "KTTwoRepeatPrint",
      "KTTabMarginShift", "KTTabMarginShiftEx", "KTUncollateSeparator"},
     {kFax, kBox},
     {}},
    {{"$DisableFrameNup"}, {Is("%PagePerSheet", "1"), Is("%PagePerSheet", "Booklet")}, {}},
    {{"$FitToPage"}, {IsNot("KTSignature", "None")}, {}},
    {{"KTSigSize", "KTSigVol"}, {kNoSignature}, {}},
    {{"$SaddleMargin"}, {kNoSignature, kFax}, {}},
    {{"$AutoFit", "$SaddleMarginWidth", "$UnitMargin"}, {kNoSignature, Is("$SaddleMargin", "False"), kFax}, {}},
    {{"!MarginButton", "KTSignature"}, {kFax, kBox}, {}},
    {{"$BindMarginLocation"}, {kBox}, {}},
    {{"$BindMarginFrontWidth"}, {Is("$BindMarginLocation", "None"), kFax}, {}},
    {{"$BindMarginBackWidth"}, {Is("$BindMarginLocation", "None"), Is("Duplex", "None"), kFax}, {}},
    {{"#ICMIntent", "#ICMMethod"}, {Is("#Color", "Mono"), kFax}, {}},
    {{"KTColorMode", "!ColorModeBitmap"}, {InstalledIs("KTColorModeSetting", "Black"), kIcmOn, kFax}, {}},
    {{"KTOutputMode"}, {kIcmOn, kFax, kBox}, {}},
    {{"!OutputModeBitmap", "KTEngineScreen"}, {kIcmOn, kFax}, {}},
    {{"KTBrightness", "!ColorBalance"}, {kIcmOn}, {}},
    {{"KTColorTemperature", "KTRGBBCorrection", "KTRGBInputProfile"}, {kBlack, kFax}, {}},
    {{"KTRGBCorrection", "!ImageBalance", "$GraphicsMode"}, {kBlack, kIcmOn, kFax}, {}},
    {{"KTCMYKCorrectionSTD"}, {kBlack, kIcmOn, kFax}, {Is("$GraphicsMode", "General")}},
    {{"KTRGBImageType"}, {kBlack, kIcmOn, kFax, IsNot("KTRGBCorrection", "None")}, {}},
    {{"$ColorBalanceTarget", "$ColorDensity_BlackLow", "$ColorDensity_BlackMiddle", "$ColorDensity_BlackHigh",
      "$ColorDensity_CyanLow", "$ColorDensity_CyanMiddle", "$ColorDensity_CyanHigh", "$ColorDensity_MagentaLow",
      "$ColorDensity_MagentaMiddle", "$ColorDensity_MagentaHigh", "$ColorDensity_YellowLow",
      "$ColorDensity_YellowMiddle", "$ColorDensity_YellowHigh"},
     {Is("$ColorBalanceAdjustment", "False")},
     {}},
    {{"KTCMYKCorrectionTarget"}, {Is("KTCMYKCorrectionSTD", "None"), kFax}, {}},
    {{"$FaxResolution", "$FaxReport", "$SendHeader", "!FaxResolutionGroup", "!FaxReportGroup", "!DefaultButtonFax"},
     {IsNot(JT, "DFax")},
     {}},
    {{"!PhoneBook"}, {InstalledIsNot("KTFaxModule", "True")}, {}},
};

// The first row that lists the name, or null.
const StateRow* FindRow(LPCSTR pszItem)
{
    for (const StateRow& row : kRows) {
        for (LPCSTR pszName : row.names) {
            if (!pszName) break;
            if (std::strcmp(pszName, pszItem) == 0) return &row;
        }
    }
    return nullptr;
}

// Whether any of the row's conditions of one kind holds.
bool AnyHolds(IRuleView* pView, LPCSTR pszItem, const StateCondition (&conditions)[STATE_CONDITIONS_MAX])
{
    for (const StateCondition& condition : conditions) {
        if (!condition.pfnTest) break;
        if (condition.pfnTest(pView, pszItem, condition.pszKeyword, condition.pszValue)) return true;
    }
    return false;
}

}  // namespace

// Looks the name up and applies the strongest condition of its row that holds.
ItemState GetItemState(IRuleView* pView, LPCSTR pszItem)
{
    if (!pszItem) return ITEMSTATE_ENABLED;
    const StateRow* pRow = FindRow(pszItem);
    if (!pRow) return ITEMSTATE_ENABLED;
    if (AnyHolds(pView, pszItem, pRow->hidden)) return ITEMSTATE_HIDDEN;
    if (AnyHolds(pView, pszItem, pRow->disabled)) return ITEMSTATE_DISABLED;
    return ITEMSTATE_ENABLED;
}
