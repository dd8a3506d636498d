// Own constraints: the table first, then the rules that need more than one item's value.
#include "ui/constraintrules.h"

#include <algorithm>
#include <cstring>

#include "common/capability.h"
#include "common/debug.h"
#include "modellib/oupm.h"
#include "ui/constrainttable.h"

namespace {

constexpr DWORD ENABLE_ACCOUNT_TOOL = 0x2;   // OEMEnableFunction slot 1: the tool is in use
constexpr int ENABLE_SLOT_JOB_OWNER = 1;

constexpr LPCSTR kStorageJobTypes[] = {"Secure", "Proof", "Delay", "MailBox", "Hi_Secure", "Box"};

// Whether the option is one of a double-NUL list.
bool InOptionList(LPCSTR pmszOptions, const std::string& option)
{
    for (LPCSTR p = pmszOptions; *p; p += std::strlen(p) + 1) {
        if (option == p) return true;
    }
    return false;
}

// Whether the list holds the option.
bool Contains(const std::vector<std::string>& list, const std::string& option)
{
    return std::find(list.begin(), list.end(), option) != list.end();
}

// Appends the option unless the list has it already.
void AddUnique(std::vector<std::string>* pList, const std::string& option)
{
    if (!Contains(*pList, option)) pList->push_back(option);
}

// Takes every copy of the option out of the list.
void Remove(std::vector<std::string>* pList, const std::string& option)
{
    pList->erase(std::remove(pList->begin(), pList->end(), option), pList->end());
}

// The current text of an item of the sheet; false when absent or unreadable.
bool ReadItem(IRuleView* pView, LPCSTR pszKeyword, std::string* pValue)
{
    char szValue[RULE_TEXT_MAX] = {};
    if (!pView->HasFeature(pszKeyword) || !pView->GetOptionText(pszKeyword, szValue, sizeof(szValue))) return false;
    *pValue = szValue;
    return true;
}

// Whether an item of the sheet currently has the value.
bool ItemIs(IRuleView* pView, LPCSTR pszKeyword, LPCSTR pszValue)
{
    std::string value;
    return ReadItem(pView, pszKeyword, &value) && value == pszValue;
}

// Whether an installable option is set to the value (an unreadable one is not).
bool InstallableIs(IRuleView* pView, LPCSTR pszKeyword, LPCSTR pszValue)
{
    char szOption[RULE_TEXT_MAX] = {};
    return pView->ReadInstallableOption(pszKeyword, szOption, sizeof(szOption)) && std::strcmp(szOption, pszValue) == 0;
}

// The model's hard-disk feature, in the internal "KT" form (the model library names it with
// the printer description's own two-letter prefix); empty when the model has none.
std::string HardDiskKeyword(IRuleView* pView)
{
    char szName[OUPM_STRING_BUFFER_SIZE] = {};
    if (!pView->CallModelFunction(OUPF_FUNCID_GETHARDDISKKEYWORD, nullptr, szName)) return {};
    if (std::strlen(szName) <= 2) return {};
    return std::string("KT") + (szName + 2);
}

}  // namespace

bool HardDiskAvailable(IRuleView* pView)
{
    DWORD dwInstalled = 0;
    if (pView->CallModelFunction(OUPF_FUNCID_GETHARDDISKINSTALLED, nullptr, &dwInstalled) && dwInstalled) return true;
    std::string keyword = HardDiskKeyword(pView);
    char szOption[RULE_TEXT_MAX] = {};
    if (keyword.empty() || !pView->ReadInstallableOption(keyword.c_str(), szOption, sizeof(szOption))) return false;
    return std::strcmp(szOption, "False") != 0;
}

