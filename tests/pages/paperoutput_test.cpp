// The Paper / Output page on the printer's own PPD: its template, pictures, automatic clicks,
// the bidirectional-link timer and "De&fault All".
#include <gtest/gtest.h>

#include <chrono>

#include "pagefixture.h"
#include "platform/ui/gdi.h"
#include "platform/ui/uiresource.h"
#include "ui/bidilink.h"
#include "ui/featureengine.h"
#include "ui/optionlistbinding.h"
#include "ui/paperoutputids.h"
#include "ui/paperoutputpage.h"

namespace pagetest {
namespace {

// Passed as the first capability DWORD; tests clear one bit of it, or add PDCAP_BIDI, to reach
// other layouts and features.
constexpr DWORD kCapability = 0x08A92E7C;  // both models

class PaperOutputTest : public PageFixture {
protected:
    // Opens the engine for the model with the optional capability, PPD text and preconfiguration,
    // applies the given settings, then opens the page with the template ChosenTemplate picks.
    void Open(const std::vector<std::pair<std::string, std::string>>& given = {}, const DWORD* pdwCapability = nullptr,
              const std::string& ppd = "", const std::string& preconfig = "")
    {
        EngineFixture::Open("Lumeno 4100DN", ppd, preconfig, pdwCapability);
        if (HasFailure()) return;
        Given(given);
        OpenPaperOutput();
    }
    // The image the snapshot shows in a picture control.
    HANDLE Shown(int id) const { return Node(id).image; }
};

TEST_F(PaperOutputTest, WarnsWhenThePreConfiguredDuplexHasNoUnit)
{
    struct Case {
        const char* unit;
        size_t boxes;
    };
    // Each case reopens the engine with duplex_long preconfigured and Duplex set, and only the
    // case with the unit option "False" must raise one message box; boxes_ is cleared first so
    // only this page's boxes count.
    for (const Case& c : {Case{"False", 1}, Case{"True", 0}}) {
        EngineFixture::Open("Lumeno 4100DN", "", "[DEFAULT]\nDuplex.default=duplex_long\n");
        ASSERT_FALSE(HasFailure());
        ASSERT_TRUE(E().Adapter().WriteOption("KTDuplexOption", c.unit));
        ASSERT_TRUE(E().Adapter().WriteOption("Duplex", "DuplexNoTumble"));
        boxes_.clear();
        OpenPaperOutput();
        ASSERT_EQ(boxes_.size(), c.boxes) << c.unit;
        if (c.boxes) {
            EXPECT_EQ(boxes_[0].text, "2 Sided Print is unavailable.  (If the Duplex Unit is installed confirm it is set "
                                      "to \"available\" in the Print Drivers Properties.)");
            EXPECT_EQ(boxes_[0].uType, 0x30u);
        }
        // Each case closes page and engine so the next one opens fresh.
        ClosePage();
        Close();
    }
}

TEST_F(PaperOutputTest, TemplateFollowsTheCapabilities)
{
    struct Case {
        DWORD dwCapability;
        WORD wTemplate;
        int presentId;  // a control only this layout has among the three
        int absentId;
    };
    // The full capability and two copies each with one bit cleared give the three layouts; each
    // row names a control its layout must have and one it must lack.
    const Case cases[] = {
        {kCapability & ~0x00200000u, IDD_PAPEROUTPUT, IDC_PUNCHHOLES, IDC_DEFAULT_ALL},
        {kCapability & ~0x08000000u, IDD_PAPEROUTPUT_FINISHER, IDC_DEFAULT_ALL, IDC_FAVORITE_LOAD},
        {kCapability, IDD_PAPEROUTPUT_SAVED_FINISHER, IDC_FAVORITE_LOAD, IDC_PUNCHHOLES},
    };
    for (const Case& c : cases) {
        Open({}, &c.dwCapability);
        ASSERT_FALSE(HasFailure());
        EXPECT_EQ(ChosenTemplate(), c.wTemplate);
        EXPECT_NE(Item(c.presentId), nullptr) << c.wTemplate;
        EXPECT_EQ(Item(c.absentId), nullptr) << c.wTemplate;
        // Every layout still fills the page-size list.
        EXPECT_FALSE(Items(IDC_PAGESIZE).empty());
        ClosePage();
        Close();
    }
}

TEST_F(PaperOutputTest, ListsShowTheOptionsThatAreNotHidden)
{
    Open({{"Duplex", "DuplexTumble"}});
    ASSERT_FALSE(HasFailure());
    std::vector<std::string> options, hidden, expected;
    ASSERT_TRUE(E().EnumOptions("$UIStaple", &options));
    E().EnumHideOptionsAll("$UIStaple", &hidden);
    // The expected list is the engine's options minus the hidden ones, as display names in engine
    // order, so the combo must match both content and order.
    for (const std::string& o : options)
        if (std::find(hidden.begin(), hidden.end(), o) == hidden.end()) expected.push_back(DisplayName("$UIStaple", o.c_str()));
    EXPECT_EQ(Items(IDC_STAPLE), expected);
    const int tumble = IndexOf(IDC_DUPLEX, DisplayName("Duplex", "DuplexTumble"));
    EXPECT_EQ(Node(IDC_DUPLEX).selection, tumble);
}

TEST_F(PaperOutputTest, PicturesFollowTheirLists)
{
    Open({{"KTOutputOptions", "Finisher2and4Holes"}, {"Duplex", "None"}, {"%Orientation", "Portrait"}});
    ASSERT_FALSE(HasFailure());
    // Each picture's image handle is compared with the model library's bitmap loaded with
    // LR_SHARED, so equal handles mean the same resource; choosing a new duplex or staple option
    // must change its picture at once.
    EXPECT_EQ(Shown(IDC_DUPLEX_PICTURE), Bitmap(12102));
    ASSERT_EQ(Choose(IDC_DUPLEX, IndexOf(IDC_DUPLEX, DisplayName("Duplex", "DuplexNoTumble"))),
              platform::ui::ActionResult::Done);
    EXPECT_EQ(Value("Duplex"), "DuplexNoTumble");
    EXPECT_EQ(Shown(IDC_DUPLEX_PICTURE), Bitmap(12100));
    ASSERT_EQ(Choose(IDC_STAPLE, IndexOf(IDC_STAPLE, DisplayName("$UIStaple", "TopDoublePort"))),
              platform::ui::ActionResult::Done);
    EXPECT_EQ(Shown(IDC_STAPLE_PICTURE), Bitmap(12158));
    // The colour-mode picture's expected bitmap depends on the current KTColorMode value.
    EXPECT_EQ(Shown(IDC_COLORMODE_PICTURE), Bitmap(Value("KTColorMode") == "Color" ? 12164 : 12165));
    EXPECT_EQ(Shown(IDC_DEVICE_PICTURE), Bitmap(11002));  // no tray module fitted
}

TEST_F(PaperOutputTest, MailBoxJobTypeLeavesItsPictureEmpty)
{
    Open({{"$JobType", "MailBox"}});
    ASSERT_FALSE(HasFailure());
    // The library has no bitmap 12179, and the page must then show no image while keeping the
    // picture control.
    EXPECT_EQ(platform::ui::FindBitmapResource(hModelLib_, 12179), nullptr);
    EXPECT_EQ(Shown(IDC_JOBTYPE_PICTURE), nullptr);
    EXPECT_NE(Item(IDC_JOBTYPE_PICTURE), nullptr);
}

TEST_F(PaperOutputTest, ThreeHolesWhenThePrinterDecidesAndItsDescriptionSaysTwoOrThree)
{
    // The DN's description says "2_3_Holes"; without a number-of-holes row the page would ask
    // the finisher, which punches two or four.
    const DWORD dwCapability = kCapability & ~0x08000000u;
    Open({{"KTOutputOptions", "Finisher2and4Holes"}, {"KTNumPunchHoles", "Auto"}, {"$UIPunch", "LeftPort"}}, &dwCapability);
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(Shown(IDC_PUNCH_PICTURE), Bitmap(12125));
    ASSERT_EQ(Choose(IDC_PUNCHHOLES, IndexOf(IDC_PUNCHHOLES, DisplayName("KTNumPunchHoles", "4Holes"))),
              platform::ui::ActionResult::Done);
    EXPECT_EQ(Shown(IDC_PUNCH_PICTURE), Bitmap(12127));
}

// The page's WM_COMMAND from one control, counted by a subclass of the page window.
int g_clicks = 0;
int g_clickedId = 0;
WNDPROC g_pageProc = nullptr;
// Counts BN_CLICKED commands from g_clickedId reaching the page and passes every message on to the
// saved procedure, so the page behaves as before while subclassed.
LRESULT CountingProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_COMMAND && LOWORD(wParam) == g_clickedId && HIWORD(wParam) == BN_CLICKED) ++g_clicks;
    return CallWindowProcW(g_pageProc, hWnd, uMsg, wParam, lParam);
}

