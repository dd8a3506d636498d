// Which of the five Paper / Output templates a printer gets.
#pragma once

#include "platform/types.h"

constexpr DWORD CAP_NEWER_PAGE = 0x00200000;
constexpr DWORD CAP_SAVED_SETTINGS = 0x08000000;

// From the model's capability word and whether the printer description offers both
// stapling and hole punching.
WORD ChoosePaperOutputTemplate(DWORD dwCapability, bool bStapleAndPunch);
