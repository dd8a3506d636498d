// The printer's installable options as the driver sees them: they belong to the printer (its
// FeatureKeyword data), never to a job's or a user's settings.
#pragma once

#include <cups/ppd.h>

#include <string>

#include "platform/win32.h"

namespace psdriver {

// Whether the PPD keeps the feature in its installable-options group.
bool IsInstallableOption(ppd_file_t* ppd, const char* keyword);

// Marks every installable option the printer's FeatureKeyword names (with a choice the PPD
// has); options it does not name keep the PPD's default.
void MarkInstalledOptions(ppd_file_t* ppd, HANDLE hPrinter);

// Sets one option in the printer's FeatureKeyword (replacing the keyword's record, or adding
// one), with its size, as one transaction of the store; false when nothing was written.
bool StoreInstalledOption(HANDLE hPrinter, const std::string& keyword, const std::string& option);

}  // namespace psdriver
