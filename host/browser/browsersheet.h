// Runs a property sheet with a person in the browser as its front end: the web server, the
// address with its one-time token, help beside the sheet, message boxes as the page's layers.
#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "platform/ui/uitypes.h"

namespace browser {

// How long a page may stay without an action before the sheet ends as Cancel.
constexpr std::chrono::seconds kDefaultIdleLimit{15 * 60};

struct BrowserOptions {
    std::string pageDir;  // the page's files (the driver directory's browser/)
    bool open = true;     // open the address with the desktop's browser when there is a display
    std::chrono::seconds idleLimit = kDefaultIdleLimit;
    std::FILE* out = stdout;  // where the address is printed
};

// Runs runSheet (a modal property sheet on this thread, answering PropertySheetW's result) while
// the page shows it. False with the reason when the server cannot start; the sheet then never
// runs.
bool RunInBrowser(const BrowserOptions& options, const std::function<INT_PTR()>& runSheet, INT_PTR* result,
                  std::string* error);

}  // namespace browser
