// lumeno jobs: the jobs the spooler has taken, from their records in the store, as lpstat -W
// all lists them.
#include <cstdio>
#include <ctime>
#include <string>

#include "cli.h"
#include "platform/jobrecords.h"
#include "printers.h"

namespace lumeno {

int JobsCommand(const Args& given)
{
    Args args = given;
    const std::string printer = TakeOption(args, "-P");
    ExpectArgs(args, 0, 0, "jobs [-P PRINTER]");
    const auto records = platform::ListJobRecords(printer);
    if (records.empty()) return 0;
    std::printf("%-6s %-20s %-10s %-16s %-9s %12s  %s\n", "JOB", "PRINTER", "USER", "SUBMITTED", "STATUS", "BYTES",
                "DOCUMENT -> DESTINATION");
    for (const platform::JobRecord& r : records) {
        char when[32] = {};
        const std::time_t t = static_cast<std::time_t>(r.submitted);
        std::tm local{};
        std::strftime(when, sizeof when, "%Y-%m-%d %H:%M", localtime_r(&t, &local));
        std::printf("%-6lu %-20s %-10s %-16s %-9s %12llu  %s -> %s\n", static_cast<unsigned long>(r.id), r.printer.c_str(),
                    r.user.c_str(), when, r.status.c_str(), r.bytes, r.document.c_str(), r.destination.c_str());
    }
    return 0;
}

}  // namespace lumeno
