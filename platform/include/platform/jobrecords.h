// The spooler's job records in the store: every job gets its id there (never one given
// before, across runs), and its record keeps where it went and how it ended.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

namespace platform {

struct JobRecord {
    DWORD id = 0;
    std::string printer, document, user;
    long long submitted = 0;  // seconds since the epoch
    std::string status;       // "spooling", "printed", "failed", "cancelled"
    std::string destination;
    unsigned long long bytes = 0;
};

// A new job's record, "spooling"; its id, or 0 when the store cannot take it.
DWORD AddJobRecord(const std::string& printer, const std::string& document, const std::string& user);
// The job's end: its status, where it went and its size.
bool FinishJobRecord(DWORD id, const std::string& status, const std::string& destination, unsigned long long bytes);
// Every job record, oldest first; of one printer when a name is given.
std::vector<JobRecord> ListJobRecords(const std::string& printer);

}  // namespace platform
