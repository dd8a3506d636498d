#include "ui/radiogroupbinding.h"

#include "ui/featureengine.h"

// The first button's help context serves the group (the tables give each button the same).
RadioGroupBinding::RadioGroupBinding(const BindingDescription& desc, const RadioGroupTable& buttons)
    : ControlBinding(desc, buttons[0].dwHelpContext), m_buttons(buttons)
{
}

// Looks up every button; an item the engine lacks hides them all.
bool RadioGroupBinding::Bind(PageBase* pPage)
{
    const bool bBound = ControlBinding::Bind(pPage);
    for (size_t i = 0; i < m_buttons.size() && m_buttons[i].wButtonId; ++i) {
        m_hButtons[i] = GetDlgItem(m_hDialog, m_buttons[i].wButtonId);
        if (!bBound) ShowState(m_hButtons[i], ITEMSTATE_HIDDEN);
    }
    return bBound;
}

// Checks the button of the current option (none when no button stands for it) and shows the
// state on every button.
void RadioGroupBinding::Refresh()
{
    const std::string current = CurrentOption();
    const ItemState state = ShownState();
    for (size_t i = 0; i < m_buttons.size() && m_buttons[i].wButtonId; ++i) {
        const bool bCurrent = m_buttons[i].pszOption && current == m_buttons[i].pszOption;
        SendMessageW(m_hButtons[i], BM_SETCHECK, bCurrent ? BST_CHECKED : BST_UNCHECKED, 0);
        ShowState(m_hButtons[i], state);
    }
    ShowLabelState();
}

// A click stores the option of the button now checked; a refusal shows the engine's value at
// the refresh.
bool RadioGroupBinding::OnCommand(WORD wCode)
{
    if (wCode != BN_CLICKED) return false;
    for (size_t i = 0; i < m_buttons.size() && m_buttons[i].wButtonId; ++i) {
        if (SendMessageW(m_hButtons[i], BM_GETCHECK, 0, 0) != BST_CHECKED) continue;
        if (CurrentOption() != m_buttons[i].pszOption) Engine().SetOption(m_name.c_str(), m_buttons[i].pszOption);
        break;
    }
    RequestRefresh();
    return true;
}

bool RadioGroupBinding::OwnsWindow(HWND hWnd) const
{
    for (HWND hButton : m_hButtons)
        if (hWnd && hWnd == hButton) return true;
    return false;
}

bool RadioGroupBinding::OwnsControl(WORD wId) const
{
    for (const RadioButtonEntry& entry : m_buttons)
        if (entry.wButtonId && entry.wButtonId == wId) return true;
    return false;
}
