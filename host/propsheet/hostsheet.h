// What the front ends (a script, the browser) need of a driver's property sheet, whether it
// is the printing-preferences sheet or the printer-properties sheet.
#pragma once

#include <string>

namespace propsheet {

class ComPropSheet;

// How a run of the sheet ended.
enum class SheetOutcome {
    Saved,      // OK (or Apply) stored the settings
    Unchanged,  // Cancel, or OK with nothing applied
};

class HostSheet {
public:
    virtual ~HostSheet() = default;
    // Shows the sheet modally until OK or Cancel and stores what the plug-in and the host
    // accepted. False with *error when the sheet cannot be shown or stored.
    virtual bool Run(SheetOutcome* pOutcome, std::string* error) = 0;
    virtual ComPropSheet& Sheet() = 0;
};

}  // namespace propsheet
