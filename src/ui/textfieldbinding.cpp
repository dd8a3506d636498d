#include "ui/textfieldbinding.h"

#include "platform/wstring.h"
#include "ui/drivermessage.h"
#include "ui/featureengine.h"
#include "ui/pagebase.h"

void ShowFieldMessage(HWND hOwner, HMODULE hResources, UINT uTextId, const std::string& displayName, const FieldRule& rule)
{
    ShowDriverMessage(hOwner, hResources, uTextId,
                      {platform::Widen(displayName), platform::Widen(std::to_string(rule.wMinLength)),
                       platform::Widen(std::to_string(rule.wMaxLength))},
                      DRIVER_MESSAGE_NOTICE);
}

TextFieldBinding::TextFieldBinding(const BindingDescription& desc, const FieldRule* pRules, const TextFieldOptions& options,
                                   DWORD dwHelpContext)
    : ControlBinding(desc, dwHelpContext), m_pRules(pRules), m_options(options)
{
}

// The item must exist and the table must hold a rule for the control; the model's limits are
// laid over that rule.
bool TextFieldBinding::Bind(PageBase* pPage)
{
    if (!ControlBinding::Bind(pPage)) return false;
    if (FieldRuleInForce(m_pRules, m_wControlId, ModelTextLimits(Engine()), &m_rule)) return true;
    ShowState(m_hControl, ITEMSTATE_HIDDEN);
    ShowState(m_hLabel, ITEMSTATE_HIDDEN);
    return false;
}

// The edit takes the rule's maximum as its limit and shows the stored text.
void TextFieldBinding::Init()
{
    SendMessageW(m_hControl, EM_LIMITTEXT, m_rule.wMaxLength, 0);
    const std::u16string stored = StoredText();
    const auto dwEnd = static_cast<DWORD>(stored.size());
    ShowText(stored, dwEnd, dwEnd);
    Refresh();
}

// A stored text changed from elsewhere (defaults, saved settings) is shown; a field that
// already shows it keeps its caret.
void TextFieldBinding::Refresh()
{
    const std::u16string stored = StoredText();
    if (stored != WindowText(m_hControl)) {
        const auto dwEnd = static_cast<DWORD>(stored.size());
        ShowText(stored, dwEnd, dwEnd);
    }
    ShowControlState();
    ShowLabelState();
}

bool TextFieldBinding::OnCommand(WORD wCode)
{
    if (wCode != EN_CHANGE) return false;
    if (!m_bWriting) OnTyped();
    return true;
}

// One change of the text: too long, or a character not allowed under strict typing, is undone;
// anything else is stored.
void TextFieldBinding::OnTyped()
{
    const std::u16string text = WindowText(m_hControl);
    const FieldCheck check = ValidateFieldText(text.c_str(), m_rule);
    if (check == SRR_TOO_LONG || (check == SRR_BAD_CHARACTER && m_options.bStrictTyping)) {
        ShowText(m_accepted, m_dwAcceptedStart, m_dwAcceptedEnd);
        return;
    }
    m_accepted = text;
    SendMessageW(m_hControl, EM_GETSEL, reinterpret_cast<WPARAM>(&m_dwAcceptedStart), reinterpret_cast<LPARAM>(&m_dwAcceptedEnd));
    if (Engine().SetOption(m_name.c_str(), platform::Narrow(text).c_str())) RequestRefresh();
}

// Before OK: the text checked once more; a failure is explained and the stored text shown.
bool TextFieldBinding::Validate()
{
    const std::u16string text = WindowText(m_hControl);
    const FieldCheck check = ValidateFieldText(text.c_str(), m_rule);
    if (check == SRR_NONE) return true;
    const UINT uMessage = check == SRR_EMPTY && m_options.uEmptyMessageId ? m_options.uEmptyMessageId : IDS_FIELD_LENGTH;
    ShowFieldMessage(m_hDialog, m_pPage->Resources(), uMessage, Engine().DisplayName(m_name.c_str()), m_rule);
    if (m_options.bRestoreStored) {
        const std::u16string stored = StoredText();
        const auto dwEnd = static_cast<DWORD>(stored.size());
        ShowText(stored, dwEnd, dwEnd);
    }
    return false;
}

std::u16string TextFieldBinding::StoredText() const { return platform::Widen(CurrentOption()); }

void TextFieldBinding::ShowText(const std::u16string& text, DWORD dwSelStart, DWORD dwSelEnd)
{
    m_bWriting = true;
    SetWindowTextW(m_hControl, text.c_str());
    SendMessageW(m_hControl, EM_SETSEL, dwSelStart, static_cast<LPARAM>(dwSelEnd));
    m_bWriting = false;
    m_accepted = text;
    m_dwAcceptedStart = dwSelStart;
    m_dwAcceptedEnd = dwSelEnd;
}
