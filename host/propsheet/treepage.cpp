#include "treepage.h"

#include <algorithm>
#include <string>

#include "platform/ui/commctrl.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/help.h"
#include "platform/ui/menu.h"
#include "platform/ui/propsheet.h"
#include "platform/ui/window.h"
#include "platform/resource.h"
#include "treepageids.h"
#include "uiplugin.h"

namespace propsheet {

namespace {

constexpr const char16_t* kUnavailableMark = u" (unavailable)";
constexpr const char16_t* kConflictMark = u" (conflict)";
constexpr const char16_t* kIndent = u"    ";
constexpr int kEditorIds[] = {IDC_TREE_CHOICE, IDC_TREE_NUMBER, IDC_TREE_SPIN, IDC_TREE_TEXT, IDC_TREE_BUTTON,
                              IDC_TREE_CHECK};

// The text of an option record; empty when it has none.
std::u16string TextOf(LPCWSTR psz) { return psz ? std::u16string(psz) : u""; }

// A string of the host's own (the common UI's texts).
std::u16string HostText(UINT id)
{
    WCHAR sz[256] = {};
    LoadStringW(HostResources(), id, sz, 256);
    return sz;
}

// An item's name: its text, or, for a number below 0x10000 in its place, the common UI's
// string of that number.
std::u16string NameOf(LPCWSTR pName)
{
    const auto id = reinterpret_cast<ULONG_PTR>(pName);
    return id == 0 || id >= 0x10000 ? TextOf(pName) : HostText(static_cast<UINT>(id));
}

// The option record of a list item's selection, or null.
const OPTPARAM* SelectedOption(const OPTITEM& item)
{
    if (!item.pOptType || item.pOptType->Type != TVOT_LISTBOX) return nullptr;
    if (item.Sel < 0 || item.Sel >= item.pOptType->Count) return nullptr;
    return &item.pOptType->pOptParam[item.Sel];
}

// What a row shows of an item's value.
std::u16string ValueText(const OPTITEM& item)
{
    if (!item.pOptType) return u"";
    switch (item.pOptType->Type) {
    case TVOT_LISTBOX: {
        const OPTPARAM* pOption = SelectedOption(item);
        return pOption ? u": " + TextOf(pOption->pData) : u"";
    }
    case TVOT_UDARROW: {
        std::u16string text = u": ";
        for (char c : std::to_string(item.Sel)) text += static_cast<char16_t>(c);
        const std::u16string unit = item.pOptType->Count ? TextOf(item.pOptType->pOptParam[0].pData) : u"";
        return unit.empty() ? text : text + u" " + unit;
    }
    case TVOT_EDITBOX: return item.pOptType->Count ? u": " + TextOf(item.pOptType->pOptParam[0].pData) : u"";
    default: return u"";
    }
}

// Shows or hides one control of the page.
void Show(HWND hWnd, int id, bool bShow) { ShowWindow(GetDlgItem(hWnd, id), bShow ? SW_SHOW : SW_HIDE); }

}  // namespace

LPCWSTR TreePage::Title() const
{
    return m_cpsui.cDlgPage && m_cpsui.pDlgPage ? m_cpsui.pDlgPage[0].pTabName : m_cpsui.pCallerName;
}

// Tells the owner of the tree about one thing the person did; its answer.
LONG TreePage::Call(WORD wReason, OPTITEM* pItem, LONG lOldSel)
{
    if (!m_cpsui.pfnCallBack) return CPSUICB_ACTION_NONE;
    CPSUICBPARAM cb{};
    cb.cbSize = sizeof cb;
    cb.Reason = wReason;
    cb.hDlg = m_hWnd;
    cb.pOptItem = m_cpsui.pOptItem;
    cb.cOptItem = m_cpsui.cOptItem;
    cb.pCurItem = pItem;
    cb.OldSel = lOldSel;
    cb.UserData = m_cpsui.UserData;
    return m_cpsui.pfnCallBack(&cb);
}

// A change the person made: the owner is told, and the sheet's Apply becomes available.
void TreePage::Changed(WORD wReason, OPTITEM* pItem, LONG lOldSel)
{
    Call(wReason, pItem, lOldSel);
    SendMessageW(GetParent(m_hWnd), PSM_CHANGED, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

OPTITEM* TreePage::Current() const
{
    if (m_nCurrent < 0 || m_nCurrent >= m_cpsui.cOptItem) return nullptr;
    return &m_cpsui.pOptItem[m_nCurrent];
}

std::u16string TreePage::RowText(const OPTITEM& item) const
{
    std::u16string text;
    for (BYTE level = 1; level < item.Level; ++level) text += kIndent;
    text += NameOf(item.pName) + ValueText(item);
    if (item.pExtChkBox && (item.Flags & OPTIF_ECB_CHECKED)) text += u", " + TextOf(item.pExtChkBox->pTitle);
    const OPTPARAM* pOption = SelectedOption(item);
    if (pOption && (pOption->Flags & OPTPF_OVERLAY_WARNING_ICON)) text += kConflictMark;
    if (item.Flags & OPTIF_DISABLED) text += kUnavailableMark;
    return text;
}

// The rows and the editor of the chosen item.
void TreePage::FillList()
{
    FillRows();
    ShowEditor();
}

// One row per item that is not hidden, the chosen one selected.
void TreePage::FillRows()
{
    m_bFilling = true;
    HWND hList = GetDlgItem(m_hWnd, IDC_TREE_ITEMS);
    SendMessageW(hList, LB_RESETCONTENT, 0, 0);
    m_rows.clear();
    for (int i = 0; i < m_cpsui.cOptItem; ++i) {
        const OPTITEM& item = m_cpsui.pOptItem[i];
        if (item.Flags & OPTIF_HIDE) continue;
        const std::u16string text = RowText(item);
        SendMessageW(hList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        if (i == m_nCurrent) SendMessageW(hList, LB_SETCURSEL, m_rows.size(), 0);
        m_rows.push_back(i);
    }
    m_bFilling = false;
}

// The editor of the chosen item: its options, number, text, button or check box.
void TreePage::ShowEditor()
{
    m_bFilling = true;
    for (int id : kEditorIds) Show(m_hWnd, id, false);
    const OPTITEM* pItem = Current();
    SetDlgItemTextW(m_hWnd, IDC_TREE_ITEM_NAME, pItem ? NameOf(pItem->pName).c_str() : u"");
    const BYTE type = pItem && pItem->pOptType ? pItem->pOptType->Type : 0;
    const bool bEnabled = pItem && !(pItem->Flags & OPTIF_DISABLED) && (m_cpsui.Flags & CPSUIF_UPDATE_PERMISSION);
    m_choices.clear();
    if (type == TVOT_LISTBOX) {
        HWND hCombo = GetDlgItem(m_hWnd, IDC_TREE_CHOICE);
        SendMessageW(hCombo, CB_RESETCONTENT, 0, 0);
        for (int i = 0; i < pItem->pOptType->Count; ++i) {
            const OPTPARAM& option = pItem->pOptType->pOptParam[i];
            if (option.Flags & OPTPF_HIDE) continue;
            const std::u16string text = TextOf(option.pData) + ((option.Flags & OPTPF_OVERLAY_WARNING_ICON) ? kConflictMark : u"");
            SendMessageW(hCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
            if (i == pItem->Sel) SendMessageW(hCombo, CB_SETCURSEL, m_choices.size(), 0);
            m_choices.push_back(i);
        }
        Show(m_hWnd, IDC_TREE_CHOICE, true);
        EnableWindow(hCombo, bEnabled);
    } else if (type == TVOT_UDARROW) {
        // The range record holds the minimum in lParam and the maximum in IconID.
        const LONG lMin = pItem->pOptType->Count > 1 ? static_cast<LONG>(pItem->pOptType->pOptParam[1].lParam) : 0;
        const LONG lMax = pItem->pOptType->Count > 1 ? static_cast<LONG>(pItem->pOptType->pOptParam[1].IconID) : 0;
        SendDlgItemMessageW(m_hWnd, IDC_TREE_SPIN, UDM_SETRANGE32, static_cast<WPARAM>(lMin), lMax);
        SetDlgItemInt(m_hWnd, IDC_TREE_NUMBER, static_cast<UINT>(pItem->Sel), TRUE);
        Show(m_hWnd, IDC_TREE_NUMBER, true);
        Show(m_hWnd, IDC_TREE_SPIN, true);
        EnableWindow(GetDlgItem(m_hWnd, IDC_TREE_NUMBER), bEnabled);
        EnableWindow(GetDlgItem(m_hWnd, IDC_TREE_SPIN), bEnabled);
    } else if (type == TVOT_EDITBOX) {
        // The text record's lParam is the room of its text: what can be typed, 0 for none.
        const OPTPARAM* pText = pItem->pOptType->Count ? &pItem->pOptType->pOptParam[0] : nullptr;
        HWND hEdit = GetDlgItem(m_hWnd, IDC_TREE_TEXT);
        SetWindowTextW(hEdit, pText && pText->pData ? pText->pData : u"");
        SendMessageW(hEdit, EM_LIMITTEXT, pText ? static_cast<WPARAM>(pText->lParam) : 0, 0);
        Show(m_hWnd, IDC_TREE_TEXT, true);
        EnableWindow(hEdit, bEnabled && pText && pText->pData && pText->lParam > 0);
    } else if (type == TVOT_PUSHBUTTON) {
        SetDlgItemTextW(m_hWnd, IDC_TREE_BUTTON, NameOf(pItem->pName).c_str());
        Show(m_hWnd, IDC_TREE_BUTTON, true);
    }
    if (pItem && pItem->pExtChkBox && !(pItem->Flags & OPTIF_EXT_HIDE)) {
        SetDlgItemTextW(m_hWnd, IDC_TREE_CHECK, pItem->pExtChkBox->pTitle);
        CheckDlgButton(m_hWnd, IDC_TREE_CHECK, (pItem->Flags & OPTIF_ECB_CHECKED) ? BST_CHECKED : BST_UNCHECKED);
        Show(m_hWnd, IDC_TREE_CHECK, true);
        EnableWindow(GetDlgItem(m_hWnd, IDC_TREE_CHECK), bEnabled && !(pItem->Flags & OPTIF_EXT_DISABLED));
    }
    m_bFilling = false;
}

int TreePage::RowOf(const std::u16string& name) const
{
    for (size_t row = 0; row < m_rows.size(); ++row)
        if (NameOf(m_cpsui.pOptItem[m_rows[row]].pName) == name) return static_cast<int>(row);
    return -1;
}

int TreePage::ChoiceOf(const std::u16string& name) const
{
    const OPTITEM* pItem = Current();
    for (size_t entry = 0; pItem && entry < m_choices.size(); ++entry)
        if (TextOf(pItem->pOptType->pOptParam[m_choices[entry]].pData) == name) return static_cast<int>(entry);
    return -1;
}

void TreePage::OnItemChosen()
{
    const LRESULT row = SendDlgItemMessageW(m_hWnd, IDC_TREE_ITEMS, LB_GETCURSEL, 0, 0);
    m_nCurrent = row >= 0 && static_cast<size_t>(row) < m_rows.size() ? m_rows[static_cast<size_t>(row)] : -1;
    Call(CPSUICB_REASON_OPTITEM_SETFOCUS, Current(), 0);
    ShowEditor();
}

// An option chosen: the item takes it and the owner decides; the tree shows the outcome.
void TreePage::OnChoice()
{
    OPTITEM* pItem = Current();
    const LRESULT entry = SendDlgItemMessageW(m_hWnd, IDC_TREE_CHOICE, CB_GETCURSEL, 0, 0);
    if (!pItem || entry < 0 || static_cast<size_t>(entry) >= m_choices.size()) return;
    const LONG lOld = pItem->Sel;
    pItem->Sel = m_choices[static_cast<size_t>(entry)];
    if (pItem->Sel != lOld) Changed(CPSUICB_REASON_SEL_CHANGED, pItem, lOld);
    FillList();
}

// A number typed or spun: taken once it is a number within the item's range.
void TreePage::OnNumber()
{
    OPTITEM* pItem = Current();
    BOOL bValid = FALSE;
    const LONG lValue = static_cast<LONG>(GetDlgItemInt(m_hWnd, IDC_TREE_NUMBER, &bValid, TRUE));
    if (!pItem || !bValid || pItem->pOptType->Count < 2) return;
    const OPTPARAM& range = pItem->pOptType->pOptParam[1];
    if (lValue < static_cast<LONG>(range.lParam) || lValue > static_cast<LONG>(range.IconID) || lValue == pItem->Sel) return;
    const LONG lOld = pItem->Sel;
    pItem->Sel = lValue;
    Changed(CPSUICB_REASON_SEL_CHANGED, pItem, lOld);
    FillList();
}

// A text typed: it goes into the item's text and the owner decides. The editor is set again
// only when the owner put another text back, so the caret stays where the person types.
void TreePage::OnText()
{
    OPTITEM* pItem = Current();
    if (!pItem || !pItem->pOptType || !pItem->pOptType->Count) return;
    OPTPARAM& text = pItem->pOptType->pOptParam[0];
    if (!text.pData || text.lParam <= 0) return;
    std::u16string typed(static_cast<size_t>(text.lParam) + 1, u'\0');
    const int cch = GetDlgItemTextW(m_hWnd, IDC_TREE_TEXT, typed.data(), static_cast<int>(typed.size()));
    typed.resize(static_cast<size_t>(cch < 0 ? 0 : cch));
    if (typed == text.pData) return;
    std::copy(typed.begin(), typed.end(), text.pData);
    text.pData[typed.size()] = u'\0';
    Changed(CPSUICB_REASON_SEL_CHANGED, pItem, pItem->Sel);
    FillRows();
    if (typed != text.pData) ShowEditor();
}

// The extended check box clicked: the owner flips it when it agrees.
void TreePage::OnCheckBox()
{
    OPTITEM* pItem = Current();
    if (!pItem) return;
    Changed(CPSUICB_REASON_ECB_CHANGED, pItem, pItem->Sel);
    FillList();
}

void TreePage::OnPushButton()
{
    OPTITEM* pItem = Current();
    if (!pItem) return;
    Call(CPSUICB_REASON_PUSHBUTTON, pItem, pItem->Sel);
    FillList();
}

// The chosen item's help topic in the tree's help file: its own context, else that of the
// nearest item above it at a higher level; false when there is none.
bool TreePage::ShowItemHelp()
{
    if (!m_cpsui.pHelpFile || m_nCurrent < 0) return false;
    BYTE level = 0xFF;
    for (int i = m_nCurrent; i >= 0; --i) {
        const OPTITEM& item = m_cpsui.pOptItem[i];
        if (item.Level >= level) continue;
        if (item.HelpIndex) return platform::ui::RunHelpCommand(m_cpsui.pHelpFile, HH_HELP_CONTEXT, item.HelpIndex) != FALSE;
        level = item.Level;
    }
    return false;
}

// A right click on the item list: "What's This?" for the chosen item and, when the owner
// asked for it, "About".
bool TreePage::OnContextMenu(HWND hControl)
{
    if (hControl != GetDlgItem(m_hWnd, IDC_TREE_ITEMS)) return false;
    const std::u16string whatsThis = HostText(IDS_TREE_WHATS_THIS), about = HostText(IDS_TREE_ABOUT);
    HMENU hMenu = CreatePopupMenu();
    AppendMenuW(hMenu, MF_STRING, IDM_TREE_WHATS_THIS, whatsThis.c_str());
    if (m_cpsui.Flags & CPSUIF_ABOUT_CALLBACK) AppendMenuW(hMenu, MF_STRING, IDM_TREE_ABOUT, about.c_str());
    RECT rc{};
    GetWindowRect(hControl, &rc);
    const UINT uCommand = static_cast<UINT>(
        TrackPopupMenu(hMenu, TPM_RETURNCMD | TPM_RIGHTBUTTON, rc.left, rc.top, 0, m_hWnd, nullptr));
    DestroyMenu(hMenu);
    if (uCommand == IDM_TREE_WHATS_THIS) ShowItemHelp();
    if (uCommand == IDM_TREE_ABOUT) Call(CPSUICB_REASON_ABOUT, Current(), 0);
    return true;
}

bool TreePage::OnCommand(WORD wId, WORD wCode)
{
    if (m_bFilling) return false;
    if (wId == IDC_TREE_ITEMS && wCode == LBN_SELCHANGE) OnItemChosen();
    else if (wId == IDC_TREE_CHOICE && wCode == CBN_SELCHANGE) OnChoice();
    else if (wId == IDC_TREE_NUMBER && wCode == EN_CHANGE) OnNumber();
    else if (wId == IDC_TREE_TEXT && wCode == EN_CHANGE) OnText();
    else if (wId == IDC_TREE_CHECK && wCode == BN_CLICKED) OnCheckBox();
    else if (wId == IDC_TREE_BUTTON && wCode == BN_CLICKED) OnPushButton();
    else return false;
    return true;
}

// The sheet's notifications: set-active refreshes, apply asks the owner, who may refuse.
bool TreePage::OnNotify(const NMHDR& hdr)
{
    switch (hdr.code) {
    case PSN_SETACTIVE:
        Call(CPSUICB_REASON_SETACTIVE, Current(), 0);
        FillList();
        SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, 0);
        return true;
    case PSN_KILLACTIVE: Call(CPSUICB_REASON_KILLACTIVE, Current(), 0); return true;
    case PSN_APPLY: {
        const LONG lAction = Call(CPSUICB_REASON_APPLYNOW, Current(), 0);
        SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, lAction == CPSUICB_ACTION_NO_APPLY_EXIT ? PSNRET_INVALID : PSNRET_NOERROR);
        return true;
    }
    default: return false;
    }
}

INT_PTR TreePage::Proc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_INITDIALOG) {
        auto* pPage = reinterpret_cast<TreePage*>(reinterpret_cast<const PROPSHEETPAGEW*>(lParam)->lParam);
        SetWindowLongPtrW(hWnd, DWLP_USER, reinterpret_cast<LONG_PTR>(pPage));
        pPage->m_hWnd = hWnd;
        pPage->FillList();
        return TRUE;
    }
    auto* pPage = reinterpret_cast<TreePage*>(GetWindowLongPtrW(hWnd, DWLP_USER));
    if (!pPage) return FALSE;
    if (uMsg == WM_COMMAND) return pPage->OnCommand(LOWORD(wParam), HIWORD(wParam));
    if (uMsg == WM_NOTIFY) return pPage->OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
    if (uMsg == WM_CONTEXTMENU) return pPage->OnContextMenu(reinterpret_cast<HWND>(wParam));
    if (uMsg == WM_HELP) return pPage->ShowItemHelp();
    return FALSE;
}

}  // namespace propsheet
