// The lumeno commands' read-modify-writes of the store, each one transaction.
#pragma once

#include <functional>

namespace lumeno {

// Runs body as one transaction of the store: what it reads and writes through the spooler and
// the registry commits together, or not at all when it throws. What body throws passes through
// unchanged; a store that cannot be locked or written in time throws Failure.
void UpdateStore(const std::function<void()>& body);

}  // namespace lumeno
