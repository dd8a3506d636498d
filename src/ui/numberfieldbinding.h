// A number typed into an edit with an up-down control. The field shows the stored value
// divided by the scale, and checks every change of its text as it is typed.
#pragma once

#include "ui/controlbinding.h"

struct NumberFieldRange {
    WORD wUpDownId;
    LONG lMin;
    LONG lMax;
    LONG lScale;  // stored value = shown value * scale
    // The brightness variant: the item is the brightness option list (brightnessscale.h).
    bool bBrightness = false;
};

class NumberFieldBinding : public ControlBinding {
public:
    NumberFieldBinding(const BindingDescription& desc, const NumberFieldRange& range, DWORD dwHelpContext = 0);

    void Init() override;
    void Refresh() override;
    bool OnCommand(WORD wCode) override;

private:
    void OnTyped();
    void ShowText(const std::u16string& text);
    bool ReadStored(LONG* plShown);
    // Stores a shown value; false when the engine refuses it.
    bool Store(LONG lShown);

    NumberFieldRange m_range;
    HWND m_hUpDown = nullptr;
};
