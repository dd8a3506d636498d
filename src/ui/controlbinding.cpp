#include "ui/controlbinding.h"

#include <algorithm>

#include "ui/featureengine.h"
#include "ui/pagebase.h"

namespace {

bool Listed(const std::vector<std::string>& list, const std::string& keyword)
{
    return std::find(list.begin(), list.end(), keyword) != list.end();
}

}  // namespace

// Remembers the description; the windows are looked up when the binding binds.
ControlBinding::ControlBinding(const BindingDescription& desc, DWORD dwHelpContext)
    : m_name(desc.pszName ? desc.pszName : ""), m_wControlId(desc.wControlId), m_wLabelId(desc.wLabelId),
      m_dwHelpContext(dwHelpContext)
{
}

// Greys an enabled control and its label; the setting stays as it is.
void ControlBinding::Disable()
{
    if (!GreysWithoutPermission() || !m_hControl || !IsWindowEnabled(m_hControl)) return;
    EnableWindow(m_hControl, FALSE);
    if (m_hLabel) EnableWindow(m_hLabel, FALSE);
}

// The control as the item's state says.
void ControlBinding::ShowControlState() { ShowState(m_hControl, ShownState()); }

// The label as the item's state says.
void ControlBinding::ShowLabelState() { ShowState(m_hLabel, ShownState()); }

// Every refresh shows the state again, so the greying for want of permission is part of it.
ItemState ControlBinding::ShownState() const
{
    const ItemState state = State();
    if (state != ITEMSTATE_ENABLED || !GreysWithoutPermission() || m_pPage->MayChange(*this)) return state;
    return ITEMSTATE_DISABLED;
}

// Hidden: disabled and hidden; disabled: shown and greyed; otherwise shown and usable.
void ControlBinding::ShowState(HWND hWnd, ItemState state)
{
    if (!hWnd) return;
    EnableWindow(hWnd, state == ITEMSTATE_ENABLED);
    ShowWindow(hWnd, state == ITEMSTATE_HIDDEN ? SW_HIDE : SW_SHOWNA);
}

std::u16string ControlBinding::WindowText(HWND hWnd)
{
    const int nLength = GetWindowTextLengthW(hWnd);
    std::u16string text(static_cast<size_t>(nLength) + 1, u'\0');
    GetWindowTextW(hWnd, text.data(), nLength + 1);
    text.resize(static_cast<size_t>(nLength));
    return text;
}

// Looks the windows up and the item in the engine; an item the engine lacks hides both.
bool ControlBinding::Bind(PageBase* pPage)
{
    m_pPage = pPage;
    m_hDialog = pPage->Window();
    m_hControl = GetDlgItem(m_hDialog, m_wControlId);
    m_hLabel = m_wLabelId ? GetDlgItem(m_hDialog, m_wLabelId) : nullptr;
    if (!Engine().HasFeature(m_name.c_str())) {
        ShowState(m_hControl, ITEMSTATE_HIDDEN);
        ShowState(m_hLabel, ITEMSTATE_HIDDEN);
        return false;
    }
    if (m_dwHelpContext == 0) {
        const OPTITEM* pItem = Engine().Tree().Find(m_name.c_str());
        if (pItem) m_dwHelpContext = pItem->HelpIndex;
    }
    return true;
}

FeatureEngine& ControlBinding::Engine() const { return m_pPage->Engine(); }

// From the item's stored state bits.
ItemState ControlBinding::State() const
{
    const DWORD dwState = Engine().StoredState(m_name.c_str());
    if (dwState & ITEM_HIDDEN) return ITEMSTATE_HIDDEN;
    if (dwState & ITEM_DISABLED) return ITEMSTATE_DISABLED;
    return ITEMSTATE_ENABLED;
}

// Every option with its display name; hidden is tested before constrained. The marks are
// those of the item in the Advanced tree, which the engine brings up to date after every
// change; an item the tree does not list its options for asks the engine.
std::vector<OptionView> ControlBinding::Options() const
{
    std::vector<OptionView> views;
    std::vector<std::string> options;
    if (!Engine().EnumOptions(m_name.c_str(), &options)) return views;
    const OPTITEM* pItem = Engine().Tree().Find(m_name.c_str());
    const bool bTree = pItem && pItem->pOptType && pItem->pOptType->Type == TVOT_LISTBOX &&
                       pItem->pOptType->Count == options.size();
    std::vector<std::string> hidden, constrained;
    if (!bTree) {
        Engine().EnumHideOptionsAll(m_name.c_str(), &hidden);
        Engine().EnumConstrainedOptionsAll(m_name.c_str(), &constrained);
    }
    for (size_t i = 0; i < options.size(); ++i) {
        OptionView view{options[i], DisplayNameOf(options[i]), OPTION_MARK_NONE};
        const BYTE flags = bTree ? pItem->pOptType->pOptParam[i].Flags : 0;
        if (bTree ? (flags & OPTPF_HIDE) != 0 : Listed(hidden, options[i])) view.mark = OPTION_MARK_HIDDEN;
        else if (bTree ? (flags & OPTPF_OVERLAY_WARNING_ICON) != 0 : Listed(constrained, options[i]))
            view.mark = OPTION_MARK_CONSTRAINED;
        views.push_back(std::move(view));
    }
    return views;
}

// Display names do not change while the sheet is open: each is asked once.
const std::string& ControlBinding::DisplayNameOf(const std::string& option) const
{
    auto it = m_displayNames.find(option);
    if (it == m_displayNames.end())
        it = m_displayNames.emplace(option, Engine().OptionDisplayName(m_name.c_str(), option.c_str())).first;
    return it->second;
}

std::string ControlBinding::CurrentOption() const
{
    std::string value;
    return Engine().GetOption(m_name.c_str(), &value) ? value : std::string();
}

void ControlBinding::RequestRefresh() const { m_pPage->RequestRefresh(); }
