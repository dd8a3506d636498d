// A push button whose click runs an action of the page. Never greyed for want of permission:
// what it opens decides that itself.
#pragma once

#include <functional>

#include "ui/controlbinding.h"

class PushButtonBinding : public ControlBinding {
public:
    PushButtonBinding(const BindingDescription& desc, std::function<void()> fnClicked, DWORD dwHelpContext = 0);

    void Refresh() override;
    bool GreysWithoutPermission() const override { return false; }
    bool OnCommand(WORD wCode) override;

private:
    std::function<void()> m_fnClicked;
};
