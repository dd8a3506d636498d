// The argument count check every lumeno command shares.
#include "cli.h"

void lumeno::ExpectArgs(const Args& args, size_t min, size_t max, const char* usage)
{
    if (args.size() < min || args.size() > max) throw UsageError(std::string("usage: lumeno ") + usage);
}
