// The plug-in's property sheets: the document sheet (printing preferences) with its pages and
// the Advanced tab, and the device sheet (printer properties); the context of each sheet lives
// from the driver's init call to its destroy call.
#pragma once

#include <vector>

#include "platform/oemuiplugin.h"
#include "ui/uicontext.h"

class CoreUIAdapter;

// What decides the page set of a document sheet.
struct DocumentPageFacts {
    DWORD dwCapability;  // the model's capability mask
    bool bColorDevice;   // the PPD's "ColorDevice"
    bool bHasStaple;     // the PPD has "KTStaple"
    bool bHasPunch;      // the PPD has "KTPunch"
};

// One page of a sheet: its identifier and dialog template.
struct SheetPage {
    DWORD dwPageId;
    WORD wTemplate;
};

// The pages of a document sheet before the Advanced tab, in order (Paper/Output first).
std::vector<SheetPage> DocumentPageSet(const DocumentPageFacts& facts);

// The driver's calls with their reasons; false when the reason's work failed.
bool RunDocumentPropertySheets(PPROPSHEETUI_INFO pInfo, LPARAM lParam, IPrintCoreUI2* pCoreUI,
                               CoreUIAdapter* pAdapter);
bool RunDevicePropertySheets(PPROPSHEETUI_INFO pInfo, LPARAM lParam, IPrintCoreUI2* pCoreUI);
