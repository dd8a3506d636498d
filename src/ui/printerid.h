// The printer's own identifier (printer data OEMPrinterID): a GUID string that names the
// printer's key in the per-user store and goes into every private DEVMODE.
#pragma once

#include <string>

#include "platform/com.h"
#include "platform/win32.h"

// The stored identifier's text; false when there is none.
bool ReadPrinterId(HANDLE hPrinter, std::u16string* pId);
// Makes sure an identifier is stored, creating a new random one when it is absent.
bool EnsurePrinterId(HANDLE hPrinter);
// The stored identifier as a GUID (created when absent); false when it cannot be had.
bool GetPrinterIdGuid(HANDLE hPrinter, GUID* pGuid);
