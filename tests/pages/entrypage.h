// A page with the entry kinds of binding: text fields with their rules, a time field, a radio
// group and a name combo, on the settings the job-type and fax pages use them for.
#pragma once

#include "pagetest_ids.h"
#include "ui/namecombobinding.h"
#include "ui/pagebase.h"
#include "ui/radiogroupbinding.h"
#include "ui/textfieldbinding.h"
#include "ui/timefieldbinding.h"

namespace pagetest {

inline constexpr LPCSTR kUserId = "$StoredJobUserId";
inline constexpr LPCSTR kPassword = "$StoredJobPassword";
inline constexpr LPCSTR kStartTime = "$StartPrintTime";
inline constexpr LPCSTR kFaxResolution = "$FaxResolution";
inline constexpr LPCSTR kNamed = "OutputBin";  // the names the combo lists here
inline constexpr LPCSTR kBoxNumber = "$BoxNumber";
inline constexpr UINT kNoUserIdMessage = 23119;

// The rules as the secure-print and saved-settings dialogs give them, before the model's
// limits are laid over them.
inline constexpr FieldRule kEntryRules[] = {
    {IDC_USERID, 0, 0x000C0003, 0, 1, 8},
    {IDC_PASSWORD, 0, 0x00000001, 0, 0, 12},
    {IDC_NAME, 0, 0x000C0003, 0, 1, 32},
    {IDC_BOXNUMBER, 0, 0x000C0001, 0, 1, 3},
    {0, 0, 0, 0, 0, 0},
};

class EntryPage : public PageBase {
public:
    using PageBase::PageBase;

protected:
    std::vector<std::unique_ptr<ControlBinding>> CreateBindings() override
    {
        std::vector<std::unique_ptr<ControlBinding>> b;
        b.push_back(std::make_unique<TextFieldBinding>(BindingDescription{kUserId, IDC_USERID, IDC_USERID_LABEL, 0}, kEntryRules,
                                                       TextFieldOptions{false, true, kNoUserIdMessage}));
        b.push_back(std::make_unique<TextFieldBinding>(BindingDescription{kPassword, IDC_PASSWORD, IDC_PASSWORD_LABEL, 0},
                                                       kEntryRules, TextFieldOptions{true, false, 0}));
        b.push_back(std::make_unique<TimeFieldBinding>(BindingDescription{kStartTime, IDC_START_TIME, 0, 0}));
        b.push_back(std::make_unique<RadioGroupBinding>(BindingDescription{kFaxResolution, IDC_FAX_100, 0, 0},
                                                        RadioGroupTable{{{IDC_FAX_100, 11701, "100x100"},
                                                                         {IDC_FAX_200, 11701, "200x200"},
                                                                         {IDC_FAX_400, 11701, "400x400"},
                                                                         {IDC_FAX_600, 11701, "600x600"}}}));
        b.push_back(std::make_unique<NameComboBinding>(BindingDescription{kNamed, IDC_NAME, IDC_NAME_LABEL, 0}, kEntryRules, false));
        b.push_back(std::make_unique<TextFieldBinding>(BindingDescription{kBoxNumber, IDC_BOXNUMBER, IDC_BOXNUMBER_LABEL, 0},
                                                       kEntryRules, TextFieldOptions{false, true, 0, true}));
        return b;
    }
};

}  // namespace pagetest
