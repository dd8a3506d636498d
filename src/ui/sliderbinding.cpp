#include "ui/sliderbinding.h"

#include <algorithm>

#include "platform/ui/commctrl.h"
#include "ui/featureengine.h"

SliderBinding::SliderBinding(const BindingDescription& desc, SliderRange range, DWORD dwHelpContext)
    : ControlBinding(desc, dwHelpContext), m_range(std::move(range))
{
}

// The range and the page size, then the position.
void SliderBinding::Init()
{
    SendMessageW(m_hControl, TBM_SETRANGEMAX, FALSE, m_range.lMax);
    SendMessageW(m_hControl, TBM_SETRANGEMIN, FALSE, m_range.lMin);
    SendMessageW(m_hControl, TBM_SETPAGESIZE, 0, m_range.lPageSize);
    Refresh();
}

// The stored value within the range, and the state of the trackbar and each scale label.
void SliderBinding::Refresh()
{
    LONG lValue = 0;
    if (Engine().GetIntOption(m_name.c_str(), &lValue))
        SendMessageW(m_hControl, TBM_SETPOS, TRUE, std::clamp(lValue, m_range.lMin, m_range.lMax));
    ShowControlState();
    ShowLabelState();
    for (WORD wId : m_range.scaleLabelIds) ShowState(GetDlgItem(m_hDialog, wId), ShownState());
}

// The thumb let go (or moved by a key): its position is stored.
bool SliderBinding::OnCommand(WORD wCode)
{
    if (wCode != TB_THUMBPOSITION && wCode != TB_ENDTRACK) return false;
    const LONG lPos = static_cast<LONG>(SendMessageW(m_hControl, TBM_GETPOS, 0, 0));
    Engine().SetIntOption(m_name.c_str(), lPos);
    RequestRefresh();
    return true;
}
