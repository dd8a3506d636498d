/*
 * Turns a finished job's result into labelled lines on standard error, and draws a progress line
 * while a job prints. WriteSummary stands alone. A Progress is made when a job starts and Update
 * is called as pages and bytes grow; its destructor wipes the line it drew, so later output starts
 * on a clean line.
 */
#include "printsummary.h"

#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <string>

namespace lumeno {

namespace {

constexpr double kFirstReport = 1.0;  // seconds before progress shows
constexpr double kReportEvery = 0.25;

// Seconds on the monotonic clock; the coarse one is plenty for a job's time.
double Now()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// n with the noun that fits it: 1 page, 2 pages.
std::string Plural(long long n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

}  // namespace

void WriteSummary(const psdriver::PrintResult& r)
{
    // Two-sided printing puts two sides on a sheet, so an odd count rounds up: 5 sides two-sided
    // is (5+1)/2 = 3 sheets, while one-sided it is 5.
    const int sheets = r.duplex ? (r.sides + 1) / 2 : r.sides;
    const std::string layout = r.perSheet == "Booklet" ? "booklet" : r.perSheet == "1" ? "1 page per side"
                                                                                       : r.perSheet + " pages per side";
    const std::string copies = r.copies == 1 ? "1" : std::to_string(r.copies) + (r.collate ? ", collated" : ", uncollated");
    std::fprintf(stderr,
                 "printer: %s\njob: %lu\npages: %d\nsheets: %s (%s, %s)\nlayout: %s\npaper: %s\ncopies: %s\njob type: %s\n"
                 "header dialect: %d\nfragments injected: %d\nbytes written: %llu\noutput: %s\n",
                 r.printer.c_str(), r.jobId, r.documentPages, std::to_string(sheets).c_str(),
                 Plural(r.sides, "side", "sides").c_str(), r.duplex ? "two-sided" : "one-sided", layout.c_str(),
                 r.paper.c_str(), copies.c_str(), r.jobType.empty() ? "Normal" : r.jobType.c_str(), r.dialect,
                 r.fragments, r.bytes, r.port.c_str());
    for (const std::string& warning : r.warnings) std::fprintf(stderr, "lumeno: warning: %s\n", warning.c_str());
}

Progress::Progress() : m_terminal(isatty(STDERR_FILENO) == 1), m_start(Now()) {}

Progress::~Progress()
{
    // Carriage return and erase-to-end-of-line wipe the last progress text. This is skipped when
    // Update never drew, so nothing is written when standard error is not a terminal.
    if (m_shown) std::fputs("\r\033[K", stderr);
}

void Progress::Update(int pages, unsigned long long bytes)
{
    if (!m_terminal) return;
    const double now = Now();
    // Nothing shows in the first second, then at most one line each quarter second. m_last starts
    // at zero, so only the one-second wait holds back the first report.
    if (now - m_start < kFirstReport || now - m_last < kReportEvery) return;
    m_last = now;
    m_shown = true;
    std::fprintf(stderr, "\rprinting: %s, %.1f MiB", Plural(pages, "page", "pages").c_str(),
                 static_cast<double>(bytes) / (1 << 20));
    std::fflush(stderr);
}

}  // namespace lumeno
