// A text typed into an edit, checked against its `FieldRule` as it is typed and again before
// OK: a change that makes the text too long, or (with strict typing) brings a character the
// rule does not allow, is undone at once; any other change is stored.
#pragma once

#include <string>

#include "ui/controlbinding.h"
#include "ui/fieldrule.h"

// Strings of the field messages.
constexpr UINT IDS_FIELD_LENGTH = 23035;  // "Invalid %s. Specify within a range of %d to %d characters. "
constexpr UINT IDS_FIELD_NUMBER = 23122;  // "Invalid value in %s. Specify an integer within a range of %d to %d. "

// Shows the message of a refused text: its display name and the rule's length limits.
void ShowFieldMessage(HWND hOwner, HMODULE hResources, UINT uTextId, const std::string& displayName, const FieldRule& rule);

struct TextFieldOptions {
    bool bStrictTyping = false;
    // Whether a refused text is replaced by the stored one (not for a password, which is never
    // shown back).
    bool bRestoreStored = true;
    // The message of an empty required text; 0: the general one.
    UINT uEmptyMessageId = 0;
    // A mailbox number: besides the rule, an integer from 1 to the model's mailbox maximum.
    bool bMailboxNumber = false;
};

// The highest mailbox number of the model: 500 where the model says it has the large mailbox
// set (capability bit 0x10000000 and model function 109 answering 2), else 200.
LONG MailboxMaximum(IRuleView& view);

class TextFieldBinding : public ControlBinding {
public:
    // pRules: the dialog's rule table (ended by control id 0), which must hold this control.
    TextFieldBinding(const BindingDescription& desc, const FieldRule* pRules, const TextFieldOptions& options,
                     DWORD dwHelpContext = 0);

    bool Bind(PageBase* pPage) override;
    void Init() override;
    void Refresh() override;
    bool OnCommand(WORD wCode) override;
    bool Validate() override;

    // The rule in force once bound: the table's, with the model's limits laid over it.
    const FieldRule& Rule() const { return m_rule; }

private:
    std::u16string StoredText() const;
    // Writes the text with the caret as given; the change it causes is not checked again.
    void ShowText(const std::u16string& text, DWORD dwSelStart, DWORD dwSelEnd);
    void OnTyped();
    // Whether the text is a mailbox number in range; true for any other field.
    bool NumberInRange(const std::u16string& text) const;
    void ShowStored();

    const FieldRule* m_pRules;
    TextFieldOptions m_options;
    FieldRule m_rule{};
    LONG m_lMaxNumber = 0;  // the mailbox maximum, once bound
    // The last text the field accepted, with its caret, for undoing a refused change.
    std::u16string m_accepted;
    DWORD m_dwAcceptedStart = 0;
    DWORD m_dwAcceptedEnd = 0;
    bool m_bWriting = false;
};
