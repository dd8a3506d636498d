// The plug-in's own constraint rules: which options of an item are constrained while a
// condition holds.
#pragma once

#include <cstddef>

#include "platform/win32.h"
#include "ui/condition.h"

constexpr DWORD MSG_GENERIC_CONFLICT = 1;   // the generic conflict message

struct ConstraintRule {
    LPCSTR pszKeyword;
    LPCSTR pmszOptions;      // double-NUL-terminated option names
    WORD wValueType;         // always text
    BYTE bNegateList;        // 1: every option NOT in the list is constrained
    BYTE bReserved;
    DWORD dwConditions;
    const Condition* pConditions;
    DWORD dwMessage;
};

// The table, in order, and its length.
const ConstraintRule* GetConstraintRules(DWORD* pdwCount);