TEST_F(PaperOutputTest, CustomPageSizeClicksEditOnceOnly)
{
    // The shipped description's custom size, offered by the host as the page size "CustomPageSize".
    Open();
    ASSERT_FALSE(HasFailure());
    const int custom = IndexOf(IDC_PAGESIZE, DisplayName("PageSize", "CustomPageSize"));
    ASSERT_GE(custom, 0) << "the page size list offers no custom size";
    g_clicks = 0;
    g_clickedId = IDC_PAGESIZE_EDIT;
    // SetWindowLongPtrW returns the page's own procedure, kept for forwarding and for restoring
    // afterwards.
    g_pageProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hPage_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingProc)));
    ASSERT_EQ(Choose(IDC_PAGESIZE, custom), platform::ui::ActionResult::Done);
    EXPECT_EQ(Value("PageSize"), "CustomPageSize");
    // Choosing the custom size must click the edit button exactly once, and choosing it again
    // while it is already the value must not click again.
    EXPECT_EQ(g_clicks, 1);
    ASSERT_EQ(Choose(IDC_PAGESIZE, custom), platform::ui::ActionResult::Done);
    EXPECT_EQ(g_clicks, 1);
    SetWindowLongPtrW(hPage_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_pageProc));
}

TEST_F(PaperOutputTest, ClickedPictureSkipsMarkedOptions)
{
    // Without a duplex unit only long-edge binding is refused in this description.
    const std::string ppd = RewrittenPpd("QN4100DN.PPD", "QN",
                                         {{"*QNDuplexOption False *Duplex DuplexTumble", "*QNDuplexOption True *Duplex DuplexTumble"},
                                          {"*Duplex DuplexTumble *QNDuplexOption False", "*Duplex DuplexTumble *QNDuplexOption True"}});
    Open({{"KTDuplexOption", "False"}, {"Duplex", "None"}}, nullptr, ppd);
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(Click(IDC_DUPLEX_PICTURE), platform::ui::ActionResult::Done);
    EXPECT_EQ(Value("Duplex"), "DuplexTumble");
}

