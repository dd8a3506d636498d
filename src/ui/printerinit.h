// The printer initialisation: the model's capabilities stored as printer data when a printer
// is installed (with the first-install steps) or its driver upgraded (without), and the
// protocol kept in step with the printer's port.
#pragma once

#include <string>

#include "platform/win32.h"

// Runs the initialisation as one store transaction; false when a step failed (nothing stored).
bool InitializePrinter(HANDLE hPrinter, bool bFirstInstall);
// Stores the port and its protocol when the port is not the one last checked.
bool UpdateProtocol(HANDLE hPrinter, const std::u16string& port);
// Whether a port name is a network port: not a file, COM/LPT, USB or share port.
bool IsNetworkPort(const std::u16string& port);
// The model of the printer's PPD product (0 when unknown, with its log line); *pbHasProduct
// tells whether the PPD names a product at all.
WORD ReadPrinterModel(HANDLE hPrinter, bool* pbHasProduct);
