// lumeno jobs: the jobs the spooler has taken, from their records in the store, as lpstat -W
// all lists them.
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "cli.h"
#include "commandline.h"
#include "jsonout.h"
#include "platform/jobrecords.h"
#include "printers.h"

namespace lumeno {

namespace {

// What lumeno jobs is given.
struct JobsRequest {
    std::string printer;
    bool json = false;
};

// A time as strftime writes it in local time.
std::string LocalTime(unsigned long long seconds, const char* format)
{
    char text[40] = {};
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    std::strftime(text, sizeof text, format, localtime_r(&t, &local));
    return text;
}

// The records as a table, oldest first.
void PrintTable(const std::vector<platform::JobRecord>& records)
{
    if (records.empty()) return;
    std::printf("%-6s %-20s %-10s %-16s %-9s %12s  %s\n", "JOB", "PRINTER", "USER", "SUBMITTED", "STATUS", "BYTES",
                "DOCUMENT -> DESTINATION");
    for (const platform::JobRecord& r : records)
        std::printf("%-6lu %-20s %-10s %-16s %-9s %12llu  %s -> %s\n", static_cast<unsigned long>(r.id), r.printer.c_str(),
                    r.user.c_str(), LocalTime(r.submitted, "%Y-%m-%d %H:%M").c_str(), r.status.c_str(), r.bytes,
                    r.document.c_str(), r.destination.c_str());
}

// The records as a JSON array, the time in ISO 8601 with its offset.
void PrintJsonList(const std::vector<platform::JobRecord>& records)
{
    Json list = Json::array();
    for (const platform::JobRecord& r : records)
        list.push_back({{"id", r.id}, {"printer", r.printer}, {"user", r.user},
                        {"submitted", LocalTime(r.submitted, "%Y-%m-%dT%H:%M:%S%z")}, {"status", r.status},
                        {"bytes", r.bytes}, {"document", r.document}, {"destination", r.destination}});
    PrintJson(list);
}

// The job records of one printer, or of all, oldest first.
void ListJobs(const JobsRequest& r)
{
    const auto records = platform::ListJobRecords(r.printer);
    if (r.json)
        PrintJsonList(records);
    else
        PrintTable(records);
}

}  // namespace

void AddJobsCommand(CLI::App& root)
{
    CLI::App* jobs = AddCommand(root, "jobs", "The jobs printed, with their status and destination", "lumeno jobs -P Office");
    auto r = std::make_shared<JobsRequest>();
    jobs->add_option("-P,--printer", r->printer, "only this printer's jobs");
    jobs->add_flag("--json", r->json, "as a JSON array of {id, printer, user, submitted, status, bytes, document, destination}");
    jobs->callback([r] { ListJobs(*r); });
}

}  // namespace lumeno
