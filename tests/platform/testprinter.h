// A printer in the test's own store, installed the way the printer commands install one.
#pragma once

#include <string>

#include "platform/spooler.h"

namespace testsupport {

// Adds the printer with its own driver record; the handle (all access) or null with the error.
HANDLE AddTestPrinter(const std::string& name, const std::string& port);
// The wide text a spooler structure points at, empty for null.
std::string Text(LPCWSTR text);

}  // namespace testsupport
