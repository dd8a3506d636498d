// A CUPS job's options as the driver's settings: CUPS's standard job attributes (number-up,
// sides, copies, collate, orientation-requested, outputorder, media, page-set) mapped to the
// driver's own, and our PPD features, private ("$") and host ("%") settings taken by name.
#pragma once

#include <cups/ppd.h>

#include <string>
#include <utility>
#include <vector>

namespace cupsfilter {

using Settings = std::vector<std::pair<std::string, std::string>>;

// The settings of a job from its option string (argv 5) and its copies (argv 4), checked
// against the queue's PPD. False with a one-line reason for a value the driver cannot print
// or options that conflict with each other or with the queue's installable options.
bool JobSettings(ppd_file_t* ppd, const std::string& options, int copies, Settings* settings, std::string* error);

}  // namespace cupsfilter
