// lumeno print beside cat of the same document, in one run: 1-up and 4-up, on a 256 MiB
// document of 4,000 pages (it stays in the page cache, so the per-page work shows) and on a
// 1 GiB one. For each: the throughput ratio (cat's time / the print's time, the median of
// three runs each) and the print's peak memory, which must stay flat.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr double kRatioGoal = 0.8;
constexpr long kMemoryLimitKiB = 32 * 1024;
constexpr int kRuns = 3;

struct Run {
    double seconds = 0, user = 0, system = 0;
    long maxRssKiB = 0;
    int status = -1;
};

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

// Runs argv with its standard output into outPath; no shell.
Run Spawn(const std::vector<std::string>& argv, const std::string& outPath)
{
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // Each run starts with nothing left to write back, so no run pays for another's writes.
    sync();
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = -1;
    Run run;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) {
        int status = 0;
        rusage ru{};
        wait4(pid, &status, 0, &ru);
        run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        run.user = Seconds(ru.ru_utime);
        run.system = Seconds(ru.ru_stime);
        run.maxRssKiB = ru.ru_maxrss;
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

// The median run by time; the largest peak memory of all.
Run Median(const std::vector<std::string>& argv, const std::string& outPath)
{
    std::vector<Run> runs;
    for (int i = 0; i < kRuns; ++i) runs.push_back(Spawn(argv, outPath));
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.seconds < b.seconds; });
    Run median = runs[kRuns / 2];
    for (const Run& r : runs) {
        median.maxRssKiB = std::max(median.maxRssKiB, r.maxRssKiB);
        if (r.status != 0) median.status = r.status;
    }
    return median;
}

// A DSC document of the given size, its pages of equal size.
void MakeDocument(const std::string& path, unsigned long long bytes, int pages)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fputs("%!PS-Adobe-3.0\n%%Pages: (atend)\n%%EndComments\n%%BeginProlog\n%%EndProlog\n", f);
    const std::string line = "% page data line of the benchmark document, kept by the driver as it is ......\n";
    std::string filler;
    while (filler.size() + line.size() < bytes / static_cast<unsigned long long>(pages)) filler += line;
    for (int n = 1; n <= pages; ++n) {
        const std::string s = std::to_string(n);
        const std::string page = "%%Page: " + s + " " + s + "\n/Helvetica findfont 24 scalefont setfont 72 720 moveto (page " + s +
                                 ") show\n" + filler + "showpage\n";
        std::fwrite(page.data(), 1, page.size(), f);
    }
    std::fprintf(f, "%%%%Trailer\n%%%%Pages: %d\n%%%%EOF\n", pages);
    std::fclose(f);
}

bool Measure(const std::string& dir, const std::string& lumeno, unsigned long long bytes, int pages)
{
    const std::string doc = dir + "/doc.ps", job = dir + "/job.prn", copy = dir + "/copy.ps";
    MakeDocument(doc, bytes, pages);
    struct stat st {};
    stat(doc.c_str(), &st);
    const double mib = static_cast<double>(st.st_size) / (1 << 20);
    Spawn({"/bin/cat", doc}, copy);  // into the page cache
    const Run cat = Median({"/bin/cat", doc}, copy);
    std::printf("%.0f MiB, %d pages: cat %.2f s (%.0f MiB/s, user %.2f s, sys %.2f s)\n", mib, pages, cat.seconds,
                mib / cat.seconds, cat.user, cat.system);
    bool ok = true;
    for (const char* perSheet : {"1", "4"}) {
        const Run print = Median({lumeno, "print", "-o", std::string("%PagePerSheet=") + perSheet, "--output", job, doc}, "/dev/null");
        const double ratio = cat.seconds / print.seconds;
        const bool flat = print.maxRssKiB < kMemoryLimitKiB;
        std::printf("  %s-up print %.2f s (%.0f MiB/s, user %.2f s, sys %.2f s)  ratio %.2f (goal %.1f: %s)  peak %.1f MiB (limit 32: %s)%s\n",
                    perSheet, print.seconds, mib / print.seconds, print.user, print.system, ratio, kRatioGoal,
                    ratio >= kRatioGoal ? "met" : "NOT MET", print.maxRssKiB / 1024.0, flat ? "flat" : "TOO HIGH",
                    print.status == 0 ? "" : "  PRINT FAILED");
        ok = ok && flat && print.status == 0;
    }
    unlink(doc.c_str());
    unlink(job.c_str());
    unlink(copy.c_str());
    return ok;
}

}  // namespace

int main()
{
    char dirTemplate[] = "/tmp/lumeno-bench-XXXXXX";
    const std::string dir = mkdtemp(dirTemplate);
    setenv("LUMENO_ROOT", (dir + "/state").c_str(), 1);
    const std::string lumeno = std::string(LUMENO_BENCH_BIN) + "/lumeno";
    Spawn({lumeno, "printer", "add", "Lumeno 4100DN"}, "/dev/null");
    bool ok = Measure(dir, lumeno, 256ull << 20, 4000);
    ok = Measure(dir, lumeno, 1ull << 30, 16000) && ok;
    Spawn({"/bin/rm", "-rf", dir}, "/dev/null");
    return ok ? 0 : 1;
}
