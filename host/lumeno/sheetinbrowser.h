// A driver's property sheet shown to a person in the browser.
#pragma once

#include "host/propsheet/hostsheet.h"

namespace lumeno {

// Runs the sheet with the browser as its front end: prints the address, opens it when asked
// and a display is there, and answers how the sheet ended. Throws Failure when the sheet or the
// web server cannot run.
propsheet::SheetOutcome RunSheetInBrowser(propsheet::HostSheet& sheet, bool open);

}  // namespace lumeno
