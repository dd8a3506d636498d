/*
 * Builds the paper and output property page and runs it. CreateBindings adds option lists, dialog
 * and push buttons, and pictures, and some of them exist only when the engine reports a capability
 * or feature. When a list accepts certain options, it posts a click on a follow-up button. Each
 * picture takes its resource id from a function that reads current option values through Value. At
 * init the page hides the orientation picture, records whether the bidi link is up and shows
 * notices. While the page is active, a five-second timer re-reads the link and refreshes
 * everything when it changes. "Default all" restores every feature except mail notify and resets
 * the host's custom page size.
 */
#include "ui/paperoutputpage.h"

#include <cstring>

#include "common/capability.h"
#include "common/multiunitvalue.h"
#include "common/printerdata.h"
#include "modellib/oupm.h"
#include "platform/ui/help.h"
#include "ui/bidilink.h"
#include "ui/checkboxbinding.h"
#include "ui/constraintrules.h"
#include "ui/drivermessage.h"
#include "ui/featureengine.h"
#include "ui/optionlistbinding.h"
#include "ui/paperoutputids.h"
#include "ui/paperoutputpictures.h"
#include "ui/paperoutputtemplate.h"
#include "ui/picturebinding.h"
#include "ui/pushbuttonbinding.h"

namespace {

// OnTimer compares wParam with this id and leaves other timers alone.
constexpr UINT_PTR kBidiTimer = 1;
constexpr UINT kBidiTimerMs = 5000;
// A bit tested in the second DWORD of the printer's "OEMSupportCapability" data.
constexpr DWORD CAP2_SECURE_SHOWS_BOX = 0x80000000;
constexpr LPCSTR kMailNotify = "$MailNotify";
constexpr LPCSTR kCustomPageSize = "CustomPageSize";
// Holds the default PageSize option name. It is read with one byte less than its size so that it
// stays terminated.
constexpr size_t kDefaultOptionMax = 64;
// Buffer for the NUL-separated keyword list the model library returns.
constexpr size_t kPictureKeywordsMax = 1024;

// The label defaults to 0 and the fourth field is left zero.
BindingDescription Desc(LPCSTR pszName, WORD wControl, WORD wLabel = 0) { return {pszName, wControl, wLabel, 0}; }

// The staple options that should open the mixed-size dialog.
bool IsMixedStaple(const std::string& option) { return option == "MixStapleSingle" || option == "MixStapleDouble"; }

}  // namespace

// Dialog factories keyed by template id; DialogOf looks them up.
PaperOutputPage::PaperOutputPage(DocumentUIContext* pContext, std::map<WORD, PageDialogFactory> dialogs)
    : PageBase(pContext, HELP_PAPEROUTPUT), m_dialogs(std::move(dialogs))
{
}

PaperOutputPage::~PaperOutputPage() = default;

// The page's bindings in their order: lists, buttons and pictures.
std::vector<std::unique_ptr<ControlBinding>> PaperOutputPage::CreateBindings()
{
    // The base keeps at most 30 bindings and drops the extras from the end. This page stays within
    // that limit. With saved settings there are 11 or 12 lists, 8 buttons and 10 pictures, at most
    // 30. Without them there are 12 or 13 lists, 6 buttons and 9 pictures, at most 28.
    std::vector<std::unique_ptr<ControlBinding>> bindings;
    AddOptionLists(&bindings);
    AddButtons(&bindings);
    AddPictures(&bindings);
    return bindings;
}

