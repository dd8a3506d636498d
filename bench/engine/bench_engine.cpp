// A random walk of 10,000 option changes over every item of the Lumeno 4100DN's sheet: each
// change is the engine's SetOption (constraint test, dependent settings, notices) with the
// refresh of every item. Beside it, CUPS marks the changes of PPD features on the same PPD
// (ppdMarkOption + ppdConflicts), the familiar reference. Seeded, so every run walks alike.
#include <cups/ppd.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "benchprinter.h"
#include "common/coremain.h"
#include "stats.h"
#include "ui/featureengine.h"

namespace {

constexpr int kChanges = 10000;
constexpr unsigned kSeed = 4100;

struct Change {
    std::string keyword, option;
};

constexpr bench::Columns kColumns{44, 5, 8};

// The thread's own processor time in microseconds: what a change costs without the waits of
// a busy machine.
double CpuMicros()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

}  // namespace

int main()
{
    const std::string dir = bench::InstallPrinter("bench_engine");
    if (dir.empty()) return 1;
    auto model = bench::OpenModelSession("bench_engine");
    if (!model) return 1;
    auto engine = std::make_unique<FeatureEngine>(model->EngineSetup(), nullptr);

    // Every item with options to choose, and the walk over them.
    std::vector<std::pair<std::string, std::vector<std::string>>> items;
    for (const std::string& k : engine->Features()) {
        std::vector<std::string> options;
        if (engine->EnumOptions(k.c_str(), &options) && options.size() > 1) items.emplace_back(k, options);
    }
    std::mt19937 rng(kSeed);
    std::vector<Change> walk;
    for (int i = 0; i < kChanges; ++i) {
        const auto& [k, options] = items[rng() % items.size()];
        walk.push_back({k, options[rng() % options.size()]});
    }

    engine->RefreshAll();
    std::vector<double> all, ppdOnly, cpu;
    int made = 0;
    for (const Change& c : walk) {
        const double cpu0 = CpuMicros();
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = engine->SetOption(c.keyword.c_str(), c.option.c_str());
        const double us = bench::Micros(t0);
        cpu.push_back(CpuMicros() - cpu0);
        made += ok ? 1 : 0;
        all.push_back(us);
        if (c.keyword[0] != '$' && c.keyword[0] != '#' && c.keyword[0] != '%') ppdOnly.push_back(us);
    }

    // CUPS on the same PPD: the same changes of PPD features, under the PPD's own prefix.
    ppd_file_t* ppd = ppdOpenFile((std::string(LUMENO_BENCH_DRIVER_DIR) + "/QN4100DN.PPD").c_str());
    if (!ppd) {
        std::fprintf(stderr, "bench_engine: cannot open the PPD\n");
        return 1;
    }
    ppdMarkDefaults(ppd);
    std::vector<double> cups, cupsCpu;
    int conflicts = 0;
    for (const Change& c : walk) {
        if (c.keyword[0] == '$' || c.keyword[0] == '#' || c.keyword[0] == '%') continue;
        const std::string feature = c.keyword.rfind("KT", 0) == 0 ? "QN" + c.keyword.substr(2) : c.keyword;
        const double cpu0 = CpuMicros();
        const auto t0 = std::chrono::steady_clock::now();
        ppdMarkOption(ppd, feature.c_str(), c.option.c_str());
        conflicts += ppdConflicts(ppd);
        cups.push_back(bench::Micros(t0));
        cupsCpu.push_back(CpuMicros() - cpu0);
    }
    ppdClose(ppd);

    const bench::Stats sAll = bench::Summarise(all), sCpu = bench::Summarise(cpu), sPpd = bench::Summarise(ppdOnly),
                       sCups = bench::Summarise(cups), sCupsCpu = bench::Summarise(cupsCpu);
    double load = 0;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1) load = 0;
        std::fclose(f);
    }
    std::printf("items with options %zu, changes %d (made %d, refused %d), seed %u, load average %.1f\n", items.size(),
                kChanges, made, kChanges - made, kSeed, load);
    bench::PrintStats("engine SetOption + refresh, every item", sAll, kColumns);
    bench::PrintStats("  the same, processor time of the thread", sCpu, kColumns);
    bench::PrintStats("engine SetOption + refresh, PPD features", sPpd, kColumns);
    bench::PrintStats("CUPS ppdMarkOption + ppdConflicts", sCups, kColumns);
    bench::PrintStats("  the same, processor time of the thread", sCupsCpu, kColumns);
    std::printf("ratio engine / CUPS (PPD features, wall)  p50 %.1fx  p99 %.1fx\n", sPpd.p50 / sCups.p50, sPpd.p99 / sCups.p99);
    std::printf("ratio engine / CUPS (processor time)      p50 %.1fx  p99 %.1fx\n", sCpu.p50 / sCupsCpu.p50,
                sCpu.p99 / sCupsCpu.p99);
    std::printf("goal p99 < 1000 us: wall %s, processor time %s (%d conflicts counted by CUPS)\n",
                sAll.p99 < 1000.0 ? "met" : "NOT MET", sCpu.p99 < 1000.0 ? "met" : "NOT MET", conflicts);

    engine.reset();
    model.reset();
    CoreTerminate();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return 0;
}
