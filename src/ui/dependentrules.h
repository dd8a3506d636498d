// The settings that change by themselves when an item takes a new value.
#pragma once

#include <string>
#include <vector>

#include "platform/win32.h"
#include "ui/ruleview.h"

constexpr DWORD DEPENDENT_TARGETS_MAX = 30;   // targets one change may imply

// One setting to write: "DEFAULT" and the box output mode are already worked out.
struct DependentChange {
    std::string keyword;
    std::string value;   // text settings
    LONG lValue = 0;     // number settings
    WORD wValueType = 0; // ConditionValueType
    WORD wNotice = 0;    // how the change is announced (0 none, 2 a list line, or a message id)
};

// Collects, in table order, the changes that setting pszKeyword to pszValue implies, reading
// every other value as it stands before the change. Targets whose item is not on the sheet
// are left out. False (and nothing collected) when the firing rules name more than 30 targets.
bool CollectDependentSettings(IRuleView* pView, LPCSTR pszKeyword, LPCSTR pszValue, std::vector<DependentChange>* pChanges);

// The output mode a job stored in a box is rendered with, given whether its document mixes
// paper sizes; false when the printer offers no mode for storing.
bool ChooseBoxStoreOutputMode(IRuleView* pView, bool bMixedSize, std::string* pMode);
