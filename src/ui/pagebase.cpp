#include "ui/pagebase.h"

#include <algorithm>

#include "common/debug.h"
#include "platform/ui/help.h"
#include "platform/ui/menu.h"
#include "platform/ui/propsheet.h"
#include "platform/wstring.h"
#include "ui/featureengine.h"

namespace {

// Controls that are pictures or decoration: no "What's This?" menu over them.
constexpr WORD kNoContextMenu[] = {10004, 10007, 12436, 12437, 12438, 12439, 12440, 12441, 12442, 10931,
                                   10005, 10932, 11220, 11221, 11222, 11316, 11509, 11510, 12804, 12805};

constexpr LPCSTR kOutputMode = "KTOutputMode";

bool IsStaticPicture(HWND hControl)
{
    WCHAR szClass[16] = {};
    GetClassNameW(hControl, szClass, 16);
    if (lstrcmpiW(szClass, WC_STATIC) != 0) return false;
    const DWORD dwType = static_cast<DWORD>(GetWindowLongPtrW(hControl, GWL_STYLE)) & SS_TYPEMASK;
    return dwType == SS_BITMAP || dwType == SS_ICON;
}

}  // namespace

PageBase::PageBase(DocumentUIContext* pContext, DWORD dwHelpContext)
    : m_pContext(pContext), m_dwHelpContext(dwHelpContext)
{
}

PageBase::~PageBase() = default;

// A property-sheet page: the object arrives in the page record's lParam at WM_INITDIALOG.
INT_PTR PageBase::PageProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_INITDIALOG) {
        const auto* pSheetPage = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
        SetWindowLongPtrW(hWnd, GWLP_USERDATA, pSheetPage ? pSheetPage->lParam : 0);
    }
    return Dispatch(reinterpret_cast<PageBase*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA)), hWnd, uMsg, wParam, lParam);
}

// A modal dialog: the object is the creation parameter itself.
INT_PTR PageBase::DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_INITDIALOG) SetWindowLongPtrW(hWnd, GWLP_USERDATA, lParam);
    return Dispatch(reinterpret_cast<PageBase*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA)), hWnd, uMsg, wParam, lParam);
}

// Wraps the message into its record and hands it to the page; messages before
// WM_INITDIALOG (and after the object let go) are not the page's.
INT_PTR PageBase::Dispatch(PageBase* pPage, HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (!pPage) return FALSE;
    if (uMsg == WM_INITDIALOG) pPage->m_hWnd = hWnd;
    PageMessage msg{uMsg, wParam, lParam, pPage, hWnd, 0};
    const bool bHandled = pPage->Route(msg);
    if (uMsg == WM_NCDESTROY) SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0);
    if (uMsg == WM_INITDIALOG) return msg.lResult;
    return bHandled ? TRUE : FALSE;
}

// Which method a message goes to.
bool PageBase::Route(PageMessage& msg)
{
    switch (msg.uMsg) {
    case WM_INITDIALOG: return OnInitDialog(msg);
    case WM_NOTIFY: return RouteNotify(msg);
    case WM_PAGE_REFRESH: return OnRefresh(msg);
    case WM_PAGE_ACTIVATE_CONTROL: return OnActivateControl(msg);
    case WM_DESTROY: return OnDestroy(msg);
    case WM_DRAWITEM: return OnDrawItem(msg);
    case WM_HELP: return OnHelpRequest(msg);
    case WM_CONTEXTMENU: return OnContextMenu(msg);
    case WM_COMMAND:
    case WM_HSCROLL: return OnCommand(msg);
    case WM_TIMER: return OnTimer(msg);
    default: return false;
    }
}

// The property sheet's notifications go to their own methods.
bool PageBase::RouteNotify(PageMessage& msg)
{
    const auto* pHeader = reinterpret_cast<const NMHDR*>(msg.lParam);
    if (!pHeader) return false;
    switch (pHeader->code) {
    case PSN_SETACTIVE: return OnSetActive(msg);
    case PSN_KILLACTIVE: return OnKillActive(msg);
    case PSN_APPLY: return OnApply(msg);
    case PSN_RESET: return OnReset(msg);
    case PSN_HELP: return OnPageHelp(msg);
    case DTN_DATETIMECHANGE: return OnDateTimeChange(msg);
    default: return false;
    }
}

// Creates the bindings, keeps those that bind, and lets each show the engine.
bool PageBase::OnInitDialog(PageMessage& msg)
{
    CreateAndBind();
    msg.lResult = TRUE;
    return true;
}

