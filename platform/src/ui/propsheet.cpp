// Property sheets: a modal dialog made in code with a tab control, pages created from their
// templates when first shown, and the OK / Cancel / Apply / Help protocol of PSN_ notifications.
#include "platform/ui/propsheet.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/ui/controls.h"
#include "ui/dialogcore.h"
#include "ui/dialogunits.h"
#include "ui/message.h"
#include "ui/windowrecord.h"

struct PropSheetPageRecord {
    PROPSHEETPAGEW page;
    std::u16string title;
    HWND window = nullptr;
    bool changed = false;
};

namespace platform::ui {
namespace {

constexpr LONG kMargin = 7;  // dialog units around the tabs and between the buttons
constexpr LONG kButtonWidth = 50;
constexpr LONG kButtonHeight = 14;
constexpr LONG kTabHeader = 14;  // dialog units the row of tabs takes above a page

struct SheetState {
    std::vector<HPROPSHEETPAGE> pages;
    std::vector<HPROPSHEETPAGE> owned;  // made from PSH_PROPSHEETPAGE entries, freed with the sheet
    int current = -1;
    bool saved = false;
    RECT pageArea{};
    DWORD flags = 0;
};

// The sheet's state, kept in the sheet dialog's user slot.
SheetState* StateOfSheet(HWND sheet) { return reinterpret_cast<SheetState*>(GetWindowLongPtrW(sheet, DWLP_USER)); }

const DialogTemplate* TemplateOf(const PROPSHEETPAGEW& page)
{
    if (!page.pszTemplate || !IS_INTRESOURCE(page.pszTemplate)) return nullptr;
    return FindDialogTemplate(page.hInstance, static_cast<UINT>(reinterpret_cast<UINT_PTR>(page.pszTemplate)));
}

// Sends a PSN_ notification to a page and answers what the page put in DWLP_MSGRESULT.
LRESULT NotifyPage(HWND sheet, HPROPSHEETPAGE page, UINT code, LPARAM lParam)
{
    if (!page || !IsWindow(page->window)) return 0;
    PSHNOTIFY notify{{sheet, 0, code}, lParam};
    SendMessageW(page->window, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
    return IsWindow(page->window) ? GetWindowLongPtrW(page->window, DWLP_MSGRESULT) : 0;
}

// Creates a page's dialog as a child of the sheet from its template; false when the template
// is missing or the page's callback refuses.
bool CreatePage(HWND sheet, SheetState& state, HPROPSHEETPAGE page)
{
    const DialogTemplate* found = TemplateOf(page->page);
    if (!found) return false;
    if ((page->page.dwFlags & PSP_USECALLBACK) && page->page.pfnCallback && !page->page.pfnCallback(nullptr, PSPCB_CREATE, &page->page))
        return false;
    DialogTemplate child = *found;
    child.style = (child.style & ~(WS_POPUP | WS_CAPTION | WS_VISIBLE)) | WS_CHILD | DS_CONTROL;
    page->window = CreateDialogFromTemplate(page->page.hInstance, child, sheet, page->page.pfnDlgProc, reinterpret_cast<LPARAM>(&page->page));
    if (!page->window) return false;
    RECT rect;
    GetWindowRect(page->window, &rect);
    MoveWindow(page->window, state.pageArea.left, state.pageArea.top, rect.right - rect.left, rect.bottom - rect.top, FALSE);
    return true;
}

// The Help button follows the current page's PSP_HASHELP.
void UpdateHelpButton(HWND sheet, const SheetState& state)
{
    HWND help = GetDlgItem(sheet, IDHELP);
    if (!help || state.current < 0) return;
    EnableWindow(help, (state.pages[static_cast<size_t>(state.current)]->page.dwFlags & PSP_HASHELP) ? TRUE : FALSE);
}

// Shows a page, creating it the first time, and tells it it is active.
bool Activate(HWND sheet, SheetState& state, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= state.pages.size()) return false;
    HPROPSHEETPAGE page = state.pages[static_cast<size_t>(index)];
    if (!page->window && !CreatePage(sheet, state, page)) return false;
    if (state.current >= 0 && state.current != index) ShowWindow(state.pages[static_cast<size_t>(state.current)]->window, SW_HIDE);
    state.current = index;
    SendDlgItemMessageW(sheet, ID_SHEET_TABS, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    ShowWindow(page->window, SW_SHOW);
    UpdateHelpButton(sheet, state);
    NotifyPage(sheet, page, PSN_SETACTIVE, 0);
    return true;
}

// The page shown; null before the first is.
HPROPSHEETPAGE Current(const SheetState& state)
{
    return state.current >= 0 ? state.pages[static_cast<size_t>(state.current)] : nullptr;
}

// The current page may keep the focus: PSN_KILLACTIVE answered TRUE holds the person there.
bool LeaveCurrent(HWND sheet, SheetState& state) { return NotifyPage(sheet, Current(state), PSN_KILLACTIVE, 0) == 0; }

// Apply is enabled while any page has changes not applied.
void SetApplyEnabled(HWND sheet, const SheetState& state)
{
    const bool any = std::any_of(state.pages.begin(), state.pages.end(), [](HPROPSHEETPAGE p) { return p->changed; });
    if (HWND apply = GetDlgItem(sheet, ID_APPLY_NOW)) EnableWindow(apply, any ? TRUE : FALSE);
}

// Apply and OK: every page made so far applies in turn; one that answers PSNRET_INVALID
// becomes the current page and the sheet stays open.
bool Apply(HWND sheet, SheetState& state, bool ok)
{
    if (!LeaveCurrent(sheet, state)) return false;
    for (size_t i = 0; i < state.pages.size(); ++i) {
        const LRESULT answer = NotifyPage(sheet, state.pages[i], PSN_APPLY, ok ? TRUE : FALSE);
        if (answer == PSNRET_INVALID) {
            Activate(sheet, state, static_cast<int>(i));
            return false;
        }
        if (answer == PSNRET_INVALID_NOCHANGEPAGE) return false;
    }
    for (HPROPSHEETPAGE page : state.pages) page->changed = false;
    state.saved = true;
    SetApplyEnabled(sheet, state);
    return true;
}

// Cancel: the current page may refuse; otherwise every page hears PSN_RESET and the sheet ends.
void Cancel(HWND sheet, SheetState& state)
{
    if (NotifyPage(sheet, Current(state), PSN_QUERYCANCEL, 0)) return;
    for (HPROPSHEETPAGE page : state.pages) NotifyPage(sheet, page, PSN_RESET, FALSE);
    EndDialog(sheet, 0);
}

// The sheet's own buttons: OK applies and ends, Apply Now applies, Cancel, Help asks the page.
void Press(HWND sheet, SheetState& state, int id)
{
    if (id == IDOK && Apply(sheet, state, true)) EndDialog(sheet, 1);
    if (id == ID_APPLY_NOW) Apply(sheet, state, false);
    if (id == IDCANCEL) Cancel(sheet, state);
    if (id == IDHELP) NotifyPage(sheet, Current(state), PSN_HELP, 0);
}

// Tab changes: the current page may refuse to be left; the chosen page is shown.
LRESULT TabNotification(HWND sheet, SheetState& state, const NMHDR& header)
{
    if (header.code == TCN_SELCHANGING) return LeaveCurrent(sheet, state) ? FALSE : TRUE;
    if (header.code == TCN_SELCHANGE) Activate(sheet, state, static_cast<int>(SendMessageW(header.hwndFrom, TCM_GETCURSEL, 0, 0)));
    return 0;
}

// Marks the page's changes (PSM_CHANGED or PSM_UNCHANGED) and updates Apply.
void SetChanged(HWND sheet, SheetState& state, HWND pageWindow, bool changed)
{
    for (HPROPSHEETPAGE page : state.pages)
        if (page->window == pageWindow) page->changed = changed;
    SetApplyEnabled(sheet, state);
}

// Asks each page in turn; the first non-zero answer ends the question.
LRESULT QuerySiblings(SheetState& state, WPARAM wParam, LPARAM lParam)
{
    for (HPROPSHEETPAGE page : state.pages)
        if (IsWindow(page->window))
            if (const LRESULT answer = SendMessageW(page->window, PSM_QUERYSIBLINGS, wParam, lParam)) return answer;
    return 0;
}

// The sheet dialog's procedure: its buttons, tab notifications and the PSM_ messages pages send.
INT_PTR SheetProc(HWND sheet, UINT message, WPARAM wParam, LPARAM lParam)
{
    SheetState* state = StateOfSheet(sheet);
    if (!state) return FALSE;
    LRESULT answer = 0;
    switch (message) {
    case WM_COMMAND: Press(sheet, *state, LOWORD(static_cast<DWORD>(wParam))); return TRUE;
    case WM_NOTIFY:
        if (reinterpret_cast<const NMHDR*>(lParam)->idFrom != ID_SHEET_TABS) return FALSE;
        answer = TabNotification(sheet, *state, *reinterpret_cast<const NMHDR*>(lParam));
        break;
    case PSM_CHANGED: SetChanged(sheet, *state, reinterpret_cast<HWND>(wParam), true); break;
    case PSM_UNCHANGED: SetChanged(sheet, *state, reinterpret_cast<HWND>(wParam), false); break;
    case PSM_QUERYSIBLINGS: answer = QuerySiblings(*state, wParam, lParam); break;
    case PSM_GETCURRENTPAGEHWND: answer = reinterpret_cast<LRESULT>(Current(*state) ? Current(*state)->window : nullptr); break;
    case PSM_GETTABCONTROL: answer = reinterpret_cast<LRESULT>(GetDlgItem(sheet, ID_SHEET_TABS)); break;
    case PSM_SETCURSEL: {
        int index = static_cast<int>(wParam);
        if (lParam) {
            auto it = std::find(state->pages.begin(), state->pages.end(), reinterpret_cast<HPROPSHEETPAGE>(lParam));
            index = it == state->pages.end() ? -1 : static_cast<int>(it - state->pages.begin());
        }
        answer = (index >= 0 && LeaveCurrent(sheet, *state) && Activate(sheet, *state, index)) ? TRUE : FALSE;
        break;
    }
    case PSM_PRESSBUTTON: {
        const int ids[] = {0, 0, 0, IDOK, ID_APPLY_NOW, IDCANCEL, IDHELP};
        if (wParam < 7 && ids[wParam]) PostMessageW(sheet, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(ids[wParam]), BN_CLICKED), 0);
        break;
    }
    default: return FALSE;
    }
    SetWindowLongPtrW(sheet, DWLP_MSGRESULT, answer);
    return TRUE;
}

// A child control of the sheet at a rectangle in pixels.
HWND AddControl(HWND sheet, const char16_t* className, const char16_t* text, int id, DWORD style, RECT rect)
{
    return CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, rect.left, rect.top, rect.right - rect.left,
                           rect.bottom - rect.top, sheet, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
}

// The largest page in pixels, each measured in its own font.
SIZE LargestPage(const SheetState& state)
{
    SIZE largest{0, 0};
    for (HPROPSHEETPAGE page : state.pages) {
        const DialogTemplate* found = TemplateOf(page->page);
        if (!found) continue;
        const SIZE base = DialogBaseUnitsFor(*found);
        largest.cx = std::max<LONG>(largest.cx, found->cx * base.cx / 4);
        largest.cy = std::max<LONG>(largest.cy, found->cy * base.cy / 8);
    }
    return largest;
}

// Places the tabs, the pages and the buttons for the largest page, in dialog units of the sheet's font.
void Layout(HWND sheet, SheetState& state)
{
    const LONG units = GetDialogBaseUnits();
    const LONG ux = LOWORD(static_cast<DWORD>(units)), uy = HIWORD(static_cast<DWORD>(units));
    const LONG margin = kMargin * ux / 4, header = kTabHeader * uy / 8;
    const LONG buttonWidth = kButtonWidth * ux / 4, buttonHeight = kButtonHeight * uy / 8;
    const SIZE page = LargestPage(state);
    const LONG width = std::max(page.cx + 2 * margin + 8, 4 * buttonWidth + 5 * margin);
    const LONG tabsBottom = margin + header + page.cy + 8;
    const LONG height = tabsBottom + 2 * margin + buttonHeight;
    MoveWindow(sheet, 0, 0, width, height, FALSE);
    HWND tabs = AddControl(sheet, WC_TABCONTROLW, u"", ID_SHEET_TABS, WS_TABSTOP, RECT{margin, margin, width - margin, tabsBottom});
    for (HPROPSHEETPAGE p : state.pages) {
        TCITEMW item{TCIF_TEXT, 0, 0, const_cast<LPWSTR>(p->title.c_str()), 0, 0, 0};
        SendMessageW(tabs, TCM_INSERTITEMW, 0x7FFF, reinterpret_cast<LPARAM>(&item));
    }
    state.pageArea = RECT{margin + 4, margin + header, width - margin - 4, tabsBottom - 4};
    struct Button {
        int id;
        const char16_t* text;
        DWORD style;
        bool shown;
    };
    const Button buttons[] = {{IDOK, u"OK", BS_DEFPUSHBUTTON, true},
                              {IDCANCEL, u"Cancel", BS_PUSHBUTTON, true},
                              {ID_APPLY_NOW, u"&Apply", BS_PUSHBUTTON | WS_DISABLED, !(state.flags & PSH_NOAPPLYNOW)},
                              {IDHELP, u"Help", BS_PUSHBUTTON, (state.flags & PSH_HASHELP) != 0}};
    LONG x = width - margin;
    for (auto it = std::rbegin(buttons); it != std::rend(buttons); ++it) {
        if (!it->shown) continue;
        x -= buttonWidth;
        AddControl(sheet, WC_BUTTON, it->text, it->id, WS_TABSTOP | it->style, RECT{x, height - margin - buttonHeight, x + buttonWidth, height - margin});
        x -= margin;
    }
}

// A page handle of a PROPSHEETPAGE; null when it has no template or procedure.
HPROPSHEETPAGE MakePage(const PROPSHEETPAGEW& page)
{
    const DialogTemplate* found = TemplateOf(page);
    if (!found || !page.pfnDlgProc) return nullptr;
    auto record = new PropSheetPageRecord{page, {}, nullptr, false};
    record->title = (page.dwFlags & PSP_USETITLE) && page.pszTitle && !IS_INTRESOURCE(page.pszTitle) ? page.pszTitle
                    : found->caption ? found->caption : u"";
    if ((page.dwFlags & PSP_USECALLBACK) && page.pfnCallback) page.pfnCallback(nullptr, PSPCB_ADDREF, &record->page);
    return record;
}

// The sheet's caption, with " Properties" after it when PSH_PROPTITLE asks.
std::u16string Caption(const PROPSHEETHEADERW& header)
{
    std::u16string caption = header.pszCaption && !IS_INTRESOURCE(header.pszCaption) ? header.pszCaption : u"";
    return (header.dwFlags & PSH_PROPTITLE) ? caption + u" Properties" : caption;
}

// The header's pages, made from PROPSHEETPAGE records or given as handles; false when any is
// missing or none is given.
bool CollectPages(const PROPSHEETHEADERW& header, SheetState& state)
{
    for (UINT i = 0; i < header.nPages; ++i) {
        HPROPSHEETPAGE page = (header.dwFlags & PSH_PROPSHEETPAGE) ? MakePage(header.ppsp[i]) : header.phpage[i];
        if (!page) return false;
        if (header.dwFlags & PSH_PROPSHEETPAGE) state.owned.push_back(page);
        state.pages.push_back(page);
    }
    return !state.pages.empty();
}

}  // namespace

}  // namespace platform::ui

