// A property sheet of three pages from templates: page changes, Apply refused by one page and
// accepted once the page is right, OK and Cancel.
#include <gtest/gtest.h>

#include "platform/ui/propsheet.h"
#include "platform/ui/snapshot.h"
#include "uitest.h"

using namespace uitest;

namespace {

// PSN codes are negative, so an unknown code is printed as a signed number.
std::string CodeName(UINT code)
{
    switch (code) {
    case PSN_SETACTIVE: return "PSN_SETACTIVE";
    case PSN_KILLACTIVE: return "PSN_KILLACTIVE";
    case PSN_APPLY: return "PSN_APPLY";
    case PSN_RESET: return "PSN_RESET";
    case PSN_HELP: return "PSN_HELP";
    case PSN_QUERYCANCEL: return "PSN_QUERYCANCEL";
    default: return std::to_string(static_cast<int>(code));
    }
}

// Each page logs its notifications as "page <n> <code>". Page 1 holds a copy count that must be
// between 1 and 99, and reports edits to the sheet.
INT_PTR PageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        // For a property page, lParam of WM_INITDIALOG points to its PROPSHEETPAGEW. The page
        // number set by Page is kept in DWLP_USER for later messages.
        SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<const PROPSHEETPAGEW*>(lParam)->lParam);
        return TRUE;
    }
    const auto number = GetWindowLongPtrW(page, DWLP_USER);
    // An edit change on any page marks the sheet changed, which enables Apply Now.
    if (message == WM_COMMAND && HIWORD(static_cast<DWORD>(wParam)) == EN_CHANGE) {
        SendMessageW(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
        return TRUE;
    }
    if (message != WM_NOTIFY) return FALSE;
    const auto& notify = *reinterpret_cast<const PSHNOTIFY*>(lParam);
    Log().push_back("page " + std::to_string(number) + " " + CodeName(notify.hdr.code) +
                    (notify.hdr.code == PSN_APPLY ? (notify.lParam ? " ok" : " apply") : ""));
    if (notify.hdr.code == PSN_APPLY && number == 1) {
        BOOL valid = FALSE;
        const UINT copies = GetDlgItemInt(page, IDC_PAGE_EDIT, &valid, FALSE);
        // Typed "0" parses as valid but is below 1, so it is refused. "2" passes, and so does any
        // value from 1 to 99.
        const bool good = valid && copies >= 1 && copies <= 99;
        // The answer to a notification goes in DWLP_MSGRESULT. PSNRET_INVALID keeps the sheet open
        // and makes this page current.
        SetWindowLongPtrW(page, DWLP_MSGRESULT, good ? PSNRET_NOERROR : PSNRET_INVALID);
    }
    return TRUE;
}

PROPSHEETPAGEW Page(UINT templateId, LPARAM number)
{
    PROPSHEETPAGEW page{};
    page.dwSize = sizeof page;
    // Only page 3 asks for help, so with PSH_HASHELP on the header Help is enabled only while page
    // 3 is current.
    page.dwFlags = number == 3 ? PSP_HASHELP : PSP_DEFAULT;
    page.hInstance = Module();
    page.pszTemplate = MAKEINTRESOURCEW(templateId);
    page.pfnDlgProc = PageProc;
    page.lParam = number;
    return page;
}

// The Driver starts before PropertySheetW enters its modal loop and is destroyed after it returns,
// so pages stays alive for the whole run.
INT_PTR RunSheet(const std::function<void()>& person)
{
    const PROPSHEETPAGEW pages[] = {Page(IDD_PAGE_ONE, 1), Page(IDD_PAGE_TWO, 2), Page(IDD_PAGE_THREE, 3)};
    PROPSHEETHEADERW header{};
    header.dwSize = sizeof header;
    // PSH_PROPTITLE appends "Properties" to the caption, which is why the tests wait for "Printer
    // Properties".
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_PROPTITLE | PSH_HASHELP;
    header.pszCaption = u"Printer";
    header.nPages = 3;
    header.ppsp = pages;
    Driver driver(person);
    return PropertySheetW(&header);
}

HWND PageWindow(HWND sheet) { return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }

class PropSheetTest : public ::testing::Test {
protected:
    void SetUp() override { Log().clear(); }
};

