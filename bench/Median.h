#pragma once

#include <algorithm>
#include <vector>

// The middle of the figures (the mean of the two middle ones for an even count), 0 for none: what
// the benchmarks report of several turns, so that one turn slowed by the machine moves nothing.
inline double Median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}
