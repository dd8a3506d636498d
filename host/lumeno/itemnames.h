// The names people see for the UI plug-in's own items and options: the model library's strings
// that the plug-in's keyword records name, so the command line says what the sheet says.
#pragma once

#include <string>

namespace lumeno {

// The name of one of the plug-in's items ("$JobType" -> "Job Type"); empty when its record
// names no string (the sheet then shows the host's name for it).
std::string OwnItemName(const std::string& keyword);
// The name of an option of an item with an option list of its own; empty when it has none.
std::string OwnOptionName(const std::string& keyword, const std::string& option);

}  // namespace lumeno
