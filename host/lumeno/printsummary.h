// What lumeno print tells the user on standard error: the job in the user's terms when it is
// done, warnings about what went wrong on the way, and progress while a long job runs on a
// terminal.
#pragma once

#include "host/psdriver/psdriver.h"

namespace lumeno {

// The summary of a printed job, and its warnings.
void WriteSummary(const psdriver::PrintResult& result);

// Pages and bytes so far, on one line of a terminal, once a job has taken longer than a moment.
class Progress {
public:
    // Reports only when standard error is a terminal.
    Progress();
    ~Progress();
    void Update(int pages, unsigned long long bytes);

private:
    bool m_terminal = false, m_shown = false;
    double m_start = 0, m_last = 0;
};

}  // namespace lumeno
