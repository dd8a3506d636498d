// The benchmarks' state directory.
#include "statedir.h"

#include <cstdlib>

namespace bench {

std::string MakeStateDir()
{
    char dirTemplate[] = "/tmp/lumeno-bench-XXXXXX";
    const std::string dir = mkdtemp(dirTemplate);
    setenv("LUMENO_ROOT", (dir + "/state").c_str(), 1);
    return dir;
}

}  // namespace bench
