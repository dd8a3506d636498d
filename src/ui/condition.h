// The small condition language of the option rules: an array of tests, each comparing one
// item's current value, joined by connectors into alternatives of "and"-groups of "or"-chains.
#pragma once

#include "platform/win32.h"
#include "ui/ruleview.h"

enum ConditionValueType : WORD {
    CVT_TEXT = 0,      // compared as a string
    CVT_INTEGER = 1,   // compared as a number
};

// How a test joins the next one.
enum ConditionConnector : WORD {
    CC_AND = 1,       // "and" with the next test
    CC_OR = 2,        // "or" with the next test (binds tighter than "and")
    CC_END_ALT = 3,   // end of an alternative: "or" with the next alternative
    CC_END = 4,       // end of the expression
};

struct Condition {
    LPCSTR pszKeyword;
    LPCSTR pszValue;          // text tests
    LONG lValue;              // integer tests
    WORD wValueType;          // ConditionValueType
    BYTE bNegate;             // 1: the test is "not equal"
    BYTE bTrueWhenAbsent;     // 1: an item missing from the sheet passes the test
    WORD wConnector;          // ConditionConnector
    WORD wReserved;
};

// Table helpers: text tests, and their forms that an absent item passes.
constexpr Condition Is(LPCSTR pszKeyword, LPCSTR pszValue, WORD wConnector)
{
    return {pszKeyword, pszValue, 0, CVT_TEXT, 0, 0, wConnector, 0};
}
constexpr Condition IsNot(LPCSTR pszKeyword, LPCSTR pszValue, WORD wConnector)
{
    return {pszKeyword, pszValue, 0, CVT_TEXT, 1, 0, wConnector, 0};
}
constexpr Condition IsOrAbsent(LPCSTR pszKeyword, LPCSTR pszValue, WORD wConnector)
{
    return {pszKeyword, pszValue, 0, CVT_TEXT, 0, 1, wConnector, 0};
}
constexpr Condition IsNotOrAbsent(LPCSTR pszKeyword, LPCSTR pszValue, WORD wConnector)
{
    return {pszKeyword, pszValue, 0, CVT_TEXT, 1, 1, wConnector, 0};
}

// Evaluates the array against the sheet's current values. On a match, *pReason (when given)
// receives the keyword of the test that completed it and, for text tests, the item's current
// value (empty for an absent item); an empty array matches with an empty reason.
bool EvaluateConditions(IRuleView* pView, const Condition* pConditions, DWORD dwCount, ConstraintReason* pReason);
