// The job-control dialects a printer's OEMSupportJCL value picks; the rendering plug-in writes
// its header in one and the host's print summary reports which.
#pragma once

#include "platform/win32.h"

constexpr WORD JCL_NONE = 0;
constexpr WORD JCL_ATTRIBUTE = 1;  // "@" attributes
constexpr WORD JCL_PJL = 2;
constexpr WORD JCL_PJL_JOBATTR = 3;

// The dialect a stored OEMSupportJCL word stands for; an unknown value means none.
constexpr WORD JclDialectOf(WORD wStored) { return wStored <= JCL_PJL_JOBATTR ? wStored : JCL_NONE; }
