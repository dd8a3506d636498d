// A starting sheet for the rule tests: every item the rules read, at its everyday value, with
// the options the "every option except" rules need.
#pragma once

#include "memoryview.h"

namespace rulestest {

// Builds a MemoryView from four fixed maps: current values, option lists, defaults and installed
// items. It then applies the changes to values only, so options, defaults and installed stay the
// same in every sheet. An empty value in changes removes the keyword from values, so a test can
// check a rule against a missing item. Any other value replaces the keyword's value or adds it.
// For example, EverydaySheet({{"Duplex", "DuplexTumble"}, {"KTFold", ""}}) gives a sheet with
// Duplex at DuplexTumble and no KTFold at all.
inline MemoryView EverydaySheet(const Values& changes = {})
{
    MemoryView view;
    // These are the current values the rules read. Some differ from the defaults below:
    // KTEngineScreen is Fine here but Auto in defaults. Several keywords here, such as PageSize
    // and $JobType, have no default entry at all.
    view.values = {
        {"PageSize", "A4"}, {"%Orientation", "Portrait"}, {"%PagePerSheet", "1"}, {"Duplex", "None"},
        {"$UIStaple", "None"}, {"$UIPunch", "None"}, {"$BindMarginLocation", "None"}, {"KTMixSizePrint", "False"},
        {"KTSignature", "None"}, {"$JobType", "Normal"}, {"$HighSpeedPrint", "False"}, {"$FitToPage", "None"},
        {"KTTwoRepeatPrint", "False"}, {"KTTabMarginShift", "False"}, {"KTTabMarginShiftEx", "False"},
        {"InputSlot", "AutoSelect"}, {"$ImageRotation", "None"}, {"KTIntSheet", "None"}, {"MediaType", "Plain"},
        {"%PageOrder", "FrontToBack"}, {"$MixSizedStapleDocument", "False"}, {"$MixSizedPunchDocument", "False"},
        {"$MixSizedOrientation", "Portrait"}, {"KTFold", "None"}, {"%MetafileSpooling", "True"},
        {"#ICMMethod", "None"}, {"#Color", "Color"}, {"KTColorMode", "Color"}, {"$ColorBalanceAdjustment", "False"},
        {"$ColorBalanceTarget", "Cyan"}, {"KTEngineScreen", "Fine"}, {"KTOutputMode", "Normal"},
        {"KTRGBCorrection", "Vivid"}, {"KTRGBImageType", "Mixed"}, {"$GraphicsMode", "Custom"},
        {"KTCMYKCorrectionSTD", "None"}, {"KTMediaColor", "White"}, {"KTIntCoverSheet", "None"},
        {"KTIntBackCoverSheet", "None"}, {"KTIntSheetMediaType", "Plain"}, {"KTNumPunchHoles", "Auto"},
        {"KTStaple", "None"}, {"KTPunch", "None"}, {"OutputBin", "Default"},
    };
    // Only ten keywords get an option list, and each list holds that keyword's everyday value from
    // values (A4, None, False, 1, Normal). A rule that enumerates options of any other keyword
    // finds none in this sheet.
    view.options = {
        {"PageSize", {"A3", "A4", "A5", "B4", "B5", "Letter", "Legal", "Tabloid", "KT8-KAI", "KT16-KAI", "KT8-KAI-GCO",
                      "KT16-KAI-GCO", "EnvDL"}},
        {"$UIStaple", {"None", "LeftDoublePort", "LeftQuadPort", "LeftDoubleLand", "UpperLeftSinglePort",
                       "UpperLeftSingleLand", "TopDoublePort", "TopDoubleLand", "TopQuadLand", "UpperRightSinglePort",
                       "UpperRightSingleLand", "RightDoublePort", "RightQuadPort", "RightDoubleLand",
                       "LowerRightSinglePort", "LowerRightSingleLand", "BottomDoublePort", "BottomDoubleLand",
                       "BottomQuadLand", "LowerLeftSinglePort", "LowerLeftSingleLand", "MixStapleSingle",
                       "MixStapleDouble"}},
        {"$UIPunch", {"None", "LeftPort", "LeftLand", "TopPort", "TopLand", "RightPort", "RightLand", "BottomPort",
                      "BottomLand", "MixPunch"}},
        {"$BindMarginLocation", {"None", "TopSef", "LeftSef", "RightSef", "BottomSef", "TopLef", "LeftLef", "RightLef",
                                 "BottomLef"}},
        {"KTMixSizePrint", {"False", "True"}},
        {"KTSignature", {"None", "LeftBinding", "RightBinding"}},
        {"%PagePerSheet", {"1", "2", "4", "6", "9", "16", "Booklet"}},
        {"$FitToPage", {"None", "A3", "A4", "Letter"}},
        {"KTIntSheet", {"None", "Front", "Back", "MSI"}},
        {"KTOutputMode", {"Normal", "HighQuality", "Speed", "BoxStore", "BoxStoreMixSize"}},
    };
    // Defaults name keywords that values lacks, such as KTSigSize, KTSlipSheet and KTBrightness. A
    // lookup that reads defaults can therefore succeed where a value lookup fails.
    view.defaults = {
        {"InputSlot", "AutoSelect"}, {"OutputBin", "Default"}, {"MediaType", "Plain"}, {"Duplex", "None"},
        {"$UIStaple", "None"}, {"$UIPunch", "None"}, {"KTNumPunchHoles", "Auto"}, {"KTFold", "None"},
        {"KTSignature", "None"}, {"KTSigSize", "None"}, {"KTSigVol", "None"}, {"KTTwoRepeatPrint", "False"},
        {"$BindMarginLocation", "None"}, {"KTSlipSheet", "None"}, {"KTIntCoverSheet", "None"},
        {"KTIntBackCoverSheet", "None"}, {"KTIntTabbedPaper", "None"}, {"KTTabMarginShift", "False"},
        {"KTTabMarginShiftEx", "False"}, {"KTIntSheet", "None"}, {"KTIntSheetMediaType", "Plain"},
        {"%PageOrder", "FrontToBack"}, {"#ICMMethod", "None"}, {"KTBrightness", "0"}, {"$GraphicsMode", "Custom"},
        {"KTRGBImageType", "Mixed"}, {"KTRGBCorrection", "Vivid"}, {"KTEngineScreen", "Auto"},
        {"KTRGBInputProfile", "sRGB"}, {"KTRGBBCorrection", "None"}, {"KTColorTemperature", "D50"},
        {"KTCMYKCorrectionTarget", "None"},
    };
    // The hard disk and fax module are installed, so rules that need them (such as proof printing
    // on the disk) are not refused by default.
    view.installed = {{"KTHardDisk", "True"}, {"KTFaxModule", "True"},
                      {"KTColorModeSetting", "Color"}, {"KTOutputOptions", "None"}};
    // The changes are applied after all four maps are filled, so a change always wins over the
    // everyday value of the same keyword.
    for (const auto& [keyword, value] : changes) {
        if (value.empty()) {
            view.values.erase(keyword);
        } else {
            view.values[keyword] = value;
        }
    }
    return view;
}

}  // namespace rulestest
