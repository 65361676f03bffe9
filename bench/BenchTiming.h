#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace quire::bench {

// Median wall time of `runs` calls of body, in milliseconds. Medians, because these machines
// are shared and noisy; every figure is compared with a baseline measured in the same run.
inline double MedianMs(int runs, const std::function<void()>& body,
                       const std::function<void()>& setup = {}) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        if (setup) setup();  // not timed
        const auto start = std::chrono::steady_clock::now();
        body();
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

inline void Report(const std::string& what, double ms, const std::string& baseline,
                   double baselineMs, double goal) {
    const double ratio = ms / baselineMs;
    std::printf("%-44s %9.2f ms | %-34s %9.2f ms | ratio %.2f (goal %.2f) %s\n", what.c_str(), ms,
                baseline.c_str(), baselineMs, ratio, goal, ratio <= goal ? "met" : "NOT MET");
}

}  // namespace quire::bench