void PageBase::CreateAndBind()
{
    std::vector<std::unique_ptr<ControlBinding>> created = CreateBindings();
    if (created.size() > PAGE_BINDINGS_MAX) {
        KTPS_LOG(DBG_WARN, "page has %zu bindings, %zu kept", created.size(), PAGE_BINDINGS_MAX);
        created.resize(PAGE_BINDINGS_MAX);
    }
    for (auto& pBinding : created) {
        if (!pBinding->Bind(this)) continue;
        m_bindings.push_back(std::move(pBinding));
    }
    for (auto& pBinding : m_bindings) pBinding->Init();
}

// Shows the engine's values again, then greys the page when settings may not change.
bool PageBase::OnSetActive(PageMessage& /*msg*/)
{
    RefreshBindings();
    if (!m_pContext->bPermission) GreyWithoutPermission();
    SetResult(0);
    return true;
}

void PageBase::GreyWithoutPermission()
{
    for (auto& pBinding : m_bindings)
        if (!AlwaysEnabled(*pBinding)) pBinding->Disable();
    HWND hDefaults = GetDlgItem(m_hWnd, IDC_PAGE_DEFAULTS);
    if (hDefaults && IsWindowEnabled(hDefaults)) EnableWindow(hDefaults, FALSE);
}

// Leaving the page: every binding validates; a refusal keeps the page.
bool PageBase::OnKillActive(PageMessage& /*msg*/)
{
    SetResult(ValidateBindings() ? FALSE : TRUE);
    return true;
}

// Validates, then the engine commits; the host learns of the success through the sheet.
bool PageBase::OnApply(PageMessage& msg)
{
    SetResult(PSNRET_INVALID);
    if (!ValidateBindings()) {
        // A refusal's message box and the text it puts back send messages of their own, whose
        // answers overwrite this one: the refusal is answered again.
        SetResult(PSNRET_INVALID);
        return true;
    }
    if (!Engine().Commit()) {
        msg.lResult = PSNRET_INVALID_NOCHANGEPAGE;
        SetResult(PSNRET_INVALID_NOCHANGEPAGE);
        return true;
    }
    if (m_pContext->pfnComPropSheet)
        m_pContext->pfnComPropSheet(m_pContext->hComPropSheet, CPSFUNC_SET_RESULT, m_pContext->hPaperOutputPage, CPSUI_OK);
    SetResult(PSNRET_NOERROR);
    return true;
}

bool PageBase::OnReset(PageMessage& /*msg*/) { return false; }

// The sheet's Help button opens the page's topic.
bool PageBase::OnPageHelp(PageMessage& /*msg*/) { return ShowHelp(m_dwHelpContext); }

// The posted refresh: every binding shows the engine again.
bool PageBase::OnRefresh(PageMessage& /*msg*/)
{
    m_bRefreshPosted = false;
    RefreshBindings();
    return true;
}

bool PageBase::OnDestroy(PageMessage& /*msg*/)
{
    m_bindings.clear();
    return false;
}

bool PageBase::OnTimer(PageMessage& /*msg*/) { return false; }

// OK, Cancel and Help of a dialog, "Defaults", or the control that sent it.
bool PageBase::OnCommand(PageMessage& msg)
{
    // A trackbar names itself in lParam and its code in the low word.
    const bool bScroll = msg.uMsg == WM_HSCROLL;
    const WORD wId = bScroll ? static_cast<WORD>(GetDlgCtrlID(reinterpret_cast<HWND>(msg.lParam))) : LOWORD(msg.wParam);
    const WORD wCode = bScroll ? LOWORD(msg.wParam) : HIWORD(msg.wParam);
    if (msg.uMsg == WM_COMMAND && IsDialog()) {
        if (wId == IDOK || wId == IDC_DIALOG_OK) return OnOk(msg);
        if (wId == IDCANCEL || wId == IDC_DIALOG_CANCEL) return OnCancel(msg);
        if (wId == IDC_PAGE_HELP) return OnHelpButton(msg);
    }
    if (msg.uMsg == WM_COMMAND && wId == IDC_PAGE_DEFAULTS && HIWORD(msg.wParam) == BN_CLICKED) {
        RestorePageDefaults(reinterpret_cast<HWND>(msg.lParam));
        return true;
    }
    if (msg.uMsg == WM_COMMAND && wId == IDM_WHATS_THIS) return false;
    ControlBinding* pBinding = FindBinding(wId);
    return pBinding && pBinding->OnCommand(wCode);
}

bool PageBase::OnOk(PageMessage& /*msg*/)
{
    if (!ValidateBindings()) return true;
    EndDialog(m_hWnd, IDOK);
    return true;
}

bool PageBase::OnCancel(PageMessage& /*msg*/)
{
    EndDialog(m_hWnd, IDCANCEL);
    return true;
}

bool PageBase::OnHelpButton(PageMessage& /*msg*/) { return ShowHelp(m_dwHelpContext); }

