// A trackbar whose position is an item's number, with the labels of its scale.
#pragma once

#include "ui/controlbinding.h"

struct SliderRange {
    LONG lMin;
    LONG lMax;
    LONG lPageSize;
    std::vector<WORD> scaleLabelIds;
    // The brightness variant: the item is the brightness option list (brightnessscale.h).
    bool bBrightness = false;
};

class SliderBinding : public ControlBinding {
public:
    SliderBinding(const BindingDescription& desc, SliderRange range, DWORD dwHelpContext = 0);

    void Init() override;
    void Refresh() override;
    bool OnCommand(WORD wCode) override;

private:
    bool ReadPosition(LONG* plPosition);
    bool Store(LONG lPosition);

    SliderRange m_range;
};
