// The p50 / p99 summary every benchmark prints, and the clock it measures with.
#pragma once

#include <chrono>
#include <cstddef>
#include <vector>

namespace bench {

struct Stats {
    double p50, p99, max;
    size_t n;
};

// The widths of a printed row, so each benchmark keeps its own table lined up.
struct Columns {
    int label;
    int count = 4;
    int value = 9;
};

// Percentiles of the samples (microseconds), by rank; all zero for no samples.
Stats Summarise(std::vector<double> us);

// Microseconds since t0.
double Micros(std::chrono::steady_clock::time_point t0);

// One row: what was measured, how often, and its p50, p99 and largest time.
void PrintStats(const char* what, const Stats& s, const Columns& columns);

}  // namespace bench
