// A GetBulk walk of a stock snmpd's whole view (thousands of names) as a user runs it:
// `lumeno snmp bulkwalk` beside Net-SNMP's `snmpbulkwalk`, both with the same max-repetitions,
// numeric names and their output in a pipe, taking turns in one run. Wall time is mostly the
// agent's and the machine's; the client's own CPU time (its process's user and system time) is
// shown beside it, since it moves far less with the load. Each figure is the median of the
// rounds, with the lowest and highest in brackets: the machine is shared.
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

// The walks of one side, every one of which succeeded.
struct Side {
    std::vector<double> seconds, cpu;
    size_t lines = 0;
    bool ok = true;
    void Add(const Walk& w)
    {
        ok = ok && w.ok;
        if (!w.ok) return;
        seconds.push_back(w.seconds);
        cpu.push_back(w.cpu);
        lines = w.lines;
    }
};

// The median, lowest and highest of the samples, in milliseconds.
struct Spread {
    double median = 0, low = 0, high = 0;
};
Spread SpreadOf(std::vector<double> samples)
{
    if (samples.empty()) return {};
    std::sort(samples.begin(), samples.end());
    const size_t n = samples.size();
    const double median = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
    return {median * 1000, samples.front() * 1000, samples.back() * 1000};
}

void PrintSide(const char* name, const Side& side)
{
    const Spread wall = SpreadOf(side.seconds), cpu = SpreadOf(side.cpu);
    std::printf("  %-22s %7.1f (%6.1f-%6.1f)  %6.1f (%5.1f-%5.1f)  %6zu\n", name, wall.median, wall.low, wall.high,
                cpu.median, cpu.low, cpu.high, side.lines);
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
    Side ours_side, theirs_side;
    for (int round = 0; round < kRounds; ++round) {  // who goes first changes every round
        if (round % 2) theirs_side.Add(Timed(theirs));
        ours_side.Add(Timed(ours));
        if (round % 2 == 0) theirs_side.Add(Timed(theirs));
    }
    std::printf("GetBulk walk of a stock snmpd's whole view (SNMPv2c, -Cr%s; %d rounds, whole process;\n"
                "median with the lowest and highest)\n",
                kRepetitions, kRounds);
    std::printf("                          wall ms                  CPU ms               names\n");
    PrintSide("lumeno snmp bulkwalk", ours_side);
    PrintSide("snmpbulkwalk", theirs_side);
    const bool both = ours_side.ok && theirs_side.ok;
    const Spread our_wall = SpreadOf(ours_side.seconds), their_wall = SpreadOf(theirs_side.seconds);
    const Spread our_cpu = SpreadOf(ours_side.cpu), their_cpu = SpreadOf(theirs_side.cpu);
    std::printf("  speed ratio lumeno / snmpbulkwalk (medians): wall %.2f, CPU %.2f (goal: 1 or more)\n",
                both ? their_wall.median / our_wall.median : 0, both && our_cpu.median > 0 ? their_cpu.median / our_cpu.median : 0);
    return both ? 0 : 1;
}
