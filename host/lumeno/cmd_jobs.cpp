// lumeno jobs: the jobs the spooler has taken, from their records in the store, as lpstat -W
// all lists them.
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "cli.h"
#include "commandline.h"
#include "platform/jobrecords.h"
#include "printers.h"

namespace lumeno {

namespace {

// The job records of one printer, or of all, oldest first.
void ListJobs(const std::string& printer)
{
    const auto records = platform::ListJobRecords(printer);
    if (records.empty()) return;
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
}

}  // namespace

void AddJobsCommand(CLI::App& root)
{
    CLI::App* jobs = AddCommand(root, "jobs", "The jobs printed, with their status and destination", "lumeno jobs -P Office");
    auto printer = std::make_shared<std::string>();
    jobs->add_option("-P,--printer", *printer, "only this printer's jobs");
    jobs->callback([printer] { ListJobs(*printer); });
}

}  // namespace lumeno
