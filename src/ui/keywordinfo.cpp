/*
 * Describes every item of the sheet in display order. Headings open groups, tree items form the
 * advanced list, and page controls carry names starting with "!". Each record holds a keyword,
 * kind flags, two numbers given to the macros as name and page, and optionally its own option list
 * and an extension list. GetKeywordInfo hands out the whole array, whose length is
 * KEYWORD_INFO_COUNT. FindKeywordInfo looks one record up by keyword.
 */
#include "ui/keywordinfo.h"

#include <cstring>

namespace {

// Own option lists (see KwOption for the forms of number and edit items).
const KwOption kBindMarginFrontWidth[] = {{"", 0, 0}, {"", 0, 50}};
// Every list used by a KWT_NUMBER item below has this two-entry shape: an empty first entry, then
// a second entry whose two numbers vary from item to item. The table's count of 2 for these items
// must match it.
const KwOption kBindMarginBackWidth[] = {{"", 0, 0}, {"", 0, 50}};
// The defaults DefaultOption gives, 1 for #Copies and 100 for #Scale, both fall between the two
// numbers of these lists' second entries.
const KwOption kCopies[] = {{"", 0, 0}, {"", 1, 9999}};
// "None" comes first here and is also the default DefaultOption gives #ICMMethod. The item-state
// rules treat any other value as colour management switched on.
const KwOption kICMMethod[] = {{"None", 20403, 0}, {"System", 20404, 0}, {"Driver", 20405, 0}, {"Device", 20406, 0}};
// Seven entries, matching the count 7 given to %PagePerSheet. The item-state table compares
// against the names "1" and "Booklet" to dim $DisableFrameNup, so renaming them here changes that
// rule.
const KwOption kPagePerSheet[] = {{"1", 22001, 0}, {"2", 22002, 0}, {"4", 22003, 0}, {"6", 22004, 0}, {"9", 22005, 0}, {"16", 22006, 0}, {"Booklet", 22014, 0}};
const KwOption kSaddleMarginWidth[] = {{"", 0, 0}, {"", 0, 50}};
const KwOption kMarginShift[] = {{"", 0, 0}, {"", 0, 50}};
const KwOption kScale[] = {{"", 0, 0}, {"", 1, 1000}};
// A two-entry number list, like the other KWT_NUMBER lists.
const KwOption kSeparatorLocation1[] = {{"", 0, 0}, {"", 0, 999}};
// Eight job types, matching count 8; only the first three carry a nonzero number. Normal, Secure,
// Delay, DFax and Box are the exact strings the item-state rules compare $JobType against.
const KwOption kJobType[] = {{"Normal", 21701, 0}, {"Secure", 21702, 0}, {"Proof", 21703, 0}, {"Delay", 0, 0}, {"DFax", 0, 0}, {"Box", 0, 0}, {"Hi_Secure", 0, 0}, {"MailBox", 0, 0}};
// Edit items take a one-entry list, matched by a count of 1 in the table. The entry's third member
// differs from field to field: 128 here, 8 for the password, 24 for the document name.
const KwOption kStoredJobUserId[] = {{"", 0, 128}};
const KwOption kStoredJobPassword[] = {{"", 0, 8}};
const KwOption kDocumentName[] = {{"", 0, 24}};
// Another two-entry number list.
const KwOption kStartPrintTime[] = {{"", 0, 0}, {"", 0, 1439}};
const KwOption kBoxNumber[] = {{"", 0, 3}};
const KwOption kBoxPassword[] = {{"", 0, 28}};
// $MailAddress is also a sheet setting in the values code, kept outside any DEVMODE with an empty
// default.
const KwOption kMailAddress[] = {{"", 0, 128}};
// "width height widthOffset heightOffset feed" in whole points, as the host keeps it.
const KwOption kCustomPageSize[] = {{"", 0, 31}};
// All twelve density lists hold 0 and 6 in their second entry. That is the same 0..6 range
// ReadStoredValue shows for a $ColorDensity_ keyword, and the range WriteValue accepts before
// shifting the value to -3..+3.
const KwOption kColorDensityBlackLow[] = {{"", 0, 0}, {"", 0, 6}};
const KwOption kColorDensityBlackMiddle[] = {{"", 0, 0}, {"", 0, 6}};
const KwOption kColorDensityBlackHigh[] = {{"", 0, 0}, {"", 0, 6}};
const KwOption kColorDensityCyanLow[] = {{"", 0, 0}, {"", 0, 6}};
const KwOption kColorDensityCyanMiddle[] = {{"", 0, 0}, {"", 0, 6}};
const KwOption kColorDensityCyanHigh[] = {{"", 0, 0}, {"", 0, 6}};
const KwOption kColorDensityMagentaLow[] = {{"", 0, 0}, {"", 0, 6}};
const KwOption kColorDensityMagentaMiddle[] = {{"", 0, 0}, {"", 0, 6}};
const KwOption kColorDensityMagentaHigh[] = {{"", 0, 0}, {"", 0, 6}};
const KwOption kColorDensityYellowLow[] = {{"", 0, 0}, {"", 0, 6}};
const KwOption kColorDensityYellowMiddle[] = {{"", 0, 0}, {"", 0, 6}};
const KwOption kColorDensityYellowHigh[] = {{"", 0, 0}, {"", 0, 6}};

// Extension lists are attached only through the full-form rows of #Copies and !VersionButton, each
// with a count of 1. This file does not interpret their numbers or flags.
const KwExtension kCollated[] = {{20306, false}};
const KwExtension kAbout[] = {{21409, true}};

// HEADING rows have an empty keyword. FindKeywordInfo rejects an empty name, so it never returns a
// heading; headings are reached only by walking the array.
#define HEADING(name, page) {"", KWT_TREE | KWT_STATIC, name, page, 0, 0, nullptr, 0, nullptr}
// ITEM leaves the name number at 0, and NAMED supplies it. The macro arguments run keyword, type,
// page, name, but the record stores name before page.
#define ITEM(keyword, type, page) {keyword, type, 0, page, 0, 0, nullptr, 0, nullptr}
#define NAMED(keyword, type, page, name) {keyword, type, name, page, 0, 0, nullptr, 0, nullptr}
// OWN shifts the option count into the upper 16 bits of its field. The count must equal the length
// of the array passed, for example 8 for kJobType, because nothing else records that length.
#define OWN(keyword, type, page, name, count, options) {keyword, type, name, page, 0, (count) << 16, options, 0, nullptr}

// Row order is display order: each HEADING is followed by the items of its group. The page number
// is set on every row rather than taken from the heading above; the trailing fax controls carry
// 11701 while the heading before them carries 92030.
const KeywordInfo kKeywordInfo[] = {
    HEADING(20300, 1300),
    ITEM("PageSize", KWT_TREE | KWT_LIST, 1300),
    NAMED("$FitToPage", KWT_TREE | KWT_LIST, 1300, 21500),
    ITEM("InputSlot", KWT_TREE | KWT_LIST, 1300),
    ITEM("MediaType", KWT_TREE | KWT_LIST, 1300),
    ITEM("KTMediaColor", KWT_TREE | KWT_LIST, 1300),
    ITEM("KTMSILeadingEdge", KWT_TREE | KWT_LIST, 1300),
    ITEM("KTSubPaperSelection", KWT_TREE | KWT_LIST, 1300),
    ITEM("OutputBin", KWT_TREE | KWT_LIST, 1300),
    ITEM("Jog", KWT_TREE | KWT_LIST, 1300),
    ITEM("Duplex", KWT_TREE | KWT_LIST, 1300),
    NAMED("$BindMarginLocation", KWT_TREE | KWT_LIST, 1300, 21501),
    OWN("$BindMarginFrontWidth", KWT_TREE | KWT_NUMBER, 1300, 21502, 2, kBindMarginFrontWidth),
    OWN("$BindMarginBackWidth", KWT_TREE | KWT_NUMBER, 1300, 21503, 2, kBindMarginBackWidth),
    {"#Copies", KWT_TREE | KWT_NUMBER, 21549, 1300, 0, 2 << 16, kCopies, 1, kCollated},
    ITEM("Collate", KWT_TREE | KWT_LIST, 1300),
    ITEM("%PageOrder", KWT_TREE | KWT_LIST, 1300),
    ITEM("$UIStaple", KWT_TREE | KWT_LIST, 1300),
    ITEM("$UIPunch", KWT_TREE | KWT_LIST, 1300),
    ITEM("KTNumPunchHoles", KWT_TREE | KWT_LIST, 1300),
    ITEM("KTFold", KWT_TREE | KWT_LIST, 1300),
    ITEM("KTMixSizePrint", KWT_TREE | KWT_LIST, 1300),
    NAMED("$MixSizedStapleDocument", KWT_TREE | KWT_LIST, 1300, 21504),
    NAMED("$MixSizedPunchDocument", KWT_TREE | KWT_LIST, 1300, 21505),
    NAMED("$MixSizedOrientation", KWT_TREE | KWT_LIST, 1300, 21506),
    NAMED("$ImageRotation", KWT_TREE | KWT_LIST, 1300, 21507),
    ITEM("KTTwoRepeatPrint", KWT_TREE | KWT_LIST, 1300),
    ITEM("KTUncollateSeparator", KWT_TREE | KWT_LIST, 1300),
    HEADING(20400, 1300),
    ITEM("KTColorMode", KWT_TREE | KWT_LIST, 1300),
    ITEM("KTOutputMode", KWT_TREE | KWT_LIST, 1300),
    ITEM("KTBrightness", KWT_TREE | KWT_LIST, 1300),
    ITEM("KTRGBImageType", KWT_TREE | KWT_LIST, 1300),
    ITEM("KTRGBCorrection", KWT_TREE | KWT_LIST, 1300),
    ITEM("KTRGBInputProfile", KWT_TREE | KWT_LIST, 1300),
    ITEM("KTRGBBCorrection", KWT_TREE | KWT_LIST, 1300),
    ITEM("KTCMYKCorrectionSTD", KWT_TREE | KWT_LIST, 1300),
    ITEM("KTCMYKCorrectionTarget", KWT_TREE | KWT_LIST, 1300),
    ITEM("KTColorTemperature", KWT_TREE | KWT_LIST, 1300),
    ITEM("KTEngineScreen", KWT_TREE | KWT_LIST, 1300),
    ITEM("KTGrayBalance", KWT_TREE | KWT_LIST, 1300),
    ITEM("KTInvalidateColorProfile", KWT_TREE | KWT_LIST, 1300),
    ITEM("KTHalftone", KWT_TREE | KWT_LIST, 1300),
    ITEM("KTTonerSaver", KWT_TREE | KWT_LIST, 1300),
    ITEM("KTMTF", KWT_TREE | KWT_LIST, 1300),
    ITEM("KTBlackOverprint", KWT_TREE | KWT_LIST, 1300),
    ITEM("Smoothing", KWT_TREE | KWT_LIST, 1300),
    ITEM("Resolution", KWT_TREE | KWT_LIST, 1300),
    NAMED("$GraphicsMode", KWT_TREE | KWT_LIST, 1300, 21508),
    NAMED("$LineCorrection", KWT_TREE | KWT_LIST, 1300, 21509),
    HEADING(20401, 1300),
    NAMED("#Color", KWT_TREE | KWT_LIST, 1300, 21550),
    OWN("#ICMMethod", KWT_TREE | KWT_LIST, 1300, 21551, 4, kICMMethod),
    NAMED("#ICMIntent", KWT_TREE | KWT_LIST, 1300, 21552),
    HEADING(20700, 1300),
    ITEM("%Orientation", KWT_TREE | KWT_LIST, 1300),
    OWN("%PagePerSheet", KWT_TREE | KWT_LIST, 1300, 0, 7, kPagePerSheet),
    NAMED("$DisableFrameNup", KWT_TREE | KWT_LIST, 1300, 21510),
    ITEM("KTSignature", KWT_TREE | KWT_LIST, 1300),
    ITEM("KTSigSize", KWT_TREE | KWT_LIST, 1300),
    ITEM("KTSigVol", KWT_TREE | KWT_LIST, 1300),
    ITEM("KTSigFuncChange", KWT_TREE | KWT_LIST, 1300),
    NAMED("$SaddleMargin", KWT_TREE | KWT_LIST, 1300, 21511),
    OWN("$SaddleMarginWidth", KWT_TREE | KWT_NUMBER, 1300, 21512, 2, kSaddleMarginWidth),
    NAMED("$AutoFit", KWT_TREE | KWT_LIST, 1300, 21513),
    NAMED("$UnitMargin", KWT_TREE | KWT_LIST, 1300, 21514),
    OWN("$MarginShift", KWT_TREE | KWT_NUMBER, 1300, 21515, 2, kMarginShift),
    HEADING(20500, 1300),
    OWN("#Scale", KWT_TREE | KWT_NUMBER, 1300, 21516, 2, kScale),
    NAMED("#TTOption", KWT_TREE | KWT_LIST, 1300, 21517),
    NAMED("$HighSpeedPrint", KWT_TREE | KWT_LIST, 1300, 21518),
    NAMED("$FeatureNone", KWT_TREE | KWT_LIST, 1300, 21519),
    HEADING(20501, 1300),
    ITEM("%OutputFormat", KWT_TREE | KWT_LIST, 1300),
    ITEM("%MetafileSpooling", KWT_TREE | KWT_LIST, 1300),
    ITEM("%PSErrorHandler", KWT_TREE | KWT_LIST, 1300),
    ITEM("%CtrlDAfter", KWT_TREE | KWT_LIST, 1300),
    ITEM("%Mirroring", KWT_TREE | KWT_LIST, 1300),
    OWN("%CustomPageSize", KWT_TREE | KWT_EDIT, 1300, 0, 1, kCustomPageSize),
    HEADING(20600, 1300),
    ITEM("KTIntCoverSheet", KWT_TREE | KWT_LIST, 1300),
    ITEM("KTIntBackCoverSheet", KWT_TREE | KWT_LIST, 1300),
    ITEM("KTIntCoverSheetPrint", KWT_TREE | KWT_LIST, 1300),
    ITEM("KTIntSheet", KWT_TREE | KWT_LIST, 1300),
    ITEM("KTIntSheetMediaType", KWT_TREE | KWT_LIST, 1300),
    OWN("$SeparatorLocation1", KWT_TREE | KWT_NUMBER, 1300, 20606, 2, kSeparatorLocation1),
    ITEM("KTIntTabbedPaper", KWT_TREE | KWT_LIST, 1300),
    ITEM("KTTabMarginShift", KWT_TREE | KWT_LIST, 1300),
    ITEM("KTTabMarginShiftEx", KWT_TREE | KWT_LIST, 1300),
    HEADING(20800, 1300),
    ITEM("KTSlipSheet", KWT_TREE | KWT_LIST, 1300),
    ITEM("KTSlipSheetPrint", KWT_TREE | KWT_LIST, 1300),
    ITEM("KTSlipSheetMediaType", KWT_TREE | KWT_LIST, 1300),
    HEADING(21805, 1450),
    OWN("$JobType", KWT_TREE | KWT_LIST, 1450, 21520, 8, kJobType),
    OWN("$StoredJobUserId", KWT_TREE | KWT_EDIT, 1450, 21521, 1, kStoredJobUserId),
    OWN("$StoredJobPassword", KWT_TREE | KWT_EDIT, 1450, 21522, 1, kStoredJobPassword),
    NAMED("$SpecifyDocName", KWT_TREE | KWT_LIST, 1450, 21523),
    OWN("$DocumentName", KWT_TREE | KWT_EDIT, 1450, 21524, 1, kDocumentName),
    OWN("$StartPrintTime", KWT_TREE | KWT_NUMBER, 1450, 21525, 2, kStartPrintTime),
    OWN("$BoxNumber", KWT_TREE | KWT_EDIT, 1450, 21526, 1, kBoxNumber),
    OWN("$BoxPassword", KWT_TREE | KWT_EDIT, 1450, 21527, 1, kBoxPassword),
    NAMED("$BannerSheet", KWT_TREE | KWT_LIST, 1450, 21528),
    NAMED("$MailNotify", KWT_TREE | KWT_LIST, 1450, 21529),
    OWN("$MailAddress", KWT_TREE | KWT_EDIT, 1450, 21530, 1, kMailAddress),
    NAMED("$UseDocumentMonitor", KWT_TREE | KWT_LIST, 1450, 21531),
    HEADING(22600, 1350),
    NAMED("$ColorBalanceAdjustment", KWT_TREE | KWT_LIST, 1350, 21532),
    NAMED("$ColorBalanceTarget", KWT_TREE | KWT_LIST, 1350, 21533),
    OWN("$ColorDensity_BlackLow", KWT_TREE | KWT_NUMBER, 1350, 21534, 2, kColorDensityBlackLow),
    OWN("$ColorDensity_BlackMiddle", KWT_TREE | KWT_NUMBER, 1350, 21535, 2, kColorDensityBlackMiddle),
    OWN("$ColorDensity_BlackHigh", KWT_TREE | KWT_NUMBER, 1350, 21536, 2, kColorDensityBlackHigh),
    OWN("$ColorDensity_CyanLow", KWT_TREE | KWT_NUMBER, 1350, 21537, 2, kColorDensityCyanLow),
    OWN("$ColorDensity_CyanMiddle", KWT_TREE | KWT_NUMBER, 1350, 21538, 2, kColorDensityCyanMiddle),
    OWN("$ColorDensity_CyanHigh", KWT_TREE | KWT_NUMBER, 1350, 21539, 2, kColorDensityCyanHigh),
    OWN("$ColorDensity_MagentaLow", KWT_TREE | KWT_NUMBER, 1350, 21540, 2, kColorDensityMagentaLow),
    OWN("$ColorDensity_MagentaMiddle", KWT_TREE | KWT_NUMBER, 1350, 21541, 2, kColorDensityMagentaMiddle),
    OWN("$ColorDensity_MagentaHigh", KWT_TREE | KWT_NUMBER, 1350, 21542, 2, kColorDensityMagentaHigh),
    OWN("$ColorDensity_YellowLow", KWT_TREE | KWT_NUMBER, 1350, 21543, 2, kColorDensityYellowLow),
    OWN("$ColorDensity_YellowMiddle", KWT_TREE | KWT_NUMBER, 1350, 21544, 2, kColorDensityYellowMiddle),
    OWN("$ColorDensity_YellowHigh", KWT_TREE | KWT_NUMBER, 1350, 21545, 2, kColorDensityYellowHigh),
    HEADING(22700, 11700),
    NAMED("$FaxResolution", KWT_TREE | KWT_LIST, 11700, 21546),
    NAMED("$FaxReport", KWT_TREE | KWT_LIST, 11700, 21547),
    NAMED("$SendHeader", KWT_TREE | KWT_LIST, 11700, 21548),
    HEADING(21715, 1000),
    ITEM("!DeviceBitmap", KWT_PAGE | KWT_STATIC, 1000),
    ITEM("!PageSizeButton", KWT_PAGE | KWT_BUTTON, 1000),
    ITEM("!DuplexBitmap", KWT_PAGE | KWT_STATIC, 1000),
    ITEM("!StapleBitmap", KWT_PAGE | KWT_STATIC, 1000),
    ITEM("!PunchBitmap", KWT_PAGE | KWT_STATIC, 1000),
    ITEM("!FoldBitmap", KWT_PAGE | KWT_STATIC, 1000),
    ITEM("!MSILeadingEdgeBitmap", KWT_PAGE | KWT_STATIC, 1000),
    ITEM("!HelpButtonPapOut", KWT_PAGE | KWT_BUTTON, 1000),
    ITEM("!WebPageLinkIcon", KWT_PAGE | KWT_STATIC, 1000),
    ITEM("!EwsButton", KWT_PAGE | KWT_BUTTON, 1000),
    ITEM("!BiDiButton", KWT_PAGE | KWT_BUTTON, 1000),
    ITEM("!BiDiLinkBitmap", KWT_PAGE | KWT_STATIC, 1000),
    HEADING(21000, 1000),
    ITEM("!JobTypeButton", KWT_PAGE | KWT_BUTTON, 1000),
    ITEM("!JobTypeBitmap", KWT_PAGE | KWT_STATIC, 1000),
    ITEM("!HelpButton", KWT_PAGE | KWT_BUTTON, 1000),
    {"!VersionButton", KWT_PAGE | KWT_BUTTON, 0, 1000, 0, 0, nullptr, 1, kAbout},
    ITEM("!DefaultButton", KWT_PAGE | KWT_BUTTON, 1000),
    ITEM("!DefaultAllButton", KWT_PAGE | KWT_BUTTON, 1000),
    HEADING(21906, 11300),
    ITEM("!MixSizeButton", KWT_PAGE | KWT_BUTTON, 11300),
    HEADING(20900, 1100),
    ITEM("!ColorModeBitmap", KWT_PAGE | KWT_STATIC, 1100),
    ITEM("!OutputModeBitmap", KWT_PAGE | KWT_STATIC, 1100),
    ITEM("!BrightnessBitmap", KWT_PAGE | KWT_STATIC, 1100),
    ITEM("!BlackOverPrintBitmap", KWT_PAGE | KWT_STATIC, 1100),
    ITEM("!ImageBalance", KWT_PAGE | KWT_STATIC, 1100),
    ITEM("!ColorBalance", KWT_PAGE | KWT_STATIC, 1100),
    ITEM("!RgbDetailsBitmap", KWT_PAGE | KWT_STATIC, 1100),
    ITEM("!CmykColorBitmap", KWT_PAGE | KWT_STATIC, 1100),
    ITEM("!ColorIndicator", KWT_PAGE | KWT_STATIC, 1100),
    ITEM("!HelpButtonGraph", KWT_PAGE | KWT_BUTTON, 1100),
    ITEM("!WebPageLinkIconGraph", KWT_PAGE | KWT_STATIC, 1100),
    HEADING(22112, 1200),
    ITEM("!LayoutPreviewBitmap", KWT_PAGE | KWT_STATIC, 1200),
    ITEM("!MarginButton", KWT_PAGE | KWT_BUTTON, 1200),
    ITEM("!HelpButtonLayout", KWT_PAGE | KWT_BUTTON, 1200),
    ITEM("!WebPageLinkIconLayout", KWT_PAGE | KWT_STATIC, 1200),
    HEADING(22500, 11500),
    HEADING(22800, 92030),
    ITEM("!FavoriteBitmap", KWT_PAGE | KWT_STATIC, 92030),
    ITEM("!FavoriteName", KWT_PAGE | KWT_STATIC, 92030),
    ITEM("!FavoriteLoadButton", KWT_PAGE | KWT_BUTTON, 92030),
    ITEM("!FavoriteSaveButton", KWT_PAGE | KWT_BUTTON, 92030),
    ITEM("!FavoriteDeleteButton", KWT_PAGE | KWT_BUTTON, 92030),
    ITEM("!FavoriteLoadExecButton", KWT_PAGE | KWT_BUTTON, 92030),
    ITEM("!FavoriteSaveExecButton", KWT_PAGE | KWT_BUTTON, 92030),
    ITEM("!FaxResolutionGroup", KWT_PAGE | KWT_STATIC, 11701),
    ITEM("!FaxReportGroup", KWT_PAGE | KWT_STATIC, 11701),
    ITEM("!PhoneBook", KWT_PAGE | KWT_BUTTON, 11701),
    ITEM("!DefaultButtonFax", KWT_PAGE | KWT_BUTTON, 11701),
    // The tree's own push buttons, at the foot of the tree: every item back to its default, and the tree's help.
    NAMED("!AdvancedDefaultButton", KWT_TREE | KWT_BUTTON, 10002, 21300),
    NAMED("!AdvancedHelpButton", KWT_TREE | KWT_BUTTON, 10003, 21200),
};

#undef HEADING
#undef ITEM
#undef NAMED
#undef OWN

// The array has no end record, so its length is kept only in KEYWORD_INFO_COUNT. Adding or
// removing a row without changing that constant stops the build here.
static_assert(sizeof kKeywordInfo / sizeof kKeywordInfo[0] == KEYWORD_INFO_COUNT, "one record per item");

}  // namespace

// Callers must walk exactly KEYWORD_INFO_COUNT records, since no end marker exists.
const KeywordInfo* GetKeywordInfo() { return kKeywordInfo; }

// Linear search in table order, where the first exact, case-sensitive match wins. A null or empty
// name gives null.
const KeywordInfo* FindKeywordInfo(LPCSTR pszKeyword)
{
    if (!pszKeyword || !*pszKeyword) return nullptr;
    for (const KeywordInfo& k : kKeywordInfo)
        if (std::strcmp(k.pszKeyword, pszKeyword) == 0) return &k;
    return nullptr;
}
