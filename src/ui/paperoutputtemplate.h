// Which of the five Paper / Output templates a printer gets.
#pragma once

#include "common/capability.h"
#include "platform/types.h"

// From the model's capability word and whether the printer description offers both
// stapling and hole punching.
WORD ChoosePaperOutputTemplate(DWORD dwCapability, bool bStapleAndPunch);
