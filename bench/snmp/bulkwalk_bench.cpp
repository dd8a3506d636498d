// A GetBulk walk of a stock snmpd's whole view (thousands of names) as a user runs it:
// `lumeno snmp bulkwalk` beside Net-SNMP's `snmpbulkwalk`, both with the same max-repetitions,
// numeric names and their output in a pipe, taking turns in one run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "processrun.h"
#include "snmpagent.h"

namespace {

constexpr int kRounds = 7;
constexpr const char* kRepetitions = "10";  // snmpbulkwalk's default

struct Walk {
    double seconds = 0;
    size_t lines = 0;
    bool ok = false;
};

// Runs one walk to its end, counting the names it printed.
Walk Timed(const std::vector<std::string>& argv)
{
    const auto start = std::chrono::steady_clock::now();
    const testsupport::ProcessResult r = testsupport::RunProcess(argv);
    Walk w;
    w.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    w.lines = static_cast<size_t>(std::count(r.out.begin(), r.out.end(), '\n'));
    w.ok = r.status == 0 && w.lines > 1000;
    if (!w.ok) std::fprintf(stderr, "bulkwalk_bench: %s failed (%d): %s\n", argv[0].c_str(), r.status, r.err.c_str());
    return w;
}

// The better of the two walks; a failed walk never counts.
Walk Best(const Walk& kept, const Walk& fresh)
{
    if (!fresh.ok) return kept;
    return !kept.ok || fresh.seconds < kept.seconds ? fresh : kept;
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
    for (int round = 0; round < kRounds; ++round) {
        best_ours = Best(best_ours, Timed(ours));
        best_theirs = Best(best_theirs, Timed(theirs));
    }
    std::printf("GetBulk walk of a stock snmpd's whole view (SNMPv2c, -Cr%s; best of %d rounds, whole process)\n",
                kRepetitions, kRounds);
    std::printf("  lumeno snmp bulkwalk       %8.1f ms  %zu names\n", best_ours.seconds * 1000, best_ours.lines);
    std::printf("  snmpbulkwalk               %8.1f ms  %zu names\n", best_theirs.seconds * 1000, best_theirs.lines);
    std::printf("  speed ratio lumeno / snmpbulkwalk %6.2f (goal: 1 or more)\n",
                best_ours.ok && best_theirs.ok ? best_theirs.seconds / best_ours.seconds : 0);
    return best_ours.ok && best_theirs.ok ? 0 : 1;
}
