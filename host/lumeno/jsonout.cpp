#include "jsonout.h"

#include <cstdio>

namespace lumeno {

void PrintJson(const Json& document)
{
    // Text that is not UTF-8 is written with replacement characters rather than refused.
    const std::string text = document.dump(2, ' ', false, Json::error_handler_t::replace);
    std::printf("%s\n", text.c_str());
}

}  // namespace lumeno
