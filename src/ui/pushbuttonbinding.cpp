/*
 * Binds a push button to a callback; a click runs it if one is set, and a refresh only shows the
 * control's state.
 */
#include "ui/pushbuttonbinding.h"

PushButtonBinding::PushButtonBinding(const BindingDescription& desc, std::function<void()> fnClicked, DWORD dwHelpContext)
    : ControlBinding(desc, dwHelpContext), m_fnClicked(std::move(fnClicked))
{
}

void PushButtonBinding::Refresh() { ShowControlState(); }

bool PushButtonBinding::OnCommand(WORD wCode)
{
    if (wCode != BN_CLICKED) return false;
    if (m_fnClicked) m_fnClicked();
    return true;
}
