// Evaluation of the option rules' condition arrays.
#include "ui/condition.h"

#include <cstring>

namespace {

// One test against the current value. pCurrent receives the text value that was read.
bool EvaluateTest(IRuleView* pView, const Condition& test, std::string* pCurrent)
{
    pCurrent->clear();
    if (!pView->HasFeature(test.pszKeyword)) return test.bTrueWhenAbsent != 0;
    bool bEqual = false;
    if (test.wValueType == CVT_INTEGER) {
        LONG lValue = 0;
        // A value that cannot be read fails the test whichever way it compares.
        if (!pView->GetOptionInt(test.pszKeyword, &lValue)) return false;
        bEqual = lValue == test.lValue;
    } else {
        char szValue[RULE_TEXT_MAX] = {};
        if (!pView->GetOptionText(test.pszKeyword, szValue, sizeof(szValue))) return false;
        *pCurrent = szValue;
        bEqual = std::strcmp(szValue, test.pszValue ? test.pszValue : "") == 0;
    }
    return bEqual != (test.bNegate != 0);
}

// The index of the test that ends the "or" chain test i belongs to; dwCount when it runs off.
DWORD EndOfOrChain(const Condition* pConditions, DWORD dwCount, DWORD i)
{
    while (i < dwCount && pConditions[i].wConnector == CC_OR) ++i;
    return i;
}

// The index of the next test after i that ends an alternative; dwCount when there is none.
DWORD EndOfAlternative(const Condition* pConditions, DWORD dwCount, DWORD i)
{
    for (++i; i < dwCount; ++i) {
        if (pConditions[i].wConnector == CC_END_ALT || pConditions[i].wConnector == CC_END) return i;
    }
    return dwCount;
}

// The reason of a match: the completing test's item and, for text tests, its current value.
void SetReason(ConstraintReason* pReason, const Condition& test, const std::string& current)
{
    if (!pReason) return;
    pReason->keyword = test.pszKeyword;
    pReason->value = test.wValueType == CVT_TEXT ? current : std::string();
}

}  // namespace

// Walks the tests once, left to right, skipping what a result already decides.
bool EvaluateConditions(IRuleView* pView, const Condition* pConditions, DWORD dwCount, ConstraintReason* pReason)
{
    if (pReason) *pReason = ConstraintReason{};
    if (dwCount == 0) return true;
    std::string current;
    DWORD i = 0;
    while (i < dwCount) {
        const Condition& test = pConditions[i];
        bool bResult = EvaluateTest(pView, test, &current);
        if (bResult) {
            if (test.wConnector == CC_AND) {
                ++i;
                continue;
            }
            DWORD dwEnd = test.wConnector == CC_OR ? EndOfOrChain(pConditions, dwCount, i) : i;
            if (dwEnd >= dwCount) return false;
            WORD wEnd = pConditions[dwEnd].wConnector;
            if (wEnd == CC_END_ALT || wEnd == CC_END) {
                SetReason(pReason, test, current);
                return true;
            }
            i = dwEnd + 1;
            continue;
        }
        if (test.wConnector == CC_END) return false;
        if (test.wConnector == CC_AND) {
            DWORD dwEnd = EndOfAlternative(pConditions, dwCount, i);
            if (dwEnd >= dwCount || pConditions[dwEnd].wConnector == CC_END) return false;
            i = dwEnd + 1;
            continue;
        }
        ++i;
    }
    return false;
}