TEST_F(PaperOutputTest, ClickedPictureChangesNothingWhenEveryOtherOptionIsMarked)
{
    // With the shipped PPD and no unit, the click must leave Duplex at None.
    Open({{"KTDuplexOption", "False"}, {"Duplex", "None"}});
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(Click(IDC_DUPLEX_PICTURE), platform::ui::ActionResult::Done);
    EXPECT_EQ(Value("Duplex"), "None");
}

// Draws one item of an owner-drawn list into a bitmap and says whether the conflict icon's
// yellow is in its first pixels.
bool DrawsConflictIcon(HWND hPage, HWND hList, int index)
{
    // Draws into a 200x20 bitmap and scans the 16x16 square from x 1 to 16; a pixel counts as
    // yellow when red is over 200, green over 150 and blue under 100, so pure yellow (255,255,0)
    // passes and white fails on blue.
    HBITMAP hBitmap = platform::ui::CreateColorBitmap(200, 20);
    HDC hdc = platform::ui::CreateBitmapDC(hBitmap, {0, 0}, {0, 0, 200, 20});
    // A combo-box draw request for the whole item, sent to the page as the list's owner would
    // receive it, with no item data.
    DRAWITEMSTRUCT item{ODT_COMBOBOX, static_cast<UINT>(GetDlgCtrlID(hList)), static_cast<UINT>(index),
                        ODA_DRAWENTIRE, 0, hList, hdc, {0, 0, 200, 20}, 0};
    SendMessageW(hPage, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
    bool bYellow = false;
    for (int y = 0; y < 16; ++y)
        for (int x = 1; x < 17; ++x) {
            const COLORREF c = GetPixel(hdc, x, y);
            if (GetRValue(c) > 200 && GetGValue(c) > 150 && GetBValue(c) < 100) bYellow = true;
        }
    DeleteDC(hdc);
    DeleteObject(hBitmap);
    return bYellow;
}

TEST_F(PaperOutputTest, ConflictIconComesBackAfterEveryListWasDestroyed)
{
    Open({{"KTDuplexOption", "False"}, {"Duplex", "None"}});
    ASSERT_FALSE(HasFailure());
    const int tumble = IndexOf(IDC_DUPLEX, DisplayName("Duplex", "DuplexTumble"));
    ASSERT_GE(tumble, 0);
    // The conflict icon is shared by the option lists: present while the page is open, released
    // once its lists are destroyed, and loaded again by a new page.
    EXPECT_NE(OptionListBinding::SharedIcon(), nullptr);
    EXPECT_TRUE(DrawsConflictIcon(hPage_, Item(IDC_DUPLEX), tumble));
    EXPECT_FALSE(DrawsConflictIcon(hPage_, Item(IDC_DUPLEX), 0));  // "None" is not constrained
    ClosePage();
    EXPECT_EQ(OptionListBinding::SharedIcon(), nullptr);
    OpenPaperOutput();
    ASSERT_FALSE(HasFailure());
    EXPECT_NE(OptionListBinding::SharedIcon(), nullptr);
    EXPECT_TRUE(DrawsConflictIcon(hPage_, Item(IDC_DUPLEX), tumble));
}

TEST_F(PaperOutputTest, LinkPictureGoesWithinOneTimerTick)
{
    const DWORD dwCapability = kCapability | PDCAP_BIDI;
    EngineFixture::Open("Lumeno 4100DN", "", "", &dwCapability);
    ASSERT_FALSE(HasFailure());
    // Bidirectional communication on (slot 1 of the enabled functions) and the link up.
    SetPrinterData("OEMEnableFunction", "binary", "04000000 00000000 00000000 00000000");
    SetPrinterData("Printer Bidi\\BidiLink", "dword", "1");
    // The engine rereads printer data so the page opens with the link shown.
    E().RefreshAll();
    OpenPaperOutput();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(Node(IDC_BIDILINK_PICTURE).visible);
    EXPECT_EQ(Shown(IDC_BIDILINK_PICTURE), Bitmap(IDB_BIDI_LINK));
    SetPrinterData("Printer Bidi\\BidiLink", "dword", "0");
    const auto start = std::chrono::steady_clock::now();
    // Messages are dispatched one at a time, the page's timer among them, until the link picture
    // hides or 7 seconds pass; hiding must take no longer than 5.5 seconds.
    while (Node(IDC_BIDILINK_PICTURE).visible && std::chrono::steady_clock::now() - start < std::chrono::seconds(7)) {
        MSG msg;
        if (GetMessageW(&msg, nullptr, 0, 0)) DispatchMessageW(&msg);
    }
    EXPECT_FALSE(Node(IDC_BIDILINK_PICTURE).visible);
    EXPECT_LE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(5500));
}

