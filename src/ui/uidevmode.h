// The UI plug-in's steps of the driver's DevMode requests: the start values of a default
// private DEVMODE, and the paper size a DEVMODE takes from the user's locale at its first merge.
#pragma once

#include "common/devmode.h"

// After InitPrivateDevmode on a default request.
BOOL ApplyDefaultStartValues(POEMDMPARAM pParam, OEMPrivateDevmode* pOut, void* pContext);
// After MergePrivateDevmode on a merge request.
BOOL ApplyFirstMergePaperSize(POEMDMPARAM pParam, OEMPrivateDevmode* pOut, void* pContext);

// The locale's answers the first merge decides by (0 when the locale does not say).
struct LocalePaperFacts {
    int nPaperSize;  // LOCALE_IPAPERSIZE
    int nCountry;    // LOCALE_ICOUNTRY
};
// The paper size of the first merge: the locale's paper size, else its country.
short FirstMergePaperSize(const LocalePaperFacts& facts);
