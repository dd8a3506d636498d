// An editable combo box where a name is typed or picked from the item's listed options (the
// saved-settings names). The list starts with no selection; typed text follows the field's
// `FieldRule` as a text field's does. The name is not stored: the dialog takes it at OK.
#pragma once

#include <string>

#include "ui/controlbinding.h"
#include "ui/fieldrule.h"

class NameComboBinding : public ControlBinding {
public:
    NameComboBinding(const BindingDescription& desc, const FieldRule* pRules, bool bStrictTyping, DWORD dwHelpContext = 0);

    bool Bind(PageBase* pPage) override;
    void Init() override;
    void Refresh() override;
    bool OnCommand(WORD wCode) override;
    bool Validate() override;

    // The name the field holds now.
    std::u16string Name() const;
    const FieldRule& Rule() const { return m_rule; }

private:
    std::vector<OptionView> Listed() const;
    void OnTyped();

    const FieldRule* m_pRules;
    bool m_bStrictTyping;
    FieldRule m_rule{};
    std::vector<OptionView> m_listed;
    std::u16string m_accepted;  // the last text the field accepted, for undoing a refused change
};
