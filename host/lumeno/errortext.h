// A system error code of the platform in words, for messages: never a bare number.
#pragma once

#include <string>

#include "platform/win32.h"

namespace lumeno {

// The words for a platform error code: the system's own text (strerror) where the code stands for
// an errno, our words for the store's and the spooler's codes.
std::string SystemErrorText(DWORD error);

}  // namespace lumeno
