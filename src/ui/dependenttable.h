// The plug-in's dependent-setting rules: the other settings that change by themselves when an
// item takes a new value.
#pragma once

#include "platform/win32.h"
#include "ui/condition.h"

// Notices that announce a changed target (the high word of a target's flags).
constexpr WORD DEPENDENT_NOTICE_NONE = 0;
constexpr WORD DEPENDENT_NOTICE_LIST = 2;            // one "[item] : [option]" line per change
constexpr WORD IDS_DEPENDENT_CONFIRM_A = 23157;      // OK/Cancel; Cancel puts the targets back
constexpr WORD IDS_DEPENDENT_CONFIRM_B = 23158;
constexpr WORD IDS_DEPENDENT_CANNOT_SELECT = 23168;  // "%s : %s cannot be selected with ..."

// Target values that are worked out when the rule fires.
constexpr const char* DEPENDENT_VALUE_DEFAULT = "DEFAULT";
constexpr const char* DEPENDENT_VALUE_BOX_STORE = "Const_OutputMode_BoxStore";

struct DependentTarget {
    LPCSTR pszKeyword;
    LPCSTR pszValue;     // text targets
    LONG lValue;         // integer targets
    DWORD dwFlags;       // low word: ConditionValueType; high word: the notice
};

struct DependentRule {
    LPCSTR pszTrigger;
    LPCSTR pszTriggerValue;
    WORD wValueType;     // always text
    WORD wNegate;        // 1: fires when the new value differs from the trigger value
    DWORD dwConditions;
    const Condition* pConditions;
    DWORD dwTargets;
    const DependentTarget* pTargets;
};

constexpr WORD TargetValueType(const DependentTarget& target) { return static_cast<WORD>(target.dwFlags & 0xFFFF); }
constexpr WORD TargetNotice(const DependentTarget& target) { return static_cast<WORD>(target.dwFlags >> 16); }

// The table, in order, and its length.
const DependentRule* GetDependentRules(DWORD* pdwCount);
