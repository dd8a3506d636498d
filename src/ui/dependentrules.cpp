// Firing the dependent-setting rules of one change and working out their target values.
#include "ui/dependentrules.h"

#include <algorithm>
#include <cstring>

#include "common/debug.h"
#include "ui/dependenttable.h"

namespace {

constexpr LPCSTR kOutputMode = "KTOutputMode";
constexpr LPCSTR kBoxStore = "BoxStore";
constexpr LPCSTR kBoxStoreMixSize = "BoxStoreMixSize";

// The rule's trigger matches the new value and its condition holds on the values before it.
bool RuleFires(IRuleView* pView, const DependentRule& rule, LPCSTR pszKeyword, LPCSTR pszValue)
{
    if (std::strcmp(rule.pszTrigger, pszKeyword) != 0) return false;
    bool bEqual = std::strcmp(rule.pszTriggerValue, pszValue) == 0;
    if (bEqual == (rule.wNegate != 0)) return false;
    return EvaluateConditions(pView, rule.pConditions, rule.dwConditions, nullptr);
}

// The value an item will have once the change and the targets collected so far are written.
std::string ValueAfter(IRuleView* pView, LPCSTR pszKeyword, LPCSTR pszValue,
                       const std::vector<DependentChange>& changes, LPCSTR pszItem)
{
    auto it = std::find_if(changes.rbegin(), changes.rend(),
                           [&](const DependentChange& change) { return change.keyword == pszItem; });
    if (it != changes.rend()) return it->value;
    if (std::strcmp(pszKeyword, pszItem) == 0) return pszValue;
    char szValue[RULE_TEXT_MAX] = {};
    if (!pView->HasFeature(pszItem) || !pView->GetOptionText(pszItem, szValue, sizeof(szValue))) return {};
    return szValue;
}

// A document mixes paper sizes when mixed-size printing, stapling or punching is chosen.
bool MixedSizeAfter(IRuleView* pView, LPCSTR pszKeyword, LPCSTR pszValue, const std::vector<DependentChange>& changes)
{
    return ValueAfter(pView, pszKeyword, pszValue, changes, "KTMixSizePrint") == "True" ||
           ValueAfter(pView, pszKeyword, pszValue, changes, "$UIStaple") == "MixStapleSingle" ||
           ValueAfter(pView, pszKeyword, pszValue, changes, "$UIPunch") == "MixPunch";
}

// Fills in a text target's value; false when it cannot be worked out (the target is dropped).
bool ResolveDefault(IRuleView* pView, DependentChange* pChange)
{
    if (pChange->wValueType != CVT_TEXT || pChange->value != DEPENDENT_VALUE_DEFAULT) return true;
    char szDefault[RULE_TEXT_MAX] = {};
    if (!pView->GetDefaultOption(pChange->keyword.c_str(), szDefault, sizeof(szDefault))) {
        KTPS_LOG(DBG_WARN, "No default option for %s.", pChange->keyword.c_str());
        return false;
    }
    pChange->value = szDefault;
    return true;
}

}  // namespace

// Box store mode: the mixed-size mode for mixed documents, else the plain one; either serves
// when the other is missing.
bool ChooseBoxStoreOutputMode(IRuleView* pView, bool bMixedSize, std::string* pMode)
{
    std::vector<std::string> options;
    if (!pView->EnumOptions(kOutputMode, &options)) return false;
    LPCSTR pszFirst = bMixedSize ? kBoxStoreMixSize : kBoxStore;
    LPCSTR pszSecond = bMixedSize ? kBoxStore : kBoxStoreMixSize;
    for (LPCSTR pszMode : {pszFirst, pszSecond}) {
        if (std::find(options.begin(), options.end(), pszMode) != options.end()) {
            *pMode = pszMode;
            return true;
        }
    }
    return false;
}

// Fires the rules, checks the target limit, then works out the special values.
bool CollectDependentSettings(IRuleView* pView, LPCSTR pszKeyword, LPCSTR pszValue, std::vector<DependentChange>* pChanges)
{
    pChanges->clear();
    if (!pszKeyword || !pszValue) return false;
    std::vector<DependentChange> collected;
    DWORD dwCount = 0;
    const DependentRule* pRules = GetDependentRules(&dwCount);
    for (DWORD i = 0; i < dwCount; ++i) {
        if (!RuleFires(pView, pRules[i], pszKeyword, pszValue)) continue;
        for (DWORD t = 0; t < pRules[i].dwTargets; ++t) {
            const DependentTarget& target = pRules[i].pTargets[t];
            collected.push_back({target.pszKeyword, target.pszValue ? target.pszValue : "", target.lValue,
                                 TargetValueType(target), TargetNotice(target)});
        }
    }
    if (collected.size() > DEPENDENT_TARGETS_MAX) {
        KTPS_LOG(DBG_ERROR, "Too many dependent settings for %s (%u).", pszKeyword, static_cast<unsigned>(collected.size()));
        return false;
    }
    std::vector<DependentChange> present;
    for (DependentChange& change : collected) {
        if (!pView->HasFeature(change.keyword.c_str()) || !ResolveDefault(pView, &change)) continue;
        present.push_back(std::move(change));
    }
    // The box mode looks at the mixed-size settings as this change leaves them.
    bool bMixedSize = MixedSizeAfter(pView, pszKeyword, pszValue, present);
    for (DependentChange& change : present) {
        if (change.wValueType == CVT_TEXT && change.value == DEPENDENT_VALUE_BOX_STORE &&
            !ChooseBoxStoreOutputMode(pView, bMixedSize, &change.value)) {
            KTPS_LOG(DBG_WARN, "The printer offers no output mode for storing in a box.");
            continue;
        }
        pChanges->push_back(std::move(change));
    }
    return true;
}
