// A drop-down list of an item's options (owner-drawn combo box): hidden options are left out,
// constrained ones carry the conflict icon; a choice sets the option through the engine.
#pragma once

#include <functional>

#include "ui/controlbinding.h"

// The conflict icon of the option lists (modellib).
constexpr UINT IDI_CONFLICT = 10006;

class OptionListBinding : public ControlBinding {
public:
    // bRefill: fill the list anew on every refresh.
    OptionListBinding(const BindingDescription& desc, bool bRefill = false, DWORD dwHelpContext = 0);
    ~OptionListBinding() override;

    void Init() override;
    void Refresh() override;
    bool DrawItem(const DRAWITEMSTRUCT* pItem) override;
    bool OnCommand(WORD wCode) override;
    void OnActivate() override;

    // Told the new option after every change the engine accepted.
    void SetOnChanged(std::function<void(const std::string&)> fnChanged) { m_fnChanged = std::move(fnChanged); }
    // The icon the living lists share; null when none is alive.
    static HICON SharedIcon() { return s_hConflictIcon; }

private:
    // The listed options: every option not marked hidden, in option order.
    std::vector<OptionView> Listed() const;
    void Fill(const std::vector<OptionView>& listed);
    bool SetAndAnnounce(const std::string& option);

    bool m_bRefill;
    std::vector<OptionView> m_listed;  // what the list shows, for drawing and choosing
    std::function<void(const std::string&)> m_fnChanged;

    static HICON s_hConflictIcon;
    static int s_nLiving;
};
