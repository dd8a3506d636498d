#include "ui/sliderbinding.h"

#include <algorithm>

#include "platform/ui/commctrl.h"
#include "ui/brightnessscale.h"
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

// The position the stored value stands for.
bool SliderBinding::ReadPosition(LONG* plPosition)
{
    if (m_range.bBrightness) return BrightnessOfOption(CurrentOption(), plPosition);
    return Engine().GetIntOption(m_name.c_str(), plPosition);
}

// Stores a position; false when the engine refuses it (the next refresh shows the stored one).
bool SliderBinding::Store(LONG lPosition)
{
    if (!m_range.bBrightness) return Engine().SetIntOption(m_name.c_str(), lPosition);
    return StoreBrightness(Engine(), m_name.c_str(), Options(), lPosition);
}

// The stored value within the range, and the state of the trackbar and each scale label.
void SliderBinding::Refresh()
{
    LONG lValue = 0;
    if (ReadPosition(&lValue))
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
    Store(lPos);
    RequestRefresh();
    return true;
}
