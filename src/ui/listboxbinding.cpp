#include "ui/listboxbinding.h"

#include "platform/wstring.h"
#include "ui/featureengine.h"

namespace {

int PositionOf(const std::vector<OptionView>& listed, const std::string& current)
{
    for (size_t i = 0; i < listed.size(); ++i)
        if (listed[i].keyword == current) return static_cast<int>(i);
    return -1;
}

}  // namespace

// The options not marked hidden, the current one selected.
void ListBoxBinding::Refresh()
{
    m_listed.clear();
    for (OptionView& view : Options())
        if (view.mark != OPTION_MARK_HIDDEN) m_listed.push_back(std::move(view));
    SendMessageW(m_hControl, LB_RESETCONTENT, 0, 0);
    for (const OptionView& view : m_listed) {
        const std::u16string name = platform::Widen(view.displayName);
        SendMessageW(m_hControl, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
    SendMessageW(m_hControl, LB_SETCURSEL, static_cast<WPARAM>(PositionOf(m_listed, CurrentOption())), 0);
    ShowControlState();
    ShowLabelState();
}

// A selection always sets its option; the page refreshes only when the listed position of
// the current option moved, and otherwise the list shows the engine's choice again.
bool ListBoxBinding::OnCommand(WORD wCode)
{
    if (wCode != LBN_SELCHANGE) return false;
    const LRESULT lSel = SendMessageW(m_hControl, LB_GETCURSEL, 0, 0);
    if (lSel < 0 || static_cast<size_t>(lSel) >= m_listed.size()) return true;
    const int nBefore = PositionOf(m_listed, CurrentOption());
    Engine().SetOption(m_name.c_str(), m_listed[static_cast<size_t>(lSel)].keyword.c_str());
    if (PositionOf(m_listed, CurrentOption()) != nBefore) RequestRefresh();
    else Refresh();
    return true;
}
