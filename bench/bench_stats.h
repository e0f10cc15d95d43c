#pragma once

#include <algorithm>
#include <cstdio>
#include <vector>

// Median, 95th percentile and maximum of a benchmark's samples, printed in one line.
namespace bench {

struct Stats
{
    double median = 0, p95 = 0, max = 0;
};

inline Stats stats(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    Stats s;
    if (v.empty())
        return s;
    s.median = v[v.size() / 2];
    s.p95 = v[std::min(v.size() - 1, v.size() * 95 / 100)];
    s.max = v.back();
    return s;
}

inline void print(const char* name, const Stats& s, const char* unit = "ms")
{
    std::printf("%-52s median %9.3f %s   p95 %9.3f %s   max %9.3f %s\n", name, s.median, unit, s.p95, unit, s.max,
                unit);
}

} // namespace bench