TEST_F(PaperOutputTest, DefaultAllRestoresEverySettingAndKeepsThePaper)
{
    // This layout carries the Default All button, as the template test shows.
    const DWORD dwCapability = kCapability & ~0x08000000u;
    Open({{"Duplex", "DuplexTumble"}, {"OutputBin", "Tray2"}}, &dwCapability);
    ASSERT_FALSE(HasFailure());
    std::string duplexDefault, binDefault, pageDefault;
    ASSERT_TRUE(E().DefaultOption("Duplex", &duplexDefault));
    ASSERT_TRUE(E().DefaultOption("OutputBin", &binDefault));
    ASSERT_TRUE(E().DefaultOption("PageSize", &pageDefault));
    int adjusted = 0;
    // Default All must call the copies adjustment exactly once besides restoring the settings.
    static_cast<PaperOutputPage*>(page_.get())->SetCopiesAdjustment([&] { ++adjusted; });
    ASSERT_EQ(Click(IDC_DEFAULT_ALL), platform::ui::ActionResult::Done);
    EXPECT_EQ(adjusted, 1);
    EXPECT_EQ(Value("Duplex"), duplexDefault);
    EXPECT_EQ(Value("OutputBin"), binDefault);
    EXPECT_EQ(Value("PageSize"), pageDefault);
    // The duplex list's selection follows the restored value.
    EXPECT_EQ(Node(IDC_DUPLEX).selection, IndexOf(IDC_DUPLEX, DisplayName("Duplex", duplexDefault.c_str())));
}

