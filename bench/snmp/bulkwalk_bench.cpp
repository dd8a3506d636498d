// A GetBulk walk of a stock snmpd's whole view (thousands of names) as a user runs it:
// `lumeno snmp bulkwalk` beside Net-SNMP's `snmpbulkwalk`, both with the same max-repetitions,
// numeric names and their output in a pipe, taking turns in one run. Wall time is mostly the
// agent's and the machine's; the client's own CPU time (its process's user and system time) is
// shown beside it, since it moves far less with the load.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "processrun.h"
#include "snmpagent.h"
#include "tempdir.h"

namespace {

constexpr int kRounds = 15;
constexpr const char* kRepetitions = "10";  // snmpbulkwalk's default

struct Walk {
    double seconds = 0;
    double cpu = 0;  // user and system time of the walking process
    size_t lines = 0;
    bool ok = false;
};

// User and system time of the children waited for so far.
double ChildrenCpu()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs one walk to its end, counting the names it printed.
Walk Timed(const std::vector<std::string>& argv)
{
    const double cpu = ChildrenCpu();
    const auto start = std::chrono::steady_clock::now();
    const testsupport::ProcessResult r = testsupport::RunProcess(argv);
    Walk w;
    w.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    w.cpu = ChildrenCpu() - cpu;
    w.lines = static_cast<size_t>(std::count(r.out.begin(), r.out.end(), '\n'));
    w.ok = r.status == 0 && w.lines > 1000;
    if (!w.ok) std::fprintf(stderr, "bulkwalk_bench: %s failed (%d): %s\n", argv[0].c_str(), r.status, r.err.c_str());
    return w;
}

// The best wall and CPU times so far; a failed walk never counts.
Walk Best(const Walk& kept, const Walk& fresh)
{
    if (!fresh.ok) return kept;
    if (!kept.ok) return fresh;
    Walk best = kept;
    best.seconds = std::min(kept.seconds, fresh.seconds);
    best.cpu = std::min(kept.cpu, fresh.cpu);
    return best;
}

}  // namespace

int main()
{
    testsupport::SnmpAgentConfig stock;  // the agent's own MIB modules, nothing added
    testsupport::SnmpAgent agent(stock);
    if (!agent.running()) {
        std::fprintf(stderr, "bulkwalk_bench: %s\n", agent.error().c_str());
        return 1;
    }
    const std::vector<std::string> ours = {testsupport::BinDir() + "/lumeno", "snmp", "bulkwalk", "-v", "2c", "-c", "public",
                                           std::string("-Cr") + kRepetitions, agent.address(), "1"};
    const std::vector<std::string> theirs = {"/usr/bin/env", "MIBS=", "snmpbulkwalk", "-v2c", "-c", "public", "-On", "-m", "",
                                             std::string("-Cr") + kRepetitions, agent.address(), ".1"};
    Walk best_ours, best_theirs;
    for (int round = 0; round < kRounds; ++round) {  // who goes first changes every round
        if (round % 2) best_theirs = Best(best_theirs, Timed(theirs));
        best_ours = Best(best_ours, Timed(ours));
        if (round % 2 == 0) best_theirs = Best(best_theirs, Timed(theirs));
    }
    std::printf("GetBulk walk of a stock snmpd's whole view (SNMPv2c, -Cr%s; best of %d rounds, whole process)\n",
                kRepetitions, kRounds);
    std::printf("                             wall ms   CPU ms   names\n");
    std::printf("  lumeno snmp bulkwalk      %7.1f  %7.1f  %6zu\n", best_ours.seconds * 1000, best_ours.cpu * 1000,
                best_ours.lines);
    std::printf("  snmpbulkwalk              %7.1f  %7.1f  %6zu\n", best_theirs.seconds * 1000, best_theirs.cpu * 1000,
                best_theirs.lines);
    const bool both = best_ours.ok && best_theirs.ok;
    std::printf("  speed ratio lumeno / snmpbulkwalk: wall %.2f, CPU %.2f (goal: 1 or more)\n",
                both ? best_theirs.seconds / best_ours.seconds : 0, both && best_ours.cpu > 0 ? best_theirs.cpu / best_ours.cpu : 0);
    return best_ours.ok && best_theirs.ok ? 0 : 1;
}
