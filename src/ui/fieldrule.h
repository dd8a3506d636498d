// The text-entry rule of one edit field (`FieldRule`): the character classes and flags of the
// string rule, and the length limits in bytes of the text's multi-byte form. The model's
// text-entry limits are laid over a field's rules before they are used.
#pragma once

#include <cstddef>

#include "common/stringrule.h"
#include "modellib/oupm.h"
#include "platform/types.h"

struct IRuleView;

struct FieldRule {
    WORD wControlId;  // 0 ends a table
    WORD wReserved;
    DWORD dwFlags;
    DWORD dwReserved;
    WORD wMinLength;
    WORD wMaxLength;  // also the edit's text limit
};
static_assert(sizeof(FieldRule) == 16, "a field rule is 16 bytes");

// What ValidateFieldText found: the string rule's reasons (0 valid, 1 bad character, 2 too
// short, 3 too long, 4 empty while required).
using FieldCheck = DWORD;

// Checks a typed text against its rule.
FieldCheck ValidateFieldText(LPCWSTR pszText, const FieldRule& rule);

// The rule in force for a control: its record in the table, replaced whole by the model's
// record of the same control when the model library has one. False when the table has none.
bool FieldRuleInForce(const FieldRule* pTable, WORD wControlId, const OUPM_FIELDLIMIT* pModel, FieldRule* pRule);

// The model library's text-entry limits (ended by id 0); null when the model has none.
const OUPM_FIELDLIMIT* ModelTextLimits(IRuleView& view);