void PaperOutputPage::AddOptionLists(std::vector<std::unique_ptr<ControlBinding>>* pBindings)
{
    // Returns the raw pointer so a change callback can be attached after ownership moves into the
    // vector. A later reallocation of the vector moves the unique_ptr but not the list it owns.
    auto list = [&](LPCSTR pszName, WORD wControl, WORD wLabel) {
        auto pList = std::make_unique<OptionListBinding>(Desc(pszName, wControl, wLabel));
        OptionListBinding* pRaw = pList.get();
        pBindings->push_back(std::move(pList));
        return pRaw;
    };
    // Choosing the custom size posts a click on the button that opens the custom page size dialog.
    list("PageSize", IDC_PAGESIZE, IDC_PAGESIZE_LABEL)->SetOnChanged([this](const std::string& option) {
        if (option == kCustomPageSize) ClickAfterChange(IDC_PAGESIZE_EDIT);
    });
    list("InputSlot", IDC_INPUTSLOT, IDC_INPUTSLOT_LABEL);
    list("MediaType", IDC_MEDIATYPE, IDC_MEDIATYPE_LABEL);
    list("KTMediaColor", IDC_MEDIACOLOR, IDC_MEDIACOLOR_LABEL);
    list("Duplex", IDC_DUPLEX, IDC_DUPLEX_LABEL);
    list("KTColorMode", IDC_COLORMODE, IDC_COLORMODE_LABEL);
    list("$UIStaple", IDC_STAPLE, IDC_STAPLE_LABEL)->SetOnChanged([this](const std::string& option) {
        if (IsMixedStaple(option)) ClickAfterChange(IDC_MIXSIZE_BUTTON);
    });
    list("$UIPunch", IDC_PUNCH, IDC_PUNCH_LABEL)->SetOnChanged([this](const std::string& option) {
        if (option == "MixPunch") ClickAfterChange(IDC_MIXSIZE_BUTTON);
    });
    list("KTFold", IDC_FOLD, IDC_FOLD_LABEL);
    list("OutputBin", IDC_OUTPUTBIN, IDC_OUTPUTBIN_LABEL);
    // Every change the engine accepts, whatever the option, posts a click on the job-type setup
    // button.
    list("$JobType", IDC_JOBTYPE, IDC_JOBTYPE_LABEL)->SetOnChanged([this](const std::string&) {
        ClickAfterChange(IDC_JOBTYPE_SETUP);
    });
    // The orientation list appears only on newer-page models that do not have both KTStaple and
    // KTPunch.
    const bool bNewer = Engine().TestCapability(PDCAP_NEWER_PAGE);
    const bool bFinisher = Engine().HasFeature("KTStaple") && Engine().HasFeature("KTPunch");
    if (bNewer && !bFinisher) list("%Orientation", IDC_ORIENTATION, IDC_ORIENTATION_LABEL);
    // The hole-count list appears only without saved settings, the same capability that adds the
    // favourites buttons and picture.
    if (!Engine().TestCapability(PDCAP_SAVED_SETTINGS)) list("KTNumPunchHoles", IDC_PUNCHHOLES, IDC_PUNCHHOLES_LABEL);
}

void PaperOutputPage::AddButtons(std::vector<std::unique_ptr<ControlBinding>>* pBindings)
{
    // An unregistered template gives the button an empty factory.
    auto dialogButton = [&](LPCSTR pszName, WORD wControl, WORD wTemplate, DWORD dwHelp) {
        pBindings->push_back(std::make_unique<DialogButtonBinding>(Desc(pszName, wControl), wTemplate, dwHelp, DialogOf(wTemplate)));
    };
    dialogButton("!PageSizeButton", IDC_PAGESIZE_EDIT, IDD_CUSTOM_PAGE_SIZE, HELP_CUSTOM_PAGE_SIZE);
    dialogButton("!MixSizeButton", IDC_MIXSIZE_BUTTON, IDD_MIXED_SIZES, HELP_MIXED_SIZES);
    // The status monitor, the printer's web page and the job-type setup belong to dialogs
    // and programs this page does not have: their buttons do nothing visible yet.
    pBindings->push_back(std::make_unique<PushButtonBinding>(Desc("!BiDiButton", IDC_STATUS_BUTTON), nullptr));
    pBindings->push_back(std::make_unique<PushButtonBinding>(Desc("!JobTypeButton", IDC_JOBTYPE_SETUP), nullptr));
    pBindings->push_back(std::make_unique<PushButtonBinding>(Desc("!HelpButtonPapOut", IDC_PAPEROUTPUT_HELP),
                                                             [this] { ShowHelp(HELP_PAPEROUTPUT); }));
    pBindings->push_back(std::make_unique<PushButtonBinding>(Desc("!DefaultAllButton", IDC_DEFAULT_ALL), [this] {
        DefaultAll();
        RequestRefresh();
    }));
    // The favourites load and save buttons need the saved-settings capability.
    if (!Engine().TestCapability(PDCAP_SAVED_SETTINGS)) return;
    dialogButton("!FavoriteLoadButton", IDC_FAVORITE_LOAD, IDD_FAVORITE_LOAD, HELP_FAVORITES);
    dialogButton("!FavoriteSaveButton", IDC_FAVORITE_SAVE, IDD_FAVORITE_SAVE, HELP_FAVORITES);
}