using namespace platform::ui;

HPROPSHEETPAGE CreatePropertySheetPageW(const PROPSHEETPAGEW* page)
{
    if (!page) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return MakePage(*page);
}

BOOL DestroyPropertySheetPage(HPROPSHEETPAGE page)
{
    if (!page) return FALSE;
    if (IsWindow(page->window)) DestroyWindow(page->window);
    if ((page->page.dwFlags & PSP_USECALLBACK) && page->page.pfnCallback) page->page.pfnCallback(nullptr, PSPCB_RELEASE, &page->page);
    delete page;
    return TRUE;
}

INT_PTR PropertySheetW(const PROPSHEETHEADERW* header)
{
    if (!header || (header->dwFlags & PSH_MODELESS) || (!header->ppsp && header->nPages)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    ClaimUiThread();
    SheetState state;
    state.flags = header->dwFlags;
    const bool collected = CollectPages(*header, state);
    HWND owner = TopLevelOf(header->hwndParent);
    HWND focusBefore = GetFocus();
    HWND sheet = collected ? CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, WC_DIALOG, Caption(*header).c_str(),
                                             WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 0, 0, owner, nullptr, nullptr, nullptr)
                           : nullptr;
    INT_PTR result = -1;
    if (sheet) {
        WindowRecord* record = Live(sheet);
        const LONG units = GetDialogBaseUnits();
        record->dialog->baseUnits = SIZE{LOWORD(static_cast<DWORD>(units)), HIWORD(static_cast<DWORD>(units))};
        record->dialog->dlgProc = reinterpret_cast<LONG_PTR>(&SheetProc);
        record->dialog->user = reinterpret_cast<LONG_PTR>(&state);
        Layout(sheet, state);
        const int start = header->nStartPage < state.pages.size() ? static_cast<int>(header->nStartPage) : 0;
        if (Activate(sheet, state, start)) {
            SetFocus(GetNextDlgTabItem(sheet, nullptr, FALSE));
            RunModal(sheet, owner, focusBefore);
            result = state.saved ? 1 : 0;
        } else {
            DestroyWindow(sheet);
        }
    }
    for (HPROPSHEETPAGE page : state.owned) DestroyPropertySheetPage(page);
    return result;
}