namespace {

// The fax module counts as fitted only when its option says "True".
bool FaxModuleInstalled(IRuleView* pView)
{
    return InstallableIs(pView, "KTFaxModule", "True");
}

// The account management tool is there, creatable and switched on for this printer.
bool AccountToolInUse(IRuleView* pView)
{
    return pView->TestCapability(PDCAP_OWNER_TOOL) && pView->CanCreateAccountTool() &&
           pView->TestEnableFunction(ENABLE_ACCOUNT_TOOL, ENABLE_SLOT_JOB_OWNER);
}

// With finisher A and mixed-size stapling, the page size that the finisher staples in the
// current orientation is never constrained; empty when no relief applies.
std::string FinisherARelief(IRuleView* pView, const std::string& keyword)
{
    if (keyword != "PageSize" || !InstallableIs(pView, "KTOutputOptions", "FinisherTypeA")) return {};
    if (!ItemIs(pView, "$MixSizedStapleDocument", "True")) return {};
    return ItemIs(pView, "%Orientation", "Portrait") ? "A3" : "A4";
}

// Finisher A cannot staple mixed sizes on A3 portrait or A4 landscape.
bool FinisherABlocksMixedStaple(IRuleView* pView)
{
    bool bPortrait = ItemIs(pView, "%Orientation", "Portrait");
    bool bLandscape = ItemIs(pView, "%Orientation", "Landscape");
    return (ItemIs(pView, "PageSize", "A3") && bPortrait) || (ItemIs(pView, "PageSize", "A4") && bLandscape);
}

// Calls pfnMatch for every table rule of the keyword whose condition holds.
template <typename Fn>
void ForEachMatchingRule(IRuleView* pView, LPCSTR pszKeyword, Fn pfnMatch)
{
    DWORD dwCount = 0;
    const ConstraintRule* pRules = GetConstraintRules(&dwCount);
    for (DWORD i = 0; i < dwCount; ++i) {
        const ConstraintRule& rule = pRules[i];
        ConstraintReason reason;
        if (std::strcmp(rule.pszKeyword, pszKeyword) != 0) continue;
        if (!EvaluateConditions(pView, rule.pConditions, rule.dwConditions, &reason)) continue;
        reason.dwMessage = rule.dwMessage;
        pfnMatch(rule, reason);
    }
}

// Whether a matching rule constrains the option (in its list, or outside it for "every other" rules).
bool RuleConstrains(const ConstraintRule& rule, const std::string& option)
{
    return InOptionList(rule.pmszOptions, option) != (rule.bNegateList != 0);
}

// The table rules of the item whose condition holds add their options.
bool AddTableConstraints(IRuleView* pView, LPCSTR pszKeyword, std::vector<std::string>* pList)
{
    std::vector<std::string> options;
    bool bListed = false;
    bool bOk = true;
    ForEachMatchingRule(pView, pszKeyword, [&](const ConstraintRule& rule, const ConstraintReason&) {
        if (!rule.bNegateList) {
            for (LPCSTR p = rule.pmszOptions; *p; p += std::strlen(p) + 1) AddUnique(pList, p);
            return;
        }
        if (!bListed && !pView->EnumOptions(pszKeyword, &options)) {
            KTPS_LOG(DBG_ERROR, "EnumOptions Failed.");
            bOk = false;
            return;
        }
        bListed = true;
        for (const std::string& option : options) {
            if (RuleConstrains(rule, option)) AddUnique(pList, option);
        }
    });
    return bOk;
}

// The rules that need installed hardware, printer data or several values at once.
void AddCodedConstraints(IRuleView* pView, const std::string& keyword, std::vector<std::string>* pList)
{
    if (keyword == "$JobType") {
        if (!HardDiskAvailable(pView)) {
            for (LPCSTR pszJobType : kStorageJobTypes) AddUnique(pList, pszJobType);
        }
        if (!FaxModuleInstalled(pView)) AddUnique(pList, "DFax");
        return;
    }
    if (keyword == "%PageOrder") {
        if (AccountToolInUse(pView)) AddUnique(pList, "BackToFront");
        return;
    }
    // Only these items have finisher A rules; the installable option is not read for the others.
    if (keyword != "PageSize" && keyword != "%Orientation" && keyword != "$UIStaple") return;
    if (!InstallableIs(pView, "KTOutputOptions", "FinisherTypeA")) return;
    bool bMixedStaple = ItemIs(pView, "$MixSizedStapleDocument", "True");
    if (keyword == "%Orientation" && bMixedStaple) {
        AddUnique(pList, ItemIs(pView, "PageSize", "A3") ? "Portrait" : "Landscape");
    } else if (keyword == "$UIStaple" && FinisherABlocksMixedStaple(pView)) {
        AddUnique(pList, "MixStapleSingle");
    }
    std::string relief = FinisherARelief(pView, keyword);
    if (!relief.empty()) Remove(pList, relief);
}

// The reason of a coded rule that constrains the option.
void AddCodedReasons(IRuleView* pView, const std::string& keyword, const std::string& option,
                     std::vector<ConstraintReason>* pReasons)
{
    std::vector<std::string> coded;
    AddCodedConstraints(pView, keyword, &coded);
    if (!Contains(coded, option)) return;
    if (keyword == "$JobType" && option == "DFax") {
        pReasons->push_back({"KTFaxModule", "False", MSG_GENERIC_CONFLICT});
    } else if (keyword == "$JobType") {
        pReasons->push_back({HardDiskKeyword(pView), "False", IDS_NO_STORAGE_DEVICE});
    } else if (keyword == "%PageOrder") {
        pReasons->push_back({"", "", IDS_ACCOUNT_TOOL_ORDER});
    } else {
        std::string pageSize;
        ReadItem(pView, "PageSize", &pageSize);
        pReasons->push_back({"PageSize", pageSize, MSG_GENERIC_CONFLICT});
    }
}

}  // namespace

