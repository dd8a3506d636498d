// The plug-in's part in the driver's own option tree (CommonUIProp): the callbacks it installs
// for the document and printer trees, and the driver items it hides on the printer tree.
#pragma once

#include "platform/oemuiplugin.h"

// Both calls of CommonUIProp: the first installs the callback and tells the item count, the
// second takes the driver's items. False (ERROR_INVALID_PARAMETER) for another mode or a null block.
bool RunCommonUIProp(DWORD dwMode, POEMCUIPPARAM pParam, IPrintCoreUI2* pCoreUI);
// Message 23130 as a warning: the driver does not offer what the plug-in needs.
void ShowIncompatibleDriverWarning();

// The common-UI string that names the driver's printer-features heading, hidden with its items.
constexpr ULONG_PTR IDS_CPSUI_PRINTER_FEATURES_HEADING = 64798;
