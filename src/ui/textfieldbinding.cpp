#include "ui/textfieldbinding.h"

#include "platform/wstring.h"
#include "ui/drivermessage.h"
#include "ui/featureengine.h"
#include "ui/pagebase.h"
#include "ui/ruleview.h"
#include "modellib/oupm.h"

void ShowFieldMessage(HWND hOwner, HMODULE hResources, UINT uTextId, const std::string& displayName, const FieldRule& rule)
{
    ShowDriverMessage(hOwner, hResources, uTextId,
                      {platform::Widen(displayName), platform::Widen(std::to_string(rule.wMinLength)),
                       platform::Widen(std::to_string(rule.wMaxLength))},
                      DRIVER_MESSAGE_NOTICE);
}

namespace {

constexpr DWORD kLargeMailboxCapability = 0x10000000;
constexpr WORD kLargeMailboxAnswer = 2;
constexpr LONG kMailboxMaximum = 200;
constexpr LONG kLargeMailboxMaximum = 500;

}  // namespace

LONG MailboxMaximum(IRuleView& view)
{
    WORD wAnswer = 0;
    if (!view.TestCapability(kLargeMailboxCapability)) return kMailboxMaximum;
    if (!view.CallModelFunction(OUPF_FUNCID_GETWORD109, nullptr, &wAnswer)) return kMailboxMaximum;
    return wAnswer == kLargeMailboxAnswer ? kLargeMailboxMaximum : kMailboxMaximum;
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
    if (m_options.bMailboxNumber) m_lMaxNumber = MailboxMaximum(Engine());
    if (FieldRuleInForce(m_pRules, m_wControlId, ModelTextLimits(Engine()), &m_rule)) return true;
    ShowState(m_hControl, ITEMSTATE_HIDDEN);
    ShowState(m_hLabel, ITEMSTATE_HIDDEN);
    return false;
}

// The edit takes the rule's maximum as its limit and shows the stored text.
void TextFieldBinding::Init()
{
    SendMessageW(m_hControl, EM_LIMITTEXT, m_rule.wMaxLength, 0);
    ShowStored();
    Refresh();
}

// A stored text changed from elsewhere (defaults, saved settings) is shown; a field that
// already shows it keeps its caret.
void TextFieldBinding::Refresh()
{
    if (StoredText() != WindowText(m_hControl)) ShowStored();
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

bool TextFieldBinding::NumberInRange(const std::u16string& text) const
{
    if (!m_options.bMailboxNumber) return true;
    const std::string narrow = platform::Narrow(text);
    if (narrow.empty() || narrow.size() > 9 || narrow.find_first_not_of("0123456789") != std::string::npos) return false;
    const long l = std::stol(narrow);
    return l >= 1 && l <= m_lMaxNumber;
}

// Before OK: the text checked once more; a failure is explained and the stored text shown. A
// mailbox number has one message for every failure: its range.
bool TextFieldBinding::Validate()
{
    const std::u16string text = WindowText(m_hControl);
    const FieldCheck check = ValidateFieldText(text.c_str(), m_rule);
    const std::string displayName = Engine().DisplayName(m_name.c_str());
    if (m_options.bMailboxNumber && (check != SRR_NONE || !NumberInRange(text))) {
        ShowDriverMessage(m_hDialog, m_pPage->Resources(), IDS_FIELD_NUMBER,
                          {platform::Widen(displayName), u"1", platform::Widen(std::to_string(m_lMaxNumber))},
                          DRIVER_MESSAGE_NOTICE);
        ShowStored();
        return false;
    }
    if (check == SRR_NONE) return true;
    const UINT uMessage = check == SRR_EMPTY && m_options.uEmptyMessageId ? m_options.uEmptyMessageId : IDS_FIELD_LENGTH;
    ShowFieldMessage(m_hDialog, m_pPage->Resources(), uMessage, displayName, m_rule);
    if (m_options.bRestoreStored) ShowStored();
    return false;
}

void TextFieldBinding::ShowStored()
{
    const std::u16string stored = StoredText();
    const auto dwEnd = static_cast<DWORD>(stored.size());
    ShowText(stored, dwEnd, dwEnd);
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