TEST_F(PaperOutputTest, DefaultAllPutsTheCustomSizeBackToTheDefaultPaper)
{
    // Without a custom size in the PPD the host cannot take one back, and Default All says so.
    std::string noCustom;
    // These lines, joined with newlines, are removed as one block from the shipped PPD in the
    // second case, taking out its custom page size.
    for (const char* line : {"*NonUIOrderDependency: 10 AnySetup *CustomPageSize",
                             "*CustomPageSize True: \"pop pop pop <</PageSize [5 -2 roll] /ImagingBBox null>> setpagedevice\"",
                             "*ParamCustomPageSize Width: 1 points 283 842", "*ParamCustomPageSize Height: 2 points 420 1224",
                             "*ParamCustomPageSize WidthOffset: 3 points 0 0", "*ParamCustomPageSize HeightOffset: 4 points 0 0",
                             "*ParamCustomPageSize Orientation: 5 int 0 0"})
        noCustom += std::string(line) + "\n";
    struct Case {
        const char* name;
        bool bCustomSize;
        bool bResult;
    } cases[] = {{"shipped PPD", true, true}, {"PPD without a custom size", false, false}};
    for (const Case& c : cases) {
        std::string ppd;
        if (!c.bCustomSize) ppd = RewrittenPpd("QN4100DN.PPD", "QN", {{noCustom, ""}});
        const std::vector<std::pair<std::string, std::string>> given =
            c.bCustomSize ? std::vector<std::pair<std::string, std::string>>{{"%CustomPageSize", "400 600 0 0 ShortEdge"},
                                                                             {"PageSize", "CustomPageSize"}}
                          : std::vector<std::pair<std::string, std::string>>{{"PageSize", "A3"}};
        Open(given, nullptr, ppd);
        ASSERT_FALSE(HasFailure()) << c.name;
        // DefaultAll answers true with a custom size and false without; either way PageSize
        // becomes A4, and a custom size becomes A4's 595 by 842 points while its last three fields
        // stay as given.
        EXPECT_EQ(static_cast<PaperOutputPage*>(page_.get())->DefaultAll(), c.bResult) << c.name;
        // The paper is the default one either way; the custom size is that paper's, in whole points.
        EXPECT_EQ(Value("PageSize"), "A4") << c.name;
        if (c.bCustomSize) {
            EXPECT_EQ(Value("%CustomPageSize"), "595 842 0 0 ShortEdge");
        }
        ClosePage();
        Close();
    }
}

}  // namespace
}  // namespace pagetest
