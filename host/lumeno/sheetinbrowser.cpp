// lumeno preferences and properties without a script: the sheet in the browser.
#include "sheetinbrowser.h"

#include "host/hostcore.h"
#include "host/browser/browsersheet.h"
#include "cli.h"

namespace lumeno {

propsheet::SheetOutcome RunSheetInBrowser(propsheet::HostSheet& sheet, bool open)
{
    browser::BrowserOptions options;
    options.pageDir = DriverDirectory() + "/browser";
    options.open = open;
    propsheet::SheetOutcome outcome = propsheet::SheetOutcome::Unchanged;
    std::string sheetError;
    bool shown = false;
    INT_PTR result = 0;
    std::string error;
    // The web server runs the sheet through this callback and reports its own errors in error. The
    // sheet's failure is kept apart in sheetError, so the two are checked separately below, the
    // server first.
    const bool served = browser::RunInBrowser(
        options,
        [&] {
            shown = sheet.Run(&outcome, &sheetError);
            // The callback answers 1 only for a saved sheet, 0 for any other outcome.
            return static_cast<INT_PTR>(outcome == propsheet::SheetOutcome::Saved);
        },
        &result, &error);
    if (!served) throw Failure(error);
    if (!shown) throw Failure(sheetError);
    return outcome;
}

}  // namespace lumeno
