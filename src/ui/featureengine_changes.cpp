// Changing an item: the checks before it, the dependent settings it implies with their
// notices and undo, and the cascade that restores defaults.
#include "ui/featureengine.h"

#include <algorithm>
#include <cstdlib>

#include "common/debug.h"
#include "platform/ui/msgbox.h"
#include "ui/constraintrules.h"
#include "ui/dependentrules.h"
#include "ui/featureengine_internal.h"

using namespace featureengine;

namespace {

// Notice kinds a dependent change can carry. NOTICE_LIST gathers the change into one informational
// list, and the other ids are texts in the model library.
constexpr UINT IDS_CHANGES = 23156;
constexpr UINT IDS_CONFIRM_1 = 23157;
constexpr UINT IDS_CONFIRM_2 = 23158;
constexpr UINT IDS_CANNOT_SELECT = 23168;
// The dispatch in ApplyDependents tests these ids before the IDS_FIRST_MESSAGE test. Because they
// also lie above that bound, checking them later would turn them into plain warnings.
constexpr WORD NOTICE_LIST = 2;

}  // namespace

// ITEM_FIXED is set when a pre-configuration hides or dims an item. SetOption refuses fixed items
// and restoreDefaults skips them.
bool FeatureEngine::Fixed(const std::string& keyword) const { return (StoredState(keyword.c_str()) & ITEM_FIXED) != 0; }

// Writes every setting implied by the change, remembering old values, then shows the gathered
// notices in a fixed order: the list, the cannot-select box, the warnings, and last the
// confirmation. Returns false when nothing can be collected or the user cancels, and SetOption
// then writes nothing.
bool FeatureEngine::ApplyDependents(LPCSTR pszKeyword, LPCSTR pszOption)
{
    std::vector<DependentChange> changes;
    if (!CollectDependentSettings(this, pszKeyword, pszOption, &changes)) return false;
    struct Undo {
        std::string keyword, value;
    };
    std::vector<Undo> undo;
    std::string listLines, beforeLines, afterLines;
    WORD wConfirm = 0;
    std::vector<WORD> warnings;
    for (const DependentChange& c : changes) {
        // A value of type 1 is numeric and becomes its decimal text, so an lValue of 3 is written
        // as "3".
        const std::string value = c.wValueType == 1 ? std::to_string(c.lValue) : c.value;
        std::vector<std::string> options;
        // Only items that have an option list are checked. An item without a list accepts any
        // value.
        if (EnumOptions(c.keyword.c_str(), &options) && !Contains(options, value)) {
            KTPS_LOG(DBG_ERROR, "There is not corresponding option keyword.");
            continue;
        }
        std::string old;
        const bool bHadOld = ReadValue(c.keyword, &old);
        const bool bChanged = !bHadOld || old != value;
        if (!WriteValue(c.keyword, value)) continue;
        // Only targets whose old value could be read are recorded for undo.
        if (bHadOld) undo.push_back({c.keyword, old});
        const std::string line = "[" + DisplayName(c.keyword.c_str()) + "] : [" + OptionDisplayName(c.keyword.c_str(), value.c_str()) + "]\n";
        // In quiet mode, as during restoreDefaults or the opening checks, a cannot-select line is
        // only added when the value really changed. When several confirmation notices occur, the
        // last one wins.
        if (c.wNotice == NOTICE_LIST) listLines += line;
        else if (c.wNotice == IDS_CANNOT_SELECT && (!m_bQuiet || bChanged)) {
            beforeLines += "[" + DisplayName(c.keyword.c_str()) + "] : [" + OptionDisplayName(c.keyword.c_str(), old.c_str()) + "]\n";
            afterLines += line;
        } else if (c.wNotice == IDS_CONFIRM_1 || c.wNotice == IDS_CONFIRM_2) wConfirm = c.wNotice;
        else if (c.wNotice >= IDS_FIRST_MESSAGE) warnings.push_back(c.wNotice);
    }
    if (!listLines.empty()) Show(LoadText(IDS_CHANGES) + listLines, MB_OK | MB_ICONINFORMATION);
    if (!afterLines.empty())
        Show(Format(LoadText(IDS_CANNOT_SELECT),
                    {DisplayName(pszKeyword), OptionDisplayName(pszKeyword, pszOption), beforeLines, afterLines}),
             MB_OK | MB_ICONWARNING);
    for (WORD w : warnings) Show(LoadText(w), MB_OK | MB_ICONWARNING);
    // The confirmation comes after all other notices, so Cancel follows what the user has read.
    // Undoing in reverse order leaves a target written twice at its earliest value.
    if (wConfirm && Show(LoadText(wConfirm), MB_OKCANCEL | MB_ICONQUESTION) == IDCANCEL) {
        // Cancel: every target goes back, and the change itself is not made.
        for (auto it = undo.rbegin(); it != undo.rend(); ++it) WriteValue(it->keyword, it->value);
        return false;
    }
    return true;
}

