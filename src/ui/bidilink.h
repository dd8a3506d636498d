// The printer's bidirectional link: the model capability, the switch in the printer's enabled
// functions, and the per-user value the status monitor keeps up to date.
#pragma once

#include "common/capability.h"
#include "platform/types.h"

constexpr DWORD ENABLE_BIDI = 0x4;  // OEMEnableFunction slot 1
constexpr int ENABLE_SLOT_BIDI = 1;
constexpr DWORD BIDI_LINK_UP = 1;
constexpr const char16_t* BIDI_LINK_VALUE = u"Printer Bidi\\BidiLink";
