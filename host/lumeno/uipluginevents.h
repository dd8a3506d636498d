// The UI plug-in as the spooler calls it while printers are installed and removed: its printer
// events and its default private DEVMODE.
#pragma once

#include <string>

#include "common/devmode.h"
#include "platform/win32.h"

namespace lumeno {

// Runs PrinterEvent of psuiplug.so for the named printer; throws Failure when it fails.
void RunPrinterEvent(const std::string& printer, int event);
// The plug-in's default private record for the printer; throws Failure when it refuses.
void DefaultPrivateDevmode(HANDLE hPrinter, DEVMODEW* pPublic, OEMPrivateDevmode* pRecord);

}  // namespace lumeno
