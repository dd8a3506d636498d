// The plug-in's own items of the sheet (those not offered by the host's feature list) and
// the rule that decides whether each exists on a printer.
#pragma once

#include "platform/win32.h"

enum OwnItemRule : DWORD {
    OIR_ALWAYS,
    OIR_CAPABILITY,       // any bit of dwMask in the model's capability word
    OIR_DOCMONITOR,       // PDCAP_DOCUMENT_MONITOR and the document monitor installed
    OIR_STAPLE,           // the PPD has "KTStaple"
    OIR_PUNCH,            // the PPD has "KTPunch"
    OIR_MIXSIZE,          // "$MixSizedStapleDocument" or "$MixSizedPunchDocument" exists
    OIR_FOLD,             // the PPD has "KTFold"
    OIR_SIGNATURE,        // the PPD has "KTSignature"
    OIR_COLOR,            // a colour device
    OIR_BLACKOVERPRINT,   // a colour device with "KTBlackOverprint"
    OIR_COLORMODE,        // the PPD has "KTColorMode"
    OIR_DUPLEX,           // the PPD has "Duplex"
};

struct OwnItem {
    const char* pszKeyword;
    OwnItemRule rule;
    DWORD dwMask;
};

constexpr DWORD OWN_ITEM_COUNT = 98;

// The own items in their order.
const OwnItem* GetOwnItems();