// Restores the defaults of the page's own settings, leaving a high-quality output mode that
// colour management depends on.
void PageBase::RestorePageDefaults(HWND hButton)
{
    std::vector<std::string> keywords;
    for (auto& pBinding : m_bindings) {
        const std::string name = pBinding->Name();
        if (name == kOutputMode) {
            std::string mode, icm;
            if (Engine().GetOption(kOutputMode, &mode) && mode == "HighQuality" && Engine().GetOption("#ICMMethod", &icm) &&
                icm != "None")
                continue;
        }
        keywords.push_back(name);
    }
    AdjustDefaults(&keywords);
    if (Engine().restoreDefaults(keywords)) RequestRefresh();
    SetFocus(hButton);
}

// An owner-drawn control's item goes to its binding.
bool PageBase::OnDrawItem(PageMessage& msg)
{
    const auto* pItem = reinterpret_cast<const DRAWITEMSTRUCT*>(msg.lParam);
    if (!pItem) return false;
    ControlBinding* pBinding = FindBinding(static_cast<WORD>(pItem->CtlID));
    return pBinding && pBinding->DrawItem(pItem);
}

// A date-time picker's new value goes to its binding.
bool PageBase::OnDateTimeChange(PageMessage& msg)
{
    const auto* pChange = reinterpret_cast<const NMDATETIMECHANGE*>(msg.lParam);
    ControlBinding* pBinding = FindBinding(static_cast<WORD>(pChange->nmhdr.idFrom));
    return pBinding && pBinding->OnDateTimeChange(pChange);
}

// A tied picture was clicked: its list moves on to the next usable option.
bool PageBase::OnActivateControl(PageMessage& msg)
{
    ControlBinding* pBinding = FindBinding(static_cast<WORD>(msg.wParam));
    if (!pBinding) return false;
    pBinding->OnActivate();
    return true;
}

// F1: the topic of the control the request names.
bool PageBase::OnHelpRequest(PageMessage& msg)
{
    const auto* pInfo = reinterpret_cast<const HELPINFO*>(msg.lParam);
    if (!pInfo || pInfo->iContextType != HELPINFO_WINDOW) return false;
    ShowHelp(HelpContextOf(static_cast<HWND>(pInfo->hItemHandle)));
    return true;
}

// Right click: "What's This?" over a control, except pictures and decoration.
bool PageBase::OnContextMenu(PageMessage& msg)
{
    HWND hControl = reinterpret_cast<HWND>(msg.wParam);
    if (hControl != m_hWnd) {
        const WORD wId = static_cast<WORD>(GetDlgCtrlID(hControl));
        if (IsStaticPicture(hControl)) return true;
        if (std::find(std::begin(kNoContextMenu), std::end(kNoContextMenu), wId) != std::end(kNoContextMenu)) return true;
    }
    HMENU hMenu = LoadMenuW(Resources(), MAKEINTRESOURCEW(POPUPMENU_HELP));
    if (!hMenu) return true;
    HMENU hPopup = GetSubMenu(hMenu, 0);
    RECT rc{};
    GetWindowRect(hControl, &rc);
    const UINT uCommand = static_cast<UINT>(
        TrackPopupMenu(hPopup ? hPopup : hMenu, TPM_RETURNCMD | TPM_RIGHTBUTTON, rc.left, rc.bottom, 0, m_hWnd, nullptr));
    DestroyMenu(hMenu);
    if (uCommand == IDM_WHATS_THIS) ShowHelp(HelpContextOf(hControl));
    return true;
}

// The binding's context for its control or label; the page's own for the rest and for a
// binding whose item has none.
DWORD PageBase::HelpContextOf(HWND hControl) const
{
    for (const auto& pBinding : m_bindings)
        if ((pBinding->OwnsWindow(hControl) || pBinding->OwnsLabel(hControl)) && pBinding->GetHelpContext())
            return pBinding->GetHelpContext();
    return m_dwHelpContext;
}

bool PageBase::ShowHelp(DWORD dwContext) const
{
    if (dwContext == 0) return false;
    return platform::ui::RunHelpCommand(m_pContext->szHelpFile, HH_HELP_CONTEXT, dwContext);
}

void PageBase::RequestRefresh()
{
    if (m_bRefreshPosted) return;
    m_bRefreshPosted = PostMessageW(m_hWnd, WM_PAGE_REFRESH, 0, 0) != FALSE;
}

ControlBinding* PageBase::FindBinding(WORD wControlId) const
{
    for (const auto& pBinding : m_bindings)
        if (pBinding->OwnsControl(wControlId)) return pBinding.get();
    return nullptr;
}

void PageBase::RefreshBindings()
{
    for (auto& pBinding : m_bindings) pBinding->Refresh();
}

bool PageBase::ValidateBindings()
{
    for (auto& pBinding : m_bindings)
        if (!pBinding->Validate()) return false;
    return true;
}

void PageBase::SetResult(LONG_PTR lResult) const { SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, lResult); }
