#include "ui/optionlistbinding.h"

#include "platform/ui/gdi.h"
#include "platform/wstring.h"
#include "ui/featureengine.h"
#include "ui/pagebase.h"

HICON OptionListBinding::s_hConflictIcon = nullptr;
int OptionListBinding::s_nLiving = 0;

namespace {

constexpr int kTextLimit = 128;

// The listed position of the current option, or -1.
int PositionOf(const std::vector<OptionView>& listed, const std::string& current)
{
    for (size_t i = 0; i < listed.size(); ++i)
        if (listed[i].keyword == current) return static_cast<int>(i);
    return -1;
}

bool SameNames(const std::vector<OptionView>& a, const std::vector<OptionView>& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].keyword != b[i].keyword || a[i].displayName != b[i].displayName) return false;
    return true;
}

}  // namespace

// The first living list loads the shared conflict icon; it is loaded on binding so the
// model library's handle is known.
OptionListBinding::OptionListBinding(const BindingDescription& desc, bool bRefill, DWORD dwHelpContext)
    : ControlBinding(desc, dwHelpContext), m_bRefill(bRefill)
{
    ++s_nLiving;
}

// The last list to go releases the icon, so the next sheet loads it again.
OptionListBinding::~OptionListBinding()
{
    if (--s_nLiving > 0 || !s_hConflictIcon) return;
    DestroyIcon(s_hConflictIcon);
    s_hConflictIcon = nullptr;
}

// Item heights from the font at the screen's resolution, an empty list, then the values.
void OptionListBinding::Init()
{
    if (!s_hConflictIcon) s_hConflictIcon = LoadIconW(m_pPage->Resources(), MAKEINTRESOURCEW(IDI_CONFLICT));
    HDC hdc = GetDC(m_hControl);
    TEXTMETRICW tm{};
    GetTextMetricsW(hdc, &tm);
    const int nHeight = MulDiv(tm.tmHeight, GetDeviceCaps(hdc, LOGPIXELSY), 96);
    ReleaseDC(m_hControl, hdc);
    SendMessageW(m_hControl, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), nHeight);
    SendMessageW(m_hControl, CB_SETITEMHEIGHT, 0, nHeight);
    SendMessageW(m_hControl, CB_RESETCONTENT, 0, 0);
    m_listed.clear();
    Refresh();
}

std::vector<OptionView> OptionListBinding::Listed() const
{
    std::vector<OptionView> listed;
    for (OptionView& view : Options())
        if (view.mark != OPTION_MARK_HIDDEN) listed.push_back(std::move(view));
    return listed;
}

void OptionListBinding::Fill(const std::vector<OptionView>& listed)
{
    SendMessageW(m_hControl, CB_RESETCONTENT, 0, 0);
    for (const OptionView& view : listed) {
        const std::u16string name = platform::Widen(view.displayName);
        SendMessageW(m_hControl, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
}

// Fills the list when it is empty, asked to refill, or when the listed options changed (a
// list kept from before a change of the hidden options would map positions to the wrong
// options); then selects the current option and shows the state.
void OptionListBinding::Refresh()
{
    std::vector<OptionView> listed = Listed();
    const bool bFill = m_listed.empty() || m_bRefill || !SameNames(listed, m_listed);
    m_listed = std::move(listed);
    if (bFill) Fill(m_listed);
    const int nPos = PositionOf(m_listed, CurrentOption());
    if (bFill || SendMessageW(m_hControl, CB_GETCURSEL, 0, 0) != nPos)
        SendMessageW(m_hControl, CB_SETCURSEL, static_cast<WPARAM>(nPos), 0);
    ShowControlState();
    ShowLabelState();
}

// One item: colours by its state, the conflict icon before a constrained option, the text.
bool OptionListBinding::DrawItem(const DRAWITEMSTRUCT* pItem)
{
    if (!(pItem->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) return true;
    if (pItem->itemID == static_cast<UINT>(-1) || pItem->itemID >= m_listed.size()) return true;
    int nBack = COLOR_WINDOW, nText = COLOR_WINDOWTEXT;
    if (pItem->itemState & ODS_DISABLED) {
        nBack = COLOR_BTNFACE;
        nText = COLOR_GRAYTEXT;
    } else if (pItem->itemState & ODS_SELECTED) {
        nBack = COLOR_HIGHLIGHT;
        nText = COLOR_HIGHLIGHTTEXT;
    }
    HDC hdc = pItem->hDC;
    const RECT rc = pItem->rcItem;
    FillRect(hdc, &rc, GetSysColorBrush(nBack));
    SetBkColor(hdc, GetSysColor(nBack));
    SetTextColor(hdc, GetSysColor(nText));
    const OptionView& view = m_listed[pItem->itemID];
    const std::u16string text = platform::Widen(view.displayName);
    if (text.size() >= kTextLimit) return true;
    if (view.mark == OPTION_MARK_CONSTRAINED && s_hConflictIcon)
        DrawIconEx(hdc, rc.left + 1, rc.top, s_hConflictIcon, 0, 0, 0, nullptr, DI_NORMAL);
    TEXTMETRICW tm{};
    GetTextMetricsW(hdc, &tm);
    RECT rcText = rc;
    rcText.left = rc.left + tm.tmHeight + tm.tmExternalLeading + 6;
    SetBkMode(hdc, TRANSPARENT);
    DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &rcText, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    return true;
}

// Closing the list shows the engine again; a chosen option other than the current is set.
bool OptionListBinding::OnCommand(WORD wCode)
{
    if (wCode == CBN_CLOSEUP) {
        Refresh();
        return true;
    }
    if (wCode != CBN_SELENDOK) return false;
    const LRESULT lSel = SendMessageW(m_hControl, CB_GETCURSEL, 0, 0);
    if (lSel < 0 || static_cast<size_t>(lSel) >= m_listed.size()) return true;
    if (static_cast<int>(lSel) == PositionOf(m_listed, CurrentOption())) return true;
    if (!SetAndAnnounce(m_listed[static_cast<size_t>(lSel)].keyword)) Refresh();
    return true;
}

// The click on the tied picture: the next option after the current one, wrapping round, that
// carries no mark.
void OptionListBinding::OnActivate()
{
    const std::vector<OptionView> options = Options();
    const std::string current = CurrentOption();
    size_t nStart = 0;
    for (size_t i = 0; i < options.size(); ++i)
        if (options[i].keyword == current) nStart = i;
    for (size_t n = 1; n <= options.size(); ++n) {
        const OptionView& next = options[(nStart + n) % options.size()];
        if (next.mark != OPTION_MARK_NONE) continue;
        if (next.keyword != current) SetAndAnnounce(next.keyword);
        return;
    }
}

// Sets the option; on success the page refreshes and the page's follow-up runs.
bool OptionListBinding::SetAndAnnounce(const std::string& option)
{
    if (!Engine().SetOption(m_name.c_str(), option.c_str())) return false;
    RequestRefresh();
    if (m_fnChanged) m_fnChanged(option);
    return true;
}