void PaperOutputPage::AddPictures(std::vector<std::unique_ptr<ControlBinding>>* pBindings)
{
    // wTied names the list whose option a click on the picture advances. A zero means the picture
    // has no list.
    auto picture = [&](LPCSTR pszName, WORD wControl, std::function<DWORD()> fnId, WORD wTied = 0) {
        pBindings->push_back(std::make_unique<PictureBinding>(Desc(pszName, wControl), PictureSetup{std::move(fnId), wTied, nullptr}));
    };
    picture("!DeviceBitmap", IDC_DEVICE_PICTURE, [this] { return DevicePictureId(); });
    picture("!BiDiLinkBitmap", IDC_BIDILINK_PICTURE, [] { return DWORD{IDB_BIDI_LINK}; });
    picture("!WebPageLinkIcon", IDC_WEBLINK_PICTURE, [] { return DWORD{IDB_WEB_LINK}; });
    picture("!JobTypeBitmap", IDC_JOBTYPE_PICTURE, [this] { return JobTypePictureId(); }, IDC_JOBTYPE);
    picture("!DuplexBitmap", IDC_DUPLEX_PICTURE, [this] { return DuplexPictureId(); }, IDC_DUPLEX);
    picture("!ColorModeBitmap", IDC_COLORMODE_PICTURE, [this] { return ColorModePicture(Value("KTColorMode")); },
            IDC_COLORMODE);
    picture("!StapleBitmap", IDC_STAPLE_PICTURE, [this] { return StaplePicture(Value("$UIStaple")); }, IDC_STAPLE);
    picture("!PunchBitmap", IDC_PUNCH_PICTURE, [this] { return PunchPictureId(); }, IDC_PUNCH);
    picture("!FoldBitmap", IDC_FOLD_PICTURE, [this] { return FoldPicture(Value("KTFold")); }, IDC_FOLD);
    if (Engine().TestCapability(PDCAP_SAVED_SETTINGS))
        picture("!FavoriteBitmap", IDC_FAVORITE_PICTURE, [] { return DWORD{IDB_FAVORITE}; });
}

PageDialogFactory PaperOutputPage::DialogOf(WORD wTemplateId) const
{
    // A missing template yields a default-constructed factory rather than failing.
    auto it = m_dialogs.find(wTemplateId);
    return it == m_dialogs.end() ? PageDialogFactory() : it->second;
}

// Posted, so the click comes after the change has been stored and announced.
void PaperOutputPage::ClickAfterChange(WORD wButtonId)
{
    // lParam carries the button's handle, as a real BN_CLICKED does. PageBase::OnCommand then
    // routes the message by id to that button's binding.
    PostMessageW(m_hWnd, WM_COMMAND, MAKEWPARAM(wButtonId, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(m_hWnd, wButtonId)));
}

// The bindings, then the warnings about what the pre-configuration asks but the printer
// lacks; the orientation picture stays hidden (the list says it all).
bool PaperOutputPage::OnInitDialog(PageMessage& msg)
{
    // The base creates and initializes the bindings first, so the hiding and the notices act on a
    // filled page.
    PageBase::OnInitDialog(msg);
    if (HWND hOrientation = GetDlgItem(m_hWnd, IDC_ORIENTATION_PICTURE)) ShowWindow(hOrientation, SW_HIDE);
    // Seeds the state that CheckBidiLink compares against.
    m_bLinkShown = BidiLinkUp();
    ShowStartupWarnings();
    return true;
}

void PaperOutputPage::ShowStartupWarnings()
{
    // Gives a notice when $JobType is pre-configured to something other than "Normal" but no hard
    // disk is available.
    if (Engine().IsPreConfigured("$JobType") && !HardDiskAvailable(&Engine()) && Value("$JobType") != "Normal")
        ShowDriverMessage(m_hWnd, Resources(), IDS_STORAGE_UNAVAILABLE, DRIVER_MESSAGE_NOTICE);
    char szUnit[RULE_TEXT_MAX] = {};
    // True only when the installable option is read and equals "False". An unreadable option
    // counts as the duplex unit being present.
    const bool bNoUnit = Engine().ReadInstallableOption("KTDuplexOption", szUnit, sizeof szUnit) && std::strcmp(szUnit, "False") == 0;
    std::string duplex;
    // Reads the host's own Duplex option through the adapter, and gives a notice when it asks for
    // duplex without the unit.
    if (Engine().IsPreConfigured("Duplex") && bNoUnit && Engine().Adapter().ReadOption("Duplex", &duplex) && duplex != "None")
        ShowDriverMessage(m_hWnd, Resources(), IDS_DUPLEX_UNAVAILABLE, DRIVER_MESSAGE_NOTICE);
}

// The base set-active, then the link check every five seconds while the page is shown.
bool PaperOutputPage::OnSetActive(PageMessage& msg)
{
    PageBase::OnSetActive(msg);
    // Sets the timer only when bidi is supported and enabled. m_bTimer records success, so
    // KillTimer runs only for a timer that exists.
    if (BidiActive() && SetTimer(m_hWnd, kBidiTimer, kBidiTimerMs, nullptr)) m_bTimer = true;
    return true;
}

