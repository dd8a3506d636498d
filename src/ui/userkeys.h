// The printers' keys in the per-user store: HKEY_CURRENT_USER\<driver key>PrinterDriverData\<id>,
// one per printer, named by the printer's OEMPrinterID.
#pragma once

#include "platform/win32.h"

// Removes the user's key of the printer; true when there is none left.
bool RemoveUserKey(HANDLE hPrinter);
// Removes the keys of printers that no longer exist and whose default value has bit 0x40.
void RemoveOrphanedUserKeys();
