// A state directory of a benchmark's own, so a run never touches the person's printers.
#pragma once

#include <string>

namespace bench {

// A fresh directory under /tmp as LUMENO_ROOT's parent (the state lives in its "state"); the
// directory's path, which the caller removes at the end.
std::string MakeStateDir();

}  // namespace bench