TEST_F(PropSheetTest, ApplyRefusedByAPageShowsThatPageAndOkSucceedsOnceItIsRight)
{
    const INT_PTR result = RunSheet([] {
        HWND sheet = WaitForWindow(u"Printer Properties");
        ASSERT_NE(sheet, nullptr);
        HWND tabs = GetDlgItem(sheet, ID_SHEET_TABS);
        const platform::ui::Snapshot snapshot = platform::ui::TakeSnapshot();
        EXPECT_EQ(platform::ui::FindNode(snapshot, tabs)->items, (std::vector<std::u16string>{u"General", u"Paper", u"Colour"}));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sheet, ID_APPLY_NOW)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sheet, IDHELP)));  // page 1 has no help

        HWND copies = GetDlgItem(PageWindow(sheet), IDC_PAGE_EDIT);
        // Typing sends EN_CHANGE, which PageProc turns into PSM_CHANGED, so Apply Now becomes
        // enabled.
        ASSERT_EQ(Type(copies, u"0"), ActionResult::Done);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(sheet, ID_APPLY_NOW)));
        // Tab 2 is page 3, the one page with help.
        ASSERT_EQ(Choose(tabs, 2), ActionResult::Done);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(sheet, IDHELP)));
        ASSERT_EQ(Click(GetDlgItem(sheet, IDHELP)), ActionResult::Done);

        // Page 1 refuses; it becomes the current page and the sheet stays.
        Log().push_back("-- apply");
        // Page 3 is deactivated. Page 1 refuses Apply; page 2 was never shown, so it was never
        // created and gets no notification.
        ASSERT_EQ(Click(GetDlgItem(sheet, ID_APPLY_NOW)), ActionResult::Done);
        EXPECT_EQ(PageWindow(sheet), GetParent(copies));
        EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 0);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(sheet, ID_APPLY_NOW)));

        Log().push_back("-- ok");
        // Selecting all the text makes "2" replace the "0".
        SendMessageW(copies, EM_SETSEL, 0, -1);
        ASSERT_EQ(Type(copies, u"2"), ActionResult::Done);
        // OK now passes page 1's check, then page 3 applies too, and the sheet closes.
        ASSERT_EQ(Click(GetDlgItem(sheet, IDOK)), ActionResult::Done);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Log(), (Lines{"page 1 PSN_SETACTIVE", "page 1 PSN_KILLACTIVE", "page 3 PSN_SETACTIVE", "page 3 PSN_HELP", "-- apply",
                            "page 3 PSN_KILLACTIVE", "page 1 PSN_APPLY apply", "page 1 PSN_SETACTIVE", "-- ok",
                            "page 1 PSN_KILLACTIVE", "page 1 PSN_APPLY ok", "page 3 PSN_APPLY ok"}));
}

TEST_F(PropSheetTest, CancelAsksTheCurrentPageThenResetsEveryPageMade)
{
    const INT_PTR result = RunSheet([] {
        HWND sheet = WaitForWindow(u"Printer Properties");
        ASSERT_NE(sheet, nullptr);
        ASSERT_EQ(Choose(GetDlgItem(sheet, ID_SHEET_TABS), 1), ActionResult::Done);
        // A check box click is no edit change and PageProc does not log it, so it adds no line.
        ASSERT_EQ(Click(GetDlgItem(PageWindow(sheet), IDC_CHECK)), ActionResult::Done);
        // Escape asks only the current page, page 2. Then the pages made so far, 1 and 2, are
        // reset; page 3 was never made.
        ASSERT_EQ(Key(VK_ESCAPE), ActionResult::Done);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Log(), (Lines{"page 1 PSN_SETACTIVE", "page 1 PSN_KILLACTIVE", "page 2 PSN_SETACTIVE", "page 2 PSN_QUERYCANCEL",
                            "page 1 PSN_RESET", "page 2 PSN_RESET"}));
}

TEST_F(PropSheetTest, ASheetWithoutPagesOrWithAMissingTemplateFails)
{
    // 999 is a template id the module does not have.
    PROPSHEETPAGEW missing = Page(999, 1);
    PROPSHEETHEADERW header{};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_PROPSHEETPAGE;
    header.nPages = 1;
    header.ppsp = &missing;
    EXPECT_EQ(PropertySheetW(&header), -1);
    header.nPages = 0;
    EXPECT_EQ(PropertySheetW(&header), -1);
    // Neither failed call leaves a visible window behind.
    EXPECT_EQ(FindTopLevel(u""), nullptr);
}

}  // namespace
