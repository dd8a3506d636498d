/*
 * Checks that the platform::ui resource readers turn a loaded test module's dialog, menu, bitmap
 * and icon resources into in-memory templates and images. Each fixture test takes the module_
 * handle from gditest::ModuleTest, looks a resource up by id, and compares header fields, item
 * arrays or pixel buffers with literal expectations. Wide resource text is narrowed through Utf8
 * before comparison, and pixels are compared as 0xAARRGGBB words gathered by Pixels. The last
 * tests cover lookups that must fail: an unknown id, an id asked for as the wrong resource kind, a
 * null module, and a module that was freed after loading.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gdimodule_ids.h"
#include "moduletest.h"
#include "platform/ui/styles.h"
#include "platform/ui/uiresource.h"
#include "platform/win32.h"

namespace {

using platform::ui::DialogTemplate;
using platform::ui::ImageResource;
using platform::ui::MenuItemTemplate;

// Narrows wide resource text so EXPECT_EQ can compare it with plain char literals and print both
// sides readably on failure.
std::string Utf8(LPCWSTR text) { return platform::Narrow(text); }

// Base style of nearly every control row below; the IDC_PICTURE row lacks WS_VISIBLE, so its
// expectation spells out WS_CHILD alone instead of using this constant.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// Adds nothing to ModuleTest; every test here reaches the module under test through the inherited
// module_ handle.
class UiResourceTest : public gditest::ModuleTest {};

TEST_F(UiResourceTest, DialogHeaderKeepsStyleCaptionFontAndHelpId)
{
    const DialogTemplate* d = platform::ui::FindDialogTemplate(module_, IDD_EVERY_KIND);
    ASSERT_NE(d, nullptr);
    // The header id is compared with a literal rather than with the constant used for the lookup.
    EXPECT_EQ(d->id, 100u);
    // DS_SETFONT shows up here because this dialog declares a font; the IDD_EMPTY test checks that
    // it is absent when no font is given.
    EXPECT_EQ(d->style, DS_SETFONT | DS_CONTROL | WS_CHILD | WS_CAPTION);
    EXPECT_EQ(d->exStyle, WS_EX_CONTROLPARENT);
    EXPECT_EQ(d->helpId, 77u);
    // Packing the four coordinates into vectors makes a single failure message show the whole
    // rectangle at once.
    EXPECT_EQ((std::vector<int>{d->x, d->y, d->cx, d->cy}), (std::vector<int>{0, 0, 220, 160}));
    EXPECT_EQ(Utf8(d->caption), "Every kind \xC3\xA9");
    EXPECT_EQ(Utf8(d->fontFace), "Shell Dlg");
    EXPECT_EQ(d->pointSize, 8);
    EXPECT_EQ(d->weight, 400);
    EXPECT_EQ(d->italic, 0);
    // Must equal the 23 rows of the control table that EveryControlStatementReadsBackInOrder
    // checks one by one.
    EXPECT_EQ(d->itemCount, 23u);
}

// IDD_EMPTY declares no caption, font or controls, so the header must fall back to defaults: an
// empty caption and an item count of zero.
TEST_F(UiResourceTest, DialogWithoutOptionsTakesTheDefaultStyle)
{
    const DialogTemplate* d = platform::ui::FindDialogTemplate(module_, IDD_EMPTY);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->style, WS_POPUP | WS_BORDER | WS_SYSMENU) << "no FONT, so no DS_SETFONT";
    EXPECT_EQ((std::vector<int>{d->x, d->y, d->cx, d->cy}), (std::vector<int>{10, 20, 30, 40}));
    EXPECT_EQ(Utf8(d->caption), "");
    EXPECT_EQ(d->itemCount, 0u);
}

// Each control statement gives its class and default style; the script's style adds to it
// and NOT takes away.
TEST_F(UiResourceTest, EveryControlStatementReadsBackInOrder)
{
    // One row per control in resource order; imageId is non-zero only in the three rows whose text
    // begins with '#', and every other field is compared exactly.
    struct Expected {
        const char* className;
        const char* text;
        UINT imageId;
        UINT id;
        DWORD style;
        DWORD exStyle;
        DWORD helpId;
        SHORT x, y, cx, cy;
    };
    // The loop below indexes items by position, so inserting or reordering a control in the
    // resource shifts every later row of this table.
    const Expected expected[] = {
        {"STATIC", "&Name:", 0, 0xFFFFFFFF, kChild | SS_LEFT | WS_GROUP, 0, 0, 7, 7, 40, 8},
        {"STATIC", "Right", 0, IDC_RIGHT, kChild | SS_RIGHT | WS_GROUP | SS_NOPREFIX, 0, 0, 50, 7, 40, 8},
        {"STATIC", "Centre", 0, IDC_CENTER, kChild | SS_CENTER, 0, 0, 95, 7, 40, 8},
        {"BUTTON", "OK", 0, IDC_OK, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 0, 163, 139, 50, 14},
        {"BUTTON", "Cancel", 0, IDC_CANCEL, kChild | BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, 0, 0, 107, 139, 50, 14},
        {"BUTTON", "Check", 0, IDC_CHECK, kChild | BS_CHECKBOX | WS_TABSTOP, 0, 0, 7, 20, 60, 10},
        {"BUTTON", "Auto check", 0, IDC_AUTOCHECK, kChild | BS_AUTOCHECKBOX, 0, 0, 7, 32, 60, 10},
        {"BUTTON", "Three states", 0, IDC_TRISTATE, kChild | BS_AUTO3STATE | WS_TABSTOP, 0, 0, 7, 44, 60, 10},
        {"BUTTON", "Group", 0, IDC_GROUP, kChild | BS_GROUPBOX, 0, 0, 70, 20, 80, 40},
        {"BUTTON", "One", 0, IDC_RADIO1, kChild | BS_RADIOBUTTON | WS_TABSTOP | WS_GROUP, 0, 0, 75, 30, 50, 10},
        {"BUTTON", "Two", 0, IDC_RADIO2, kChild | BS_AUTORADIOBUTTON | WS_TABSTOP, 0, 0, 75, 42, 50, 10},
        {"EDIT", "", 0, IDC_EDIT, kChild | ES_LEFT | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_PASSWORD,
         WS_EX_CLIENTEDGE, 555, 7, 60, 60, 12},
        {"COMBOBOX", "", 0, IDC_COMBO,
         kChild | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL, 0, 0, 7, 76, 80, 60},
        {"LISTBOX", "", 0, IDC_LIST, kChild | LBS_NOTIFY | WS_BORDER | LBS_USETABSTOPS | WS_VSCROLL, 0, 0, 95, 76, 60, 40},
        {"STATIC", "#401", IDI_ALPHA_PNG, IDC_ICON, kChild | SS_ICON, 0, 0, 160, 20, 0, 0},
        {"msctls_updown32", "", 0, IDC_SPIN, kChild | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY, 0, 0, 67, 60, 10, 12},
        {"STATIC", "#300", IDB_PAL8, IDC_PICTURE, WS_CHILD | SS_BITMAP, 0, 0, 160, 50, 20, 20},
        {"msctls_trackbar32", "", 0, IDC_SLIDER, kChild | TBS_AUTOTICKS | WS_TABSTOP, 0, 42, 7, 120, 100, 15},
        {"SysDateTimePick32", "", 0, IDC_TIME, kChild | DTS_TIMEFORMAT | WS_TABSTOP, 0, 0, 110, 120, 50, 14},
        {"SysTabControl32", "Tabs", 0, IDC_TABS, kChild, 0, 0, 165, 80, 50, 30},
        {"BUTTON", "#303", IDB_RGB24, IDC_RADIO3, kChild | BS_AUTORADIOBUTTON, 0, 0, 75, 54, 50, 10},
        // A combo type of the script's own replaces the default simple box; none keeps it.
        {"COMBOBOX", "", 0, IDC_DROPDOWN, kChild | WS_TABSTOP | CBS_DROPDOWN | CBS_AUTOHSCROLL, 0, 0, 7, 90, 80, 60},
        {"COMBOBOX", "", 0, IDC_SIMPLE, kChild | WS_TABSTOP | CBS_SIMPLE, 0, 0, 95, 90, 60, 40},
    };
    const DialogTemplate* d = platform::ui::FindDialogTemplate(module_, IDD_EVERY_KIND);
    ASSERT_NE(d, nullptr);
    // ASSERT rather than EXPECT: with a different count the indexed loop would read past items or
    // compare rows against the wrong controls.
    ASSERT_EQ(d->itemCount, std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const Expected& e = expected[i];
        const platform::ui::DialogItemTemplate& item = d->items[i];
        // The trace tags each failure with the index and text, needed because many rows share a
        // class name and several have empty text.
        SCOPED_TRACE("control " + std::to_string(i) + " " + e.text);
        EXPECT_EQ(Utf8(item.className), e.className);
        EXPECT_EQ(Utf8(item.text), e.text);
        EXPECT_EQ(item.imageId, e.imageId);
        EXPECT_EQ(item.id, e.id);
        // Both styles are printed in hex on failure so the differing flag bits can be read off
        // directly.
        EXPECT_EQ(item.style, e.style) << std::hex << item.style << " " << e.style;
        EXPECT_EQ(item.exStyle, e.exStyle);
        EXPECT_EQ(item.helpId, e.helpId);
        EXPECT_EQ((std::vector<int>{item.x, item.y, item.cx, item.cy}), (std::vector<int>{e.x, e.y, e.cx, e.cy}));
    }
}

// The flat form: a popup's children follow it and the last entry of each level carries MF_END.
TEST_F(UiResourceTest, MenuIsFlatWithEndMarks)
{
    const platform::ui::MenuTemplate* menu = platform::ui::FindMenuTemplate(module_, IDM_CONTEXT);
    ASSERT_NE(menu, nullptr);
    // Rows are {flags, id, text}; Context is the only entry of the top level and so carries
    // MF_END, Small and Large follow their Size popup with Large closing that level, and &Help
    // closes Context's own children.
    const MenuItemTemplate expected[] = {
        {MF_POPUP | MF_END, 0, u"Context"},
        {0, IDM_OPEN, u"&Open"},
        {MF_SEPARATOR, 0, u""},
        {MF_POPUP | MF_GRAYED, 0, u"Size"},
        {MF_CHECKED, IDM_SMALL, u"Small"},
        {MF_END, IDM_LARGE, u"Large"},
        {MF_DISABLED | MF_END, IDM_HELP, u"&Help\tF1"},
    };
    ASSERT_EQ(menu->itemCount, std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        EXPECT_EQ(menu->items[i].flags, expected[i].flags);
        EXPECT_EQ(menu->items[i].id, expected[i].id);
        // Both sides are narrowed so string contents are compared, not pointers, and a mismatch
        // prints readable text.
        EXPECT_EQ(Utf8(menu->items[i].text), Utf8(expected[i].text));
    }
}

// Copies width * height words starting at pixels, so the buffer must hold at least that many; a 5
// x 3 bitmap gives 15 values.
std::vector<DWORD> Pixels(const ImageResource* image)
{
    return std::vector<DWORD>(image->pixels, image->pixels + image->width * image->height);
}

// Alpha 0xFF in the top byte, then red, green and blue; kGreen has its green channel at 0x80, not
// 0xFF.
constexpr DWORD kMagenta = 0xFFFF00FF, kRed = 0xFFFF0000, kGreen = 0xFF008000, kBlue = 0xFF0000FF;
constexpr DWORD kBlack = 0xFF000000, kWhite = 0xFFFFFFFF;

// Each stored form (palette of 1, 4 or 8 bits, 24 bits top-down, padded rows) reads back top
// row first as opaque 0xAARRGGBB pixels.
TEST_F(UiResourceTest, BitmapsReadBackPixelForPixel)
{
    struct Case {
        UINT id;
        LONG width, height;
        std::vector<DWORD> pixels;
    };
    // Pixel lists run top row first: for IDB_MONO the first ten values are row 0 and the next ten
    // are row 1.
    const Case cases[] = {
        {IDB_PAL8, 5, 3,
         {kMagenta, kRed, kGreen, kBlue, kMagenta, kRed, kRed, kMagenta, kGreen, kGreen, kBlue, kMagenta, kMagenta,
          kMagenta, kBlue}},
        {IDB_PAL4, 3, 1, {kBlue, kRed, kGreen}},
        {IDB_MONO, 10, 2,
         {kWhite, kBlack, kWhite, kBlack, kWhite, kBlack, kWhite, kBlack, kWhite, kWhite, kBlack, kBlack, kBlack,
          kBlack, kBlack, kBlack, kBlack, kBlack, kBlack, kWhite}},
        {IDB_RGB24, 3, 2, {0xFF0A141E, 0xFF28323C, 0xFF46505A, kMagenta, 0xFF010203, 0xFFFAFBFC}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("bitmap " + std::to_string(c.id));
        const ImageResource* image = platform::ui::FindBitmapResource(module_, c.id);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width, c.width);
        EXPECT_EQ(image->height, c.height);
        EXPECT_EQ(Pixels(image), c.pixels);
    }
}

// The BMP icon's alpha differs per pixel (0xFF, 0x80, 0x00, 0xFF), so it must come through
// unchanged rather than forced opaque as the bitmaps are.
TEST_F(UiResourceTest, IconsKeepTheirAlpha)
{
    const ImageResource* bmp = platform::ui::FindIconResource(module_, IDI_ALPHA_BMP);
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(Pixels(bmp), (std::vector<DWORD>{0xFFFF0000, 0x8000FF00, 0x000000FF, 0xFF090807}));
    const ImageResource* png = platform::ui::FindIconResource(module_, IDI_ALPHA_PNG);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->width, 2);
    EXPECT_EQ(png->height, 1);
    // For the PNG icon only the first pixel's full value and the second pixel's alpha byte are
    // pinned; the second pixel's colour channels are not checked.
    EXPECT_EQ(Pixels(png)[0], 0xFFFF0000u);
    EXPECT_EQ(Pixels(png)[1] >> 24, 0u) << "transparent";
}

TEST_F(UiResourceTest, MissingResourcesSetTheLastError)
{
    // Clearing the error first proves the failed lookup set it, rather than some earlier call.
    SetLastError(0);
    EXPECT_EQ(platform::ui::FindDialogTemplate(module_, 999), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    SetLastError(0);
    EXPECT_EQ(platform::ui::FindMenuTemplate(module_, IDD_EVERY_KIND), nullptr) << "ids are per kind";
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    // These two cross kinds, a bitmap lookup with an icon id and an icon lookup with a bitmap id;
    // only the null result is checked here, not the error code.
    EXPECT_EQ(platform::ui::FindBitmapResource(module_, IDI_ALPHA_BMP), nullptr);
    EXPECT_EQ(platform::ui::FindIconResource(module_, IDB_PAL8), nullptr);
    EXPECT_EQ(platform::ui::FindDialogTemplate(nullptr, IDD_EVERY_KIND), nullptr) << "the test program has none";
}

// A plain TEST, not the fixture, because it loads and frees its own copy of the module by path.
TEST(UiResourceUnload, ResourcesGoWithTheModule)
{
    HMODULE module = LoadLibraryW(platform::Widen(GDIMODULE_PATH).c_str());
    ASSERT_NE(module, nullptr);
    ASSERT_NE(platform::ui::FindBitmapResource(module, IDB_PAL8), nullptr);
    FreeLibrary(module);
    // After FreeLibrary the handle is stale, and the lookup must return null instead of an image.
    EXPECT_EQ(platform::ui::FindBitmapResource(module, IDB_PAL8), nullptr);
}

}  // namespace
