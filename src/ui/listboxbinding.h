// A list box of an item's options: the drop-down list's behaviour with list-box messages and
// no owner drawing (so no conflict icon).
#pragma once

#include "ui/controlbinding.h"

class ListBoxBinding : public ControlBinding {
public:
    using ControlBinding::ControlBinding;

    void Refresh() override;
    bool OnCommand(WORD wCode) override;

private:
    std::vector<OptionView> m_listed;
};
