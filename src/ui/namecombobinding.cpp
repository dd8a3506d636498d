#include "ui/namecombobinding.h"

#include "platform/wstring.h"
#include "ui/featureengine.h"
#include "ui/pagebase.h"
#include "ui/textfieldbinding.h"

NameComboBinding::NameComboBinding(const BindingDescription& desc, const FieldRule* pRules, bool bStrictTyping,
                                   DWORD dwHelpContext)
    : ControlBinding(desc, dwHelpContext), m_pRules(pRules), m_bStrictTyping(bStrictTyping)
{
}

// The item must exist and the table must hold a rule for the control.
bool NameComboBinding::Bind(PageBase* pPage)
{
    if (!ControlBinding::Bind(pPage)) return false;
    if (FieldRuleInForce(m_pRules, m_wControlId, ModelTextLimits(Engine()), &m_rule)) return true;
    ShowState(m_hControl, ITEMSTATE_HIDDEN);
    ShowState(m_hLabel, ITEMSTATE_HIDDEN);
    return false;
}

// The rule's maximum as the text limit, the names listed, nothing chosen and nothing typed.
void NameComboBinding::Init()
{
    SendMessageW(m_hControl, CB_LIMITTEXT, m_rule.wMaxLength, 0);
    Refresh();
    SendMessageW(m_hControl, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SetWindowTextW(m_hControl, u"");
    m_accepted.clear();
}

std::vector<OptionView> NameComboBinding::Listed() const
{
    std::vector<OptionView> listed;
    for (OptionView& view : Options())
        if (view.mark != OPTION_MARK_HIDDEN) listed.push_back(std::move(view));
    return listed;
}

// The list follows the item's names (a name saved or deleted meanwhile); the typed text stays.
void NameComboBinding::Refresh()
{
    std::vector<OptionView> listed = Listed();
    bool bSame = listed.size() == m_listed.size();
    for (size_t i = 0; bSame && i < listed.size(); ++i) bSame = listed[i].displayName == m_listed[i].displayName;
    if (!bSame) {
        const std::u16string typed = Name();
        m_listed = std::move(listed);
        SendMessageW(m_hControl, CB_RESETCONTENT, 0, 0);
        for (const OptionView& view : m_listed) {
            const std::u16string name = platform::Widen(view.displayName);
            SendMessageW(m_hControl, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        }
        SetWindowTextW(m_hControl, typed.c_str());
    }
    ShowControlState();
    ShowLabelState();
}

// Typing is checked; a picked name fills the field. Either way the dialog's buttons follow.
bool NameComboBinding::OnCommand(WORD wCode)
{
    if (wCode == CBN_EDITCHANGE) {
        OnTyped();
        return true;
    }
    if (wCode != CBN_SELCHANGE) return false;
    m_accepted = Name();
    RequestRefresh();
    return true;
}

void NameComboBinding::OnTyped()
{
    const std::u16string text = Name();
    const FieldCheck check = ValidateFieldText(text.c_str(), m_rule);
    if (check == SRR_TOO_LONG || (check == SRR_BAD_CHARACTER && m_bStrictTyping)) {
        SetWindowTextW(m_hControl, m_accepted.c_str());
        return;
    }
    m_accepted = text;
    RequestRefresh();
}

// Before OK: the name must follow its rule; a failure is explained and the name kept for
// mending.
bool NameComboBinding::Validate()
{
    const std::u16string text = Name();
    if (ValidateFieldText(text.c_str(), m_rule) == SRR_NONE) return true;
    ShowFieldMessage(m_hDialog, m_pPage->Resources(), IDS_FIELD_LENGTH, Engine().DisplayName(m_name.c_str()), m_rule);
    return false;
}

std::u16string NameComboBinding::Name() const { return WindowText(m_hControl); }
