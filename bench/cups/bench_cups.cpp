// A 256 MiB document of 4,000 pages through `lp` to a file device of a private CUPS
// scheduler, in one run: our queue (our PPD, whose filter makes the job) beside the same
// queue on the plain PPD without our filter (CUPS's own PostScript path). For each, the time
// from submission until the job has ended (the median of three) and the peak memory of the
// queue's filter processes, read from /proc while the job runs.
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "privatecupsd.h"
#include "tempdir.h"

namespace {

constexpr double kRatioGoal = 1.2;  // our time at most this times CUPS's own path
constexpr int kRuns = 3;
constexpr unsigned long long kBytes = 256ull << 20;
constexpr int kPages = 4000;
constexpr auto kPollInterval = std::chrono::milliseconds(20);

// A DSC document of about that size, its pages of equal size.
void MakeDocument(const std::string& path)
{
    std::ofstream f(path, std::ios::binary);
    f << "%!PS-Adobe-3.0\n%%Pages: " << kPages << "\n%%EndComments\n%%BeginProlog\n%%EndProlog\n";
    const std::string line = "% page data of the benchmark document, passed through as it is ..........\n";
    std::string filler;
    while (filler.size() + line.size() < kBytes / kPages) filler += line;
    for (int n = 1; n <= kPages; ++n)
        f << "%%Page: " << n << " " << n << "\n/Helvetica findfont 24 scalefont setfont 72 720 moveto (page " << n
          << ") show\n" << filler << "showpage\n";
    f << "%%Trailer\n%%EOF\n";
}

// The peak resident memory (VmHWM, KiB) of a process, 0 when it is gone.
long PeakKiB(const std::string& pid)
{
    std::ifstream status("/proc/" + pid + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// The largest peak memory of the named processes now running.
long PeakOf(const std::vector<std::string>& names)
{
    long peak = 0;
    DIR* proc = opendir("/proc");
    while (dirent* e = proc ? readdir(proc) : nullptr) {
        std::ifstream comm(std::string("/proc/") + e->d_name + "/comm");
        std::string name;
        if (!std::getline(comm, name) || std::find(names.begin(), names.end(), name) == names.end()) continue;
        peak = std::max(peak, PeakKiB(e->d_name));
    }
    if (proc) closedir(proc);
    return peak;
}

struct Result {
    double seconds = 0;
    long peakKiB = 0;
    bool ok = true;
};

// Prints the document on the queue once; time until the job ended and the filters' peak memory.
Result PrintOnce(const cupstest::PrivateCupsd& cupsd, const std::string& queue, const std::string& doc,
                 const std::vector<std::string>& filters)
{
    std::atomic<bool> done = false;
    Result r;
    std::thread watch([&] {
        while (!done) {
            r.peakKiB = std::max(r.peakKiB, PeakOf(filters));
            std::this_thread::sleep_for(kPollInterval);
        }
    });
    const auto t0 = std::chrono::steady_clock::now();
    const auto lp = cupsd.Client("lp", {"-d", queue, doc});
    r.ok = lp.status == 0 && cupsd.WaitForJob(cupstest::RequestId(lp.out)) == "completed";
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    done = true;
    watch.join();
    return r;
}

// The median time of three prints and the largest peak.
Result Measure(const cupstest::PrivateCupsd& cupsd, const std::string& queue, const std::string& doc,
               const std::vector<std::string>& filters)
{
    std::vector<Result> runs;
    for (int i = 0; i < kRuns; ++i) runs.push_back(PrintOnce(cupsd, queue, doc, filters));
    std::sort(runs.begin(), runs.end(), [](const Result& a, const Result& b) { return a.seconds < b.seconds; });
    Result m = runs[kRuns / 2];
    for (const Result& r : runs) {
        m.peakKiB = std::max(m.peakKiB, r.peakKiB);
        m.ok = m.ok && r.ok;
    }
    return m;
}

// Our PPD without the lines that name our filter: the queue CUPS drives with its own filters.
void WritePlainPpd(const std::string& ours, const std::string& plain)
{
    std::ifstream in(ours);
    std::ofstream out(plain);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("*cupsFilter2:", 0) != 0) out << line << "\n";
}

// Adds a queue on the PPD with a file device of the scheduler.
bool AddQueue(const cupstest::PrivateCupsd& cupsd, const std::string& name, const std::string& ppd)
{
    return cupsd.Client("lpadmin", {"-p", name, "-E", "-v", "file://" + cupsd.DeviceFile(name + ".prn"), "-P", ppd}).status == 0;
}

}  // namespace

int main()
{
    cupstest::PrivateCupsd cupsd;
    if (!cupsd.Running()) {
        std::fprintf(stderr, "bench_cups: the private cupsd did not start\n");
        return 1;
    }
    const std::string doc = cupsd.Root() + "/doc.ps", plainPpd = cupsd.Root() + "/plain.ppd";
    MakeDocument(doc);
    WritePlainPpd(testsupport::DriverDir() + "QN4100DN.PPD", plainPpd);
    if (!AddQueue(cupsd, "Ours", testsupport::DriverDir() + "QN4100DN.PPD") || !AddQueue(cupsd, "Plain", plainPpd)) {
        std::fprintf(stderr, "bench_cups: lpadmin failed\n");
        return 1;
    }
    const Result plain = Measure(cupsd, "Plain", doc, {"pstops"});
    const Result ours = Measure(cupsd, "Ours", doc, {"lumenofilter"});
    const double ratio = ours.seconds / plain.seconds;
    std::printf("256 MiB, %d pages through lp to a file device\n", kPages);
    std::printf("  CUPS's own PostScript path (pstops)  %.2f s  peak %.1f MiB%s\n", plain.seconds, plain.peakKiB / 1024.0,
                plain.ok ? "" : "  JOB FAILED");
    std::printf("  our filter (lumenofilter)            %.2f s  peak %.1f MiB%s\n", ours.seconds, ours.peakKiB / 1024.0,
                ours.ok ? "" : "  JOB FAILED");
    std::printf("  ratio %.2f (goal at most %.1f: %s)\n", ratio, kRatioGoal, ratio <= kRatioGoal ? "met" : "NOT MET");
    return plain.ok && ours.ok ? 0 : 1;
}
