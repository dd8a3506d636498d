// The job's DEVMODE: the public part, the host's options block and the plug-in's private part,
// from the plug-in's defaults, the printer's saved settings and the command line.
#pragma once

#include <string>

#include "psdriverhost.h"

namespace psdriver {

// Builds the job's DEVMODE and marks the PPD; false with *error when a setting is refused.
bool BuildDevmode(Host& h, const PrintRequest& req, std::string* error);
// Takes the PPD's marked paper into the public DEVMODE the plug-in reads.
void UpdatePaper(Host& h);

}  // namespace psdriver
