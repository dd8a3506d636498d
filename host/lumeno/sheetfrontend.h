// The two ways the sheet commands show a property sheet: in the browser, or run from a script
// of user actions (docs/sheet-scripts.md).
#pragma once

#include <string>

#include "host/propsheet/hostsheet.h"
#include "host/propsheet/sheetscript.h"

namespace lumeno {

// The script of a file; throws Failure when it cannot be read or names a wrong action.
propsheet::SheetScript ReadSheetScript(const std::string& path);

// Runs the sheet from the script, or, without one (null), in the browser (opened when asked
// and a display is there); how it ended. Throws Failure when the sheet cannot run.
propsheet::SheetOutcome RunSheet(propsheet::HostSheet& sheet, const propsheet::SheetScript* pScript, bool open);

}  // namespace lumeno
