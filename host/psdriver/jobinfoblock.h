// The job-information block the UI plug-in's document event hands to the rendering plug-in
// through the private escape.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/win32.h"

namespace psdriver {

// The block of the items (item index, text), as the escape carries it.
std::string JobInfoBlock(const std::vector<std::pair<int, std::string>>& items);

}  // namespace psdriver
