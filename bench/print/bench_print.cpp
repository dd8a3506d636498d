// lumeno print beside cat of the same document, in one run: 1-up and 4-up, on a 256 MiB
// document of 4,000 pages (it stays in the page cache, so the per-page work shows) and on a
// 1 GiB one. The runs go in rounds (cat, a plain read/write copy, 1-up, 4-up), so that each
// round's ratio (cat's time / the other's) compares runs of one moment on a shared machine;
// the median ratio and its spread over the rounds are reported, with the print's peak memory,
// which must stay flat. The read/write copy (dd) shows what any program that reads the
// document and writes the job through its own buffers can reach beside cat's in-kernel copy.
#include <fcntl.h>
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

#include "statedir.h"
#include "subprocess.h"

namespace {

constexpr double kRatioGoal = 0.8;
constexpr long kMemoryLimitKiB = 32 * 1024;
constexpr int kRounds = 5;

struct Run {
    double seconds = 0, user = 0, system = 0;
    long maxRssKiB = 0;
    int status = -1;
};

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

// Runs argv with its standard output into outPath and its standard error dropped; no shell.
// The file the run writes (product) is removed first: every contender writes a new file, so
// none pays, inside its time, for freeing the output of an earlier round while another had
// that done before its clock started.
Run Spawn(const std::vector<std::string>& argv, const std::string& outPath, const std::string& product = "")
{
    Run run;
    if (!product.empty()) unlink(product.c_str());
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    // Each run starts with nothing left to write back, so no run pays for another's writes.
    sync();
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = out < 0 || null < 0 ? -1 : psdriver::StartProgram(argv, out, null);
    if (pid > 0) {
        int status = 0;
        rusage ru{};
        wait4(pid, &status, 0, &ru);
        run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        run.user = Seconds(ru.ru_utime);
        run.system = Seconds(ru.ru_stime);
        run.maxRssKiB = ru.ru_maxrss;
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    if (out >= 0) close(out);
    if (null >= 0) close(null);
    return run;
}

// One contender's runs, one a round.
struct Series {
    std::string name;
    std::vector<std::string> argv;
    std::string outPath;
    std::string product;  // the file the run writes
    std::vector<Run> runs;
};

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The median run by time; the largest peak memory of all and any failure.
Run MedianRun(const std::vector<Run>& runs)
{
    std::vector<Run> sorted = runs;
    std::sort(sorted.begin(), sorted.end(), [](const Run& a, const Run& b) { return a.seconds < b.seconds; });
    Run median = sorted[sorted.size() / 2];
    for (const Run& r : runs) {
        median.maxRssKiB = std::max(median.maxRssKiB, r.maxRssKiB);
        if (r.status != 0) median.status = r.status;
    }
    return median;
}

// Each round's ratio of cat's time to the series' time.
std::vector<double> Ratios(const Series& cat, const Series& other)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < cat.runs.size(); ++i) ratios.push_back(cat.runs[i].seconds / other.runs[i].seconds);
    return ratios;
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

// One line of the report: the series' median run and, beside cat, its median ratio and spread.
void Report(const Series& series, const Series& cat, double mib, bool isPrint)
{
    const Run m = MedianRun(series.runs);
    std::printf("  %-10s %.2f s (%.0f MiB/s, user %.2f s, sys %.2f s)", series.name.c_str(), m.seconds, mib / m.seconds, m.user,
                m.system);
    if (&series != &cat) {
        const std::vector<double> ratios = Ratios(cat, series);
        const double ratio = Median(ratios);
        std::printf("  ratio %.2f (rounds %.2f to %.2f)", ratio, *std::min_element(ratios.begin(), ratios.end()),
                    *std::max_element(ratios.begin(), ratios.end()));
        if (isPrint)
            std::printf(" goal %.1f: %s  peak %.1f MiB (limit 32: %s)%s", kRatioGoal, ratio >= kRatioGoal ? "met" : "NOT MET",
                        m.maxRssKiB / 1024.0, m.maxRssKiB < kMemoryLimitKiB ? "flat" : "TOO HIGH",
                        m.status == 0 ? "" : "  PRINT FAILED");
    }
    std::printf("\n");
}

bool Measure(const std::string& dir, const std::string& lumeno, unsigned long long bytes, int pages)
{
    const std::string doc = dir + "/doc.ps", job = dir + "/job.prn", copy = dir + "/copy.ps";
    MakeDocument(doc, bytes, pages);
    struct stat st {};
    stat(doc.c_str(), &st);
    const double mib = static_cast<double>(st.st_size) / (1 << 20);
    Spawn({"/bin/cat", doc}, copy);  // into the page cache
    std::vector<Series> series = {
        {"cat", {"/bin/cat", doc}, copy, copy, {}},
        {"dd 256K", {"/bin/dd", "if=" + doc, "of=" + copy, "bs=256K", "status=none"}, "/dev/null", copy, {}},
        {"1-up print", {lumeno, "print", "-o", "%PagePerSheet=1", "--output", job, doc}, "/dev/null", job, {}},
        {"4-up print", {lumeno, "print", "-o", "%PagePerSheet=4", "--output", job, doc}, "/dev/null", job, {}},
    };
    for (int round = 0; round < kRounds; ++round)
        for (Series& s : series) s.runs.push_back(Spawn(s.argv, s.outPath, s.product));
    std::printf("%.0f MiB, %d pages, %d rounds:\n", mib, pages, kRounds);
    bool ok = true;
    for (const Series& s : series) {
        const bool isPrint = s.argv[0] == lumeno;
        Report(s, series[0], mib, isPrint);
        const Run m = MedianRun(s.runs);
        if (isPrint) ok = ok && m.maxRssKiB < kMemoryLimitKiB && m.status == 0;
    }
    std::fflush(stdout);
    unlink(doc.c_str());
    unlink(job.c_str());
    unlink(copy.c_str());
    return ok;
}

}  // namespace

int main()
{
    const std::string dir = bench::MakeStateDir();
    const std::string lumeno = std::string(LUMENO_BENCH_BIN) + "/lumeno";
    Spawn({lumeno, "printer", "add", "Lumeno 4100DN"}, "/dev/null");
    bool ok = Measure(dir, lumeno, 256ull << 20, 4000);
    ok = Measure(dir, lumeno, 1ull << 30, 16000) && ok;
    Spawn({"/bin/rm", "-rf", dir}, "/dev/null");
    return ok ? 0 : 1;
}