// Own constrained options of one item.
bool EnumOwnConstrainedOptions(IRuleView* pView, LPCSTR pszKeyword, std::vector<std::string>* pList)
{
    if (!pszKeyword || !*pszKeyword) return false;
    if (!AddTableConstraints(pView, pszKeyword, pList)) return false;
    AddCodedConstraints(pView, pszKeyword, pList);
    return true;
}

// Reasons of the own rules, the coded rules and the host, for one option.
bool WhyConstrainedAll(IRuleView* pView, LPCSTR pszKeyword, LPCSTR pszOption, std::vector<ConstraintReason>* pReasons)
{
    if (!pszKeyword || !*pszKeyword || !pszOption) return false;
    const std::string option = pszOption;
    if (option == FinisherARelief(pView, pszKeyword)) return true;
    ForEachMatchingRule(pView, pszKeyword, [&](const ConstraintRule& rule, const ConstraintReason& reason) {
        if (rule.bNegateList) {
            // An option the item does not offer is not constrained by an "every other" rule.
            std::vector<std::string> options;
            if (!pView->EnumOptions(pszKeyword, &options) || !Contains(options, option)) return;
        }
        if (RuleConstrains(rule, option)) pReasons->push_back(reason);
    });
    AddCodedReasons(pView, pszKeyword, option, pReasons);
    std::vector<ConstraintReason> host;
    if (!pView->HostWhyConstrained(pszKeyword, pszOption, &host)) return false;
    std::string hardDisk = HardDiskKeyword(pView);
    bool bDropDisk = option == "True" && std::strcmp(pszKeyword, "Collate") == 0 && pView->MemoryTestPasses();
    for (ConstraintReason& reason : host) {
        if (bDropDisk && reason.keyword == hardDisk) continue;
        pReasons->push_back(std::move(reason));
    }
    return true;
}

// Double-NUL list into the caller's buffer.
HRESULT WriteOptionList(const std::vector<std::string>& list, LPSTR pmszBuffer, DWORD cbBuffer, DWORD* pcbNeeded)
{
    DWORD cbNeeded = 1;
    for (const std::string& option : list) cbNeeded += static_cast<DWORD>(option.size()) + 1;
    if (pcbNeeded) *pcbNeeded = cbNeeded;
    if (!pmszBuffer || cbBuffer < cbNeeded) return E_OUTOFMEMORY;
    LPSTR p = pmszBuffer;
    for (const std::string& option : list) {
        std::memcpy(p, option.c_str(), option.size() + 1);
        p += option.size() + 1;
    }
    *p = '\0';
    return S_OK;
}
