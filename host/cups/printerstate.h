// A printer's state as its Host Resources and Printer MIB objects tell it, in the message
// lines a CUPS backend writes: STATE: for the printer-state-reasons, ATTR: for the supplies.
#pragma once

#include <string>
#include <vector>

#include "printersnmp.h"

namespace cupsbackend {

// The objects asked from the printer before a job.
std::vector<std::string> StateObjects();

// The message lines for what the printer answered (one line each, without newlines).
std::vector<std::string> StateLines(const Answers& answers);

}  // namespace cupsbackend
