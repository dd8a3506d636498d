// Item states: each row of the table with the condition that dims or hides it and the value
// that releases it, capability bits, bidirectional communication and unreadable values.
#include <gtest/gtest.h>

#include "rulesheet.h"
#include "ui/itemstate.h"

namespace {

using rulestest::EverydaySheet;
using rulestest::MemoryView;
using rulestest::Values;

// Checks GetItemState against MemoryView sheets built by EverydaySheet, one table row per case. A
// row names an item and the values it changes on the everyday sheet. It may also set installables,
// the capability word, slot-1 enable bits and the BidiLink printer DWORD. Rows are grouped by
// numbered comments, and mostly come in pairs: one value that dims or hides an item and one that
// releases it. The second test builds a single fax-job sheet and checks which items it dims and
// which it enables.
constexpr DWORD CAP_EDIT_BUTTON = 0x00200000;
// The same bit that CAP_ALL_BUT_BIDI clears in enginerules_test.
constexpr DWORD CAP_BIDI = 0x01000000;
// A bit tested in enable slot 1, the only slot MemoryView answers for.
constexpr DWORD BIDI_ON = 0x4;
// Marks "no BidiLink entry": rows that leave this default get no printer DWORD written. As a
// result, a row cannot store this exact value as a real link state.
constexpr DWORD NO_LINK = 0xFFFFFFFF;

constexpr ItemState E = ITEMSTATE_ENABLED;
constexpr ItemState D = ITEMSTATE_DISABLED;
constexpr ItemState H = ITEMSTATE_HIDDEN;

// Trailing fields have defaults, so most rows give only item, changes and expected. The rest are
// positional and must follow the declared order.
struct StateCase {
    const char* item;
    Values changes;          // an empty value takes the item off the sheet
    ItemState expected;
    Values installed = {};
    // Zero clears every capability bit. For example, !PageSizeButton on the default sheet is
    // hidden with 0 but disabled with CAP_EDIT_BUTTON.
    DWORD dwCapabilities = 0;
    DWORD dwEnable = 0;
    DWORD dwBidiLink = NO_LINK;
};

// The !BiDiLinkBitmap rows show that enabled needs three things together: CAP_BIDI, BIDI_ON and a
// link value of 1. Dropping any one of them, or storing link 0, hides it.
const StateCase kCases[] = {
    // 1
    {"KTNumPunchHoles", {}, E},
    {"KTNumPunchHoles", {{"KTNumPunchHoles", "None"}}, D},
    {"KTNumPunchHoles", {{"$JobType", "DFax"}}, D},
    // 2, 4
    {"$UIStaple", {{"$JobType", "Box"}}, D},
    {"MediaType", {{"$JobType", "Secure"}}, E},
    {"!DuplexBitmap", {{"$JobType", "DFax"}}, D},
    // 3
    {"KTMediaColor", {}, D},
    {"KTMediaColor", {{"InputSlot", "*UseFormTrayTable"}}, E},
    {"KTMediaColor", {{"InputSlot", "MediaTypeAPS"}}, E},
    {"KTMediaColor", {{"InputSlot", ""}}, E},
    {"KTMediaColor", {{"InputSlot", "MediaTypeAPS"}, {"$JobType", "Box"}}, D},
    // 5
    {"!MixSizeButton", {}, D},
    {"!MixSizeButton", {{"$MixSizedPunchDocument", "True"}}, E},
    {"!MixSizeButton", {{"$MixSizedStapleDocument", "True"}, {"$MixSizedPunchDocument", ""}}, E},
    {"!MixSizeButton", {{"$MixSizedStapleDocument", "True"}, {"$JobType", "DFax"}}, D},
    {"!MixSizeButton", {{"$MixSizedStapleDocument", "True"}, {"$JobType", "Box"}}, E},
    // 6
    {"!PageSizeButton", {}, D, {}, CAP_EDIT_BUTTON},
    {"!PageSizeButton", {}, H},
    {"!PageSizeButton", {{"PageSize", "CustomPageSize"}}, E},
    {"!PageSizeButton", {{"PageSize", "CustomPageSize"}}, E, {}, CAP_EDIT_BUTTON},
    // 7
    {"!JobTypeButton", {}, D},
    {"!JobTypeButton", {{"$JobType", "Secure"}}, E},
    // 8, 9, 10
    {"!DeviceBitmap", {}, D},
    {"!DeviceBitmap", {}, D, {}, CAP_BIDI},
    {"!DeviceBitmap", {}, E, {}, CAP_BIDI, BIDI_ON},
    {"!BiDiButton", {}, E},
    {"!BiDiButton", {}, H, {}, CAP_BIDI},
    {"!BiDiButton", {}, E, {}, CAP_BIDI, BIDI_ON},
    {"!BiDiLinkBitmap", {}, E, {}, CAP_BIDI, BIDI_ON, 1},
    {"!BiDiLinkBitmap", {}, H, {}, CAP_BIDI, BIDI_ON, 0},
    {"!BiDiLinkBitmap", {}, H, {}, CAP_BIDI, BIDI_ON},
    {"!BiDiLinkBitmap", {}, H, {}, CAP_BIDI, 0, 1},
    {"!BiDiLinkBitmap", {}, H, {}, 0, BIDI_ON, 1},
    // 11, 12: a box job dims the cover-sheet print item, the sheet media type follows the tray
    {"KTIntCoverSheetPrint", {{"$JobType", "Box"}}, D},
    {"KTIntSheetMediaType", {{"$JobType", "Box"}, {"KTIntSheet", "MSI"}}, E},
    {"KTIntSheetMediaType", {}, D},
    {"KTIntSheetMediaType", {{"KTIntBackCoverSheet", "MSI"}}, E},
    {"KTIntSheetMediaType", {{"KTIntCoverSheet", ""}}, E},
    // 13, 14, 15, 16
    {"$BannerSheet", {{"$JobType", "Delay"}}, D},
    {"$BannerSheet", {{"$JobType", "Proof"}}, E},
    {"KTSubPaperSelection", {{"KTTabMarginShiftEx", "True"}}, D},
    {"%PageOrder", {{"$JobType", "DFax"}}, D},
    {"%PageOrder", {{"$JobType", "Box"}}, E},
    {"#Copies", {{"$JobType", "Box"}}, D},
    {"KTUncollateSeparator", {}, E},
    // 17 to 21
    {"$DisableFrameNup", {{"%PagePerSheet", "Booklet"}}, D},
    {"$DisableFrameNup", {{"%PagePerSheet", "1"}}, D},
    {"$DisableFrameNup", {{"%PagePerSheet", "2"}}, E},
    {"$FitToPage", {{"KTSignature", "LeftBinding"}}, D},
    {"$FitToPage", {{"KTSignature", ""}}, E},
    {"KTSigVol", {}, D},
    {"KTSigVol", {{"KTSignature", "RightBinding"}}, E},
    {"$SaddleMargin", {{"KTSignature", "RightBinding"}, {"$JobType", "DFax"}}, D},
    {"$SaddleMarginWidth", {{"KTSignature", "RightBinding"}, {"$SaddleMargin", "False"}}, D},
    {"$SaddleMarginWidth", {{"KTSignature", "RightBinding"}, {"$SaddleMargin", "True"}}, E},
    // 22 to 25
    {"KTSignature", {{"$JobType", "Box"}}, D},
    {"$BindMarginLocation", {{"$JobType", "Box"}}, D},
    {"$BindMarginLocation", {{"$JobType", "DFax"}}, E},
    {"$BindMarginFrontWidth", {}, D},
    {"$BindMarginFrontWidth", {{"$BindMarginLocation", "LeftSef"}}, E},
    {"$BindMarginBackWidth", {{"$BindMarginLocation", "LeftSef"}}, D},
    {"$BindMarginBackWidth", {{"$BindMarginLocation", "LeftSef"}, {"Duplex", "DuplexNoTumble"}}, E},
    // 26 to 30
    {"#ICMIntent", {{"#Color", "Mono"}}, D},
    {"#ICMMethod", {}, E},
    {"KTColorMode", {}, D, {{"KTColorModeSetting", "Black"}}},
    {"KTColorMode", {{"#ICMMethod", "Driver"}}, D},
    {"KTColorMode", {}, E},
    {"KTOutputMode", {{"$JobType", "Box"}}, D},
    {"KTEngineScreen", {{"$JobType", "Box"}}, E},
    {"KTEngineScreen", {{"#ICMMethod", "Device"}}, D},
    {"!ColorBalance", {{"#ICMMethod", "System"}}, D},
    // 31 to 36
    {"KTColorTemperature", {{"KTColorMode", "Black"}}, D},
    {"$GraphicsMode", {{"#ICMMethod", "System"}}, D},
    {"KTCMYKCorrectionSTD", {{"$GraphicsMode", "General"}, {"KTColorMode", "Black"}}, H},
    {"KTCMYKCorrectionSTD", {{"KTColorMode", "Black"}}, D},
    {"KTCMYKCorrectionSTD", {}, E},
    {"KTRGBImageType", {}, D},
    {"KTRGBImageType", {{"KTRGBCorrection", "None"}}, E},
    {"KTRGBImageType", {{"KTRGBCorrection", ""}}, E},
    {"$ColorDensity_YellowHigh", {}, D},
    {"$ColorBalanceTarget", {{"$ColorBalanceAdjustment", "True"}}, E},
    {"KTCMYKCorrectionTarget", {}, D},
    {"KTCMYKCorrectionTarget", {{"KTCMYKCorrectionSTD", "SWOP"}}, E},
    // 37, 38: the fax rows enable their items only for fax jobs
    {"$FaxReport", {}, D},
    {"!DefaultButtonFax", {{"$JobType", "DFax"}}, E},
    {"$SendHeader", {{"$JobType", ""}}, E},
    {"!PhoneBook", {}, E},
    {"!PhoneBook", {}, D, {{"KTFaxModule", "False"}}},
    // not listed
    {"!EwsButton", {{"$JobType", "DFax"}}, E},
    {"Resolution", {{"$JobType", "DFax"}}, E},
};

TEST(ItemStates, EveryRowWithWhatDimsHidesAndReleasesIt)
{
    // A fresh view is built for each row, so no row's changes reach the next row.
    for (const StateCase& c : kCases) {
        MemoryView view = EverydaySheet(c.changes);
        // Installed values are added after EverydaySheet builds the view, replacing any entries
        // with the same keyword.
        for (const auto& [keyword, value] : c.installed) view.installed[keyword] = value;
        view.dwCapabilities = c.dwCapabilities;
        view.dwEnableSlot1 = c.dwEnable;
        // The printer DWORD is written only when the row gives one. Otherwise ReadPrinterDword
        // fails for that name.
        if (c.dwBidiLink != NO_LINK) view.printerDwords[u"Printer Bidi\\BidiLink"] = c.dwBidiLink;
        EXPECT_EQ(GetItemState(&view, c.item), c.expected) << c.item << " with " << testing::PrintToString(c.changes);
    }
}

TEST(ItemStates, FaxJobDimsTheFinishingAndColourItemsAndEnablesTheFaxOnes)
{
    // KTColorMode is set to Color and KTRGBCorrection to None, so any dimming below comes from the
    // fax job. For example, KTRGBImageType is enabled with correction None in the table, but must
    // be disabled here.
    MemoryView view = EverydaySheet({{"$JobType", "DFax"}, {"KTColorMode", "Color"}, {"KTRGBCorrection", "None"}});
    for (const char* item : {"$UIStaple", "KTFold", "Duplex", "!MixSizeButton", "!JobTypeButton", "$BannerSheet",
                             "KTHalftone", "#Copies", "$SaddleMargin", "!MarginButton", "$BindMarginFrontWidth",
                             "#ICMMethod", "KTColorMode", "KTOutputMode", "KTEngineScreen", "KTRGBBCorrection",
                             "KTRGBCorrection", "KTCMYKCorrectionSTD", "KTRGBImageType", "KTCMYKCorrectionTarget"}) {
        EXPECT_EQ(GetItemState(&view, item), ITEMSTATE_DISABLED) << item;
    }
    // These stay enabled under a fax job. $BindMarginLocation matches its DFax row in the table.
    for (const char* item : {"$FaxResolution", "$FaxReport", "$SendHeader", "!FaxResolutionGroup", "!FaxReportGroup",
                             "!DefaultButtonFax", "$BindMarginLocation", "KTBrightness"}) {
        EXPECT_EQ(GetItemState(&view, item), ITEMSTATE_ENABLED) << item;
    }
}

}  // namespace
