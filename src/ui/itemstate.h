// Whether an item of the sheet is shown and usable now, from the current settings, the model's
// capabilities and the printer's data.
#pragma once

#include "platform/win32.h"
#include "ui/ruleview.h"

enum ItemState : DWORD {
    ITEMSTATE_ENABLED = 0,
    ITEMSTATE_DISABLED = 1,   // shown but not usable
    ITEMSTATE_HIDDEN = 2,
};

// The state of a settings keyword or "!" control name; names no rule lists are enabled.
ItemState GetItemState(IRuleView* pView, LPCSTR pszItem);
