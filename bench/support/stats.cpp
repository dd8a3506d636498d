// The benchmarks' summary: nearest-rank percentiles, printed in microseconds.
#include "stats.h"

#include <algorithm>
#include <cstdio>

namespace bench {

// Taking the samples by value lets the sort leave the caller's vector alone.
Stats Summarise(std::vector<double> us)
{
    if (us.empty()) return {0, 0, 0, 0};
    std::sort(us.begin(), us.end());
    // The nearest-rank index is floor(q·n) capped at n−1: with 10 samples, p50 is the sixth
    // smallest and p99 is the largest.
    auto at = [&](double q) { return us[std::min(us.size() - 1, static_cast<size_t>(q * us.size()))]; };
    return {at(0.50), at(0.99), us.back(), us.size()};
}

double Micros(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
}

void PrintStats(const char* what, const Stats& s, const Columns& c)
{
    std::printf("%-*s n=%*zu  p50 %*.1f us  p99 %*.1f us  max %*.1f us\n", c.label, what, c.count, s.n, c.value, s.p50,
                c.value, s.p99, c.value, s.max);
}

}  // namespace bench
