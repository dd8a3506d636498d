/*
 * Checks typed text against a field's string rule, and picks the rule for a control from a
 * built-in table, letting the model library's text limits replace that record.
 */
#include "ui/fieldrule.h"

#include "ui/ruleview.h"

// When CheckStringRuleW fails without giving a reason, the text counts as having a bad character.
FieldCheck ValidateFieldText(LPCWSTR pszText, const FieldRule& rule)
{
    DWORD dwReason = SRR_NONE;
    if (CheckStringRuleW(pszText, rule.dwFlags, rule.wMinLength, rule.wMaxLength, &dwReason)) return SRR_NONE;
    // A code page the rule needs but the system lacks: nothing can be represented.
    return dwReason == SRR_NONE ? SRR_BAD_CHARACTER : dwReason;
}

bool FieldRuleInForce(const FieldRule* pTable, WORD wControlId, const OUPM_FIELDLIMIT* pModel, FieldRule* pRule)
{
    const FieldRule* pFound = nullptr;
    for (const FieldRule* p = pTable; p && p->wControlId && !pFound; ++p)
        if (p->wControlId == wControlId) pFound = p;
    if (!pFound) return false;
    *pRule = *pFound;
    // The first model record whose low id word names this control wins: w4 and w5 become the
    // minimum and maximum lengths.
    for (const OUPM_FIELDLIMIT* p = pModel; p && p->dwId; ++p) {
        if (LOWORD(p->dwId) != wControlId) continue;
        *pRule = FieldRule{wControlId, HIWORD(p->dwId), MAKELONG(p->w1, p->w2), p->d3, p->w4, p->w5};
        break;
    }
    return true;
}

const OUPM_FIELDLIMIT* ModelTextLimits(IRuleView& view)
{
    const OUPM_FIELDLIMIT* pModel = nullptr;
    // Null when the model library lacks the function or the call fails.
    return view.CallModelFunction(OUPF_FUNCID_GETTEXTLIMITS, nullptr, &pModel) ? pModel : nullptr;
}