bool PaperOutputPage::OnKillActive(PageMessage& msg)
{
    // Leaving the page stops polling before the base validation runs.
    if (m_bTimer) KillTimer(m_hWnd, kBidiTimer);
    m_bTimer = false;
    return PageBase::OnKillActive(msg);
}

// Stops the timer and closes the help this page opened.
bool PaperOutputPage::OnDestroy(PageMessage& msg)
{
    if (m_bTimer) KillTimer(m_hWnd, kBidiTimer);
    m_bTimer = false;
    // Closes every help window, including those this page opened through ShowHelp.
    platform::ui::RunHelpCommand(m_pContext->szHelpFile, HH_CLOSE_ALL, 0);
    return PageBase::OnDestroy(msg);
}

bool PaperOutputPage::OnTimer(PageMessage& msg)
{
    if (msg.wParam != kBidiTimer) return false;
    CheckBidiLink();
    return true;
}

bool PaperOutputPage::BidiActive()
{
    // Needs both the bidi capability and the bidi enable function in its slot.
    return Engine().TestCapability(PDCAP_BIDI) && Engine().TestEnableFunction(ENABLE_BIDI, ENABLE_SLOT_BIDI);
}

bool PaperOutputPage::BidiLinkUp()
{
    DWORD dwLink = 0;
    // An unreadable value counts as the link being down.
    return Engine().ReadPrinterDword(BIDI_LINK_VALUE, &dwLink) && dwLink == BIDI_LINK_UP;
}

// The page shows the link picture anew only when the link came up or went down.
void PaperOutputPage::CheckBidiLink()
{
    const bool bUp = BidiLinkUp();
    if (bUp == m_bLinkShown) return;
    m_bLinkShown = bUp;
    // The engine is refreshed before the bindings, so the pictures and lists read the new link
    // state.
    Engine().RefreshAll();
    RefreshBindings();
}

bool PaperOutputPage::DefaultAll()
{
    std::vector<std::string> keywords;
    // Collects every feature except $MailNotify.
    for (const std::string& keyword : Engine().Features())
        if (keyword != kMailNotify) keywords.push_back(keyword);
    const bool bRestored = Engine().restoreDefaults(keywords);
    // An optional hook that runs after the restore.
    if (m_fnAdjustCopies) m_fnAdjustCopies();
    // ResetCustomPageSize runs even when the restore failed. The result is true only if both
    // succeed.
    return ResetCustomPageSize() && bRestored;
}

// The host keeps a custom size of its own: it is set back to the default paper's size in
// whole points. PageSize goes to "CustomPageSize" only while the host takes the size, and
// back to what it was whether or not the host took it.
bool PaperOutputPage::ResetCustomPageSize()
{
    CoreUIAdapter& host = Engine().Adapter();
    char szDefault[kDefaultOptionMax] = {};
    DWORD dwType = 0, cbNeeded = 0;
    // Passing one byte less than the buffer keeps szDefault NUL-terminated even when the host
    // fills it.
    if (host.GetFeatureAttribute(0, "PageSize", "DefaultOption", &dwType, reinterpret_cast<BYTE*>(szDefault),
                                 sizeof szDefault - 1, &cbNeeded) != S_OK)
        return false;
    DWORD adwSize[2] = {};
    // The default paper's PaperDimension is read as two DWORDs, width then height, in micrometres.
    if (host.GetOptionAttribute(0, "PageSize", szDefault, "PaperDimension", &dwType, reinterpret_cast<BYTE*>(adwSize),
                                sizeof adwSize, &cbNeeded) != S_OK)
        return false;
    char szWidth[MUV_TEXT_SIZE] = {}, szHeight[MUV_TEXT_SIZE] = {};
    MultiUnitValue width(adwSize[0], MUV_MICROMETRE), height(adwSize[1], MUV_MICROMETRE);
    // For A4, 210000 by 297000 µm prints as whole points, roughly 595 and 842.
    if (!width.Print(szWidth, sizeof szWidth, 0, MUV_POINT) || !height.Print(szHeight, sizeof szHeight, 0, MUV_POINT))
        return false;
    std::string current;
    // The current option is saved before switching. If either step fails, the method returns
    // before anything is sent.
    if (!host.ReadOption("PageSize", &current) || !host.WriteOption("PageSize", kCustomPageSize)) return false;
    // For A4 this gives roughly "595 842 0 0 ShortEdge".
    const std::string custom = std::string(szWidth) + " " + szHeight + " 0 0 ShortEdge";
    // A keyword, NUL, value, NUL, then a final NUL ending the list. The embedded NULs are kept
    // because each one is appended as a char, and size() counts them.
    const std::string pair = std::string("%CustomPageSize") + '\0' + custom + '\0' + '\0';
    DWORD dwResult = 0;
    // Keep-conflict asks the host to store the value without resolving constraints against it.
    const bool bTaken = host.SetOptions(SETOPTIONS_FLAG_KEEP_CONFLICT, pair.data(), static_cast<DWORD>(pair.size()), &dwResult) == S_OK;
    // PageSize is written back even when the custom size was refused.
    return host.WriteOption("PageSize", current.c_str()) && bTaken;
}

