// A check box of a "True"/"False" item.
#pragma once

#include "ui/controlbinding.h"

class CheckBoxBinding : public ControlBinding {
public:
    using ControlBinding::ControlBinding;

    void Refresh() override;
    bool OnCommand(WORD wCode) override;
};