// The order of steps matters: validity, then constraints, then dependents, then the value itself.
// The cache scope keeps reads cached across all of these until the outermost scope closes.
bool FeatureEngine::SetOption(LPCSTR pszKeyword, LPCSTR pszOption)
{
    CacheScope cache(this);
    if (!pszKeyword || !pszOption || !HasFeature(pszKeyword) || Fixed(pszKeyword)) return false;
    std::vector<std::string> options;
    const bool bList = EnumOptions(pszKeyword, &options);
    if (bList && !Contains(options, pszOption)) {
        KTPS_LOG(DBG_ERROR, "There is not corresponding option keyword.");
        return false;
    }
    // A conflict is explained to the user in a message box and the option is refused.
    if (!m_bIgnoreConstraints && IsConstrained(pszKeyword, pszOption)) {
        ExplainConflict(pszKeyword, pszOption);
        return false;
    }
    if (!ApplyDependents(pszKeyword, pszOption)) return false;
    if (!WriteValue(pszKeyword, pszOption)) {
        KTPS_LOG(DBG_ERROR, "There is not corresponding OPTITEM or KeywordInfo.");
        return false;
    }
    const auto at = std::find(options.begin(), options.end(), pszOption);
    // A listed item is selected by its index in the option list. Any other item is selected by its
    // numeric text, so "5" gives 5 and text that is not a number gives 0.
    m_tree.Select(pszKeyword, bList ? static_cast<LONG>(at - options.begin()) : std::atoi(pszOption));
    // In quiet mode the refresh is left to whoever set quiet: restoreDefaults at depth 0 or
    // RunOpeningChecks.
    if (!m_bQuiet) RefreshAll();
    return true;
}

bool FeatureEngine::SetIntOption(LPCSTR pszKeyword, LONG lValue)
{
    return SetOption(pszKeyword, std::to_string(lValue).c_str());
}

// Writes the defaults directly, without the constraint test, dependents or notices. It then passes
// again over the items still off their default and constrained, recursing up to RESTORE_DEPTH_MAX;
// depths 0 to 5 run and depth 6 fails. Depth 0 turns quiet on and ends with a single refresh.
bool FeatureEngine::restoreDefaults(const std::vector<std::string>& keywords, int nDepth)
{
    if (keywords.empty()) return true;
    // Quiet is cleared on every failure path so that later changes refresh again.
    if (nDepth > RESTORE_DEPTH_MAX) {
        KTPS_LOG(DBG_WARN, "restoreDefaults() failed!");
        m_bQuiet = false;
        return false;
    }
    if (nDepth == 0) m_bQuiet = true;
    std::vector<std::pair<std::string, std::string>> defaults;
    for (const std::string& k : keywords) {
        std::string v;
        // Unknown items, fixed items and items without a default are left as they are.
        if (HasFeature(k.c_str()) && !Fixed(k) && DefaultOption(k.c_str(), &v)) defaults.emplace_back(k, v);
    }
    // Own items first, then the host's.
    std::stable_partition(defaults.begin(), defaults.end(), [](const auto& d) { return !IsHostItem(d.first); });
    for (const auto& [k, v] : defaults) WriteValue(k, v);
    std::vector<std::string> again;
    for (const std::string& k : keywords) {
        std::string current, def;
        std::vector<std::string> options;
        // An item is queued for another pass only if it is not a '!' item, is not fixed, has an
        // option list, still differs from its default after the writes, and has a constraint
        // reason.
        if (k[0] == '!' || Fixed(k) || !EnumOptions(k.c_str(), &options) || !ReadValue(k, &current) || !DefaultOption(k.c_str(), &def) ||
            current == def)
            continue;
        std::vector<ConstraintReason> reasons;
        if (WhyConstrainedAll(this, k.c_str(), current.c_str(), &reasons) && !reasons.empty()) again.push_back(k);
    }
    if (!restoreDefaults(again, nDepth + 1)) {
        m_bQuiet = false;
        return false;
    }
    if (nDepth == 0) {
        RefreshAll();
        m_bQuiet = false;
    }
    return true;
}