std::string PaperOutputPage::Value(LPCSTR pszKeyword)
{
    std::string value;
    // An unreadable option gives "", so the picture functions treat it as no option.
    return Engine().GetOption(pszKeyword, &value) ? value : std::string();
}

DWORD PaperOutputPage::JobTypePictureId()
{
    DWORD adwCapability[4] = {};
    PrinterDataReader data(m_pContext->hPrinter);
    // Bit 31 of the second DWORD selects the box variant of the job-type picture. An unreadable
    // value means no box.
    const bool bBox = data.Read(u"OEMSupportCapability", adwCapability, sizeof adwCapability) &&
                      (adwCapability[1] & CAP2_SECURE_SHOWS_BOX);
    return JobTypePicture(Value("$JobType"), bBox);
}

DWORD PaperOutputPage::DuplexPictureId()
{
    // The duplex picture also depends on whether %Orientation is "Portrait".
    return DuplexPicture(Value("Duplex"), Value("%Orientation") == "Portrait");
}

DWORD PaperOutputPage::PunchPictureId()
{
    PunchHoleFacts facts;
    facts.bTwoHoleModel = Engine().TestCapability(PDCAP_TWO_HOLES);
    facts.bHasHolesSetting = Engine().HasFeature("KTNumPunchHoles");
    facts.holesSetting = Value("KTNumPunchHoles");
    // The printer description's value, under its own prefix.
    const std::string attribute = std::string(Engine().Adapter().Mapping() ? Engine().Adapter().Prefix() : "KT") +
                                  "HolePunchingSettings";
    char szValue[RULE_TEXT_MAX] = {};
    DWORD dwType = 0, cbNeeded = 0;
    // One byte is held back so szValue stays terminated. On failure punchingSettings keeps its
    // default.
    if (Engine().Adapter().GetGlobalAttribute(0, attribute.c_str(), &dwType, reinterpret_cast<BYTE*>(szValue),
                                              sizeof szValue - 1, &cbNeeded) == S_OK)
        facts.punchingSettings = szValue;
    char szOutput[RULE_TEXT_MAX] = {};
    if (Engine().ReadInstallableOption("KTOutputOptions", szOutput, sizeof szOutput)) facts.outputOptions = szOutput;
    // NumberOfHoles combines these facts into a hole count, and the punch picture is chosen from
    // $UIPunch and that count.
    return PunchPicture(Value("$UIPunch"), NumberOfHoles(facts));
}

// The model library names the settings the picture depends on and picks the picture from
// their current options (installable options are read from the host).
DWORD PaperOutputPage::DevicePictureId()
{
    const DWORD cbList = kPictureKeywordsMax;
    char szKeywords[kPictureKeywordsMax] = {};
    // The model library fills szKeywords with NUL-separated keywords. If the call fails, no
    // picture is shown.
    if (!Engine().CallModelFunction(OUPF_FUNCID_GETPICTUREKEYWORDS, const_cast<DWORD*>(&cbList), szKeywords)) return 0;
    std::string pairs;
    // The walk stops at an empty string or at the end of the buffer.
    for (const char* p = szKeywords; *p && p < szKeywords + sizeof szKeywords; p += std::strlen(p) + 1) {
        std::string option = Value(p);
        char szOption[RULE_TEXT_MAX] = {};
        // When the engine has no option for a keyword, the host's installable option is used
        // instead.
        if (option.empty() && Engine().ReadInstallableOption(p, szOption, sizeof szOption)) option = szOption;
        // Each pair is added as keyword, NUL, option, NUL, for example "Duplex", NUL, "None", NUL.
        // The final NUL added below ends the list.
        pairs += std::string(p) + '\0' + option + '\0';
    }
    pairs += '\0';
    DWORD dwPicture = 0;
    // Returns 0 when the model library cannot choose a picture.
    return Engine().CallModelFunction(OUPF_FUNCID_GETPICTUREID, pairs.data(), &dwPicture) ? dwPicture : 0;
}
