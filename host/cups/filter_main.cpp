// lumenofilter: the CUPS filter of our queues. CUPS runs it as
//   lumenofilter JOB-ID USER TITLE COPIES OPTIONS [FILE]
// with the queue's name in $PRINTER and its PPD in $PPD; it runs the rendering plug-in through
// the driver host as `lumeno print` does and writes the printer-ready job to standard output
// for CUPS's backend. Progress and errors go to standard error in CUPS's message lines.
#include <cups/ppd.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "host/hostcore.h"
#include "host/psdriver/jobinput.h"
#include "joboptions.h"
#include "platform/spooljob.h"
#include "host/psdriver/psdriver.h"
#include "queuestore.h"

// The PPD API is the reference PPD parser, though CUPS marks it deprecated for its own use.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

constexpr int kMinArgs = 6;
constexpr int kMaxArgs = 7;

// The job as CUPS hands it over.
struct CupsJob {
    std::string id, user, title, options, file;
    int copies = 1;
};

// A required variable of CUPS's filter environment; empty when it is missing.
std::string Environment(const char* name)
{
    const char* v = std::getenv(name);
    return v ? v : "";
}

// The job's settings from its options and the queue's PPD; false with the reason.
bool ReadSettings(const CupsJob& job, const std::string& ppdPath, cupsfilter::Settings* settings, std::string* error)
{
    ppd_file_t* ppd = ppdOpenFile(ppdPath.c_str());
    if (!ppd) {
        *error = "cannot read the queue's PPD " + ppdPath;
        return false;
    }
    const bool ok = cupsfilter::JobSettings(ppd, job.options, job.copies, settings, error);
    ppdClose(ppd);
    return ok;
}

// Prints the job to standard output; false with the reason.
bool PrintJob(const CupsJob& job, const std::string& queue, const cupsfilter::Settings& settings, psdriver::PrintResult* r,
              std::string* error)
{
    psdriver::PrintRequest req;
    req.printer = queue;
    req.options = settings;
    req.inputs.push_back(job.file.empty() ? psdriver::kStandardInput : job.file);
    req.output = "-";
    req.documentName = job.title;
    req.progress = [](int pages, unsigned long long) { std::fprintf(stderr, "PAGE: %d 1\n", pages); };
    platform::SetJobOwner(job.user);
    return psdriver::Print(req, r, error);
}

// Runs the filter over a job; the exit status CUPS expects (0 printed, 1 failed).
int Filter(const CupsJob& job)
{
    const std::string queue = Environment("PRINTER"), ppdPath = Environment("PPD");
    if (queue.empty() || ppdPath.empty()) {
        std::fprintf(stderr, "ERROR: lumenofilter runs under CUPS: PRINTER and PPD are not set\n");
        return 1;
    }
    if (Environment("LUMENO_ROOT").empty()) setenv("LUMENO_ROOT", cupsfilter::QueueStoreRoot().c_str(), 1);
    cupsfilter::Settings settings;
    std::string error;
    if (!ReadSettings(job, ppdPath, &settings, &error)) {
        std::fprintf(stderr, "ERROR: %s\n", error.c_str());
        return 1;
    }
    try {
        cupsfilter::SyncQueuePrinter(queue, ppdPath);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ERROR: the queue's printer in the store %s: %s\n", Environment("LUMENO_ROOT").c_str(), e.what());
        return 1;
    }
    psdriver::PrintResult r;
    if (!PrintJob(job, queue, settings, &r, &error)) {
        std::fprintf(stderr, "ERROR: %s\n", error.c_str());
        return 1;
    }
    for (const std::string& w : r.warnings) std::fprintf(stderr, "WARNING: %s\n", w.c_str());
    std::fprintf(stderr, "INFO: printed %d pages on %d sides (%s per side, %d copies, %s), %llu bytes\n", r.documentPages,
                 r.sides, r.perSheet.c_str(), r.copies, r.paper.c_str(), r.bytes);
    return 0;
}

// The job's copies from argv 4; 0 when it is no number.
int Copies(const char* text)
{
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    return end && !*end && n > 0 && n <= 9999 ? static_cast<int>(n) : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < kMinArgs || argc > kMaxArgs) {
        std::fprintf(stderr, "Usage: %s job-id user title copies options [file]\n", argv[0]);
        return 1;
    }
    CupsJob job{argv[1], argv[2], argv[3], argv[5], argc == kMaxArgs ? argv[6] : "", Copies(argv[4])};
    if (!job.copies) {
        std::fprintf(stderr, "ERROR: copies \"%s\" is no number from 1 to 9999\n", argv[4]);
        return 1;
    }
    if (!StartHostCore()) {
        std::fprintf(stderr, "ERROR: cannot start the driver core in %s\n", DriverDirectory().c_str());
        return 1;
    }
    const int status = Filter(job);
    StopHostCore();
    return status;
}
