// Up to four radio buttons that together choose one option of an item: each button stands for
// one option keyword; a click stores the button's option, a refresh checks the button of the
// current option. The buttons are automatic radio buttons, so a click checks its own button.
#pragma once

#include <array>

#include "ui/controlbinding.h"

constexpr size_t RADIO_GROUP_BUTTONS_MAX = 4;

// One button of a group: its control, its help context and the option it stands for.
struct RadioButtonEntry {
    WORD wButtonId;  // 0 ends a shorter group
    DWORD dwHelpContext;
    LPCSTR pszOption;
};

using RadioGroupTable = std::array<RadioButtonEntry, RADIO_GROUP_BUTTONS_MAX>;

class RadioGroupBinding : public ControlBinding {
public:
    // The description names the item; its control id is that of the first button.
    RadioGroupBinding(const BindingDescription& desc, const RadioGroupTable& buttons);

    bool Bind(PageBase* pPage) override;
    void Refresh() override;
    bool OnCommand(WORD wCode) override;
    bool OwnsWindow(HWND hWnd) const override;
    bool OwnsControl(WORD wId) const override;

private:
    RadioGroupTable m_buttons;
    std::array<HWND, RADIO_GROUP_BUTTONS_MAX> m_hButtons{};
};
